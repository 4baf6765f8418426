#include "task/TaskMonitor.h"

#include <algorithm>

#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

namespace {

MonitorState gState;
MonitorPorts gPorts;
// The latest fix of a clocked source's track.
struct TrackState {
    bool clock = false; // a fix has come
    TrackPoint last;
};
TrackState gTrack;

constexpr MonitorStamp kDemoStart{kDemoStartTime, kDemoStartAltitude, kDemoGroundSpeed};
constexpr MonitorStamp kDemoRestart{kDemoStartTime, kDemoRestartAltitude, kDemoGroundSpeed};
constexpr MonitorStamp kDemoFinish{kDemoFinishTime, kDemoFinishAltitude, kDemoGroundSpeed};
// An area's target is reached within this distance (km), as AreaTargetSample says.
constexpr double kAreaTargetKm = 0.5;
GotoTarget gGoto;
int gNavMode = kNavModeGoto;
std::array<int, 3> gWords{};

void Say(const char* text) {
    if (gPorts.showMessage != nullptr) gPorts.showMessage(text);
}

// The pilot's answer to "Task is running! Restart?": OK overwrites the start record of the task
// the question was about, when it still has one.
void RestartAnswer(int ok) {
    const bool sameTask =
        gState.questionOpen && gState.questionActivation == ActiveRefs().activations;
    gState.questionOpen = false;
    TaskRun& run = ActiveTask();
    const MonitorStamp& s = gState.questionStamp;
    if (ok == 1 && sameTask && run.startTime != kTimeNotSet)
        run.RecordStart(s.time, s.altitude, s.speed, s.utcMs);
}

// A start or finish zone as target: its box grown by 2 km and what its samples need; what a leg
// of a track must do to reach it (a start circle is left, a finish circle entered).
void PrepareZone(uint32_t zone, bool isStart) {
    if (!ReadableZone(zone)) return;
    const uint8_t* base = RecordBase();
    const uint8_t kind = RecordKind(base, zone);
    gState.targetZoneKind = kind;
    gState.targetBox = GrowBox(ZoneBounds(base, zone), kZoneBoxMarginKm);
    gState.hasTargetBox = true;
    switch (kind) {
    case kPointLine: {
        const Position middle = RecordPosition(base, zone);
        const double length = ZoneParam1(base, zone) * 0.01,
                     direction = ZoneParam2(base, zone) * 0.01;
        gState.gate.emplace(middle, length, direction);
        gState.crossing = LegCrossing::CrossingLine(middle, length, direction);
        break;
    }
    case kPointCircle:
        gState.circleCentre = RecordPosition(base, zone);
        gState.circleRadius = ZoneParam1(base, zone);
        gState.crossing =
            isStart ? LegCrossing::LeavingCircle(gState.circleCentre, gState.circleRadius * 0.01)
                    : LegCrossing::EnteringCircle(gState.circleCentre, gState.circleRadius * 0.01);
        break;
    case kPointArc: {
        const auto read = ReadZone(base, zone);
        if (read != nullptr && read->kind() == kPointArc) {
            const ArcZone& arc = gState.arc.emplace(static_cast<const ArcZone&>(*read));
            gState.crossing = LegCrossing::CrossingArc(
                arc.centre, arc.radius * 0.01, arc.direction() * 0.01, arc.halfAngle * 0.01);
        }
        break;
    }
    default: break;
    }
}

// Turnpoint or area t (1 ... n - 2) as target.
void PreparePoint(const TaskRun& run, int t) {
    const ActiveTaskRefs& refs = ActiveRefs();
    const uint8_t* base = RecordBase();
    if (!IsAreaTask(static_cast<int32_t>(refs.taskKind))) {
        const uint32_t h = ActiveTurnpointList().item(static_cast<size_t>(t - 1));
        gState.targetZoneKind = kPointTurnpoint;
        if (!ReadableRecord(h)) return;
        gState.targetBox = GrowBox(TurnpointBounds(base, h), kTurnpointBoxMarginKm);
        gState.innerRadius = TurnpointInnerRadius(base, h);
        gState.outerRadius = TurnpointOuterRadius(base, h);
        gState.sectorDirection = TurnpointDirection(base, h);
        gState.hasTargetBox = true;
        gState.crossing = LegCrossing::EnteringTurnpoint(run.points[t], gState.innerRadius * 0.01,
                                                         gState.outerRadius * 0.01,
                                                         gState.sectorDirection * 0.01);
        return;
    }
    const uint32_t h = ActiveAreaList().item(static_cast<size_t>(t - 1));
    if (!ReadableRecord(h)) return;
    gState.targetZoneKind = RecordKind(base, h);
    // A square around the target point, not grown: the corners 3.5 km to the north-west and to
    // the south-east.
    const Position nw = MovedBy(run.points[t], kAreaBoxCornerKm, -45.0f);
    const Position se = MovedBy(run.points[t], kAreaBoxCornerKm, 135.0f);
    gState.targetBox = Bounds{nw.lat, nw.lon, se.lat, se.lon};
    gState.hasTargetBox = true;
    gState.crossing = LegCrossing::EnteringCircle(run.points[t], kAreaTargetKm);
}

// Forgets the current target: no box, no gate, an empty ring.
void ClearTarget() {
    gState.insideBox = false;
    gState.ring.Reset();
    gState.gate.reset();
    gState.arc.reset();
    gState.hasTargetBox = false;
    gState.targetBox = Bounds{};
    gState.targetZoneKind = 0;
    gState.circleCentre = Position{};
    gState.circleRadius = gState.innerRadius = gState.outerRadius = gState.sectorDirection = 0;
    gState.crossing = LegCrossing{};
}

void PrepareTarget(const TaskRun& run, int t) {
    const int n = run.pointCount;
    ClearTarget();
    if (t == 0) {
        PrepareZone(ActiveRefs().startZone, true);
    } else if (t == n - 1) {
        PrepareZone(ActiveRefs().finishZone, false);
    } else if (t > 0 && t < n - 1) {
        PreparePoint(run, t);
    }
    gState.lastTargetIndex = static_cast<int8_t>(t);
    gState.lastActivation = ActiveRefs().activations;
}

bool InBox(const Bounds& box, const Position& p) {
    return box.south <= p.lat && p.lat <= box.north && box.west <= p.lon && p.lon <= box.east;
}

// One sample of the fix against target t, or nothing (kind and records decide).
std::optional<uint8_t> Sample(const TaskRun& run, int t, const Position& p) {
    const int n = run.pointCount;
    if (t == 0) {
        switch (gState.targetZoneKind) {
        case kPointLine:
            if (gState.gate) return gState.gate->Side(p);
            return std::nullopt;
        case kPointCircle: return CircleStartSample(gState.circleCentre, gState.circleRadius, p);
        case kPointArc:
            if (gState.arc) return ArcStartSample(*gState.arc, p);
            return std::nullopt;
        default: return std::nullopt;
        }
    }
    if (t == n - 1) {
        // A line is crossed and an arc crossed inwards as at the start; a circle is entered.
        switch (gState.targetZoneKind) {
        case kPointLine:
            if (gState.gate) return gState.gate->Side(p);
            return std::nullopt;
        case kPointCircle:
            return CircleStartSample(gState.circleCentre, gState.circleRadius, p) == kSampleAfter
                       ? kSampleBefore
                       : kSampleAfter;
        case kPointArc:
            if (gState.arc) return ArcStartSample(*gState.arc, p);
            return std::nullopt;
        default: return std::nullopt;
        }
    }
    if (t > 0 && t < n - 1) {
        if (!IsAreaTask(static_cast<int32_t>(ActiveRefs().taskKind)))
            return TurnpointSample(run.points[t], gState.innerRadius, gState.outerRadius,
                                   gState.sectorDirection, p);
        return AreaTargetSample(run.points[t], p);
    }
    return std::nullopt;
}

// A start at `stamp`; `restart` is what a confirmed restart records.
void JudgeStart(TaskRun& run, const MonitorStamp& stamp, const MonitorStamp& restart) {
    if (run.startTime != kTimeNotSet) {
        // One question at a time: a crossing while it is open is covered by it.
        if (gState.questionOpen || gPorts.askConfirm == nullptr) return;
        gState.questionOpen = true;
        gState.questionActivation = ActiveRefs().activations;
        gState.questionStamp = restart;
        gPorts.askConfirm(kMsgRestart, RestartAnswer);
        return;
    }
    if (run.StartValid(stamp.altitude)) {
        run.RecordStart(stamp.time, stamp.altitude, stamp.speed, stamp.utcMs);
        AfterAdvance(run.Advance());
        Say(kMsgStartOk);
    } else {
        Say(kMsgInvalidStart);
    }
}

void JudgeFinish(TaskRun& run, const MonitorStamp& stamp) {
    if (run.finishTime != kTimeNotSet) return;
    if (run.FinishValid(stamp.altitude)) {
        run.RecordFinish(stamp.time, stamp.altitude, stamp.speed, stamp.utcMs);
        run.Advance();
        Say(kMsgFinishOk);
    } else {
        Say(kMsgInvalidFinish);
    }
}

// A crossing of target t (start, turnpoint or area, finish) at `stamp`.
void JudgeCrossing(TaskRun& run, int t, const MonitorStamp& stamp, const MonitorStamp& restart) {
    const int n = run.pointCount;
    if (t == 0) {
        JudgeStart(run, stamp, restart);
    } else if (t == n - 1) {
        JudgeFinish(run, stamp);
    } else {
        AfterAdvance(run.Advance());
        Say(kMsgTurnpointOk);
    }
}

bool NewTarget(const TaskRun& run) {
    return run.targetIndex != gState.lastTargetIndex ||
           ActiveRefs().activations != gState.lastActivation;
}

// Judges the leg a -> b of a clocked track against the current target, and on against the next
// ones while the leg reaches them.
void JudgeLeg(const TrackPoint& a, const TrackPoint& b) {
    TaskRun& run = ActiveTask();
    const int n = run.pointCount;
    if (n < 2) return; // no task activated
    const MonitorStamp stamp = StampOf(b);
    double from = 0.0;
    for (int guard = 0; guard <= n; ++guard) {
        const int t = run.targetIndex;
        if (NewTarget(run)) PrepareTarget(run, t);
        if (t < 0 || t >= n) return; // completed (or an index outside the task)
        const double reached = gState.crossing.Reach(a.position, b.position, from);
        if (reached < 0.0) return;
        JudgeCrossing(run, t, stamp, stamp);
        if (run.targetIndex == t) return; // judged, but the task did not move on
        from = reached;
    }
}

// hhmm as hours.
double Hours(uint16_t hhmm) {
    // Minutes become a fraction of an hour: 1423 gives 14 + 23 / 60 = about 14.38.
    return hhmm / 100 + (hhmm % 100) / 60.0;
}

// The UTC time (hhmmss) of the monitor's clock: the latest fix of a clocked source; the demo
// fix carries no clock and reads 0.
int32_t FixUtcTime(const FixRecord*) {
    if (!gTrack.clock) return 0;
    const int64_t s = gTrack.last.utcMs / 1000 % 86400;
    return static_cast<int32_t>(s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60);
}

constexpr double kMsPerHour = 3600.0 * 1000.0;

bool GridHoldsRecords(const Database& db) {
    for (const auto& cell : db.cells) {
        if (cell != nullptr && !cell->offsets.empty()) return true;
    }
    return false;
}

bool AnyTaskStored() {
    const SlotTable& table = TaskTable();
    return std::any_of(table.slots.begin(), table.slots.end(),
                       [](uint32_t slot) { return slot != kFreeSlot; });
}

} // namespace

