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
//
// Across restarts (FullStoreRestarts): runs on one state folder, on the sample data and on the
// German files that fill the record store, in which the pilot makes points and tasks through the
// keys and random keys change them; after every start each of his items is there again.
// NX_FULL_STORE_ROUNDS=<n> makes it n runs.
#include "catalogue/Bytes.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Changes.h"
#include "catalogue/Origins.h"
#include "config/Menu.h"
#include "core/UnitState.h"
#include "core/MainTask.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "store/RecordStore.h"
#include "tests/EditorInvariants.h"
#include "tests/KeyScript.h"
#include "tests/TestDir.h"
#include "task/pages/TaskPage.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"
#include "ui/TextEditor.h"
#include "waypoints/pages/WptPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
    // What the start showed in its message boxes, and what runs once they are answered and at the
    // last pass, before the off key.
    std::vector<std::string> startBoxes;
    std::function<void()> atSettled;
    std::function<void()> atEnd;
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

std::string BoxText(WM_HWIN box) {
    char text[400] = "";
    MULTIEDIT_GetText(WM_GetDialogItem(box, ID_BOX_TEXT), text, sizeof text);
    return text;
}

void Hook(int pass) {
    if (pass <= kSettled) {
        if (WM_HWIN box = MessageBoxWindow()) {
            run->startBoxes.push_back(BoxText(box));
            Press(SIM_KEY_SOFT1);
        }
        return;
    }
    if (pass == kSettled + 1 && run->atSettled) run->atSettled();
    if (run->broken.empty()) {
        run->broken = Check();
        run->brokenPass = pass;
    }
    if (pass >= run->passes) {
        if (run->atEnd) run->atEnd();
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
                    const std::string& data = std::string(NX_SOURCE_DIR) + "/data",
                    std::function<void(RunState&)> prepare = {}) {
    RunState state;
    state.rng.seed(c.seed);
    state.home = c.home;
    state.passes = c.passes;
    if (prepare) prepare(state);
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

// --- a full store across restarts ---------------------------------------------------------------

// The pilot's own points and tasks as the catalogue knows them: each by its key (its stored bytes,
// whatever handle it gets), those stored and those the state keeps for want of room.
struct PilotItems {
    std::multiset<catalogue::Key> stored, kept;
    size_t points = 0, tasks = 0;

    std::multiset<catalogue::Key> All() const {
        std::multiset<catalogue::Key> all = stored;
        all.insert(kept.begin(), kept.end());
        return all;
    }
};

// The key of a change the state keeps: read as the state reads its changes.
catalogue::Key KeptKey(const std::vector<uint8_t>& raw, bool task) {
    bytes::Writer w;
    w.U32(task ? 0 : 1);
    if (!task) w.Raw(raw);
    w.U32(0);
    w.U32(task ? 1 : 0);
    if (task) w.Raw(raw);
    w.U32(0);
    bytes::Reader r{w.out};
    KeptChanges changes;
    if (!ReadChanges(r, changes)) return {};
    if (task) return changes.tasks.empty() ? catalogue::Key{} : changes.tasks.front().key;
    if (changes.points.empty()) return {};
    Airfield p = changes.points.front().point;
    p.id = 0;
    bytes::Writer key;
    WriteKeptPoint(key, p, changes.points.front().isAirfield);
    return key.out;
}

PilotItems TakePilotItems() {
    PilotItems items;
    const catalogue::Origins& o = catalogue::TheOrigins();
    for (const auto& [offset, base] : o.ownPoints) {
        const PointType type =
            FindValue(AirfieldNames(), offset) >= 0 ? PointType::Airfield : PointType::Waypoint;
        items.stored.insert(catalogue::PointKeyOf(offset, type));
        ++items.points;
    }
    for (const auto& [handle, base] : o.ownTasks) {
        items.stored.insert(catalogue::TaskKeyOf(handle));
        ++items.tasks;
    }
    for (const auto& raw : o.unplacedPoints) items.kept.insert(KeptKey(raw, false));
    for (const auto& raw : o.unplacedTasks) items.kept.insert(KeptKey(raw, true));
    return items;
}

// What the check after a restart found missing ("" when nothing).
std::string Missing(const PilotItems& before, const PilotItems& now,
                    const std::vector<std::string>& boxes) {
    const std::multiset<catalogue::Key> had = before.All(), has = now.All();
    std::string fault;
    size_t lost = 0, gained = 0;
    for (auto it = had.begin(); it != had.end(); it = had.upper_bound(*it))
        if (has.count(*it) < had.count(*it)) lost += had.count(*it) - has.count(*it);
    for (auto it = has.begin(); it != has.end(); it = has.upper_bound(*it))
        if (had.count(*it) < has.count(*it)) gained += has.count(*it) - had.count(*it);
    if (lost > 0) fault += std::to_string(lost) + " of the pilot's items lost; ";
    if (gained > 0) fault += std::to_string(gained) + " items became the pilot's; ";
    if (!now.kept.empty()) {
        const std::string told = std::to_string(now.kept.size()) +
                                 " of your points and tasks could not be loaded: memory full";
        if (std::find(boxes.begin(), boxes.end(), told) == boxes.end())
            fault += "\"" + told + "\" was not shown; ";
    }
    // His points are listed under their own names.
    for (const auto& [offset, base] : catalogue::TheOrigins().ownPoints)
        if (FindValue(PointNames(), offset) < 0 ||
            ListedPointName(offset) != ReadWaypointName(RecordBase(), offset))
            fault += "his point \"" + ReadWaypointName(RecordBase(), offset) + "\" is not listed; ";
    return fault;
}

// Many points of his own, made on the "Wpt" page over many flights: as many as the store takes,
// each with a long remark, so that they alone fill most of it.
void MakeManyPoints(std::mt19937& rng, size_t count) {
    const std::string remark(200, 'r');
    for (size_t i = 0; i < count; ++i) {
        const Position at{static_cast<int32_t>(1780000 + rng() % 20000),
                          static_cast<int32_t>(420000 + rng() % 30000)};
        const Airfield p(Waypoint(at, static_cast<int32_t>(rng() % 1000), 0,
                                  "Own " + std::to_string(rng() % 100000), remark),
                         0, 0, 0, 0);
        if (SavePilotPoint(PointType::Waypoint, p, kNoRecord).refusal == PointRefusal::NoRoom)
            break;
    }
}

// --- points and tasks made through the keys ------------------------------------------------------

void FocusTo(keyscript::Driver& d, int group, int record) {
    d.TurnATo([group, record] { return record - focusIndex[group]; });
}

// On the open keyboard, the cursor to the character `k`: a letter of its rows 1 to 3 (the first
// axis moves it by rows, the second by columns).
void PickCharacter(keyscript::Driver& d, int k) {
    const int row = 1 + k / 10 % 3, column = k % 10;
    d.TurnATo([row] { return row - KeyCursorRow(); });
    keyscript::Step columns{keyscript::Step::TurnB};
    columns.amount = [column] { return column - KeyCursorColumn(); };
    d.Add(columns);
}

// On the "Wpt" page: a new waypoint named by the character `k` twice, near 50° N 11° E, 500 m.
void MakePointByKeys(keyscript::Driver& d, int k, bool firstVisit) {
    constexpr int kWpt = 5;
    d.Key(1).Key(4); // "Menu", "M1/M2"
    if (firstVisit) d.Key(2);
    FocusTo(d, kWpt, kWpType);
    d.Push().TurnATo([] { return 1 - DROPDOWN_GetSel(wptPageRecords[kWpType].handle); }).Push();
    FocusTo(d, kWpt, kWpName);
    d.Push().Key(3); // "New": the keyboard
    PickCharacter(d, k);
    d.Push().Push().Key(1); // typed twice, "Enter": the data are edited
    const std::tuple<int, int, int> fields[] = {
        {kWpLat, 5, 0}, {kWpLatRest, 0, k % 50}, {kWpLon, 1, 1}, {kWptPageRecordCount, 5, 0}};
    for (const auto& [record, coarse, fine] : fields) {
        FocusTo(d, kWpt, record);
        d.Push().TurnB(coarse).TurnA(fine).Push();
    }
    FocusTo(d, kWpt, kWpEditData);
    d.Push(); // "Save new data?", answered "OK"
    d.Key(1); // "Main"
}

int PointIndexOf(const std::string& name) {
    const auto& e = PointNames().entries;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].name == name) return static_cast<int>(i);
    return 0;
}

