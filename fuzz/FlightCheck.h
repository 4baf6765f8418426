// What the flight-log fuzz targets check of any flight their reader gave: one fix counted per
// fix kept, times strictly rising, and a replay of it stepped through without fault.
#pragma once

#include <cstddef>

#include "flight/Track.h"

template <typename Flight> void CheckFlight(const Flight& flight, int stepMs) {
    if (static_cast<size_t>(flight.counts.fixes) != flight.fixes.size()) __builtin_trap();
    for (size_t i = 1; i < flight.fixes.size(); ++i)
        if (flight.fixes[i].timeMs <= flight.fixes[i - 1].timeMs) __builtin_trap();
    if (flight.fixes.empty()) return;
    TrackReplay replay(flight.fixes);
    for (int pass = 0; pass < 64 && !replay.AtEnd(); ++pass) {
        (void)replay.Values();
        replay.Advance(stepMs);
    }
    (void)replay.Values();
}
