// Live flight data of the unit: the aircraft fix, the wind, the glider polar and the values
// shown in the six infoboxes. One global instance of each record; all of them are read and
// written on the application thread only.
#pragma once

#include <cstdint>

// Aircraft position, track and glide path.
struct FixRecord {
    int32_t latitude = 0;  // 1/36000 degree, north positive
    int32_t longitude = 0; // 1/36000 degree, east positive
    int32_t track = 0;     // whole degrees 0..359, direction of flight
    int32_t reserved = 0;  // kept 0
    int32_t glidePath = 0; // metres, "GP" in the navigation box
};

// Wind as entered on the wind page (nothing else writes it in this build).
struct WindRecord {
    uint16_t direction = 0;  // degrees, direction the wind comes from
    uint16_t speed = 0;      // 0.1 m/s
    int16_t speedOffset = 0; // km/h, added (x 1/3.6) to the glide speed for arrival heights
};

// Glider polar: sink = a*v*v + b*v + c (v and sink in m/s), and the speed and sink used
// for arrival heights.
struct GliderPolar {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float glideSpeed = 0.0f; // m/s
    float glideSink = 0.0f;  // m/s, negative
};

FixRecord* GetFix();
WindRecord* GetWind();
GliderPolar* GetPolar();

// Start-up: sets the built-in polar of the demo glider.
void SetGliderPolar();

// The polar's vertical speed at air speed `v` (m/s): a*v*v + b*v + c, negative for a sink.
double PolarSink(const GliderPolar& polar, double v);

// Wind speed in 0.1 m/s from a speed entered in km/h (x 2.7777777777777777, truncated toward
// zero, kept within the 16-bit range of the record).
uint16_t WindSpeedFromKmh(int32_t kmh);

// Number of live infobox values (catalogue entries 0..24 plus one spare).
inline constexpr int32_t kInfoboxValueCount = 26;
// Highest infobox catalogue entry that can be chosen.
inline constexpr int32_t kInfoboxLastEntry = 24;
// Number of infoboxes on the main page, numbered 1..6.
inline constexpr int32_t kInfoboxCount = 6;

// The live value of a catalogue entry: 0 until the unit starts, then the demo flight's value
// until a flight source sets what it measures. Setting one updates every slot that shows the entry;
// entries outside 0..25 are ignored (and read as 0).
void SetInfoboxValue(int32_t entry, int32_t value);
int32_t InfoboxValue(int32_t entry);
// A figure the flight does not give: the entry's boxes show dashes until it is set again.
void ClearInfoboxValue(int32_t entry);
// Whether the entry has a value (false after ClearInfoboxValue; entries outside 0..25: false).
bool InfoboxValueKnown(int32_t entry);

// Loads the value slot of infobox `box` (1..6) with the live value of catalogue `entry`. An entry
// outside 0..24 is taken as entry 0 (empty box). Returns the entry actually used; a box
// outside 1..6 is ignored and 0 returned.
int32_t LoadInfoboxSlot(int32_t box, int32_t entry);

// Current value of infobox `box` (1..6); 0 for any other box number.
int32_t InfoboxSlotValue(int32_t box);

// Whether infobox `box` (1..6) has a value to show (false: dashes).
bool InfoboxSlotKnown(int32_t box);

// Catalogue entry whose value infobox `box` (1..6) holds; 0 for any other box number.
int32_t InfoboxSlotEntry(int32_t box);

// Puts every record and slot back to its power-on state (all zero).
void ResetFlightState();
