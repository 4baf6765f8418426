// Record store throughput: waypoint records and typical airspace records (one 40-point polygon)
// stored per second, the cost of a cell lookup on grids of a few hundred cells up to the whole
// world, and entering a record whose box is the whole world (every cell made).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "map/Airspace.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "task/TaskData.h"
#include "waypoints/Waypoint.h"

namespace {

// The record area fills after a few thousand records; the store is then started afresh with
// the clock stopped.
template <typename AddFn> void StoreUntilStopped(benchmark::State& state, AddFn add) {
    ResetRecordStore();
    int64_t stored = 0;
    int i = 0;
    for (auto _ : state) {
        uint32_t offset = add(i++);
        if (offset == kNoRecord) {
            state.PauseTiming();
            ResetRecordStore();
            state.ResumeTiming();
            continue;
        }
        benchmark::DoNotOptimize(offset);
        ++stored;
    }
    state.SetItemsProcessed(stored);
}

void BM_AddWaypoint(benchmark::State& state) {
    Waypoint point(Position{1793000, 426250}, 450, 12, "Hahnweide Nord", "Turn point");
    StoreUntilStopped(state, [&](int i) {
        point.position.lat = 1793000 + (i % 360) * 1000; // spread over ten cells
        return AddWaypoint(point);
    });
}
BENCHMARK(BM_AddWaypoint);

void BM_StoreAirspace40(benchmark::State& state) {
    AirspaceGeometry geometry;
    StoreUntilStopped(state, [&](int i) {
        geometry.Clear();
        auto polygon = std::make_unique<AirspacePolygon>();
        int32_t lat = 1793000 + (i % 20) * 9000, lon = 426250 + (i % 13) * 11000;
        for (int k = 0; k < 40; ++k) {
            double a = k * 6.2831853072 / 40;
            polygon->AddPoint(lat + static_cast<int32_t>(9000 * std::cos(a)),
                              lon + static_cast<int32_t>(14000 * std::sin(a)));
        }
        geometry.elements.push_back(std::move(polygon));
        Airspace airspace = MakeAirspace(geometry, 2, "TMA Stuttgart 2", 3500, 0, 65, 1);
        return StoreAirspace(airspace, AirspaceDatabase());
    });
}
BENCHMARK(BM_StoreAirspace40);

// FindCell over a grid of state.range(0) cells, looking up every key in turn (the later the
// key was created, the longer the linear search).
void BM_FindCell(benchmark::State& state) {
    ResetRecordStore();
    Database& db = AirspaceDatabase();
    const int cells = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(cells)));
    for (int c = 0; c < cells; ++c) AddToCell(FindOrCreateCell(db, 40 + c / side, c % side), c);
    int c = 0;
    for (auto _ : state) {
        const GridCell& cell = FindCell(db, 40 + c / side, c % side);
        benchmark::DoNotOptimize(cell.offsets.size());
        c = (c + 1) % cells;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindCell)->Arg(100)->Arg(300)->Arg(600)->Arg(65341);

// A record whose box is the whole world, entered into an empty grid: all 181 x 361 cells are
// made, each found (or not) before it is made.
void BM_WorldBox(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ResetRecordStore();
        state.ResumeTiming();
        Database& db = TaskTable();
        AddToCells(db, 0, 90 * 36000, -180 * 36000, -90 * 36000, 180 * 36000);
        benchmark::DoNotOptimize(db.cells.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldBox)->Unit(benchmark::kMillisecond);

} // namespace