// On the "Task" page: a new racing task named by the keyboard's first character and the
// character `k`, from three stored points of the sample data.
void MakeTaskByKeys(keyscript::Driver& d, int k) {
    constexpr int kTask = 0;
    d.Key(1); // "Menu": the "Task" page
    FocusTo(d, kTask, kTpTask);
    d.Push().Key(3).Push(); // "New", a character typed
    PickCharacter(d, k);
    d.Push().Key(1); // typed, "Enter": the new task is edited
    const std::pair<const char*, int> points[] = {{"Bayreuth Stadt", kPointLine},
                                                  {"AD Bayreuth-Kulmbach", kPointTurnpoint},
                                                  {"Creussen", kPointLine}};
    for (const auto& [name, kind] : points) {
        FocusTo(d, kTask, kTpPoints);
        d.Push().Key(3).Push(); // "Add"
        d.TurnATo([name = std::string(name)] {
            return PointIndexOf(name) - LISTBOX_GetSel(taskRecords[kTpAddList].handle);
        });
        d.Push();
        const int wanted = kind;
        d.Push().TurnATo(
            [wanted] { return wanted - DROPDOWN_GetSel(taskRecords[kTpPointType].handle); });
        d.Push();
        FocusTo(d, kTask, kTpOk);
        d.Push().Push();
    }
    FocusTo(d, kTask, kTpEditData);
    d.Push(); // "Save new data to memory?", answered "OK"
    d.Key(1); // "Main"
}

