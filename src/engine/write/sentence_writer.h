// The two writers of a sentence body, the interface they share, and the frame around a body:
// the tail "*hh" CR LF, the blanking of an area that a sentence does not fit.
#ifndef NMEAKIT_ENGINE_WRITE_SENTENCE_WRITER_H
#define NMEAKIT_ENGINE_WRITE_SENTENCE_WRITER_H

#include <concepts>
#include <cstdint>
#include <cstring>

#include <nmea/parse.h>
#include "engine/portability.h"

namespace nmea::detail {

// The case of a checksum's hex digits: nmea_generate writes lower case, nmea_write upper.
enum class HexCase { lower, upper };

// "hh" of each byte value: one load gives both checksum digits.
template <HexCase Case>
struct HexPairs {
  char digits[512];
  constexpr HexPairs() : digits() {
    const char* hex = Case == HexCase::lower ? "0123456789abcdef" : "0123456789ABCDEF";
    for (int i = 0; i < 256; ++i) {
      digits[2 * i] = hex[i >> 4];
      digits[2 * i + 1] = hex[i & 0xf];
    }
  }
};
template <HexCase Case>
inline constexpr HexPairs<Case> kHexPairs;

// Writes "*hh" CR LF and a NUL after a body of `length` bytes that ends at `end` and whose
// checksum `crc` (below 256) is known; the sentence length. Size first, the digits come from
// sixteen bytes rather than the 512 of the pairs.
template <HexCase Case = HexCase::lower>
inline int write_tail(char* end, int length, unsigned crc) {
  end[0] = '*';
  if constexpr (NMEAKIT_SIZE_FIRST) {
    const char* hex = Case == HexCase::lower ? "0123456789abcdef" : "0123456789ABCDEF";
    end[1] = hex[crc >> 4];
    end[2] = hex[crc & 0xf];
  } else {
    std::memcpy(end + 1, kHexPairs<Case>.digits + 2 * crc, 2);
  }
  std::memcpy(end + 3, "\r\n", 3);  // and the NUL
  return length + 5;
}

// The checksum of the body [area, end), from the byte after its "$".
unsigned body_checksum(const char* area, const char* end);

// Takes the checksum of the body [area, end) and writes the tail after it; the sentence
// length.
template <HexCase Case = HexCase::lower>
int finish_body(char* area, char* end) {
  return write_tail<Case>(end, static_cast<int>(end - area), body_checksum(area, end));
}

// Fills the `capacity` bytes of `area` with spaces; `capacity`.
int blank(char* area, int capacity);

// The XOR of the bytes of `text`, a constant of a layout.
template <int N>
constexpr std::uint32_t xor_of(const char (&text)[N]) {
  std::uint32_t x = 0;
  for (int i = 0; i + 1 < N; ++i) x ^= static_cast<unsigned char>(text[i]);
  return x;
}

// The text a field wrote into an area, and the XOR of its bytes in some lanes of `bytes`;
// none where `length` is 0. Only the length starts set, so that a table of them starts with
// a few stores rather than a string operation.
struct FieldText {
  const char* text;
  int length = 0;
  std::uint32_t bytes;
};

// What the layouts write through: both writers below. A layout is a function template over a
// BodyWriter, written once and compiled for each.
template <typename Writer>
concept BodyWriter = requires(Writer w, const Writer before, int n, char c, const FieldText& text,
                              std::uint32_t bytes) {
  // Room for `n` more body bytes: where they go, or null when they do not fit (the writer has
  // then failed).
  { w.reserve(n) } -> std::same_as<char*>;
  w.put(c);     // one byte
  w.put(text);  // a copy of text an earlier field wrote
  // Adds the bytes a field stored (XORed together in any lanes) to the checksum.
  w.add_to_checksum(bytes);
  // The text written since the writer was `before`, for a later sentence to copy.
  { w.text_since(before) } -> std::same_as<FieldText>;
  w.fail();  // gives up the sentence
  { w.failed() } -> std::same_as<bool>;
};

// A writer that checks every field against the room left in the area, for the tail
// ("*hh" CR LF) and a NUL. Once a field does not fit or fails, the writer is failed (both
// pointers null): nothing more is written, and finish() blanks the whole area, so a cut body
// is never checksummed.
//
// Two pointers, so that it is passed and returned in registers: functions that are not inline
// take it by value and return it.
class CheckedWriter {
 public:
  static constexpr int kTailAndNul = 6;

