// TAG blocks: read, written, gathered by group; and IEC 61162-450 datagrams written.
#include <nmea/tag.h>

#include <climits>
#include <cstring>

#include "engine/read/frame.h"

namespace {

// Turns TAG blocks into nmea_tag records and back. Reading checks the frame and the checksum,
// splits the body at its commas and hands each piece to `parameter`; where a reader has a tag
// state attached, `gather` then lends a group's later sentences what its first block gave, through
// slots kept in that state. Writing goes through one builder, `block_of`, which fills a local
// Block and gives its length or a refusal. A single block, tagged lines and a datagram are layers
// over it, and the line number in the caller's tag moves on with each line written.
constexpr unsigned kGatherable = NMEA_TAG_HAS_TIME | NMEA_TAG_HAS_DESTINATION |
                                 NMEA_TAG_HAS_RELATIVE_TIME | NMEA_TAG_HAS_SOURCE |
                                 NMEA_TAG_HAS_TEXT;

// A whole number of up to 18 digits, without sign.
bool whole(const char* p, const char* end, long long* value) {
  // 18 digits reach at most 999,999,999,999,999,999, which a long long holds, so the loop needs no
  // overflow check. An empty value is refused here too.
  if (p == end || end - p > 18) return false;
  long long v = 0;
  for (; p < end; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
  }
  *value = v;
  return true;
}

// The bytes a text value may hold: printable, and none that frames a block or a line.
bool is_value_byte(char c) {
  // A comma would start another parameter, '*' the checksum, a backslash the block's end and '$' a
  // sentence.
  return c >= 0x20 && c <= 0x7e && c != ',' && c != '*' && c != '\\' && c != '$';
}

// "a-b-c" of g:.
bool group(const char* p, const char* end, nmea_tag* tag) {
  // Split at the first two dashes: "1-2-34" is sentence 1 of 2 in group 34. A third dash falls
  // into the ID, where `whole` refuses it.
  const char* first =
      static_cast<const char*>(std::memchr(p, '-', static_cast<std::size_t>(end - p)));
  if (first == nullptr) return false;
  const char* second = static_cast<const char*>(
      std::memchr(first + 1, '-', static_cast<std::size_t>(end - first - 1)));
  if (second == nullptr) return false;
  // Parsed into locals, so a bad value leaves the tag as it was. With 1 <= sentence <= total <=
  // INT_MAX the casts below lose nothing; the ID stays a long long.
  long long sentence = 0, total = 0, id = 0;
  if (!whole(p, first, &sentence) || !whole(first + 1, second, &total) ||
      !whole(second + 1, end, &id) || total < 1 || total > INT_MAX || sentence < 1 ||
      sentence > total) {
    return false;
  }
  tag->group_sentence = static_cast<int>(sentence);
  tag->group_total = static_cast<int>(total);
  tag->group_id = id;
  return true;
}

// Keeps a parameter as sent among the others.
void keep_other(nmea_tag* tag, const char* p, const char* end) {
  const int n = static_cast<int>(end - p);
  // The comma goes only between parameters: "x:1" and then "y:2" give "x:1,y:2", length 7.
  const int comma = tag->other_length > 0 ? 1 : 0;
  if (tag->other_length + comma + n >= NMEA_READ_MAX) return;  // cannot be: a block is shorter
  if (comma != 0) tag->other[tag->other_length++] = ',';
  std::memcpy(tag->other + tag->other_length, p, static_cast<std::size_t>(n));
  tag->other_length += n;
  tag->other[tag->other_length] = '\0';
}

// One parameter, "key:value"; false where it is malformed.
bool parameter(const char* p, const char* end, nmea_tag* tag) {
  // Only the first colon separates: "t:a:b" is the text "a:b". An empty key is malformed, an empty
  // value is not yet: a text may be empty, while `whole` and `group` refuse it.
  const char* colon =
      static_cast<const char*>(std::memchr(p, ':', static_cast<std::size_t>(end - p)));
  if (colon == nullptr || colon == p) return false;
  const char* value = colon + 1;
  const int n = static_cast<int>(end - value);
  unsigned bit = 0;
  char* text = nullptr;
  // The known keys are single letters; a longer key leaves `bit` at 0 and is kept among the
  // others.
  if (colon - p == 1) {
    switch (*p) {
      case 'c': bit = NMEA_TAG_HAS_TIME; break;
      case 'd': bit = NMEA_TAG_HAS_DESTINATION, text = tag->destination; break;
      case 'g': bit = NMEA_TAG_HAS_GROUP; break;
      case 'n': bit = NMEA_TAG_HAS_LINE; break;
      case 'r': bit = NMEA_TAG_HAS_RELATIVE_TIME; break;
      case 's': bit = NMEA_TAG_HAS_SOURCE, text = tag->source; break;
      case 't': bit = NMEA_TAG_HAS_TEXT, text = tag->text; break;
      default: break;
    }
  }
  // Tested before the value is parsed, so the first of two equal keys wins and the second is kept
  // as sent, even where its value would be malformed.
  if (bit == 0 || (tag->present & bit) != 0 || (text != nullptr && n > NMEA_TAG_TEXT_MAX)) {
    keep_other(tag, p, end);  // another key, a repeated one, a text too long for its field
    return true;
  }
  bool ok = true;
  switch (bit) {
    case NMEA_TAG_HAS_TIME: ok = whole(value, end, &tag->time); break;
    case NMEA_TAG_HAS_GROUP: ok = group(value, end, tag); break;
    case NMEA_TAG_HAS_LINE: ok = whole(value, end, &tag->line); break;
    case NMEA_TAG_HAS_RELATIVE_TIME: ok = whole(value, end, &tag->relative_time); break;
    default:
      // Only the three text keys get here, so `text` is set and `n` was bounded above.
      std::memcpy(text, value, static_cast<std::size_t>(n));
      text[n] = '\0';
      break;
  }
  // The bit follows a value that parsed, so `present` never vouches for a failed one.
  if (ok) tag->present |= bit;
  return ok;
}

// Gives the sentence of a group what the group's first block gave, and keeps or frees its slot.
void gather(nmea_tag_state* state) {
  nmea_tag& t = state->tag;
  nmea_tag_group* slot = nullptr;
  for (nmea_tag_group& g : state->groups) {
    // ID and total must both match: an ID that comes back with another total is another group.
    if (g.present != 0 && g.id == t.group_id && g.total == t.group_total) slot = &g;
  }
  // A first sentence takes its own group's slot if that is still held, else an empty one, else the
  // oldest.
  if (t.group_sentence == 1) {
    if (slot == nullptr) {
      for (nmea_tag_group& g : state->groups) {
        if (g.present == 0) {
          slot = &g;
          break;
        }
      }
    }
    if (slot == nullptr) {  // every slot taken: the oldest gives way
      slot = &state->groups[0];
      for (nmea_tag_group& g : state->groups) {
        // Compared as distances from the clock: at clock 100, ages 97 and 92 are 3 and 8 back, so
        // the second gives way.
        if (state->clock - g.age > state->clock - slot->age) slot = &g;  // wraps as the clock does
      }
    }
    // A slot still taken here belongs to a group whose last sentence never came, whether it is
    // pushed out or started anew. The count stops at INT_MAX rather than overflow.
    if (slot->present != 0 && state->groups_lost < INT_MAX) ++state->groups_lost;
    *slot = {};
    if (t.group_total == 1) return;
    // The group bit keeps `present` from being 0, the mark of an empty slot, even where the first
    // block gave nothing to pass on.
    slot->present = NMEA_TAG_HAS_GROUP | (t.present & kGatherable);
    slot->total = t.group_total;
    slot->id = t.group_id;
    slot->time = t.time;
    slot->relative_time = t.relative_time;
    std::memcpy(slot->source, t.source, sizeof t.source);
    std::memcpy(slot->destination, t.destination, sizeof t.destination);
    std::memcpy(slot->text, t.text, sizeof t.text);
    // The clock counts the groups opened, not time, so the newest slot is at distance 0.
    slot->age = ++state->clock;
    return;
  }
  if (slot == nullptr) return;  // its first sentence was never heard
  // A sentence's own values win. If the first block gave time and source and this one has a
  // source, only the time is filled in.
  const unsigned missing = slot->present & kGatherable & ~t.present;
  if (missing & NMEA_TAG_HAS_TIME) t.time = slot->time;
  if (missing & NMEA_TAG_HAS_RELATIVE_TIME) t.relative_time = slot->relative_time;
  if (missing & NMEA_TAG_HAS_SOURCE) std::memcpy(t.source, slot->source, sizeof t.source);
  if (missing & NMEA_TAG_HAS_DESTINATION) {
    std::memcpy(t.destination, slot->destination, sizeof t.destination);
  }
  if (missing & NMEA_TAG_HAS_TEXT) std::memcpy(t.text, slot->text, sizeof t.text);
  // The inherited values count as present like those sent; `gathered` tells them apart.
  t.present |= missing;
  t.gathered = missing;
  // The last sentence frees the slot even if some between were missed; one that arrives after it
  // inherits nothing.
  if (t.group_sentence == t.group_total) *slot = {};
}

// The reader's way into the code above (see nmea_reader_use_tags).
int read_tag_into(nmea_tag_state* state, const char* block, int length, int options) {
  // A read can fail before it clears the tag, which would then still hold the block before; hence
  // the clearing below. The groups' slots are left alone.
  const int result = nmea_tag_read(block, length, &state->tag, options);
  if (result != NMEA_READ_OK) {
    state->tag = {};
    return result;
  }
  if (state->tag.present & NMEA_TAG_HAS_GROUP) gather(state);
  return result;
}

// ---- Writing ----

// The bytes of a block being written, in a buffer of the longest.
struct Block {
  char bytes[NMEA_READ_MAX + 1];
  int length = 0;
  bool ok = true;

