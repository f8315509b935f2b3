// The instrument and route kinds: each unit letter, empty fields, values out of range, and
// what the vessel's state makes of them; the plotter's log into the state, its two depths kept
// apart; hostile XDR sentences.
#include <gtest/gtest.h>
#include <nmea/lines.h>
#include <nmea/sentences.h>
#include <nmea/vessel.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "instrument_random.h"
#include "test_seed.h"

namespace {

// The sentence of `body` (from its "$", without checksum) with its checksum.
std::string framed(const std::string& body) {
  unsigned sum = 0;
  for (std::size_t i = 1; i < body.size(); ++i) sum ^= static_cast<unsigned char>(body[i]);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X", sum);
  return body + tail;
}

// The state after the sentences of `bodies`.
nmea_vessel merged(const std::vector<std::string>& bodies) {
  nmea_vessel v;
  nmea_vessel_init(&v);
  for (const std::string& body : bodies) {
    const std::string text = framed(body);
    nmea_sentence s;
    EXPECT_EQ(nmea_read_sentence(text.data(), static_cast<int>(text.size()), &s, 0), NMEA_READ_OK)
        << text;
    nmea_vessel_merge(&v, &s);
  }
  return v;
}

constexpr double kNan = NAN;

}  // namespace

// One sentence, one member of the state: its value (NaN where the state has none), each unit
// letter and the edges of each range.
TEST(Instruments, EachUnitAndRangeIntoTheState) {
  struct Case {
    const char* body;
    nmea_reading nmea_vessel::*member;
    double value;
  };
  using V = nmea_vessel;
  const Case cases[] = {
      {"$SDDBT,18.0,f,5.4,M,3.0,F", &V::depth_below_transducer, 5.4},
      {"$SDDBT,59.1,f,,M,,F", &V::depth_below_transducer, 59.1 * 0.3048},
      {"$SDDBT,,f,,M,3.0,F", &V::depth_below_transducer, 3.0 * 1.8288},
      {"$SDDBT,,f,22.5,M,,F", &V::depth_below_transducer, 22.5},
      {"$SDDBT,18.0,x,,M,,F", &V::depth_below_transducer, kNan},  // no unit of the field
      {"$SDDBT,,f,-1.0,M,,F", &V::depth_below_transducer, kNan},
      {"$SDDBS,10.0,f,,M,,F", &V::depth_below_surface, 3.048},
      {"$SDDBK,,f,2.0,M,,F", &V::depth_below_keel, 2.0},
      {"$SDDPT,5.3,0.4,", &V::dpt_depth, 5.3},
      {"$SDDPT,5.3,0.4,", &V::depth_below_surface, 5.7},
      {"$SDDPT,5.3,-1.5", &V::depth_below_keel, 3.8},
      {"$SDDPT,5.3,0.4,", &V::depth_below_transducer, kNan},  // DPT's depth is its own
      {"$INMTW,17.9,C", &V::water_temperature, 17.9},
      {"$INMTW,61.0,F", &V::water_temperature, 16.111111111111111},
      {"$INMTW,17.9,K", &V::water_temperature, kNan},
      {"$SDMTW,,C", &V::water_temperature, kNan},
      {"$SDVHW,231.3,T,229.9,M,6.6,N,12.3,K", &V::speed_through_water, 6.6 * 1852 / 3600},
      {"$SDVHW,,T,,M,,N,12.6,K", &V::speed_through_water, 3.5},
      {"$SDVHW,231.3,T,229.9,M,6.6,N,12.3,K", &V::heading_true, 231.3},
      {"$SDVLW,,N,545.6,N,1109.4,N,393.6,N", &V::log_trip, 545.6 * 1852},
      {"$SDVLW,,N,545.6,N,1109.4,N,393.6,N", &V::log_total, kNan},
      {"$WIMWV,300.0,R,5.0,N,A", &V::apparent_wind_angle, 300.0},
      {"$WIMWV,300.0,R,5.0,N,A", &V::apparent_wind_speed, 5.0 * 1852 / 3600},
      {"$WIMWV,300.0,R,18.0,K,A", &V::apparent_wind_speed, 5.0},
      {"$WIMWV,300.0,R,5.0,M,A", &V::apparent_wind_speed, 5.0},
      {"$WIMWV,300.0,R,5.0,N,V", &V::apparent_wind_speed, kNan},  // not valid
      {"$WIMWV,96.6,T,11.2,N,A", &V::true_wind_angle, 96.6},
      {"$WIMWV,96.6,T,11.2,N,A", &V::apparent_wind_angle, kNan},
      {"$WIMWV,361.0,R,5.0,N,A", &V::apparent_wind_angle, kNan},
      {"$WIMWD,328.2,T,326.8,M,11.2,N,5.8,M", &V::wind_speed, 5.8},  // the m/s field first
      {"$WIMWD,328.2,T,326.8,M,11.2,N,,M", &V::wind_speed, 11.2 * 1852 / 3600},
      {"$WIMWD,328.2,T,326.8,M,11.2,N,5.8,M", &V::wind_direction_magnetic, 326.8},
      {"$IIVWR,045.0,L,12.6,N,6.5,M,23.3,K", &V::apparent_wind_angle, 315.0},
      {"$IIVWR,045.0,L,12.6,N,6.5,M,23.3,K", &V::apparent_wind_speed, 12.6 * 1852 / 3600},
      {"$IIVWT,030.0,R,,N,5.2,M,,K", &V::true_wind_speed, 5.2},
      {"$IIVWR,181.0,R,12.6,N,,M,,K", &V::apparent_wind_angle, kNan},
      {"$HCHDG,101.1,2.5,W,7.1,W", &V::heading_magnetic, 98.6},
      {"$HCHDG,101.1,2.5,W,7.1,W", &V::variation, -7.1},
      {"$SDHDG,229.8,,,1.3,E", &V::heading_magnetic, 229.8},  // no deviation: compensated
      {"$SDHDG,229.8,,,1.3,E", &V::heading_true, 231.1},
      {"$SDHDG,359.8,0.5,E,,", &V::heading_magnetic, 0.3},
      {"$SDHDG,359.8,0.5,E,,", &V::heading_true, kNan},
      {"$SDHDG,229.8,,,1.3,E", &V::heading_sensor, 229.8},
      {"$HEHDM,360.0,M", &V::heading_magnetic, 0},
      {"$HEHDM,360.1,M", &V::heading_magnetic, kNan},
      {"$HEHDM,311.4,T", &V::heading_magnetic, kNan},
      {"$HETHS,316.7,E", &V::heading_true, 316.7},
      {"$HETHS,316.7,V", &V::heading_true, kNan},
      {"$HEROT,-12.5,A", &V::rate_of_turn, -12.5},
      {"$HEROT,-12.5,V", &V::rate_of_turn, kNan},
      {"$IIRSA,10.5,A,,V", &V::rudder, 10.5},
      {"$IIRSA,10.5,V,3.0,A", &V::rudder, kNan},
      {"$IIRSA,10.5,V,3.0,A", &V::rudder_port, 3.0},
      {"$GPXTE,A,A,0.67,L,N", &V::cross_track, 0.67 * 1852},
      {"$GPXTE,A,A,0.67,R,N", &V::cross_track, -0.67 * 1852},
      {"$GPXTE,V,V,,,N,N", &V::cross_track, kNan},
      {"$GPXTE,A,V,0.67,L,N", &V::cross_track, kNan},
      {"$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V", &V::range, 1.3 * 1852},
      {"$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V",
       &V::destination_longitude, -(123 + 9.57 / 60)},
      {"$GPRMB,,,,,,,,,,,,,,N", &V::range, kNan},  // an inactive route: nothing, not zeros
      {"$GPRMB,V,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V", &V::range, kNan},
      {"$GPBOD,099.3,T,105.6,M,POINTB,POINTA", &V::bearing_origin_magnetic, 105.6},
      {"$GPBOD,,T,,M,,", &V::bearing_origin_true, kNan},
      // APB: each bearing to the member of its own letter.
      {"$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,012,T,013,M", &V::bearing_origin_magnetic, 11},
      {"$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,012,T,013,M", &V::bearing_origin_true, kNan},
      {"$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,012,T,013,M", &V::bearing_to_destination_true, 12},
      {"$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,012,T,013,M", &V::heading_to_steer_magnetic, 13},
      {"$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,012,T,013,M", &V::cross_track, -0.1 * 1852},
      {"$GPAPB,V,A,0.10,R,N,V,V,011,M,DEST,012,T,013,M", &V::cross_track, kNan},
      {"$GPAPB,,,,,,,,,,,,,,,N", &V::cross_track, kNan},
      {"$IIXDR,A,-1.0,D,HEEL,A,2.9,D,PTCH,A,4.0,D,ROLL", &V::heel, -1.0},
      {"$IIXDR,A,-1.0,D,HEEL,A,2.9,D,PTCH,A,4.0,D,ROLL", &V::pitch, 2.9},
      {"$IIXDR,A,-1.0,D,HEEL,A,2.9,D,PTCH,A,4.0,D,ROLL", &V::roll, 4.0},
      {"$IIXDR,C,,C,AIRTEMP,A,,D,HEEL", &V::heel, kNan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const nmea_vessel v = merged({c.body});
    const nmea_reading& r = v.*c.member;
    if (std::isnan(c.value)) {
      EXPECT_EQ(r.kind, 0) << r.value;
    } else {
      EXPECT_NE(r.kind, 0);
      EXPECT_NEAR(r.value, c.value, 1e-9);
      EXPECT_EQ(std::string(r.talker), std::string(c.body + 1, 2));
    }
  }
}

// Text that no value can be read from, and fields that frame a sentence, make it malformed.
TEST(Instruments, MalformedSentences) {
  for (const char* body : {"$SDDBT,1x,f,,M,,F", "$SDDBT,1.0,ft,,M,,F", "$IIXDR,CC,1,C,AIRTEMP",
                           "$IIXDR,C,1x,C,T", "$WIMWV,57.5,RR,13.0,N,A", "$HEHDM,abc,M"}) {
    SCOPED_TRACE(body);
    const std::string text = framed(body);
    nmea_sentence s;
    EXPECT_EQ(nmea_read_sentence(text.data(), static_cast<int>(text.size()), &s, 0),
              NMEA_READ_MALFORMED);
  }
}

// XDR: a hundred transducers (longer than any line, rejected as too long), the most one line
// holds (past the record's table: counted), names past their length, and more transducers than
// the state keeps: counted, never past a table.
TEST(Instruments, XdrWithinItsTables) {
  std::string hundred = "$IIXDR";
  for (int i = 0; i < 100; ++i) hundred += ",C," + std::to_string(i) + ",C,T" + std::to_string(i);
  std::string text = framed(hundred);
  nmea_sentence s;
  EXPECT_EQ(nmea_read_sentence(text.data(), static_cast<int>(text.size()), &s, NMEA_READ_LENIENT),
            NMEA_READ_TOO_LONG);
  // A final empty field ends the fours, and a route's waypoints: read, not waited on.
  for (const char* body : {"$IIXDR,C,1,C,T,", "$IIXDR,", "$GPRTE,1,1,c,R,A,", "$GPRTE,1,1,c,R,"}) {
    const std::string line = framed(body);
    EXPECT_EQ(nmea_read_sentence(line.data(), static_cast<int>(line.size()), &s, 0), NMEA_READ_OK)
        << body;
  }
  std::string many = "$IIXDR";
  for (int i = 0; i < 13; ++i) many += ",C,1,C,T" + std::string(1, static_cast<char>('A' + i));
  text = framed(many);
  ASSERT_EQ(nmea_read_sentence(text.data(), static_cast<int>(text.size()), &s, 0), NMEA_READ_OK);
  EXPECT_EQ(s.as.xdr.count, NMEA_XDR_MAX);
  EXPECT_EQ(s.as.xdr.dropped, 13 - NMEA_XDR_MAX);
  EXPECT_EQ(std::string(s.as.xdr.transducers[NMEA_XDR_MAX - 1].name),
            "T" + std::string(1, static_cast<char>('A' + NMEA_XDR_MAX - 1)));
  // Names of 80 characters: the transducer's and the waypoints' are not taken, and counted.
  const std::string eighty(80, 'E');
  const nmea_vessel long_names =
      merged({"$IIXDR,C,1,C," + eighty, "$GPWPL,5000.00,N,00100.00,E," + eighty,
              "$GPRTE,1,1,c,R," + eighty + ",B"});
  EXPECT_EQ(long_names.transducer_count, 0);
  EXPECT_EQ(long_names.transducers_dropped, 1);
  EXPECT_EQ(long_names.waypoint_count, 0);
  EXPECT_EQ(long_names.route_count, 1);
  EXPECT_EQ(long_names.route_dropped, 1);
  const std::string name(NMEA_XDR_NAME_MAX + 1, 'N');
  const nmea_vessel v = merged({"$IIXDR,C,1,C," + name + ",C,2,C," + name.substr(1)});
  EXPECT_EQ(v.transducer_count, 1);
  EXPECT_EQ(v.transducers_dropped, 1);
  // Transducers of several sentences, by type and name, past the state's table.
  std::vector<std::string> bodies;
  for (int i = 0; i < NMEA_VESSEL_TRANSDUCERS + 3; ++i)
    bodies.push_back("$IIXDR,P,1.01" + std::to_string(i) + ",B,B" + std::to_string(i));
  bodies.push_back("$IIXDR,P,0.99,B,B0");
  const nmea_vessel full = merged(bodies);
  EXPECT_EQ(full.transducer_count, NMEA_VESSEL_TRANSDUCERS);
  EXPECT_EQ(full.transducers_dropped, 3);
  EXPECT_EQ(full.transducers[0].reading.value, 0.99);
  EXPECT_EQ(full.transducers[0].unit, 'B');
}

// The plotter's log into the state: DBT's and DPT's depths kept apart (they differ), the wind,
// the heading, the transducers, and the inactive route left empty.
TEST(Instruments, ThePlottersLogIntoTheState) {
  std::ifstream in(std::string(NMEA_TEST_SHARED_DATA_DIR) + "/marine/bundg_zeus_9.log");
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  struct Fed {
    nmea_vessel v;
    int differing = 0;
  } fed;
  nmea_vessel_init(&fed.v);
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  nmea_reader_feed_lines(
      &reader, log.data(), static_cast<int>(log.size()),
      [](void* context, const nmea_line* line) {
        auto* f = static_cast<Fed*>(context);
        if (line->sentence == nullptr) return;
        nmea_vessel_merge(&f->v, line->sentence);
        const nmea_vessel& v = f->v;
        if (v.depth_below_transducer.kind != 0 && v.dpt_depth.kind != 0 &&
            v.depth_below_transducer.value != v.dpt_depth.value)
          ++f->differing;
      },
      &fed);
  const nmea_vessel& v = fed.v;
  EXPECT_GT(fed.differing, 0);
  EXPECT_EQ(v.depth_below_transducer.kind, NMEA_KIND_DBT);
  EXPECT_EQ(v.dpt_depth.kind, NMEA_KIND_DPT);
  EXPECT_EQ(v.depth_below_surface.kind, NMEA_KIND_DPT);  // a positive offset
  EXPECT_EQ(std::string(v.heading_sensor.talker), "SD");
  EXPECT_EQ(v.apparent_wind_angle.kind, NMEA_KIND_MWV);
  EXPECT_EQ(v.true_wind_angle.kind, NMEA_KIND_MWV);
  EXPECT_EQ(v.wind_direction_true.kind, NMEA_KIND_MWD);
  EXPECT_EQ(v.heel.kind, NMEA_KIND_XDR);
  EXPECT_EQ(v.transducer_count, 3);        // HEEL, TRIM, RUDDER: AIRTEMP and BARO are always empty
  EXPECT_EQ(v.water_temperature.kind, 0);  // MTW's value is always empty
  EXPECT_EQ(v.cross_track.kind + v.range.kind + v.bearing_origin_true.kind, 0);
  EXPECT_EQ(v.route_active, 0);
}

// Routes and waypoints: a route of 1,001 waypoints over 91 RTE sentences, cut at the state's
// size and counted; a sentence out of order; a storm of WPL for more waypoints than the state
// keeps; BWC and BWR to the leg.
TEST(Instruments, RoutesAndWaypointsWithinTheirTables) {
  std::vector<std::string> route;
  const int per = 11, sentences = 91;
  for (int n = 0; n < sentences; ++n) {
    std::string body =
        "$GPRTE," + std::to_string(sentences) + "," + std::to_string(n + 1) + ",c,R1";
    for (int i = 0; i < per; ++i) body += ",W" + std::to_string(n * per + i);
    route.push_back(body);
  }
  nmea_vessel v = merged(route);
  EXPECT_EQ(v.route_count, NMEA_VESSEL_ROUTE);
  EXPECT_EQ(v.route_dropped, per * sentences - NMEA_VESSEL_ROUTE);
  EXPECT_EQ(v.route_complete, 1);
  EXPECT_EQ(std::string(v.route_waypoints[NMEA_VESSEL_ROUTE - 1]),
            "W" + std::to_string(NMEA_VESSEL_ROUTE - 1));
  // Its third sentence before its second: the route waits for its first again.
  v = merged({"$GPRTE,3,1,c,R2,A,B", "$GPRTE,3,3,c,R2,E,F", "$GPRTE,3,2,c,R2,C,D"});
  EXPECT_EQ(v.route_count, 2);
  EXPECT_EQ(v.route_complete, 0);
  // A sentence numbered past its count is malformed.
  const std::string bad = framed("$GPRTE,2,3,c,R3,A");
  nmea_sentence s;
  EXPECT_EQ(nmea_read_sentence(bad.data(), static_cast<int>(bad.size()), &s, 0),
            NMEA_READ_MALFORMED);

  std::vector<std::string> storm;
  for (int i = 0; i < 500; ++i) {
    storm.push_back("$GPWPL,4917.16,N,12310.64,W,P" +
                    std::to_string(i % (NMEA_VESSEL_WAYPOINTS + 8)));
  }
  storm.push_back("$GPWPL,5000.00,N,00100.00,E,P0");
  storm.push_back("$GPWPL,5000.00,N,00100.00,E," + std::string(NMEA_WAYPOINT_MAX + 1, 'L'));
  v = merged(storm);
  EXPECT_EQ(v.waypoint_count, NMEA_VESSEL_WAYPOINTS);
  EXPECT_GT(v.waypoints_dropped, 0);
  EXPECT_EQ(std::string(v.waypoints[0].name), "P0");
  EXPECT_DOUBLE_EQ(v.waypoints[0].latitude, 50.0);

  v = merged({"$GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM"});
  EXPECT_DOUBLE_EQ(v.range.value, 4.6 * 1852);
  EXPECT_EQ(v.range.kind, NMEA_KIND_BWC);
  EXPECT_DOUBLE_EQ(v.bearing_to_destination_magnetic.value, 218.0);
  EXPECT_EQ(std::string(v.destination), "EGLM");
  EXPECT_NEAR(v.destination_longitude.value, -(46.34 / 60), 1e-12);
}

// Every instrument and route sentence of the plotter's log (3,686 of them, its Loran-C GLC too),
// read and written again from its record: the same bytes, its empty sentences of an inactive route
// too.
TEST(Instruments, ThePlottersSentencesWrittenAgainByteForByte) {
  std::ifstream in(std::string(NMEA_TEST_SHARED_DATA_DIR) + "/marine/bundg_zeus_9.log");
  int written = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    nmea_sentence s;
    if (nmea_read_sentence(line.data(), static_cast<int>(line.size()), &s, 0) != NMEA_READ_OK ||
        s.kind < NMEA_KIND_HDG) {
      continue;
    }
    char out[NMEA_READ_MAX + 3];
    const int n = nmea_write_sentence(out, sizeof out, &s);
    ASSERT_GT(n, 2) << line;
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), line + "\r\n");
    ++written;
  }
  EXPECT_EQ(written, 3686);
}

