// The unit's own options of the nx320 program (the device frame reads the others): which data
// files to read instead of the ones in the data folder, where the kept state lives, and the
// export of the pilot's points. File names are made absolute when read, since the frame changes
// into the data folder afterwards.
#pragma once

#include <string>

struct UnitOptions {
    std::string waypoints;       // --waypoints FILE: instead of NX300WP.wht / NX300WP.cup
    std::string airspace;        // --airspace FILE: instead of NX300AS.txt
    std::string stateFolder;     // --state DIR: the kept state; empty: nothing is kept
    bool fresh = false;          // --fresh: start fresh, replace the state at the next write
    std::string stateFrom;       // --state-from FILE: start from a copy of this kept state
    std::string exportWaypoints; // --export-waypoints FILE: write the points as CUP, no window
    bool fly = false;            // --fly: the pilot flies a glider himself
    std::string flyWind;         // --wind DIR/KMH: the wind he flies in ("" calm)
    std::string thermalSeed;     // --thermals SEED: the thermal field ("" the default)
};

UnitOptions& Options();

// Takes the unit's options out of argv (the rest stays for the frame, in order). Answers -1 to
// go on, or the exit code after an error (printed on standard error). "--help" is left in argv
// and the unit's lines are printed after the frame's by PrintUnitUsage.
int TakeUnitOptions(int& argc, char** argv);
void PrintUnitUsage();

// The value of the "fly" flight source for --wind and --thermals ("" with a message in `error`
// for a bad one).
std::string FlySourceValue(const std::string& wind, const std::string& seed, std::string* error);

// The waypoint file of the start: --waypoints, else NX300WP.wht in the working directory, or
// NX300WP.cup when there is no NX300WP.wht.
std::string WaypointFileAtStart();
// The airspace file of the start: --airspace, else NX300AS.txt.
std::string AirspaceFileAtStart();
