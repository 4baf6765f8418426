// The application task: splash screen, start-up and the pass loop.
#pragma once

#include <string>

// Runs the unit until the off key; returns 0.
int MainTask();

// The demo climb value of a wave phase (1..100): 22 sin(2 pi phase / 100) + 15,
// with the wave's own truncated constant.
double DemoClimb(int wavePhase);
// The needle value sent to the variometer for a wave phase (truncated toward zero).
int DemoNeedle(int wavePhase);

// Counters of the pass loop, kept by MainTask; exposed for tests and benchmarks.
struct PassCounters {
    int stepCounter = 5;
    int refreshCounter = 0;
    int wavePhase = 12;
    double smoothedClimb = 0.0;
    bool followTask = false; // the demo aircraft flies the current task
};

// The splash screen and the start-up order, as MainTask runs them. Answers whether the demo
// aircraft follows the current task (there is a task and the demo flight started on it).
bool StartUnit();
// One pass of the loop with the kit running for `delayMs` (100 in the unit).
void RunPass(PassCounters& c, int delayMs);
// Writes the kept points as a CUP file without a window: the waypoint file of the start is read
// and the kept state applied, as a run would. Answers the program's exit code.
int ExportKeptWaypoints(const std::string& file);
// Releases what the start-up took, as MainTask does at its end (the kept state is written).
void StopUnit();
