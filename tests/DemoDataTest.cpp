// The demo data set as start-up builds it before the data files are read.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "core/UnitReset.h"
#include "core/DemoData.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "waypoints/Waypoint.h"

namespace {

class DemoDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ResetUnit());
        AttachTargetTable(TargetTableBlock());
        ResetTargetTable();
        set_ = BuildDemoData();
        BuildTaskNameList();
    }
    DemoDataSet set_;
};

TEST_F(DemoDataTest, HoldsFourTasksTheFirstAnAreaTaskOnOneLine) {
    EXPECT_TRUE(set_.complete);
    ASSERT_EQ(TaskNames().entries.size(), 4u);
    int occupied = 0;
    for (uint32_t slot : TaskTable().slots) occupied += slot != kFreeSlot;
    EXPECT_EQ(occupied, 4);

    const uint8_t* base = RecordBase();
    const Task first = ReadTask(base, TaskTable().slots[set_.taskSlots[0]]);
    EXPECT_EQ(first.kind, kTaskSaa);
    EXPECT_EQ(first.startZone, first.finishZone);
    EXPECT_EQ(RecordKind(base, first.startZone), kPointLine);
    EXPECT_EQ(ListCount(base, first.pointList), 4);
    // It is also the first entry of the name list, the task flown after start-up.
    EXPECT_EQ(TaskHandleAt(0), TaskTable().slots[set_.taskSlots[0]]);

    // Every task can be flown.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ActivateTask(TaskHandleAt(i)), TaskResult::Ok) << i;
}

