// Fuzz target: the CUP line reader, fed the input line by line as one file (header, points, the
// task section), storing what it reads as the import does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzStore.h"
#include "import/CupLine.h"
#include "import/CupTask.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

namespace {

bool KeepPoint(const Airfield& point, bool isAirfield) {
    return (isAirfield ? AddAirfield(point) : AddWaypoint(point)) != kNoRecord;
}

bool KeepTask(const CupTask& task) {
    return StoreCupTask(task) == CupTaskResult::Stored;
}

constexpr CupSink kSink{KeepPoint, KeepTask};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetStoreForInput();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CupReader reader;
    size_t points = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // The bounded collector gives the reader the same fields as the whole line (no field of
        // an input this short is longer than what it keeps), however the line is cut into
        // pieces.
        CupLineBuilder builder;
        const size_t piece = 1 + line.size() % 7;
        for (size_t at = 0; at < line.size(); at += piece) {
            builder.Append(line.data() + at, std::min(piece, line.size() - at));
        }
        if (line.size() <= kCupFieldKeep && SplitCupLine(builder.Take()) != SplitCupLine(line))
            __builtin_trap();
        const uint32_t written = RecordArea().writeOffset;
        const int result = ReadCupLine(reader, line, kSink);
        if (result < 0 || result > 2) __builtin_trap();
        if (result == 0) {
            ++points;
            // The point reads back within the written part of the area, in the unit's lengths.
            if (RecordArea().writeOffset <= written) __builtin_trap();
            const Waypoint w = ReadWaypoint(RecordBase(), written);
            if (w.name.size() > kCupNameLength || w.remark.size() > kCupRemarkLength)
                __builtin_trap();
        }
        if (RecordArea().writeOffset > kRecordAreaEnd - kRecordAreaStart) __builtin_trap();
        start = end + 1;
    }
    const int last = FinishCupFile(reader, kSink);
    if (last != 1 && last != 2) __builtin_trap();
    if (StoredPoints() != points) __builtin_trap();
    ResetStoreForInput();
    return 0;
}
