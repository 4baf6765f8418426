// The project's sample data files and real-world data files that nobody here wrote: each is
// read without a crash, with faults only where the store is full, and gives a known number of
// records.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "core/UnitReset.h"
#include "ImportTestUtil.h"
#include "core/kit/GUI.h"
#include "import/Import.h"
#include "map/Airspace.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "ui/MessageBox.h"
#include "waypoints/Waypoint.h"

namespace {

using importtest::Airspaces;
using importtest::ElementTypes;
using importtest::Offsets;

bool Exists(const std::string& path) {
    return std::ifstream(path).good();
}

class ImportRealDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        GUI_Init();
        ASSERT_TRUE(ResetUnit());
    }
};

TEST_F(ImportRealDataTest, EachFileGivesItsRecordCount) {
    struct Case {
        const char* path;
        int32_t type;
        uint32_t loaded;
        uint32_t faults;
        uint32_t notStored; // records the full store could not take (no faults of the file)
        bool storeFull;
        // Airspaces whose lower limit is a flight level (reference STD).
        uint32_t lowerFlightLevels;
    };
    const Case cases[] = {
        {"data/NX300AS.txt", kAirspaceFileType, 26, 0, 0, false, 7},
        {"data/NX300WP.wht", kWaypointFileType, 53, 0, 0, false, 0},
        // 288 blocks, of which 18 only carry drawing styles and no geometry; 30 airspaces write
        // their lower limit "AL FL 65", with a blank
        {"../shared/testdata/CZ-airspace.txt", kAirspaceFileType, 270, 0, 0, false, 33},
        {"../shared/testdata/Germany-airspace.txt", kAirspaceFileType, 677, 0, 0, false, 98},
        // starts with a UTF-8 byte-order mark
        {"../shared/testdata/Switzerland-airspace.txt", kAirspaceFileType, 334, 0, 0, false, 0},
        {"../shared/testdata/SI-airspace.txt", kAirspaceFileType, 58, 0, 0, false, 8},
        // 1646 airspaces, far more than the record area holds: the rest are left out
        {"../shared/testdata/France-airspace.txt", kAirspaceFileType, 208, 0, 1438, true, 8},
        {"../shared/testdata/CZ-waypoints.wht", kWaypointFileType, 835, 0, 0, false, 0},
        // 6269 points, more than the record area holds
        {"../shared/testdata/DE-waypoints.wht", kWaypointFileType, 2941, 0, 3328, true, 0},
    };
    int missingShared = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (!Exists(c.path)) {
            // The shared real-world files lie beside the project, not in it; a
            // checkout elsewhere has only the project's own files.
            if (std::string(c.path).rfind("../shared/", 0) == 0) {
                ++missingShared;
                continue;
            }
            ADD_FAILURE() << "missing data file (tests run from the project root)";
            continue;
        }
        ASSERT_TRUE(ResetUnit());
        ImportFile(c.path, c.type, false, false);
        const ImportOutcome& o = LastImport();
        EXPECT_EQ(o.loaded, c.loaded);
        EXPECT_EQ(o.faults, c.faults);
        EXPECT_EQ(o.notStored, c.notStored);
        EXPECT_EQ(o.storeFull, c.storeFull);
        if (c.type == kAirspaceFileType) {
            const auto all = Airspaces();
            EXPECT_EQ(all.size(), c.loaded);
            uint32_t lowerFlightLevels = 0;
            for (uint32_t a : all) {
                EXPECT_GT(ElementTypes(a).size(), 0u);
                EXPECT_LT(ReadAirspaceClass(RecordBase(), a), kAirspaceClassCount);
                if (ReadLowerReference(RecordBase(), a) ==
                    static_cast<uint8_t>(AltitudeReference::STD))
                    ++lowerFlightLevels;
            }
            EXPECT_EQ(lowerFlightLevels, c.lowerFlightLevels);
        } else {
            EXPECT_EQ(Offsets(WaypointDatabase()).size() + Offsets(AirfieldDatabase()).size(),
                      c.loaded);
        }
        EXPECT_LE(RecordArea().writeOffset, kRecordAreaEnd - kRecordAreaStart);
    }
    if (missingShared > 0) {
        GTEST_SKIP() << missingShared << " shared real-world files are not beside this checkout";
    }
}

TEST_F(ImportRealDataTest, SampleWaypointFileHasTheDescribedPoints) {
    ImportFile("data/NX300WP.wht", kWaypointFileType, false, false);
    std::map<int32_t, int> kinds;
    for (uint32_t a : Offsets(AirfieldDatabase())) ++kinds[ReadAirfieldKind(RecordBase(), a)];
    EXPECT_EQ(kinds, (std::map<int32_t, int>{{0, 11}, {1, 3}, {2, 3}, {3, 6}}));
    EXPECT_EQ(Offsets(WaypointDatabase()).size(), 30u);
    // every point lies within about a degree of the demo start position (49.8 N, 11.84 E)
    for (const Database* db : {&WaypointDatabase(), &AirfieldDatabase()}) {
        for (uint32_t offset : Offsets(*db)) {
            const Position p = ReadWaypointPosition(RecordBase(), offset);
            EXPECT_NEAR(p.lat, 1793000, 36000) << ReadWaypointName(RecordBase(), offset);
            EXPECT_NEAR(p.lon, 426250, 54000) << ReadWaypointName(RecordBase(), offset);
        }
    }
}

TEST_F(ImportRealDataTest, SampleAirspaceFileHasTheDescribedClasses) {
    ImportFile("data/NX300AS.txt", kAirspaceFileType, false, false);
    std::map<std::string, int> classes;
    for (uint32_t a : Airspaces()) {
        ++classes[AirspaceClassLetter(ReadAirspaceClass(RecordBase(), a))];
        const Bounds box = ReadAirspaceBounds(RecordBase(), a);
        EXPECT_NEAR((box.north + box.south) / 2, 1793000, 2 * 36000);
        EXPECT_NEAR((box.east + box.west) / 2, 426250, 2 * 54000);
    }
    EXPECT_EQ(classes, (std::map<std::string, int>{{"CTR", 2},
                                                   {"C", 3},
                                                   {"E", 5},
                                                   {"F", 1},
                                                   {"TMZ", 2},
                                                   {"R", 3},
                                                   {"Q", 3},
                                                   {"TRA", 2},
                                                   {"GP", 2},
                                                   {"W", 3}}));
}

} // namespace
