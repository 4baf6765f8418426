// Cost of one pass of the main loop without its 100 ms of kit time, by the kind of pass: an
// ordinary pass (input, the vario needle), a navigation pass (every sixth: the average, the demo
// flight's step, the navigation line, the wind box and the monitor's step) and a refresh pass
// (every 21st: progress, infoboxes, the navigation box and the monitor's box check). Each pass
// is timed together with the repaint of what it changed. The unit flies the current task in
// task mode, with the sample data or with the German airspace and waypoint files loaded. In the
// re-centring case the map is panned before every navigation pass so that the aircraft lies
// outside the map's central box, and the pass re-centres the map and renders it anew.
// With the flight computer running, a measuring source circles at the demo start over the German
// data (20-s circles at 90 km/h in a wind, climbing, the wind mode "cycling") and the main page
// shows the reachable fields, which the refresh pass builds again from the live altitude.
// Reported: the mean wall time as the benchmark's time, and as counters (µs) the median, the
// 99th percentile and the worst pass in wall time and in the thread's own CPU time (the machine
// is shared, so the worst wall time mostly measures the scheduler).
#include "config/Settings.h"
#include "core/FlightSources.h"
#include "core/MainTask.h"
#include "core/kit/GUI.h"
#include "map/view/MapView.h"
#include "store/RecordStore.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int virtualNow = 0;

enum DataSet { kSampleData = 0, kGermany = 1, kGermanyComputer = 2, kBenallaReplay = 3 };

// A glider circling at the demo start: 20-s circles at 90 km/h in 18 km/h of wind from 270,
// climbing at 1.5 m/s on the mean, as a source that measures position, pressure altitude, air speed
// and satellites.
class CirclingSource : public FlightSource {
public:
    bool Start(FixRecord&) override { return true; }
    void Pass(FixRecord& fix, int) override {
        t_ += 0.1;
        const double psi = 2.0 * 3.141592653589793 * t_ / 20.0;
        const double x = 80.0 * (1.0 - std::cos(psi)) + 5.0 * t_, y = 80.0 * std::sin(psi);
        fix.latitude = 1793000 + static_cast<int32_t>(y / 3.087025);
        fix.longitude = 426250 + static_cast<int32_t>(x / (3.087025 * 0.6455));
        fix.track = static_cast<int32_t>(std::fmod(psi * 57.29578 + 360.0, 360.0));
        m_.latitude = fix.latitude;
        m_.longitude = fix.longitude;
        m_.track = fix.track;
        m_.groundKmh = 90.0;
        m_.climb = 1.5 + std::sin(psi);
        m_.timeMs = 12 * 3600 * 1000 + static_cast<int64_t>(t_ * 1000.0);
        m_.flightMs = static_cast<int64_t>(t_ * 1000.0);
        m_.pressureAltitude = 800.0 + 1.5 * t_;
        m_.tasKmh = 90.0;
        m_.satellites = 9;
    }
    double Climb() const override { return m_.climb * 10.0; }
    const Measurement* Measured() const override { return &m_; }
    void Step(FixRecord&) override {}
    Position RestPosition() const override { return Position{1793000, 426250}; }

private:
    double t_ = 0.0;
    Measurement m_;
};
enum PassKind { kOrdinary = 0, kNavigation = 1, kRefresh = 2, kRecentre = 3 };

