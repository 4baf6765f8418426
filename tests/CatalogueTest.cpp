// The catalogue without screens: the one name rule, every writer's refusal leaving the store as
// it was to the byte, duplicate names kept reachable with a mark, and the kept state laid over
// data files that changed between runs (a point of the pilot's name, a point he edited, a point
// he deleted, a full store).
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/Changes.h"
#include "config/Settings.h"
#include "core/DemoData.h"
#include "core/StateFile.h"
#include "core/UnitOptions.h"
#include "core/UnitReset.h"
#include "core/UnitState.h"
#include "flight/ReplaySource.h"
#include "import/CupTask.h"
#include "import/Import.h"
#include "logger/pages/LoggerPage.h"
#include "store/NameList.h"
#include "store/NameRule.h"
#include "task/TaskData.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "tests/EditorInvariants.h"
#include "tests/TestDir.h"
#include "waypoints/Waypoint.h"

namespace {

const std::string kHeader = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n";

std::vector<std::string> Names(const NameList& list) {
    std::vector<std::string> out;
    for (const NameEntry& e : list.entries) out.push_back(e.name);
    return out;
}

uint32_t Listed(const NameList& list, const std::string& name) {
    auto it = list.names.find(name);
    return it == list.names.end() ? kNoRecord : it->second;
}

// The stored task of that name (the task names list slots, not handles).
uint32_t TaskHandle(const std::string& name) {
    const uint32_t slot = Listed(TaskNames(), name);
    return slot == kNoRecord ? kNoRecord : TaskHandleAt(FindValue(TaskNames(), slot));
}

Airfield PointAt(const std::string& name, int32_t lat, int32_t elevation = 100) {
    return Airfield(Waypoint(Position{lat, 8 * 36000}, elevation, 0, name, ""), 0, 0, 0, 0);
}

// A racing task of a start circle, one turnpoint and a finish line.
TaskDraft SmallTask(const std::string& name, int32_t lat = 1790000) {
    TaskDraft d;
    d.name = name;
    d.startMaxHeight = 1500;
    d.finishMinHeight = 0;
    d.finishMaxHeight = 2000;
    d.autoAngle = false;
    int n = 0;
    for (int kind : {int{kPointCircle}, int{kPointTurnpoint}, int{kPointLine}}) {
        EditPoint e;
        e.kind = kind;
        e.param1 = kind == kPointLine ? 200 : 300;
        e.param2 = kind == kPointTurnpoint ? 300 : 0;
        e.position = Position{lat + 600 * n++, 430000};
        d.points.push_back(e);
        d.pointNames.push_back(name.substr(0, 10) + " " + std::to_string(n));
    }
    return d;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// --- the name rule ------------------------------------------------------------------------------

TEST(NameRule, CleansCutsAndMarks) {
    struct Case {
        const char* in;
        size_t max;
        const char* clean;
    };
    const Case cases[] = {
        {"  Alpha  ", 24, "Alpha"},
        {"\tAlpha\t", 24, "Alpha"},
        {"   ", 24, ""},
        {"", 24, ""},
        // Cut behind a blank: the blank goes too, so the name reads back the same.
        {"Felbertauern Tunnel Nord Portal", 24, "Felbertauern Tunnel Nord"},
        {"Felbertauern Tunnel Nor Portal", 24, "Felbertauern Tunnel Nor"},
        {"A234567890123456789012345", 24, "A23456789012345678901234"},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanName(c.in, c.max), c.clean) << c.in;
    EXPECT_EQ(MarkedName("Felbertauern Tun", 2, 24), "Felbertauern Tun~2");
    // A name of the full length gives up its end for the mark; the marked name still fits.
    EXPECT_EQ(MarkedName("A23456789012345678901234", 2, 24), "A234567890123456789012~2");
    EXPECT_EQ(MarkedName("A23456789012345678901 34", 12, 24), "A23456789012345678901~12");
    EXPECT_EQ(MarkedName("A23456789012345678901 34", 2, 24).size(), 23u); // no blank before it
    EXPECT_EQ(FreeMarkedName("X", 24, [](const std::string& n) { return n == "X~2"; }), "X~3");
}

// --- refusals ---------------------------------------------------------------------------------

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ResetUnit());
        SetImportReporter(ImportReporter{});
        Options() = UnitOptions{};
        ASSERT_TRUE(BuildDemoData().complete);
        ImportCup("points.cup", "\"Alpha\",,,5000.000N,00800.000E,100m,1,,,,\n"
                                "\"Bravo\",,,5010.000N,00800.000E,100m,1,,,,\n"
                                "\"Field\",,,5020.000N,00800.000E,300m,5,090,800m,,\n");
        BuildTaskNameList();
    }
    void TearDown() override {
        SetStateFolder("", false);
        ResetUnit();
    }
    void ImportCup(const std::string& name, const std::string& body, bool keep = false) {
        ImportFile(dir.Write(name, kHeader + body), kWaypointFileType, false, keep);
    }
    nxtest::TestDir dir;
};

