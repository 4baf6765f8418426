// The CUP waypoint file: the same points as the unit's own file, every field of the edge-case
// file, units, quoting, character sets, header variants, bad lines, and the task section.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ImportTestUtil.h"
#include "core/UnitReset.h"
#include "import/CupLine.h"
#include "import/Import.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskData.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "waypoints/Waypoint.h"

namespace {

using importtest::Offsets;

constexpr const char* kHeader = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n";

struct Point {
    bool isAirfield = false;
    Airfield p;
};

// Every stored point, ordered by id (the line number in both formats).
std::vector<Point> StoredPoints() {
    std::vector<Point> points;
    for (uint32_t o : Offsets(WaypointDatabase())) {
        Point q;
        static_cast<Waypoint&>(q.p) = ReadWaypoint(RecordBase(), o);
        points.push_back(q);
    }
    for (uint32_t o : Offsets(AirfieldDatabase())) {
        points.push_back({true, ReadAirfield(RecordBase(), o)});
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.p.id < b.p.id; });
    return points;
}

std::vector<std::string> gMessages;

class CupImportTest : public ::testing::Test {
protected:
    nxtest::TestDir dir;
    void SetUp() override {
        ASSERT_TRUE(ResetUnit());
        gMessages.clear();
        SetImportReporter(ImportReporter{[](const char* t) { gMessages.emplace_back(t); }});
    }
    // A file of exactly these bytes in the test's folder; answers its path.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        return dir.Write(name, bytes);
    }
    // Imports the text as the waypoint file and answers the one point it must give.
    Point One(const std::string& text) {
        ImportFile(WriteFile("one.cup", text), kWaypointFileType, false, false);
        EXPECT_EQ(LastImport().loaded, 1u) << text;
        EXPECT_EQ(LastImport().faults, 0u) << text;
        const std::vector<Point> points = StoredPoints();
        return points.empty() ? Point() : points.front();
    }
};

TEST_F(CupImportTest, CzechCupAndUnitFileGiveTheSameRecords) {
    const std::string cup = "../shared/testdata/cup/CZ-waypoints.cup";
    const std::string wht = "../shared/testdata/CZ-waypoints.wht";
    if (!std::filesystem::exists(cup) || !std::filesystem::exists(wht)) {
        GTEST_SKIP() << "../shared/testdata is not there";
    }
    ImportFile(wht, kWaypointFileType, false, false);
    const std::vector<Point> fromWht = StoredPoints();
    ImportFile(cup, kWaypointFileType, false, false);
    EXPECT_EQ(LastImport().summary, "835 Waypoints loaded; 0 faults");
    const std::vector<Point> fromCup = StoredPoints();
    ASSERT_EQ(fromWht.size(), 835u);
    ASSERT_EQ(fromCup.size(), fromWht.size());
    for (size_t i = 0; i < fromCup.size(); ++i) {
        const Airfield& a = fromWht[i].p;
        const Airfield& b = fromCup[i].p;
        SCOPED_TRACE(a.name);
        EXPECT_EQ(fromWht[i].isAirfield, fromCup[i].isAirfield);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.position.lat, b.position.lat);
        EXPECT_EQ(a.position.lon, b.position.lon);
        EXPECT_EQ(a.elevation, b.elevation);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.runwayLength, b.runwayLength);
        EXPECT_EQ(a.runwayDirection, b.runwayDirection);
        EXPECT_EQ(a.frequency, b.frequency);
        // The unit's file has the commas of names as blanks.
        std::string name = b.name;
        std::replace(name.begin(), name.end(), ',', ' ');
        EXPECT_EQ(a.name, name);
    }
}

TEST_F(CupImportTest, RealFilesReadWithoutFaults) {
    struct Case {
        const char* path;
        uint32_t points;
        bool storeFull; // more points than the record area holds: the rest are left out
    };
    for (const Case& c : {Case{"../shared/testdata/cup/AU-waypoints.cup", 3272, true},
                          Case{"../shared/testdata/cup/NRW-sample.cup", 90, false}}) {
        if (!std::filesystem::exists(c.path)) GTEST_SKIP() << "../shared/testdata is not there";
        ASSERT_TRUE(ResetUnit());
        ImportFile(c.path, kWaypointFileType, false, false);
        EXPECT_EQ(LastImport().storeFull, c.storeFull) << c.path;
        // The points the store could not take are no faults of the file.
        EXPECT_EQ(LastImport().faults, 0u) << c.path;
        EXPECT_EQ(LastImport().loaded + LastImport().notStored, c.points) << c.path;
        EXPECT_EQ(StoredPoints().size(), LastImport().loaded) << c.path;
    }
}

