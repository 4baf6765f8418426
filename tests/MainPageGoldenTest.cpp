// Golden pictures of the whole screen with the sample data: the unit after start-up, and in task
// mode during the demo flight. Blessing (NX_BLESS=1) also writes the front panels to
// docs/panel.png and docs/main-page-task.png for the README.
// These two compare the whole LCD on purpose, where every other screen picture compares only its
// window: they are about how the main page's parts (target line, navigation box, vario, infoboxes,
// the map beside them, the soft-key labels) sit together, so a change to the start-up, the demo
// flight or any part of the main page is meant to show here, and only here.
#include "core/MainTask.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "core/kit/DIALOG.h"
#include "store/RecordStore.h"
#include "task/TaskStore.h"
#include "tests/Golden.h"
#include "tests/KeyScript.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The look first (the screen as the previous pass left it), then an open message box is
// closed with soft key 1.
class MainPageGolden : public keyscript::Unit {
protected:
    void SetUp() override {
        Unit::SetUp();
        UseSampleData();
        drive.answerQuestions = false;
    }
    static void WritePanel(const std::string& docName, const std::vector<uint8_t>& lcd) {
        frame::PanelSetup setup = frame::SimulationSetup(LCD_XSIZE, LCD_YSIZE, 1);
        EXPECT_TRUE(frame::WriteRgbPng(std::string(NX_SOURCE_DIR) + "/docs/" + docName,
                                       frame::RenderPanel(setup, lcd.data(), nullptr)));
    }
};

// After start-up, the two import summaries answered, at the end of pass 30: the go-to target is
// the first point, the infoboxes and the navigation box were refreshed on pass 21.
TEST_F(MainPageGolden, AfterStartUp) {
    std::vector<uint8_t> screen;
    drive.onPass = [&](int pass) {
        if (pass == 31) screen = golden::Screen();
    };
    Run("32 off\n");
    ASSERT_FALSE(screen.empty());
    EXPECT_TRUE(golden::MatchesLcd("main-page-startup", screen.data()));
    if (golden::Blessing()) WritePanel("panel.png", screen);
}

// Task mode during the flight: the first screen without a message box that shows a refresh
// (made at the end of a 21st pass, drawn in the pass after it) once the start and the first area
// are made and the second area has been the target for three refreshes.
TEST_F(MainPageGolden, TaskModeDuringTheFlight) {
    std::vector<uint8_t> screen;
    int shotPass = 0;
    int refreshes = 0;
    drive.onPass = [&](int pass) {
        if (!screen.empty() || pass < 8 || (pass - 2) % 21 != 0 || MessageBoxWindow()) return;
        if (ActiveTask().targetIndex != 2 || ActiveTask().startTime == kTimeNotSet) return;
        if (++refreshes < 3) return;
        screen = golden::Screen();
        shotPass = pass - 1;
        keyscript::Press(SIM_KEY_OFF);
    };
    Run("4 push\n5 turn a +1\n6 push\n3000 off\n");
    ASSERT_FALSE(screen.empty());
    EXPECT_TRUE(golden::MatchesLcd("main-page-task", screen.data())) << "pass " << shotPass;
    if (golden::Blessing()) WritePanel("main-page-task.png", screen);
}

} // namespace
