// One line of the waypoint file ("NX300WP.wht"): 14 comma-separated fields, read into a
// waypoint (field 3 empty) or an airfield (field 3 not empty). The reader only reads: it stores
// nothing and shows nothing.
#pragma once

#include <string_view>

#include "waypoints/Waypoint.h"

struct WaypointLine {
    bool valid = false;      // false: a fault (no accepted coordinates)
    bool isAirfield = false; // field 3 not empty; `point` then holds the airfield fields too
    Airfield point;
};

// A field 3 starting with a letter other than A, F, S, L gives an airfield of kind 0.
WaypointLine ReadWaypointLine(std::string_view line);
