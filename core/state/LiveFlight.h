// The flight as the flight computer last worked it out, for the parts that judge or record it
// (the task monitor, the recorder): whether a measuring source flies, the time, the altitude above
// sea level and the ground speed. Written by the flight computer only, read on the application
// thread.
#pragma once

#include <cstdint>

struct LiveFlight {
    bool live = false;      // a measuring source flies (false: the demo flight)
    int64_t utcMs = 0;      // UTC since the midnight of the flight's first day
    double altitude = 0.0;  // m above sea level (QNH, or GNSS without a pressure altitude)
    double groundKmh = 0.0; // km/h
    bool circling = false;  // the glider is circling (wind estimation)
};

LiveFlight& GetLiveFlight();
void ResetLiveFlight();
