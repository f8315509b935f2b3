// One pass over a sentence body: its checksum, where its commas are and whether a "$" is in
// it, for the reader; the checksum alone, for the writer and nmea_calc_crc.
#ifndef NMEAKIT_ENGINE_BODY_SCAN_H
#define NMEAKIT_ENGINE_BODY_SCAN_H

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/portability.h"

// SSE2 on x86-64 (64-bit lane moves); the word-at-a-time path elsewhere. Against the words
// alone it saves 17% of the instructions of reading the demonstration batch back (6,027
// instead of 7,298 under scripts/instructions).
#if defined(__SSE2__) && defined(__x86_64__)
#define NMEA_BODY_SCAN_SSE2 1
#include <emmintrin.h>
#endif

namespace nmea::detail {

// The XOR of the eight bytes of `words`: checksums run eight bytes at a time, then fold.
inline unsigned fold_bytes(std::uint64_t words) {
  words ^= words >> 32;
  words ^= words >> 16;
  words ^= words >> 8;
  return static_cast<unsigned>(words) & 0xff;
}

// The eight bytes at `p` as a word whose byte k is p[k], counted from the least significant,
// whatever the machine's byte order (a big-endian one swaps them, in one instruction).
inline std::uint64_t load_bytes(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = ((word & 0x00000000ffffffff) << 32) | (word >> 32);
    word = ((word & 0x0000ffff0000ffff) << 16) | ((word >> 16) & 0x0000ffff0000ffff);
    word = ((word & 0x00ff00ff00ff00ff) << 8) | ((word >> 8) & 0x00ff00ff00ff00ff);
  }
  return word;
}

// Bit k set where byte k of `word` (as load_bytes gives them) is `c`.
inline unsigned bits_of(std::uint64_t word, unsigned char c) {
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f;
  const std::uint64_t x = word ^ (0x0101010101010101 * c);  // bytes `c` become zero bytes
  // The top bit of each zero byte and of no other (no carries across bytes); the
  // multiplication gathers the eight of them into the top byte.
  const std::uint64_t zeros = ~(((x & kLow7) + kLow7) | x | kLow7);
  return static_cast<unsigned>(((zeros >> 7) * 0x0102040810204080) >> 56);
}

// The XOR of the bytes of a body of at most 128 bytes, a bit for each of its commas, and
// whether one of its bytes is a "$" (which starts a sentence, so none can hold it).
struct BodyScan {
  unsigned crc;
  std::uint64_t low_commas;   // bit i: byte i is a comma
  std::uint64_t high_commas;  // bit i: byte 64 + i is a comma
  bool dollar;

  // Records the commas of the `bits` bytes from byte `at` on (bit k for byte at + k); `at`
  // is a multiple of the run length, so that a run never straddles the two words.
  void mark(std::uint64_t bits, int at) {
    if (at < 64) {
      low_commas |= bits << at;
    } else {
      high_commas |= bits << (at - 64);
    }
  }
  // The commas and any "$" among the bytes of `word`, from byte `at` on.
  void mark_word(std::uint64_t word, int at) {
    mark(bits_of(word, ','), at);
    dollar = dollar || bits_of(word, '$') != 0;
  }
};

// The `n` bytes at `p`, eight at a time; with `kCommas`, also their commas and "$", for `n`
// <= 128.
template <bool kCommas = true>
inline BodyScan scan_body_by_words(const char* p, int n) {
  BodyScan s = {0, 0, 0, false};
  std::uint64_t words = 0;
  int i = 0;
  for (; i <= n - 8; i += 8) {  // not i + 8 <= n, which overflows; n >= 0 (see scan_body)
    const std::uint64_t word = load_bytes(p + i);
    words ^= word;
    if constexpr (kCommas) s.mark_word(word, i);
  }
  if (i < n && n >= 8) {
    // The last word again, overlapping: shifted down so that only its unread bytes count.
    const std::uint64_t word = load_bytes(p + n - 8) >> 8 * (8 - (n - i));
    words ^= word;
    if constexpr (kCommas) s.mark_word(word, i);
    i = n;
  }
  unsigned bytes = 0;
  for (; i < n; ++i) {
    bytes ^= static_cast<unsigned char>(p[i]);
    if constexpr (kCommas) s.mark_word(static_cast<unsigned char>(p[i]), i);
  }
  s.crc = fold_bytes(words) ^ (bytes & 0xff);
  return s;
}

