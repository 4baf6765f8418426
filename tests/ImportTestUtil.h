// Helpers shared by the import tests: reading back what an import stored. The data files a test
// imports are written into its own folder (tests/TestDir.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "map/Airspace.h"
#include "tests/TestDir.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

namespace importtest {

// Every record offset entered in the grid, in ascending order (each once).
inline std::vector<uint32_t> Offsets(const Database& db) {
    std::set<uint32_t> offsets;
    for (const auto& cell : db.cells) offsets.insert(cell->offsets.begin(), cell->offsets.end());
    return std::vector<uint32_t>(offsets.begin(), offsets.end());
}

// Every stored airspace in file order.
inline std::vector<uint32_t> Airspaces() {
    return Offsets(AirspaceDatabase());
}

// The types of the elements of a stored airspace, read through the element readers; checks that
// the record ends inside the written part of the record area.
inline std::vector<uint8_t> ElementTypes(uint32_t offset) {
    std::vector<uint8_t> types;
    const uint8_t* base = RecordBase();
    uint32_t element = FirstElementOffset(base, offset);
    for (uint16_t n = ReadElementCount(base, offset); n > 0; --n) {
        EXPECT_LT(element, RecordArea().writeOffset);
        if (element >= RecordArea().writeOffset) break;
        types.push_back(ReadElementType(base, element));
        element = NextElementOffset(base, element);
        EXPECT_NE(element, kNoRecord);
        if (element == kNoRecord) break;
    }
    EXPECT_LE(element, RecordArea().writeOffset);
    return types;
}

} // namespace importtest
