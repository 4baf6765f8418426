// The nx320 program: the firmware inside the device frame.
#include "core/FlightSources.h"
#include "core/MainTask.h"
#include "core/frame/SIM.h"
#include "store/RecordStore.h"

#include <cstdio>

namespace {

// The flight source of the command line is opened before the frame starts, so that a file that
// cannot be flown is an error at once.
bool OpenCommandLineSource(const SIM_FLIGHT_SOURCE& source, std::string* error) {
    return OpenFlightSource(source.kind, source.value, source.speed, error);
}

} // namespace

int main(int argc, char** argv) {
    // The record store's memory lives from before the application task until its end.
    if (!AllocateMemoryBlock()) {
        std::fprintf(stderr, "nx320: cannot allocate the record store\n");
        return 1;
    }
    SIM_SetSourceCheck(OpenCommandLineSource);
    return SIM_Main(argc, argv, MainTask);
}
