// Cost of the task monitor's per-fix tests and of activating a task.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/DemoData.h"
#include "nav/Geodesy.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskStore.h"
#include "task/ZoneSample.h"

namespace {

// Fixes spread around a point, within about 6 km, so that every call sees new operands.
std::vector<Position> FixesAround(const Position& centre) {
    std::vector<Position> p;
    uint32_t seed = 4711;
    for (int i = 0; i < 1024; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int32_t dLat = static_cast<int32_t>(seed >> 16) % 4000 - 2000;
        seed = seed * 1103515245u + 12345u;
        const int32_t dLon = static_cast<int32_t>(seed >> 16) % 6000 - 3000;
        p.push_back(Position{centre.lat + dLat, centre.lon + dLon});
    }
    return p;
}

void BM_TurnpointSample(benchmark::State& state) {
    const Position tp{1786480, 437448};
    const std::vector<Position> fixes = FixesAround(tp);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TurnpointSample(tp, 50, 500, 9000, fixes[i++ & 1023]));
    }
}
BENCHMARK(BM_TurnpointSample);

void BM_LineGateSide(benchmark::State& state) {
    const Position line{1788480, 436248};
    const LineGate gate(line, 5.0, 200.0);
    const std::vector<Position> fixes = FixesAround(line);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(gate.Side(fixes[i++ & 1023]));
}
BENCHMARK(BM_LineGateSide);

// Activating the demo task with three turnpoints: reading the task, its zones and its list and
// summing the legs.
void BM_ActivateTask(benchmark::State& state) {
    ResetRecordStore();
    ResetActiveTask();
    AttachTargetTable(TargetTableBlock());
    ResetTargetTable();
    const DemoDataSet set = BuildDemoData();
    const uint32_t handle = TaskTable().slots[set.taskSlots[3]];
    for (auto _ : state) benchmark::DoNotOptimize(ActivateTask(handle));
    state.counters["points"] = ActiveTask().pointCount;
}
BENCHMARK(BM_ActivateTask);

} // namespace
