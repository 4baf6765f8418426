// The headless frame's pace over every screen: `nx320 --headless` runs a key script that, once
// the start-up reports are answered, walks the screens as a pilot reaches them through the keys
// (the main page in its three navigation modes with their lists and the navigation box, the task
// manager, the map with its keys, the zoom list and the airspace
// information, the four pages of "Menu1", the six of "Menu2" and the service set) and stays on
// each for an equal share of the passes, the unit in its demo flight all along; with the sample
// data or with the German airspace and waypoint files. A second walk stays on the main page.
// Reported: passes per second of the walk (from its first pass to its last, in wall time and in
// the task thread's own CPU time) and the whole run's time, start-up included.
//
// The walk takes 100 000 passes unless NX_WALK_PASSES says otherwise (a run under callgrind
// takes fewer). A screen the walk does not reach is an error, not a figure.
#include "config/Menu.h"
#include "core/MainTask.h"
#include "core/UnitOptions.h"
#include "core/frame/SIM.h"
#include "core/kit/FRAMEWIN.h"
#include "core/kit/MULTIPAGE.h"
#include "store/RecordStore.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum DataSet { kSampleData = 0, kGermany = 1 };
enum Walk { kEveryScreen = 0, kMainOnly = 1 };

// The start-up reports are answered before this pass, where the walk begins.
constexpr int kWalkStart = 30;

struct Screen {
    const char* name;
    // The keys that lead to it from the screen before, one a pass: "key N", "push",
    // "turn a|b ±N", and "wait N" passes.
    const char* keys;
    int state;         // the soft-key state it shows
    const char* frame; // the menu frame's title, or null
    int page;          // the frame's page, or -1
};

const std::vector<Screen> kScreens = {
    {"main GT", "", kStateMain, nullptr, -1},
    {"main GT list", "turn a +1; push; wait 2", kStateMain, nullptr, -1},
    {"main GT navbox", "push; wait 22", kStateMain, nullptr, -1},
    {"main TA", "turn a -1; push; turn a +1; push; wait 22", kStateMain, nullptr, -1},
    {"main TA list", "turn a +1; push; wait 2", kStateMain, nullptr, -1},
    {"TMan area", "key 2; wait 2; key 3; wait 3", kStateTaskManager, nullptr, -1},
    {"main EM", "key 1; wait 2; turn a -1; push; turn a +1; push; wait 22", kStateMain, nullptr,
     -1},
    {"main EM list", "turn a +1; push; wait 2", kStateMain, nullptr, -1},
    {"map keys", "key 2; wait 2; key 2; wait 2", kStateMap, nullptr, -1},
    {"map zoom", "key 2; wait 2", kStateZoom, nullptr, -1},
    {"map ASInfo", "key 2; wait 2; key 4; wait 2; push; wait 2", kStateMapSelection, nullptr, -1},
    {"Menu1 Task", "key 1; wait 2; key 1; wait 2; key 1; wait 2", kStateMenu, "Menu1", 0},
    {"Menu1 Display", "key 2; wait 1", kStateMenu, "Menu1", 1},
    {"Menu1 Map", "key 2; wait 1", kStateMenu, "Menu1", 2},
    {"Menu1 NX310", "key 2; wait 1", kStateMenu, "Menu1", 3},
    {"Menu2 User/Nav", "key 2; wait 1; key 4; wait 2", kStateMenu, "Menu2", 0},
    {"Menu2 Wpt", "key 2; wait 1", kStateMenu, "Menu2", 1},
    {"Menu2 Logger", "key 2; wait 1", kStateMenu, "Menu2", 2},
    {"Menu2 Config1", "key 2; wait 1", kStateMenu, "Menu2", 3},
    {"Menu2 Config2", "key 2; wait 1", kStateMenu, "Menu2", 4},
    {"Menu2 Info", "key 2; wait 1", kStateMenu, "Menu2", 5},
    {"Service", "key 3; key 3; key 3; key 3; key 3; key 4; wait 2", kStateMenu, "Service", -1},
};

