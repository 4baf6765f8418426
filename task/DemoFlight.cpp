#include "task/DemoFlight.h"

#include <utility>

#include "nav/Geodesy.h"
#include "store/RecordStore.h"
#include "task/TaskMonitor.h"
#include "task/TaskZone.h"

namespace {

DemoFlightState gDemo;

// The stored positions of the task's turnpoints or areas, in order.
std::vector<Position> ListPositions(uint32_t list) {
    std::vector<Position> points;
    if (!ReadableRecord(list)) return points;
    const uint8_t* base = RecordBase();
    if (RecordKind(base, list) == kTurnpointListKind) {
        const TurnpointList l = ReadTurnpointList(base, list);
        for (size_t i = 0; i < l.count(); ++i) points.push_back(l.itemPosition(i));
    } else {
        const AreaList l = ReadAreaList(base, list);
        for (size_t i = 0; i < l.count(); ++i) points.push_back(l.itemPosition(i));
    }
    return points;
}

// A zone's crossing direction in degrees: a line's second value, an arc's third.
float ZoneDirection(const uint8_t* base, uint32_t zone, uint8_t kind) {
    const int32_t direction = kind == kPointArc ? ZoneParam3(base, zone) : ZoneParam2(base, zone);
    return static_cast<float>(direction * 0.01);
}

// Turnpoint or area i of the flight (0-based). The active task's point when it is the demo task,
// so that an area task is flown to the chosen targets; else the stored position; past the list
// the exit point.
Position LegPoint(int i) {
    const TaskRun& run = ActiveTask();
    if (ActiveRefs().taskHandle == gDemo.demoHandle && i >= 0 && i + 2 < run.pointCount)
        return run.points[i + 1];
    if (i >= 0 && static_cast<size_t>(i) < gDemo.listPoints.size()) return gDemo.listPoints[i];
    return gDemo.exitPoint;
}

} // namespace

const DemoFlightState& GetDemoFlight() {
    return gDemo;
}

void DemoTaskFollow(uint32_t from, uint32_t to) {
    if (!gDemo.active || gDemo.demoHandle != from || !RecordBase() || !IsStoredOffset(to)) return;
    gDemo.demoTask = ReadTask(RecordBase(), to);
    gDemo.demoHandle = to;
}

bool DemoTaskStart() {
    const uint32_t handle = TaskHandleAt(CurrentTaskIndex());
    if (handle == kNoRecord) {
        ResetDemoFlight();
        return false;
    }
    const uint8_t* base = RecordBase();
    Task task = ReadTask(base, handle);
    if (!ReadableZone(task.startZone) || !ReadableZone(task.finishZone)) {
        ResetDemoFlight();
        return false;
    }
    gDemo.demoTask = std::move(task);
    gDemo.demoHandle = handle;
    gDemo.legIndex = 0;

    const uint32_t start = gDemo.demoTask.startZone;
    const uint8_t startKind = RecordKind(base, start);
    gDemo.approachPoint = RecordPosition(base, start);
    if (startKind == kPointLine || startKind == kPointArc)
        MoveBy(gDemo.approachPoint, kDemoApproachKm,
               ZoneDirection(base, start, startKind) + 180.0f);

    const uint32_t finish = gDemo.demoTask.finishZone;
    const uint8_t finishKind = RecordKind(base, finish);
    gDemo.exitPoint = RecordPosition(base, finish);
    if (finishKind == kPointLine)
        MoveBy(gDemo.exitPoint, kDemoLineExitKm, ZoneDirection(base, finish, finishKind));
    else if (finishKind == kPointArc)
        MoveBy(gDemo.exitPoint, kDemoArcExitKm, ZoneDirection(base, finish, finishKind));

    FixRecord* fix = GetFix();
    fix->latitude = gDemo.approachPoint.lat;
    fix->longitude = gDemo.approachPoint.lon;

    const uint32_t list = gDemo.demoTask.pointList;
    gDemo.listPoints = ListPositions(list);
    gDemo.legCount = ReadableRecord(list) ? ListCount(base, list) : 0;
    gDemo.legChanged = true;
    gDemo.active = true;
    return true;
}

void DemoTaskStep(FixRecord* fix) {
    if (fix == nullptr || !gDemo.active) return;
    if (gDemo.legChanged) {
        if (gDemo.legIndex == 0) {
            // The flight begins again: the task can be flown anew.
            AfterAdvance(0);
            TaskRun& run = ActiveTask();
            run.startTime = kTimeNotSet;
            run.finishTime = kTimeNotSet;
            gDemo.legFrom = gDemo.approachPoint;
            fix->latitude = gDemo.approachPoint.lat;
            fix->longitude = gDemo.approachPoint.lon;
        } else {
            gDemo.legFrom = LegPoint(gDemo.legIndex - 1);
        }
        gDemo.legTo = gDemo.legIndex == gDemo.legCount ? gDemo.exitPoint : LegPoint(gDemo.legIndex);
        gDemo.legChanged = false;
    }

    const int32_t course = TruncToInt32(Bearing(gDemo.legTo, gDemo.legFrom) * kRadianToDegree);
    fix->track = course;
    Position p{fix->latitude, fix->longitude};
    MoveBy(p, kDemoStepKm, static_cast<float>(course));
    fix->glidePath = (gDemo.legIndex + kDemoBaseAltitude / kDemoClimbPerLeg) * kDemoClimbPerLeg;

    if (Distance(gDemo.legFrom, gDemo.legTo) < Distance(gDemo.legFrom, p)) {
        ++gDemo.legIndex;
        p = gDemo.legTo;
        gDemo.legChanged = true;
        if (gDemo.legIndex == gDemo.legCount + 1) gDemo.legIndex = 0;
        if (TaskMonitorPorts().legChanged != nullptr) TaskMonitorPorts().legChanged(gDemo.legIndex);
    }
    fix->latitude = p.lat;
    fix->longitude = p.lon;
}

void ResetDemoFlight() {
    gDemo = DemoFlightState{};
}
