// The application task: splash screen, start-up and the pass loop.
#pragma once

#include "core/DemoSource.h"

#include <string>

// The exit code of a unit that had to stop: out of memory, or a thread that could not start.
inline constexpr int kUnitFaultExit = 3;

// Runs the unit until the off key; returns 0. When memory runs out anywhere in the unit, or a
// thread it needs cannot start, it stops instead: the kept state is written when it can be, one
// line on standard error says so, and it returns kUnitFaultExit.
int MainTask();

// Counters of the pass loop, kept by MainTask; exposed for tests and benchmarks.
struct PassCounters {
    int stepCounter = 5;
    int refreshCounter = 0;
    int wavePhase = 12;
    double smoothedClimb = 0.0;
    bool followTask = false; // the demo aircraft flies the current task
    int keepCounter = 0;     // passes since the kept state was last compared
};
// Passes between two looks at whether the kept state changed (one second of the pass clock).
inline constexpr int kKeepStatePasses = 10;

// The splash screen and the start-up order, as MainTask runs them. Answers whether the demo
// aircraft follows the current task (there is a task and the demo flight started on it).
bool StartUnit();
// One pass of the loop with the kit running for `delayMs` (100 in the unit).
void RunPass(PassCounters& c, int delayMs);
// Writes the kept points as a CUP file without a window: the waypoint file of the start is read
// and the kept state applied, as a run would. Answers the program's exit code.
int ExportKeptWaypoints(const std::string& file);
// Releases what the start-up took (and the flight source's reader), as MainTask does at its end
// (the kept state is written).
void StopUnit();