#if NMEAKIT_SIZE_FIRST
// Built size first: a byte at a time, in the smallest code (0.4 KB less on Cortex-M4).
template <bool kCommas = true>
inline BodyScan scan_body(const char* p, int n) {
  BodyScan s = {0, 0, 0, false};
  for (int i = 0; i < n; ++i) {
    s.crc ^= static_cast<unsigned char>(p[i]);
    if constexpr (kCommas) {
      if (p[i] == ',') s.mark(1, i);
      s.dollar = s.dollar || p[i] == '$';
    }
  }
  return s;
}
#elif defined(NMEA_BODY_SCAN_SSE2)
// Sixteen bytes at a time: one compare gives the commas of all of them.
template <bool kCommas = true>
inline BodyScan scan_body(const char* p, int n) {
  if (n < 16) return scan_body_by_words<kCommas>(p, n < 0 ? 0 : n);
  // Lanes 16 to 31 set: loaded from `unread`, the last `unread` of sixteen lanes.
  alignas(16) static constexpr unsigned char kLastLanes[32] = {
      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
      0,    0,    0,    0,    0,    0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
      0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  const __m128i commas = _mm_set1_epi8(',');
  const __m128i dollars = _mm_set1_epi8('$');
  const auto load = [](const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); };
  BodyScan s = {0, 0, 0, false};
  __m128i sum = _mm_setzero_si128();
  __m128i dollar_lanes = _mm_setzero_si128();
  const auto add = [&](__m128i v, int at, int shift) {
    sum = _mm_xor_si128(sum, v);
    if constexpr (kCommas) {
      const auto comma_lanes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, commas)));
      s.mark(comma_lanes >> shift, at);
      dollar_lanes = _mm_or_si128(dollar_lanes, _mm_cmpeq_epi8(v, dollars));
    }
  };
  int i = 0;
  for (; i <= n - 16; i += 16) {  // not i + 16 <= n, which overflows for n near INT_MAX
    add(load(p + i), i, 0);
  }
  if (i < n) {
    // The last sixteen bytes again, overlapping: only the lanes not yet read count.
    const int unread = n - i;
    add(_mm_and_si128(load(p + n - 16), load(kLastLanes + unread)), i, 16 - unread);
  }
  const __m128i halves = _mm_xor_si128(sum, _mm_unpackhi_epi64(sum, sum));
  s.crc = fold_bytes(static_cast<std::uint64_t>(_mm_cvtsi128_si64(halves)));
  s.dollar = _mm_movemask_epi8(dollar_lanes) != 0;
  return s;
}
#else
template <bool kCommas = true>
inline BodyScan scan_body(const char* p, int n) {
  return scan_body_by_words<kCommas>(p, n < 0 ? 0 : n);
}
#endif

// A sentence's bytes after its "$" up to where it stops: the first CR, LF or "$" (or the
// bound of the search), the XOR of the bytes before that, and where their commas are.
struct LineScan {
  const char* stop;
  unsigned crc;
  std::uint64_t low_commas;   // bit i: byte i is a comma
  std::uint64_t high_commas;  // bit i: byte 64 + i is a comma
};

// Whether `c` stops a sentence: a line end, or the "$" of the next one.
constexpr bool is_stop(char c) { return c == '\r' || c == '\n' || c == '$'; }

// scan_line's paths, one for each build: the bytes of [p, p + n), n at most 128, up to their
// first stop.

// A byte at a time, in the smallest code.
inline LineScan scan_line_by_bytes(const char* p, int n) {
  BodyScan s = {0, 0, 0, false};
  int i = 0;
  for (; i < n && !is_stop(p[i]); ++i) {
    s.crc ^= static_cast<unsigned char>(p[i]);
    if (p[i] == ',') s.mark(1, i);
  }
  return {p + i, s.crc, s.low_commas, s.high_commas};
}

// The stop found first, then the body's words (a short line, or a machine without SSE2).
inline LineScan scan_line_by_words(const char* p, int n) {
  int i = 0;
  while (i < n && !is_stop(p[i])) ++i;
  const BodyScan s = scan_body(p, i);
  return {p + i, s.crc, s.low_commas, s.high_commas};
}

