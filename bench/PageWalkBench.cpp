// The headless frame's pace over every screen: `nx320 --headless` runs a key script that, once
// the start-up reports are answered, goes round the screens as a pilot reaches them through the
// keys, again and again, each shown for a few seconds of the unit's time: the main page with its
// target list (in each of its three navigation modes in turn, the task manager in task mode), the
// map with its keys, the zoom list and the airspace information, the four pages of "Menu1" and the
// six of "Menu2". The unit flies its demo flight all along; with the sample data or with the
// German airspace and waypoint files. A second walk stays on the main page.
//
// Reported: passes per second of the walk (from its first pass to its last, in wall time and in
// the task thread's own CPU time) and the whole run's time, start-up included. The walk takes
// 100 000 passes unless NX_WALK_PASSES says otherwise (a run under callgrind takes fewer). A
// screen the walk does not reach is an error, not a figure.
#include "config/Menu.h"
#include "core/MainTask.h"
#include "core/UnitOptions.h"
#include "core/frame/SIM.h"
#include "core/kit/FRAMEWIN.h"
#include "core/kit/MULTIPAGE.h"
#include "store/RecordStore.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
// The passes each screen is shown for: five seconds of the unit's time.
constexpr int kDwell = 50;

struct Screen {
    const char* name;
    // The keys that lead to it from the screen before, one a pass: "key N", "push" and
    // "turn a ±N".
    const char* keys;
    int state;         // the soft-key state it shows
    int navMode;       // the main page's navigation mode, or -1 for any
    const char* frame; // the menu frame's title, or null
    int page;          // the frame's page counted from the one it opened on, or -1
};

// One round in each navigation mode; the last screen of a round leads to the first of the next.
const std::vector<Screen> kRounds = {
    // "GT:"
    {"main GT", "", kStateMain, kNavGoto, nullptr, -1},
    {"main GT list", "push", kStateMain, kNavGoto, nullptr, -1},
    {"map keys", "push; key 2", kStateMap, -1, nullptr, -1},
    {"map zoom", "key 2", kStateZoom, -1, nullptr, -1},
    {"map ASInfo", "key 2; key 4; push", kStateMapSelection, -1, nullptr, -1},
    {"Menu1", "key 1; key 1; key 1", kStateMenu, -1, "Menu1", 0},
    {"Menu1 +1", "key 2", kStateMenu, -1, "Menu1", 1},
    {"Menu1 +2", "key 2", kStateMenu, -1, "Menu1", 2},
    {"Menu1 +3", "key 2", kStateMenu, -1, "Menu1", 3},
    {"Menu2", "key 2; key 4", kStateMenu, -1, "Menu2", 0},
    {"Menu2 +1", "key 2", kStateMenu, -1, "Menu2", 1},
    {"Menu2 +2", "key 2", kStateMenu, -1, "Menu2", 2},
    {"Menu2 +3", "key 2", kStateMenu, -1, "Menu2", 3},
    {"Menu2 +4", "key 2", kStateMenu, -1, "Menu2", 4},
    {"Menu2 +5", "key 2", kStateMenu, -1, "Menu2", 5},
    // "TA:"
    {"main TA", "key 2; key 1; turn a -1; push; turn a +1; push; turn a +1", kStateMain, kNavTask,
     nullptr, -1},
    {"main TA list", "push", kStateMain, kNavTask, nullptr, -1},
    {"TMan", "push; key 3", kStateTaskManager, -1, nullptr, -1},
    {"map keys", "key 1; key 2", kStateMap, -1, nullptr, -1},
    {"map zoom", "key 2", kStateZoom, -1, nullptr, -1},
    {"map ASInfo", "key 2; key 4; push", kStateMapSelection, -1, nullptr, -1},
    {"Menu1", "key 1; key 1; key 1", kStateMenu, -1, "Menu1", 0},
    {"Menu1 +1", "key 2", kStateMenu, -1, "Menu1", 1},
    {"Menu1 +2", "key 2", kStateMenu, -1, "Menu1", 2},
    {"Menu1 +3", "key 2", kStateMenu, -1, "Menu1", 3},
    {"Menu2", "key 2; key 4", kStateMenu, -1, "Menu2", 0},
    {"Menu2 +1", "key 2", kStateMenu, -1, "Menu2", 1},
    {"Menu2 +2", "key 2", kStateMenu, -1, "Menu2", 2},
    {"Menu2 +3", "key 2", kStateMenu, -1, "Menu2", 3},
    {"Menu2 +4", "key 2", kStateMenu, -1, "Menu2", 4},
    {"Menu2 +5", "key 2", kStateMenu, -1, "Menu2", 5},
    // "EM:"
    {"main EM", "key 2; key 1; turn a -1; push; turn a +1; push; turn a +1", kStateMain,
     kNavEmergency, nullptr, -1},
    {"main EM list", "push", kStateMain, kNavEmergency, nullptr, -1},
    {"map keys", "push; key 2", kStateMap, -1, nullptr, -1},
    {"map zoom", "key 2", kStateZoom, -1, nullptr, -1},
    {"map ASInfo", "key 2; key 4; push", kStateMapSelection, -1, nullptr, -1},
    {"Menu1", "key 1; key 1; key 1", kStateMenu, -1, "Menu1", 0},
    {"Menu1 +1", "key 2", kStateMenu, -1, "Menu1", 1},
    {"Menu1 +2", "key 2", kStateMenu, -1, "Menu1", 2},
    {"Menu1 +3", "key 2", kStateMenu, -1, "Menu1", 3},
    {"Menu2", "key 2; key 4", kStateMenu, -1, "Menu2", 0},
    {"Menu2 +1", "key 2", kStateMenu, -1, "Menu2", 1},
    {"Menu2 +2", "key 2", kStateMenu, -1, "Menu2", 2},
    {"Menu2 +3", "key 2", kStateMenu, -1, "Menu2", 3},
    {"Menu2 +4", "key 2", kStateMenu, -1, "Menu2", 4},
    {"Menu2 +5", "key 2", kStateMenu, -1, "Menu2", 5},
    // Back to "GT:" for the next round.
    {"main GT", "key 2; key 1; turn a -1; push; turn a -2; push; turn a +1", kStateMain, kNavGoto,
     nullptr, -1},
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

// A visit of a screen: the pass at which it is checked.
struct Visit {
    int pass;
    const Screen* screen;
};

// What the pass hook sees, on the task's thread.
struct Seen {
    std::vector<Visit> visits;
    size_t nextVisit = 0;
    int openedOn = -1; // the page the menu frame opened on
    std::string fault;
    int lastPass = 0;
    int screens = 0;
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
        return;
    }
    if (s.navMode >= 0 && MainNavMode() != s.navMode) {
        seen.fault = where + "navigation mode " + std::to_string(MainNavMode());
        return;
    }
    if (!s.frame) return;
    if (FrameTitle() != s.frame) {
        seen.fault = where + "frame \"" + FrameTitle() + "\"";
        return;
    }
    const int page = MULTIPAGE_GetSelection(MenuMultipage());
    if (s.page == 0) seen.openedOn = page;
    const int pages = std::string(s.frame) == "Menu1" ? 4 : 6;
    if (page != (seen.openedOn + s.page) % pages)
        seen.fault = where + "page " + std::to_string(page);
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
    if (seen.nextVisit < seen.visits.size() && seen.visits[seen.nextVisit].pass == pass) {
        if (seen.fault.empty()) CheckScreen(*seen.visits[seen.nextVisit].screen);
        ++seen.nextVisit;
    }
}

