// Random keys over the editors: runs that start on the "Task" page, on the "Wpt" page and in
// "TMan" with the sample data, whose keys are drawn pass by pass and steered back to their page
// whenever they wander off, so that tasks and points are created, renamed, saved and deleted many
// times. On every pass:
//   - every name list entry resolves to a stored record of exactly that name, every stored point
//     and task has exactly one entry, no two of one kind share a name;
//   - with the menus closed, the current task, the active task, the demo flight's task and the task
//     "TMan" shows are one task;
//   - nothing stored changes while a question box is open, and a "Cancel" answer leaves the store
//     byte-for-byte as it was before the question.
//
// The long run: NX_EDITOR_SOAK_EVENTS=<n> makes EditorSoak.LongRun go on through seeds until at
// least n events were pressed, in the data folder NX_SOAK_DATA (default data/; tools/editor-soak.sh
// runs it in the sanitizer build).
#include "config/Menu.h"
#include "core/MainTask.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "store/RecordStore.h"
#include "tests/EditorInvariants.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

enum class Home { TaskPage, WptPage, TaskManager };

struct EditorRun {
    unsigned seed;
    Home home;
    int passes;
};

struct RunState {
    std::mt19937 rng;
    Home home = Home::TaskPage;
    int passes = 0;
    int opening = 0; // opening keys pressed
    long events = 0;
    long questions = 0;
    long cancels = 0;
    bool boxOpen = false;
    WM_HWIN box = 0;
    int lastKey = 0; // the hardkey of the last event
    editcheck::StoreImage image;
    std::string broken;
    int brokenPass = 0;
};
RunState* run = nullptr;

constexpr int kSettled = 10;

void Press(int hardkey) {
    frame::PressHardkey(hardkey);
    frame::ReleaseHardkey(hardkey);
    run->lastKey = hardkey;
    ++run->events;
}

void Soft(int key) {
    Press(SIM_KEY_SOFT1 + key - 1);
}

std::string Check() {
    std::string fault = editcheck::NameListFault();
    if (!fault.empty()) return fault;
    fault = editcheck::TargetFault();
    if (!fault.empty()) return fault;
    if (!MenuFrame()) {
        fault = editcheck::CurrentTaskDisagreement();
        if (!fault.empty()) return fault;
    }
    WM_HWIN box = ConfirmBoxWindow();
    if (box && (!run->boxOpen || box != run->box)) {
        // A new question: everything stored as it stands now.
        run->image = editcheck::TakeStoreImage();
        run->boxOpen = true;
        run->box = box;
        ++run->questions;
    } else if (box) {
        fault = editcheck::QuickStoreChange(run->image);
        if (!fault.empty()) return "while a question was open: " + fault;
    } else if (run->boxOpen) {
        run->boxOpen = false;
        run->box = 0;
        if (run->lastKey == SIM_KEY_SOFT2) {
            ++run->cancels;
            fault = editcheck::StoreChange(run->image);
            if (!fault.empty()) return "after \"Cancel\": " + fault;
        }
    }
    return "";
}

// The opening keys that bring a run to its page; false when they are done.
bool Opening() {
    static const int kTask[] = {1};
    static const int kWpt[] = {1, 4, 2};
    int n = run->opening++;
    switch (run->home) {
    case Home::TaskPage:
        if (n < 1) Soft(kTask[n]);
        return n < 1;
    case Home::WptPage:
        if (n < 3) Soft(kWpt[n]);
        return n < 3;
    case Home::TaskManager:
        // "TA:" on the main page, then "TMan".
        if (n == 0 || n == 2) Press(SIM_KEY_PUSH);
        if (n == 1) Press(SIM_KEY_TURN_A_PLUS);
        if (n == 3) Soft(3);
        return n < 4;
    }
    return false;
}

// Back towards the run's page when the keys have left it.
bool Steer() {
    std::mt19937& rng = run->rng;
    const int state = GetSoftKeyState();
    if (rng() % 4 == 0) return false; // sometimes the keys go on elsewhere
    if (run->home == Home::TaskManager) {
        if (state == kStateMain && MainNavMode() == kNavTask) {
            Soft(3);
            return true;
        }
        if (state == kStateMenu && editSubState == kSubNavigate && !menuLock) {
            Soft(1);
            return true;
        }
        return false;
    }
    const int group = run->home == Home::TaskPage ? 0 : 5;
    if (state == kStateMain) {
        Soft(1);
        return true;
    }
    if (state == kStateMenu && editSubState == kSubNavigate && focusGroup != group) {
        bool sameSet =
            run->home == Home::TaskPage ? focusGroup < 4 : focusGroup >= 4 && focusGroup < 10;
        Soft(sameSet ? 2 : 4);
        return true;
    }
    return false;
}