// --- SampleRing -------------------------------------------------------------------------------

void SampleRing::Reset() {
    // With every code "neither" no old sample can complete a pattern, so four new ones are needed
    // before Crossed can be true again.
    codes.fill(kSampleNeither);
    next = 0;
}

void SampleRing::Push(const Position& position, uint8_t code) {
    const int32_t slot = next & 3;
    fixes[slot] = position;
    codes[slot] = code;
    next = (slot + 1) & 3;
}

bool SampleRing::Crossed() const {
    // From the newest slot (next - 1) back to the oldest (next - 4): 1, 1, 0, 0.
    static constexpr uint8_t kNewestFirst[4] = {kSampleAfter, kSampleAfter, kSampleBefore,
                                                kSampleBefore};
    for (int i = 0; i < 4; ++i) {
        // The mask wraps negative indices round the ring. With next = 1 the slots are visited as
        // 0, 3, 2, 1, from newest to oldest.
        if (codes[(next - 1 - i) & 3] != kNewestFirst[i]) return false;
    }
    return true;
}

// --- the monitor ------------------------------------------------------------------------------

MonitorPorts& TaskMonitorPorts() {
    return gPorts;
}

const MonitorState& GetMonitorState() {
    return gState;
}

Bounds GrowBox(const Bounds& box, double km) {
    Position nw{box.north, box.west};
    MoveBy(nw, km, -90.0f);
    MoveBy(nw, km, 0.0f);
    Position se{box.south, box.east};
    MoveBy(se, km, 90.0f);
    MoveBy(se, km, 180.0f);
    return Bounds{nw.lat, nw.lon, se.lat, se.lon};
}