TEST_F(DemoDataTest, StoredObjectsCarryTheirSampleValues) {
    const uint8_t* base = RecordBase();

    // Areas: kind, centre (a circle's position), start and end angle, inner and outer radius or
    // the circle's radius.
    struct AreaCase {
        uint8_t kind;
        Position centre;
        int32_t start, end, inner, outer, radius;
    } areas[] = {
        {kPointSegmentArea, {1779859, 425250}, 34000, 2000, 500, 1500, 0},
        {kPointSegmentArea, {1779859, 425259}, 11000, 14000, 2000, 2500, 0},
        {kPointSegmentArea, {1779859, 435245}, 6000, 10000, 3500, 5500, 0},
        {kPointCircleArea, {1789850, 445250}, 0, 0, 0, 0, 300},
    };
    for (size_t i = 0; i < 4; ++i) {
        const AreaCase& c = areas[i];
        const uint32_t h = set_.areas[i];
        ASSERT_EQ(RecordKind(base, h), c.kind) << "A" << i + 1;
        const auto area = ReadArea(base, h);
        if (c.kind == kPointCircleArea) {
            EXPECT_EQ(RecordPosition(base, h), c.centre);
            EXPECT_EQ(area->radius(), c.radius);
            continue;
        }
        EXPECT_EQ(area->centre(), c.centre) << "A" << i + 1;
        EXPECT_EQ(area->startAngle(), c.start) << "A" << i + 1;
        EXPECT_EQ(area->endAngle(), c.end) << "A" << i + 1;
        EXPECT_EQ(area->innerRadius(), c.inner) << "A" << i + 1;
        EXPECT_EQ(area->outerRadius(), c.outer) << "A" << i + 1;
    }

    // Zones: kind, position (an arc's centre), elevation, then the parameters after the name
    // (line: length, direction; circle: radius; arc: radius, half angle, direction).
    struct ZoneCase {
        uint8_t kind;
        Position position;
        int32_t elevation, p1, p2, p3;
    } zones[] = {
        {kPointLine, {1788480, 436248}, 405, 500, 20000, 0},
        {kPointLine, {1779859, 425250}, 430, 700, 20000, 0},
        {kPointArc, {1788480, 436248}, 405, 1000, 2000, 18000},
        {kPointCircle, {1788480, 436241}, 405, 300, 0, 0},
        {kPointLine, {1784000, 436348}, 430, 200, 18000, 0},
    };
    for (size_t i = 0; i < 5; ++i) {
        const ZoneCase& c = zones[i];
        const uint32_t h = set_.zones[i];
        ASSERT_EQ(RecordKind(base, h), c.kind) << "Z" << i + 1;
        const auto zone = ReadZone(base, h);
        const Position at =
            c.kind == kPointArc ? static_cast<const ArcZone&>(*zone).centre : zone->position;
        EXPECT_EQ(at, c.position) << "Z" << i + 1;
        EXPECT_EQ(ZoneElevation(base, h), c.elevation) << "Z" << i + 1;
        EXPECT_EQ(ZoneParam1(base, h), c.p1) << "Z" << i + 1;
        if (c.kind != kPointCircle) {
            EXPECT_EQ(ZoneParam2(base, h), c.p2) << "Z" << i + 1;
        }
        if (c.kind == kPointArc) {
            EXPECT_EQ(ZoneParam3(base, h), c.p3) << "Z" << i + 1;
        }
    }

    struct WaypointCase {
        Position position;
        int32_t elevation, id;
    } waypoints[] = {
        {{1786480, 436348}, 400, 1},
        {{1783480, 431140}, 420, 2},
        {{1795240, 443400}, 491, 4},
    };
    for (size_t i = 0; i < 3; ++i) {
        const uint32_t h = set_.waypoints[i];
        EXPECT_EQ(ReadWaypointPosition(base, h), waypoints[i].position) << "W" << i + 1;
        EXPECT_EQ(ReadWaypointElevation(base, h), waypoints[i].elevation) << "W" << i + 1;
        EXPECT_EQ(ReadWaypointId(base, h), waypoints[i].id) << "W" << i + 1;
    }

    struct TurnpointCase {
        Position position;
        int32_t inner, outer, direction;
    } turnpoints[] = {
        {{1786480, 437448}, 50, 500, 9000},
        {{1783480, 431140}, 50, 50, 0},
        {{1795240, 443400}, 50, 50, 0},
    };
    for (size_t i = 0; i < 3; ++i) {
        const uint32_t h = set_.turnpoints[i];
        EXPECT_EQ(TurnpointPosition(base, h), turnpoints[i].position) << "T" << i + 1;
        EXPECT_EQ(TurnpointInnerRadius(base, h), turnpoints[i].inner) << "T" << i + 1;
        EXPECT_EQ(TurnpointOuterRadius(base, h), turnpoints[i].outer) << "T" << i + 1;
        EXPECT_EQ(TurnpointDirection(base, h), turnpoints[i].direction) << "T" << i + 1;
        EXPECT_EQ(TurnpointElevation(base, h), 0) << "T" << i + 1;
    }
    EXPECT_EQ(TurnpointName(base, set_.turnpoints[1]), ReadWaypointName(base, set_.waypoints[1]));

    // Lists: L1 the four areas, L2 T1, L3 T1 to T3.
    const auto& a = set_.areas;
    const auto& t = set_.turnpoints;
    EXPECT_EQ(RecordKind(base, set_.lists[0]), kAreaListKind);
    EXPECT_EQ(ReadAreaList(base, set_.lists[0]).handles,
              (std::vector<uint32_t>{a[0], a[1], a[2], a[3]}));
    EXPECT_EQ(RecordKind(base, set_.lists[1]), kTurnpointListKind);
    EXPECT_EQ(ReadTurnpointList(base, set_.lists[1]).handles, (std::vector<uint32_t>{t[0]}));
    EXPECT_EQ(RecordKind(base, set_.lists[2]), kTurnpointListKind);
    EXPECT_EQ(ReadTurnpointList(base, set_.lists[2]).handles,
              (std::vector<uint32_t>{t[0], t[1], t[2]}));

    // Tasks in slot order, all with the same limits and the Auto Angle flag.
    const auto& z = set_.zones;
    struct TaskCase {
        int32_t kind;
        uint32_t start, finish, list;
    } tasks[] = {
        {kTaskSaa, z[0], z[0], set_.lists[0]},
        {kTaskRacing, z[0], z[1], set_.lists[1]},
        {kTaskRacing, z[2], z[4], set_.lists[1]},
        {kTaskScc, z[0], z[0], set_.lists[2]},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(set_.taskSlots[i], i);
        const Task task = ReadTask(base, TaskTable().slots[i]);
        EXPECT_EQ(task.kind, tasks[i].kind) << "task " << i + 1;
        EXPECT_EQ(task.startZone, tasks[i].start) << "task " << i + 1;
        EXPECT_EQ(task.finishZone, tasks[i].finish) << "task " << i + 1;
        EXPECT_EQ(task.pointList, tasks[i].list) << "task " << i + 1;
        EXPECT_EQ(task.timeLimit, 200);
        EXPECT_EQ(task.startMaxHeight, 1000);
        EXPECT_EQ(task.finishMinHeight, 100);
        EXPECT_EQ(task.finishMaxHeight, 200);
        EXPECT_EQ(task.flag, 1);
    }
}

