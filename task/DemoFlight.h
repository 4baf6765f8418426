// The demo flight: with no GPS receiver attached, the firmware flies the simulated aircraft along
// the current task, so that the navigation line, the navigation box, the map and the task monitor
// have live values.
//
// The flight has legCount + 1 legs (legCount: the task's number of turnpoints or areas). Leg 0
// runs from the approach point before the start to the first turnpoint or area, leg k from point
// k - 1 to point k, and the last leg from the last point to the exit point beyond the finish;
// then the flight begins again at the approach point, with the task's start and finish records
// cleared so that it is flown again and again. Each step moves the aircraft 0.1 km; its altitude
// (the fix's glidePath) is 1000 m on leg 0 and 100 m more on every later leg.
//
//   approach point: a line start's middle moved 3 km against its crossing direction, an arc
//                   start's middle 3 km away from its centre, a circle start's centre;
//   exit point:     a line finish's middle moved 1 km in its crossing direction, an arc finish's
//                   middle 2 km towards its centre, the finish's position for a circle.
//
// The legs fly to the active task's points when the active task is the demo task (so an area
// task's legs lead to the targets the pilot picked, which the monitor judges); otherwise to the
// stored positions of the demo task's list.
#pragma once

#include <cstdint>
#include <vector>

#include "core/state/FlightState.h"
#include "nav/Position.h"
#include "task/TaskStore.h"

// How far the aircraft moves per step, and the approach and exit distances (km).
inline constexpr double kDemoStepKm = 0.1;
inline constexpr double kDemoApproachKm = 3.0;
inline constexpr double kDemoLineExitKm = 1.0;
inline constexpr double kDemoArcExitKm = 2.0;
// Altitude on leg 0 and climb per leg (m).
inline constexpr int32_t kDemoBaseAltitude = 1000;
inline constexpr int32_t kDemoClimbPerLeg = 100;

struct DemoFlightState {
    bool active = false;              // DemoTaskStart found a task to fly
    Task demoTask;                    // a copy of the current stored task
    uint32_t demoHandle = kNoRecord;  // its record
    std::vector<Position> listPoints; // the stored positions of its turnpoints or areas
    int legIndex = 0;                 // 0 ... legCount
    int legCount = 0;                 // the task's number of turnpoints or areas
    bool legChanged = false;          // the next step sets up leg legIndex
    Position approachPoint;
    Position exitPoint;
    Position legFrom;
    Position legTo;
};
const DemoFlightState& GetDemoFlight();

// Places the aircraft (GetFix()) at the approach point of the current task (the entry
// CurrentTaskIndex() of the task name list) and prepares leg 0. Answers true; false, with the
// flight stopped, when there is no current task or its start or finish zone cannot be read.
bool DemoTaskStart();

// One step of the flight: on a new leg, sets it up (leg 0: AfterAdvance(0), the active task's
// start and finish records cleared, the aircraft at the approach point); sets the fix's track to
// the leg's course (whole degrees), moves the fix 0.1 km along it and sets its altitude. When the
// aircraft has passed the leg's end it is put on that end, the next leg begins (after the last,
// leg 0 again) and the main page is told the new leg (MonitorPorts::legChanged). Nothing happens
// for a null fix or when DemoTaskStart found no task.
void DemoTaskStep(FixRecord* fix);

// The task flown was stored anew with the same zones (renamed, or its limits changed): the flight
// goes on in the record `to` where it flies `from`, without starting again.
void DemoTaskFollow(uint32_t from, uint32_t to);

// Stops the flight and forgets its task.
void ResetDemoFlight();
