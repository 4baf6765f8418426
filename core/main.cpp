// The nx320 program: the firmware inside the device frame.
#include "core/FlightSources.h"
#include "core/MainTask.h"
#include "core/RunOptions.h"
#include "core/UnitOptions.h"
#include "core/UnitState.h"
#include "core/frame/SIM.h"
#include "store/RecordStore.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The flight source of the command line is opened before the frame starts, so that a file that
// cannot be flown is an error at once.
bool OpenCommandLineSource(const SIM_FLIGHT_SOURCE& source, std::string* error) {
    if (Options().fly) {
        if (!source.kind.empty()) {
            *error = "only one flight source, --fly, --igc or --nmea";
            return false;
        }
        return true;
    }
    if (!OpenFlightSource(source.kind, source.value, source.speed, error)) return false;
    if (std::string said = CurrentFlightSource().Announcement(); !said.empty())
        std::fprintf(stderr, "nx320: %s\n", said.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // A recording replayed headless starts the run it recorded: its "option" lines join the
    // command line.
    std::vector<std::string> storage;
    std::vector<char*> pointers;
    if (const int rc = AddScriptOptions(argc, argv, storage, pointers); rc >= 0) return rc;
    // The window's recording keeps the run's options in its header.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--record") == 0)
            SIM_SetRecordedOptions(RecordedRunOptions(argc, argv, argv[i + 1]));
    }
    // The unit's own options; the frame reads the rest.
    if (const int rc = TakeUnitOptions(argc, argv); rc >= 0) return rc;
    if (const int rc = PrepareStartState(); rc >= 0) return rc;
    // The copy of a start state goes when the program ends, whichever way.
    struct StartStateCopy {
        ~StartStateCopy() { RemoveStartState(); }
    } startStateCopy;
    SetStateFolder(Options().stateFolder, Options().fresh);

    // The record store's memory lives from before the application task until its end.
    if (!AllocateMemoryBlock()) {
        std::fprintf(stderr, "nx320: cannot allocate the record store\n");
        return 1;
    }
    if (!Options().exportWaypoints.empty()) {
        // No window: the data folder is the one --data names, as for a run.
        for (int i = 1; i + 1 < argc; ++i) {
            if (std::strcmp(argv[i], "--data") != 0) continue;
            std::error_code ec;
            std::filesystem::current_path(argv[i + 1], ec);
            if (ec) {
                std::fprintf(stderr, "nx320: cannot use data directory %s\n", argv[i + 1]);
                return 2;
            }
        }
        return ExportKeptWaypoints(Options().exportWaypoints);
    }
    if (Options().fly) {
        std::string error;
        const std::string value = FlySourceValue(Options().flyWind, Options().thermalSeed, &error);
        if (!OpenFlightSource("fly", value, 1, &error)) {
            std::fprintf(stderr, "nx320: %s\n", error.c_str());
            return 2;
        }
    }
    SIM_SetSourceCheck(OpenCommandLineSource);
    const int rc = SIM_Main(argc, argv, MainTask);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUnitUsage();
        }
    }
    return rc;
}
