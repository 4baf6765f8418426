// The task monitor and the navigation target.
//
// The monitor judges the aircraft's fixes against the active task (ActiveTask()): it recognises
// the start, each turnpoint or area and the finish, checks the start and finish height limits,
// records the start and finish, moves the task on to its next point and tells the pilot. Around
// it live the small services the pass loop runs with it: the progress of the flight (distance
// made good, time since the start), the navigation target (relative bearing and distance to the
// point flown to), the go-to target, and the start-up of the whole navigation state. The demo
// flight that moves the aircraft along the task is in task/DemoFlight.h.
//
// Two ways in, by the flight source:
//
// The demo flight (no clock), driven by the pass loop (every call on the application thread,
// nothing is locked):
//   every sixth pass, while the aircraft follows the task:
//       DemoTaskStep(fix); t = NavigationTarget(fix); ...;
//       in task navigation mode: MonitorStep(fix, kMonitorStep)
//   every 21st pass:
//       in task navigation mode: UpdateProgress(ActiveTask(), fix)
//       while following the task and in task navigation mode: MonitorStep(fix, kMonitorCheck)
// The check-mode call decides whether the aircraft is inside the current target's box; the
// step-mode calls then classify each fix against the target's zone (a ZoneSample code) and keep
// the last four codes in a SampleRing. A zone is recognised when the codes read 0, 0, 1, 1 from
// oldest to newest. The demo fix carries no clock and no barometric height, so the start and
// finish are judged and stamped with fixed values: a start 10:23 / 950 m / 120 km/h, a finish
// 14:23 / 150 m / 120 km/h, a confirmed restart 10:23 / 1350 m / 120 km/h.
//
// A source with a clock (a flight log, an NMEA stream) hands every fix of its track to
// MonitorTrack, in every pass, as the fix is reached. The monitor judges the leg from the fix
// before to this one against the current target (task/LegCrossing.h: a zone is reached when a
// fix lies in it or the leg crosses it), so the task is judged alike at every replay speed and
// however far apart the fixes are; a fix that resumes after a pause has no leg. What a crossing
// records is the fix that ends its leg: its UTC time (hhmm, and to the millisecond for the
// progress), its altitude and its ground speed; the height limits are judged on that altitude.
// A leg that reaches the next target too is judged on from where it made the first.
//
// What is recognised and said (through MonitorPorts::showMessage):
//   start (target 0):   a valid start (its altitude within "Start hmax") is recorded, the task
//                       moves on to point 1 and AfterAdvance(1) runs: "Start OK". An invalid
//                       one: "Caution: invalid start!!!", the task stays at the start. A start
//                       when one is already recorded asks "Task is running! Restart?"
//                       (MonitorPorts::askConfirm); OK overwrites the start record (with the
//                       crossing's fix, or the demo's restart values), nothing else changes.
//   turnpoint or area:  the task moves on and AfterAdvance runs: "Turnpoint OK".
//   finish (n - 1):     a line is crossed as a start line is, a circle is entered, an arc is
//                       crossed inwards as a start arc is. A valid finish (its altitude within
//                       the finish limits) is recorded and the task moves on to n (completed):
//                       "Finish OK! Gratulations!". An invalid one: "Caution: invalid crossing
//                       the line!!!". A finish already recorded is passed over silently.
//
// Every crossing is judged once: after it the ring starts afresh, so a crossing that does not
// move the task on is not reported again on the following calls, and the restart question is
// not asked again while it is still open.
//
// Upward calls (the message box, the confirmation box, the main page) go through MonitorPorts;
// an empty entry does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/state/FlightState.h"
#include "nav/Position.h"
#include "task/LegCrossing.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "task/TrackPoint.h"
#include "task/ZoneSample.h"

// --- the sample ring ------------------------------------------------------------------------

// The last four classified fixes of the current target.
struct SampleRing {
    std::array<Position, 4> fixes{}; // their positions
    std::array<uint8_t, 4> codes{kSampleNeither, kSampleNeither, kSampleNeither, kSampleNeither};
    int32_t next = 0; // the slot written next, 0 ... 3

    // All four codes 2 (neither), next := 0; the positions stay.
    void Reset();
    // Writes slot `next` and moves `next` on, modulo 4.
    void Push(const Position& position, uint8_t code);
    // True when the codes read 0, 0, 1, 1 from the oldest slot to the newest.
    bool Crossed() const;
};

// --- the monitor ----------------------------------------------------------------------------

// The mode argument of MonitorStep.
inline constexpr int kMonitorCheck = 0; // refresh insideBox from the target's box
inline constexpr int kMonitorStep = 1;  // sample the fix while inside the box

