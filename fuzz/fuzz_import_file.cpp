// Fuzz target: ImportFile on whole files, read as the airspace file and then as the waypoint
// file, as at start-up.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzStore.h"
#include "import/Import.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"

namespace {

const std::string& Path() {
    static const std::string path = "/tmp/nx320_fuzz_import_" + std::to_string(getpid()) + ".dat";
    static const bool removedAtExit = std::atexit([] { std::remove(Path().c_str()); }) == 0;
    (void)removedAtExit;
    return path;
}

bool SummaryIs(const char* text) {
    const ImportOutcome& o = LastImport();
    return o.summary ==
           std::to_string(o.loaded) + " " + text + "; " + std::to_string(o.faults) + " faults";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(Path().c_str(), "wb");
    if (file == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    uint64_t lines = 0;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    if (size > 0 && data[size - 1] != '\n') ++lines;

    ResetStoreForInput();
    ResetAirspaceReader();
    const bool progress = size % 2 == 1;
    ImportFile(Path(), kAirspaceFileType, progress, false);
    if (!SummaryIs("Airspaces loaded")) __builtin_trap();
    // Every line, and the closing "ZZ", gives at most one count.
    if (uint64_t{LastImport().loaded} + LastImport().faults > lines + 1) __builtin_trap();

    ImportFile(Path(), kWaypointFileType, progress, false);
    if (!SummaryIs("Waypoints loaded")) __builtin_trap();
    // The waypoint reader counts every line, as a point or a fault.
    if (uint64_t{LastImport().loaded} + LastImport().faults != lines) __builtin_trap();
    if (progress && ImportProgress() != 100) __builtin_trap();
    if (RecordArea().writeOffset > kRecordAreaEnd - kRecordAreaStart) __builtin_trap();
    return 0;
}