TEST_F(CupImportTest, EdgeCaseFileGivesEveryField) {
    const std::string path = "../shared/testdata/cup/edge-cases.cup";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "../shared/testdata is not there";
    ImportFile(path, kWaypointFileType, false, false);
    EXPECT_EQ(LastImport().summary, "5 Waypoints loaded; 0 faults");
    const std::vector<Point> p = StoredPoints();
    ASSERT_EQ(p.size(), 5u);

    EXPECT_FALSE(p[0].isAirfield);
    EXPECT_EQ(p[0].p.name, "Aconcagua");
    EXPECT_EQ(p[0].p.remark, "Highest mountain in south-america");
    EXPECT_EQ(p[0].p.position.lat, -1175520);
    EXPECT_EQ(p[0].p.position.lon, -2520420);
    EXPECT_EQ(p[0].p.elevation, 6962);
    EXPECT_EQ(p[0].p.id, 1);

    // Blanks around values, a quote inside a quoted text that holds a comma.
    EXPECT_TRUE(p[1].isAirfield);
    EXPECT_EQ(p[1].p.name, "Bergneustadt");
    EXPECT_EQ(p[1].p.remark,
              std::string("Rabbit holes, 20\" ditch south end of rwy").substr(0, 40));
    EXPECT_EQ(p[1].p.position.lat, 1837870);
    EXPECT_EQ(p[1].p.position.lon, 277420);
    EXPECT_EQ(p[1].p.elevation, 488);
    EXPECT_EQ(p[1].p.kind, 0);
    EXPECT_EQ(p[1].p.runwayDirection, 40);
    EXPECT_EQ(p[1].p.runwayLength, 590);
    EXPECT_EQ(p[1].p.frequency, 123650);
    EXPECT_EQ(p[1].p.id, 2);

    EXPECT_FALSE(p[2].isAirfield); // style 14, a bridge
    EXPECT_EQ(p[2].p.name, "Golden Gate Bridge");
    EXPECT_EQ(p[2].p.remark, "GGB"); // no description: the code
    EXPECT_EQ(p[2].p.position.lat, 1361430);
    EXPECT_EQ(p[2].p.position.lon, -4409220);
    EXPECT_EQ(p[2].p.elevation, 227);

    EXPECT_TRUE(p[3].isAirfield); // style 3, an outlanding field
    EXPECT_EQ(p[3].p.name, "Red Square");
    EXPECT_EQ(p[3].p.remark, "RedSqr");
    EXPECT_EQ(p[3].p.kind, 3);
    EXPECT_EQ(p[3].p.position.lat, 2007150);
    EXPECT_EQ(p[3].p.position.lon, 1354320);
    EXPECT_EQ(p[3].p.elevation, 123);
    EXPECT_EQ(p[3].p.runwayDirection, 90);
    EXPECT_EQ(p[3].p.runwayLength, 16); // 0.01 statute miles
    EXPECT_EQ(p[3].p.frequency, 0);

    EXPECT_FALSE(p[4].isAirfield);
    EXPECT_EQ(p[4].p.name, "Sydney Opera");
    EXPECT_EQ(p[4].p.remark, "Opera");
    EXPECT_EQ(p[4].p.position.lat, -1218850);
    EXPECT_EQ(p[4].p.position.lon, 5443749);
    EXPECT_EQ(p[4].p.elevation, 5);
}

TEST_F(CupImportTest, LengthsInEveryUnit) {
    struct Case {
        const char* elevation;
        const char* length;
        int32_t metres; // both
    };
    for (const Case& c :
         {Case{"500", "500", 500}, Case{"500m", "500.9m", 500}, Case{"1000ft", "1000ft", 304},
          Case{"1.5km", "1.5km", 1500}, Case{"1NM", "1NM", 1852}, Case{"1ml", "1ml", 1609},
          Case{" 12.5 m ", " 12.5 M", 12}}) {
        ASSERT_TRUE(ResetUnit());
        const Point p = One(std::string(kHeader) + "\"X\",,,5000.000N,00800.000E," + c.elevation +
                            ",5,090," + c.length + ",,\n");
        EXPECT_EQ(p.p.elevation, c.metres) << c.elevation;
        EXPECT_EQ(p.p.runwayLength, c.metres) << c.length;
    }
}

