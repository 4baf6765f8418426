// Shared by the task monitor and demo flight tests: a recorder behind the monitor's ports and a
// copy of the pass loop's navigation rhythm.
#pragma once

#include <string>
#include <vector>

#include "core/state/FlightState.h"
#include "task/DemoFlight.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"

namespace monitor_test {

// Where the tests put their zones and turnpoint.
inline constexpr Position kStart{1788480, 436248}; // start zones: line middle, circle or arc centre
inline constexpr Position kFinish{1779859, 425250}; // finish zones likewise
inline constexpr Position kTurn{1786480, 437448};   // a cylinder turnpoint of 0.5 km

enum class Zone { Line, Circle, Arc };

// A start or finish zone of the kind at `at`: a 20-km line, a 3-km circle or a 10-km arc.
inline uint32_t StoreZoneAt(Zone zone, const Position& at, const char* name) {
    switch (zone) {
    case Zone::Line: return StoreZone(LineZone(at.lat, at.lon, 405, 20000, 500, name));
    case Zone::Circle: return StoreZone(CircleZone(at.lat, at.lon, 405, 300, name));
    case Zone::Arc: return StoreZone(ArcZone(at.lat, at.lon, 405, 1000, 18000, 2000, name));
    }
    return kNoRecord;
}

// What the monitor and the demo flight sent upward.
struct Recorded {
    std::vector<std::string> messages;  // showMessage
    std::vector<std::string> questions; // askConfirm
    std::vector<int> selected;          // selectTarget
    std::vector<int> legs;              // legChanged (message 1034)
    int fills = 0;                      // fillTargetList
    void (*answer)(int) = nullptr;      // the open question's callback
};

inline Recorded& Record() {
    static Recorded r;
    return r;
}

// Fresh monitor state with every port recording into Record().
inline void InstallRecordingPorts() {
    ResetTaskMonitor();
    ResetDemoFlight();
    Record() = Recorded{};
    MonitorPorts& p = TaskMonitorPorts();
    p.showMessage = [](const char* text) { Record().messages.emplace_back(text); };
    p.askConfirm = [](const char* question, void (*answer)(int)) {
        Record().questions.emplace_back(question);
        Record().answer = answer;
    };
    p.selectTarget = [](int index) { Record().selected.push_back(index); };
    p.legChanged = [](int leg) { Record().legs.push_back(leg); };
    p.fillTargetList = [] { ++Record().fills; };
}

// The counters of the pass loop: the navigation step on the first pass and every sixth after
// it, the refresh on every 21st.
struct LoopCounters {
    int stepCounter = 5;
    int refreshCounter = 0;
};

// The task-related work of one pass, in the loop's order, with the aircraft following the task.
inline void RunNavigationPass(LoopCounters& c, FixRecord* fix) {
    ++c.stepCounter;
    ++c.refreshCounter;
    const bool taskMode = GetNavTargetMode() == kNavModeTask;
    if (c.stepCounter > 5) {
        DemoTaskStep(fix);
        NavigationTarget(fix);
        if (taskMode) MonitorStep(fix, kMonitorStep);
        c.stepCounter = 0;
    }
    if (c.refreshCounter > 20) {
        if (taskMode) UpdateProgress(ActiveTask(), fix);
        if (taskMode) MonitorStep(fix, kMonitorCheck);
        c.refreshCounter = 0;
    }
}

} // namespace monitor_test