// A folder holding the German files under the names the unit reads.
std::string GermanFolder() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "nx320_bench_germany";
    fs::create_directories(dir);
    fs::path shared = fs::path(NX_SOURCE_DIR) / ".." / "shared" / "testdata";
    fs::copy_file(shared / "Germany-airspace.txt", dir / "NX300AS.txt",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(shared / "DE-waypoints.wht", dir / "NX300WP.wht",
                  fs::copy_options::overwrite_existing);
    return dir.string();
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void CloseBoxes() {
    while (PendingMessages() > 0) CloseMessage();
    if (ConfirmBoxWindow()) CloseConfirmBox(0);
}

// Starts the unit on the data set (once per data set in a row) and switches to task mode.
void StartWith(DataSet set) {
    static int started = -1;
    if (started == set) return;
    GUI_TIMEBASE tb{[] { return virtualNow; }, [](int ms) { virtualNow += ms; }};
    GUI_X_SetTimeBase(&tb);
    AllocateMemoryBlock();
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(set == kSampleData || set == kBenallaReplay
                                      ? std::string(NX_SOURCE_DIR) + "/data"
                                      : GermanFolder());
    SetFlightSource(set == kGermanyComputer ? std::make_unique<CirclingSource>() : nullptr);
    if (set == kBenallaReplay) {
        // The Benalla flight at ten times its pace: every pass hands the task monitor ten
        // seconds of the track (two to ten fixes) to judge against the declared task.
        std::string error;
        OpenFlightSource("igc",
                         std::string(NX_SOURCE_DIR) +
                             "/../shared/testdata/flights/benalla-2009-12-27.igc",
                         10, &error);
    }
    StartUnit();
    std::filesystem::current_path(home);
    CloseBoxes();
    const int mode = set == kGermanyComputer ? kNavEmergency : kNavTask;
    if (set == kGermanyComputer) nx310Records[kNxWindMode].value = kWindCycling;
    SetMainNavMode(mode);
    FillTargetList(mode);
    started = set;
}

void BM_Pass(benchmark::State& state, DataSet set, PassKind kind) {
    StartWith(set);
    PassCounters c;
    c.followTask = true;
    std::vector<double> micros, cpuMicros;
    for (auto _ : state) {
        // The counters just below the step and refresh thresholds make this pass of the kind.
        c.stepCounter = kind == kNavigation || kind == kRecentre ? 5 : 0;
        if (kind == kRecentre) PanMap(+2, +2);
        c.refreshCounter = kind == kRefresh ? 20 : 0;
        double cpuBegin = ThreadCpuSeconds();
        auto begin = std::chrono::steady_clock::now();
        RunPass(c, 0);
        GUI_Exec();
        auto end = std::chrono::steady_clock::now();
        cpuMicros.push_back((ThreadCpuSeconds() - cpuBegin) * 1e6);
        double seconds = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        // The monitor's announcements would take the keys from the main page.
        if (PendingMessages() > 0 || ConfirmBoxWindow()) CloseBoxes();
    }
    auto report = [&state](std::vector<double>& v, const std::string& suffix) {
        if (v.empty()) return;
        std::sort(v.begin(), v.end());
        state.counters["median" + suffix] = v[v.size() / 2];
        state.counters["p99" + suffix] = v[v.size() * 99 / 100];
        state.counters["worst" + suffix] = v.back();
    };
    report(micros, "_us");
    report(cpuMicros, "_cpu_us");
}

// Both data sets in a row, so that each is started once.
#define PASS_BENCHMARK(name, set, kind)                                                            \
    BENCHMARK_CAPTURE(BM_Pass, name, set, kind)                                                    \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMicrosecond)                                                            \
        ->Iterations(3000)
PASS_BENCHMARK(sample_data_ordinary, kSampleData, kOrdinary);
PASS_BENCHMARK(sample_data_navigation, kSampleData, kNavigation);
PASS_BENCHMARK(sample_data_refresh, kSampleData, kRefresh);
PASS_BENCHMARK(germany_ordinary, kGermany, kOrdinary);
PASS_BENCHMARK(germany_navigation, kGermany, kNavigation);
PASS_BENCHMARK(germany_refresh, kGermany, kRefresh);
PASS_BENCHMARK(germany_navigation_recentre, kGermany, kRecentre);
PASS_BENCHMARK(benalla_replay_task_ordinary, kBenallaReplay, kOrdinary);
PASS_BENCHMARK(benalla_replay_task_navigation, kBenallaReplay, kNavigation);
PASS_BENCHMARK(benalla_replay_task_refresh, kBenallaReplay, kRefresh);
PASS_BENCHMARK(germany_computer_ordinary, kGermanyComputer, kOrdinary);
PASS_BENCHMARK(germany_computer_navigation, kGermanyComputer, kNavigation);
PASS_BENCHMARK(germany_computer_refresh, kGermanyComputer, kRefresh);

} // namespace
