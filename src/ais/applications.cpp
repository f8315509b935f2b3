// The binary applications of types 6 and 8 that the library decodes, by one table each, at
// the lengths gpsd 3.22 takes them at (measured with gpsdecode).
#include <nmea/ais.h>

#include <cstddef>
#include <cstring>

#include "ais/bits.h"
#include "ais/layout.h"

namespace nmea::detail::ais {
namespace {

#define NMEA_AIS_APP_FIELD(start, width, form, record, member)                                     \
  FieldLayout {                                                                                    \
    start, width, form,                                                                            \
        static_cast<unsigned short>(offsetof(nmea_ais_application, as) + offsetof(record, member)) \
  }
#define U(start, width, record, member) NMEA_AIS_APP_FIELD(start, width, kUnsigned, record, member)
#define I(start, width, record, member) NMEA_AIS_APP_FIELD(start, width, kSigned, record, member)
#define T(start, width, record, member) NMEA_AIS_APP_FIELD(start, width, kText, record, member)

using W = nmea_ais_met_hydro;
// 8 : 1/31, IMO289 (360 bits).
constexpr FieldLayout kMetHydro[] = {
    I(56, 25, W, lon),         I(81, 24, W, lat),         U(105, 1, W, accuracy),
    U(106, 5, W, day),         U(111, 5, W, hour),        U(116, 6, W, minute),
    U(122, 7, W, wspeed),      U(129, 7, W, wgust),       U(136, 9, W, wdir),
    U(145, 9, W, wgustdir),    I(154, 11, W, airtemp),    U(165, 7, W, humidity),
    I(172, 10, W, dewpoint),   U(182, 9, W, pressure),    U(191, 2, W, pressuretend),
    U(193, 1, W, visgreater),  U(194, 7, W, visibility),  U(201, 12, W, waterlevel),
    U(213, 2, W, leveltrend),  U(215, 8, W, cspeed),      U(223, 9, W, cdir),
    U(232, 8, W, cspeed2),     U(240, 9, W, cdir2),       U(249, 5, W, cdepth2),
    U(254, 8, W, cspeed3),     U(262, 9, W, cdir3),       U(271, 5, W, cdepth3),
    U(276, 8, W, waveheight),  U(284, 6, W, waveperiod),  U(290, 9, W, wavedir),
    U(299, 8, W, swellheight), U(307, 6, W, swellperiod), U(313, 9, W, swelldir),
    U(322, 4, W, seastate),    I(326, 10, W, watertemp),  U(336, 3, W, preciptype),
    U(339, 9, W, salinity),    U(348, 2, W, ice)};
// 8 : 1/11, IMO236 (352 bits): latitude before longitude, no accuracy bit.
constexpr FieldLayout kMetHydro236[] = {
    I(56, 24, W, lat),        I(80, 25, W, lon),          U(105, 5, W, day),
    U(110, 5, W, hour),       U(115, 6, W, minute),       U(121, 7, W, wspeed),
    U(128, 7, W, wgust),      U(135, 9, W, wdir),         U(144, 9, W, wgustdir),
    U(153, 11, W, airtemp),   U(164, 7, W, humidity),     U(171, 10, W, dewpoint),
    U(181, 9, W, pressure),   U(190, 2, W, pressuretend), U(192, 8, W, visibility),
    U(200, 9, W, waterlevel), U(209, 2, W, leveltrend),   U(211, 8, W, cspeed),
    U(219, 9, W, cdir),       U(228, 8, W, cspeed2),      U(236, 9, W, cdir2),
    U(245, 5, W, cdepth2),    U(250, 8, W, cspeed3),      U(258, 9, W, cdir3),
    U(267, 5, W, cdepth3),    U(272, 8, W, waveheight),   U(280, 6, W, waveperiod),
    U(286, 9, W, wavedir),    U(295, 8, W, swellheight),  U(303, 6, W, swellperiod),
    U(309, 9, W, swelldir),   U(318, 4, W, seastate),     U(322, 10, W, watertemp),
    U(332, 3, W, preciptype), U(335, 9, W, salinity),     U(344, 2, W, ice)};

using L = nmea_ais_inland_static;
// 8 : 200/10 (168 bits).
constexpr FieldLayout kInlandStatic[] = {
    T(56, 48, L, vin),      U(104, 13, L, length),  U(117, 10, L, beam),  U(127, 14, L, shiptype),
    U(141, 3, L, hazard),   U(144, 11, L, draught), U(155, 2, L, loaded), U(157, 1, L, speed_q),
    U(158, 1, L, course_q), U(159, 1, L, heading_q)};

using A = nmea_ais_aton_monitoring;
// 6 : 235/10 and 250/10 (136 bits).
constexpr FieldLayout kAtonMonitoring[] = {
    U(88, 10, A, ana_int), U(98, 10, A, ana_ext1), U(108, 10, A, ana_ext2), U(118, 2, A, racon),
    U(120, 2, A, light),   U(122, 1, A, alarm),    U(123, 8, A, stat_ext),  U(131, 1, A, off_pos)};

using P = nmea_ais_persons;
// 6 : 200/55 (168 bits).
constexpr FieldLayout kInlandPersons[] = {U(88, 8, P, crew), U(96, 13, P, passengers),
                                          U(109, 8, P, personnel)};
// 6 : 1/16 (136 bits) and 8 : 1/16 (72 bits); the persons in `passengers`.
constexpr FieldLayout kPersons6[] = {U(88, 13, P, passengers)};
constexpr FieldLayout kPersons8[] = {U(56, 13, P, passengers)};

#undef U
#undef I
#undef T
#undef NMEA_AIS_APP_FIELD

// An application's row: the message type, DAC and FI, the message's bits it is taken at (0:
// any), and its layout.
struct App {
  int type, dac, fid, bits;
  int app;
  const FieldLayout* fields;
  int count;
  int encoded_bits;  // of the message an encoding writes
};
constexpr App kApps[] = {
    {8, 1, 31, 0, NMEA_AIS_APP_MET_HYDRO, kMetHydro, size_of(kMetHydro), 360},
    {8, 1, 11, 0, NMEA_AIS_APP_MET_HYDRO_236, kMetHydro236, size_of(kMetHydro236), 352},
    {8, 200, 10, 168, NMEA_AIS_APP_INLAND_STATIC, kInlandStatic, size_of(kInlandStatic), 168},
    {6, 235, 10, 0, NMEA_AIS_APP_ATON_MONITORING, kAtonMonitoring, size_of(kAtonMonitoring), 136},
    {6, 250, 10, 0, NMEA_AIS_APP_ATON_MONITORING, kAtonMonitoring, size_of(kAtonMonitoring), 136},
    {6, 200, 55, 168, NMEA_AIS_APP_INLAND_PERSONS, kInlandPersons, size_of(kInlandPersons), 168},
    {6, 1, 16, 0, NMEA_AIS_APP_PERSONS, kPersons6, size_of(kPersons6), 136},
    {8, 1, 16, 128, NMEA_AIS_APP_PERSONS, kPersons8, size_of(kPersons8), 128},
};

// The bits of a type 6 or 8 message's data where they lie in the message, after its header
// (left zero): for the application's layout, which counts from the message's first bit.
Bits bits_of(const nmea_ais& m) {
  const nmea_ais_binary& r = m.as.binary;
  Writer w;
  w.put_bits(0, m.type == 6 ? 88 : 56);
  write_data(w, r.data, r.bits);
  Bits b;
  std::memcpy(b.bytes, w.bytes, sizeof w.bytes);
  b.count = w.count;
  b.bad_characters = false;
  return b;
}

}  // namespace
}  // namespace nmea::detail::ais

