// Every line handed to a program: nmea_reader_feed_lines and datagrams; the program's own
// kinds and the library's proprietary ones; and records written as sentences.
#include <nmea/ais.h>
#include <nmea/lines.h>

#include <cstring>

#include "engine/read/frame.h"
#include "engine/read/stream_reader.h"
#include "engine/write/sentence_writer.h"
#include "kinds/table.h"
#include "state/numbering.h"

using nmea::detail::Line;
using nmea::detail::Sentence;

namespace {

// The readers and the messages below are columns of the same table, and read_proprietary_sentence
// uses one index for both, so row i of each must describe the same kind. The two writer tables are
// searched by kind instead.
constexpr auto kProprietaryReaders =
    nmea::detail::columns(nmea::detail::kProprietaryKinds, &nmea::detail::ProprietaryKind::address,
                          &nmea::detail::ProprietaryKind::read_sentence);
constexpr auto kProprietaryMessages =
    nmea::detail::columns(nmea::detail::kProprietaryKinds, &nmea::detail::ProprietaryKind::kind,
                          &nmea::detail::ProprietaryKind::message);
constexpr auto kRecordWriters = nmea::detail::columns(
    nmea::detail::kKinds, &nmea::detail::Kind::kind, &nmea::detail::Kind::write_record);
constexpr auto kProprietaryWriters =
    nmea::detail::columns(nmea::detail::kProprietaryKinds, &nmea::detail::ProprietaryKind::kind,
                          &nmea::detail::ProprietaryKind::write_record);

// Whether the first field of `s` is `text`.
bool first_field_is(const Sentence& s, const char* text) {
  // The whole field has to match: "00" is found in "00,5" and in a body that ends after "00", but
  // not in "001". The length is tested before the bytes are compared, so the comparison stays
  // within the body.
  const int n = static_cast<int>(std::strlen(text));
  const int at = s.fields;
  return at + n <= s.length && std::memcmp(s.body + at, text, static_cast<std::size_t>(n)) == 0 &&
         (at + n == s.length || s.body[at + n] == ',');
}

// Whether a program's reader of `address` takes `s`.
bool takes(const char* address, const Sentence& s) {
  // An address that starts with P is a prefix, so "PAB" takes both PAB and PABC. Otherwise three
  // letters match the kind after any talker ("GGA" takes GPGGA and GNGGA), and five match talker
  // and kind together. Other lengths match nothing.
  const int n = static_cast<int>(std::strlen(address));
  if (address[0] == 'P') {
    return s.proprietary() && n <= s.address_length() &&
           std::memcmp(address, s.body, static_cast<std::size_t>(n)) == 0;
  }
  if (!s.talker_kind()) return false;
  if (n == 3) return std::memcmp(address, s.body + 2, 3) == 0;
  return n == 5 && std::memcmp(address, s.body, 5) == 0;
}

// Every member is written in both cases, because `out` is reused from line to line and would
// otherwise keep the talker of an earlier sentence.
void set_talker(const Sentence& s, nmea_sentence* out) {
  const bool talker = !s.proprietary() && s.address_length() >= 2;
  out->talker[0] = talker ? s.body[0] : '\0';
  out->talker[1] = talker ? s.body[1] : '\0';
  out->talker[2] = '\0';
  out->system = talker ? nmea::detail::system_of_talker(out->talker) : NMEA_SYSTEM_UNKNOWN;
}

}  // namespace

