// The pilot's region: a waypoint file keeps the points within "TP Region" of the home airfield
// (or of where the aircraft starts), the nearest first while the store has room, and says how
// many the region and the store left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestDir.h"
#include "config/Settings.h"
#include "core/DemoSource.h"
#include "core/StateFile.h"
#include "core/UnitReset.h"
#include "core/UnitState.h"
#include "import/Import.h"
#include "import/WaypointLine.h"
#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

namespace {

const Position kDemoStart{kDemoStartLatitude, kDemoStartLongitude};

// A point line of the unit's form at `lat`, `lon` (1/36000 degree, north and east).
std::string PointLine(const std::string& name, int32_t lat, int32_t lon, int id) {
    char line[160];
    const int32_t latMin = lat / 600, lonMin = lon / 600;
    std::snprintf(line, sizeof line, "%s,r,,%02d%02d.%03d,N,%03d%02d.%03d,E,100M,,,,,,%d",
                  name.c_str(), latMin / 60, latMin % 60, (lat % 600) * 1000 / 600, lonMin / 60,
                  lonMin % 60, (lon % 600) * 1000 / 600, id);
    return line;
}

struct Stored {
    uint32_t offset;
    Waypoint point;
};

// Every stored waypoint, in the order of its records.
std::vector<Stored> StoredWaypoints() {
    std::vector<uint32_t> offsets;
    for (const auto& cell : WaypointDatabase().cells)
        offsets.insert(offsets.end(), cell->offsets.begin(), cell->offsets.end());
    std::sort(offsets.begin(), offsets.end());
    std::vector<Stored> points;
    for (uint32_t o : offsets) points.push_back({o, ReadWaypoint(RecordBase(), o)});
    return points;
}

bool HasPoint(const std::string& name) {
    for (const NameEntry& e : PointNames().entries) {
        if (e.name == name) return true;
    }
    return false;
}

class RegionImport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ResetUnit()); }
    nxtest::TestDir dir;
};