  // A null area is one of no capacity: nothing is written.
  CheckedWriter(char* area, int capacity)
      : at_(area),
        end_(area != nullptr && capacity > kTailAndNul ? area + capacity - kTailAndNul : area) {}

  // Bytes the body may still take.
  int room() const { return static_cast<int>(end_ - at_); }
  bool failed() const { return at_ == nullptr; }
  void fail() { at_ = end_ = nullptr; }

  // None, as its text may come from slow paths of any length (see SharedText, kinds/kind.h).
  FieldText text_since(const CheckedWriter&) const { return {nullptr, 0, 0}; }

  // Nothing: the checksum is taken from the finished body.
  void add_to_checksum(std::uint32_t) {}

  char* reserve(int n) {
    if (end_ - at_ < n) {
      fail();
      return nullptr;
    }
    char* at = at_;
    at_ += n;
    return at;
  }

  void put(char c) {
    if (char* at = reserve(1)) *at = c;
  }
  void put(const FieldText& text) { put(text.text, text.length); }
  void put(const char* text, int n) {
    if (char* at = reserve(n)) std::memcpy(at, text, static_cast<std::size_t>(n));
  }
  template <int N>
  void put(const char (&text)[N]) {
    put(text, N - 1);
  }
  void fill(char c, int n) {
    if (n <= 0) return;
    if (char* at = reserve(n)) std::memset(at, c, static_cast<std::size_t>(n));
  }

  // Finishes the sentence whose body this writer wrote into `area`: the tail after the body,
  // and the sentence length; 0 for an empty body (a NUL at the start) or a capacity <= 0;
  // `capacity` after blanking the area when the body did not fit or failed. Inline, so that
  // the writer stays in registers.
  template <HexCase Case = HexCase::lower>
  int finish(char* area, int capacity) const {
    if (area == nullptr || capacity <= 0) return 0;
    if (failed()) return blank(area, capacity);
    if (at_ == area) {
      area[0] = '\0';
      return 0;
    }
    return finish_body<Case>(area, at_);
  }

 private:
  char* at_;
  char* end_;
};

// Every sentence kind's body is at most this long when each of its fields takes the fast
// path of its field writer (all values in the ranges of real sentences), or copies text that
// fast paths wrote (see SharedText, kinds/kind.h).
constexpr int kLongestFastBody = 128;

// Copies the first and the last K bytes of `n` (K <= n <= 2K): two runs that overlap.
template <int K>
inline void copy_runs(char* to, const char* from, int n) {
  char head[K];
  char tail[K];
  std::memcpy(head, from, K);
  std::memcpy(tail, from + n - K, K);
  std::memcpy(to, head, K);
  std::memcpy(to + n - K, tail, K);
}

// Copies `n` bytes without a call for the short texts that fields are.
inline void copy_short(char* to, const char* from, int n) {
  if (n <= 8) {
    if (n >= 4) return copy_runs<4>(to, from, n);
    for (int i = 0; i < n; ++i) to[i] = from[i];
  } else if (n <= 16) {
    copy_runs<8>(to, from, n);
  } else if (n <= 32) {
    copy_runs<16>(to, from, n);
  } else {
    std::memcpy(to, from, static_cast<std::size_t>(n));
  }
}

// A writer for a sentence whose area has room for kLongestFastBody: fields reserve without a
// check. A field that would leave its fast path gives up instead (fail()), and the sentence
// is then written again with a CheckedWriter. It keeps the checksum as the fields write, so
// that the body is not read again.
//
// What it saves, counted by scripts/instructions against a build that writes every sentence
// checked: 29% of nmea_generate's instructions (1,779 instead of 2,493 for the demonstration
// batch, 2,723 instead of 3,735 for the rich state), from no bounds test per field and no
// second pass over the body for its checksum.
class UncheckedWriter {
 public:
  explicit UncheckedWriter(char* area) : at_(area) {}

  bool failed() const { return gave_up_; }
  void fail() { gave_up_ = true; }
  char* end() const { return at_; }

