// XDR, transducer measurements in fours: type, value, unit, name. A four whose type is not
// one letter makes the sentence malformed; those past NMEA_XDR_MAX, or with a name too long,
// are counted in `dropped`.
//   $IIXDR,C,,C,AIRTEMP,A,-1.0,D,HEEL,A,2.9,D,TRIM,P,,B,BARO,A,-3.9,D,RUDDER*29
#include "kinds/instrument_fields.h"
#include "kinds/instrument_write.h"
#include "kinds/kind.h"
#include "kinds/table.h"
#include "state/vessel_merge.h"

namespace nmea::detail {

// Takes a sentence of any number of fours into a bounded record, then files each reading in the
// vessel's table under its type and name. Attitude angles also go to fields of their own. Whatever
// finds no room, in the record or in the table, is counted and does not stop the rest.
int read_xdr_sentence(const Sentence& s, nmea_sentence* out) {
  nmea_xdr& r = out->as.xdr;
  // Only the counts are reset, so entries from r.count on may hold old data and must not be read.
  r.count = r.dropped = 0;
  FieldReader f(s);
  while (f.more()) {
    const Field type = f.next();
    const Field value = f.next();
    const Field unit = f.next();
    const Field name = f.next();
    // A wholly empty four is passed over without counting as dropped.
    if (type.empty() && value.empty() && unit.empty() && name.empty()) continue;
    if (type.length != 1 || unit.length > 1) {
      f.reject();
      break;
    }
    nmea_transducer t = {};
    t.type = type.text[0];
    t.unit = unit.length == 1 ? unit.text[0] : 0;
    if (!value.empty()) {
      if (!parse_decimal_field(value.text, value.text + value.length, &t.value)) {
        f.reject();
        break;
      }
      t.given = 1;
    }
    // This test must come before the copy, which trusts the length and puts a terminator after the
    // name. The loop goes on afterwards, so later fours are still checked and counted.
    if (r.count == NMEA_XDR_MAX || name.length > NMEA_XDR_NAME_MAX) {
      ++r.dropped;
      continue;
    }
    std::memcpy(t.name, name.text, static_cast<std::size_t>(name.length));
    t.name[name.length] = '\0';
    r.transducers[r.count++] = t;
  }
  return f.result();
}

namespace {

bool named(const char* name, const char* a, const char* b = nullptr) {
  return std::strcmp(name, a) == 0 || (b != nullptr && std::strcmp(name, b) == 0);
}

}  // namespace

void merge_xdr_vessel(const nmea_sentence& s, nmea_vessel* v) {
  const nmea_xdr& r = s.as.xdr;
  v->transducers_dropped += r.dropped;
  for (int i = 0; i < r.count; ++i) {
    const nmea_transducer& t = r.transducers[i];
    // C,,C,AIRTEMP has no value: it makes no entry and leaves an earlier reading alone.
    if (!t.given) continue;
    // An angle without a unit is taken as degrees. These readings go on into the table as well.
    if (t.type == 'A' && (t.unit == 'D' || t.unit == 0)) {
      if (named(t.name, "PITCH", "PTCH")) set(v->pitch, t.value, s);
      if (named(t.name, "ROLL")) set(v->roll, t.value, s);
      if (named(t.name, "HEEL")) set(v->heel, t.value, s);
    }
    // Its entry by type and name, or a new one.
    nmea_vessel_transducer* entry = nullptr;
    for (int j = 0; j < v->transducer_count && entry == nullptr; ++j) {
      nmea_vessel_transducer& e = v->transducers[j];
      if (e.type == t.type && std::strcmp(e.name, t.name) == 0) entry = &e;
    }
    if (entry == nullptr) {
      if (v->transducer_count == NMEA_VESSEL_TRANSDUCERS) {
        // Counts readings, not transducers: one that never finds room adds 1 each time it is
        // heard.
        ++v->transducers_dropped;
        continue;
      }
      entry = &v->transducers[v->transducer_count++];
      entry->type = t.type;
      std::memcpy(entry->name, t.name, sizeof entry->name);
    }
    // Renewed with each reading, so the unit belongs to the latest value.
    entry->unit = t.unit;
    set(entry->reading, t.value, s);
  }
}

// Values with as few decimals as give them to four, the precision of a pressure in bars.
int write_xdr_record(char* area, int capacity, const nmea_sentence& s) {
  const nmea_xdr& r = s.as.xdr;
  if (r.count < 0 || r.count > NMEA_XDR_MAX) return kTooLong;
  // One bad type or name refuses the whole record before any writing starts.
  for (int i = 0; i < r.count; ++i) {
    const nmea_transducer& t = r.transducers[i];
    if (t.type < 'A' || t.type > 'Z' || !field_text(t.name) ||
        std::memchr(t.name, '\0', sizeof t.name) == nullptr) {
      return kTooLong;
    }
  }
  return write_bounded_sentence(area, capacity, kLongest, [&](auto w) {
    put_start(w, '$', talker_of(s, "II"), "XDR");
    for (int i = 0; i < r.count; ++i) {
      const nmea_transducer& t = r.transducers[i];
      put_char_field(w, t.type);
      put_short_real(w, t.given != 0, t.value);
      put_letter_or_empty(w, t.unit);
      put_text_field(w, t.name);
    }
    return w;
  });
}

}  // namespace nmea::detail
