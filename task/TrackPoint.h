// One fix of the flown track, as a flight source with a clock measured it (a replayed flight
// log, a live NMEA stream). The task monitor judges the task on the legs between these fixes
// (MonitorTrack in task/TaskMonitor.h); the demo flight has no clock and no track.
#pragma once

#include <cstdint>

#include "nav/Position.h"

struct TrackPoint {
    Position position;    // the unit's grid
    int64_t utcMs = 0;    // UTC, ms since midnight of the flight's first day
    int32_t altitude = 0; // m above sea level
    int32_t groundKmh = 0;
    bool resumed =
        false; // the first fix after a pause or a lost stream: no leg from the one before
};