  // The XOR of all bytes does not depend on where each one lies, so each field hands over
  // its bytes XORed together in any lanes of a word.
  void add_to_checksum(std::uint32_t bytes) { bytes_ ^= bytes; }
  // The XOR of all bytes written.
  unsigned checksum() const {
    const std::uint32_t halves = bytes_ ^ (bytes_ >> 16);
    return (halves ^ (halves >> 8)) & 0xff;
  }

  // Fast-path text only (see SharedText, kinds/kind.h).
  FieldText text_since(const UncheckedWriter& before) const {
    return {before.at_, static_cast<int>(at_ - before.at_), bytes_ ^ before.bytes_};
  }

  // Never null (the fields' checks for a failed reservation then compile to nothing).
  char* reserve(int n) {
    char* at = at_;
    NMEA_ASSUME_NOT_NULL(at);
    at_ += n;
    return at;
  }
  void put(char c) {
    *at_++ = c;
    add_to_checksum(static_cast<unsigned char>(c));
  }
  void put(const FieldText& text) {
    copy_short(at_, text.text, text.length);
    at_ += text.length;
    add_to_checksum(text.bytes);
  }
  template <int N>
  void put(const char (&text)[N]) {
    std::memcpy(reserve(N - 1), text, N - 1);
    add_to_checksum(xor_of(text));
  }

 private:
  char* at_;
  std::uint32_t bytes_ = 0;
  bool gave_up_ = false;
};

static_assert(BodyWriter<CheckedWriter> && BodyWriter<UncheckedWriter>);

// What writing a bounded sentence came to, where it is not its length.
inline constexpr int kTooLong = -1;  // longer than allowed, or a value no field can hold
inline constexpr int kNoRoom = -2;   // longer than the area

// Writes one sentence by `layout` through a checked writer, the rest as
// write_bounded_sentence; one function for every layout, which it calls through `context`.
int write_bounded_checked(char* area, int capacity, int longest,
                          CheckedWriter (*layout)(const void* context, CheckedWriter w),
                          const void* context);

// Writes one sentence by `layout` (as write_sentence), with upper-case checksum digits, of at
// most `longest` (at most NMEA_READ_MAX + 2) bytes with its CR LF, into the `capacity` bytes
// at `area`, with a NUL after it where there is room: its length, kTooLong, or kNoRoom.
// Either way nothing is written at or past `capacity`; bytes of a sentence left out may stay
// in the area.
template <typename Layout>
int write_bounded_sentence(char* area, int capacity, int longest, const Layout& layout) {
  constexpr int kUnchecked = kLongestFastBody + CheckedWriter::kTailAndNul;
  if (!NMEAKIT_SIZE_FIRST && capacity >= kUnchecked) {
    const UncheckedWriter w = layout(UncheckedWriter(area));
    if (!w.failed()) {
      const int length = static_cast<int>(w.end() - area) + 5;
      if (length > longest) return kTooLong;
      const unsigned crc = w.checksum() ^ static_cast<unsigned char>(area[0]);
      return write_tail<HexCase::upper>(w.end(), length - 5, crc);
    }
  }
  return write_bounded_checked(
      area, capacity, longest,
      [](const void* context, CheckedWriter w) {
        return (*static_cast<const Layout*>(context))(w);
      },
      &layout);
}

// Writes one sentence by `layout`, a callable that takes either writer by value and returns
// it: unchecked when the area has room for the longest fast body, else (or when that gave up)
// checked. By value, so that the writer stays in registers: the bytes it stores cannot alias
// it. Built size first, every sentence is written checked, and each layout is compiled once.
template <typename Layout>
int write_sentence(char* area, int capacity, Layout layout) {
  if (!NMEAKIT_SIZE_FIRST && area != nullptr &&
      capacity >= kLongestFastBody + CheckedWriter::kTailAndNul) {
    const UncheckedWriter w = layout(UncheckedWriter(area));
    // The checksum leaves out the first byte, which the layout wrote with the rest (taken
    // before the test, which compiles to fewer instructions).
    const unsigned crc = w.checksum() ^ static_cast<unsigned char>(area[0]);
    if (!w.failed()) return write_tail(w.end(), static_cast<int>(w.end() - area), crc);
  }
  return layout(CheckedWriter(area, capacity)).finish(area, capacity);
}

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_WRITE_SENTENCE_WRITER_H