  // A full buffer only clears `ok`, and the calls after it go on harmlessly. `block_of` looks at
  // `ok` once, at its end.
  void put(char c) {
    if (length >= NMEA_READ_MAX) {
      ok = false;
      return;
    }
    bytes[length++] = c;
  }
  void put_key(char key) {
    // Length 1 is the opening backslash alone, so the first parameter gets no comma. The backslash
    // must therefore be put first.
    if (length > 1) put(',');
    put(key);
    put(':');
  }
  void put_number(long long v) {
    if (v < 0) {
      ok = false;
      return;
    }
    // A long long has at most 19 digits. They come out lowest first and are put in reverse; the do
    // loop gives 0 its one digit.
    char digits[20];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0);
    while (n > 0) put(digits[--n]);
  }
  void put_text(const char* text, int most) {
    int n = 0;
    // Looks at no more than `most` + 1 bytes, so a text without its NUL is refused rather than
    // read on.
    for (; n <= most && text[n] != '\0'; ++n) {
      if (!is_value_byte(text[n])) ok = false;
      put(text[n]);
    }
    if (n > most) ok = false;
  }
};

// The block of `tag`, "\" to "\"; its length, or NMEA_TAG_REFUSED.
int block_of(const nmea_tag* tag, Block* b) {
  const unsigned p = tag->present;
  b->put('\\');
  if (p & NMEA_TAG_HAS_TIME) b->put_key('c'), b->put_number(tag->time);
  if (p & NMEA_TAG_HAS_DESTINATION)
    b->put_key('d'), b->put_text(tag->destination, NMEA_TAG_TEXT_MAX);
  if (p & NMEA_TAG_HAS_GROUP) {
    // The same range that `group` demands on reading. A negative ID is caught by put_number.
    if (tag->group_total < 1 || tag->group_sentence < 1 || tag->group_sentence > tag->group_total) {
      return NMEA_TAG_REFUSED;
    }
    b->put_key('g');
    b->put_number(tag->group_sentence);
    b->put('-');
    b->put_number(tag->group_total);
    b->put('-');
    b->put_number(tag->group_id);
  }
  if (p & NMEA_TAG_HAS_LINE) b->put_key('n'), b->put_number(tag->line);
  if (p & NMEA_TAG_HAS_RELATIVE_TIME) b->put_key('r'), b->put_number(tag->relative_time);
  if (p & NMEA_TAG_HAS_SOURCE) b->put_key('s'), b->put_text(tag->source, NMEA_TAG_TEXT_MAX);
  if (p & NMEA_TAG_HAS_TEXT) b->put_key('t'), b->put_text(tag->text, NMEA_TAG_TEXT_MAX);
  if (tag->other_length > 0) {
    if (tag->other_length >= NMEA_READ_MAX) return NMEA_TAG_REFUSED;
    // The others follow the known keys, and need a comma only if one of those was written.
    if (b->length > 1) b->put(',');
    for (int i = 0; i < tag->other_length; ++i) {
      const char c = tag->other[i];
      // Commas may pass here, since the text holds whole parameters joined by them.
      if (c != ',' && !is_value_byte(c)) return NMEA_TAG_REFUSED;
      b->put(c);
    }
  }
  // Covers what stands between the opening backslash and the '*', so it is worked out before the
  // '*' is put. For "n:5" it is 6E ^ 3A ^ 35 = 61, and the block is \n:5*61\, 8 bytes.
  unsigned crc = 0;
  for (int i = 1; i < b->length; ++i) crc ^= static_cast<unsigned char>(b->bytes[i]);
  constexpr char kHex[] = "0123456789ABCDEF";
  b->put('*');
  b->put(kHex[crc >> 4]);
  b->put(kHex[crc & 15]);
  b->put('\\');
  return b->ok ? b->length : NMEA_TAG_REFUSED;
}

}  // namespace

