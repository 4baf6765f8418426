// Fuzz target: the airspace line parser, fed the input line by line between "Z1" and "ZZ".
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>
#include <string_view>

#include "FuzzStore.h"
#include "import/Import.h"
#include "map/Airspace.h"
#include "map/AirspaceShape.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"

namespace {

std::set<uint32_t> StoredAirspaces() {
    std::set<uint32_t> offsets;
    for (const auto& cell : AirspaceDatabase().cells) {
        offsets.insert(cell->offsets.begin(), cell->offsets.end());
    }
    return offsets;
}

struct Tally {
    size_t stored = 0;
    uint32_t written = 0;

    // A line stores a record exactly when it answers 0; nothing else writes to the store.
    void Check(int result) {
        if (result != kLineData && result != kLineFault && result != kLineConsumed) {
            __builtin_trap();
        }
        const uint32_t now = RecordArea().writeOffset;
        if ((result == kLineData) != (now > written)) __builtin_trap();
        if (result == kLineData) ++stored;
        written = now;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetStoreForInput();
    ResetAirspaceReader();
    Tally tally;
    tally.Check(ParseAirspaceLine("Z1"));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        tally.Check(ParseAirspaceLine(text.substr(start, end - start)));
        start = end + 1;
    }
    tally.Check(ParseAirspaceLine("ZZ"));

    // Every stored record is in the grid and reads back: one to 20 elements, each inside the
    // written area, and bounds inside the world.
    const std::set<uint32_t> all = StoredAirspaces();
    if (all.size() != tally.stored) __builtin_trap();
    const uint8_t* base = RecordBase();
    const uint32_t written = RecordArea().writeOffset;
    for (uint32_t a : all) {
        const Bounds box = ReadAirspaceBounds(base, a);
        if (box.south > box.north || box.west > box.east) __builtin_trap();
        if (box.north > 90 * 36000 || box.south < -90 * 36000) __builtin_trap();
        if (box.east > 180 * 36000 || box.west < -180 * 36000) __builtin_trap();
        const uint16_t count = ReadElementCount(base, a);
        if (count == 0 || count > 20) __builtin_trap();
        uint32_t element = FirstElementOffset(base, a);
        for (uint16_t i = 0; i < count; ++i) {
            if (element >= written) __builtin_trap();
            element = NextElementOffset(base, element);
            if (element == kNoRecord || element > written) __builtin_trap();
        }
        // The map's outline at the closest and the widest zoom, and the containment test for a
        // point in the middle of the box, read any stored airspace.
        for (int32_t zoomKm : {2, 500}) {
            std::vector<Position> outline;
            AppendAirspaceOutline(base, a, zoomKm, outline);
            (void)PointInAirspace(base, box.south / 2 + box.north / 2, box.west / 2 + box.east / 2,
                                  a, zoomKm);
        }
    }
    ResetStoreForInput();
    ResetAirspaceReader();
    return 0;
}
