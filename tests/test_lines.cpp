// Every line of a boat's stream: each counted by what it came to, every byte accounted for,
// TAG blocks read, gathered and written, proprietary sentences read by the library's readers
// and the program's own, the field readers, and IEC 61162-450 datagrams.
#include <gtest/gtest.h>
#include <nmea/gnss.h>
#include <nmea/lines.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_seed.h"

namespace {

// `body` ("$..." or "!...") with "*hh", computed here.
std::string sentence(const std::string& body) {
  unsigned crc = 0;
  for (std::size_t i = 1; i < body.size(); ++i) crc ^= static_cast<unsigned char>(body[i]);
  char tail[4];
  std::snprintf(tail, sizeof tail, "*%02X", crc);
  return body + tail;
}

// A TAG block of `parameters`, "\" to "\", with its checksum.
std::string block(const std::string& parameters) {
  unsigned crc = 0;
  for (const char c : parameters) crc ^= static_cast<unsigned char>(c);
  char tail[4];
  std::snprintf(tail, sizeof tail, "*%02X", crc);
  return "\\" + parameters + tail + "\\";
}

// What a handler heard of one line.
struct Heard {
  int result;
  std::string text, trailer;
  int kind = 0;
  int tag_result;
  bool tagged = false;
  nmea_tag tag{};
  int fields = -1;
};

struct Hearing {
  std::vector<Heard> lines;
};

void hear(void* context, const nmea_line* line) {
  Heard h{line->result, "", "", 0, line->tag_result};
  if (line->text != nullptr) h.text.assign(line->text, static_cast<std::size_t>(line->length));
  if (line->trailer != nullptr) {
    h.trailer.assign(line->trailer, static_cast<std::size_t>(line->trailer_length));
  }
  if (line->sentence != nullptr) h.kind = line->sentence->kind;
  if (line->tag != nullptr) h.tagged = true, h.tag = *line->tag;
  if (line->fields != nullptr) h.fields = line->fields->count;
  static_cast<Hearing*>(context)->lines.push_back(h);
}

// Feeds `text` in chunks of `chunk` bytes (0: whole) through a reader that reads TAG blocks
// (where `tags`), and checks that every byte is accounted for.
struct Fed {
  nmea_reader reader;
  std::unique_ptr<nmea_tag_state> tags = std::make_unique<nmea_tag_state>();
  Hearing heard;
};

std::unique_ptr<Fed> feed(const std::string& text, int chunk = 0, bool tags = true,
                          const nmea_kind_reader* kinds = nullptr, int kind_count = 0) {
  auto fed = std::make_unique<Fed>();
  nmea_reader_init(&fed->reader, 0);
  if (tags) nmea_reader_use_tags(&fed->reader, fed->tags.get());
  fed->reader.kinds = kinds;
  fed->reader.kind_count = kind_count;
  const int n = static_cast<int>(text.size());
  const int step = chunk > 0 ? chunk : (n > 0 ? n : 1);
  for (int at = 0; at < n; at += step) {
    nmea_reader_feed_lines(&fed->reader, text.data() + at, std::min(step, n - at), hear,
                           &fed->heard);
  }
  const nmea_reader& r = fed->reader;
  EXPECT_EQ(r.bytes_fed, text.size());
  EXPECT_EQ(r.bytes_fed, r.bytes_in_lines + r.bytes_between +
                             static_cast<unsigned long long>(r.length > 0 ? r.length : 0));
  const long counted = static_cast<long>(r.accepted) + r.unknown_kind + r.proprietary +
                       r.encapsulated + r.bad_checksum + r.malformed + r.too_long;
  EXPECT_EQ(counted, static_cast<long>(fed->heard.lines.size())) << "each line heard, once";
  return fed;
}

// The count of lines of `reader` that came to `result`.
int count_of(const nmea_reader& r, int result) {
  switch (result) {
    case NMEA_READ_OK: return r.accepted;
    case NMEA_READ_BAD_CHECKSUM: return r.bad_checksum;
    case NMEA_READ_UNKNOWN_KIND: return r.unknown_kind;
    case NMEA_READ_MALFORMED: return r.malformed;
    case NMEA_READ_TOO_LONG: return r.too_long;
    case NMEA_READ_PROPRIETARY: return r.proprietary;
    default: return r.encapsulated;
  }
}

std::string read_data(const std::string& name) {
  std::ifstream in(std::string(NMEA_TEST_SHARED_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string kGga = sentence("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
const std::string kVdm = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";

}  // namespace

// One line of each class, read whole and a byte at a time: what it came to, the one count
// that takes it, and its bytes in the line or between lines.
TEST(Lines, EachLineCountedByWhatItIs) {
  struct Case {
    std::string line;
    int result;    // -1: no line, the bytes are skipped
    int in_lines;  // bytes of the line, without its line end
    const char* what;
  };
  const std::string long_body = "$GPGGA," + std::string(130, '1');
  const std::vector<Case> cases = {
      {kGga, NMEA_READ_OK, 0, "a kind of the library"},
      {kVdm, NMEA_READ_OK, 0, "an encapsulated kind of the library"},
      {sentence("$GPXYZ,1,2"), NMEA_READ_UNKNOWN_KIND, 0, "a talker's kind unknown"},
      {sentence("$PSRF103,00,01,00,01"), NMEA_READ_PROPRIETARY, 0, "a maker's, not read"},
      {sentence("!GPGGA,1"), NMEA_READ_ENCAPSULATED, 0, "encapsulated, of no kind read"},
      {sentence("$GPGGA,1").substr(0, 10) + "00", NMEA_READ_BAD_CHECKSUM, 0, "checksum wrong"},
      {"$GPGGA,1", NMEA_READ_BAD_CHECKSUM, 0, "no checksum"},
      {sentence("$GPGGA,x"), NMEA_READ_MALFORMED, 0, "a field unreadable"},
      {long_body, NMEA_READ_TOO_LONG, 0, "longer than NMEA_READ_MAX"},
      {sentence("$GPXYZ," + std::string(NMEA_READ_MAX - 10, '1')), NMEA_READ_UNKNOWN_KIND, 0,
       "NMEA_READ_MAX bytes"},
      {sentence("$GPXYZ," + std::string(NMEA_READ_MAX - 9, '1')), NMEA_READ_TOO_LONG, 0,
       "one byte more"},
      {block("s:alone"), NMEA_READ_MALFORMED, 0, "a TAG block, no sentence after it"},
      {block("s:x") + kGga, NMEA_READ_OK, 0, "a TAG block and its sentence"},
      {"# a comment, with !AIVDM,1,1,,B,1,0*00 in it", -1, 0, "a comment: no line"},
      {"AIVDM,2,2,1,B,00000000000,2*26", -1, 0, "no start: noise"},
      {kVdm + ",s1234,d-119,T12.34567123,r003669958,1085889680", NMEA_READ_OK, 0,
       "a USCG trailer after the checksum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.line);
    for (const int chunk : {0, 1}) {
      const auto fed = feed(c.line + "\r\n", chunk);
      const nmea_reader& r = fed->reader;
      if (c.result < 0) {
        EXPECT_TRUE(fed->heard.lines.empty());
        EXPECT_EQ(r.bytes_between, c.line.size() + 2);
        continue;
      }
      ASSERT_EQ(fed->heard.lines.size(), 1u);
      EXPECT_EQ(fed->heard.lines[0].result, c.result);
      EXPECT_EQ(count_of(r, c.result), 1);
      EXPECT_EQ(r.bytes_in_lines, c.line.size());
      EXPECT_EQ(r.bytes_between, 2u);
    }
  }
}

// A "$" cuts the line before it short, a run of them at once; a line ends in LF, CR LF or a
// lone CR; a line too long is dropped to its end, its TAG block with it.
TEST(Lines, CutsRunsAndLineEnds) {
  const std::string text = "$GPGGA,1$$$" + kGga + "\r" + kVdm + "\n" + block("s:a") + "$GPGGA," +
                           std::string(200, '2') + "\n" + kGga + "\r\n";
  for (const int chunk : {0, 1, 3, 7, 64}) {
    SCOPED_TRACE(chunk);
    const auto fed = feed(text, chunk);
    const nmea_reader& r = fed->reader;
    EXPECT_EQ(r.malformed, 4) << "\"$GPGGA,1\" and three \"$\"";
    EXPECT_EQ(r.accepted, 3);
    EXPECT_EQ(r.too_long, 1);
    EXPECT_EQ(r.tag_blocks + r.bad_tag_blocks, 0) << "dropped with its line, unread";
    ASSERT_EQ(fed->heard.lines.size(), 8u);
    EXPECT_EQ(fed->heard.lines[1].text, "$");
    EXPECT_EQ(fed->heard.lines[6].result, NMEA_READ_TOO_LONG);
  }
}

// The longest line there is, a TAG block, a sentence and a trailer of NMEA_READ_MAX bytes each,
// and one byte more, split at every place and in chunks of every size up to two lines.
TEST(Lines, TheLongestLinesInAnyChunks) {
  const std::string tag = block("t:" + std::string(NMEA_READ_MAX - 7, 't'));
  const std::string body = sentence("!AIVDM,1,1,,A," + std::string(NMEA_READ_MAX - 19, '1') + ",0");
  const std::string trailer = "," + std::string(NMEA_READ_MAX - 1, 'x');
  ASSERT_EQ(tag.size() + body.size() + trailer.size(),
            static_cast<std::size_t>(NMEA_READ_LINE_MAX));
  const std::string text =
      tag + body + trailer + "\r\n" + tag + body + trailer + "y\r\n" + kGga + "\r\n";
  const auto whole = feed(text);
  ASSERT_EQ(whole->heard.lines.size(), 3u);
  EXPECT_EQ(whole->heard.lines[0].result, NMEA_READ_MALFORMED)
      << "the payload is longer than a fragment holds";
  EXPECT_EQ(whole->heard.lines[0].trailer, trailer);
  EXPECT_EQ(whole->heard.lines[1].result, NMEA_READ_TOO_LONG);
  EXPECT_EQ(whole->heard.lines[2].result, NMEA_READ_OK);
  for (int chunk = 1; chunk <= 2 * NMEA_READ_LINE_MAX; chunk += 7) {
    SCOPED_TRACE(chunk);
    const auto fed = feed(text, chunk);
    ASSERT_EQ(fed->heard.lines.size(), 3u);
    EXPECT_EQ(fed->heard.lines[0].trailer, trailer);
    EXPECT_EQ(fed->reader.tag_blocks, whole->reader.tag_blocks);
    EXPECT_EQ(fed->heard.lines[2].result, NMEA_READ_OK);
  }
}

// The marine and AIS logs: every line and byte accounted for, by the rules, the same whatever
// the chunks.
TEST(Lines, TheBoatLogsAccountForEveryLine) {
  struct Log {
    const char* file;
    int accepted, unknown, bad_checksum;
    long skipped;  // bytes between lines
  };
  // The plotter's 4,999 sentences: all read (GNSS, instruments, the autopilot's and Loran-C's);
  // its ten comment lines skipped. gpsd's AIS sample: its
  // 118 sentences read (the broken line without "!" skipped as noise), and one "$" in a comment ("#
  // ($_HDXX, VAL*CS, ...") a line without checksum.
  const Log logs[] = {{"marine/bundg_zeus_9.log", 4999, 0, 0, 10383},
                      {"ais/sample.aivdm", 118, 0, 1, 41051}};
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  std::mt19937_64 rng(seed);
  for (const Log& log : logs) {
    SCOPED_TRACE(log.file);
    const std::string text = read_data(log.file);
    ASSERT_FALSE(text.empty());
    const auto whole = feed(text);
    const nmea_reader& r = whole->reader;
    EXPECT_EQ(r.accepted, log.accepted);
    EXPECT_EQ(r.unknown_kind, log.unknown);
    EXPECT_EQ(r.bad_checksum, log.bad_checksum);
    EXPECT_EQ(r.malformed + r.too_long + r.proprietary + r.encapsulated, 0);
    EXPECT_EQ(r.bytes_between, static_cast<unsigned long long>(log.skipped));
    const auto chunked = feed(text, std::uniform_int_distribution<int>(1, 300)(rng));
    EXPECT_EQ(chunked->heard.lines.size(), whole->heard.lines.size());
    EXPECT_EQ(chunked->reader.bytes_in_lines, r.bytes_in_lines);
  }
}

// Every parameter of a TAG block, other keys kept as sent, and the block written back in its
// order, byte for byte.
TEST(Tags, EveryParameterReadAndWritten) {
  const std::string parameters =
      "c:1241544035,d:PLOTTER,g:1-2-73874,n:157036,r:25,s:r003669945,t:hello world,x:other,"
      "s:again";
  nmea_tag tag;
  const std::string text = block(parameters);
  ASSERT_EQ(nmea_tag_read(text.data(), static_cast<int>(text.size()), &tag, 0), NMEA_READ_OK);
  EXPECT_EQ(tag.present, 0x7fu);
  EXPECT_EQ(tag.time, 1241544035);
  EXPECT_EQ(nmea_tag_unix_ms(&tag), 1241544035000);
  EXPECT_STREQ(tag.destination, "PLOTTER");
  EXPECT_EQ(tag.group_sentence, 1);
  EXPECT_EQ(tag.group_total, 2);
  EXPECT_EQ(tag.group_id, 73874);
  EXPECT_EQ(tag.line, 157036);
  EXPECT_EQ(tag.relative_time, 25);
  EXPECT_STREQ(tag.source, "r003669945");
  EXPECT_STREQ(tag.text, "hello world");
  EXPECT_STREQ(tag.other, "x:other,s:again") << "another key, and one repeated";
  char area[NMEA_READ_MAX + 1];
  const int n = nmea_tag_write(area, sizeof area, &tag);
  EXPECT_EQ(std::string(area, n), text);
  EXPECT_EQ(nmea_tag_write(area, n - 1, &tag), NMEA_TAG_NO_ROOM);

  // gpsd's example, its checksum as given.
  const char gpsd[] = "\\g:1-2-73874,n:157036,s:r003669945,c:1241544035*4A\\";
  EXPECT_EQ(nmea_tag_read(gpsd, static_cast<int>(sizeof gpsd - 1), &tag, 0), NMEA_READ_OK);
  EXPECT_EQ(nmea_tag_read("\\c:1671620143123*0B\\", 20, &tag, NMEA_READ_LENIENT),
            NMEA_READ_BAD_CHECKSUM);
  const std::string ms = block("c:1671620143123");
  EXPECT_EQ(nmea_tag_read(ms.data(), static_cast<int>(ms.size()), &tag, 0), NMEA_READ_OK);
  EXPECT_EQ(nmea_tag_unix_ms(&tag), 1671620143123) << "13 digits: milliseconds";
}

TEST(Tags, RejectedBlocks) {
  struct Case {
    std::string text;
    int options, result;
  };
  const std::string good = block("s:x");
  const Case cases[] = {
      {good.substr(0, good.size() - 3) + "00\\", 0, NMEA_READ_BAD_CHECKSUM},
      {"\\s:x\\", 0, NMEA_READ_BAD_CHECKSUM},
      {"\\s:x\\", NMEA_READ_LENIENT, NMEA_READ_OK},
      {block("sx"), 0, NMEA_READ_MALFORMED},
      {block("g:3-2-1"), 0, NMEA_READ_MALFORMED},
      {block("g:1-2"), 0, NMEA_READ_MALFORMED},
      {block("c:12x"), 0, NMEA_READ_MALFORMED},
      {block("n:1,"), 0, NMEA_READ_MALFORMED},
      {block(":1"), 0, NMEA_READ_MALFORMED},
      {"\\s:x*5B", 0, NMEA_READ_MALFORMED},  // unclosed
      {"\\" + std::string(NMEA_READ_MAX, 'a') + "\\", 0, NMEA_READ_TOO_LONG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    nmea_tag tag;
    EXPECT_EQ(nmea_tag_read(c.text.data(), static_cast<int>(c.text.size()), &tag, c.options),
              c.result);
  }
  nmea_tag tag;
  const std::string long_source = block("s:" + std::string(NMEA_TAG_TEXT_MAX + 1, 'q'));
  ASSERT_EQ(nmea_tag_read(long_source.data(), static_cast<int>(long_source.size()), &tag, 0),
            NMEA_READ_OK);
  EXPECT_EQ(tag.present, 0u) << "too long for its field";
  EXPECT_EQ(tag.other_length, NMEA_TAG_TEXT_MAX + 3) << "kept with the others";
}

// In a stream: a bad block is counted and the sentence after it read without it; a block of
// exactly NMEA_READ_MAX bytes is read, one byte more makes the line too long.
TEST(Tags, InTheStream) {
  const std::string bad = block("s:x").substr(0, 7) + "00\\";
  const std::string longest = block("t:" + std::string(NMEA_READ_MAX - 7, 'a'));
  ASSERT_EQ(longest.size(), static_cast<std::size_t>(NMEA_READ_MAX));
  const std::string too_long = block("t:" + std::string(NMEA_READ_MAX - 6, 'a'));
  const std::string text =
      bad + kGga + "\n" + longest + kGga + "\n" + too_long + kGga + "\n" + block("s:y") + "\n";
  for (const int chunk : {0, 1, 5}) {
    SCOPED_TRACE(chunk);
    const auto fed = feed(text, chunk);
    const auto& lines = fed->heard.lines;
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].result, NMEA_READ_OK);
    EXPECT_EQ(lines[0].tag_result, NMEA_READ_BAD_CHECKSUM);
    EXPECT_FALSE(lines[0].tagged);
    EXPECT_EQ(lines[1].result, NMEA_READ_OK);
    EXPECT_EQ(lines[1].tag_result, NMEA_READ_OK);
    EXPECT_EQ(lines[1].tag.other_length, NMEA_READ_MAX - 5) << "t: too long for its field";
    EXPECT_EQ(lines[2].result, NMEA_READ_TOO_LONG) << "no \"\\\" within NMEA_READ_MAX bytes";
    EXPECT_EQ(lines[3].result, NMEA_READ_OK) << "the \"$\" after it starts a sentence";
    EXPECT_EQ(lines[3].tag_result, NMEA_LINE_NO_TAG);
    EXPECT_EQ(lines[4].result, NMEA_READ_MALFORMED) << "a block alone";
    EXPECT_EQ(fed->reader.tag_blocks, 1);
    EXPECT_EQ(fed->reader.bad_tag_blocks, 2);
  }
  // Without nmea_reader_use_tags, blocks are framed and counted, and not read.
  const auto unread = feed(block("s:x") + kGga + "\n", 0, false);
  ASSERT_EQ(unread->heard.lines.size(), 1u);
  EXPECT_EQ(unread->heard.lines[0].result, NMEA_READ_OK);
  EXPECT_EQ(unread->heard.lines[0].tag_result, NMEA_LINE_TAG_NOT_READ);
  EXPECT_EQ(unread->reader.tag_blocks, 1);
}

// Groups interleaved: each later sentence gets what its own group's first block gave, a
// group's last sentence frees its slot, and with every slot taken the oldest gives way.
TEST(Tags, GroupsGatheredAcrossInterleavedGroups) {
  const std::string text =
      block("g:1-2-1,s:A,c:100") + kVdm + "\n" + block("g:1-3-2,s:B,c:200,t:second") + kVdm + "\n" +
      block("g:2-3-2") + kVdm + "\n" + block("g:2-2-1,c:150") + kVdm + "\n" + block("g:2-2-1") +
      kVdm + "\n" + block("g:3-3-2,s:C") + kVdm + "\n" + block("g:2-2-9") + kVdm + "\n";
  const auto fed = feed(text, 3);
  const auto& lines = fed->heard.lines;
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_STREQ(lines[2].tag.source, "B");
  EXPECT_EQ(lines[2].tag.time, 200);
  EXPECT_STREQ(lines[2].tag.text, "second");
  EXPECT_EQ(lines[2].tag.gathered, NMEA_TAG_HAS_SOURCE | NMEA_TAG_HAS_TIME | NMEA_TAG_HAS_TEXT);
  EXPECT_STREQ(lines[3].tag.source, "A");
  EXPECT_EQ(lines[3].tag.time, 150) << "its own c: stays";
  EXPECT_EQ(lines[3].tag.gathered, static_cast<unsigned>(NMEA_TAG_HAS_SOURCE));
  EXPECT_EQ(lines[4].tag.gathered, 0u) << "group 1 ended with its second sentence";
  EXPECT_STREQ(lines[5].tag.source, "C");
  EXPECT_STREQ(lines[5].tag.text, "second");
  EXPECT_EQ(lines[6].tag.gathered, 0u) << "group 9 was never begun";

  std::string many;
  for (int g = 0; g <= NMEA_TAG_GROUPS; ++g) {
    many += block("g:1-2-" + std::to_string(g) + ",s:S" + std::to_string(g)) + kVdm + "\n";
  }
  many += block("g:2-2-0") + kVdm + "\n" + block("g:2-2-1") + kVdm + "\n";
  const auto full = feed(many);
  EXPECT_EQ(full->tags->groups_lost, 1);
  EXPECT_EQ(full->heard.lines[NMEA_TAG_GROUPS + 1].tag.gathered, 0u) << "the oldest gave way";
  EXPECT_STREQ(full->heard.lines[NMEA_TAG_GROUPS + 2].tag.source, "S1");
}

// The four proprietary readers on their sentences, every value, and each written back byte for
// byte.
TEST(Proprietary, ShippedReadersReadAndWrite) {
  struct Case {
    const char* text;
    int kind;
  };
  const Case cases[] = {
      {"$PUBX,00,081350.00,4717.113210,N,00833.915187,E,546.589,G3,2.1,2.0,0.007,77.52,0.007,,"
       "0.92,1.19,0.77,9,0,0*5F",
       NMEA_KIND_PUBX_POSITION},
      {"$PUBX,04,073731.00,091202,113851.00,1196,15D,1930035,-2660.664,43,*5D",
       NMEA_KIND_PUBX_TIME},
      {"$PGRME,15.0,M,45.0,M,25.0,M*1C", NMEA_KIND_PGRME},
      {"$PGRMZ,246,f,3*1B", NMEA_KIND_PGRMZ},
      {"!AIVDM,2,1,3,B,55P5TL01VIaAL@7WKO@mBplU@<PDhh000000001S;AJ::4A80?4i@E53,0*3E",
       NMEA_KIND_VDM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    nmea_sentence s;
    ASSERT_EQ(nmea_read_sentence(c.text, static_cast<int>(std::strlen(c.text)), &s, 0),
              NMEA_READ_OK);
    EXPECT_EQ(s.kind, c.kind);
    char area[NMEA_READ_MAX + 3];
    const int n = nmea_write_sentence(area, sizeof area, &s);
    EXPECT_EQ(std::string(area, n > 0 ? n : 0), std::string(c.text) + "\r\n");
    EXPECT_EQ(nmea_write_sentence(area, n - 1, &s), NMEA_WRITE_NO_ROOM);
  }
  nmea_sentence s;
  const char* pubx = cases[0].text;
  ASSERT_EQ(nmea_read_sentence(pubx, static_cast<int>(std::strlen(pubx)), &s, 0), NMEA_READ_OK);
  const nmea_pubx_position& p = s.as.pubx_position;
  EXPECT_EQ(p.time.hour * 10000 + p.time.minute * 100 + p.time.second, 81350);
  EXPECT_NEAR(p.latitude, 47 + 17.113210 / 60, 1e-12);
  EXPECT_NEAR(p.longitude, 8 + 33.915187 / 60, 1e-12);
  EXPECT_EQ(p.altitude, 546.589);
  EXPECT_STREQ(p.fix_status, "G3");
  EXPECT_EQ(p.horizontal_accuracy, 2.1);
  EXPECT_EQ(p.speed_kmh, 0.007);
  EXPECT_EQ(p.course, 77.52);
  EXPECT_EQ(p.tdop, 0.77);
  EXPECT_EQ(p.sats_used, 9);
  EXPECT_EQ(p.present & NMEA_HAS_DIFFERENTIAL_AGE, 0u) << "empty";
  const char* time = cases[1].text;
  ASSERT_EQ(nmea_read_sentence(time, static_cast<int>(std::strlen(time)), &s, 0), NMEA_READ_OK);
  EXPECT_EQ(s.as.pubx_time.leap_seconds, 15);
  EXPECT_EQ(s.as.pubx_time.leap_seconds_default, 1);
  EXPECT_EQ(s.as.pubx_time.week, 1196);
  EXPECT_EQ(s.as.pubx_time.date.year, 2002);
  EXPECT_EQ(s.as.pubx_time.clock_drift, -2660.664);
  const char* z = cases[3].text;
  ASSERT_EQ(nmea_read_sentence(z, static_cast<int>(std::strlen(z)), &s, 0), NMEA_READ_OK);
  EXPECT_EQ(s.as.pgrmz.altitude, 246 * 0.3048);
  EXPECT_EQ(s.as.pgrmz.fix_mode, 3);
  const std::string metres = sentence("$PGRMZ,75,m,3");  // a unit that is not feet
  ASSERT_EQ(nmea_read_sentence(metres.data(), static_cast<int>(metres.size()), &s, 0),
            NMEA_READ_OK);
  EXPECT_EQ(s.as.pgrmz.present, NMEA_HAS_FIX_MODE);
}

namespace {

// A program's record of $PXYZ,<count>,<name>.
struct Xyz {
  int count;
  char name[16];
};

int read_xyz(const nmea_fields* f, nmea_sentence* s, void*) {
  Xyz x{};
  if (nmea_field_integer(f, 1, &x.count) != NMEA_FIELD_GIVEN) return NMEA_READ_MALFORMED;
  const char* name = nullptr;
  const int n = nmea_field_text(f, 2, &name);
  if (n < 0 || n >= static_cast<int>(sizeof x.name)) return NMEA_READ_MALFORMED;
  std::memcpy(x.name, name, static_cast<std::size_t>(n));
  std::memcpy(s->as.custom, &x, sizeof x);
  return NMEA_READ_OK;
}

int decline(const nmea_fields*, nmea_sentence*, void* calls) {
  ++*static_cast<int*>(calls);
  return NMEA_READ_UNKNOWN_KIND;
}

int read_heading(const nmea_fields* f, nmea_sentence* s, void*) {
  double h = 0;
  const int given = nmea_field_number(f, 1, &h);
  std::memcpy(s->as.custom, &h, sizeof h);
  return given == NMEA_FIELD_GIVEN ? NMEA_READ_OK : NMEA_READ_MALFORMED;
}

}  // namespace

// Readers of the program's own: tried in order, before the library's; one may leave a line to
// the next, or reject it.
TEST(Proprietary, ProgramsOwnReaders) {
  int declined = 0;
  const nmea_kind_reader kinds[] = {
      {"PXY", NMEA_KIND_CUSTOM + 9, decline, &declined},
      {"PXYZ", NMEA_KIND_CUSTOM, read_xyz, nullptr},
      {"HDT", NMEA_KIND_CUSTOM + 1, read_heading, nullptr},
  };
  const std::string text = sentence("$PXYZ,42,anchor") + "\n" + sentence("$PXYZ,x,anchor") + "\n" +
                           sentence("$HEHDT,341.8,T") + "\n" + sentence("$PXYW,1") + "\n" + kGga +
                           "\n";
  const auto fed = feed(text, 4, true, kinds, 3);
  const auto& lines = fed->heard.lines;
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].result, NMEA_READ_OK);
  EXPECT_EQ(lines[0].kind, NMEA_KIND_CUSTOM);
  EXPECT_EQ(lines[1].result, NMEA_READ_MALFORMED) << "the reader rejects it";
  EXPECT_EQ(lines[2].kind, NMEA_KIND_CUSTOM + 1) << "before the library's HDT";
  EXPECT_EQ(lines[3].result, NMEA_READ_PROPRIETARY) << "declined, and no reader after";
  EXPECT_EQ(lines[4].kind, NMEA_KIND_GGA);
  EXPECT_EQ(declined, 3);
  EXPECT_EQ(fed->reader.accepted, 3);

  // The record, through the handler of nmea_reader_feed_sentences too.
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  reader.kinds = kinds;
  reader.kind_count = 3;
  Xyz got{};
  nmea_reader_feed_sentences(
      &reader, text.data(), static_cast<int>(text.size()),
      [](void* context, const nmea_sentence* s, int) {
        if (s != nullptr && s->kind == NMEA_KIND_CUSTOM)
          std::memcpy(context, s->as.custom, sizeof(Xyz));
      },
      &got);
  EXPECT_EQ(got.count, 42);
  EXPECT_STREQ(got.name, "anchor");
}

// The field readers from any field: given, empty, unreadable, out of range, and past the last.
TEST(Fields, EachReaderOnEachOutcome) {
  const std::string text = sentence("$PABC,12.5,,x,4807.038,N,9000.1,S,123519.25,290226,7,-3,");
  nmea_fields f;
  ASSERT_EQ(nmea_fields_of(text.data(), static_cast<int>(text.size()), 0, &f), NMEA_READ_OK);
  EXPECT_EQ(f.count, 12);
  const char* t = nullptr;
  EXPECT_EQ(nmea_field_text(&f, 0, &t), 4);
  EXPECT_EQ(std::string(t, 4), "PABC");
  EXPECT_EQ(nmea_field_text(&f, 12, &t), 0);
  EXPECT_EQ(nmea_field_text(&f, 13, &t), -1);
  double v = 0;
  EXPECT_EQ(nmea_field_number(&f, 1, &v), NMEA_FIELD_GIVEN);
  EXPECT_EQ(v, 12.5);
  EXPECT_EQ(nmea_field_number(&f, 2, &v), NMEA_FIELD_EMPTY);
  EXPECT_EQ(nmea_field_number(&f, 3, &v), NMEA_FIELD_UNREADABLE);
  EXPECT_EQ(nmea_field_number(&f, 40, &v), NMEA_FIELD_EMPTY);
  EXPECT_EQ(nmea_field_degrees(&f, 4, &v), NMEA_FIELD_GIVEN);
  EXPECT_NEAR(v, 48 + 7.038 / 60, 1e-12);
  EXPECT_EQ(nmea_field_degrees(&f, 6, &v), NMEA_FIELD_OUT_OF_RANGE) << "past 90 degrees";
  EXPECT_EQ(nmea_field_degrees(&f, 2, &v), NMEA_FIELD_UNREADABLE) << "a letter alone";
  nmea_clock clock;
  EXPECT_EQ(nmea_field_clock(&f, 8, &clock), NMEA_FIELD_GIVEN);
  EXPECT_EQ(clock.millisecond, 250);
  nmea_date date;
  EXPECT_EQ(nmea_field_date(&f, 9, &date), NMEA_FIELD_GIVEN);
  EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 20260229);
  int i = 0;
  EXPECT_EQ(nmea_field_integer(&f, 11, &i), NMEA_FIELD_GIVEN);
  EXPECT_EQ(i, -3);
  char c = 0;
  EXPECT_EQ(nmea_field_char(&f, 10, &c), NMEA_FIELD_GIVEN);
  EXPECT_EQ(c, '7');
  EXPECT_EQ(nmea_field_char(&f, 1, &c), NMEA_FIELD_UNREADABLE);
}

// A datagram written from sentences, byte for byte, and read back: its blocks' sources and line
// counts, its end ending its last line, and nothing read past it.
TEST(Datagram, WrittenAndRead) {
  nmea_tag tag{};
  tag.present = NMEA_TAG_HAS_SOURCE | NMEA_TAG_HAS_LINE;
  std::strcpy(tag.source, "GP0001");
  tag.line = 1;
  const std::string hdt = sentence("$GPHDT,341.8,T"), rmz = "$PGRMZ,246,f,3*1B";
  const std::string lines = hdt + "\r\n" + rmz + "\n";
  char area[NMEA_DATAGRAM_MAX];
  int taken = 0;
  const int n = nmea_datagram_write(area, sizeof area, &tag, lines.data(),
                                    static_cast<int>(lines.size()), &taken);
  const std::string expected = std::string("UdPbC", 6) + block("n:1,s:GP0001") + hdt + "\r\n" +
                               block("n:2,s:GP0001") + rmz + "\r\n";
  EXPECT_EQ(std::string(area, n), expected);
  EXPECT_EQ(taken, static_cast<int>(lines.size()));
  EXPECT_EQ(tag.line, 3);

  const int first_only = static_cast<int>(6 + block("n:3,s:GP0001").size() + hdt.size() + 2);
  EXPECT_EQ(nmea_datagram_write(area, first_only, &tag, lines.data(),
                                static_cast<int>(lines.size()), &taken),
            first_only)
      << "whole lines only";
  EXPECT_EQ(taken, static_cast<int>(hdt.size() + 2));

  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  nmea_tag_state tags;
  nmea_reader_use_tags(&reader, &tags);
  Hearing heard;
  std::vector<char> exact(expected.begin(), expected.end() - 2);  // the last line end too
  EXPECT_EQ(nmea_reader_feed_datagram(&reader, exact.data(), static_cast<int>(exact.size()), hear,
                                      &heard),
            2);
  ASSERT_EQ(heard.lines.size(), 2u);
  EXPECT_STREQ(heard.lines[1].tag.source, "GP0001");
  EXPECT_EQ(heard.lines[1].tag.line, 2);
  EXPECT_EQ(heard.lines[1].kind, NMEA_KIND_PGRMZ);
  EXPECT_EQ(reader.bytes_fed, reader.bytes_in_lines + reader.bytes_between);
  EXPECT_EQ(reader.length, -1) << "the stream's state untouched";

  heard.lines.clear();
  EXPECT_EQ(nmea_reader_feed_datagram(&reader, "UdPbC", 6, hear, &heard), 0) << "all header";
  EXPECT_TRUE(heard.lines.empty());
}

// Hostile blocks read in one pass: counted, the bytes accounted for, the same in any chunks.
TEST(Tags, HostileBlocks) {
  std::string many = "\\";
  for (int i = 0; i < 10000; ++i) many += "a:" + std::to_string(i) + ",";
  many += "*00\\" + kGga + "\n";
  const std::string texts[] = {
      "\\s:no star\\" + kGga + "\n",    // no checksum
      "\\s:unclosed*00" + kGga + "\n",  // the "$" cuts the block
      "\\\\\\\\\\\\" + kGga + "\n",     // nested and empty
      many,                             // 10,000 parameters: too long
      std::string(5000, '\\') + "\n",
      "\\" + std::string(5000, 's') + "\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    const auto whole = feed(text);
    const auto bytes = feed(text, 1);
    EXPECT_EQ(whole->heard.lines.size(), bytes->heard.lines.size());
    EXPECT_EQ(whole->reader.bad_tag_blocks, bytes->reader.bad_tag_blocks);
  }
  const auto nested = feed(texts[2]);
  EXPECT_EQ(nested->reader.accepted, 1);
  EXPECT_EQ(nested->reader.bad_tag_blocks, 3) << "two lone blocks, and the last one's checksum";
}