namespace nmea::detail {

nmea_fields fields_of(const Sentence& s);

// Readers are tried in the order of the array, and the first that doesn't decline decides. A
// specific reader must therefore come before a general one that would take the same sentence.
int read_own_kind(const Sentence& s, nmea_sentence* out, const nmea_kind_reader* kinds, int n) {
  for (int i = 0; i < n; ++i) {
    const nmea_kind_reader& k = kinds[i];
    if (k.read == nullptr || k.address == nullptr || !takes(k.address, s)) continue;
    const nmea_fields fields = fields_of(s);
    // Kind and talker are filled in before the call, so the program's reader finds them set and
    // may change them. If it declines, the next matching reader's values replace them.
    out->kind = k.kind;
    set_talker(s, out);
    const int result = k.read(&fields, out, k.context);
    if (result == NMEA_READ_UNKNOWN_KIND) continue;
    // A program's reader may return any number: whatever is neither OK nor a decline reaches the
    // caller as malformed.
    return result == NMEA_READ_OK ? NMEA_READ_OK : NMEA_READ_MALFORMED;
  }
  return NMEA_READ_UNKNOWN_KIND;
}

int read_proprietary_sentence(const Sentence& s, nmea_sentence* out) {
  for (int i = 0; i < kProprietaryCount; ++i) {
    const char* address = kProprietaryReaders.rows[i].first;
    const int n = static_cast<int>(std::strlen(address));
    // Unlike `takes`, this needs the whole address to be equal, not just its start.
    if (n != s.address_length() || std::memcmp(address, s.body, static_cast<std::size_t>(n)) != 0) {
      continue;
    }
    const char* message = kProprietaryMessages.rows[i].second;
    // Kinds that share an address are told apart by their first field. A row with an empty message
    // takes whatever first field comes, so it hides later rows of the same address.
    if (message[0] != '\0' && !first_field_is(s, message)) continue;
    out->kind = kProprietaryMessages.rows[i].first;
    set_talker(s, out);
    return kProprietaryReaders.rows[i].second(s, out);
  }
  return NMEA_READ_PROPRIETARY;
}

}  // namespace nmea::detail

namespace {

// Hands each line of a feed to the program's handler. The line and its fields are made after
// the sentence is read, in a frame of their own, so that they are not on the stack while it
// is read.
struct LineTaker {
  nmea_reader* reader;
  nmea_line_handler handler;
  void* context;
  // One record serves all lines of a call: what the handler gets through `sentence` is overwritten
  // by later reads.
  nmea_sentence s;

  int operator()(const Line& line, int unread, int tag) {
    // A result of 0 or more was settled before this point, and the line is only reported. A
    // negative one means that it is still to be framed and read.
    if (unread >= 0) {
      hand_unread(line, unread, tag);
      return unread;
    }
    Sentence framed;
    const int framing = nmea::detail::frame_line(line, reader->options, &framed);
    int result = framing;
    if (framing == NMEA_READ_OK) {
      result = nmea::detail::read_any_sentence(framed, &s, reader->kinds, reader->kind_count);
    }
    // Without a good frame, `framed` holds nothing to rely on, so null is passed and the handler
    // gets the text and the result alone.
    hand_read(line, framing == NMEA_READ_OK ? &framed : nullptr, result, tag);
    return result;
  }

  // The line as the handler sees it, without what reading gives.
  nmea_line line_of(const Line& line, int tag) const {
    nmea_line out = {};
    out.tag_result = tag == nmea::detail::kNoTag        ? NMEA_LINE_NO_TAG
                     : tag == nmea::detail::kTagSkipped ? NMEA_LINE_TAG_NOT_READ
                                                        : tag;
    // The tag points into the reader's own storage, not to a copy.
    if (tag == NMEA_READ_OK && reader->tags != nullptr) out.tag = &reader->tags->tag;
    if (line.start != nullptr) {
      out.text = line.kind == Line::lone_tag ? line.from : line.start;
      out.length = static_cast<int>(line.stop - out.text);
    }
    return out;
  }

  [[gnu::noinline]] void hand_unread(const Line& line, int unread, int tag) {
    nmea_line out = line_of(line, tag);
    out.result = unread;
    // A run of "$" or of empty TAG blocks: each line of it on its own.
    const int unit = line.kind == Line::lone_tag ? 2 : 1;
    // With three cuts of unit 2, the handler is called for the bytes at 0, 2 and 4 from
    // `line.from`. A single cut keeps the text that line_of gave it, and zero cuts call nothing.
    for (int i = 0; i < line.cuts; ++i) {
      if (line.cuts > 1) out.text = line.from + i * unit, out.length = unit;
      handler(context, &out);
    }
  }

