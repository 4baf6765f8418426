// The demo flight as a flight source: the climb wave of the pass loop and the demo aircraft
// along the current task; the infoboxes show the demo table's values.
#pragma once

#include "flight/FlightSource.h"

#include <cstdint>

// The demo start position: where the aircraft stands before a flight source moves it.
inline constexpr int32_t kDemoStartLatitude = 1793000;
inline constexpr int32_t kDemoStartLongitude = 426250;

// The demo climb value of a wave phase (1..100): 22 sin(2 pi phase / 100) + 15,
// with the wave's own truncated constant.
double DemoClimb(int wavePhase);
// The needle value sent to the variometer for a wave phase (truncated toward zero).
int DemoNeedle(int wavePhase);

// Demo value of an infobox catalogue entry; entries outside 0..25 give 0.
int32_t DemoInfoboxValue(int32_t entry);
// Sets every live infobox value to the demo value. The unit does so at start, before the flight
// source starts: the entries a source does not measure keep these values.
void LoadDemoInfoboxValues();

class DemoSource : public FlightSource {
public:
    bool Start(FixRecord& fix) override;
    void Pass(FixRecord& fix, int wavePhase) override;
    double Climb() const override { return climb_; }
    void Step(FixRecord& fix) override;
    Position RestPosition() const override;

private:
    double climb_ = 0.0;
};