TEST_F(CupImportTest, TextsQuotesAndCharacterSets) {
    struct Case {
        const char* field; // the name as written in the file
        const char* name;  // as stored (Latin-1)
    };
    for (const Case& c : {
             Case{"\"Say \"\"hi\"\"\"", "Say \"hi\""},
             Case{"\"Comma, inside\"", "Comma, inside"},
             Case{"  \"Blank around\"  ", "Blank around"},
             Case{"M\xC3\xBCnchen", "M\xFCnchen"},         // UTF-8, Latin-1 letter kept
             Case{"M\xFCnchen", "M\xFCnchen"},             // Latin-1 as it stands
             Case{"\xC5\xBD\xC4\x8F\xC3\xA1r", "Zd\xE1r"}, // beyond Latin-1: nearest letter
             Case{"\xE2\x82\xAC", "?"},                    // the euro sign has no letter
             Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWX"},
         }) {
        ASSERT_TRUE(ResetUnit());
        const Point p = One(std::string(kHeader) + c.field + ",,,5000.000N,00800.000E,1m,1,,,,\n");
        EXPECT_EQ(p.p.name, c.name) << c.field;
    }
}

TEST_F(CupImportTest, HeaderVariantsGiveTheColumnsByName) {
    const std::string header =
        "\xEF\xBB\xBFname,code,country,lat,lon,elev,style,rwdir,rwlen,rwwidth,"
        "freq,desc,userdata,pics\r\n";
    const Point p = One(header + "\"X\",\"XC\",DE,5000.000N,00800.000E,100m,2,090,800m,30m,"
                                 "\"123.500\",\"the desc\",\"user\",\"a.jpg;b.jpg\"\r\n");
    EXPECT_TRUE(p.isAirfield);
    EXPECT_EQ(p.p.kind, 1);
    EXPECT_EQ(p.p.runwayLength, 800);
    EXPECT_EQ(p.p.frequency, 123500);
    EXPECT_EQ(p.p.remark, "the desc");
    EXPECT_EQ(p.p.position.lat, 1800000);
    EXPECT_EQ(p.p.position.lon, 288000);
}

TEST_F(CupImportTest, StylesMapToThePointTypes) {
    // style -> airfield kind, or -1 for a plain waypoint
    const int32_t expected[] = {-1, -1, 1, 3, 2, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int32_t style = 0; style < 17; ++style) {
        EXPECT_EQ(CupPointType(style), expected[style]) << style;
    }
}

TEST_F(CupImportTest, EachBadLineIsOneFault) {
    for (const char* line : {
             "\"A\",,,,,1m,1,,,,",                         // no coordinates
             "\"A\",,,4916.317,01616.550E,1m,1,,,,",       // no hemisphere
             "\"A\",,,4916.317X,01616.550E,1m,1,,,,",      // not a hemisphere
             "\"A\",,,49a6.317N,01616.550E,1m,1,,,,",      // a letter among the digits
             "\"A\",,,4960.000N,01616.550E,1m,1,,,,",      // 60 minutes
             "\"A\",,,9116.000N,01616.550E,1m,1,,,,",      // beyond the pole
             "\"A\",,,4916.317N,1616.550E,1m,1,,,,",       // two degree digits in a longitude
             "\"A\",,,4916.3.7N,01616.550E,1m,1,,,,",      // two points
             "\"A\",,,4916.317N,18116.550E,1m,1,,,,",      // beyond 180 degrees
             "\"unclosed,,,4916.317N,01616.550E,1m,1,,,,", // the name's quote never closes
             "just some text",
         }) {
        ASSERT_TRUE(ResetUnit());
        ImportFile(WriteFile("bad.cup", std::string(kHeader) + line + "\n"), kWaypointFileType,
                   false, false);
        EXPECT_EQ(LastImport().faults, 1u) << line;
        EXPECT_EQ(LastImport().loaded, 0u) << line;
        EXPECT_TRUE(StoredPoints().empty()) << line;
    }
}

TEST_F(CupImportTest, EmptyLinesAndTheMarkerAreNotCounted) {
    ImportFile(WriteFile("blank.cup", std::string(kHeader) +
                                          "\n\"A\",,,5000.000N,00800.000E,1m,1,,,,\n  \n"
                                          "-----Related Tasks-----\n"),
               kWaypointFileType, false, false);
    EXPECT_EQ(LastImport().summary, "1 Waypoints loaded; 0 faults");
}

