#include "core/DemoSource.h"

#include "store/NameList.h"
#include "task/DemoFlight.h"
#include "task/TaskData.h"

#include <cmath>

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