using namespace nmea::detail::ais;

int nmea_ais_decode_application(const nmea_ais* m, nmea_ais_application* app) {
  if (app == nullptr) return NMEA_AIS_APP_NONE;
  std::memset(app, 0, sizeof *app);
  if (m == nullptr || (m->type != 6 && m->type != 8)) return NMEA_AIS_APP_NONE;
  const nmea_ais_binary& r = m->as.binary;
  const int header = m->type == 6 ? 88 : 56;
  for (const App& row : kApps) {
    if (row.type != m->type || row.dac != r.dac || row.fid != r.fid) continue;
    if (row.bits != 0 && header + r.bits != row.bits) continue;
    const Bits b = bits_of(*m);
    read_fields(b, row.fields, row.count, app);
    // gpsd takes 200/10 with a hazard of 5 or less only: more is no inland static data.
    if (row.app == NMEA_AIS_APP_INLAND_STATIC && app->as.inland_static.hazard > 5) {
      std::memset(app, 0, sizeof *app);
      return NMEA_AIS_APP_NONE;
    }
    app->app = row.app;
    return row.app;
  }
  return NMEA_AIS_APP_NONE;
}

int nmea_ais_encode_application(const nmea_ais_application* app, nmea_ais* m) {
  if (app == nullptr || m == nullptr || (m->type != 6 && m->type != 8)) return 0;
  // The row of the message's DAC where the application has several (6 : 235/10 and 250/10).
  const App* chosen = nullptr;
  for (const App& row : kApps) {
    if (row.app != app->app || row.type != m->type) continue;
    if (chosen == nullptr || row.dac == m->as.binary.dac) chosen = &row;
  }
  for (const App& row : kApps) {
    if (&row != chosen) continue;
    // The application's bits, written where they lie in the message, then taken as its data.
    Writer w;
    w.put_bits(0, m->type == 6 ? 88 : 56);
    write_fields(w, row.fields, row.count, app);
    if (w.count < row.encoded_bits) w.put_bits(0, row.encoded_bits - w.count);
    if (!w.ok) return 0;
    Bits b;
    std::memcpy(b.bytes, w.bytes, sizeof w.bytes);
    b.count = w.count;
    nmea_ais_binary& r = m->as.binary;
    const int header = m->type == 6 ? 88 : 56;
    r.dac = row.dac;
    r.fid = row.fid;
    r.bits = read_data(b, header, w.count, r.data, NMEA_AIS_DATA_BITS);
    return 1;
  }
  return 0;
}
