// AIS: gpsd's sample decoded to gpsd's own values, every type encoded and decoded back,
// fragments put together (and lost one by one), hostile payloads, the sentences written, the
// units and the table of vessels.
#include <gtest/gtest.h>
#include <nmea/ais.h>
#include <nmea/lines.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ais_csv.h"
#include "ais_random.h"
#include "test_seed.h"

namespace {

// The file is opened in binary, so its line ends reach the line reader as they stand. A file that
// can't be opened gives an empty string and no error here; the tests then fail on their counts.
std::string read_data(const std::string& name) {
  std::ifstream in(std::string(NMEA_TEST_SHARED_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lines end at LF, and one CR before it is dropped, so callers that need a full sentence must put
// the ending back. Blank lines inside the text are kept; a final LF adds no empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The messages of a text of sentences, through the line reader.
struct Heard {
  std::vector<nmea_ais> messages;
};

// The line reader's callback: context is the Heard that feed passes. Lines that complete no
// message come with a null ais. The record is copied, so the tests can still compare it after the
// feed has ended.
void hear(void* context, const nmea_line* line) {
  if (line->ais != nullptr) static_cast<Heard*>(context)->messages.push_back(*line->ais);
}

// Owns the AIS reader and the messages on the heap, so the counters can be checked once the line
// reader that used them is gone.
struct Fed {
  std::unique_ptr<nmea_ais_reader> ais = std::make_unique<nmea_ais_reader>();
  Heard heard;
};

// With chunk 0 the whole text goes in one call; a positive chunk cuts it into pieces of that many
// bytes, wherever sentences happen to end. An empty text makes step zero, but the loop then never
// runs.
std::unique_ptr<Fed> feed(const std::string& text, int chunk = 0) {
  auto fed = std::make_unique<Fed>();
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  nmea_reader_use_ais(&reader, fed->ais.get());
  const int n = static_cast<int>(text.size());
  const int step = chunk > 0 ? chunk : n;
  for (int at = 0; at < n; at += step) {
    nmea_reader_feed_lines(&reader, text.data() + at, std::min(step, n - at), hear, &fed->heard);
  }
  return fed;
}

// The body includes its leading "!", which the checksum leaves out, hence the loop from 1. The
// framed lambda further down takes its body without the "!" and sums every character.
std::string sentence(const std::string& body) {
  unsigned crc = 0;
  for (std::size_t i = 1; i < body.size(); ++i) crc ^= static_cast<unsigned char>(body[i]);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", crc);
  return body + tail;
}

// Two messages, the same field by field (the record's bytes, its padding zero in both).
::testing::AssertionResult same_message(const nmea_ais& a, const nmea_ais& b) {
  // The comparison covers the whole of as, so bytes that the message's type doesn't use must match
  // too. The present and flags fields are not compared.
  if (a.type == b.type && a.repeat == b.repeat && a.mmsi == b.mmsi &&
      std::memcmp(&a.as, &b.as, sizeof a.as) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << nmea_test::gpsd_csv(a) << "\n  against\n"
                                       << nmea_test::gpsd_csv(b);
}

}  // namespace

// gpsd's sample, its 118 sentences, decoded into the 97 reports of `gpsdecode -u -c`
// (sample.aivdm.chk, which gpsd 3.22 reproduces byte for byte), field by field.
TEST(Ais, GpsdsSampleDecodedAsGpsdDecodesIt) {
  const std::string text = read_data("ais/sample.aivdm");
  const std::vector<std::string> expected = lines_of(read_data("ais/sample.aivdm.chk"));
  ASSERT_EQ(expected.size(), 97u);
  // The second pass feeds seven bytes at a time, so sentences are split across calls and the
  // reader has to carry the unfinished part over.
  for (const int chunk : {0, 7}) {
    const auto fed = feed(text, chunk);
    std::vector<std::string> ours;
    for (const nmea_ais& m : fed->heard.messages) {
      // The reader yields 102 messages and gpsd prints 97 reports, so gpsd_reports must leave out
      // exactly five for the lists to line up.
      if (nmea_test::gpsd_reports(m)) ours.push_back(nmea_test::gpsd_csv(m));
    }
    ASSERT_EQ(ours.size(), expected.size());
    int fields = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(ours[i], expected[i]) << "report " << i;
      // A record has one field more than it has separators. The total guards against a comparison
      // of records that are nearly empty.
      fields += static_cast<int>(std::count(expected[i].begin(), expected[i].end(), '|')) + 1;
    }
    EXPECT_GT(fields, 1300) << "every field of every report compared";
    EXPECT_EQ(fed->ais->messages, 102);
    EXPECT_EQ(fed->ais->fragments_lost + fed->ais->bad_length + fed->ais->unknown_type, 0);
  }
}

// Every type, with random values across each field's width, encoded, written as sentences,
// read back through the line reader and decoded: the same records.
TEST(Ais, EveryTypeEncodedAndDecodedBack) {
  const std::uint64_t seed = nmea_test::seed();
  // Prints the seed with any failure, so that a failing run can be repeated with the same random
  // values.
  SCOPED_TRACE(nmea_test::seed_note(seed));
  nmea_test::RandomAis random(seed);
  for (int round = 0; round < 40; ++round) {
    for (int type = 1; type <= 27; ++type) {
      // The second argument is true only for type 24, in rounds 0, 4, 8 and so on: ten of the
      // forty rounds.
      const nmea_ais m = random.message(type, type == 24 && round % 4 == 0);
      char payload[NMEA_AIS_MESSAGE_BITS / 6 + 2];
      // Starts outside the valid range, so an encoder that left fill unwritten would fail the
      // check below. Fill counts the unused bits of the last six-bit character, hence 0 to 5.
      int fill = -1;
      const int n = nmea_ais_encode(&m, payload, sizeof payload, &fill);
      ASSERT_GT(n, 0) << "type " << type;
      ASSERT_TRUE(fill >= 0 && fill <= 5);
      // Not cleared first, so the byte comparison holds only if the decoder itself zeroes the
      // padding and whatever the type leaves unused.
      nmea_ais back;
      ASSERT_EQ(nmea_ais_decode(payload, n, fill, &back), NMEA_AIS_OK) << "type " << type;
      EXPECT_TRUE(same_message(back, m)) << "type " << type;
      // The same through sentences: fragments of at most 82 bytes.
      char area[9 * 82 + 1];
      nmea_ais_write_options options = {};
      options.channel = type % 2 ? 'A' : 'B';
      options.sequence = type % 10;
      const int written = nmea_ais_write(area, sizeof area, &m, &options);
      ASSERT_GT(written, 0);
      for (const std::string& line :
           lines_of(std::string(area, static_cast<std::size_t>(written)))) {
        // lines_of has taken the CR and LF off, and the limit of 82 counts them, so two are added
        // back.
        EXPECT_LE(line.size() + 2, 82u) << line;
      }
      const auto fed = feed(std::string(area, static_cast<std::size_t>(written)));
      // Exactly one message, however many sentences it was cut into: the fragments must have been
      // joined and none decoded alone.
      ASSERT_EQ(fed->heard.messages.size(), 1u) << "type " << type;
      EXPECT_TRUE(same_message(fed->heard.messages[0], m)) << "type " << type;
    }
  }
}

// The applications, encoded into their messages and decoded back.
TEST(Ais, ApplicationsEncodedAndDecodedBack) {
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  nmea_test::RandomAis random(seed);
  for (int round = 0; round < 50; ++round) {
    nmea_ais_application app;
    // The records are compared with memcmp at the end, so the bytes that the chosen application
    // doesn't use must be zero here.
    std::memset(&app, 0, sizeof app);
    nmea_ais m = random.message(8);
    switch (round % 6) {
      case 0:
      case 1: {
        app.app = round % 6 == 0 ? NMEA_AIS_APP_MET_HYDRO : NMEA_AIS_APP_MET_HYDRO_236;
        nmea_ais_met_hydro& w = app.as.met_hydro;
        // The two applications share one record but not one layout. Where a field exists in only
        // one of them the other gets 0, as the decoder must give back; elsewhere the width or the
        // sign differs, such as 7 bits against 8, or sbits(11) against bits(11). A value wider
        // than its field would not survive the round trip. Braced values are evaluated from left
        // to right, so a seed gives the same record each time.
        const bool imo289 = app.app == NMEA_AIS_APP_MET_HYDRO;
        w = {random.sbits(25),
             random.sbits(24),
             imo289 ? random.bits(1) : 0,
             random.bits(5),
             random.bits(5),
             random.bits(6),
             random.bits(7),
             random.bits(7),
             random.bits(9),
             random.bits(9),
             imo289 ? random.sbits(11) : random.bits(11),
             random.bits(7),
             imo289 ? random.sbits(10) : random.bits(10),
             random.bits(9),
             random.bits(2),
             imo289 ? random.bits(1) : 0,
             imo289 ? random.bits(7) : random.bits(8),
             imo289 ? random.bits(12) : random.bits(9),
             random.bits(2),
             random.bits(8),
             random.bits(9),
             random.bits(8),
             random.bits(9),
             random.bits(5),
             random.bits(8),
             random.bits(9),
             random.bits(5),
             random.bits(8),
             random.bits(6),
             random.bits(9),
             random.bits(8),
             random.bits(6),
             random.bits(9),
             random.bits(4),
             imo289 ? random.sbits(10) : random.bits(10),
             random.bits(3),
             random.bits(9),
             random.bits(2)};
        break;
      }
      case 2: {
        app.app = NMEA_AIS_APP_INLAND_STATIC;
        nmea_ais_inland_static& r = app.as.inland_static;
        random.text(r.vin, 8);
        r = {{},
             random.bits(13),
             random.bits(10),
             random.bits(14),
             random.pick(0, 5),
             random.bits(11),
             random.bits(2),
             random.bits(1),
             random.bits(1),
             random.bits(1)};
        random.text(r.vin, 8);
        break;
      }
      case 3: {
        m = random.message(6);
        m.as.binary.dac = round % 2 ? 235 : 250;
        app.app = NMEA_AIS_APP_ATON_MONITORING;
        app.as.aton_monitoring = {random.bits(10), random.bits(10), random.bits(10),
                                  random.bits(2),  random.bits(2),  random.bits(1),
                                  random.bits(8),  random.bits(1)};
        break;
      }
      case 4:
        m = random.message(6);
        app.app = NMEA_AIS_APP_INLAND_PERSONS;
        app.as.persons = {random.bits(8), random.bits(13), random.bits(8)};
        break;
      default:
        if (round % 2) m = random.message(6);
        app.app = NMEA_AIS_APP_PERSONS;
        app.as.persons.passengers = random.bits(13);
        break;
    }
    SCOPED_TRACE(app.app);
    // Puts the application into the binary data of m, which then goes through the ordinary
    // encoder. The way back mirrors this: the message is decoded first, then the application from
    // it.
    ASSERT_EQ(nmea_ais_encode_application(&app, &m), 1);
    char payload[NMEA_AIS_MESSAGE_BITS / 6 + 2];
    int fill = 0;
    const int n = nmea_ais_encode(&m, payload, sizeof payload, &fill);
    nmea_ais back;
    ASSERT_EQ(nmea_ais_decode(payload, n, fill, &back), NMEA_AIS_OK);
    // Left uninitialised: the comparison of the full record passes only if the decoder clears what
    // this application doesn't use.
    nmea_ais_application decoded;
    EXPECT_EQ(nmea_ais_decode_application(&back, &decoded), app.app);
    EXPECT_EQ(std::memcmp(&decoded, &app, sizeof app), 0);
  }
}

// Fragments: interleaved messages, one lost, repeated, out of order, without their first, nine
// of one message, and more messages waiting than there are slots.
TEST(Ais, FragmentsPutTogetherAndLostOneByOne) {
  nmea_test::RandomAis random(7);
  const auto fragments_of = [](const nmea_ais& m, int sequence, char channel) {
    char area[9 * 82 + 1];
    nmea_ais_write_options o = {};
    o.sequence = sequence;
    o.channel = channel;
    const int n = nmea_ais_write(area, sizeof area, &m, &o);
    // A refused write gives an empty list; without the check, a negative result would turn into a
    // huge length.
    return lines_of(std::string(area, static_cast<std::size_t>(n > 0 ? n : 0)));
  };
  nmea_ais a = random.message(5), b = random.message(5);
  const auto fa = fragments_of(a, 1, 'A'), fb = fragments_of(b, 2, 'A');
  ASSERT_EQ(fa.size(), 2u);
  const std::string single = fragments_of(random.message(1), 0, 'B')[0];
  // The three counts are the whole messages, the fragments that found no message waiting for them,
  // and the messages begun but given up. A repeated first fragment thus costs a message, while a
  // repeated last one costs only a fragment.
  struct Case {
    std::vector<std::string> lines;
    int messages, fragments_lost, messages_lost;
    const char* what;
  };
  const std::vector<Case> cases = {
      {{fa[0], fb[0], single, fa[1], fb[1]}, 3, 0, 0, "interleaved with another and a single"},
      {{fa[0], fa[0], fa[1]}, 1, 0, 1, "a first fragment again: the message begins again"},
      {{fa[0], fa[1], fa[1]}, 1, 1, 0, "the last fragment again, once the message was whole"},
      {{fa[1], fa[0], fa[1]}, 1, 1, 0, "a second fragment before its first"},
      {{fa[0], fb[1], fa[1]}, 1, 1, 0, "another message's second fragment, without its first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    for (const std::string& line : c.lines) text += line + "\r\n";
    const auto fed = feed(text);
    EXPECT_EQ(fed->ais->messages, c.messages);
    EXPECT_EQ(fed->ais->fragments_lost, c.fragments_lost);
    EXPECT_EQ(fed->ais->messages_lost, c.messages_lost);
  }
  // Out of order within a message of three: it is lost, and the next one is whole.
  nmea_ais long_text = random.message(14);
  std::memset(long_text.as.safety.text, 'A', NMEA_AIS_TEXT_MAX);
  long_text.as.safety.text[NMEA_AIS_TEXT_MAX] = '\0';
  const auto three = fragments_of(long_text, 3, 'A');
  ASSERT_EQ(three.size(), 3u);
  // The order is 1, 3, 2, 1, 2, 3. The third fragment arrives where the second is due, so the
  // begun message is given up and the late second can't revive it; the next three make the one
  // whole message. These lines end in LF alone.
  const auto lost = feed(three[0] + "\n" + three[2] + "\n" + three[1] + "\n" + three[0] + "\n" +
                         three[1] + "\n" + three[2] + "\n");
  EXPECT_EQ(lost->ais->messages, 1);
  EXPECT_EQ(lost->ais->messages_lost, 1);
  EXPECT_TRUE(same_message(lost->heard.messages.at(0), long_text));
  // Nine fragments: the most a message has.
  nmea_ais nine = random.message(26);
  nine.as.binary.addressed = nine.as.binary.structured = 0;
  nine.as.binary.bits = 500;
  random.data(nine.as.binary.data, 500);
  char payload[NMEA_AIS_PAYLOAD_MAX + 1];
  int fill = 0;
  const int chars = nmea_ais_encode(&nine, payload, sizeof payload - 1, &fill);
  // Rounding up keeps the count at nine: 94 characters, for example, would give eight pieces of 11
  // and a last one of 6. Some short lengths leave nothing for the ninth, as 16 characters would
  // with pieces of 2, so the assertion checks the remainder.
  const int piece = chars / 9 + 1;  // eight pieces of this, and the rest
  ASSERT_GT(chars - 8 * piece, 0);
  const auto framed = [](const std::string& body) {
    unsigned sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char checksum[8];
    std::snprintf(checksum, sizeof checksum, "*%02X\r\n", sum);
    return "!" + body + checksum;
  };
  std::string nine_lines;
  for (int i = 0; i < 9; ++i) {  // the payload cut into nine, as a transmitter may cut it
    // Only the last fragment carries the payload's fill bits; the earlier ones are full six-bit
    // characters and say 0.
    nine_lines += framed("AIVDM,9," + std::to_string(i + 1) + ",4,B," +
                         std::string(payload + i * piece, i < 8 ? piece : chars - 8 * piece) + "," +
                         std::to_string(i < 8 ? 0 : fill));
  }
  const auto nine_read = feed(nine_lines);
  ASSERT_EQ(nine_read->ais->messages, 1);
  nmea_ais whole;
  // The expected message is the uncut payload decoded directly, so this compares joining the
  // pieces with never having cut them.
  ASSERT_EQ(nmea_ais_decode(payload, chars, fill, &whole), NMEA_AIS_OK);
  EXPECT_TRUE(same_message(nine_read->heard.messages.at(0), whole));
  // One line at a time, without the line reader: the same message, and lines that are no
  // fragment told apart.
  nmea_ais_reader alone;
  nmea_ais_reader_init(&alone);
  nmea_ais taken;
  for (std::size_t i = 0; i < three.size(); ++i) {
    // The result is 0 while the message waits for more fragments and 1 when this line completes
    // it; only then is taken compared.
    EXPECT_EQ(nmea_ais_reader_take_line(&alone, three[i].data(), static_cast<int>(three[i].size()),
                                        &taken),
              i + 1 < three.size() ? 0 : 1);
  }
  EXPECT_TRUE(same_message(taken, long_text));
  std::string bad_sum = single;
  // The line has lost its CR and LF, so its last character is a checksum digit, and the
  // replacement always differs from it.
  bad_sum[bad_sum.size() - 1] = bad_sum.back() == '0' ? '1' : '0';
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
  for (const std::string& line :
       {bad_sum, gga, framed("AIVDM,1,1,,C,177KQJ5000G?tO`K>RA1wUbN0TKH,0"),
        framed("AIXDR,1,1,,A,177KQJ5000G?tO`K>RA1wUbN0TKH,0")}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(nmea_ais_reader_take_line(&alone, line.data(), static_cast<int>(line.size()), &taken),
              NMEA_AIS_NOT_A_FRAGMENT);
  }
  // Every slot taken by a message waiting for its second fragment: the oldest gives way.
  std::string waiting;
  for (int i = 0; i <= NMEA_AIS_SLOTS; ++i)
    waiting += fragments_of(random.message(5), i % 10, i < 10 ? 'A' : 'B')[0] + "\n";
  const auto full = feed(waiting);
  EXPECT_EQ(full->ais->messages_lost, 1);
}

// Payloads no transmitter should send: each decoded or refused as gpsd does, and counted;
// nothing read past the payload (the sanitizers watch).
TEST(Ais, HostilePayloads) {
  struct Case {
    std::string payload;
    int fill, result;
    const char* what;
  };
  // 28 characters of six bits, 168 bits in all. The cases below change its length, its fill or its
  // first character, which holds the type.
  const std::string type1 = "177KQJ5000G?tO`K>RA1wUbN0TKH";
  const std::vector<Case> cases = {
      {type1, 0, NMEA_AIS_OK, "a type 1"},
      {type1.substr(0, 10) + "X" + type1.substr(11), 0, NMEA_AIS_OK, "X: outside the armoring"},
      {type1.substr(0, 27), 0, NMEA_AIS_BAD_LENGTH, "162 bits: one short of the least"},
      {type1, 5, NMEA_AIS_OK, "163 bits: taken"},
      {"0" + type1.substr(1), 0, NMEA_AIS_UNKNOWN_TYPE, "type 0"},
      {"L" + type1.substr(1), 0, NMEA_AIS_UNKNOWN_TYPE, "type 28"},
      {"w" + type1.substr(1), 0, NMEA_AIS_UNKNOWN_TYPE, "type 63"},
      {"", 0, NMEA_AIS_EMPTY, "empty"},
      {"1", 0, NMEA_AIS_BAD_LENGTH, "six bits"},
      {std::string(NMEA_AIS_PAYLOAD_MAX, '1'), 0, NMEA_AIS_BAD_LENGTH,
       "more bits than any message"},
      {"H" + std::string(27, '0') + "0", 0, NMEA_AIS_BAD_LENGTH, "type 24 A of 168 + 6 bits"},
      {"H00000" + std::string("8") + std::string(21, '0'), 0, NMEA_AIS_BAD_PART,
       "type 24 with the part number two"},
      {"H00000" + std::string("4") + std::string(21, '0'), 0, NMEA_AIS_OK,
       "type 24 with the part number one"},
      {"K" + std::string(15, '0'), 0, NMEA_AIS_OK, "type 27 of 96 bits"},
      {"K" + std::string(16, '0'), 0, NMEA_AIS_BAD_LENGTH, "type 27 of 102 bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An exact copy, so that a read past its end shows under the sanitizers.
    const std::vector<char> payload(c.payload.begin(), c.payload.end());
    nmea_ais m;
    EXPECT_EQ(nmea_ais_decode(payload.data(), static_cast<int>(payload.size()), c.fill, &m),
              c.result);
  }
  nmea_ais m;
  ASSERT_EQ(nmea_ais_decode("177KQJ5000XXtO`K>RA1wUbN0TKH", 28, 0, &m), NMEA_AIS_OK);
  EXPECT_EQ(m.flags & NMEA_AIS_BAD_CHARACTERS, NMEA_AIS_BAD_CHARACTERS);
  // Text fields at their limits, and a storm of fragments of 10,000 message IDs.
  nmea_test::RandomAis random(3);
  nmea_ais text = random.message(12);
  // 156 characters take 936 bits, which with the 72 bits before the text fill the 1,008 exactly.
  // One more would need 1,014, and the encoder then returns 0 instead of cutting the text.
  std::memset(text.as.safety.text, '?', 156);
  text.as.safety.text[156] = '\0';
  char payload[NMEA_AIS_MESSAGE_BITS / 6 + 2];
  int fill = 0;
  EXPECT_GT(nmea_ais_encode(&text, payload, sizeof payload, &fill), 0) << "156 characters";
  text.as.safety.text[156] = '?';
  text.as.safety.text[157] = '\0';
  EXPECT_EQ(nmea_ais_encode(&text, payload, sizeof payload, &fill), 0) << "157: past 1,008 bits";
  std::string storm;
  for (int id = 0; id < 10000; ++id) {
    // Only first fragments, so nothing is ever completed. Once the slots are full each new ID
    // pushes out an older message, and the last NMEA_AIS_SLOTS are still waiting at the end.
    storm += sentence("!AIVDM,2,1," + std::to_string(id) + ",A,53" + std::string(40, '0') + ",0");
  }
  const auto fed = feed(storm);
  EXPECT_EQ(fed->ais->messages, 0);
  EXPECT_EQ(fed->ais->messages_lost, 10000 - NMEA_AIS_SLOTS);
}

// The units, and each special value.
TEST(Ais, UnitsAndSpecialValues) {
  // The units are fractions of a minute, so the divisor is 60 times 10,000, 10 or 1,000: -73407500
  // / 600000 = -122.3458.
  EXPECT_DOUBLE_EQ(nmea_ais_degrees(-73407500, NMEA_AIS_TEN_THOUSANDTHS), -122.34583333333333);
  EXPECT_DOUBLE_EQ(nmea_ais_degrees(-92521, NMEA_AIS_TENTHS), -154.20166666666666);
  EXPECT_DOUBLE_EQ(nmea_ais_degrees(3197693, NMEA_AIS_THOUSANDTHS), 53.294883333333331);
  EXPECT_DOUBLE_EQ(nmea_ais_speed_mps(123), 12.3 * 1852 / 3600);
  EXPECT_DOUBLE_EQ(nmea_ais_course_degrees(2240), 224.0);
  // The square loses the sign, which has to be put back: -22 gives about -21.6 degrees a minute.
  // The values -128 and 127 carry no rate and give NaN.
  EXPECT_DOUBLE_EQ(nmea_ais_turn_degrees_per_minute(-22), -std::pow(22 / 4.733, 2));
  EXPECT_TRUE(std::isnan(nmea_ais_turn_degrees_per_minute(-128)));
  EXPECT_TRUE(std::isnan(nmea_ais_turn_degrees_per_minute(127)));
  EXPECT_DOUBLE_EQ(nmea_ais_draught_metres(122), 12.2);
  nmea_ais m;
  ASSERT_EQ(nmea_ais_decode("177KQJ5000G?tO`K>RA1wUbN0TKH", 28, 0, &m), NMEA_AIS_OK);
  EXPECT_EQ(m.present, NMEA_AIS_HAS_POSITION | NMEA_AIS_HAS_SPEED | NMEA_AIS_HAS_COURSE |
                           NMEA_AIS_HAS_HEADING | NMEA_AIS_HAS_TURN | NMEA_AIS_HAS_SECOND);
  nmea_test::RandomAis random(5);
  nmea_ais none = random.message(1);
  // Each value means "not available" in its own field: longitude 108600000 is 181 degrees and
  // latitude 54600000 is 91, both just outside the real range. They must survive encoding, yet set
  // no bit of present.
  none.as.position = {15, -128, 1023, 0, 108600000, 54600000, 3600, 511, 60, 0, 0, 0};
  char payload[40];
  int fill = 0;
  const int n = nmea_ais_encode(&none, payload, sizeof payload, &fill);
  ASSERT_EQ(nmea_ais_decode(payload, n, fill, &m), NMEA_AIS_OK);
  EXPECT_EQ(m.present, 0u) << "every field not available";
}

// The vessels around: position and static data by MMSI, the oldest giving way, aged out.
TEST(Ais, TheTableOfVessels) {
  auto table = std::make_unique<nmea_ais_vessels>();
  nmea_ais_vessels_init(table.get());
  const auto fed = feed(read_data("ais/sample.aivdm"));
  long long now = 1000;
  // The clock moves ten units before each message, so every one has its own time and the oldest
  // vessel is never in doubt.
  for (const nmea_ais& m : fed->heard.messages) nmea_ais_vessels_take(table.get(), &m, now += 10);
  const nmea_ais_vessel* ever = nmea_ais_vessels_find(table.get(), 351759000);
  ASSERT_NE(ever, nullptr);
  EXPECT_STREQ(ever->shipname, "EVER DIADEM");
  EXPECT_STREQ(ever->destination, "NEW YORK");
  EXPECT_EQ(ever->kind, NMEA_AIS_CLASS_A);
  const nmea_ais_vessel* moored = nmea_ais_vessels_find(table.get(), 371798000);
  ASSERT_NE(moored, nullptr);
  // The table keeps the units of the message: a longitude in ten-thousandths of a minute and a
  // speed in tenths of a knot, 12.3 here.
  EXPECT_EQ(moored->lon, -74037230);
  EXPECT_EQ(moored->speed, 123);
  const nmea_ais_vessel* b = nmea_ais_vessels_find(table.get(), 271041815);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->shipname, "PROGUY");
  EXPECT_STREQ(b->callsign, "TC6163");
  EXPECT_EQ(nmea_ais_vessels_find(table.get(), 123), nullptr);
  const int heard = table->count;
  EXPECT_GT(heard, 20);

  // Full: the one heard longest ago gives way; then all but the latest age out.
  nmea_test::RandomAis random(11);
  // Each message gets an MMSI of its own, so each adds a vessel. Filling the table and five more
  // pushes out all the vessels of the sample and then the first five of these, up to 200000004:
  // heard + 5 in all.
  for (int i = 0; i < NMEA_AIS_VESSELS + 5; ++i) {
    nmea_ais m = random.message(18);
    m.mmsi = 200000000u + static_cast<unsigned>(i);
    nmea_ais_vessels_take(table.get(), &m, now += 10);
  }
  EXPECT_EQ(table->count, NMEA_AIS_VESSELS);
  EXPECT_EQ(table->gave_way, heard + 5);
  EXPECT_EQ(nmea_ais_vessels_find(table.get(), 200000000u + NMEA_AIS_VESSELS + 4)->kind,
            NMEA_AIS_CLASS_B);
  EXPECT_EQ(nmea_ais_vessels_find(table.get(), 200000004u), nullptr);
  // The latest vessels were heard at now, now - 10 and so on, so the ten down to now - 90 are
  // within 95, and the one at now - 100 is the first to go. The result is the number removed.
  EXPECT_EQ(nmea_ais_vessels_expire(table.get(), now, 95), NMEA_AIS_VESSELS - 10);
  EXPECT_EQ(table->count, 10);
  EXPECT_NE(nmea_ais_vessels_find(table.get(), 200000000u + NMEA_AIS_VESSELS + 4), nullptr);
}

// Writing: a message too long for nine sentences, a bad channel and too little room are refused,
// with nothing past the capacity.
TEST(Ais, WritingRefusals) {
  nmea_test::RandomAis random(13);
  const nmea_ais m = random.message(5);
  char area[200];
  nmea_ais_write_options bad = {};
  bad.channel = 'C';
  EXPECT_EQ(nmea_ais_write(area, sizeof area, &m, &bad), NMEA_WRITE_REFUSED);
  // Null options stand for the defaults, seen in the header checked below: AIVDM, sequence 0 and
  // an empty channel.
  const int n = nmea_ais_write(area, sizeof area, &m, nullptr);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(area, 14), "!AIVDM,2,1,0,,");
  // The capacity given is one less than the text needs, and the area is really larger, so a write
  // past the capacity would show as a changed "#".
  std::vector<char> exact(static_cast<std::size_t>(n) + 8, '#');
  EXPECT_EQ(nmea_ais_write(exact.data(), n - 1, &m, nullptr), NMEA_WRITE_NO_ROOM);
  for (std::size_t i = static_cast<std::size_t>(n) - 1; i < exact.size(); ++i)
    EXPECT_EQ(exact[i], '#');
  nmea_ais wide = m;
  // The largest value that fits is 63. The writer refuses the message rather than dropping the
  // high bit and sending another port.
  wide.as.voyage.to_port = 64;  // 6 bits
  EXPECT_EQ(nmea_ais_write(area, sizeof area, &wide, nullptr), NMEA_WRITE_REFUSED);
}