// Random sentences of every instrument and route kind: read, written again within 82 bytes
// with its checksum, and read back to a record that writes the same sentence (one round
// reaches a fixed point: the written form is the writers' own) and merges into the same state.
TEST(Instruments, RandomSentencesWrittenAndReadBack) {
  const std::uint64_t seed = nmea_test::seed();
  SCOPED_TRACE(nmea_test::seed_note(seed));
  nmea_test::RandomInstruments random(seed);
  int written = 0;
  for (int i = 0; i < 5000; ++i) {
    const std::string text = random.sentence();
    SCOPED_TRACE(text);
    nmea_sentence first;
    ASSERT_EQ(nmea_read_sentence(text.data(), static_cast<int>(text.size()), &first, 0),
              NMEA_READ_OK);
    char once[NMEA_READ_MAX + 3], twice[NMEA_READ_MAX + 3];
    const int n = nmea_write_sentence(once, sizeof once, &first);
    if (n == NMEA_WRITE_REFUSED) continue;  // longer than 82 bytes as the writers write it
    ASSERT_GT(n, 0);
    EXPECT_LE(n, 82);
    nmea_sentence second;
    ASSERT_EQ(nmea_read_sentence(once, n, &second, 0), NMEA_READ_OK) << once;
    EXPECT_EQ(nmea_write_sentence(twice, sizeof twice, &second), n);
    EXPECT_EQ(std::string(twice, static_cast<std::size_t>(n)),
              std::string(once, static_cast<std::size_t>(n)));
    nmea_vessel a, b;
    nmea_vessel_init(&a);
    nmea_vessel_init(&b);
    nmea_vessel_merge(&a, &first);
    nmea_vessel_merge(&b, &second);
    const auto* x = reinterpret_cast<const nmea_reading*>(&a);
    const auto* y = reinterpret_cast<const nmea_reading*>(&b);
    for (std::size_t k = 0; k < offsetof(nmea_vessel, transducer_count) / sizeof(nmea_reading);
         ++k) {
      EXPECT_EQ(x[k].kind, y[k].kind) << "reading " << k;
      EXPECT_NEAR(x[k].value, y[k].value, 1e-9 * std::fmax(1, std::fabs(x[k].value)))
          << "reading " << k << " of " << once;
    }
    ++written;
  }
  EXPECT_GT(written, 4900);
}

