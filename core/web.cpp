// The nx320 page: the firmware inside the web frame (built with Emscripten, see tools/web.sh).
// The sample data files are built into the page under /data, the unit's data folder; the files
// the pilot opens are put under /user by the page and named by unit options; the state lives in
// /state, which the page keeps in the browser's storage.
#include "core/FileKind.h"
#include "core/FlightSources.h"
#include "core/KeyInput.h"
#include "core/MainTask.h"
#include "core/UnitOptions.h"
#include "core/UnitState.h"

#include <emscripten.h>
#include "core/frame/SIM.h"
#include "core/frame/web/WebFrame.h"
#include "logger/FlightRecorder.h"
#include "store/RecordStore.h"

#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kStateFolder = "/state";

PassCounters counters;

// The options the page hands over: --airspace FILE, --waypoints FILE, --igc FILE, --nmea FILE
// (a recorded NMEA stream, replayed like a flight log), --speed N and --fresh, as on the command
// line.
bool TakeOptions(const std::vector<std::string>& options, std::string* igc, std::string* nmea,
                 int* speed, std::string* error) {
    Options() = UnitOptions{};
    for (size_t i = 0; i < options.size(); ++i) {
        const std::string& a = options[i];
        if (a == "--fresh") {
            Options().fresh = true;
            continue;
        }
        if (a == "--fly") {
            Options().fly = true;
            continue;
        }
        if (i + 1 >= options.size()) {
            *error = a + " needs a value";
            return false;
        }
        const std::string& v = options[++i];
        if (a == "--airspace") {
            Options().airspace = v;
        } else if (a == "--waypoints") {
            Options().waypoints = v;
        } else if (a == "--wind") {
            Options().flyWind = v;
        } else if (a == "--thermals") {
            Options().thermalSeed = v;
        } else if (a == "--igc") {
            *igc = v;
        } else if (a == "--nmea") {
            *nmea = v;
        } else if (a == "--speed") {
            *speed = std::atoi(v.c_str());
            if (*speed < 1 || *speed > 100) {
                *error = "bad value for --speed: " + v + " (1 to 100)";
                return false;
            }
        } else {
            *error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

bool Start(const std::vector<std::string>& options, std::string* error) {
    std::string igc, nmea;
    int speed = 1;
    if (!TakeOptions(options, &igc, &nmea, &speed, error)) return false;
    if (chdir(kDataFolder) != 0) {
        *error = "no data folder in the page";
        return false;
    }
    if (Options().fly) {
        const std::string fly = FlySourceValue(Options().flyWind, Options().thermalSeed, error);
        if (fly.empty() || !OpenFlightSource("fly", fly, 1, error)) return false;
    } else if (!igc.empty()) {
        if (!OpenFlightSource("igc", igc, speed, error)) return false;
    } else if (!nmea.empty()) {
        if (!OpenFlightSource("nmea", nmea, speed, error)) return false;
    } else {
        SetFlightSource(nullptr);
    }
    SetStateFolder(kStateFolder, Options().fresh);
    // Another tab of the page runs the unit and keeps the state: this one keeps nothing.
    SetStateHeldElsewhere(
        EM_ASM_INT({ return Module.nxSecondTab(); }) != 0 ? "The unit runs in another tab" : "");
    if (!AllocateMemoryBlock()) {
        *error = "cannot allocate the record store";
        return false;
    }
    counters = PassCounters{};
    counters.followTask = StartUnit();
    return true;
}

bool Pass() {
    SIM_BeginPass();
    RunPass(counters, 100);
    return appRunning.load() != 0;
}

void Stop() {
    StopUnit();
    // What the flight source skipped of its input.
    if (std::string summary = CurrentFlightSource().Summary(); !summary.empty())
        std::fprintf(stderr, "nx320: %s\n", summary.c_str());
}

std::string StateFile() {
    return StatePath();
}

// The flight being recorded and the recorder's logbook.
std::vector<std::string> KeptFiles() {
    const FlightRecorder& recorder = UnitRecorder();
    if (!recorder.IsOpen()) return {};
    return {recorder.Folder() + "/logbook", recorder.CurrentFile()};
}

} // namespace

// The recorded flights, newest first, one file name a line ("9CRX0051.IGC"): what the page
// offers to download.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nx_flights(void) {
    static std::string names;
    names.clear();
    for (const StoredFlight& f : ListStoredFlights(std::string(kStateFolder) + "/flights"))
        names += f.file + ".IGC\n";
    return names.c_str();
}

// The kind of a file the pilot opened, by its content: "airspace", "waypoints", "igc", "nmea",
// or "" when it is none of them (the page refuses it).
extern "C" EMSCRIPTEN_KEEPALIVE const char* nx_file_kind(const char* path) {
    return FileKindName(FileKindOf(path));
}

int main() {
    // The state file is known before the first start (the frame keeps what a run starts from).
    SetStateFolder(kStateFolder, false);
    SIM_RunWeb(SIM_WEB_APP{Start, Pass, Stop, StateFile, KeptFiles});
    return 0;
}
