#include "core/DemoData.h"

#include <string>

#include "store/RecordStore.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "waypoints/Waypoint.h"

namespace {

// Rules shared by the four sample tasks.
constexpr int32_t kTimeLimit = 200;       // minutes
constexpr int32_t kStartMaxHeight = 1000; // m
constexpr int32_t kFinishMinHeight = 100; // m
constexpr int32_t kFinishMaxHeight = 200; // m
constexpr uint8_t kAutoAngle = 1;

bool AllStored(const uint32_t* handles, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (handles[i] == kNoRecord) return false;
    }
    return true;
}

} // namespace

DemoDataSet BuildDemoData() {
    DemoDataSet set;

    // Assigned areas.
    const SegmentArea a1("Segment north", 1779859, 425250, 34000, 2000, 500, 1500);
    const SegmentArea a2("Segment south-east", 1779859, 425259, 11000, 14000, 2000, 2500);
    const SegmentArea a3("Segment east", 1779859, 435245, 6000, 10000, 3500, 5500);
    const CircleArea a4("Circle 3 km", 1789850, 445250, 300);
    set.areas = {StoreTaskArea(a1), StoreTaskArea(a2), StoreTaskArea(a3), StoreTaskArea(a4)};

    // Start and finish zones.
    set.zones = {
        StoreZone(LineZone(1788480, 436248, 405, 20000, 500, "S/F line 5 km")),
        StoreZone(LineZone(1779859, 425250, 430, 20000, 700, "Finish line 7 km")),
        StoreZone(ArcZone(1788480, 436248, 405, 1000, 18000, 2000, "Start arc 10 km")),
        StoreZone(CircleZone(1788480, 436241, 405, 300, "Start circle 3 km")),
        StoreZone(LineZone(1784000, 436348, 430, 18000, 200, "Finish line 2 km")),
    };
    const uint32_t z1 = set.zones[0], z2 = set.zones[1], z3 = set.zones[2], z5 = set.zones[4];

    // Waypoints; W3 is given in degrees and decimal minutes.
    const Waypoint w1(Position{1786480, 436348}, 400, 1, "Etzenricht", "ETZ");
    const Waypoint w2(Position{1783480, 431140}, 420, 2, "Hirschau", "Monte Kaolino");
    const Waypoint w3(49, 52.067, 12, 19.0, 491, 4, "Tirschenreuth", "Ponds");
    set.waypoints = {AddWaypoint(w1), AddWaypoint(w2), AddWaypoint(w3)};

    // Racing turnpoints; T2 and T3 lie on W2 and W3 and carry their names.
    set.turnpoints = {
        StoreTurnpoint(TurnpointZone("Keyhole East", 1786480, 437448, 50, 500, 9000, 0)),
        StoreTurnpoint(TurnpointZone(w2.name, w2.position.lat, w2.position.lon, 50, 50, 0, 0)),
        StoreTurnpoint(TurnpointZone(w3.name, w3.position.lat, w3.position.lon, 50, 50, 0, 0)),
    };

    // Point lists.
    AreaList l1(StoreMemoryBase());
    for (uint32_t a : set.areas) l1.append(a);
    TurnpointList l2(StoreMemoryBase());
    l2.append(set.turnpoints[0]);
    TurnpointList l3(StoreMemoryBase());
    for (uint32_t t : set.turnpoints) l3.append(t);
    set.lists = {StorePointList(l1), StorePointList(l2), StorePointList(l3)};

    // Tasks.
    struct TaskPlan {
        int32_t kind;
        uint32_t start, finish, list;
        const char* name;
    };
    const TaskPlan plans[4] = {
        {kTaskSaa, z1, z1, set.lists[0], "Area task"},
        {kTaskRacing, z1, z2, set.lists[1], "Race line 1 TP"},
        {kTaskRacing, z3, z5, set.lists[1], "Race arc 1 TP"},
        {kTaskScc, z1, z1, set.lists[2], "SCC 3 TPs"},
    };
    bool tasksStored = true;
    for (int i = 0; i < 4; ++i) {
        const TaskPlan& p = plans[i];
        const Task task(p.kind, StoreMemoryBase(), p.start, p.finish, p.list, p.name, kTimeLimit,
                        kStartMaxHeight, kFinishMinHeight, kFinishMaxHeight, kAutoAngle);
        const TaskStoreOutcome out = StoreTask(task);
        set.taskSlots[i] = out.slot;
        if (out.result != TaskResult::Ok) tasksStored = false;
    }

    set.complete = tasksStored && AllStored(set.areas.data(), set.areas.size()) &&
                   AllStored(set.zones.data(), set.zones.size()) &&
                   AllStored(set.waypoints.data(), set.waypoints.size()) &&
                   AllStored(set.turnpoints.data(), set.turnpoints.size()) &&
                   AllStored(set.lists.data(), set.lists.size());
    return set;
}