long long nmea_tag_unix_ms(const nmea_tag* tag) {
  if (tag == nullptr || (tag->present & NMEA_TAG_HAS_TIME) == 0) return 0;
  // A time below 10^12 is taken as seconds, else as milliseconds: 1,700,000,000 becomes
  // 1,700,000,000,000, and that value itself stays. The result 0 may mean no time or a time of 0.
  return tag->time < 1000000000000LL ? tag->time * 1000 : tag->time;
}

int nmea_tag_read(const char* text, int length, nmea_tag* tag, int options) {
  if (text == nullptr || tag == nullptr || length < 0) return NMEA_READ_MALFORMED;
  if (length > NMEA_READ_MAX) return NMEA_READ_TOO_LONG;
  const char* p = text;
  const char* end = text + length;
  // The backslashes may be left off, but an opening one needs its closing one.
  if (p < end && *p == '\\') {
    ++p;
    if (p == end || end[-1] != '\\') return NMEA_READ_MALFORMED;  // unclosed
    --end;
  }
  *tag = {};
  // The '*' must stand third from the end. In "n:5*6" it does not, so even a lenient read finds it
  // in the body and refuses it.
  const bool starred = end - p >= 3 && end[-3] == '*';
  // Leniency excuses a missing checksum only; one that is there must be right.
  if (!starred && (options & NMEA_READ_LENIENT) == 0) return NMEA_READ_BAD_CHECKSUM;
  const char* body_end = starred ? end - 3 : end;
  unsigned crc = 0;
  for (const char* q = p; q < body_end; ++q) {
    if (*q == '\\' || *q == '*') return NMEA_READ_MALFORMED;
    crc ^= static_cast<unsigned char>(*q);
  }
  if (starred) {
    const int high = nmea::detail::hex_value(end[-2]), low = nmea::detail::hex_value(end[-1]);
    if (high < 0 || low < 0 || crc != static_cast<unsigned>(high * 16 + low)) {
      return NMEA_READ_BAD_CHECKSUM;
    }
  }
  // An empty body passes with an empty tag. An empty piece between two commas has no colon, so
  // `parameter` refuses it.
  while (p < body_end) {
    const void* comma = std::memchr(p, ',', static_cast<std::size_t>(body_end - p));
    const char* stop = comma != nullptr ? static_cast<const char*>(comma) : body_end;
    if (!parameter(p, stop, tag)) {
      *tag = {};
      return NMEA_READ_MALFORMED;
    }
    p = stop == body_end ? body_end : stop + 1;
    if (stop != body_end && p == body_end) return NMEA_READ_MALFORMED;  // a comma at the end
  }
  return NMEA_READ_OK;
}