TEST_F(DemoDataTest, WaypointW3AndTurnpointT3ShareTheirPosition) {
    const Position expected{1795240, 443400};
    EXPECT_EQ(ReadWaypointPosition(RecordBase(), set_.waypoints[2]), expected);
    EXPECT_EQ(TurnpointPosition(RecordBase(), set_.turnpoints[2]), expected);
    EXPECT_EQ(TurnpointName(RecordBase(), set_.turnpoints[2]),
              ReadWaypointName(RecordBase(), set_.waypoints[2]));
}

TEST_F(DemoDataTest, NamesAreDistinct) {
    const uint8_t* base = RecordBase();
    std::set<std::string> names;
    size_t count = 0;
    auto add = [&](const std::string& name) {
        names.insert(name);
        ++count;
    };
    for (uint32_t h : set_.areas) add(AreaName(base, h));
    for (uint32_t h : set_.zones) add(ZoneName(base, h));
    for (uint32_t h : set_.waypoints) add(ReadWaypointName(base, h));
    add(TurnpointName(base, set_.turnpoints[0]));
    for (const NameEntry& e : TaskNames().entries) add(e.name);
    EXPECT_EQ(names.size(), count);
}

// The sample objects built with the record constructors and stored one by one in the order the
// unit's sample data gives (areas, zones, waypoints, turnpoints, lists, tasks): the bytes the set
// handed to the catalogue must leave in the store.
struct DirectImage {
    std::vector<uint8_t> block;
    uint32_t recordWrite = 0;
    std::array<uint32_t, kSlotCount> slots{};
    std::vector<std::set<uint32_t>> grids;
};

DirectImage TakeImage() {
    DirectImage s;
    s.block.assign(StoreMemory().address, StoreMemory().address + kMemoryBlockSize);
    s.recordWrite = RecordArea().writeOffset;
    s.slots = TaskTable().slots;
    for (const Database* db : {&WaypointDatabase(), &ZoneDatabase(), &TurnpointDatabase(),
                               &AreaDatabase(), &PointListDatabase()}) {
        std::set<uint32_t> offsets;
        for (const auto& cell : db->cells)
            if (cell && IsRealCell(*cell))
                offsets.insert(cell->offsets.begin(), cell->offsets.end());
        s.grids.push_back(offsets);
    }
    std::set<uint32_t> tasks;
    for (const auto& cell : TaskTable().cells)
        if (cell && IsRealCell(*cell)) tasks.insert(cell->offsets.begin(), cell->offsets.end());
    s.grids.push_back(tasks);
    return s;
}

