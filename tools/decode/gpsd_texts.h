// The words gpsd 3.22 gives the numbers of AIS's vocabularies (its members named "<name>_text"),
// as gpsdecode prints them; measured by encoding every value of each field with the library and
// reading gpsdecode -j's output.
#ifndef NMEA_DECODE_GPSD_TEXTS_H
#define NMEA_DECODE_GPSD_TEXTS_H

namespace nmea_decode::gpsd_texts {

// The number is the index, so the order of the entries is data: 0 gives "Under way using engine",
// 5 gives "Moored" and 15 gives "Not defined". Sixteen entries cover every value of a four-bit
// field. Entries 11 to 14 share one word, yet each must stay to keep 15 in its place.
constexpr const char* kStatus[16] = {
    "Under way using engine",
    "At anchor",
    "Not under command",
    "Restricted manoeuverability",
    "Constrained by her draught",
    "Moored",
    "Aground",
    "Engaged in fishing",
    "Under way sailing",
    "Reserved for HSC",
    "Reserved for WIG",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Not defined",
};

// Indexed by the ship type, 0 to 99. From 20 on, the tens digit picks a group, and in the groups
// 20, 40, 60, 70, 80 and 90 the last digit picks the detail: 72 is in the cargo group (70) with
// detail 2, "Cargo - Hazardous category B". The groups 30 and 50 have a separate meaning for each
// number instead, such as 52 for "Tug". The strings are output meant to match gpsdecode's, so
// their spelling and capitals, which differ slightly between groups, should be left as they are.
constexpr const char* kShipTypes[100] = {
    "Not available",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Wing in ground (WIG) - all ships of this type",
    "Wing in ground (WIG) - Hazardous category A",
    "Wing in ground (WIG) - Hazardous category B",
    "Wing in ground (WIG) - Hazardous category C",
    "Wing in ground (WIG) - Hazardous category D",
    "Wing in ground (WIG) - Reserved for future use",
    "Wing in ground (WIG) - Reserved for future use",
    "Wing in ground (WIG) - Reserved for future use",
    "Wing in ground (WIG) - Reserved for future use",
    "Wing in ground (WIG) - Reserved for future use",
    "Fishing",
    "Towing",
    "Towing: length exceeds 200m or breadth exceeds 25m",
    "Dredging or underwater ops",
    "Diving ops",
    "Military ops",
    "Sailing",
    "Pleasure Craft",
    "Reserved",
    "Reserved",
    "High speed craft (HSC) - all ships of this type",
    "High speed craft (HSC) - Hazardous category A",
    "High speed craft (HSC) - Hazardous category B",
    "High speed craft (HSC) - Hazardous category C",
    "High speed craft (HSC) - Hazardous category D",
    "High speed craft (HSC) - Reserved for future use",
    "High speed craft (HSC) - Reserved for future use",
    "High speed craft (HSC) - Reserved for future use",
    "High speed craft (HSC) - Reserved for future use",
    "High speed craft (HSC) - No additional information",
    "Pilot Vessel",
    "Search and Rescue vessel",
    "Tug",
    "Port Tender",
    "Anti-pollution equipment",
    "Law Enforcement",
    "Spare - Local Vessel",
    "Spare - Local Vessel",
    "Medical Transport",
    "Ship according to RR Resolution No. 18",
    "Passenger - all ships of this type",
    "Passenger - Hazardous category A",
    "Passenger - Hazardous category B",
    "Passenger - Hazardous category C",
    "Passenger - Hazardous category D",
    "Passenger - Reserved for future use",
    "Passenger - Reserved for future use",
    "Passenger - Reserved for future use",
    "Passenger - Reserved for future use",
    "Passenger - No additional information",
    "Cargo - all ships of this type",
    "Cargo - Hazardous category A",
    "Cargo - Hazardous category B",
    "Cargo - Hazardous category C",
    "Cargo - Hazardous category D",
    "Cargo - Reserved for future use",
    "Cargo - Reserved for future use",
    "Cargo - Reserved for future use",
    "Cargo - Reserved for future use",
    "Cargo - No additional information",
    "Tanker - all ships of this type",
    "Tanker - Hazardous category A",
    "Tanker - Hazardous category B",
    "Tanker - Hazardous category C",
    "Tanker - Hazardous category D",
    "Tanker - Reserved for future use",
    "Tanker - Reserved for future use",
    "Tanker - Reserved for future use",
    "Tanker - Reserved for future use",
    "Tanker - No additional information",
    "Other Type - all ships of this type",
    "Other Type - Hazardous category A",
    "Other Type - Hazardous category B",
    "Other Type - Hazardous category C",
    "Other Type - Hazardous category D",
    "Other Type - Reserved for future use",
    "Other Type - Reserved for future use",
    "Other Type - Reserved for future use",
    "Other Type - Reserved for future use",
    "Other Type - no additional information",
};

// Covers 0 to 8 only, fewer than a four-bit field can hold. A lookup of 9 through word gives the
// caller's fallback text, so that fallback decides what is printed for the higher numbers.
constexpr const char* kEpfd[9] = {
    "Undefined",
    "GPS",
    "GLONASS",
    "Combined GPS/GLONASS",
    "Loran-C",
    "Chayka",
    "Integrated navigation system",
    "Surveyed",
    "Galileo",
};

// Indexed by the type of aid, 0 to 31, which is every value of five bits. Beacons take 9 to 19 and
// the marks of the same meaning follow in the same order 11 places later: 9 is "Beacon, Cardinal
// N" and 20 is "Cardinal Mark N", 18 is "Beacon, Safe water" and 29 is "Safe Water".
constexpr const char* kAidTypes[32] = {
    "Unspecified",
    "Reference point",
    "RACON",
    "Fixed offshore structure",
    "Spare, Reserved for future use.",
    "Light, without sectors",
    "Light, with sectors",
    "Leading Light Front",
    "Leading Light Rear",
    "Beacon, Cardinal N",
    "Beacon, Cardinal E",
    "Beacon, Cardinal S",
    "Beacon, Cardinal W",
    "Beacon, Port hand",
    "Beacon, Starboard hand",
    "Beacon, Preferred Channel port hand",
    "Beacon, Preferred Channel starboard hand",
    "Beacon, Isolated danger",
    "Beacon, Safe water",
    "Beacon, Special mark",
    "Cardinal Mark N",
    "Cardinal Mark E",
    "Cardinal Mark S",
    "Cardinal Mark W",
    "Port hand Mark",
    "Starboard hand Mark",
    "Preferred Channel Port hand",
    "Preferred Channel Starboard hand",
    "Isolated danger",
    "Safe Water",
    "Special Mark",
    "Light Vessel / LANBY / Rigs",
};

// Several numbers share a text here: 6 to 9 are all "Regional use and inland waterways", and 1 and
// 10 to 15 are all reserved. The station type therefore cannot be recovered from its words, and a
// report that needs the number has to give it as well.
constexpr const char* kStationTypes[16] = {
    "All types of mobiles",
    "Reserved for future use",
    "All types of Class B mobile stations",
    "SAR airborne mobile station",
    "Aid to Navigation station",
    "Class B shipborne mobile station",
    "Regional use and inland waterways",
    "Regional use and inland waterways",
    "Regional use and inland waterways",
    "Regional use and inland waterways",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
    "Reserved for future use",
};

// Four entries for a two-bit value, 0 to 3; 2 is the working state, "RACON operational".
constexpr const char* kRacon[4] = {
    "No RACON installed",
    "RACON not monitored",
    "RACON operational",
    "RACON ERROR",
};

// Laid out like kRacon, but here 1 is the working state, "Light ON", and 2 is "Light OFF", so the
// two tables cannot stand in for each other.
constexpr const char* kLight[4] = {
    "No light or no monitoring",
    "Light ON",
    "Light OFF",
    "Light ERROR",
};

// Up to 3 the index is also the number of cones or lights. 4 is the B-Flag rather than a count,
// and 5 means unknown; 6 and up have no entry.
constexpr const char* kHazard[6] = {
    "0 blue cones/lights", "1 blue cone/light", "2 blue cones/lights",
    "3 blue cones/lights", "4 B-Flag",          "Unknown",
};

// 0 is the default that says nothing about the load, so it must not be read as unloaded, which is
// 1. The last entry gives 3 a text of its own, so a two-bit value does not reach word's fallback.
constexpr const char* kLoaded[4] = {
    "N/A (default)",
    "Unloaded",
    "Loaded",
    "INVALID LOAD STATUS",
};

// Eight entries for a three-bit value. Both 0 and 6 are reserved, and 7, the highest, stands for
// no information.
constexpr const char* kPrecipitation[8] = {
    "reserved", "rain", "thunderstorm", "freezing rain", "mixed/ice", "snow", "reserved", "N/A",
};

// 0 is "no" and 1 is "yes", but the value is not a boolean: 2 is reserved and 3 means not
// available, so a test for nonzero would take both for ice.
constexpr const char* kIce[4] = {
    "no",
    "yes",
    "reserved",
    "N/A",
};

// A code with its words. The codes are sparse, running from 31 to 8370, so they are kept as pairs
// to be searched instead of as an index into a table.
struct EriType {
  int code;
  const char* text;
};
// Each code appears once, so the order does not change what eri_type finds, and a new pair can go
// anywhere; ascending order only helps the reader. Different codes may share words: 99 and 8000
// are both "Vessel, type unknown", and 79 and 8010 are both "Motor freighter". The compiler takes
// the array's size from the list.
constexpr EriType kEriTypes[] = {
    {31, "Tug freighter, coupled"},
    {79, "Motor freighter"},
    {80, "Motor tanker, liquid cargo, type N"},
    {89, "Motor tanker"},
    {90, "Tankbarge, liquid cargo, type N"},
    {99, "Vessel, type unknown"},
    {8000, "Vessel, type unknown"},
    {8010, "Motor freighter"},
    {8020, "Motor tanker"},
    {8021, "Motor tanker, liquid cargo, type N"},
    {8022, "Motor tanker, liquid cargo, type C"},
    {8023, "Motor tanker, dry cargo as if liquid (e.g. cement)"},
    {8030, "Container vessel"},
    {8040, "Gas tanker"},
    {8050, "Motor freighter, tug"},
    {8060, "Motor tanker, tug"},
    {8070, "Motor freighter with one or more ships alongside"},
    {8080, "Motor freighter with tanker"},
    {8090, "Motor freighter pushing one or more freighters"},
    {8100, "Motor freighter pushing at least one tank-ship"},
    {8110, "Tug, freighter"},
    {8120, "Tug, tanker"},
    {8130, "Tug freighter, coupled"},
    {8140, "Tug, freighter/tanker, coupled"},
    {8150, "Freightbarge"},
    {8160, "Tankbarge"},
    {8161, "Tankbarge, liquid cargo, type N"},
    {8162, "Tankbarge, liquid cargo, type C"},
    {8163, "Tankbarge, dry cargo as if liquid (e.g. cement)"},
    {8170, "Freightbarge with containers"},
    {8180, "Tankbarge, gas"},
    {8210, "Pushtow, one cargo barge"},
    {8220, "Pushtow, two cargo barges"},
    {8230, "Pushtow, three cargo barges"},
    {8240, "Pushtow, four cargo barges"},
    {8250, "Pushtow, five cargo barges"},
    {8260, "Pushtow, six cargo barges"},
    {8270, "Pushtow, seven cargo barges"},
    {8280, "Pushtow, eigth cargo barges"},
    {8290, "Pushtow, nine or more barges"},
    {8310, "Pushtow, one tank/gas barge"},
    {8320, "Pushtow, two barges at least one tanker or gas barge"},
    {8330, "Pushtow, three barges at least one tanker or gas barge"},
    {8340, "Pushtow, four barges at least one tanker or gas barge"},
    {8350, "Pushtow, five barges at least one tanker or gas barge"},
    {8360, "Pushtow, six barges at least one tanker or gas barge"},
    {8370, "Pushtow, seven barges at least one tanker or gas barg"},
};

// The words of a vocabulary's value, or `other` for one past its table.
template <int N>
const char* word(const char* const (&table)[N], int value, const char* other) {
  // N is deduced from the table, so the bound follows its declared size. Both ends are tested
  // before the index is used: with kStatus, 15 gives "Not defined", while 16 and -1 give `other`.
  // If a table's declared size is raised without adding strings, the new slots are null pointers
  // that pass this test and are returned.
  return value >= 0 && value < N ? table[value] : other;
}

// 70 gives "Cargo - all ships of this type"; 100 and up, or a negative number, give the fallback.
inline const char* ship_type(int value) { return word(kShipTypes, value, "INVALID SHIP TYPE"); }

// Compares the code with each pair in turn and returns at the first match: 8030 gives "Container
// vessel". A code between entries, such as 8200, matches nothing and gets the text after the loop.
// Either way the result is a string literal, which lives as long as the program and must not be
// freed.
inline const char* eri_type(int code) {
  for (const EriType& e : kEriTypes) {
    if (e.code == code) return e.text;
  }
  return "Illegal ship type value.";
}

}  // namespace nmea_decode::gpsd_texts

#endif  // NMEA_DECODE_GPSD_TEXTS_H
