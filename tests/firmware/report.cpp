// The firmware test: the demonstration batch, generation across every kind and capacity
// edge, the number parsers on hard cases, and the stream readers over a real log, into
// nmea_info and into nmea_gnss, printed as text. It uses no C library beyond what the library
// itself uses, so that the same text can come from a board with nothing but semihosting.
#include "report.h"

#include <nmea/ais.h>
#include <nmea/gnss.h>
#include <nmea/nmea.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "states.h"

namespace {

using nmea_test::demo_state;
using nmea_test::kReferenceTime;
using nmea_test::rich_state;

// Builds one line at a time and prints it.
class Out {
 public:
  explicit Out(const nmea_board* board) : board_(board) {}

  Out& text(const char* s) { return bytes(s, static_cast<int>(std::strlen(s))); }
  // Goes through put byte by byte, so text of any length passes through the 256-byte buffer. A
  // count of zero or less adds nothing.
  Out& bytes(const char* s, int n) {
    for (int i = 0; i < n; ++i) byte(s[i]);
    return *this;
  }
  Out& number(long long v) {
    char digits[24];
    int n = 0;
    // Negating as unsigned keeps the lowest long long defined, where -v would overflow. The digits
    // come out last first, at most 20 of them, and the do-while still gives one "0" for zero.
    unsigned long long magnitude = v < 0 ? 0 - static_cast<unsigned long long>(v) : v;
    do digits[n++] = static_cast<char>('0' + magnitude % 10);
    while ((magnitude /= 10) != 0);
    if (v < 0) put('-');
    while (n > 0) put(digits[--n]);
    return *this;
  }
  // Sixteen hex digits, highest first: 1.0 prints as 0x3ff0000000000000 and -0.0 as
  // 0x8000000000000000. A difference in the last bit, or in the sign of zero, therefore shows in a
  // diff.
  Out& bits(double d) {  // the exact value, as its bit pattern
    const auto b = std::bit_cast<std::uint64_t>(d);
    put('0');
    put('x');
    for (int shift = 60; shift >= 0; shift -= 4) put("0123456789abcdef"[(b >> shift) & 0xf]);
    return *this;
  }
  // Sentence text with its control bytes shown: CR as \r, LF as \n, others as \xhh.
  Out& shown(const char* s, int n) {
    for (int i = 0; i < n; ++i) {
      // Unsigned, because plain char may be signed or not depending on the platform. Byte 200 must
      // index the digit table as 12 and 8 and print \xc8 on both. A backslash in the text is
      // itself printed as \x5c, so it can't be mistaken for an escape.
      const auto c = static_cast<unsigned char>(s[i]);
      if (c == '\r') {
        put('\\');
        put('r');
      } else if (c == '\n') {
        put('\\');
        put('n');
      } else if (c < 0x20 || c >= 0x7f || c == '\\') {
        put('\\');
        put('x');
        put("0123456789abcdef"[c >> 4]);
        put("0123456789abcdef"[c & 0xf]);
      } else {
        put(static_cast<char>(c));
      }
    }
    return *this;
  }
  // Nothing is written until the buffer fills or this is called, and there is no destructor to
  // flush it. Each chain of output has to be followed by an end() sooner or later, or its last
  // bytes are lost.
  void end() {
    put('\n');
    flush();
  }