// The state written: the plotter's log read into the state and written again gives, for each
// kind, a sentence that reads back to the state's values; its inactive route as the plotter's
// own empty sentences; the modes only from NMEA 2.3; no byte past the capacity.
TEST(Instruments, TheStateWritten) {
  std::ifstream in(std::string(NMEA_TEST_SHARED_DATA_DIR) + "/marine/bundg_zeus_9.log");
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  nmea_vessel v;
  nmea_vessel_init(&v);
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  nmea_reader_feed_lines(
      &reader, log.data(), static_cast<int>(log.size()),
      [](void* context, const nmea_line* line) {
        if (line->sentence != nullptr)
          nmea_vessel_merge(static_cast<nmea_vessel*>(context), line->sentence);
      },
      &v);
  char area[2048];
  const int n = nmea_vessel_write(area, sizeof area, &v, nullptr);
  ASSERT_GT(n, 0);
  const std::string written(area, static_cast<std::size_t>(n));
  // The route's sentences as the plotter sent them while no leg was active.
  for (const char* empty :
       {"$GPXTE,,,,,N,N*5E\r\n", "$GPBOD,,T,,M,,*47\r\n", "$GPRMB,,,,,,,,,,,,,,N*04\r\n",
        "$GPAPB,,,,,,,,,,,,,,,N*26\r\n", "$GPAAM,,,,N,*38\r\n"}) {
    EXPECT_NE(written.find(empty), std::string::npos) << empty << " in\n" << written;
  }
  // Read back, the same values.
  nmea_vessel back;
  nmea_vessel_init(&back);
  nmea_reader_init(&reader, 0);
  nmea_reader_feed_lines(
      &reader, area, n,
      [](void* context, const nmea_line* line) {
        if (line->sentence != nullptr)
          nmea_vessel_merge(static_cast<nmea_vessel*>(context), line->sentence);
      },
      &back);
  EXPECT_EQ(reader.malformed + reader.bad_checksum + reader.too_long, 0);
  for (nmea_reading nmea_vessel::*member :
       {&nmea_vessel::heading_sensor, &nmea_vessel::variation, &nmea_vessel::depth_below_transducer,
        &nmea_vessel::dpt_depth, &nmea_vessel::transducer_offset, &nmea_vessel::speed_through_water,
        &nmea_vessel::log_trip, &nmea_vessel::apparent_wind_angle, &nmea_vessel::true_wind_speed,
        &nmea_vessel::wind_direction_true, &nmea_vessel::wind_speed, &nmea_vessel::heel}) {
    EXPECT_NE((back.*member).kind, 0);
    EXPECT_NEAR((back.*member).value, (v.*member).value, 0.051);  // one decimal as written
    EXPECT_STREQ((back.*member).talker, (v.*member).talker);
  }
  // An active leg: each bearing written with its own reference, none mixed.
  const nmea_vessel active =
      merged({"$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V",
              "$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,012,T,013,M"});
  nmea_vessel_write_options route = {NMEA_VESSEL_KIND(NMEA_KIND_APB), 0};
  ASSERT_GT(nmea_vessel_write(area, sizeof area, &active, &route), 0);
  EXPECT_STREQ(
      area, framed("$GPAPB,A,A,0.10,R,N,V,V,11.0,M,DEST,12.0,T,13.0,M,A").append("\r\n").c_str());
  // 2.1 writes no mode fields.
  nmea_vessel_write_options old = {NMEA_VESSEL_KIND(NMEA_KIND_XTE), 210};
  ASSERT_GT(nmea_vessel_write(area, sizeof area, &v, &old), 0);
  EXPECT_STREQ(area, "$GPXTE,,,,,N*3C\r\n");
  // Too little room: nothing past the capacity.
  char small[64];
  std::memset(small, '#', sizeof small);
  EXPECT_EQ(nmea_vessel_write(small, 40, &v, nullptr), NMEA_WRITE_NO_ROOM);
  for (std::size_t i = 40; i < sizeof small; ++i) EXPECT_EQ(small[i], '#');
}

