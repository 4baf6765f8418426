// The replay of a flight log: its own cost per pass (reading the fixes around the clock and
// writing the values), and a whole headless replay of the Benalla flight at speed 1, as
// `nx320 --headless --igc FILE` runs it (every pass of the unit, the map and the pages included):
// as the unit starts (go-to mode), and flown in task mode against its declared task with the
// turnpoint moved onto the track (the task monitor judging every leg, its three announcements
// closed as they come).
#include "core/FlightSources.h"
#include "core/MainTask.h"
#include "core/frame/SIM.h"
#include "flight/IgcReader.h"
#include "flight/ReplaySource.h"
#include "store/RecordStore.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::string kFlight =
    std::string(NX_SOURCE_DIR) + "/../shared/testdata/flights/benalla-2009-12-27.igc";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void BM_ReplayPass(benchmark::State& state) {
    const IgcFlight flight = ReadIgcFlight(ReadText(kFlight));
    if (flight.fixes.empty()) {
        state.SkipWithError("../shared/testdata is not there");
        return;
    }
    ReplaySource source("benalla", flight.fixes, flight.counts, 1);
    FixRecord fix;
    source.Start(fix);
    int passes = 0;
    for (auto _ : state) {
        source.Pass(fix, 1);
        benchmark::DoNotOptimize(source.Climb());
        // Back to the start at the end, so that every pass moves the clock.
        if (source.Replay().AtEnd()) source.Start(fix);
        ++passes;
    }
    state.counters["passes"] = passes;
}
BENCHMARK(BM_ReplayPass)->Unit(benchmark::kMicrosecond);

// Answers the start-up reports, so that the main page keeps the keys.
void CloseReports(int pass) {
    if (pass < 10 && MessageBoxWindow()) CloseMessage();
}

void BM_HeadlessReplay(benchmark::State& state) {
    const IgcFlight flight = ReadIgcFlight(ReadText(kFlight));
    if (flight.fixes.empty()) {
        state.SkipWithError("../shared/testdata is not there");
        return;
    }
    const int64_t span = flight.fixes.back().timeMs - flight.fixes.front().timeMs;
    const int passes = static_cast<int>(span / 100) + 1;
    const auto home = std::filesystem::current_path();
    const auto dir = std::filesystem::temp_directory_path() / "nx320_replay_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::create_symlink(
        std::filesystem::absolute(std::string(NX_SOURCE_DIR) +
                                  "/../shared/testdata/AU-airspace.txt"),
        dir / "NX300AS.txt");
    std::filesystem::current_path(dir);
    SIM_SetPassHook(CloseReports);
    for (auto _ : state) {
        AllocateMemoryBlock();
        std::string error;
        OpenFlightSource("igc", kFlight, 1, &error);
        const auto begin = std::chrono::steady_clock::now();
        SIM_RunHeadless(std::to_string(passes) + " off\n", MainTask, &error);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    SIM_SetPassHook(nullptr);
    SetFlightSource(nullptr);
    std::filesystem::current_path(home);
    state.counters["passes"] = passes;
    state.counters["flight_h"] = span / 3600000.0;
}
BENCHMARK(BM_HeadlessReplay)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Task mode from pass 10 on, every announcement closed at once.
int announcements = 0;
void FlyTheTask(int pass) {
    if (pass == 10) {
        SetMainNavMode(kNavTask);
        FillTargetList(kNavTask);
    }
    while (MessageBoxWindow()) {
        if (pass >= 10) ++announcements;
        CloseMessage();
    }
}

void BM_HeadlessReplayTask(benchmark::State& state) {
    std::string text = ReadText(kFlight);
    const size_t at = text.find("C3533670S14456620EDENILIQUIN");
    if (at == std::string::npos) {
        state.SkipWithError("../shared/testdata is not there");
        return;
    }
    text.replace(at, 28, "C3549425S14456517ETURNAROUND");
    const IgcFlight flight = ReadIgcFlight(text);
    const int64_t span = flight.fixes.back().timeMs - flight.fixes.front().timeMs;
    const int passes = static_cast<int>(span / 100) + 1;
    const auto home = std::filesystem::current_path();
    const auto dir = std::filesystem::temp_directory_path() / "nx320_replay_task_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::create_symlink(
        std::filesystem::absolute(std::string(NX_SOURCE_DIR) +
                                  "/../shared/testdata/AU-airspace.txt"),
        dir / "NX300AS.txt");
    const std::string log = (dir / "benalla-moved.igc").string();
    std::ofstream(log, std::ios::binary) << text;
    std::filesystem::current_path(dir);
    SIM_SetPassHook(FlyTheTask);
    for (auto _ : state) {
        AllocateMemoryBlock();
        announcements = 0;
        std::string error;
        OpenFlightSource("igc", log, 1, &error);
        const auto begin = std::chrono::steady_clock::now();
        SIM_RunHeadless(std::to_string(passes) + " off\n", MainTask, &error);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    SIM_SetPassHook(nullptr);
    SetFlightSource(nullptr);
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
    state.counters["passes"] = passes;
    state.counters["announcements"] = announcements;
}
BENCHMARK(BM_HeadlessReplayTask)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
