#include "core/DemoData.h"

#include <string>

#include "catalogue/Catalogue.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "waypoints/Waypoint.h"

namespace {

// Rules shared by the four sample tasks.
constexpr int32_t kTimeLimit = 200;       // minutes
constexpr int32_t kStartMaxHeight = 1000; // m
constexpr int32_t kFinishMinHeight = 100; // m
constexpr int32_t kFinishMaxHeight = 200; // m

// The set's records in their order, each a label's place.
enum Record : size_t {
    kA1,
    kA2,
    kA3,
    kA4, // assigned areas
    kZ1,
    kZ2,
    kZ3,
    kZ4,
    kZ5, // start and finish zones
    kW1,
    kW2,
    kW3, // waypoints
    kT1,
    kT2,
    kT3, // racing turnpoints
    kL1,
    kL2,
    kL3, // point lists
    kRecordCount
};

DataSetRecord TaskPoint(const std::string& name, int32_t kind, Position at, int32_t elevation,
                        int32_t param1, int32_t param2, int32_t direction, int32_t halfAngle) {
    DataSetRecord r;
    r.kind = DataSetRecord::Kind::TaskPoint;
    r.name = name;
    r.zone.kind = kind;
    r.zone.position = at;
    r.zone.elevation = elevation;
    r.zone.param1 = param1;
    r.zone.param2 = param2;
    r.zone.direction = direction;
    r.zone.halfAngle = halfAngle;
    return r;
}

// A segment from its start and end angle (clockwise, through north when the start is the larger).
DataSetRecord Segment(const std::string& name, Position centre, int32_t startAngle,
                      int32_t endAngle, int32_t inner, int32_t outer) {
    const int32_t span =
        endAngle >= startAngle ? endAngle - startAngle : endAngle + 36000 - startAngle;
    const int32_t direction = (startAngle + span / 2) % 36000;
    return TaskPoint(name, kPointSegmentArea, centre, 0, inner, outer, direction, span / 2);
}

DataSetRecord Point(const Waypoint& w) {
    DataSetRecord r;
    r.kind = DataSetRecord::Kind::Waypoint;
    r.point = Airfield(w, 0, 0, 0, 0);
    return r;
}

DataSetRecord List(std::vector<size_t> items) {
    DataSetRecord r;
    r.kind = DataSetRecord::Kind::List;
    r.items = std::move(items);
    return r;
}

DataSetTask TaskOf(const char* name, int32_t kind, size_t start, size_t finish, size_t list) {
    DataSetTask t;
    t.fields.name = name;
    t.fields.kind = kind;
    t.fields.timeLimit = kTimeLimit;
    t.fields.startMaxHeight = kStartMaxHeight;
    t.fields.finishMinHeight = kFinishMinHeight;
    t.fields.finishMaxHeight = kFinishMaxHeight;
    t.fields.autoAngle = true;
    t.start = start;
    t.finish = finish;
    t.list = list;
    return t;
}

} // namespace

DataSet DemoDataDraft() {
    DataSet set;
    auto& r = set.records;
    r.resize(kRecordCount);

    // Assigned areas.
    r[kA1] = Segment("Segment north", Position{1779859, 425250}, 34000, 2000, 500, 1500);
    r[kA2] = Segment("Segment south-east", Position{1779859, 425259}, 11000, 14000, 2000, 2500);
    r[kA3] = Segment("Segment east", Position{1779859, 435245}, 6000, 10000, 3500, 5500);
    r[kA4] = TaskPoint("Circle 3 km", kPointCircleArea, Position{1789850, 445250}, 0, 300, 0, 0, 0);

    // Start and finish zones (an arc's position is its centre).
    r[kZ1] =
        TaskPoint("S/F line 5 km", kPointLine, Position{1788480, 436248}, 405, 500, 0, 20000, 0);
    r[kZ2] =
        TaskPoint("Finish line 7 km", kPointLine, Position{1779859, 425250}, 430, 700, 0, 20000, 0);
    r[kZ3] = TaskPoint("Start arc 10 km", kPointArc, Position{1788480, 436248}, 405, 1000, 0, 18000,
                       2000);
    r[kZ4] =
        TaskPoint("Start circle 3 km", kPointCircle, Position{1788480, 436241}, 405, 300, 0, 0, 0);
    r[kZ5] =
        TaskPoint("Finish line 2 km", kPointLine, Position{1784000, 436348}, 430, 200, 0, 18000, 0);

    // Waypoints; W3 is given in degrees and decimal minutes.
    const Waypoint w2(Position{1783480, 431140}, 420, 2, "Hirschau", "Monte Kaolino");
    const Waypoint w3(49, 52.067, 12, 19.0, 491, 4, "Tirschenreuth", "Ponds");
    r[kW1] = Point(Waypoint(Position{1786480, 436348}, 400, 1, "Etzenricht", "ETZ"));
    r[kW2] = Point(w2);
    r[kW3] = Point(w3);

    // Racing turnpoints; T2 and T3 lie on W2 and W3 and carry their names.
    r[kT1] =
        TaskPoint("Keyhole East", kPointTurnpoint, Position{1786480, 437448}, 0, 50, 500, 9000, 0);
    r[kT2] = TaskPoint(w2.name, kPointTurnpoint, w2.position, 0, 50, 50, 0, 0);
    r[kT3] = TaskPoint(w3.name, kPointTurnpoint, w3.position, 0, 50, 50, 0, 0);

    // Point lists.
    r[kL1] = List({kA1, kA2, kA3, kA4});
    r[kL2] = List({kT1});
    r[kL3] = List({kT1, kT2, kT3});

    // Tasks: the first an area task on one line; two racing tasks share L2.
    set.tasks = {
        TaskOf("Area task", kTaskSaa, kZ1, kZ1, kL1),
        TaskOf("Race line 1 TP", kTaskRacing, kZ1, kZ2, kL2),
        TaskOf("Race arc 1 TP", kTaskRacing, kZ3, kZ5, kL2),
        TaskOf("SCC 3 TPs", kTaskScc, kZ1, kZ1, kL3),
    };
    return set;
}

DemoDataSet BuildDemoData() {
    DemoDataSet set;
    const DataSetCommit c = AddFileDataSet(DemoDataDraft());
    set.complete = c.refusal == TaskRefusal::None;
    set.areas.fill(kNoRecord);
    set.zones.fill(kNoRecord);
    set.waypoints.fill(kNoRecord);
    set.turnpoints.fill(kNoRecord);
    set.lists.fill(kNoRecord);
    set.taskSlots.fill(-1);
    if (!set.complete) return set;
    const auto& h = c.handles;
    set.areas = {h[kA1], h[kA2], h[kA3], h[kA4]};
    set.zones = {h[kZ1], h[kZ2], h[kZ3], h[kZ4], h[kZ5]};
    set.waypoints = {h[kW1], h[kW2], h[kW3]};
    set.turnpoints = {h[kT1], h[kT2], h[kT3]};
    set.lists = {h[kL1], h[kL2], h[kL3]};
    for (size_t i = 0; i < set.taskSlots.size() && i < c.taskSlots.size(); ++i)
        set.taskSlots[i] = c.taskSlots[i];
    for (uint32_t handle : h) set.complete = set.complete && handle != kNoRecord;
    for (int slot : set.taskSlots) set.complete = set.complete && slot >= 0;
    return set;
}