TEST_F(CupImportTest, UnitFileIsNotTakenForCup) {
    EXPECT_FALSE(LooksLikeCup("As,Nadrazi/Station,,5013.117,N,01210.983,E,668.0M,,,,,,3"));
    EXPECT_FALSE(LooksLikeCup("name,remark,A,4952.067,N,01219.000,E,491M,122.500,,090,800M,,17"));
    EXPECT_TRUE(LooksLikeCup("Name,Code,Country,Lat,Lon,Elev,Style,Rwdir,Rwlen,Freq,Desc"));
    EXPECT_TRUE(LooksLikeCup("\"As\",,CZ,5013.117N,01210.983E,668.0m,1,,,,\"Nadrazi\""));
}

TEST_F(CupImportTest, TasksAreStoredWhereTheirZonesMap) {
    const std::string file = std::string(kHeader) +
                             "\"A\",,,5000.000N,00800.000E,100m,1,,,,\n"
                             "\"B\",,,5010.000N,00800.000E,200m,1,,,,\n"
                             "\"C\",,,5010.000N,00815.000E,300m,1,,,,\n"
                             "-----Related Tasks-----\n"
                             "\"Tri\",\"A\",\"A\",\"B\",\"C\",\"A\",\"A\"\n"
                             "Options,NoStart=12:00:00,TaskTime=02:00:00\n"
                             "ObsZone=0,Style=2,R1=500m,A1=180,Line=1\n"
                             "ObsZone=1,Style=1,R1=500m,A1=180\n"
                             "ObsZone=2,Style=1,R1=10000m,A1=45,R2=500m,A2=180\n"
                             "ObsZone=3,Style=3,R1=3000m,A1=180\n"
                             "\"Sector\",\"A\",\"A\",\"B\",\"A\",\"A\"\n"
                             "ObsZone=1,Style=1,R1=5000m,A1=30\n"
                             "\"Lost\",\"A\",\"A\",\"Z\",\"A\",\"A\"\n"
                             "\"Inline\",\"\",\"A\",\"Q\",\"A\",\"\"\n"
                             "Point=1,\"Q\",,,5005.000N,00805.000E,150m,1,,,,\n";
    ImportFile(WriteFile("tasks.cup", file), kWaypointFileType, false, false);
    EXPECT_EQ(LastImport().loaded, 3u);
    EXPECT_EQ(LastImport().faults, 2u); // "Sector" (a 60-degree sector) and "Lost" (no "Z")
    // One message for the file: the summary, the count of tasks and why each refused one was
    // refused.
    EXPECT_EQ(gMessages, (std::vector<std::string>{"3 Waypoints loaded; 2 faults\n"
                                                   "2 Tasks loaded; 2 not loaded\n"
                                                   "Task \"Sector\" not loaded: a zone the unit "
                                                   "has not\n"
                                                   "Task \"Lost\" not loaded: no point \"Z\""}));

    const auto& names = TaskNames().entries;
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].name, "Inline");
    EXPECT_EQ(names[1].name, "Tri");
    const uint8_t* base = RecordBase();
    const TaskHeader tri = ReadTaskHeader(base, TaskHandleAt(1));
    EXPECT_EQ(tri.kind, kTaskRacing);
    const auto start = ReadZone(base, tri.startZone);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->kind(), kPointLine);
    EXPECT_EQ(start->length(), 100); // twice R1, in 1/100 km
    EXPECT_EQ(start->position.lat, 1800000);
    const auto finish = ReadZone(base, tri.finishZone);
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->kind(), kPointCircle);
    const TurnpointList list = ReadTurnpointList(base, tri.pointList);
    ASSERT_EQ(list.handles.size(), 2u);
    const TurnpointZone b = ReadTurnpoint(base, list.handles[0]);
    EXPECT_EQ(b.name, "B");
    EXPECT_EQ(b.innerRadius, 50);
    EXPECT_EQ(b.outerRadius, 50);
    EXPECT_EQ(b.elevation, 200);
    const TurnpointZone c = ReadTurnpoint(base, list.handles[1]);
    EXPECT_EQ(c.innerRadius, 50);
    EXPECT_EQ(c.outerRadius, 1000);

    const TaskHeader inl = ReadTaskHeader(base, TaskHandleAt(0));
    const TurnpointList q = ReadTurnpointList(base, inl.pointList);
    ASSERT_EQ(q.handles.size(), 1u);
    EXPECT_EQ(ReadTurnpoint(base, q.handles[0]).position.lat, 1803000);
}

