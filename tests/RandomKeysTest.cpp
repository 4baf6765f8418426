// Any key sequence: the firmware runs headless through long random scripts of
// soft keys, pushes and turns and must neither crash nor hang, and after every pass the unit has
// labels, at most one menu frame, and a focus on every menu page with fields.
#include "core/MainTask.h"
#include "core/frame/SIM.h"
#include "map/view/AirspaceInfo.h"
#include "map/view/MapView.h"
#include "store/RecordStore.h"
#include "tests/MenuTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <random>
#include <string>

namespace {

// A seed, whether the keys stay on the main page (soft keys 3 and 4 only: key 1 opens the menu,
// key 2 the map), and whether the sample data is loaded, so the pages have points, fields and
// tasks.
struct RandomCase {
    unsigned seed;
    bool mainPage;
    bool data;
    int passes = 400;
};
void PrintTo(const RandomCase& c, std::ostream* os) {
    *os << "seed " << c.seed << (c.mainPage ? ", main page" : "") << (c.data ? ", data" : "");
}

class RandomKeys : public ::testing::TestWithParam<RandomCase> {};

// The first broken invariant and its pass; the number of passes spent in the menus.
std::string broken;
int brokenPass = 0;
int menuPasses = 0;
int mapPasses = 0;

// The map's own: the airspace information and its cursor exist exactly in the map selection
// state (a message or confirmation box may open over them and hand the state back).
std::string BrokenMapInvariant() {
    const int state = GetSoftKeyState();
    if (state == kStateConfirm || state == kStateMessage) return "";
    const bool selection = state == kStateMapSelection;
    if (selection != (AirspaceInfoWindow() != 0)) return "ASInfo window and state disagree";
    if (selection != MapCursorActive()) return "map cursor and state disagree";
    return "";
}

void CheckInvariants(int pass) {
    if (GetSoftKeyState() == kStateMenu) ++menuPasses;
    int state = GetSoftKeyState();
    if (state == kStateMap || state == kStateZoom || state == kStateMapSelection) ++mapPasses;
    if (!broken.empty() || pass < 2) return;
    broken = menutest::BrokenInvariant();
    if (broken.empty()) broken = BrokenMapInvariant();
    brokenPass = pass;
}

TEST_P(RandomKeys, FirmwareSurvivesAnyKeySequence) {
    std::mt19937 rng(GetParam().seed);
    const bool mainPage = GetParam().mainPage;
    std::string script;
    for (int pass = 1; pass <= GetParam().passes; ++pass) {
        switch (rng() % 6) {
        case 0:
            script += std::to_string(pass) + " key " +
                      std::to_string(mainPage ? 3 + rng() % 2 : 1 + rng() % 4) + "\n";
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
        if (line.size() < 2 || line.compare(line.size() - 2, 2, " 0") != 0) clean += line + "\n";
        pos = end + 1;
    }
    clean += std::to_string(GetParam().passes + 1) + " off\n";
    ASSERT_TRUE(AllocateMemoryBlock());
    const std::filesystem::path home = std::filesystem::current_path();
    if (GetParam().data) std::filesystem::current_path(std::string(NX_SOURCE_DIR) + "/data");
    broken.clear();
    menuPasses = 0;
    mapPasses = 0;
    SIM_SetPassHook(CheckInvariants);
    std::string error;
    EXPECT_EQ(SIM_RunHeadless(clean, MainTask, &error), 0) << error;
    SIM_SetPassHook(nullptr);
    std::filesystem::current_path(home);
    EXPECT_EQ(broken, "") << "at pass " << brokenPass;
    if (!mainPage) {
        EXPECT_GT(menuPasses, 0) << "the keys never reached the menus";
        EXPECT_GT(mapPasses, 0) << "the keys never reached the map";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeys,
                         ::testing::Values(RandomCase{1, false, false}, RandomCase{2, false, false},
                                           RandomCase{3, false, false}, RandomCase{4, true, true},
                                           RandomCase{5, true, true}, RandomCase{6, true, true},
                                           RandomCase{7, false, true, 4000},
                                           RandomCase{9, false, true, 4000}),
                         [](const auto& info) {
                             const RandomCase& c = info.param;
                             return "seed" + std::to_string(c.seed) +
                                    (c.mainPage ? "_mainPage" : "") + (c.data ? "WithData" : "") +
                                    (c.passes != 400 ? "_" + std::to_string(c.passes) + "passes"
                                                     : "");
                         });

} // namespace