void MonitorStep(FixRecord* fix, int mode) {
    if (fix == nullptr) return;
    TaskRun& run = ActiveTask();
    const int n = run.pointCount;
    if (n < 2) return; // no task activated
    const int t = run.targetIndex;
    if (NewTarget(run)) PrepareTarget(run, t);
    if (t < 0 || t >= n) return; // completed (or an index outside the task)

    const Position p{fix->latitude, fix->longitude};
    if (mode == kMonitorCheck) {
        gState.insideBox = gState.hasTargetBox && InBox(gState.targetBox, p);
    } else if (mode == kMonitorStep && gState.insideBox) {
        if (const auto code = Sample(run, t, p)) gState.ring.Push(p, *code);
    }

    if (!gState.ring.Crossed()) return;
    // Judge this crossing once; the next one needs four new samples anyway.
    gState.ring.Reset();
    JudgeCrossing(run, t, t == n - 1 ? kDemoFinish : kDemoStart, kDemoRestart);
}

void MonitorTrack(const TrackPoint& point, bool judge) {
    if (judge && gTrack.clock && !point.resumed) JudgeLeg(gTrack.last, point);
    gTrack.last = point;
    gTrack.clock = true;
}

void ForgetTrack() {
    gTrack = TrackState{};
}

bool MonitorHasClock() {
    return gTrack.clock;
}

