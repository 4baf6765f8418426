// Fuzz target: ImportFile on whole files, read as the airspace file and then as the waypoint
// file, as at start-up.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzStore.h"
#include "import/Import.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"

namespace {

// The input goes into a file in memory, opened by the importer through its /proc path: a file on
// disk that is truncated and rewritten for every input costs a write-back on each close, more
// than reading a small input.
struct InputFile {
    int fd = -1;
    std::string path;
};

const InputFile& Input() {
    static const InputFile file = [] {
        InputFile f;
        f.fd = memfd_create("nx320_fuzz_import", 0);
        if (f.fd < 0) __builtin_trap();
        f.path = "/proc/self/fd/" + std::to_string(f.fd);
        return f;
    }();
    return file;
}

bool SummaryIs(const char* text) {
    const ImportOutcome& o = LastImport();
    return o.summary ==
           std::to_string(o.loaded) + " " + text + "; " + std::to_string(o.faults) + " faults";
}

// Whether the driver reads the input byte for byte (not as UTF-16): no UTF-16 byte-order mark
// and no NUL byte among the first bytes, from which it tells UTF-16 without a mark.
bool ReadAsBytes(const uint8_t* data, size_t size) {
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
        return false;
    for (size_t i = 0; i < size && i < 512; ++i) {
        if (data[i] == 0) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InputFile& input = Input();
    if (ftruncate(input.fd, 0) != 0) __builtin_trap();
    for (size_t done = 0; done < size;) {
        const ssize_t n = pwrite(input.fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) __builtin_trap();
        done += static_cast<size_t>(n);
    }

    // The lines the importer sees: a byte-order mark at the start is not part of the first; a
    // line ends at a line feed, or, in an input without any, at a carriage return. An input read
    // as UTF-16 has at most one line more than it has line feeds or carriage returns.
    const bool bytes = ReadAsBytes(data, size);
    const size_t from = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    uint64_t feeds = 0, returns = 0;
    for (size_t i = from; i < size; ++i) {
        feeds += data[i] == '\n';
        returns += data[i] == '\r';
    }
    const char ending = feeds > 0 ? '\n' : '\r';
    uint64_t lines = feeds > 0 ? feeds : returns;
    if (size > from && data[size - 1] != ending) ++lines;
    if (!bytes) lines = feeds + returns + 1;

    ResetStoreForInput();
    ResetAirspaceReader();
    const bool progress = size % 2 == 1;
    ImportFile(input.path, kAirspaceFileType, progress, false);
    if (!SummaryIs("Airspaces loaded")) __builtin_trap();
    // Every line, and the closing "ZZ", gives at most one count.
    if (uint64_t{LastImport().loaded} + LastImport().faults > lines + 1) __builtin_trap();

    ImportFile(input.path, kWaypointFileType, progress, false);
    if (!SummaryIs("Waypoints loaded")) __builtin_trap();
    // The unit's waypoint reader counts every line, as a point (stored, outside the region or
    // left out for room) or a fault. A CUP file's header, comments, empty lines and task lines
    // need not count, and its last task counts at the end.
    const ImportOutcome& o = LastImport();
    const uint64_t counted = uint64_t{o.loaded} + o.faults + o.notStored + o.outsideRegion;
    if (counted > lines + 1) __builtin_trap();
    if (bytes && !o.cup && counted != lines) __builtin_trap();
    if (progress && ImportProgress() != 100) __builtin_trap();
    if (RecordArea().writeOffset > kRecordAreaEnd - kRecordAreaStart) __builtin_trap();
    ResetStoreForInput();
    ResetAirspaceReader();
    return 0;
}
