// Positions and boxes on the unit's coordinate grid: signed 32-bit integers in units of
// 1/36000 degree (a tenth of an arc-second), north and east positive.
#pragma once

#include <cstdint>

// Latitude then longitude.
struct Position {
    int32_t lat = 0;
    int32_t lon = 0;

    friend bool operator==(const Position&, const Position&) = default;
};

// A box of four coordinates. Objects and stored records keep them in the order north, west,
// south, east, which is the order of the fields (and of brace initialisation); the record
// readers and the element boxes of the airspace model think in the order south, north, west,
// east, and build their boxes with BoundsSNWE. Both are the same type.
struct Bounds {
    int32_t north = 0; // largest latitude
    int32_t west = 0;  // smallest longitude
    int32_t south = 0; // smallest latitude
    int32_t east = 0;  // largest longitude

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// A box given in the reading order: south, north, west, east.
inline constexpr Bounds BoundsSNWE(int32_t south, int32_t north, int32_t west, int32_t east) {
    return Bounds{north, west, south, east};
}

// Coordinate units in one degree, one arc-minute and one arc-second.
inline constexpr int32_t kUnitsPerDegree = 36000;
inline constexpr int32_t kUnitsPerMinute = 600;
inline constexpr int32_t kUnitsPerSecond = 10;