  // `framed`: the sentence's frame, where it has one.
  [[gnu::noinline]] void hand_read(const Line& line, const Sentence* framed, int result, int tag) {
    nmea_line out = line_of(line, tag);
    out.result = result;
    // Declared outside the block below because `out.fields` points to it until the handler
    // returns. The handler can't keep that pointer.
    nmea_fields fields;
    if (framed != nullptr) {
      const char* end = framed->body + framed->length;
      // Steps over the star and the two checksum digits. With "*2Axx" after the body, the sentence
      // ends after "2A" and the trailer is the 2 bytes "xx".
      if (end < line.stop && *end == '*') end += 3;
      out.length = static_cast<int>(end - out.text);
      if (end < line.stop) {
        out.trailer = end;
        out.trailer_length = static_cast<int>(line.stop - end);
      }
      // Fields are also given for sentences of unknown kinds, so that a program can read them
      // itself.
      if (result != NMEA_READ_MALFORMED) {
        fields = nmea::detail::fields_of(*framed);
        out.fields = &fields;
      }
      if (result == NMEA_READ_OK) out.sentence = &s;
      // The order of the tests matters: read_ais is called only for a VDM or VDO that was read,
      // and `ais` stays null unless it returns 1.
      if (result == NMEA_READ_OK && reader->read_ais != nullptr &&
          (s.kind == NMEA_KIND_VDM || s.kind == NMEA_KIND_VDO) &&
          reader->read_ais(reader->ais, &s) == 1) {
        out.ais = &reader->ais->message;
      }
    }
    handler(context, &out);
  }
};

}  // namespace

int nmea_reader_feed_lines(nmea_reader* reader, const char* bytes, int length,
                           nmea_line_handler handler, void* context) {
  if (reader == nullptr || handler == nullptr) return 0;
  LineTaker take{reader, handler, context, {}};
  return nmea::detail::feed_reader(
      reader, bytes, length,
      [&](const Line& line, int unread, int tag) { return take(line, unread, tag); });
}

int nmea_reader_feed_datagram(nmea_reader* reader, const char* datagram, int length,
                              nmea_line_handler handler, void* context) {
  if (reader == nullptr || handler == nullptr || datagram == nullptr || length <= 0) return 0;
  // The whole datagram counts as fed, header included. The header's bytes are counted again below
  // as bytes between sentences.
  reader->bytes_fed += static_cast<unsigned>(length);
  const char* p = datagram;
  if (length >= NMEA_DATAGRAM_HEADER_SIZE &&
      std::memcmp(p, NMEA_DATAGRAM_HEADER, NMEA_DATAGRAM_HEADER_SIZE) == 0) {
    p += NMEA_DATAGRAM_HEADER_SIZE;
    reader->bytes_between += NMEA_DATAGRAM_HEADER_SIZE;
  }
  LineTaker take{reader, handler, context, {}};
  return nmea::detail::walk_text(reader, p, datagram + length, true, false, take);
}

int nmea_write_sentence(char* area, int capacity, const nmea_sentence* s) {
  if (s == nullptr) return NMEA_WRITE_REFUSED;
  if (area == nullptr || capacity < 0) capacity = 0;
  int result = NMEA_WRITE_REFUSED;
  // The writer stays unset for a kind found in neither table, or whose row has no writer, and the
  // sentence is then refused.
  for (const auto& row : kRecordWriters.rows) {
    if (row.first == s->kind && row.second != nullptr) result = row.second(area, capacity, *s);
  }
  for (const auto& row : kProprietaryWriters.rows) {
    if (row.first == s->kind) result = row.second(area, capacity, *s);
  }
  // Tested first, since the next line turns every other negative result into a refusal.
  if (result == nmea::detail::kNoRoom) return NMEA_WRITE_NO_ROOM;
  return result < 0 ? NMEA_WRITE_REFUSED : result;
}
