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

// A box of four coordinates in the order objects and stored records keep them.
struct Bounds {
    int32_t north = 0; // largest latitude
    int32_t west = 0;  // smallest longitude
    int32_t south = 0; // smallest latitude
    int32_t east = 0;  // largest longitude

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// Coordinate units in one degree, one arc-minute and one arc-second.
inline constexpr int32_t kUnitsPerDegree = 36000;
inline constexpr int32_t kUnitsPerMinute = 600;
inline constexpr int32_t kUnitsPerSecond = 10;
