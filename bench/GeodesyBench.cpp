#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "nav/Geodesy.h"

namespace {

// A spread of positions around the demo area so that every call sees new operands.
std::vector<Position> SamplePositions() {
    std::vector<Position> p;
    uint32_t seed = 12345;
    for (int i = 0; i < 1024; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int32_t dLat = static_cast<int32_t>(seed >> 16) % 72000 - 36000;
        seed = seed * 1103515245u + 12345u;
        const int32_t dLon = static_cast<int32_t>(seed >> 16) % 72000 - 36000;
        p.push_back(Position{1793000 + dLat, 426250 + dLon});
    }
    return p;
}

void BM_Distance(benchmark::State& state) {
    const std::vector<Position> p = SamplePositions();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Distance(p[i & 1023], p[(i + 1) & 1023]));
        ++i;
    }
}
BENCHMARK(BM_Distance);

void BM_Bearing(benchmark::State& state) {
    const std::vector<Position> p = SamplePositions();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Bearing(p[i & 1023], p[(i + 1) & 1023]));
        ++i;
    }
}
BENCHMARK(BM_Bearing);

void BM_MovedBy(benchmark::State& state) {
    const std::vector<Position> p = SamplePositions();
    size_t i = 0;
    for (auto _ : state) {
        // Distances 0..10 km and bearings 0..359 degrees, as an airspace arc is drawn.
        benchmark::DoNotOptimize(
            MovedBy(p[i & 1023], static_cast<double>(i % 100) * 0.1, static_cast<float>(i % 360)));
        ++i;
    }
}
BENCHMARK(BM_MovedBy);

} // namespace
