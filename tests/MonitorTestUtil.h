// Shared by the task monitor and demo flight tests: a recorder behind the monitor's ports and a
// copy of the pass loop's navigation rhythm.
#pragma once

#include <string>
#include <vector>

#include "core/state/FlightState.h"
#include "task/DemoFlight.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"

namespace monitor_test {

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
