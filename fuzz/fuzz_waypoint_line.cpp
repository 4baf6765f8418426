// Fuzz target: the waypoint line parser, fed the input line by line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzStore.h"
#include "import/Import.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetStoreForInput();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t points = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const uint32_t written = RecordArea().writeOffset;
        const int result = ParseWaypointLine(text.substr(start, end - start));
        if (result != kLineData && result != kLineFault) __builtin_trap();
        // A point is one new record; a fault stores nothing.
        if (result == kLineFault && RecordArea().writeOffset != written) __builtin_trap();
        if (result == kLineData) {
            ++points;
            // The record reads back within the written part of the area.
            if (RecordArea().writeOffset <= written) __builtin_trap();
            const Waypoint w = ReadWaypoint(RecordBase(), written);
            if (w.name.size() > 255 || w.remark.size() > 255) __builtin_trap();
        }
        if (RecordArea().writeOffset > kRecordAreaEnd - kRecordAreaStart) __builtin_trap();
        start = end + 1;
    }
    if (StoredPoints() != points) __builtin_trap();
    ResetStoreForInput();
    return 0;
}