// The bounds of writing and merging: a sentence of exactly 82 bytes is written, one byte more is
// refused; a kind past the table merges nothing.
TEST(Instruments, TheLongestSentenceAndTheLastKind) {
  nmea_sentence s;
  std::memset(&s, 0, sizeof s);
  s.kind = NMEA_KIND_RTE;
  nmea_rte& r = s.as.rte;
  r = {1, 1, 'c', "R", 0, 0, {}, NMEA_RTE_ROUTE};
  // "$GPRTE,1,1,c,R" is 14 bytes and "*hh\r\n" 5: nine identifiers of six, each after a comma,
  // make 82.
  for (int i = 0; i < 9; ++i) {
    std::snprintf(r.waypoints[r.count++], NMEA_WAYPOINT_MAX + 1, "WPT%03d", i);
  }
  char out[NMEA_READ_MAX + 3];
  EXPECT_EQ(nmea_write_sentence(out, sizeof out, &s), 82);
  std::strcat(r.waypoints[8], "X");
  EXPECT_EQ(nmea_write_sentence(out, sizeof out, &s), NMEA_WRITE_REFUSED);

  nmea_vessel v;
  nmea_vessel_init(&v);
  // The last kind (GBS) has no place in the state; the others are no kinds of the table.
  for (const int kind : {0, NMEA_KINDS - 1, NMEA_KINDS, -1, NMEA_KIND_CUSTOM}) {
    s.kind = kind;
    EXPECT_EQ(nmea_vessel_merge(&v, &s), 0) << kind;
  }
  s.kind = NMEA_KIND_HSC;
  s.as.hsc = {10, 11, NMEA_HSC_TRUE};
  EXPECT_EQ(nmea_vessel_merge(&v, &s), 1);
}