 private:
  void byte(char c) { put(c); }
  void put(char c) {
    // A line longer than 256 bytes goes out in several writes, so the board's write must add
    // nothing of its own, and must go by the length, as no NUL is stored.
    if (length_ == static_cast<int>(sizeof line_)) flush();
    line_[length_++] = c;
  }
  void flush() {
    board_->write(line_, length_);
    length_ = 0;
  }
  const nmea_board* board_;
  char line_[256];
  int length_ = 0;
};

// Values that take the slow paths: not-a-number, infinities, the integer limits.
nmea_info hostile_state(int which) {
  nmea_info info = demo_state();
  const double reals[] = {std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::infinity(),
                          1e300,
                          -0.0,
                          4.9e-324,
                          2147483647.95,
                          -4294967296.5};
  const int integers[] = {INT_MIN, INT_MAX, -1, 100, 12345};
  // Both indexes start at `which`, so each state shifts the values by one field. With which = 0,
  // pdop gets NaN, hdop minus infinity and latitude -0.0. There are nine fields for seven values,
  // so course and magnetic_variation repeat the first two.
  int r = which, i = which;
  for (double* d : {&info.pdop, &info.hdop, &info.vdop, &info.latitude, &info.longitude,
                    &info.altitude, &info.speed_kmh, &info.course, &info.magnetic_variation}) {
    *d = reals[r++ % 7];
  }
  info.utc = {integers[i % 5], integers[(i + 1) % 5], integers[(i + 2) % 5], 23, 59, 60, 99};
  info.fix_quality = integers[(i + 3) % 5];
  // An even `which` claims 15 satellites in view, an odd one a negative count.
  info.sats_in_view = which % 2 == 0 ? 15 : -5;
  // Braced initialisers are evaluated left to right, so the third member uses the integer after
  // the one in the first: INT_MIN, then INT_MAX, for the first satellite when which = 0.
  for (nmea_satellite& s : info.sats) s = {integers[i++ % 5], 1, integers[i % 5], 359, 99};
  return info;
}

// Every capacity edge of one batch: none, tiny, each sentence end and its neighbours, a
// stride through the rest, and room to spare.
void generation(Out& out, const char* name, const nmea_info& info, int mask) {
  static char area[2048];
  // The full batch is made first, only to learn its length and where its sentences end. Each later
  // call of `one` overwrites it, so the ends must be collected before.
  const int whole = nmea_generate(area, sizeof area, &info, mask);
  int ends[16];
  int count = 0;
  for (int i = 0; i + 1 < whole && count < 16; ++i) {
    // The offset just past CR LF is the length of the batch up to that sentence. The demo's GGA
    // sentence is 76 characters, so capacities 75, 76 and 77 are tried around it.
    if (area[i] == '\r' && area[i + 1] == '\n') ends[count++] = i + 2;
  }
  const auto one = [&](int capacity) {
    // The '#' fill makes stray writes visible: a byte at or past the capacity that is no longer
    // '#' was written by the call.
    std::memset(area, '#', sizeof area);
    const int n = nmea_generate(area, capacity, &info, mask);
    out.text("generate ").text(name).text(" mask ").number(mask).text(" capacity ");
    out.number(capacity).text(": ").number(n).text(" ").shown(area, n);
    // The byte after the result, and the first guard after the capacity.
    out.text(" | ").shown(area + n, 1);
    // Capacity -1 and the full 2048 have no byte of the array at that offset, so the guard is left
    // out for them.
    if (capacity >= 0 && capacity < static_cast<int>(sizeof area)) out.shown(area + capacity, 1);
    out.end();
  };
  for (const int capacity : {-1, 0, 1, 6, 7, 40}) one(capacity);
  for (int e = 0; e < count; ++e) {
    for (int delta = -1; delta <= 1; ++delta) one(ends[e] + delta);
  }
  // Steps of 53 from 17 give 17, 70, 123 and so on, and so cut sentences in the middle. A batch of
  // 17 bytes or fewer gets none of these.
  for (int capacity = 17; capacity < whole; capacity += 53) one(capacity);
  one(static_cast<int>(sizeof area));
}

void formatters(Out& out) {
  static char area[200];
  // The generating call is an argument, so it has filled the shared area before this body reads
  // it. Each call of line therefore prints its own result, though all reuse one buffer.
  const auto line = [&](const char* name, int n) {
    out.text("format ").text(name).text(": ").number(n).text(" ").shown(area, n).end();
  };
  nmea_gpgga gga;
  nmea_zero_GPGGA(&gga);
  gga.utc = kReferenceTime;
  gga.differential_station = 1023;
  gga.geoid_separation = -33.7;
  line("GGA", nmea_gen_GPGGA(area, sizeof area, &gga));
  nmea_gpgsv gsv;
  nmea_zero_GPGSV(&gsv);
  // At the int limit, a step such as index + 1 would overflow.
  gsv.sentence_index = INT_MAX;
  line("GSV index INT_MAX", nmea_gen_GPGSV(area, sizeof area, &gsv));
  nmea_gprmc rmc;
  nmea_zero_GPRMC(&rmc);
  rmc.utc = kReferenceTime;
  // Not ASCII, and negative where plain char is signed. Any trace of it in the output is printed
  // through shown, which gives the same escape either way.
  rmc.status = static_cast<char>(200);
  line("RMC status 200", nmea_gen_GPRMC(area, sizeof area, &rmc));
  // 3.25 to one decimal is an exact tie, while 2.0005 has no exact double, so its third decimal
  // depends on the stored value.
  line("printf", nmea_printf(area, sizeof area, "$%d,%05.1f,%s,%C,%x,%-4d|%.3f", -42, 3.25, "ab",
                             'Z', 255u, 7, 2.0005));
  line("printf reals",
       nmea_printf(area, sizeof area, "$%.20f,%f,%.0f,%.1f", 0.1, 1e22, 2.5, -0.05));
  // This value has 309 digits before the point, more than the 200-byte area holds.
  line("printf huge", nmea_printf(area, sizeof area, "$%.2f", 1.7976931348623157e308));
  // The capacity passed is 12, not the size of the area. "$123456" with a checksum and CR LF would
  // take 7 + 5 = 12 characters, leaving no room for a NUL.
  line("printf tight", nmea_printf(area, 12, "$%d", 123456));
}

void numbers(Out& out) {
  // Chosen for rounding and range. 9007199254740993 is 2^53 + 1, halfway between two doubles;
  // 2.4703282292062328e-324 lies just above half the smallest subnormal; 99999999999 doesn't fit a
  // 32-bit int. Some texts are no valid number in one base or the other, and what the parsers make
  // of them is printed too.
  static const char* const kTexts[] = {
      "3.5",
      "  -2.5e2",
      "0.1",
      "4916.45",
      "5000.0000",
      "0x1.8p1",
      "0x1p+-1",
      "1e400",
      "-1e-400",
      "4.9e-324",
      "2.4703282292062328e-324",
      "2.2250738585072011e-308",
      "9007199254740993",
      "123456789012345678901234567890",
      "0.500000000000000166533453693773481063544750213623046875",
      "1.7976931348623158e308",
      "nan(0x7)",
      "-inf",
      "99999999999",
      "-0x7fffffff",
      "ffffffff",
      "1,5",
  };
  for (const char* text : kTexts) {
    const int n = static_cast<int>(std::strlen(text));
    out.text("number ").text(text).text(": atof ").bits(nmea_atof(text, n));
    out.text(" atoi10 ").number(nmea_atoi(text, n, 10)).text(" atoi16 ");
    out.number(nmea_atoi(text, n, 16)).end();
  }
  int hour = 0, minute = 0;
  double second = 0;
  char hemisphere = '?';
  const char sentence[] = "$GPGGA,123519.25,4807.038,N";
  // "123519.25" splits into 12, 35 and 19.25. The latitude is skipped by %*f, whose place in the
  // arguments is taken by the nullptr, so N reaches hemisphere. The '?' set above would show if it
  // did not.
  const int fields = nmea_scanf(sentence, sizeof sentence - 1, "$GPGGA,%2d%2d%f,%*f,%c", &hour,
                                &minute, &second, nullptr, &hemisphere);
  out.text("scan: ").number(fields).text(" ").number(hour).text(" ").number(minute).text(" ");
  out.bits(second).text(" ").bytes(&hemisphere, 1).end();
}

void state(Out& out, const char* name, const nmea_info& info) {
  out.text(name).text(" mask ").number(info.mask).text(" utc ").number(info.utc.year);
  out.text(" ").number(info.utc.month).text(" ").number(info.utc.day).text(" ");
  out.number(info.utc.hour).text(" ").number(info.utc.minute).text(" ").number(info.utc.second);
  out.text(" ").number(info.utc.hundredths).text(" fix ").number(info.fix_quality).text(" ");
  out.number(info.fix_dimension).text(" in use ").number(info.sats_in_use).text(" in view ");
  out.number(info.sats_in_view).end();
  out.text(name).text(" dop ").bits(info.pdop).text(" ").bits(info.hdop).text(" ");
  out.bits(info.vdop).text(" position ").bits(info.latitude).text(" ").bits(info.longitude);
  out.text(" ").bits(info.altitude).text(" motion ").bits(info.speed_kmh).text(" ");
  out.bits(info.course).text(" ").bits(info.magnetic_variation).end();
  for (const nmea_satellite& s : info.sats) {
    out.text(name).text(" satellite ").number(s.prn).text(" ").number(s.used_in_fix).text(" ");
    out.number(s.elevation).text(" ").number(s.azimuth).text(" ").number(s.snr).end();
  }
}

void reading(Out& out) {
  static nmea_info info;
  // memset rather than an initialiser, since the memcmp below compares whole objects, padding
  // included. `whole` is cleared the same way.
  std::memset(&info, 0, sizeof info);
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  // Seven bytes at a time splits sentences across calls, so the reader has to carry the unfinished
  // part over. The last chunk is what remains: a log of 100 bytes gives 14 chunks of 7 and one of
  // 2.
  for (int at = 0; at < nmea_firmware_log_length; at += 7) {
    const int n = nmea_firmware_log_length - at < 7 ? nmea_firmware_log_length - at : 7;
    nmea_reader_feed(&reader, nmea_firmware_log + at, n, &info);
  }
  out.text("stream accepted ").number(reader.accepted).text(" bad ").number(reader.bad_checksum);
  out.text(" unknown ").number(reader.unknown_kind).text(" malformed ").number(reader.malformed);
  out.text(" too long ").number(reader.too_long).end();
  state(out, "stream", info);
  static nmea_info whole;
  std::memset(&whole, 0, sizeof whole);
  out.text("text merged ")
      .number(nmea_parse_text(nmea_firmware_log, nmea_firmware_log_length, &whole, 0));
  // Feeding in chunks and parsing the text at once must leave the same bytes. The outcome is only
  // printed and doesn't change the exit status.
  out.text(std::memcmp(&whole, &info, sizeof info) == 0 ? " same state" : " other state").end();
  // The demonstration batch read back.
  static char batch[512];
  const nmea_info demo = demo_state();
  const int n = nmea_generate(batch, sizeof batch, &demo, NMEA_MASK_ALL);
  std::memset(&whole, 0, sizeof whole);
  out.text("demo read back ").number(nmea_parse_text(batch, n, &whole, 0)).end();
  state(out, "demo", whole);
}

// The log into the multi-constellation state, in chunks, and as one text.
void reading_gnss(Out& out) {
  static nmea_gnss g;
  nmea_gnss_init(&g);
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  // A chunk size other than the 7 used in reading, so the sentences are cut at other places.
  for (int at = 0; at < nmea_firmware_log_length; at += 13) {
    const int n = nmea_firmware_log_length - at < 13 ? nmea_firmware_log_length - at : 13;
    nmea_reader_feed_gnss(&reader, nmea_firmware_log + at, n, &g);
  }
  out.text("gnss accepted ").number(reader.accepted).text(" present ");
  out.number(static_cast<long long>(g.present)).end();
  out.text("gnss time ").number(g.date.year).text(" ").number(g.date.month).text(" ");
  out.number(g.date.day).text(" ").number(g.time.hour).text(" ").number(g.time.minute);
  out.text(" ").number(g.time.second).text(" ").number(g.time.millisecond).text(" quality ");
  out.number(g.quality).text(" used ").number(g.sats_used).end();
  out.text("gnss position ").bits(g.latitude).text(" ").bits(g.longitude).text(" ");
  out.bits(g.altitude).text(" motion ").bits(g.speed).text(" ").bits(g.course).text(" dop ");
  out.bits(g.pdop).text(" ").bits(g.hdop).text(" ").bits(g.vdop).end();
  out.text("gnss satellites ").number(g.satellite_count).text(" distinct ");
  out.number(g.distinct_satellites).end();
  for (int i = 0; i < g.satellite_count; ++i) {
    const nmea_gnss_satellite& s = g.satellites[i];
    out.text("gnss satellite ").number(s.system).text(" ").number(s.id).text(" ");
    out.number(s.signal).text(" ").number(s.flags).text(" ").number(s.elevation).text(" ");
    out.number(s.azimuth).text(" ").number(s.snr).end();
  }
  static nmea_gnss whole;
  nmea_gnss_init(&whole);
  out.text("gnss text merged ")
      .number(nmea_gnss_parse_text(nmea_firmware_log, nmea_firmware_log_length, &whole, 0));
  // Compares every byte, so it also depends on padding. Both objects are static and so start
  // zeroed.
  out.text(std::memcmp(&whole, &g, sizeof g) == 0 ? " same state" : " other state").end();
}

// The stack of the entry points, on their deepest paths.
nmea_info deep_info;
// The buffers and states of the measured functions are globals, so that their size doesn't count
// as stack.
char deep_area[4096];
nmea_reader deep_reader;

// Takes its input from deep_info, which stack fills just before the measurement.
void generate_deepest(void*) {
  nmea_generate(deep_area, sizeof deep_area, &deep_info, NMEA_MASK_ALL);
}
void read_log(void*) {
  nmea_reader_init(&deep_reader, 0);
  nmea_reader_feed(&deep_reader, nmea_firmware_log, nmea_firmware_log_length, &deep_info);
}
nmea_gnss deep_gnss;
void read_log_into_gnss(void*) {
  nmea_gnss_init(&deep_gnss);
  nmea_reader_init(&deep_reader, 0);
  nmea_reader_feed_gnss(&deep_reader, nmea_firmware_log, nmea_firmware_log_length, &deep_gnss);
}
void read_long_fields(void*) {
  // Fields of more digits than one division takes: the exact conversion, with its digits.
  static const char text[] =
      "$GPGGA,123519,4807.038000000000000000000001,N,01131.00000000000000000000001,E,1,08,0.9,"
      "545.4,M,46.9,M,,\r\n";
  nmea_reader_init(&deep_reader, NMEA_READ_LENIENT);
  nmea_reader_feed(&deep_reader, text, sizeof text - 1, &deep_info);
}
nmea_tag_state deep_tags;
// The context must point to an int. It gives feed_lines a callback that does almost nothing, so
// little of the measured depth is its own.
void count_line(void* context, const nmea_line* line) {
  *static_cast<int*>(context) += line->result;
}
void read_long_lines(void*) {
  // A TAG block before a proprietary sentence of fields that take the exact conversion, and the
  // same as an AIS fragment with a trailer.
  static const char text[] =
      "\\s:r003669945,c:1241544035*1E\\$PUBX,00,081350.00,4717.1132100000000000000000001,N,"
      "00833.91518700000000000000001,E,546.589,G3\r\n"
      "\\s:r003669945,c:1241544035*1E\\!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C,s1234,"
      "d-119\r\n";
  int sum = 0;
  nmea_reader_init(&deep_reader, NMEA_READ_LENIENT);
  // Attached after the reader is initialised and before it is fed, so that the TAG blocks in the
  // text have somewhere to go.
  nmea_reader_use_tags(&deep_reader, &deep_tags);
  nmea_reader_feed_lines(&deep_reader, text, sizeof text - 1, count_line, &sum);
}
nmea_ais_reader deep_ais;
nmea_ais_vessels deep_vessels;
nmea_ais deep_message;
void read_ais(void*) {
  // A voyage report of two fragments and a position report, into the table of vessels.
  static const char* const lines[] = {
      "!AIVDM,2,1,1,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0*1C\r\n",
      "!AIVDM,2,2,1,A,88888888880,2*25\r\n", "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A"};
  // Both are reset on each run, because stack may run this function twice, and the printed table
  // must come from one run alone.
  nmea_ais_reader_init(&deep_ais);
  nmea_ais_vessels_init(&deep_vessels);
  for (const char* line : lines) {
    // Only a result of 1 means that deep_message holds a whole message. The first line is only
    // half of the voyage report, so the table is updated after the second line and after the
    // third.
    if (nmea_ais_reader_take_line(&deep_ais, line, static_cast<int>(std::strlen(line)),
                                  &deep_message) == 1) {
      nmea_ais_vessels_take(&deep_vessels, &deep_message, 1000);
    }
  }
}
void parse_long_number(void*) {
  static const char text[] =
      "0.00000000000000000000000000000000000000000000000000000000000001e-250";
  deep_info.altitude = nmea_atof(text, sizeof text - 1);
}

void stack(Out& out, const nmea_board* board) {
  const struct {
    const char* name;
    void (*work)(void*);
  } entries[] = {{"nmea_generate of huge values", generate_deepest},
                 {"nmea_reader_feed of a real log", read_log},
                 {"nmea_reader_feed_gnss of a real log", read_log_into_gnss},
                 {"nmea_reader_feed of long fields", read_long_fields},
                 {"nmea_reader_feed_lines of long fields and TAG blocks", read_long_lines},
                 {"nmea_ais_reader_take_line of a voyage report into the vessels", read_ais},
                 {"nmea_atof of a long number", parse_long_number}};
  for (const auto& entry : entries) {
    // Each entry starts from a cleared state, so what one run leaves behind can't alter the path
    // of the next.
    std::memset(&deep_info, 0, sizeof deep_info);
    if (entry.work == generate_deepest) {
      deep_info = hostile_state(0);
      // The largest double gives the longest position fields. The 12 replaces the 15 satellites
      // that hostile_state(0) sets.
      deep_info.latitude = deep_info.longitude = 1.7976931348623157e308;
      deep_info.sats_in_view = 12;
    }
    // On the board the figure lies between 256 and 8448: 256 bytes below the frame are left
    // unpainted, then 8192 are painted.
    const long used = board->stack_used(entry.work, nullptr);
    // The host returns -1 without running the work, so it prints no such line and the rest of the
    // report can still be compared.
    if (used >= 0) out.text("stack ").text(entry.name).text(": ").number(used).text(" bytes").end();
  }
  // What the AIS entry read, the same on the board as on the host.
  read_ais(nullptr);
  out.text("ais vessels ").number(deep_vessels.count).end();
  for (int i = 0; i < deep_vessels.count; ++i) {
    const nmea_ais_vessel& v = deep_vessels.vessels[i];
    out.text("ais ").number(static_cast<long long>(v.mmsi)).text(" ").text(v.shipname).text(" ");
    out.number(v.lat).text(" ").number(v.lon).end();
  }
}

}  // namespace