void StoreSampleObjectsDirectly() {
    const uint32_t areas[] = {
        StoreTaskArea(SegmentArea("Segment north", 1779859, 425250, 34000, 2000, 500, 1500)),
        StoreTaskArea(SegmentArea("Segment south-east", 1779859, 425259, 11000, 14000, 2000, 2500)),
        StoreTaskArea(SegmentArea("Segment east", 1779859, 435245, 6000, 10000, 3500, 5500)),
        StoreTaskArea(CircleArea("Circle 3 km", 1789850, 445250, 300))};
    const uint32_t zones[] = {
        StoreZone(LineZone(1788480, 436248, 405, 20000, 500, "S/F line 5 km")),
        StoreZone(LineZone(1779859, 425250, 430, 20000, 700, "Finish line 7 km")),
        StoreZone(ArcZone(1788480, 436248, 405, 1000, 18000, 2000, "Start arc 10 km")),
        StoreZone(CircleZone(1788480, 436241, 405, 300, "Start circle 3 km")),
        StoreZone(LineZone(1784000, 436348, 430, 18000, 200, "Finish line 2 km"))};
    const Waypoint w2(Position{1783480, 431140}, 420, 2, "Hirschau", "Monte Kaolino");
    const Waypoint w3(49, 52.067, 12, 19.0, 491, 4, "Tirschenreuth", "Ponds");
    AddWaypoint(Waypoint(Position{1786480, 436348}, 400, 1, "Etzenricht", "ETZ"));
    AddWaypoint(w2);
    AddWaypoint(w3);
    const uint32_t t[] = {
        StoreTurnpoint(TurnpointZone("Keyhole East", 1786480, 437448, 50, 500, 9000, 0)),
        StoreTurnpoint(TurnpointZone(w2.name, w2.position.lat, w2.position.lon, 50, 50, 0, 0)),
        StoreTurnpoint(TurnpointZone(w3.name, w3.position.lat, w3.position.lon, 50, 50, 0, 0))};
    AreaList l1(StoreMemoryBase());
    for (uint32_t a : areas) l1.append(a);
    TurnpointList l2(StoreMemoryBase());
    l2.append(t[0]);
    TurnpointList l3(StoreMemoryBase());
    for (uint32_t h : t) l3.append(h);
    const uint32_t lists[] = {StorePointList(l1), StorePointList(l2), StorePointList(l3)};
    struct Plan {
        int32_t kind;
        uint32_t start, finish, list;
        const char* name;
    } plans[] = {{kTaskSaa, zones[0], zones[0], lists[0], "Area task"},
                 {kTaskRacing, zones[0], zones[1], lists[1], "Race line 1 TP"},
                 {kTaskRacing, zones[2], zones[4], lists[1], "Race arc 1 TP"},
                 {kTaskScc, zones[0], zones[0], lists[2], "SCC 3 TPs"}};
    for (const Plan& p : plans)
        StoreTask(Task(p.kind, StoreMemoryBase(), p.start, p.finish, p.list, p.name, 200, 1000, 100,
                       200, 1));
}

TEST(DemoDataBytes, TheCatalogueStoresTheSameBytesAsTheRecordsStoredOneByOne) {
    ASSERT_TRUE(ResetUnit());
    StoreSampleObjectsDirectly();
    const DirectImage direct = TakeImage();
    ASSERT_TRUE(ResetUnit());
    ASSERT_TRUE(BuildDemoData().complete);
    const DirectImage handed = TakeImage();
    EXPECT_EQ(handed.recordWrite, direct.recordWrite);
    EXPECT_TRUE(handed.block == direct.block) << "the memory block differs";
    EXPECT_EQ(handed.slots, direct.slots);
    EXPECT_EQ(handed.grids, direct.grids);
}

TEST(DemoDataBytes, NothingIsStoredWhenTheSetDoesNotFit) {
    ASSERT_TRUE(ResetUnit());
    // Room for all but the last byte.
    ASSERT_TRUE(BuildDemoData().complete);
    const uint32_t needed = RecordArea().writeOffset;
    ASSERT_TRUE(ResetUnit());
    ReserveRoom(AreaRoom(RecordArea()) - needed + 1, 0);
    const DemoDataSet set = BuildDemoData();
    EXPECT_FALSE(set.complete);
    EXPECT_EQ(RecordArea().writeOffset, 0u);
    EXPECT_EQ(set.zones[0], kNoRecord);
    EXPECT_EQ(set.taskSlots[0], -1);
    ReleaseReserve();
    EXPECT_TRUE(BuildDemoData().complete);
}

TEST_F(DemoDataTest, StartUpTargetTableIsRepairedAgainstTheTasks) {
    // The block starts zero-filled: six entries that name a task handle 0, which is no task.
    std::memset(TargetTableBlock(), 0, kTargetTableBytes);
    AttachTargetTable(TargetTableBlock());
    EXPECT_FALSE(ValidateTargetTable(TaskTable()));
    EXPECT_TRUE(ValidateTargetTable(TaskTable()));
}

} // namespace