// What a start or finish is judged and recorded with: a time (hhmm UTC; to the millisecond
// since midnight of the flight's first day when known, else -1), an altitude (m QNH) and a
// ground speed (km/h).
struct MonitorStamp {
    uint16_t time = 0;
    uint16_t altitude = 0;
    uint16_t speed = 0;
    int64_t utcMs = -1;
};

// The fixed values the demo flight's start and finish are judged and recorded with (no clock, no
// barometric height).
inline constexpr uint16_t kDemoStartTime = 1023;       // hhmm UTC
inline constexpr uint16_t kDemoStartAltitude = 950;    // m QNH
inline constexpr uint16_t kDemoRestartAltitude = 1350; // m QNH, a confirmed restart
inline constexpr uint16_t kDemoFinishTime = 1423;      // hhmm UTC
inline constexpr uint16_t kDemoFinishAltitude = 150;   // m QNH
inline constexpr uint16_t kDemoGroundSpeed = 120;      // km/h, start and finish

// The texts the monitor shows.
inline constexpr const char* kMsgStartOk = "Start OK";
inline constexpr const char* kMsgInvalidStart = "Caution: invalid start!!!";
inline constexpr const char* kMsgTurnpointOk = "Turnpoint OK";
inline constexpr const char* kMsgFinishOk = "Finish OK! Gratulations!";
inline constexpr const char* kMsgInvalidFinish = "Caution: invalid crossing the line!!!";
inline constexpr const char* kMsgRestart = "Task is running! Restart?";

// How far a start or finish zone's box and a racing turnpoint's box are grown (km), and the
// distance from an area target to the corners of its box (km, at -45 and 135 degrees: about
// 2.47 km to each side).
inline constexpr double kZoneBoxMarginKm = 2.0;
inline constexpr double kTurnpointBoxMarginKm = 1.0;
inline constexpr double kAreaBoxCornerKm = 3.5;

// The calls the monitor makes upward. The main page and the boxes fill them in when they are
// built; an empty entry does nothing.
struct MonitorPorts {
    // Opens the message box with the text (queued behind an open one).
    void (*showMessage)(const char* text) = nullptr;
    // Opens the confirmation box; `answer` is called later with 1 for OK or 0 for Cancel.
    void (*askConfirm)(const char* question, void (*answer)(int ok)) = nullptr;
    // The main page's part of AfterAdvance: select row `index` of the target list and show it
    // as the current target. AfterAdvance has already made the point the task's target
    // (SetTarget) in task mode, so calling SetTarget(index) here again is harmless.
    void (*selectTarget)(int index) = nullptr;
    // The demo flight began leg `legIndex` (the main page's message 1034 / 0x40A: in task mode
    // it selects list row legIndex + 1, the point that leg flies to).
    void (*legChanged)(int legIndex) = nullptr;
    // MonitorInit found waypoints or airfields: fill the target list and make entry 0 the go-to
    // target.
    void (*fillTargetList)() = nullptr;
};
MonitorPorts& TaskMonitorPorts();

// The monitor's view of the current target, kept between calls.
struct MonitorState {
    int8_t lastTargetIndex = -1;     // targetIndex at the previous call; -1: none prepared yet
    uint32_t lastActivation = 0;     // ActiveRefs().activations at the previous call
    bool insideBox = false;          // the last check-mode call found the fix in targetBox
    bool hasTargetBox = false;       // the target has a box (its records were readable)
    Bounds targetBox;                // the gate box of the current target
    uint32_t targetZoneKind = 0;     // PointKind: 0-2 start/finish, 3 turnpoint, 4/5 area
    std::optional<LineGate> gate;    // line start or line finish
    std::optional<ArcZone> arc;      // arc start, read back from its record
    Position circleCentre;           // circle start
    int32_t circleRadius = 0;        // 1/100 km
    int32_t innerRadius = 0;         // racing turnpoint, 1/100 km
    int32_t outerRadius = 0;         // racing turnpoint, 1/100 km
    int32_t sectorDirection = 0;     // racing turnpoint, 1/100 degree
    SampleRing ring;                 // the last four samples
    LegCrossing crossing;            // what a leg of the track must do to reach the target
    bool questionOpen = false;       // "Task is running! Restart?" waits for its answer
    uint32_t questionActivation = 0; // the activation the open question is about
    MonitorStamp questionStamp;      // what OK records
};
const MonitorState& GetMonitorState();

// Grows a box by `km` on every side: the north-west corner moves km at -90 then km at 0, the
// south-east corner km at 90 then km at 180 (MoveBy).
Bounds GrowBox(const Bounds& box, double km);

// Judges one fix against the active task. A new target (targetIndex changed, or the task was
// activated again) first clears the ring and builds the target's box (and the line gate, arc or
// turnpoint values). mode kMonitorCheck: insideBox := the fix lies in the box (edges included).
// mode kMonitorStep: while insideBox, one ZoneSample of the fix goes into the ring. Then a
// recognised crossing is judged (see the top of this file). Nothing happens without an active
// task, for a null fix, once the task is completed, or for a target whose records cannot be
// read.
void MonitorStep(FixRecord* fix, int mode);