int WalkPasses() {
    const char* v = std::getenv("NX_WALK_PASSES");
    int n = v ? std::atoi(v) : 0;
    return n >= 1000 ? n : 100000;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What the pass hook sees, on the task's thread.
struct Seen {
    const std::vector<Screen>* screens = nullptr;
    std::vector<int> checkAt;      // the pass at which each screen is checked, and its time begins
    std::vector<double> screenCpu; // the thread's CPU time at each screen's first timed pass
    std::string fault;
    int lastPass = 0;
    std::chrono::steady_clock::time_point wallStart, wallEnd;
    double cpuStart = 0, cpuEnd = 0;
};
Seen seen;

std::string FrameTitle() {
    char title[40] = "";
    if (MenuFrame()) FRAMEWIN_GetText(MenuFrame(), title, sizeof title);
    return title;
}

void CheckScreen(const Screen& s) {
    const std::string where = std::string("screen \"") + s.name + "\": ";
    if (GetSoftKeyState() != s.state) {
        seen.fault = where + "soft-key state " + std::to_string(GetSoftKeyState());
    } else if (s.frame && FrameTitle() != s.frame) {
        seen.fault = where + "frame \"" + FrameTitle() + "\"";
    } else if (s.frame && s.page >= 0 && MULTIPAGE_GetSelection(MenuMultipage()) != s.page) {
        seen.fault = where + "page " + std::to_string(MULTIPAGE_GetSelection(MenuMultipage()));
    }
}

void PassHook(int pass) {
    seen.lastPass = pass;
    // The start-up reports, and the task monitor's announcements while the walk goes on, are
    // answered as the pilot would: they are not what is measured, and would take the keys.
    while (MessageBoxWindow()) CloseMessage();
    const double cpu = ThreadCpuSeconds();
    if (pass == kWalkStart) {
        seen.wallStart = std::chrono::steady_clock::now();
        seen.cpuStart = cpu;
    }
    seen.wallEnd = std::chrono::steady_clock::now();
    seen.cpuEnd = cpu;
    for (size_t i = 0; i < seen.checkAt.size(); ++i) {
        if (seen.checkAt[i] != pass) continue;
        if (seen.fault.empty()) CheckScreen((*seen.screens)[i]);
        seen.screenCpu[i] = cpu;
    }
}

// The key script: each screen reached by its keys, then shown for its share of the passes.
std::string Script(const std::vector<Screen>& screens, int passes) {
    const int share = passes / static_cast<int>(screens.size());
    std::string script;
    int pass = kWalkStart;
    seen.checkAt.clear();
    seen.screenCpu.assign(screens.size(), 0.0);
    for (const Screen& s : screens) {
        const int end = pass + share;
        std::stringstream keys(s.keys);
        std::string action;
        while (std::getline(keys, action, ';')) {
            action.erase(0, action.find_first_not_of(' '));
            if (action.empty()) continue;
            if (action.rfind("wait ", 0) == 0) {
                pass += std::atoi(action.c_str() + 5);
            } else {
                script += std::to_string(pass++) + " " + action + "\n";
            }
        }
        seen.checkAt.push_back(pass);
        pass = std::max(pass + 1, end);
    }
    return script + std::to_string(pass) + " off\n";
}

void BM_PageWalk(benchmark::State& state, DataSet set, Walk walk) {
    namespace fs = std::filesystem;
    const fs::path shared = fs::path(NX_SOURCE_DIR) / ".." / "shared" / "testdata";
    if (set == kGermany && !fs::exists(shared / "Germany-airspace.txt")) {
        state.SkipWithError("../shared/testdata is not there");
        return;
    }
    static const std::vector<Screen> mainOnly = {kScreens[0]};
    const std::vector<Screen>& screens = walk == kEveryScreen ? kScreens : mainOnly;
    const std::string script = Script(screens, WalkPasses());
    seen.screens = &screens;
    const UnitOptions kept = Options();
    if (set == kGermany) {
        Options().airspace = fs::absolute(shared / "Germany-airspace.txt").string();
        Options().waypoints = fs::absolute(shared / "DE-waypoints.wht").string();
    }
    const fs::path home = fs::current_path();
    fs::current_path(fs::path(NX_SOURCE_DIR) / "data");
    SIM_SetPassHook(PassHook);
    double wall = 0, cpu = 0, run = 0;
    for (auto _ : state) {
        seen.fault.clear();
        AllocateMemoryBlock();
        std::string error;
        const auto begin = std::chrono::steady_clock::now();
        SIM_RunHeadless(script, MainTask, &error);
        run = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!error.empty() && seen.fault.empty()) seen.fault = error;
        wall = std::chrono::duration<double>(seen.wallEnd - seen.wallStart).count();
        cpu = seen.cpuEnd - seen.cpuStart;
        state.SetIterationTime(run);
    }
    SIM_SetPassHook(nullptr);
    fs::current_path(home);
    Options() = kept;
    if (!seen.fault.empty()) {
        state.SkipWithError(seen.fault.c_str());
        return;
    }
    const int walked = seen.lastPass - kWalkStart;
    state.counters["passes"] = walked;
    state.counters["passes_per_s"] = wall > 0 ? walked / wall : 0;
    state.counters["passes_per_cpu_s"] = cpu > 0 ? walked / cpu : 0;
    state.counters["run_s"] = run;
    // The slowest screen, by the passes from its check to the next screen's keys.
    std::string slowest;
    double least = 0;
    for (size_t i = 0; i < screens.size(); ++i) {
        const int end = i + 1 < screens.size() ? seen.checkAt[i + 1] : seen.lastPass;
        const double until = i + 1 < screens.size() ? seen.screenCpu[i + 1] : seen.cpuEnd;
        const double rate = (end - seen.checkAt[i]) / std::max(until - seen.screenCpu[i], 1e-9);
        if (slowest.empty() || rate < least) {
            least = rate;
            slowest = screens[i].name;
        }
    }
    state.counters["slowest_per_cpu_s"] = least;
    state.SetLabel("slowest: " + slowest);
}

#define WALK_BENCHMARK(name, set, walk)                                                            \
    BENCHMARK_CAPTURE(BM_PageWalk, name, set, walk)                                                \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kSecond)
WALK_BENCHMARK(sample_data_every_screen, kSampleData, kEveryScreen);
WALK_BENCHMARK(germany_every_screen, kGermany, kEveryScreen);
WALK_BENCHMARK(sample_data_main_page, kSampleData, kMainOnly);
WALK_BENCHMARK(germany_main_page, kGermany, kMainOnly);

} // namespace
