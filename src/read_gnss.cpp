// Reading sentences of every kind: into their records (nmea_read_sentence), into the
// multi-constellation state (nmea_gnss_merge and the readers built on it), and handed one by
// one to a caller's function.
#include <nmea/gnss.h>
#include <nmea/sentences.h>

#include <cstring>

#include "engine/portability.h"
#include "engine/read/frame.h"
#include "engine/read/stream_reader.h"
#include "kinds/table.h"
#include "state/numbering.h"
#include "state/sky.h"

using nmea::detail::Kind;
using nmea::detail::Line;
using nmea::detail::Sentence;

namespace {

constexpr auto kReaders =
    nmea::detail::columns(nmea::detail::kKinds, &Kind::code_number, &Kind::read_sentence);
// The same for the readers into nmea_gnss: the kinds that merge, and no reader of the others
// (which a program that reads into nmea_gnss alone then does not link).
constexpr auto kMergingReaders = [] {
  auto rows = kReaders;
  for (int i = 0; i < nmea::detail::kKindCount; ++i) {
    if (!nmea::detail::kKinds[i].merges) rows.rows[i].second = nullptr;
  }
  return rows;
}();
constexpr auto kMerges =
    nmea::detail::columns(nmea::detail::kKinds, &Kind::kind, &Kind::merge_gnss);
constexpr auto kStarts = nmea::detail::columns(nmea::detail::kKinds, &Kind::kind, &Kind::start);

// Reads a sound talker's sentence of a kind of the table, by its start and letters.
int read_talker_sentence(const Sentence& s, nmea_sentence* out) {
  const int i = nmea::detail::row_of_code(s.kind_code(), kReaders);
  if (i < 0 || kStarts.rows[i].second != s.start()) return nmea::detail::not_read(s);
  out->kind = kMerges.rows[i].first;
  out->talker[0] = s.body[0];
  out->talker[1] = s.body[1];
  out->talker[2] = '\0';
  out->system = nmea::detail::system_of_talker(out->talker);
  return kReaders.rows[i].second(s, out);
}

// Reads a sound "$" sentence of a kind that merges into nmea_gnss; any other is not read.
int read_gnss_sentence(const Sentence& s, nmea_sentence* out) {
  // A talker's "$" sentence: five letters of address, not "P...".
  if (s.fields != 6 || s.body[0] == 'P' || s.start() != '$') return nmea::detail::not_read(s);
  const int i = nmea::detail::row_of_code(s.kind_code(), kMergingReaders);
  if (i < 0 || kMergingReaders.rows[i].second == nullptr) return NMEA_READ_UNKNOWN_KIND;
  out->kind = kMerges.rows[i].first;
  out->talker[0] = s.body[0];
  out->talker[1] = s.body[1];
  out->talker[2] = '\0';
  out->system = nmea::detail::system_of_talker(out->talker);
  return kMergingReaders.rows[i].second(s, out);
}

// Inlined into each reader's loop, so that the stream reader's work per sentence is the
// whole-text reader's.
NMEA_ALWAYS_INLINE int read_line(const Line& line, nmea_sentence* out, int options) {
  Sentence s;
  const int framed = nmea::detail::frame_line(line, options, &s);
  return framed == NMEA_READ_OK ? read_gnss_sentence(s, out) : framed;
}

// Reads and, where it was read, merges.
int merged(int result, const nmea_sentence& s, nmea_gnss* g) {
  if (result == NMEA_READ_OK) nmea_gnss_merge(&s, g);
  return result;
}

}  // namespace

namespace nmea::detail {

int read_any_sentence(const Sentence& s, nmea_sentence* out, const nmea_kind_reader* kinds,
                      int kind_count) {
  if (kinds != nullptr && kind_count > 0) {
    const int result = read_own_kind(s, out, kinds, kind_count);
    if (result != NMEA_READ_UNKNOWN_KIND) return result;
  }
  if (s.proprietary()) return read_proprietary_sentence(s, out);
  if (!s.talker_kind()) return not_read(s);
  return read_talker_sentence(s, out);
}

}  // namespace nmea::detail

int nmea_read_sentence(const char* text, int length, nmea_sentence* s, int options) {
  Sentence framed;
  const int result = nmea::detail::frame(text, length, options, &framed);
  return result == NMEA_READ_OK ? nmea::detail::read_any_sentence(framed, s, nullptr, 0) : result;
}

void nmea_gnss_init(nmea_gnss* g) { std::memset(g, 0, sizeof *g); }

void nmea_gnss_merge(const nmea_sentence* s, nmea_gnss* g) {
  for (const auto& row : kMerges.rows) {
    if (row.first != s->kind) continue;
    if (row.second == nullptr) return;  // a kind that has no place in the state
    nmea::detail::bound_counts(g);
    row.second(*s, g);
    // A constellation's second GSA goes on from its first only in a run of GSA.
    g->reading.gsa_run = s->kind == NMEA_KIND_GSA;
    return;
  }
}

int nmea_gnss_parse(const char* text, int length, nmea_gnss* g, int options) {
  nmea_sentence s;
  Sentence framed;
  const int result = nmea::detail::frame(text, length, options, &framed);
  return merged(result == NMEA_READ_OK ? read_gnss_sentence(framed, &s) : result, s, g);
}

int nmea_gnss_parse_text(const char* text, int length, nmea_gnss* g, int options) {
  if (text == nullptr || length <= 0) return 0;
  nmea_sentence s;
  auto take = [&](const Line& line, int unread, int) {
    return unread >= 0 ? unread : merged(read_line(line, &s, options), s, g);
  };
  return nmea::detail::walk_text(nullptr, text, text + length, true, false, take);
}

int nmea_reader_feed_gnss(nmea_reader* reader, const char* bytes, int length, nmea_gnss* g) {
  nmea_sentence s;
  return nmea::detail::feed_reader(reader, bytes, length, [&](const Line& line, int unread, int) {
    return unread >= 0 ? unread : merged(read_line(line, &s, reader->options), s, g);
  });
}

int nmea_reader_feed_sentences(nmea_reader* reader, const char* bytes, int length,
                               nmea_sentence_handler handler, void* context) {
  nmea_sentence s;
  return nmea::detail::feed_reader(reader, bytes, length, [&](const Line& line, int unread, int) {
    if (unread >= 0) {
      for (int i = 0; i < line.cuts; ++i) handler(context, nullptr, unread);
      return unread;
    }
    Sentence framed;
    int result = nmea::detail::frame_line(line, reader->options, &framed);
    if (result == NMEA_READ_OK) {
      result = nmea::detail::read_any_sentence(framed, &s, reader->kinds, reader->kind_count);
    }
    handler(context, result == NMEA_READ_OK ? &s : nullptr, result);
    return result;
  });
}