// One run on the sample data in which the pilot makes points and tasks through the keys: the
// characters from `first` on name them.
std::string RunMakingByKeys(int first, int points, int tasks, std::function<void()> atSettled,
                            std::function<void()> atEnd, std::vector<std::string>& startBoxes) {
    if (!AllocateMemoryBlock()) return "no memory block";
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(std::string(NX_SOURCE_DIR) + "/data");
    keyscript::Driver d;
    d.settle = kSettled;
    d.onPass = [&](int pass) {
        if (pass > kSettled) return;
        if (WM_HWIN box = MessageBoxWindow()) startBoxes.push_back(BoxText(box));
    };
    d.Do(atSettled);
    for (int i = 0; i < points; ++i) MakePointByKeys(d, first + i, i == 0);
    for (int i = 0; i < tasks; ++i) MakeTaskByKeys(d, first + i);
    d.Do([] { EXPECT_EQ(editcheck::NameListFault(), ""); });
    d.Do(atEnd);
    keyscript::Run(d);
    std::filesystem::current_path(home);
    return d.done ? "" : "the keys did not finish";
}

// Random keys on the editors, run after run on one state folder, in turn on the sample data (room
// to make points and tasks) and on the German files (which fill the record store); in one run the
// pilot also makes hundreds of points of his own. After every restart each of the pilot's points
// and tasks is there again: stored, or kept in the state when room is short and told on the
// screen. NX_FULL_STORE_ROUNDS=<n> runs n rounds instead of the few of the short run.
TEST(FullStoreRestarts, NothingOfThePilotsIsLost) {
    nxtest::TestDir dir;
    const std::string german = dir.Sub("german");
    std::filesystem::create_directories(german);
    const std::filesystem::path shared = std::filesystem::absolute("../shared/testdata");
    std::filesystem::create_symlink(shared / "DE-waypoints.wht", german + "/NX300WP.wht");
    std::filesystem::create_symlink(shared / "Germany-airspace.txt", german + "/NX300AS.txt");
    const std::string sample = std::string(NX_SOURCE_DIR) + "/data";
    SetStateFolder(dir.Sub("state"), false);
    struct NoStateAfter {
        ~NoStateAfter() { SetStateFolder("", false); }
    } noStateAfter;

    struct Round {
        bool german;
        Home home;
        int passes;        // random keys; 0: points and tasks made through the keys
        size_t manyPoints; // points made at once when the run has settled
    };
    std::vector<Round> rounds = {
        {false, Home::TaskPage, 0, 0},    {true, Home::WptPage, 800, 0},
        {false, Home::TaskPage, 1500, 0}, {false, Home::TaskPage, 0, 0},
        {true, Home::TaskPage, 800, 0},   {false, Home::WptPage, 600, 400},
        {true, Home::WptPage, 600, 0},    {false, Home::TaskManager, 300, 0},
    };
    if (const char* n = std::getenv("NX_FULL_STORE_ROUNDS")) {
        const int wanted = std::atoi(n);
        for (int i = static_cast<int>(rounds.size()); i < wanted; ++i)
            rounds.push_back({i % 2 == 1, static_cast<Home>(i % 3), i % 5 == 0 ? 0 : 3000,
                              i % 9 == 4 ? 200u : 0u});
        rounds.resize(static_cast<size_t>(std::max(wanted, 1)));
    }
    int character = 1; // the next character that names what the keys make
    PilotItems before;
    size_t made = 0, keptAside = 0;
    RunState totals;
    for (size_t i = 0; i < rounds.size(); ++i) {
        const Round& round = rounds[i];
        SCOPED_TRACE("round " + std::to_string(i + 1) + (round.german ? " (German files)" : ""));
        std::string missing, broken;
        PilotItems after;
        // After the start: everything of the pilot's is there again.
        const auto check = [&, i](const std::vector<std::string>& boxes) {
            const PilotItems now = TakePilotItems();
            if (i > 0) missing = Missing(before, now, boxes);
            keptAside += now.kept.size();
        };
        if (round.passes == 0) {
            std::vector<std::string> boxes;
            broken = RunMakingByKeys(
                character, 3, 2, [&] { check(boxes); }, [&] { after = TakePilotItems(); }, boxes);
            character = character % 30 + 3;
        } else {
            broken = RunOnce(EditorRun{static_cast<unsigned>(300 + i), round.home, round.passes},
                             totals, round.german ? german : sample, [&](RunState& state) {
                                 state.atSettled = [&] {
                                     check(state.startBoxes);
                                     if (round.manyPoints > 0)
                                         MakeManyPoints(state.rng, round.manyPoints);
                                 };
                                 state.atEnd = [&] { after = TakePilotItems(); };
                             });
        }
        EXPECT_EQ(broken, "");
        EXPECT_EQ(missing, "");
        before = after;
        made = std::max(made, after.points + after.tasks);
    }
    // The keys did make points and tasks of his own.
    EXPECT_GT(made, 10u);
    std::printf("full store: %zu rounds, %ld random events, at most %zu items of the pilot's, %zu "
                "kept aside at a start\n",
                rounds.size(), totals.events, made, keptAside);
}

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
    const std::string data = dataText && *dataText ? std::filesystem::absolute(dataText).string()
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