void nmea_reader_use_tags(nmea_reader* reader, nmea_tag_state* state) {
  if (reader == nullptr) return;
  // Starts with every slot empty. The reader keeps the pointer, so the state must outlive its use
  // there; a null state switches tags off.
  if (state != nullptr) std::memset(state, 0, sizeof *state);
  reader->tags = state;
  reader->read_tag = state != nullptr ? read_tag_into : nullptr;
}

int nmea_tag_write(char* area, int capacity, const nmea_tag* tag) {
  if (tag == nullptr) return NMEA_TAG_REFUSED;
  Block b;
  // Built aside first, so a refusal or a lack of room leaves `area` untouched.
  const int n = block_of(tag, &b);
  if (n < 0) return n;
  if (area == nullptr || capacity < n) return NMEA_TAG_NO_ROOM;
  std::memcpy(area, b.bytes, static_cast<std::size_t>(n));
  // The NUL is a courtesy where a byte is left; a capacity of exactly `n` is enough.
  if (n < capacity) area[n] = '\0';
  return n;
}

int nmea_tag_lines(char* area, int capacity, nmea_tag* tag, const char* text, int length,
                   int* taken) {
  if (taken != nullptr) *taken = 0;
  if (tag == nullptr) return NMEA_TAG_REFUSED;
  // A null area or text is treated as one of size 0, which keeps the loop below from touching it.
  if (area == nullptr || capacity < 0) capacity = 0;
  if (text == nullptr || length < 0) length = 0;
  int count = 0;
  const char* p = text;
  const char* const end = text + length;
  while (p < end) {
    const char* line = p;
    while (line < end && nmea::detail::is_line_end(*line)) ++line;
    if (line == end) {  // line ends alone at the end
      p = end;
      break;
    }
    const char* stop = line;
    while (stop < end && !nmea::detail::is_line_end(*stop)) ++stop;
    const char* next = stop;
    // Takes one CR, LF or CR LF; further line ends are skipped by the next pass.
    if (next < end && *next == '\r') ++next;
    if (next < end && *next == '\n') ++next;
    Block b;
    // Built anew for each line, because n: changes from one to the next.
    const int n = block_of(tag, &b);
    if (n < 0) return NMEA_TAG_REFUSED;
    // Only whole lines go in. A block of 8 and a line of 20 need 30 with the CR LF, so a second
    // such line does not fit in 50.
    const long long need = static_cast<long long>(n) + (stop - line) + 2;
    if (need > capacity - count) break;
    std::memcpy(area + count, b.bytes, static_cast<std::size_t>(n));
    std::memcpy(area + count + n, line, static_cast<std::size_t>(stop - line));
    count += n + static_cast<int>(stop - line);
    area[count++] = '\r';
    area[count++] = '\n';
    // Moves on only after a line is written, so a caller can resume at *taken with the same tag
    // and no number is skipped.
    if (tag->present & NMEA_TAG_HAS_LINE) ++tag->line;
    p = next;
    if (taken != nullptr) *taken = static_cast<int>(p - text);
  }
  // Line ends left at the end count as taken, so *taken reaches `length` once no line is left.
  if (p == end && taken != nullptr) *taken = length;
  return count;
}

int nmea_datagram_write(char* area, int capacity, nmea_tag* tag, const char* text, int length,
                        int* taken) {
  if (taken != nullptr) *taken = 0;
  if (tag == nullptr) return NMEA_TAG_REFUSED;
  if (area == nullptr || capacity < NMEA_DATAGRAM_HEADER_SIZE) return NMEA_TAG_NO_ROOM;
  std::memcpy(area, NMEA_DATAGRAM_HEADER, NMEA_DATAGRAM_HEADER_SIZE);  // with its NUL
  const int n = nmea_tag_lines(area + NMEA_DATAGRAM_HEADER_SIZE,
                               capacity - NMEA_DATAGRAM_HEADER_SIZE, tag, text, length, taken);
  // A result of just the header's size means that no line went in.
  return n < 0 ? n : NMEA_DATAGRAM_HEADER_SIZE + n;
}