const TrackPoint& MonitorLastPoint() {
    return gTrack.last;
}

MonitorStamp StampOf(const TrackPoint& p) {
    const int64_t s = p.utcMs / 1000 % 86400;
    MonitorStamp stamp;
    stamp.time = static_cast<uint16_t>(s < 0 ? 0 : s / 3600 * 100 + s / 60 % 60);
    stamp.altitude = static_cast<uint16_t>(std::clamp(p.altitude, 0, 65535));
    stamp.speed = static_cast<uint16_t>(std::clamp(p.groundKmh, 0, 65535));
    stamp.utcMs = p.utcMs;
    return stamp;
}

MonitorStamp NowStamp(const MonitorStamp& demo) {
    return gTrack.clock ? StampOf(gTrack.last) : demo;
}

void UpdateProgress(TaskRun& run, const FixRecord* fix) {
    if (fix == nullptr) return;
    const bool started = run.startTime != kTimeNotSet;
    const bool finished = run.finishTime != kTimeNotSet;
    if (started && !finished) {
        if (gTrack.clock && run.startUtcMs >= 0) {
            run.elapsedHours = static_cast<float>(
                static_cast<double>(gTrack.last.utcMs - run.startUtcMs) / kMsPerHour);
        } else {
            const uint16_t now = static_cast<uint16_t>(FixUtcTime(fix) / 100);
            run.elapsedHours = static_cast<float>(Hours(now) - Hours(run.startTime));
        }
        // The point flown to, held inside the task (a task without points measures to its
        // first array entry).
        const int last = std::max(static_cast<int>(run.pointCount) - 1, 0);
        const int t = std::clamp(static_cast<int>(run.targetIndex), 0, last);
        const Position p{fix->latitude, fix->longitude};
        double r = run.legDistance - Distance(p, run.points[t]);
        if (r < 0.0) r = 0.0;
        run.flownDistance = static_cast<float>(run.doneDistance + r);
    } else if (finished) {
        run.flownDistance = run.totalDistance;
        if (!started)
            run.elapsedHours = 0.0f;
        else if (run.startUtcMs >= 0 && run.finishUtcMs >= 0)
            run.elapsedHours = static_cast<float>(
                static_cast<double>(run.finishUtcMs - run.startUtcMs) / kMsPerHour);
        else
            run.elapsedHours = static_cast<float>(Hours(run.finishTime) - Hours(run.startTime));
    } else {
        // Before the start (also on a lap after the first) nothing is flown and no time runs.
        run.flownDistance = 0.0f;
        run.elapsedHours = 0.0f;
    }
}

