// The device frame: simulation set-up, the panel's click areas and the
// headless key script.
#include "core/frame/FrameInternal.h"

#include <SDL.h>
#include "tests/CaseName.h"
#include "tests/TestDir.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

struct SetupCase {
    int x, y, mag;
    bool placed;
};
class FrameSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(FrameSetup, PlacesTheLcdOnlyForTheUnitsDisplay) {
    frame::PanelSetup s = frame::SimulationSetup(GetParam().x, GetParam().y, GetParam().mag);
    EXPECT_EQ(s.lcdPlaced, GetParam().placed);
    // A set-up without a placed display makes no promise about the position and colour fields, so
    // they are compared only in the placed case.
    if (s.lcdPlaced) {
        EXPECT_EQ(s.lcdX, 89);
        EXPECT_EQ(s.lcdY, 36);
        EXPECT_EQ(s.transparentColor, 0xFF0000u);
        EXPECT_EQ(s.lightShade, 0xF0FAFAu);
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, FrameSetup,
                         ::testing::Values(SetupCase{640, 240, 1, true},
                                           SetupCase{640, 240, 2, false},
                                           SetupCase{320, 240, 1, false},
                                           SetupCase{640, 480, 1, false}),
                         [](const ::testing::TestParamInfo<SetupCase>& i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique. The first case becomes
                             // x640_y240_mag1.
                             return "x" + std::to_string(i.param.x) + "_y" +
                                    std::to_string(i.param.y) + "_mag" +
                                    std::to_string(i.param.mag);
                         });

// The window frame on SDL's window-less video driver: the window is closed
// while the firmware is still starting and has not registered its off key yet.
std::atomic<bool> offSeen{false};
int SlowStartingTask() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The window takes the close from its queue and presses the off key, which has no callback
    // yet; then the firmware registers it. It must still see an off (within a generous minute).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SIM_HARDKEY_SetCallback(SIM_KEY_OFF, [](int, int) { offSeen = true; });
    while (!offSeen && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SIM_HARDKEY_SetCallback(SIM_KEY_OFF, nullptr);
    return 0;
}

TEST(DesktopWindow, ClosingItDuringStartUpStillSwitchesTheUnitOff) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv runs, because changing the environment may invalidate the pointer
    // getenv returned.
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Key state and flag are cleared before the window starts, so an off left from an earlier test
    // or a repeated run cannot satisfy this one.
    frame::ResetHardkeys();
    offSeen = false;
    int rc = frame::RunWindow(SlowStartingTask, 1, "", 0);
    // The variable is restored before the skip below, which leaves the function at once. An unset
    // variable is removed again rather than set to an empty string, since the two are different
    // states.
    if (old) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    if (rc != 0) GTEST_SKIP() << "no SDL video driver to run the window frame on";
    EXPECT_TRUE(offSeen.load());
}

struct ClickCase {
    int x, y, key;
};
class FrameClick : public ::testing::TestWithParam<ClickCase> {};

