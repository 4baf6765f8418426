// The application task: splash screen, start-up and the pass loop.
#pragma once

// Runs the unit until the off key; returns 0.
int MainTask();

// The demo climb value of a wave phase (1..100): 22 sin(2 pi phase / 100) + 15,
// with the wave's own truncated constant.
double DemoClimb(int wavePhase);
// The needle value sent to the variometer for a wave phase (truncated toward zero).
int DemoNeedle(int wavePhase);

// Counters of the pass loop, kept by MainTask; exposed for tests.
struct PassCounters {
    int stepCounter = 5;
    int refreshCounter = 0;
    int wavePhase = 12;
    double smoothedClimb = 0.0;
};