// The key script: the screens in turn, each reached by its keys and then shown for its passes,
// until the passes are used up.
std::string Script(const std::vector<Screen>& screens, int passes) {
    // The knob's focus from the navigation mode to the target, where every round leaves it.
    std::string script = std::to_string(kWalkStart - 1) + " turn a +1\n";
    int pass = kWalkStart;
    seen.visits.clear();
    for (size_t i = 0; pass < kWalkStart + passes; i = (i + 1) % screens.size()) {
        std::stringstream keys(screens[i].keys);
        std::string action;
        while (std::getline(keys, action, ';')) {
            action.erase(0, action.find_first_not_of(' '));
            if (!action.empty()) script += std::to_string(pass++) + " " + action + "\n";
        }
        seen.visits.push_back(Visit{pass + 2, &screens[i]});
        pass += kDwell;
    }
    return script + std::to_string(kWalkStart + passes) + " off\n";
}

void BM_PageWalk(benchmark::State& state, DataSet set, Walk walk) {
    namespace fs = std::filesystem;
    const fs::path shared = fs::path(NX_SOURCE_DIR) / ".." / "shared" / "testdata";
    if (set == kGermany && !fs::exists(shared / "Germany-airspace.txt")) {
        state.SkipWithError("../shared/testdata is not there");
        return;
    }
    static const std::vector<Screen> mainOnly = {kRounds[0]};
    const std::string script = Script(walk == kEveryScreen ? kRounds : mainOnly, WalkPasses());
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
        seen.nextVisit = 0;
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
    state.counters["visits"] = static_cast<double>(seen.visits.size());
    state.counters["passes_per_s"] = wall > 0 ? walked / wall : 0;
    state.counters["passes_per_cpu_s"] = cpu > 0 ? walked / cpu : 0;
    state.counters["run_s"] = run;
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