TEST_F(RegionImport, PointsOutsideTheRadiusAreLeftOutAndCounted) {
    // Due north of the demo start: 1 km, 150 km, 250 km, 650 km.
    const auto north = [](double km) {
        return kDemoStart.lat + static_cast<int32_t>(km / 111.2 * 36000);
    };
    const std::string file = PointLine("Near", north(1), kDemoStart.lon, 1) + "\n" +
                             PointLine("Mid", north(150), kDemoStart.lon, 2) + "\n" +
                             PointLine("Far", north(250), kDemoStart.lon, 3) + "\n" +
                             PointLine("Farther", north(650), kDemoStart.lon, 4) + "\n";
    struct Case {
        bool limited;
        int32_t radius;
        std::vector<std::string> kept;
        const char* note; // nullptr: none
    };
    const Case cases[] = {
        {true, 200, {"Mid", "Near"}, "2 points outside 200 km not loaded"},
        {true, 300, {"Far", "Mid", "Near"}, "1 points outside 300 km not loaded"},
        {true, 600, {"Far", "Mid", "Near"}, "1 points outside 600 km not loaded"},
        {false, 0, {"Far", "Farther", "Mid", "Near"}, nullptr},
    };
    const std::string path = dir.Write("points.wht", file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        ASSERT_TRUE(ResetUnit());
        SetImportRegion(ImportRegion{c.limited, kDemoStart, c.radius});
        ImportFile(path, kWaypointFileType, false, false);
        std::vector<std::string> names;
        for (const NameEntry& e : WaypointNames().entries) names.push_back(e.name);
        EXPECT_EQ(names, c.kept);
        const ImportOutcome& o = LastImport();
        EXPECT_EQ(o.summary, std::to_string(c.kept.size()) + " Waypoints loaded; 0 faults");
        EXPECT_EQ(o.outsideRegion, 4 - c.kept.size());
        EXPECT_EQ(o.notes, c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
    }
}

// More points than the store holds: the nearest are kept, every stored point nearer than every
// point left out, and the stored ones keep the file's order.
TEST_F(RegionImport, NearestFirstWhenTheStoreIsFull) {
    std::string file;
    const int count = 6000;
    std::vector<double> distance(count);
    for (int i = 0; i < count; ++i) {
        // Far first in the file, on a spiral around the start.
        const double km = 1.0 + 0.09 * (count - i);
        const double angle = i * 2.399963;
        const int32_t lat =
            kDemoStart.lat + static_cast<int32_t>(km * std::cos(angle) / 111.2 * 36000);
        const int32_t lon =
            kDemoStart.lon + static_cast<int32_t>(km * std::sin(angle) / 71.7 * 36000);
        file += PointLine("P" + std::to_string(i), lat, lon, i) + "\n";
    }
    SetImportRegion(ImportRegion{true, kDemoStart, 600});
    ImportFile(dir.Write("many.wht", file), kWaypointFileType, false, false);
    const ImportOutcome& o = LastImport();
    EXPECT_TRUE(o.storeFull);
    EXPECT_EQ(o.faults, 0u);
    EXPECT_EQ(o.outsideRegion, 0u);
    EXPECT_GT(o.notStored, 0u);
    EXPECT_EQ(o.loaded + o.notStored, static_cast<uint32_t>(count));
    EXPECT_EQ(o.notes, std::vector<std::string>{"Memory full: " + std::to_string(o.notStored) +
                                                " points not loaded"});

    const std::vector<Stored> stored = StoredWaypoints();
    ASSERT_EQ(stored.size(), o.loaded);
    std::vector<bool> kept(count, false);
    int lastId = -1;
    for (const Stored& s : stored) {
        kept[s.point.id] = true;
        EXPECT_GT(s.point.id, lastId); // the file's order
        lastId = s.point.id;
    }
    // Every point kept is nearer than every point left out (the distances of the points as the
    // file gives them).
    double farthestKept = 0.0, nearestLeftOut = 1e9;
    std::istringstream lines(file);
    std::string line;
    for (int i = 0; std::getline(lines, line); ++i) {
        const double d = Distance(kDemoStart, ReadWaypointLine(line).point.position);
        if (kept[i]) {
            farthestKept = std::max(farthestKept, d);
        } else {
            nearestLeftOut = std::min(nearestLeftOut, d);
        }
    }
    EXPECT_LE(farthestKept, nearestLeftOut);
    EXPECT_GT(farthestKept, 100.0); // the store holds a few thousand of them
}

// The German file holds more points than the store: around the demo start the pilot keeps the
// airfields near him (Weiden, 44 km away), which the file's order alone leaves out.
TEST_F(RegionImport, GermanFileKeepsThePointsAroundTheStart) {
    const std::string de = "../shared/testdata/DE-waypoints.wht";
    const std::string air = "../shared/testdata/Germany-airspace.txt";
    if (!std::filesystem::exists(de) || !std::filesystem::exists(air)) GTEST_SKIP() << "no " << de;
    ImportFile(air, kAirspaceFileType, false, false);
    ImportFile(de, kWaypointFileType, false, false);
    EXPECT_FALSE(HasPoint("Weiden Opf")); // the file's first points fill the store
    const uint32_t inFileOrder = LastImport().loaded;

    ASSERT_TRUE(ResetUnit());
    SetImportRegion(ImportRegion{true, kDemoStart, 200});
    ImportFile(air, kAirspaceFileType, false, false);
    ImportFile(de, kWaypointFileType, false, false);
    const ImportOutcome& o = LastImport();
    EXPECT_TRUE(HasPoint("Weiden Opf"));
    EXPECT_EQ(o.faults, 0u);
    EXPECT_GT(o.outsideRegion, 3000u);
    EXPECT_EQ(o.loaded + o.outsideRegion + o.notStored, 6269u);
    EXPECT_LE(o.loaded, inFileOrder + 400); // as many as the store holds, or all in the region
    for (const Stored& s : StoredWaypoints())
        EXPECT_LE(Distance(kDemoStart, s.point.position), 200.0) << s.point.name;
    ASSERT_FALSE(o.notes.empty());
    EXPECT_EQ(o.notes[0], std::to_string(o.outsideRegion) + " points outside 200 km not loaded");
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The unit's start takes the region from the kept "TP Region" and "Home": the program writes
// the points it kept.
TEST_F(RegionImport, StartTakesTheRegionFromTheKeptSettings) {
    const std::string de = std::filesystem::absolute("../shared/testdata/DE-waypoints.wht");
    const std::string air = std::filesystem::absolute("../shared/testdata/Germany-airspace.txt");
    if (!std::filesystem::exists(de) || !std::filesystem::exists(air)) GTEST_SKIP() << "no " << de;
    const std::string data = std::string(NX_SOURCE_DIR) + "/data";
    struct Case {
        const char* what;
        int32_t region;   // "TP Region" entry
        const char* home; // nullptr: none chosen
        Position homeAt;
        std::vector<const char*> present, absent;
    };
    const Case cases[] = {
        {"no state: 200 km around the start", -1, nullptr, {}, {"Weiden Opf"}, {"Flensburg"}},
        {"all TP/AF: the file's order", 3, nullptr, {}, {}, {"Weiden Opf"}},
        {"200 km around Flensburg",
         0,
         "Flensburg",
         Position{54 * 36000 + 46 * 600 + 240, 9 * 36000 + 22 * 600 + 440},
         {"Flensburg", "Heide Buesum"},
         {"Weiden Opf"}},
        {"600 km around the start", 2, nullptr, {}, {"Weiden Opf"}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string state = dir.File("state" + std::to_string(n));
        const std::string out = dir.File("out" + std::to_string(n++) + ".cup");
        std::filesystem::create_directories(state);
        if (c.region >= 0) {
            ASSERT_TRUE(ResetUnit());
            pilotRecords[kTpRegion].value = c.region;
            if (c.home) homePoint = HomePoint{true, c.home, c.homeAt};
            std::string error;
            ASSERT_TRUE(WriteStateFile(state, EncodeState(), error)) << error;
        }
        const std::string cmd = std::string(NX_BINARY) + " --data " + data + " --state " + state +
                                " --airspace " + air + " --waypoints " + de +
                                " --export-waypoints " + out + " 2>" + dir.File("err.txt");
        ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
        const std::string text = ReadAll(out);
        for (const char* name : c.present)
            EXPECT_NE(text.find(std::string("\"") + name + "\""), std::string::npos) << name;
        for (const char* name : c.absent)
            EXPECT_EQ(text.find(std::string("\"") + name + "\""), std::string::npos) << name;
    }
}

// The home airfield is kept by its name and position and found again after the next start's
// import; a state written before it was kept loads without one.
TEST_F(RegionImport, HomeAirfieldIsKeptAndFoundAgain) {
    ImportFile(std::string(NX_SOURCE_DIR) + "/data/NX300WP.wht", kWaypointFileType, false, false);
    ASSERT_GT(AirfieldNames().entries.size(), 2u);
    const NameEntry home = AirfieldNames().entries[2];
    SetHomeAirfield(home.value);
    ASSERT_TRUE(homePoint.set);
    const std::vector<uint8_t> payload = EncodeState();

    ASSERT_TRUE(ResetUnit());
    ImportFile(std::string(NX_SOURCE_DIR) + "/data/NX300WP.wht", kWaypointFileType, false, false);
    EXPECT_EQ(homeAirfield, kNoHomeAirfield);
    ASSERT_TRUE(ApplyStatePayload(payload));
    EXPECT_TRUE(homePoint.set);
    EXPECT_EQ(homePoint.name, home.name);
    ASSERT_NE(homeAirfield, kNoHomeAirfield);
    EXPECT_EQ(ReadWaypointName(RecordBase(), homeAirfield), home.name);

    // Without the home section (the payload of an earlier build): no home, still loaded.
    std::vector<uint8_t> old = payload;
    old.resize(old.size() - (2 + 2 + home.name.size() + 8));
    ASSERT_TRUE(ResetUnit());
    EXPECT_TRUE(ApplyStatePayload(old));
    EXPECT_FALSE(homePoint.set);
}

} // namespace