NavTarget NavigationTarget(const FixRecord* fix) {
    if (fix == nullptr) return NavTarget{};
    Position target{};
    if (gNavMode == kNavModeGoto || gNavMode == kNavModeReachable) {
        // Both must be unset: a position without a record still counts as a target.
        if (gGoto.targetHandle == kNoRecord && gGoto.targetPosition == Position{})
            return NavTarget{0.0f, 0.0, true};
        target = gGoto.targetPosition;
    } else if (gNavMode == kNavModeTask) {
        target = ActiveTask().CurrentTarget();
    }
    const Position p{fix->latitude, fix->longitude};
    const double d = Distance(target, p);
    const double course = Bearing(target, p) * kRadianToDegree;
    const double track = fix->track;
    double rel = course - track;
    // Brings the difference into -180 ... 180 with one turn. Course 350 and track 10 differ by 340
    // and give -20, a left turn; course 10 and track 350 give 20, a right turn.
    if (rel > 180.0 || rel < -180.0)
        rel = course > track ? course - track - 360.0 : course + 360.0 - track;
    return NavTarget{static_cast<float>(rel), d};
}

GotoTarget& GetGotoTarget() {
    return gGoto;
}

bool SetGotoTarget(uint32_t handle) {
    // Tested before anything is written, so a refused handle leaves the previous target whole.
    // fixPosition is not touched in either case.
    if (!ReadableRecord(handle)) return false;
    const uint8_t* base = RecordBase();
    gGoto.targetPosition = ReadWaypointPosition(base, handle);
    gGoto.targetElevation = ReadWaypointElevation(base, handle);
    gGoto.targetHandle = handle;
    return true;
}

void ClearGotoTarget() {
    gGoto.targetPosition = Position{};
    gGoto.targetElevation = 0;
    gGoto.targetHandle = kNoRecord;
}

int GetNavTargetMode() {
    return gNavMode;
}

void SetNavTargetMode(int mode) {
    gNavMode = mode;
}

int SelectionWord(int mode) {
    return mode >= 0 && mode < static_cast<int>(gWords.size()) ? gWords[mode] : 0;
}

void SetSelectionWord(int mode, int row) {
    if (mode >= 0 && mode < static_cast<int>(gWords.size())) gWords[mode] = row;
}

void MonitorInit(int32_t lat, int32_t lon) {
    // Must come first, because the task activated below is looked up through the current index.
    SetCurrentTaskIndex(0);
    gWords[kNavModeGoto] = 0;
    if (AnyTaskStored()) {
        const uint32_t handle = TaskHandleAt(CurrentTaskIndex());
        if (handle != kNoRecord) ActivateTask(handle);
        gWords[kNavModeTask] = 0;
    }
    if (GridHoldsRecords(WaypointDatabase()) || GridHoldsRecords(AirfieldDatabase())) {
        if (gPorts.fillTargetList != nullptr) gPorts.fillTargetList();
    }
    gGoto.fixPosition = Position{lat, lon};
    const NameList& points = PointNames();
    // Runs after the target list is filled, so a readable first entry of the name list replaces a
    // go-to target chosen by that port.
    if (!points.entries.empty()) SetGotoTarget(points.entries.front().value);
}

void AfterAdvance(int index) {
    TaskRun& run = ActiveTask();
    // Without points this is 0, so index 0 still passes the test below.
    const int last = std::max(static_cast<int>(run.pointCount) - 1, 0);
    if (index < 0 || index > last) return;
    gWords[kNavModeTask] = index;
    // Done before the port is called, so the main page sees the task already on its new target. In
    // the other modes only the selection word is kept here.
    if (gNavMode == kNavModeTask) run.SetTarget(index);
    if (gPorts.selectTarget != nullptr) gPorts.selectTarget(index);
}

void ResetTaskMonitor() {
    ClearTarget();
    gState.ring.fixes.fill(Position{});
    gState.lastTargetIndex = -1;
    gState.lastActivation = 0;
    gState.questionOpen = false;
    gState.questionActivation = 0;
    gState.questionStamp = MonitorStamp{};
    gTrack = TrackState{};
    gPorts = MonitorPorts{};
    gGoto = GotoTarget{};
    gNavMode = kNavModeGoto;
    gWords.fill(0);
}