// One fix of a clocked source's track, in the order flown. With `judge` (task navigation mode)
// the leg from the fix before is judged against the current target; without, the fix is only
// remembered (the leg from it is judged once task mode is on). A `resumed` fix has no leg.
void MonitorTrack(const TrackPoint& point, bool judge);
// Another flight begins (the unit flies another source): the monitor forgets the fix before, so
// no leg joins the two flights, and has no clock until the new source hands a fix.
void ForgetTrack();
// A clocked source has handed a fix: the monitor's clock is that fix's time.
bool MonitorHasClock();
// The latest fix MonitorTrack was given (a default point before the first).
const TrackPoint& MonitorLastPoint();
// What a start taken now records: the latest fix of a clocked source, else `demo`.
MonitorStamp NowStamp(const MonitorStamp& demo);
// A fix's values as a start or finish record: hhmm of its UTC, its altitude (held to
// 0 ... 65535 m) and ground speed.
MonitorStamp StampOf(const TrackPoint& point);

// --- progress and navigation ----------------------------------------------------------------

// Progress of the flight. Started and not finished: elapsedHours := now - start time, now being
// the monitor's clock (the latest fix of a clocked source, to the millisecond when the start
// was recorded so; the demo flight has no clock, so now is 0:00 and the value is negative),
// flownDistance := doneDistance + (legDistance - distance to the target, at least 0).
// Finished: flownDistance := totalDistance, elapsedHours := finish - start time. Otherwise
// flownDistance := 0. A finish recorded without a start leaves elapsedHours 0. A null fix
// changes nothing.
void UpdateProgress(TaskRun& run, const FixRecord* fix);

// What the navigation line shows.
struct NavTarget {
    float relativeBearing = 0.0f; // degrees, -180 ... 180: course to the target minus track
    double distanceKm = 0.0;
    bool none = false; // no target to fly to: no go-to point chosen (none stored)
};
// The target by the navigation target mode: goto and reachable field fly to GotoTarget's
// targetPosition, task mode to the active task's CurrentTarget() (which pulls a completed task
// back to its finish); any other mode to (0, 0). A null fix gives {0, 0}. Go-to and reachable
// field without any target (no record and no position: nothing stored to choose) give `none`.
NavTarget NavigationTarget(const FixRecord* fix);

// The go-to target, shared with the main page and the navigation box.
struct GotoTarget {
    Position fixPosition;              // where the aircraft was when the target was chosen
    Position targetPosition;           // the waypoint's or airfield's position
    int32_t targetElevation = 0;       // m
    uint32_t targetHandle = kNoRecord; // the waypoint or airfield record; kNoRecord: none
};
GotoTarget& GetGotoTarget();
// Points the go-to target at a waypoint or airfield record: copies its position, elevation and
// handle. A handle that addresses no stored record changes nothing and answers false.
bool SetGotoTarget(uint32_t handle);
// No go-to target: the navigation in "GT:" and "EM:" has none (NavigationTarget answers none).
void ClearGotoTarget();

// The navigation target mode, set by the main page.
inline constexpr int kNavModeGoto = 0;      // a waypoint ("GT:")
inline constexpr int kNavModeTask = 1;      // the task ("TA:")
inline constexpr int kNavModeReachable = 2; // a reachable landing field ("EM:")
int GetNavTargetMode();
// Modes outside 0 ... 2 are kept as given; NavigationTarget then flies to (0, 0).
void SetNavTargetMode(int mode);

// The selection words, one per navigation mode (0 ... 2): the row of the target list last chosen
// in that mode (word 0 the waypoint, word 1 the task point, word 2 the reachable field). Another
// mode reads 0 and is not written.
int SelectionWord(int mode);
void SetSelectionWord(int mode, int row);

// --- start-up and the main page -------------------------------------------------------------

// Start-up of the navigation: current task index 0, selection word 0 := 0; when a task is
// stored, activates the task of entry 0 of the task name list and sets selection word 1 := 0;
// when the waypoint or airfield grid holds a record, the main page fills its target list
// (fillTargetList); the go-to target's fixPosition := (lat, lon) and, when the point name list is
// not empty, the go-to target is pointed at its first entry.
void MonitorInit(int32_t lat, int32_t lon);

// The task moved on to point `index`: selection word 1 := index; in task mode the point becomes
// the task's target (SetTarget, which also brings doneDistance and legDistance up to date); then
// the main page is told (selectTarget). An index below 0 or past the active task's last point is
// ignored.
void AfterAdvance(int index);

// Puts the monitor, the navigation target, the go-to target, the selection words, the ports and
// the demo flight back to their power-on state (tests, a fresh start).
void ResetTaskMonitor();
