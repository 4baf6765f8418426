// Any key sequence: the firmware runs headless through long random scripts of
// soft keys, pushes and turns and must neither crash nor hang, and after every pass the unit has
// labels, at most one menu frame, and a focus on every menu page with fields.
#include "core/FlightSources.h"
#include "core/MainTask.h"
#include "core/UnitState.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "map/view/AirspaceInfo.h"
#include "logger/FlightRecorder.h"
#include "map/view/MapView.h"
#include "store/RecordStore.h"
#include "tests/KeyScript.h"
#include "tests/KeyInvariants.h"
#include "tests/MenuTestUtil.h"
#include "tests/TestDir.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <set>
#include <string>

namespace {

// A seed, whether the keys stay on the main page (soft keys 3 and 4 only: key 1 opens the menu,
// key 2 the map), and whether the sample data is loaded, so the pages have points, fields and
// tasks. A menus run opens the menu first and then never presses "Main" (soft keys 2-4 only),
// so it goes round the pages of both menu sets; a service run enters the "Service" set through
// its key sequence first and then keeps to soft keys 2 and 3, so that it stays on that page.
enum class Start { Main, Menus, Service, TaskManager };
struct RandomCase {
    unsigned seed;
    bool mainPage;
    bool data;
    int passes = 400;
    Start start = Start::Main;
    // The unit keeps a state folder whose flight recorder holds a flight: the logger page lists
    // it and may replay it.
    bool recorder = false;
};
void PrintTo(const RandomCase& c, std::ostream* os) {
    *os << "seed " << c.seed << (c.mainPage ? ", main page" : "") << (c.data ? ", data" : "")
        << (c.start == Start::Menus         ? ", menus"
            : c.start == Start::Service     ? ", service"
            : c.start == Start::TaskManager ? ", task manager"
                                            : "")
        << (c.recorder ? ", recorder" : "");
}

// A recorded flight of five minutes in the state folder's flight folder.
void RecordAFlight(const std::string& stateFolder) {
    FlightRecorder recorder;
    recorder.Open(
        stateFolder + "/flights", [] { return TakeoffInfo{}; }, nullptr);
    for (int t = 0; t < 300; ++t) {
        RecorderSample s;
        s.date = {2026, 7, 1};
        s.msOfDay = (12 * 3600 + t) * 1000LL;
        s.latitude = 49.7 + t * 1e-4;
        s.longitude = 12.1;
        s.hasPressure = s.hasGnss = true;
        s.pressureAltitude = s.gnssAltitude = 900;
        s.groundKmh = 100;
        recorder.Sample(s);
    }
    recorder.Close();
}

class RandomKeys : public ::testing::TestWithParam<RandomCase> {};

// The first broken invariant and its pass; the number of passes spent in the menus.
std::string broken;
int brokenPass = 0;
int menuPasses = 0;
int managerPasses = 0;
int mapPasses = 0;
std::set<int> menuGroups; // the focus groups of the menu pages the keys reached
int lastMenuGroup = -1;

// The pass at which a menus or service run opens the menu; the start-up reports are closed
// before it.
constexpr int kOpeningPass = 20;
bool closeReports = false;

// The map's own: the map cursor exists exactly in the map selection state, and the airspace
// information only there (the task manager's target pick uses the cursor without it). A message
// or confirmation box may open over them and hand the state back.
std::string BrokenMapInvariant() {
    const int state = GetSoftKeyState();
    if (state == kStateConfirm || state == kStateMessage) return "";
    const bool selection = state == kStateMapSelection;
    if (AirspaceInfoWindow() && !selection) return "ASInfo window outside the selection state";
    if (selection != MapCursorActive())
        return "map cursor and state " + std::to_string(state) + " disagree";
    return "";
}

void CheckInvariants(int pass) {
    if (closeReports && pass < kOpeningPass && MessageBoxWindow()) {
        frame::PressHardkey(SIM_KEY_SOFT1);
        frame::ReleaseHardkey(SIM_KEY_SOFT1);
    }
    const int state = GetSoftKeyState();
    if (state == kStateMenu) {
        ++menuPasses;
        menuGroups.insert(focusGroup);
        lastMenuGroup = focusGroup;
    }
    if (state == kStateTaskManager) ++managerPasses;
    if (state == kStateMap || state == kStateZoom || state == kStateMapSelection) ++mapPasses;
    if (!broken.empty() || pass < 2) return;
    broken = menutest::BrokenInvariant();
    if (broken.empty()) broken = BrokenMapInvariant();
    // The soft-key machine and the screen agree: labels, focus list, boxes and focus.
    if (broken.empty()) broken = keyinv::BrokenKeyInvariant();
    brokenPass = pass;
}

// The key script of a case: its opening (the menus, the service set or the task manager) and
// then a random event on most passes; answers the script and counts its events.
std::string RandomScript(const RandomCase& c, long& events) {
    std::mt19937 rng(c.seed);
    const bool mainPage = c.mainPage;
    const Start start = c.start;
    const bool service = start == Start::Service;
    std::string script;
    int first = 1;
    if (start == Start::TaskManager) {
        // Choose "TA:" on the main page, so that "TMan" opens the task manager.
        script = std::to_string(kOpeningPass) + " push\n" + std::to_string(kOpeningPass + 1) +
                 " turn a +1\n" + std::to_string(kOpeningPass + 2) + " push\n" +
                 std::to_string(kOpeningPass + 3) + " key 3\n";
        first = kOpeningPass + 4;
    } else if (start != Start::Main) {
        int p = kOpeningPass;
        auto key = [&](int k) {
            script += std::to_string(p++) + " key " + std::to_string(k) + "\n";
        };
        key(1); // "Menu"
        if (service) {
            // "M1/M2", "Page" to "Info", key 3 five times, "M1/M2".
            key(4);
            for (int i = 0; i < 5; ++i) key(2);
            for (int i = 0; i < 5; ++i) key(3);
            key(4);
        }
        first = p + 1;
    }
    for (int pass = first; pass <= c.passes; ++pass) {
        switch (rng() % 6) {
        case 0:
            script += std::to_string(pass) + " key " +
                      std::to_string(mainPage                ? 3 + rng() % 2
                                     : service               ? 2 + rng() % 2
                                     : start == Start::Menus ? 2 + rng() % 3
                                                             : 1 + rng() % 4) +
                      "\n";
            break;
        case 1: script += std::to_string(pass) + " push\n"; break;
        case 2:
            script +=
                std::to_string(pass) + " turn a " + std::to_string(int(rng() % 61) - 30) + "\n";
            break;
        case 3:
            script +=
                std::to_string(pass) + " turn b " + std::to_string(int(rng() % 21) - 10) + "\n";
            break;
        default: break;
        }
    }
    // A zero count is not a valid turn; drop those lines.
    std::string clean;
    for (size_t pos = 0; pos < script.size();) {
        size_t end = script.find('\n', pos);
        std::string line = script.substr(pos, end - pos);
        if (line.size() < 2 || line.compare(line.size() - 2, 2, " 0") != 0) {
            clean += line + "\n";
            ++events;
        }
        pos = end + 1;
    }
    return clean + std::to_string(c.passes + 1) + " off\n";
}

// Runs one case in the data folder `data` ("" for none); answers the first broken invariant
// ("" when none held broken) with its pass, and adds the case's events to `events`.
std::string RunRandomKeys(const RandomCase& c, const std::string& data, long& events) {
    const std::string script = RandomScript(c, events);
    if (!AllocateMemoryBlock()) return "no memory block";
    nxtest::TestDir dir;
    if (c.recorder) {
        RecordAFlight(dir.File("state"));
        SetStateFolder(dir.File("state"), false);
    }
    const std::filesystem::path home = std::filesystem::current_path();
    if (!data.empty()) std::filesystem::current_path(data);
    broken.clear();
    menuPasses = 0;
    menuGroups.clear();
    lastMenuGroup = -1;
    managerPasses = 0;
    mapPasses = 0;
    closeReports = c.start != Start::Main;
    keyscript::Driver drive; // the boxes are the keys' own
    drive.onPass = CheckInvariants;
    drive.answerMessages = false;
    drive.answerQuestions = false;
    keyscript::Run(drive, script);
    std::filesystem::current_path(home);
    SetStateFolder("", false);
    SetFlightSource(nullptr);
    return broken.empty() ? "" : broken + " (pass " + std::to_string(brokenPass) + ")";
}

TEST_P(RandomKeys, FirmwareSurvivesAnyKeySequence) {
    const RandomCase& c = GetParam();
    const bool mainPage = c.mainPage;
    const Start start = c.start;
    long events = 0;
    EXPECT_EQ(RunRandomKeys(c, c.data ? std::string(NX_SOURCE_DIR) + "/data" : "", events), "");
    // A task-manager run is judged by its passes in the manager.
    if (!mainPage && start != Start::TaskManager) {
        EXPECT_GT(menuPasses, 0) << "the keys never reached the menus";
    }
    if (!mainPage && start == Start::Main) {
        EXPECT_GT(mapPasses, 0) << "the keys never reached the map";
    }
    std::string groups;
    for (int g : menuGroups) groups += " " + std::to_string(g);
    if (start == Start::Service) {
        EXPECT_EQ(lastMenuGroup, 10) << "the keys left the Service page";
    }
    if (start == Start::Menus) {
        for (int g = 0; g <= 9; ++g)
            EXPECT_TRUE(menuGroups.count(g))
                << "the keys never reached group " << g << ":" << groups;
    }
    if (start == Start::TaskManager) {
        EXPECT_GT(managerPasses, 0) << "the keys never reached the task manager";
    }
}

// The long run: seeds one after the other, turn about from the main page, the menus, the service
// set and the task manager, in the data folder NX_SOAK_DATA (default data/), until at least
// NX_KEYS_SOAK_EVENTS key events were pressed (tools/keys-soak.sh runs it in the sanitizer
// build). NX_KEYS_SOAK_SEED is the first seed.
TEST(RandomKeysSoak, LongRun) {
    const char* wanted = std::getenv("NX_KEYS_SOAK_EVENTS");
    if (!wanted) GTEST_SKIP() << "set NX_KEYS_SOAK_EVENTS to run it";
    const long target = std::atol(wanted);
    const char* seedText = std::getenv("NX_KEYS_SOAK_SEED");
    const unsigned first = seedText ? static_cast<unsigned>(std::atol(seedText)) : 1000u;
    const char* dataText = std::getenv("NX_SOAK_DATA");
    const std::string data = dataText && *dataText ? std::filesystem::absolute(dataText).string()
                                                   : std::string(NX_SOURCE_DIR) + "/data";
    long events = 0;
    int runs = 0, failures = 0;
    for (unsigned seed = first; events < target; ++seed) {
        const Start start = static_cast<Start>(seed % 4);
        const RandomCase c{seed, false, true, 5000, start};
        const std::string found = RunRandomKeys(c, data, events);
        ++runs;
        // One line per run, so that a long run shows how far it got.
        std::printf("keys soak run %d: seed %u from %s, %ld events so far%s%s\n", runs, seed,
                    start == Start::Menus         ? "the menus"
                    : start == Start::Service     ? "the service set"
                    : start == Start::TaskManager ? "the task manager"
                                                  : "the main page",
                    events, found.empty() ? "" : ", broken: ", found.c_str());
        std::fflush(stdout);
        if (!found.empty()) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << ": " << found;
        }
    }
    std::printf("keys soak: %d runs, %ld events in %s, %d broken\n", runs, events, data.c_str(),
                failures);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, RandomKeys,
    ::testing::Values(RandomCase{1, false, false, 800}, RandomCase{2, false, false},
                      RandomCase{3, false, false}, RandomCase{4, true, true},
                      RandomCase{5, true, true}, RandomCase{6, true, true},
                      RandomCase{7, false, true, 4000}, RandomCase{9, false, true, 4000},
                      RandomCase{10, false, true, 2000, Start::Menus},
                      RandomCase{11, false, false, 2000, Start::Menus},
                      RandomCase{12, false, false, 1000, Start::Service},
                      RandomCase{13, false, true, 2000, Start::TaskManager},
                      RandomCase{14, false, true, 2000, Start::TaskManager},
                      RandomCase{15, false, true, 2000, Start::Menus, true}),
    [](const auto& info) {
        const RandomCase& c = info.param;
        return "seed" + std::to_string(c.seed) + (c.mainPage ? "_mainPage" : "") +
               (c.data ? "WithData" : "") +
               (c.passes != 400 ? "_" + std::to_string(c.passes) + "passes" : "") +
               (c.start == Start::Menus         ? "_menus"
                : c.start == Start::Service     ? "_service"
                : c.start == Start::TaskManager ? "_taskManager"
                                                : "") +
               (c.recorder ? "_recorder" : "");
    });

} // namespace