#if defined(NMEA_BODY_SCAN_SSE2)
// Sixteen bytes at a time, n >= 16: the stops, the checksum and the commas of each in one pass.
inline LineScan scan_line_sse2(const char* p, int n) {
  // Lanes 0 to k - 1 set: loaded from kFirst + 16 - k.
  alignas(16) static constexpr unsigned char kFirst[32] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                           0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                           0xff, 0xff, 0xff, 0xff};
  const auto load = [](const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); };
  const auto first_lanes = [&](int k) { return load(kFirst + 16 - k); };
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i dollar = _mm_set1_epi8('$'), comma = _mm_set1_epi8(',');
  const auto stops_of = [&](__m128i v) {
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                      _mm_cmpeq_epi8(v, dollar));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  };
  const auto commas_of = [&](__m128i v) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma)));
  };
  __m128i sum = _mm_setzero_si128();
  // The commas of each sixteen bytes in their own lane: one store each, no branch; the lanes
  // are the two words of the result (x86-64 is little-endian).
  std::uint16_t comma_runs[8] = {};
  const auto done = [&](const char* stop) {
    const __m128i halves = _mm_xor_si128(sum, _mm_unpackhi_epi64(sum, sum));
    LineScan scan{stop, fold_bytes(static_cast<std::uint64_t>(_mm_cvtsi128_si64(halves))), 0, 0};
    std::memcpy(&scan.low_commas, comma_runs, 8);
    std::memcpy(&scan.high_commas, comma_runs + 4, 8);
    return scan;
  };
  int i = 0;
  for (; i <= n - 16; i += 16) {
    const __m128i v = load(p + i);
    const unsigned stops = stops_of(v);
    if (stops != 0) {
      const int k = std::countr_zero(stops);
      sum = _mm_xor_si128(sum, _mm_and_si128(v, first_lanes(k)));
      comma_runs[i / 16] = static_cast<std::uint16_t>(commas_of(v) & ((1u << k) - 1));
      return done(p + i + k);
    }
    sum = _mm_xor_si128(sum, v);
    comma_runs[i / 16] = static_cast<std::uint16_t>(commas_of(v));
  }
  if (i < n) {
    // The last sixteen bytes again, overlapping: only the lanes not yet read count.
    const int skipped = 16 - (n - i);
    const __m128i v = load(p + n - 16);
    const unsigned unread = 0xffffu << skipped;
    const unsigned stops = stops_of(v) & unread;
    const int k = stops != 0 ? std::countr_zero(stops) : 16;
    const unsigned kept = unread & ((1u << k) - 1);
    const __m128i kept_lanes = _mm_andnot_si128(first_lanes(skipped), first_lanes(k));
    sum = _mm_xor_si128(sum, _mm_and_si128(v, kept_lanes));
    comma_runs[i / 16] = static_cast<std::uint16_t>((commas_of(v) & kept) >> skipped);
    return done(p + n - 16 + k);
  }
  return done(p + n);
}
#endif

// Scans [p, bound), at most 128 bytes, up to its first stop, in one pass that also takes the
// checksum and the commas, so that the frame need not read the sentence again.
NMEA_ALWAYS_INLINE LineScan scan_line(const char* p, const char* bound) {
  const int n = static_cast<int>(bound - p);
#if NMEAKIT_SIZE_FIRST
  return scan_line_by_bytes(p, n);
#else
#if defined(NMEA_BODY_SCAN_SSE2)
  if (n >= 16) return scan_line_sse2(p, n);
#endif
  return scan_line_by_words(p, n);
#endif
}

// The first CR, LF or "$" in [p, end), or `end`: where a sentence read from before `p` stops
// (a line end, or the start of the next sentence).
inline const char* find_sentence_stop(const char* p, const char* end) {
#if NMEAKIT_SIZE_FIRST
#elif defined(NMEA_BODY_SCAN_SSE2)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), dollar = _mm_set1_epi8('$');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                       _mm_cmpeq_epi8(v, dollar));
    const auto lanes = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (lanes != 0) return p + std::countr_zero(lanes);
  }
#else
  for (; end - p >= 8; p += 8) {
    const std::uint64_t word = load_bytes(p);
    const unsigned stops = bits_of(word, '\r') | bits_of(word, '\n') | bits_of(word, '$');
    if (stops != 0) return p + std::countr_zero(stops);
  }
#endif
  for (; p < end; ++p) {
    if (*p == '\r' || *p == '\n' || *p == '$') return p;
  }
  return end;
}

}  // namespace nmea::detail

#endif  // NMEAKIT_ENGINE_BODY_SCAN_H