// The points follow the drawn knob. Its push area is centred at 44,236; turning A lies 22 pixels
// above and below (y 214 and 258), turning B 22 pixels left and right (x 22 and 66). The last two
// points, one inside the display and one in the panel's corner, belong to no control and give -1.
// Moving a control in the drawing means moving its point here.
TEST_P(FrameClick, ControlsAnswerWhereTheyAreDrawn) {
    EXPECT_EQ(frame::HardkeyAt(GetParam().x, GetParam().y), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, FrameClick,
    ::testing::Values(ClickCase{44, 45, SIM_KEY_SOFT1}, ClickCase{44, 84, SIM_KEY_SOFT2},
                      ClickCase{44, 129, SIM_KEY_SOFT3}, ClickCase{44, 179, SIM_KEY_SOFT4},
                      ClickCase{44, 236, SIM_KEY_PUSH}, ClickCase{44, 214, SIM_KEY_TURN_A_MINUS},
                      ClickCase{44, 258, SIM_KEY_TURN_A_PLUS},
                      ClickCase{22, 236, SIM_KEY_TURN_B_MINUS},
                      ClickCase{66, 236, SIM_KEY_TURN_B_PLUS}, ClickCase{44, 291, SIM_KEY_OFF},
                      ClickCase{300, 100, -1}, ClickCase{5, 5, -1}),
    [](const ::testing::TestParamInfo<ClickCase>& i) {
        // The key goes through casename::Num because std::to_string(-1) would put a minus sign
        // into the name, which GoogleTest does not accept.
        return "x" + std::to_string(i.param.x) + "_y" + std::to_string(i.param.y) + "_key" +
               casename::Num(i.param.key);
    });

TEST(FramePanel, ShowsTheLcdInItsTwoShades) {
    // One byte per pixel, where 1 is light and 0 dark. Only the top left pixel is lit, so the two
    // neighbours checked below show both the shades and the exact place of the display's corner.
    std::vector<uint8_t> lcd(LCD_XSIZE * LCD_YSIZE, 0);
    lcd[0] = 1;
    frame::Picture p = frame::RenderPanel(frame::SimulationSetup(640, 240, 1), lcd.data(), nullptr);
    // The size is asserted first because the lookup below multiplies by p.width and would read the
    // wrong pixel, or outside the picture, if it differed.
    ASSERT_EQ(p.width, 770);
    ASSERT_EQ(p.height, 316);
    // Rows are stored without padding, three bytes per pixel, red first. For 89,36 the offset is
    // (36 x 770 + 89) x 3 = 83427. The result is packed as 0xRRGGBB, the reverse of the set-up's
    // colour order, which is why F0FAFA is expected as FAFAF0.
    auto at = [&](int x, int y) {
        const uint8_t* px = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
        return (px[0] << 16) | (px[1] << 8) | px[2];
    };
    EXPECT_EQ(at(89, 36), 0xFAFAF0);    // light shade 0xF0FAFA (0xBBGGRR)
    EXPECT_LT(at(90, 36) & 0xFF, 0x40); // dark is near black
}

// A picture of a window's rectangle is rarely a whole number of bytes wide: every pixel of the
// last, partly filled byte of each row comes back as it was written.
TEST(FramePng, BitPictureOfAnyWidthReadsBackPixelForPixel) {
    const int width = 13, height = 3;
    std::vector<uint8_t> bits(width * height, 0);
    for (int i : {0, 7, 8, 12, 13, 25, 38}) bits[static_cast<size_t>(i)] = 1;
    const nxtest::TestDir dir;
    const std::string path = dir.File("bits.png");
    ASSERT_TRUE(frame::WriteBitsPng(path, bits.data(), width, height));
    int w = 0, h = 0, channels = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(frame::ReadPng(path, w, h, channels, px));
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    ASSERT_EQ(channels, 1);
    for (size_t i = 0; i < bits.size(); ++i) EXPECT_EQ(px[i] >= 128 ? 1 : 0, bits[i]) << i;
    EXPECT_FALSE(frame::WriteBitsPng(path, bits.data(), 0, height));
}

// errorPart is looked for only when ok is false, and as a part of the message, so the rest of the
// wording may change. In most bad cases it is the line number, counted from 1.
struct ScriptCase {
    const char* text;
    bool ok;
    const char* errorPart;
};
class Script : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(Script, AcceptsGoodLinesAndNamesTheBadOne) {
    std::vector<frame::ScriptEvent> events;
    std::string error;
    EXPECT_EQ(frame::ParseScript(GetParam().text, events, error), GetParam().ok) << error;
    if (!GetParam().ok) {
        EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Script,
    ::testing::Values(
        ScriptCase{"1 key 1\n2 push\n3 turn a +3\n4 turn b -2\n5 off\n", true, ""},
        ScriptCase{"# only a comment\n\n", true, ""},
        ScriptCase{"1 shot a.png # trailing comment\r\n", true, ""},
        ScriptCase{"1 key 5\n", false, "line 1"}, ScriptCase{"1 push\n0 push\n", false, "line 2"},
        ScriptCase{"1 turn c +1\n", false, "line 1"}, ScriptCase{"1 turn a 0\n", false, "line 1"},
        ScriptCase{"x key 1\n", false, "line 1"}, ScriptCase{"1 shot\n", false, "line 1"},
        ScriptCase{"1 jump\n", false, "unknown command"},
        ScriptCase{"2 off\n3 key 1\n", false, "after the unit was switched off"},
        // The off may come later in the file than the input it cuts off.
        ScriptCase{"1 push\n9 turn b -2\n4 off\n", false, "line 2: input after the unit"},
        ScriptCase{"9 shot a.png\n4 off\n", true, ""}),
    [](const ::testing::TestParamInfo<ScriptCase>& i) {
        // The index keeps names unique even if two scripts reduce to the same identifier.
        return std::string(i.param.ok ? "Good" : "Bad") + std::to_string(i.index) + "_" +
               casename::Ident(i.param.text);
    });

TEST(ScriptOrder, EventsAreSortedByPassAndEndWithOff) {
    std::vector<frame::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(frame::ParseScript("5 push\n2 key 3\n5 shot x.png\n", events, error));
    // Three lines give four events, because an off is added at the last pass used, here 5, when
    // the script has none. Push stays ahead of shot within pass 5, so sorting by pass has to keep
    // the file order of equal passes.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].pass, 2);
    EXPECT_EQ(events[1].kind, frame::ScriptEvent::Push);
    EXPECT_EQ(events[2].kind, frame::ScriptEvent::Shot);
    EXPECT_EQ(events[3].kind, frame::ScriptEvent::Off);
    EXPECT_EQ(events[3].pass, 5);
}

} // namespace

// The window's keyboard: Escape dismisses nothing and never switches the unit off; Ctrl+Q does,
// as the close button does; the other shortcuts keep their keys.
struct ShortcutCase {
    // modifiers holds SDL's key modifier bits. Left and right Ctrl are separate bits, so the
    // mapping has to accept either one, and the table tests both.
    int keycode, modifiers, key;
};
class WindowShortcut : public ::testing::TestWithParam<ShortcutCase> {};
TEST_P(WindowShortcut, MapsToItsKey) {
    EXPECT_EQ(frame::KeyForShortcut(GetParam().keycode, GetParam().modifiers), GetParam().key);
}
INSTANTIATE_TEST_SUITE_P(Keys, WindowShortcut,
                         ::testing::Values(ShortcutCase{SDLK_ESCAPE, 0, -1},
                                           ShortcutCase{SDLK_ESCAPE, KMOD_LCTRL, -1},
                                           ShortcutCase{SDLK_q, KMOD_LCTRL, frame::kShortcutQuit},
                                           ShortcutCase{SDLK_q, KMOD_RCTRL, frame::kShortcutQuit},
                                           ShortcutCase{SDLK_q, 0, -1},
                                           ShortcutCase{SDLK_F1, 0, SIM_KEY_SOFT1},
                                           ShortcutCase{SDLK_RETURN, 0, SIM_KEY_PUSH}));

namespace {

// The page lays its buttons over the panel at the boxes the panel names: each box's middle is
// where a click on the panel gives that control, every hardkey has one box, and no two boxes
// overlap (a press goes to one control).
TEST(FramePanel, ControlBoxesLieWhereTheControlsAnswer) {
    const std::vector<frame::PanelControl> controls = frame::PanelControls();
    ASSERT_EQ(controls.size(), 10u);
    bool seen[10] = {};
    for (const frame::PanelControl& c : controls) {
        ASSERT_GE(c.key, 0);
        ASSERT_LT(c.key, 10);
        EXPECT_FALSE(seen[c.key]) << c.key;
        seen[c.key] = true;
        EXPECT_EQ(frame::HardkeyAt(c.x + c.width / 2, c.y + c.height / 2), c.key) << c.key;
        EXPECT_GE(c.width, 18) << c.key;
        EXPECT_GE(c.height, 18) << c.key;
        for (const frame::PanelControl& d : controls) {
            if (&d == &c) continue;
            const bool apart = c.x + c.width <= d.x || d.x + d.width <= c.x ||
                               c.y + c.height <= d.y || d.y + d.height <= c.y;
            EXPECT_TRUE(apart) << c.key << " overlaps " << d.key;
        }
    }
}

// A recording's lines of one pass: presses in their order, detents on one axis that follow each
// other as one turn, no line for a release or the off key.
struct RecordCase {
    std::vector<frame::HardkeyChange> keys;
    const char* lines;
};
class Recording : public ::testing::TestWithParam<RecordCase> {};
TEST_P(Recording, WritesThePassAsScriptLines) {
    EXPECT_EQ(frame::RecordedLines(7, GetParam().keys), GetParam().lines);
}
INSTANTIATE_TEST_SUITE_P(
    Passes, Recording,
    ::testing::Values(
        RecordCase{{}, ""},
        RecordCase{{{SIM_KEY_SOFT2, true}, {SIM_KEY_SOFT2, false}}, "7 key 2\n"},
        RecordCase{{{SIM_KEY_PUSH, true}, {SIM_KEY_SOFT4, true}}, "7 push\n7 key 4\n"},
        RecordCase{{{SIM_KEY_TURN_A_PLUS, true},
                    {SIM_KEY_TURN_A_PLUS, false},
                    {SIM_KEY_TURN_A_PLUS, true},
                    {SIM_KEY_TURN_A_MINUS, true},
                    {SIM_KEY_TURN_A_PLUS, true}},
                   "7 turn a +2\n"},
        RecordCase{{{SIM_KEY_TURN_B_MINUS, true}, {SIM_KEY_TURN_A_PLUS, true}},
                   "7 turn b -1\n7 turn a +1\n"},
        // Detents that cancel give no line; a key between two turns splits them.
        RecordCase{{{SIM_KEY_TURN_B_PLUS, true}, {SIM_KEY_TURN_B_MINUS, true}}, ""},
        RecordCase{
            {{SIM_KEY_TURN_A_MINUS, true}, {SIM_KEY_SOFT1, true}, {SIM_KEY_TURN_A_MINUS, true}},
            "7 turn a -1\n7 key 1\n7 turn a -1\n"},
        RecordCase{{{SIM_KEY_OFF, true}, {SIM_KEY_OFF, false}}, ""}),
    [](const ::testing::TestParamInfo<RecordCase>& i) { return "Case" + std::to_string(i.index); });

} // namespace
