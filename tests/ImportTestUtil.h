// Helpers shared by the import tests: reading back what an import stored, and writing data
// files into the test's temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "map/Airspace.h"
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

// A path for a scratch file in the temporary directory, its name made unique to this process, so
// that two test runs at the same time (two build folders) never share a file.
inline std::string ScratchPath(const std::string& name) {
    return ::testing::TempDir() + "nx320_" + std::to_string(getpid()) + "_" + name;
}

// A file in the test's temporary directory with exactly these bytes; returns its path.
inline std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = ScratchPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace importtest