// A zone wider than a task takes (100 km, the task page's most) refuses its task with the reason;
// the widest that is taken is stored as given. (A 20 000-km circle once made the task's box the
// whole world.)
struct ZoneWidth {
    const char* zone;
    bool stored;
};
class CupZoneWidth : public CupImportTest, public ::testing::WithParamInterface<ZoneWidth> {};

TEST_P(CupZoneWidth, WiderThanATaskTakesIsRefused) {
    const std::string file = std::string(kHeader) +
                             "\"A\",,,5000.000N,00800.000E,100m,1,,,,\n"
                             "\"B\",,,5010.000N,00800.000E,200m,1,,,,\n"
                             "-----Related Tasks-----\n"
                             "\"Wide\",\"A\",\"A\",\"B\",\"A\",\"A\"\n" +
                             GetParam().zone + "\n";
    ImportFile(WriteFile("wide.cup", file), kWaypointFileType, false, false);
    ASSERT_EQ(gMessages.size(), 1u);
    if (GetParam().stored) {
        EXPECT_EQ(gMessages[0], "2 Waypoints loaded; 0 faults\n1 Tasks loaded; 0 not loaded");
        ASSERT_EQ(TaskNames().entries.size(), 1u);
    } else {
        EXPECT_EQ(gMessages[0], "2 Waypoints loaded; 1 faults\n0 Tasks loaded; 1 not loaded\n"
                                "Task \"Wide\" not loaded: a zone wider than 100 km");
        EXPECT_TRUE(TaskNames().entries.empty());
        EXPECT_TRUE(TaskTable().cells.empty());
        EXPECT_TRUE(TurnpointDatabase().cells.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, CupZoneWidth,
    ::testing::Values(ZoneWidth{"ObsZone=1,Style=1,R1=100km,A1=180", true},
                      ZoneWidth{"ObsZone=1,Style=1,R1=100.01km,A1=180", false},
                      ZoneWidth{"ObsZone=1,Style=1,R1=20000km,A1=180", false},
                      ZoneWidth{"ObsZone=1,Style=1,R1=5km,A1=45,R2=200km,A2=180", false},
                      ZoneWidth{"ObsZone=0,Style=2,R1=50km,A1=180,Line=1", true},
                      ZoneWidth{"ObsZone=0,Style=2,R1=51km,A1=180,Line=1", false},
                      ZoneWidth{"ObsZone=2,Style=3,R1=20000km,A1=180", false}),
    [](const ::testing::TestParamInfo<ZoneWidth>& info) {
        return "case" + std::to_string(info.index);
    });

TEST_F(CupImportTest, WrittenPointsReadBackAlike) {
    ImportFile(WriteFile("src.cup", std::string(kHeader) +
                                        "\"Airfield, \"\"quoted\"\"\",,,4916.317N,01616.550W,"
                                        "498m,5,270,1200m,122.475,\"M\xC3\xBCnchen\"\n"
                                        "\"Point\",,,3351.417S,15112.916E,5m,1,,,,\n"),
               kWaypointFileType, false, false);
    const std::vector<Point> before = StoredPoints();
    ASSERT_EQ(before.size(), 2u);
    std::string out = std::string(kCupHeader) + "\n";
    for (const Point& p : before) out += CupLineOf(p.p, p.isAirfield) + "\n";
    ImportFile(WriteFile("back.cup", out), kWaypointFileType, false, false);
    EXPECT_EQ(LastImport().faults, 0u);
    const std::vector<Point> after = StoredPoints();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        const Airfield& a = before[i].p;
        const Airfield& b = after[i].p;
        EXPECT_EQ(after[i].isAirfield, before[i].isAirfield);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.remark, b.remark);
        EXPECT_EQ(a.position.lat, b.position.lat);
        EXPECT_EQ(a.position.lon, b.position.lon);
        EXPECT_EQ(a.elevation, b.elevation);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.runwayLength, b.runwayLength);
        EXPECT_EQ(a.runwayDirection, b.runwayDirection);
        EXPECT_EQ(a.frequency, b.frequency);
    }
}

} // namespace