// GBS, RAIM's expected errors and the satellite most likely failed: read with 4.10's system and
// signal IDs (hex digits), written back byte for byte; a satellite number no field holds is
// refused.
TEST(Instruments, GbsReadAndWrittenBack) {
  const std::string text = "$GNGBS,120000.00,1.200,0.900,2.400,205,0.010,-3.500,1.250,4,B*";
  unsigned sum = 0;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) sum ^= static_cast<unsigned char>(text[i]);
  char line[96];
  std::snprintf(line, sizeof line, "%s%02X", text.c_str(), sum);
  nmea_sentence s;
  ASSERT_EQ(nmea_read_sentence(line, static_cast<int>(std::strlen(line)), &s, 0), NMEA_READ_OK);
  ASSERT_EQ(s.kind, NMEA_KIND_GBS);
  const nmea_gbs& r = s.as.gbs;
  EXPECT_EQ(r.present, NMEA_GBS_TIME | NMEA_GBS_ERRORS | NMEA_GBS_FAILED | NMEA_GBS_PROBABILITY |
                           NMEA_GBS_BIAS | NMEA_GBS_BIAS_SIGMA | NMEA_GBS_SYSTEM_ID |
                           NMEA_GBS_SIGNAL_ID);
  EXPECT_EQ(r.failed, 205);
  EXPECT_EQ(r.system_id, 4);
  EXPECT_EQ(r.signal_id, 11);
  EXPECT_DOUBLE_EQ(r.bias, -3.5);
  char out[NMEA_READ_MAX + 3];
  const int n = nmea_write_sentence(out, sizeof out, &s);
  EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), std::string(line) + "\r\n");
  s.as.gbs.failed = 1000;
  EXPECT_EQ(nmea_write_sentence(out, sizeof out, &s), NMEA_WRITE_REFUSED);
}