// Only the demonstration batch is checked against a known text here, and it alone decides the
// return value, 0 or 1. All the other results are printed for comparison between platforms.
int nmea_firmware_report(const nmea_board* board) {
  Out out(board);
  static char area[2048];
  const nmea_info demo = demo_state();
  const int n = nmea_generate(area, sizeof area, &demo, NMEA_MASK_ALL);
  out.text("demo batch ").number(n).end();
  out.bytes(area, n);
  static const char kExpected[] =
      "$GPGGA,123456.00,5000.0000,N,3600.0000,E,3,01,0.0,10.9,M,0.0,M,0.0,0000*7e\r\n"
      "$GPGSA,A,3,00,00,00,00,00,00,00,00,00,00,00,00,0.0,0.0,0.0*32\r\n"
      "$GPGSV,1,1,01,00,00,000,00,00,00,000,00,00,00,000,00,00,00,000,00*78\r\n"
      "$GPRMC,123456.00,A,5000.0000,N,3600.0000,E,4.2,0.0,060513,0.0,E,A*05\r\n"
      "$GPVTG,0.0,T,0.0,M,4.2,N,7.7,K*48\r\n";
  // The length is tested first, so memcmp runs only on a batch of the expected size. The - 1
  // leaves out the literal's NUL.
  const int failed = n == static_cast<int>(sizeof kExpected - 1) &&
                             std::memcmp(area, kExpected, sizeof kExpected - 1) == 0
                         ? 0
                         : 1;
  out.text(failed == 0 ? "demo batch as expected" : "demo batch DIFFERS").end();

  generation(out, "demo", demo, NMEA_MASK_ALL);
  const nmea_info rich = rich_state();
  generation(out, "rich", rich, NMEA_MASK_ALL);
  for (const int kind : {NMEA_MASK_GPGGA, NMEA_MASK_GPGSA, NMEA_MASK_GPGSV, NMEA_MASK_GPRMC,
                         NMEA_MASK_GPVTG, 0x18, 0x20}) {
    generation(out, "rich", rich, kind);
  }
  for (int which = 0; which < 4; ++which) {
    const nmea_info hostile = hostile_state(which);
    const char* names[] = {"hostile 0", "hostile 1", "hostile 2", "hostile 3"};
    // A mask of -1 has all its bits set, including those that name no sentence.
    generation(out, names[which], hostile, -1);
  }
  formatters(out);
  numbers(out);
  reading(out);
  reading_gnss(out);
  stack(out, board);
  // As the last line, it shows that the run got to its end and was not cut short.
  out.text("done").end();
  return failed;
}