TEST_F(Catalogue, EveryRefusalLeavesTheStoreAsItWas) {
    TaskDraft kept = SmallTask("Kept task");
    ASSERT_EQ(SavePilotTask(kept, kNoRecord).refusal, TaskRefusal::None);
    struct Case {
        const char* what;
        std::function<bool()> refused; // answers true when the writer refused
    };
    const auto full = [] { ReserveRoom(AreaRoom(RecordArea()), 0); };
    const std::vector<DeclaredPoint> declared = {{"D1", Position{1800000, 300000}},
                                                 {"D2", Position{1810000, 300000}},
                                                 {"D1", Position{1800000, 300000}}};
    const Case cases[] = {
        {"a point named by blanks only",
         [] {
             return SavePilotPoint(PointType::Waypoint, PointAt("   ", 1800000), kNoRecord)
                        .refusal == PointRefusal::NoName;
         }},
        {"a point named like another but for a trailing blank",
         [] {
             return SavePilotPoint(PointType::Waypoint, PointAt("Alpha ", 1800000), kNoRecord)
                        .refusal == PointRefusal::NameTaken;
         }},
        {"a waypoint named like an airfield",
         [] {
             return SavePilotPoint(PointType::Waypoint, PointAt("Field", 1800000), kNoRecord)
                        .refusal == PointRefusal::NameTaken;
         }},
        {"a point in a full store",
         [&] {
             full();
             return SavePilotPoint(PointType::Waypoint, PointAt("New", 1800000), kNoRecord)
                        .refusal == PointRefusal::NoRoom;
         }},
        {"a file's point in a full store",
         [&] {
             full();
             return AddFilePoint(PointAt("New", 1800000), false) == kNoRecord;
         }},
        {"a task named by blanks only",
         [] {
             TaskDraft d = SmallTask("  ");
             return SavePilotTask(d, kNoRecord).refusal == TaskRefusal::NoName;
         }},
        {"a task named like another but for a trailing blank",
         [] {
             TaskDraft d = SmallTask("Kept task ");
             return SavePilotTask(d, kNoRecord).refusal == TaskRefusal::NameTaken;
         }},
        {"a task without turnpoints",
         [] {
             TaskDraft d = SmallTask("Short");
             d.points.erase(d.points.begin() + 1);
             d.pointNames.erase(d.pointNames.begin() + 1);
             return SavePilotTask(d, kNoRecord).refusal == TaskRefusal::Invalid;
         }},
        {"a task in a full store",
         [&] {
             full();
             TaskDraft d = SmallTask("Roomless");
             return SavePilotTask(d, kNoRecord).refusal == TaskRefusal::NoRoom;
         }},
        {"a file's task named by blanks only",
         [] { return AddFileTask(SmallTask(" \t ")).refusal == TaskRefusal::NoName; }},
        {"a file's task without turnpoints",
         [] {
             TaskDraft d = SmallTask("File short");
             d.points.erase(d.points.begin() + 1);
             d.pointNames.erase(d.pointNames.begin() + 1);
             return AddFileTask(d).refusal == TaskRefusal::Invalid;
         }},
        {"a file's task in a full store",
         [&] {
             full();
             return AddFileTask(SmallTask("File roomless")).refusal == TaskRefusal::NoRoom;
         }},
        {"a file's task where the free slots are held for the kept state",
         [] {
             ReserveRoom(0, FreeTaskSlotCount());
             return AddFileTask(SmallTask("No slot")).refusal == TaskRefusal::NoSlot;
         }},
        {"a CUP task named \"\"",
         [] {
             CupTask t;
             for (const char* n : {"Alpha", "Bravo", "Alpha"}) {
                 t.pointNames.push_back(n);
                 t.points.push_back(ReadWaypoint(RecordBase(), Listed(PointNames(), n)));
                 t.zones.push_back(CupZone{});
             }
             return StoreCupTask(t) == CupTaskResult::NoName &&
                    LastCupTaskRefusal() == TaskRefusal::NoName;
         }},
        {"the sample data in a full store",
         [&] {
             full();
             return AddFileDataSet(DemoDataDraft()).refusal == TaskRefusal::NoRoom;
         }},
        {"the sample data where the free slots are held for the kept state",
         [] {
             ReserveRoom(0, FreeTaskSlotCount() - 3);
             return AddFileDataSet(DemoDataDraft()).refusal == TaskRefusal::NoSlot;
         }},
        {"a data set whose list names a record stored after it",
         [] {
             DataSet set = DemoDataDraft();
             std::swap(set.records[0], set.records.back());
             return AddFileDataSet(set).refusal == TaskRefusal::Invalid;
         }},
        {"a data set whose task is no task",
         [] {
             DataSet set = DemoDataDraft();
             set.tasks.back().list = set.tasks.back().start;
             return AddFileDataSet(set).refusal == TaskRefusal::Invalid;
         }},
        {"a declared task in a full store",
         [&] {
             full();
             return !StoreDeclaredTask("declared", declared);
         }},
        {"a declared task of two points",
         [&] {
             return !StoreDeclaredTask("declared", {declared[0], declared[1]});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const editcheck::StoreImage before = editcheck::TakeStoreImage();
        EXPECT_TRUE(c.refused());
        ReleaseReserve();
        EXPECT_EQ(editcheck::StoreChange(before), "");
        EXPECT_EQ(editcheck::NameListFault(), "");
    }
}

// Deleting what is not stored is refused, too, and changes nothing.
TEST_F(Catalogue, DeletingWhatIsNotStoredChangesNothing) {
    const editcheck::StoreImage before = editcheck::TakeStoreImage();
    EXPECT_FALSE(DeletePilotPoint(PointType::Waypoint, Listed(AirfieldNames(), "Field")));
    EXPECT_FALSE(DeletePilotPoint(PointType::Airfield, 12345));
    EXPECT_FALSE(DeletePilotTask(99));
    EXPECT_EQ(editcheck::StoreChange(before), "");
}

// Two portals of one name in one file: both are stored and reachable, the second with a mark; a
// name cut behind a blank loses it; export, import and export again give the same file.
TEST_F(Catalogue, DuplicateNamesInOneFileStayReachableAndExportsAreStable) {
    ImportCup("tunnel.cup", "\"Felbertauern Tun\",,,4705.000N,01230.000E,1600m,1,,,,\"north\"\n"
                            "\"Felbertauern Tun\",,,4702.000N,01231.000E,1500m,1,,,,\"south\"\n"
                            "\"Portal Nord Ost Westsei Tal\",,,4703.000N,01232.000E,1500m,1,,,,"
                            "\"abcdefghij abcdefghij abcdefghij abcdef tail\"\n");
    EXPECT_EQ(LastImport().loaded, 3u);
    // The pilot is told, in the file's message.
    EXPECT_EQ(LastImport().notes,
              (std::vector<std::string>{
                  "A name stands for two points: one is listed as \"Felbertauern Tun~2\""}));
    const std::vector<std::string> names = Names(PointNames());
    EXPECT_EQ(names, (std::vector<std::string>{"Felbertauern Tun", "Felbertauern Tun~2",
                                               "Portal Nord Ost Westsei"}));
    const uint32_t second = Listed(PointNames(), "Felbertauern Tun~2");
    ASSERT_NE(second, kNoRecord);
    EXPECT_EQ(ReadWaypointRemark(RecordBase(), second), "south");
    EXPECT_EQ(ReadWaypointRemark(RecordBase(), Listed(PointNames(), "Portal Nord Ost Westsei")),
              "abcdefghij abcdefghij abcdefghij abcdef"); // cut at 40, its blank gone
    EXPECT_EQ(editcheck::NameListFault(), "");

    const std::string first = dir.File("first.cup");
    ASSERT_EQ(ExportWaypoints(first), 0);
    ASSERT_TRUE(ResetUnit());
    SetImportReporter(ImportReporter{});
    ImportFile(first, kWaypointFileType, false, false);
    EXPECT_EQ(Names(PointNames()), names);
    const std::string again = dir.File("again.cup");
    ASSERT_EQ(ExportWaypoints(again), 0);
    EXPECT_EQ(ReadAll(first), ReadAll(again));
}

// A declared point named like a stored point at another place is stored and listed with a mark,
// so it can be chosen, edited and deleted.
TEST_F(Catalogue, DeclaredPointNamedLikeAStoredPointIsListed) {
    const std::vector<DeclaredPoint> points = {{"Alpha", Position{1700000, 300000}},
                                               {"Other", Position{1710000, 300000}},
                                               {"Alpha", Position{1700000, 300000}}};
    ASSERT_TRUE(StoreDeclaredTask("flight", points));
    const uint32_t marked = Listed(PointNames(), "Alpha~2");
    ASSERT_NE(marked, kNoRecord);
    EXPECT_EQ(ReadWaypointPosition(RecordBase(), marked), (Position{1700000, 300000}));
    EXPECT_EQ(editcheck::NameListFault(), "");
    EXPECT_TRUE(DeletePilotPoint(PointType::Waypoint, marked));
    EXPECT_EQ(Listed(PointNames(), "Alpha~2"), kNoRecord);
    // Import names a task by the editor's length (30), not the point names' (24).
    ImportCup("long.cup",
              "\"Alpha\",,,5000.000N,00800.000E,100m,1,,,,\n"
              "\"Bravo\",,,5010.000N,00800.000E,100m,1,,,,\n"
              "-----Related Tasks-----\n"
              "\"A task name of thirty letters!\",\"Alpha\",\"Alpha\",\"Bravo\",\"Alpha\","
              "\"Alpha\"\n",
              true);
    EXPECT_NE(Listed(TaskNames(), "A task name of thirty letters!"), kNoRecord);
}

// --- the kept state over changing data files ----------------------------------------------------

class KeptMerge : public Catalogue {
protected:
    // One run of the unit as its start has it: the state read (its room held back), the file
    // read, the state laid over it.
    void Start(const std::string& file, bool sampleDataFits = true) {
        ASSERT_TRUE(ResetUnit());
        SetImportReporter(ImportReporter{});
        SetStateQuiet(true);
        SetStateFolder(state, false);
        ReadKeptState();
        const bool complete = BuildDemoData().complete;
        if (sampleDataFits) {
            ASSERT_TRUE(complete);
        }
        ImportFile(file, kWaypointFileType, false, false);
        RebuildPointLists();
        BuildTaskNameList();
        LoadKeptState();
        ResumeKeptState();
    }
    void Stop() { FinishKeptState(); }
    std::string File(const std::string& name, const std::string& body) {
        return dir.Write(name, kHeader + body);
    }
    Airfield At(const std::string& name) {
        return ReadAirfield(RecordBase(), Listed(PointNames(), name));
    }
    std::string state = dir.Sub("state");
};

const std::string kAlpha = "\"Alpha\",,,5000.000N,00800.000E,100m,1,,,,\n";
const std::string kBravo = "\"Bravo\",,,5010.000N,00800.000E,100m,1,,,,\n";
const std::string kTasks =
    "-----Related Tasks-----\n\"File task\",\"Alpha\",\"Alpha\",\"Bravo\",\"Alpha\",\"Alpha\"\n";

// A kept state keeps every task a data file brings, beside the pilot's own.
TEST_F(KeptMerge, FileTasksStayBesideTheKeptTasks) {
    const std::string file = File("v1.cup", kAlpha + kBravo + kTasks);
    Start(file);
    ASSERT_NE(Listed(TaskNames(), "File task"), kNoRecord);
    TaskDraft mine = SmallTask("My task");
    ASSERT_EQ(SavePilotTask(mine, kNoRecord).refusal, TaskRefusal::None);
    Stop();
    for (int run = 0; run < 2; ++run) {
        Start(file);
        EXPECT_NE(Listed(TaskNames(), "File task"), kNoRecord) << run;
        EXPECT_NE(Listed(TaskNames(), "My task"), kNoRecord) << run;
        EXPECT_EQ(Listed(TaskNames(), "File task~2"), kNoRecord) << run;
        EXPECT_EQ(editcheck::NameListFault(), "");
        Stop();
    }
}

// The file grows a point of the name of the pilot's: his keeps the name, the file's is marked.
TEST_F(KeptMerge, FileGrowsAPointOfThePilotsName) {
    Start(File("v1.cup", kAlpha));
    ASSERT_EQ(
        SavePilotPoint(PointType::Waypoint, PointAt("Bravo", 1900000, 555), kNoRecord).refusal,
        PointRefusal::None);
    Stop();
    Start(File("v2.cup", kAlpha + kBravo));
    EXPECT_EQ(At("Bravo").elevation, 555);
    EXPECT_EQ(At("Bravo~2").elevation, 100);
    EXPECT_EQ(editcheck::NameListFault(), "");
    Stop();
}

// The file changes a point he edited: both stay (his under the name); when the old file comes
// back, his edit replaces its point again; his edit is never lost.
TEST_F(KeptMerge, FileChangesAPointHeEdited) {
    const std::string v1 = File("v1.cup", kAlpha + kBravo);
    Start(v1);
    Airfield alpha = At("Alpha");
    alpha.elevation = 222;
    ASSERT_EQ(SavePilotPoint(PointType::Waypoint, alpha, Listed(WaypointNames(), "Alpha")).refusal,
              PointRefusal::None);
    Stop();
    Start(File("v2.cup", "\"Alpha\",,,5000.000N,00800.000E,150m,1,,,,\n" + kBravo));
    EXPECT_EQ(At("Alpha").elevation, 222);
    EXPECT_EQ(At("Alpha~2").elevation, 150);
    Stop();
    Start(v1);
    EXPECT_EQ(At("Alpha").elevation, 222);
    EXPECT_EQ(Listed(PointNames(), "Alpha~2"), kNoRecord);
    Stop();
}

// The file drops a point he deleted, and brings it back later: it stays deleted.
TEST_F(KeptMerge, FileDropsAPointHeDeleted) {
    const std::string v1 = File("v1.cup", kAlpha + kBravo);
    Start(v1);
    ASSERT_TRUE(DeletePilotPoint(PointType::Waypoint, Listed(WaypointNames(), "Bravo")));
    Stop();
    Start(File("v2.cup", kAlpha));
    EXPECT_EQ(Names(WaypointNames()), std::vector<std::string>{"Alpha"});
    Stop();
    Start(v1);
    EXPECT_EQ(Listed(PointNames(), "Bravo"), kNoRecord);
    EXPECT_NE(Listed(PointNames(), "Alpha"), kNoRecord);
    Stop();
}

// A file that fills the store: his own points and tasks are stored first, and nothing of his is
// lost across the runs.
TEST_F(KeptMerge, AFullStoreKeepsThePilotsOwnFirst) {
    const std::string small = File("small.cup", kAlpha + kBravo);
    Start(small);
    ASSERT_EQ(SavePilotPoint(PointType::Waypoint, PointAt("Mine", 1900000, 7), kNoRecord).refusal,
              PointRefusal::None);
    TaskDraft mine = SmallTask("My task");
    ASSERT_EQ(SavePilotTask(mine, kNoRecord).refusal, TaskRefusal::None);
    Stop();
    Start("../shared/testdata/DE-waypoints.wht");
    EXPECT_TRUE(LastImport().storeFull);
    EXPECT_NE(Listed(PointNames(), "Mine"), kNoRecord);
    EXPECT_NE(Listed(TaskNames(), "My task"), kNoRecord);
    EXPECT_EQ(editcheck::NameListFault(), "");
    Stop();
    Start(small);
    EXPECT_NE(Listed(PointNames(), "Mine"), kNoRecord);
    EXPECT_NE(Listed(TaskNames(), "My task"), kNoRecord);
    Stop();
}

// What does not fit at all is kept in the state as it was and placed when there is room again.
TEST_F(KeptMerge, WhatDoesNotFitIsKeptInTheState) {
    ASSERT_EQ(SavePilotPoint(PointType::Waypoint, PointAt("Mine", 1900000, 7), kNoRecord).refusal,
              PointRefusal::None);
    TaskDraft mine = SmallTask("My task");
    ASSERT_EQ(SavePilotTask(mine, kNoRecord).refusal, TaskRefusal::None);
    const std::vector<uint8_t> kept = EncodeState();

    // A store with no room left takes the state without placing them; its state still holds them.
    ASSERT_TRUE(ResetUnit());
    ASSERT_TRUE(BuildDemoData().complete);
    ImportFile("../shared/testdata/DE-waypoints.wht", kWaypointFileType, false, false);
    BuildTaskNameList();
    // Filled to the last bytes with nameless points (18 bytes each).
    while (AddWaypoint(Waypoint(Position{}, 0, 0, "", "")) != kNoRecord) {
    }
    ASSERT_LT(AreaRoom(RecordArea()), 18u);
    ASSERT_TRUE(ApplyStatePayload(kept));
    EXPECT_EQ(Listed(PointNames(), "Mine"), kNoRecord);
    const std::vector<uint8_t> written = EncodeState();

    // With room again, both are back.
    ASSERT_TRUE(ResetUnit());
    ASSERT_TRUE(BuildDemoData().complete);
    BuildTaskNameList();
    ASSERT_TRUE(ApplyStatePayload(written));
    EXPECT_NE(Listed(PointNames(), "Mine"), kNoRecord);
    EXPECT_NE(Listed(TaskNames(), "My task"), kNoRecord);
}

// More of his own than the whole store holds: what fits is stored, the rest stays in the state
// unchanged and the pilot is told.
TEST_F(KeptMerge, MoreOwnPointsThanTheStoreHoldsAreToldAndKept) {
    constexpr uint32_t kMine = 6000; // 6000 points of 30 bytes and more: beyond 128 KiB
    bytes::Writer w;
    w.U32(0);     // settings
    w.Text("");   // glider id
    w.Text("");   // competition id
    w.U32(0);     // pilots
    w.I32(0);     // current pilot
    w.U32(kMine); // the pilot's points
    for (uint32_t i = 0; i < kMine; ++i) {
        w.U8(0); // created
        WriteKeptPoint(w, PointAt("Mine " + std::to_string(i), 1700000 + static_cast<int32_t>(i)),
                       false);
    }
    w.U32(0); // deleted points
    w.U32(0); // tasks
    w.U32(0); // deleted tasks
    w.Text("");
    w.U8(255);
    std::string error;
    ASSERT_TRUE(WriteStateFile(state, w.out, error)) << error;
    ::testing::internal::CaptureStderr();
    Start(File("small.cup", kAlpha), false);
    const std::string err = ::testing::internal::GetCapturedStderr();
    uint32_t placed = 0;
    for (const NameEntry& e : WaypointNames().entries) placed += e.name.rfind("Mine ", 0) == 0;
    EXPECT_GT(placed, 1000u);
    EXPECT_LT(placed, kMine);
    EXPECT_NE(err.find(std::to_string(kMine - placed) +
                       " of your points and tasks could not be loaded: memory full"),
              std::string::npos)
        << err;
    Stop();
    // The state written holds every one of them, placed or not.
    std::vector<uint8_t> payload;
    ASSERT_EQ(ReadStateFile(state + "/" + kStateFileName, payload), StateFileResult::Ok);
    ASSERT_TRUE(ResetUnit());
    ASSERT_TRUE(ApplyStatePayload(payload));
    bytes::Writer again;
    WriteChanges(again);
    bytes::Reader back{again.out};
    KeptChanges changes;
    ASSERT_TRUE(ReadChanges(back, changes));
    EXPECT_EQ(changes.points.size(), kMine);
}

// A task that starts on an arc: stored anew from the kept state at every start, and changed in
// the editor, its arc keeps its centre (an arc's record position is its middle, a radius away).
TEST_F(KeptMerge, AnArcKeepsItsCentreAcrossRunsAndEdits) {
    const std::string file = File("v1.cup", kAlpha);
    Start(file);
    TaskDraft d = SmallTask("Arc task");
    d.points[0].kind = kPointArc;
    d.points[0].param1 = 1000; // 10 km
    d.points[0].direction = 9000;
    d.points[0].halfAngle = 2000;
    ASSERT_EQ(SavePilotTask(d, kNoRecord).refusal, TaskRefusal::None);
    const auto arcOf = [] {
        const uint32_t h = TaskHandle("Arc task");
        const Task t = ReadTask(RecordBase(), h);
        const auto zone = ReadZone(RecordBase(), t.startZone);
        return std::make_pair(static_cast<const ArcZone&>(*zone).centre,
                              RecordPosition(RecordBase(), t.startZone));
    };
    const auto first = arcOf();
    EXPECT_EQ(first.first, d.points[0].position);
    Stop();
    for (int run = 0; run < 3; ++run) {
        Start(file);
        EXPECT_EQ(arcOf(), first) << run;
        Stop();
    }
    Start(file);
    const uint32_t h = TaskHandle("Arc task");
    TaskDraft edit = ReadTaskDraft(h);
    edit.points[0].halfAngle = 3000;
    edit.points[0].previousHandle = static_cast<uint32_t>(edit.points[0].state);
    edit.points[0].state = -1;
    ASSERT_EQ(SavePilotTask(edit, h).refusal, TaskRefusal::None);
    EXPECT_EQ(arcOf().first, first.first);
    Stop();
}

// --- settings ---------------------------------------------------------------------------------

// A state of the first format, as a unit made it before the settings had keys, still loads: the
// pilot's point and task, his settings, pilots, current task and go-to target; the sample tasks
// it kept copies of are not doubled.
TEST_F(KeptMerge, AStateOfTheFirstFormatLoads) {
    std::vector<uint8_t> payload;
    uint32_t version = 0;
    ASSERT_EQ(ReadStateFile(std::string(NX_SOURCE_DIR) + "/tests/fixtures/state-v1.state", payload,
                            version),
              StateFileResult::Ok);
    ASSERT_EQ(version, kFirstStateVersion);
    ASSERT_TRUE(ResetUnit());
    SetImportReporter(ImportReporter{});
    ASSERT_TRUE(BuildDemoData().complete);
    ImportFile(std::string(NX_SOURCE_DIR) + "/data/NX300WP.wht", kWaypointFileType, false, false);
    BuildTaskNameList();
    CreateSamplePilots();
    const size_t sampleTasks = TaskNames().entries.size();
    ASSERT_TRUE(ApplyStatePayload(payload, version));
    ResumeKeptState();
    EXPECT_NE(Listed(WaypointNames(), "My point"), kNoRecord);
    EXPECT_EQ(TaskNames().entries.size(), sampleTasks + 1);
    const uint32_t task = Listed(TaskNames(), "My task");
    ASSERT_NE(task, kNoRecord);
    EXPECT_EQ(CurrentTaskIndex(), FindValue(TaskNames(), task));
    EXPECT_EQ(GetGotoTarget().targetHandle, Listed(WaypointNames(), "My point"));
    EXPECT_EQ(loggerRecords[kLogUtcOffset].value, -12);
    EXPECT_EQ(config2Records[kAudioLow].value, -30);
    ASSERT_GE(PilotList().size(), 2u);
    EXPECT_EQ(PilotList()[1]->name, "Renamed");
    EXPECT_EQ(CurrentProfile(), PilotList()[1].get());
    EXPECT_EQ(editcheck::NameListFault(), "");
}

// Values are taken as the pages take them: one outside its range (dUTC = INT_MAX, which the
// logbook would overflow on) keeps the start value; a start value outside the range is taken.
TEST_F(KeptMerge, ValuesOutOfRangeAreNotTaken) {
    loggerRecords[kLogUtcOffset].value = INT_MAX;
    config2Records[kAudioLow].value = -30;
    nx310Records[kNxAverager].value = 0; // its start value, below its range
    const std::vector<uint8_t> payload = EncodeState();
    ASSERT_TRUE(ResetUnit());
    nx310Records[kNxAverager].value = 0;
    ASSERT_TRUE(ApplyStatePayload(payload));
    EXPECT_EQ(loggerRecords[kLogUtcOffset].value, 0);
    EXPECT_EQ(config2Records[kAudioLow].value, -30);
    EXPECT_EQ(nx310Records[kNxAverager].value, 0);
}

// A key this build does not know is left alone; a setting the state does not name keeps its
// start value.
TEST_F(KeptMerge, UnknownKeysAreIgnoredAndMissingKeysKeepTheirStart) {
    bytes::Writer w;
    w.U32(2);
    w.Text("future.setting");
    w.I32(77);
    w.Text("logger.dUTC");
    w.I32(3);
    w.Text("G-1234");
    w.Text("XY");
    w.U32(0); // pilots
    w.I32(0);
    for (int i = 0; i < 4; ++i) w.U32(0); // points, deleted, tasks, deleted tasks
    w.Text("");
    w.U8(255);
    ASSERT_TRUE(ResetUnit());
    const int32_t audio = config2Records[kAudioLow].value;
    ASSERT_TRUE(ApplyStatePayload(w.out));
    EXPECT_EQ(loggerRecords[kLogUtcOffset].value, 3);
    EXPECT_EQ(config2Records[kAudioLow].value, audio);
    EXPECT_STREQ(gliderId, "G-1234");
}

} // namespace
