// Cost of the task monitor's step and check calls, of one leg of a clocked source's track, and
// of one demo flight step, on the demo data set.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/DemoData.h"
#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/DemoFlight.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"

namespace {

// The demo data set with the named task current and active, the monitor fresh and in task mode.
void UseDemoTask(const std::string& name) {
    ResetRecordStore();
    ResetActiveTask();
    AttachTargetTable(TargetTableBlock());
    ResetTargetTable();
    ResetFlightState();
    ResetTaskMonitor();
    ResetDemoFlight();
    BuildDemoData();
    BuildTaskNameList();
    const NameList& tasks = TaskNames();
    for (size_t i = 0; i < tasks.entries.size(); ++i) {
        if (tasks.entries[i].name != name) continue;
        SetCurrentTaskIndex(static_cast<int>(i));
        ActivateTask(TaskHandleAt(static_cast<int>(i)));
    }
    SetNavTargetMode(kNavModeTask);
}

FixRecord FixAt(const Position& p) {
    FixRecord fix;
    fix.latitude = p.lat;
    fix.longitude = p.lon;
    return fix;
}

// Step mode at the start line, alternating between the approach strip and the strip beyond, so
// every call classifies against the gate and none completes a crossing.
void BM_MonitorStepSample(benchmark::State& state) {
    UseDemoTask("Race line 1 TP");
    const Position line = ActiveTask().points[0];
    FixRecord fixes[2] = {FixAt(MovedBy(line, 0.5, 20.0f)), FixAt(MovedBy(line, 0.5, 200.0f))};
    MonitorStep(&fixes[0], kMonitorCheck);
    size_t i = 0;
    for (auto _ : state) MonitorStep(&fixes[i++ & 1], kMonitorStep);
    state.counters["inside"] = GetMonitorState().insideBox;
}
BENCHMARK(BM_MonitorStepSample);

// Check mode: the box test, in and out of the start box.
void BM_MonitorStepCheck(benchmark::State& state) {
    UseDemoTask("Race line 1 TP");
    const Position line = ActiveTask().points[0];
    FixRecord fixes[2] = {FixAt(MovedBy(line, 0.5, 20.0f)), FixAt(MovedBy(line, 9.0, 20.0f))};
    size_t i = 0;
    for (auto _ : state) MonitorStep(&fixes[i++ & 1], kMonitorCheck);
}
BENCHMARK(BM_MonitorStepCheck);

// One step of the demo flight round the SCC task, again and again.
void BM_DemoTaskStep(benchmark::State& state) {
    UseDemoTask("SCC 3 TPs");
    DemoTaskStart();
    FixRecord* fix = GetFix();
    for (auto _ : state) DemoTaskStep(fix);
    state.counters["leg"] = GetDemoFlight().legIndex;
}
BENCHMARK(BM_DemoTaskStep);

// One leg of a track judged against the task's turnpoint: 100 m legs 1 km beside it, back and
// forth, so that every leg is judged and none reaches it.
void BM_MonitorTrackLeg(benchmark::State& state) {
    UseDemoTask("Race line 1 TP");
    ActiveTask().SetTarget(1);
    const Position tp = ActiveTask().points[1];
    TrackPoint a, b;
    a.position = MovedBy(MovedBy(tp, 1.0, 0.0f), 0.05, 270.0f);
    b.position = MovedBy(MovedBy(tp, 1.0, 0.0f), 0.05, 90.0f);
    int64_t t = 0;
    for (auto _ : state) {
        a.utcMs = t += 1000;
        MonitorTrack(a, true);
        b.utcMs = t += 1000;
        MonitorTrack(b, true);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_MonitorTrackLeg);

} // namespace
