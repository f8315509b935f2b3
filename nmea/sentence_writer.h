// Builds one framed sentence in a caller's area. Internal to the library: not installed.
#ifndef NMEA_SENTENCE_WRITER_H
#define NMEA_SENTENCE_WRITER_H

#include <cstdint>
#include <cstring>

namespace nmea::detail {

// XOR of the first `length` bytes as unsigned 8-bit values; 0 when `length` <= 0.
unsigned checksum(const char* bytes, int length);

// The XOR of the eight bytes of `words`: checksums run eight bytes at a time, then fold.
inline unsigned fold_bytes(std::uint64_t words) {
  words ^= words >> 32;
  words ^= words >> 16;
  words ^= words >> 8;
  return static_cast<unsigned>(words) & 0xff;
}

// "hh" of each byte value, lower-case: one load gives both checksum digits.
struct HexPairs {
  char digits[512];
  constexpr HexPairs() : digits() {
    constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 256; ++i) {
      digits[2 * i] = kHex[i >> 4];
      digits[2 * i + 1] = kHex[i & 0xf];
    }
  }
};
inline constexpr HexPairs kHexPairs;

// "*hh" CR LF and a NUL after the body [area, end); the sentence length.
int put_tail(char* area, char* end);

// The same after a body of `length` bytes that ends at `end` and whose checksum `crc`
// (below 256) is known.
inline int put_tail(char* end, int length, unsigned crc) {
  end[0] = '*';
  std::memcpy(end + 1, kHexPairs.digits + 2 * crc, 2);
  std::memcpy(end + 3, "\r\n", 3);  // and the NUL
  return length + 5;
}

// The XOR of the bytes of `text`, a constant of a layout.
template <int N>
constexpr std::uint32_t xor_of(const char (&text)[N]) {
  std::uint32_t x = 0;
  for (int i = 0; i + 1 < N; ++i) x ^= static_cast<unsigned char>(text[i]);
  return x;
}

// Fills the `capacity` bytes of `area` with spaces; `capacity`.
int blank(char* area, int capacity);

// Text already written into an area, and the XOR of its bytes in some lanes of `bytes`;
// none where `length` is 0. Only the length starts set, so that a table of spans starts
// with a few stores rather than a string operation.
struct Span {
  const char* text;
  int length = 0;
  std::uint32_t bytes;
};

// Where the body of a sentence goes on in its area, and where it must end to leave room for
// the five-byte tail ("*hh" CR LF) and a NUL. Once a field does not fit or fails, the
// writer is failed (both pointers null): nothing more is written, and finish() blanks the
// whole area, so a cut body is never checksummed.
//
// Two pointers, so that it is passed and returned in registers: functions that are not
// inline take it by value and return it.
class SentenceWriter {
 public:
  static constexpr int kTailAndNul = 6;

  // A null area is one of no capacity: nothing is written.
  SentenceWriter(char* area, int capacity)
      : at_(area),
        end_(area != nullptr && capacity > kTailAndNul ? area + capacity - kTailAndNul : area) {}

  // Bytes the body may still take.
  int room() const { return static_cast<int>(end_ - at_); }
  bool failed() const { return at_ == nullptr; }
  void fail() { at_ = end_ = nullptr; }

  // The text written since the writer was `before`: none for this writer, whose text may
  // come from slow paths of any length (see UncheckedWriter::since).
  Span since(const SentenceWriter&) const { return {nullptr, 0, 0}; }

  // The checksum is taken from the finished body (see UncheckedWriter::mix).
  void mix(std::uint32_t) {}

  // Space for `n` more body bytes, or null when they do not fit (the writer then fails).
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
  void put(const Span& text) { put(text.text, text.length); }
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

  // Appends the tail to the body written into `area` and returns the sentence length; 0 for
  // an empty body (a NUL at the start) or a capacity <= 0; `capacity` after blanking the
  // area when the body did not fit or failed. Inline, so that the writer stays in registers.
  int finish(char* area, int capacity) const {
    if (area == nullptr || capacity <= 0) return 0;
    if (failed()) return blank(area, capacity);
    if (at_ == area) {
      area[0] = '\0';
      return 0;
    }
    return put_tail(area, at_);
  }

 private:
  char* at_;
  char* end_;
};

// Every sentence kind's body is at most this long when each of its fields takes the fast
// path of its field writer (all values in the ranges of real sentences), or copies text
// that fast paths wrote (see UncheckedWriter::since).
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

// A writer for a sentence whose area has room for kLongestFastBody: fields reserve without
// a check. A field that would leave its fast path gives up instead (fail()), and the
// sentence is then written again with a SentenceWriter. It keeps the checksum as the fields
// write, so that the body is not read again.
class UncheckedWriter {
 public:
  explicit UncheckedWriter(char* area) : at_(area) {}

  bool failed() const { return gave_up_; }
  void fail() { gave_up_ = true; }
  char* end() const { return at_; }

  // Each field hands over the bytes it stored, XORed together in any lanes of a word: the
  // XOR of all bytes does not depend on where each one lies.
  void mix(std::uint32_t bytes) { bytes_ ^= bytes; }
  // The XOR of all bytes written.
  unsigned checksum() const {
    const std::uint32_t halves = bytes_ ^ (bytes_ >> 16);
    return (halves ^ (halves >> 8)) & 0xff;
  }

  // The text written since the writer was `before`: fast-path text only, so a copy of it is
  // no longer than the fields that wrote it could be.
  Span since(const UncheckedWriter& before) const {
    return {before.at_, static_cast<int>(at_ - before.at_), bytes_ ^ before.bytes_};
  }

  // Never null (the fields' checks for a failed reservation then compile to nothing).
  char* reserve(int n) {
    char* at = at_;
    if (at == nullptr) __builtin_unreachable();
    at_ += n;
    return at;
  }
  void put(char c) {
    *at_++ = c;
    mix(static_cast<unsigned char>(c));
  }
  void put(const Span& text) {
    copy_short(at_, text.text, text.length);
    at_ += text.length;
    mix(text.bytes);
  }
  template <int N>
  void put(const char (&text)[N]) {
    std::memcpy(reserve(N - 1), text, N - 1);
    mix(xor_of(text));
  }

 private:
  char* at_;
  std::uint32_t bytes_ = 0;
  bool gave_up_ = false;
};

// Writes one sentence by `layout`, a callable that takes either writer by value and returns
// it: unchecked when the area has room for the longest fast body, else (or when that gave
// up) checked. By value, so that the writer stays in registers: the bytes it stores cannot
// alias it.
template <typename Layout>
int write_sentence(char* area, int capacity, Layout layout) {
  if (area != nullptr && capacity >= kLongestFastBody + SentenceWriter::kTailAndNul) {
    const UncheckedWriter w = layout(UncheckedWriter(area));
    // The checksum leaves out the first byte, which the layout wrote with the rest (taken
    // before the test, which compiles to fewer instructions).
    const unsigned crc = w.checksum() ^ static_cast<unsigned char>(area[0]);
    if (!w.failed()) return put_tail(w.end(), static_cast<int>(w.end() - area), crc);
  }
  return layout(SentenceWriter(area, capacity)).finish(area, capacity);
}

// One conversion of the C library's printf, e.g. put_printf(w, "%-8.3e", x), bounded by the
// room left.
SentenceWriter put_printf(SentenceWriter w, const char* form, ...);

}  // namespace nmea::detail

#endif  // NMEA_SENTENCE_WRITER_H