void RandomEvent() {
    std::mt19937& rng = run->rng;
    switch (rng() % 8) {
    case 0:
    case 1: Soft(1 + static_cast<int>(rng() % 4)); break;
    case 2:
    case 3: Press(SIM_KEY_PUSH); break;
    case 4:
    case 5: {
        int n = 1 + static_cast<int>(rng() % 3);
        bool plus = rng() % 2;
        for (int i = 0; i < n; ++i) Press(plus ? SIM_KEY_TURN_A_PLUS : SIM_KEY_TURN_A_MINUS);
        break;
    }
    case 6: {
        int n = 1 + static_cast<int>(rng() % 2);
        bool plus = rng() % 2;
        for (int i = 0; i < n; ++i) Press(plus ? SIM_KEY_TURN_B_PLUS : SIM_KEY_TURN_B_MINUS);
        break;
    }
    default: break; // a pass without a key
    }
}

void Hook(int pass) {
    if (pass <= kSettled) {
        if (MessageBoxWindow()) Press(SIM_KEY_SOFT1);
        return;
    }
    if (run->broken.empty()) {
        run->broken = Check();
        run->brokenPass = pass;
    }
    if (pass >= run->passes) {
        frame::PressHardkey(SIM_KEY_OFF);
        return;
    }
    if (Opening()) return;
    if (ConfirmBoxWindow() || MessageBoxWindow()) {
        Soft(1 + static_cast<int>(run->rng() % 2));
        return;
    }
    if (run->rng() % 3 == 0 && Steer()) return;
    RandomEvent();
}

// Runs one case in the data folder `data`; answers the first broken invariant ("" when none) and
// adds to the totals.
std::string RunOnce(const EditorRun& c, RunState& totals,
                    const std::string& data = std::string(NX_SOURCE_DIR) + "/data") {
    RunState state;
    state.rng.seed(c.seed);
    state.home = c.home;
    state.passes = c.passes;
    run = &state;
    if (!AllocateMemoryBlock()) return "no memory block";
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(data);
    SIM_SetPassHook(Hook);
    std::string error;
    int rc = SIM_RunHeadless(std::to_string(c.passes + 50) + " off\n", MainTask, &error);
    SIM_SetPassHook(nullptr);
    std::filesystem::current_path(home);
    run = nullptr;
    totals.events += state.events;
    totals.questions += state.questions;
    totals.cancels += state.cancels;
    if (rc != 0) return "the run failed: " + error;
    if (state.broken.empty()) return "";
    return state.broken + " (pass " + std::to_string(state.brokenPass) + ")";
}

const char* HomeName(Home h) {
    return h == Home::TaskPage ? "Task" : h == Home::WptPage ? "Wpt" : "TMan";
}

class EditorRandomKeys : public ::testing::TestWithParam<EditorRun> {};

TEST_P(EditorRandomKeys, KeepTheEditorInvariants) {
    RunState totals;
    EXPECT_EQ(RunOnce(GetParam(), totals), "");
    EXPECT_GT(totals.questions, 0) << "the keys never reached a question";
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditorRandomKeys,
                         ::testing::Values(EditorRun{21, Home::TaskPage, 3000},
                                           EditorRun{22, Home::TaskPage, 3000},
                                           EditorRun{23, Home::WptPage, 3000},
                                           EditorRun{24, Home::WptPage, 3000},
                                           EditorRun{25, Home::TaskManager, 3000}),
                         [](const ::testing::TestParamInfo<EditorRun>& info) {
                             return std::string("seed") + std::to_string(info.param.seed) + "_" +
                                    HomeName(info.param.home);
                         });

// The long run: seeds one after the other, turn about on the three pages, until the events asked
// for in NX_EDITOR_SOAK_EVENTS were pressed.
TEST(EditorSoak, LongRun) {
    const char* wanted = std::getenv("NX_EDITOR_SOAK_EVENTS");
    if (!wanted) GTEST_SKIP() << "set NX_EDITOR_SOAK_EVENTS to run it";
    const long target = std::atol(wanted);
    const unsigned first =
        std::getenv("NX_EDITOR_SOAK_SEED")
            ? static_cast<unsigned>(std::atol(std::getenv("NX_EDITOR_SOAK_SEED")))
            : 1000u;
    const char* dataText = std::getenv("NX_SOAK_DATA");
    const std::string data = dataText && *dataText
                                 ? std::filesystem::absolute(dataText).string()
                                 : std::string(NX_SOURCE_DIR) + "/data";
    RunState totals;
    int runs = 0, failures = 0;
    for (unsigned seed = first; totals.events < target; ++seed) {
        const Home home = static_cast<Home>(seed % 3);
        std::string broken = RunOnce(EditorRun{seed, home, 5000}, totals, data);
        ++runs;
        // One line per run, so that a long run shows how far it got.
        std::printf("editor soak run %d: seed %u on %s, %ld events so far%s%s\n", runs, seed,
                    HomeName(home), totals.events,
                    broken.empty() ? "" : ", broken: ", broken.c_str());
        std::fflush(stdout);
        if (!broken.empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << " on " << HomeName(home) << ": " << broken;
        }
    }
    std::printf("editor soak: %d runs, %ld events in %s, %ld questions, %ld answered Cancel, %d "
                "broken\n",
                runs, totals.events, data.c_str(), totals.questions, totals.cancels, failures);
}

} // namespace
