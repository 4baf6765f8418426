#include "core/DemoSource.h"

#include "store/NameList.h"
#include "task/DemoFlight.h"
#include "task/TaskData.h"

#include <array>
#include <cmath>

namespace {

// Demo values of the infobox catalogue entries, in the scale of each entry's format kind.
constexpr std::array<int32_t, kInfoboxValueCount> kDemoInfoboxValues = {
    0,      // 0  (none)
    10,     // 1  climb rate, 0.1 m/s
    8,      // 2  netto rate
    10,     // 3  average
    5,      // 4  netto average
    73,     // 5  ground speed, km/h
    75,     // 6  IAS
    76,     // 7  TAS
    -3,     // 8  delta V
    1430,   // 9  altitude STD, m
    1420,   // 10 altitude QNH, m
    1030,   // 11 altitude QFE, m
    3718,   // 12 altitude STD, ft
    3692,   // 13 altitude QNH, ft
    2687,   // 14 altitude QFE, ft
    1410,   // 15 altitude GPS, m
    123,    // 16 AAT delta time, signed hhmm
    142800, // 17 UTC time, hhmmss
    6,      // 18 satellites
    23800,  // 19 flight time, hhmmss
    250,    // 20 temperature, 0.1 degree Celsius
    124,    // 21 battery, 0.1 V
    0,      // 22 compass heading
    0,      // 23 crosswind direction
    45,     // 24 crosswind speed, km/h
    0,      // 25 not selectable
};

} // namespace

int32_t DemoInfoboxValue(int32_t entry) {
    if (entry < 0 || entry >= kInfoboxValueCount) return 0;
    return kDemoInfoboxValues[static_cast<size_t>(entry)];
}

void LoadDemoInfoboxValues() {
    for (int32_t e = 0; e < kInfoboxValueCount; ++e) SetInfoboxValue(e, DemoInfoboxValue(e));
}

double DemoClimb(int wavePhase) {
    double s = std::sin(6.2831853072 * 0.01 * wavePhase);
    return (20.0 * s + 15.0) + 2.0 * s;
}

int DemoNeedle(int wavePhase) {
    return static_cast<int>(DemoClimb(wavePhase));
}

bool DemoSource::Start(FixRecord&) {
    // The demo aircraft flies the current task when there is one.
    return !TaskNames().entries.empty() && DemoTaskStart();
}

void DemoSource::Pass(FixRecord&, int wavePhase) {
    climb_ = DemoClimb(wavePhase);
}

void DemoSource::Step(FixRecord& fix) {
    DemoTaskStep(&fix);
}

Position DemoSource::RestPosition() const {
    return Position{kDemoStartLatitude, kDemoStartLongitude};
}
