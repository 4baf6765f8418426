// Key paths a new pilot takes, through the running unit: every key does what its label says, the
// labels are those of the state the unit is in, "Cancel" gives back what was there before, and
// the screen shows the unit's real state.
#include "config/Menu.h"
#include "map/Airspace.h"
#include "task/TaskStore.h"
#include "core/kit/DIALOG.h"
#include "task/TaskMonitor.h"
#include "tests/KeyInvariants.h"
#include "tests/MenuTestUtil.h"
#include "tests/KeyScript.h"
#include "ui/EmergencyList.h"
#include "ui/MessageBox.h"
#include "ui/MainPage.h"
#include "ui/NavBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using keyscript::Key;
using keyscript::Push;
using keyscript::Turn;

std::string Text(WM_HWIN h) {
    char buffer[128] = "";
    TEXT_GetText(h, buffer, sizeof buffer);
    return buffer;
}
std::string ModeText() {
    return Text(WM_GetDialogItem(MainPageWindow(), ID_MAIN_MODE));
}
std::string TargetText() {
    return Text(WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGET));
}
WM_HWIN TargetList() {
    return WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGETLIST);
}
std::string Label(int i) {
    const char* s = GetSoftKeyLabels()->text[i];
    return s ? s : "";
}
void ExpectMachineAgrees() {
    EXPECT_EQ(keyinv::BrokenKeyInvariant(), "");
}

class KeyPaths : public keyscript::ScriptedUnit {};

// Item: a page without fields. "Info" registers an empty list: the knob and the push reach
// nothing, and no record of the page shown before (whose windows are gone) stays in the list.
TEST_F(KeyPaths, InfoPageHasNoFieldsAndThePushReachesNothing) {
    // "Menu", "M1/M2", "Page" five times: "Menu2" on "Info".
    std::string script = Key(1, 1) + Key(2, 4);
    for (int i = 0; i < 5; ++i) script += Key(3 + i, 2);
    script += Push(9) + Turn(10, 'a', 3) + Push(11);
    checks[9] = [] {
        ASSERT_EQ(menutest::FrameTitle(MenuFrame()), "Menu2");
        EXPECT_EQ(focusGroup, 9) << "not on Info";
        EXPECT_EQ(focusList[0], nullptr);
        ExpectMachineAgrees();
    };
    checks[13] = [] {
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
        EXPECT_EQ(editSubState, kSubNavigate);
        EXPECT_EQ(focusList[0], nullptr);
        ExpectMachineAgrees();
    };
    Run(script);
}

// Item: "Cancel" on the open target list closes it (and in "EM:" the "Emergency" box) and keeps
// the target the pilot had; the knob then moves the focus over the page's fields again.
struct ListCancelCase {
    int mode;
};
class TargetListCancel : public KeyPaths, public ::testing::WithParamInterface<ListCancelCase> {};
TEST_P(TargetListCancel, ClosesTheListAndKeepsTheTarget) {
    static std::string target;
    static uint32_t gotoHandle;
    const int mode = GetParam().mode;
    std::string script;
    int p = 1;
    if (mode != kNavGoto) {
        script += Push(p) + Turn(p + 1, 'a', mode) + Push(p + 2);
        p += 4;
    }
    const int open = p + 1;
    script += Turn(p, 'a', 1) + Push(open) + Turn(open + 2, 'a', 2) + Key(open + 3, 2) +
              Turn(open + 5, 'a', 1);
    checks[open] = [] {
        target = TargetText();
        gotoHandle = GetGotoTarget().targetHandle;
    };
    checks[open + 2] = [] { EXPECT_TRUE(WM_IsVisible(TargetList())); };
    checks[open + 5] = [] {
        EXPECT_FALSE(WM_IsVisible(TargetList()));
        EXPECT_FALSE(EmergencyInfoOpen());
        EXPECT_EQ(editSubState, kSubNavigate);
        EXPECT_EQ(Label(0), "Menu");
        EXPECT_EQ(TargetText(), target);
        EXPECT_EQ(GetGotoTarget().targetHandle, gotoHandle);
        ExpectMachineAgrees();
    };
    checks[open + 7] = [] {
        EXPECT_FALSE(WM_IsVisible(TargetList()));
        ExpectMachineAgrees();
    };
    Run(script);
}
INSTANTIATE_TEST_SUITE_P(Modes, TargetListCancel,
                         ::testing::Values(ListCancelCase{kNavGoto}, ListCancelCase{kNavEmergency}),
                         [](const auto& info) {
                             return info.param.mode == kNavGoto ? std::string("Goto")
                                                                : std::string("Emergency");
                         });

// Item: "Cancel" while the mode field is edited puts it back to the mode in force.
TEST_F(KeyPaths, CancelOnTheModeFieldKeepsTheModeInForce) {
    checks[3] = [] { EXPECT_EQ(ModeText(), "TA:"); };
    checks[5] = [] {
        EXPECT_EQ(ModeText(), "GT:");
        EXPECT_EQ(MainNavMode(), kNavGoto);
        EXPECT_EQ(GetNavTargetMode(), kNavModeGoto);
        EXPECT_EQ(editSubState, kSubNavigate);
        EXPECT_EQ(Label(0), "Menu");
        ExpectMachineAgrees();
    };
    Run(Push(1) + Turn(2, 'a', 1) + Key(4, 2));
}

// Item: "Cancel" on a number being edited restores the value the edit began with and ends it;
// the knob then moves the focus again.
TEST_F(KeyPaths, CancelOnANumberRestoresItsValue) {
    static std::string before;
    static int32_t valueBefore;
    // From the mode field four detents back: the MC field.
    checks[2] = [] {
        FieldRecord* r = GetFocusedField();
        ASSERT_NE(r, nullptr);
        before = Text(r->handle);
        valueBefore = r->value;
    };
    checks[4] = [] {
        FieldRecord* r = GetFocusedField();
        ASSERT_NE(r, nullptr);
        EXPECT_NE(Text(r->handle), before);
        EXPECT_EQ(editSubState, kSubNumber);
    };
    checks[6] = [] {
        FieldRecord* r = GetFocusedField();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Text(r->handle), before);
        EXPECT_EQ(r->value, valueBefore);
        EXPECT_EQ(editSubState, kSubNavigate);
        ExpectMachineAgrees();
    };
    Run(Turn(1, 'a', -4) + Push(2) + Turn(3, 'a', 5) + Key(5, 2));
}

// Item: "Cancel" on an open drop-down (the pilot on "User/Nav") puts back both the widget's
// selection and its record's value.
TEST_F(KeyPaths, CancelOnAnOpenDropDownPutsBackSelectionAndValue) {
    static int selBefore;
    static int32_t valueBefore;
    static WM_HWIN dropdown;
    // "Menu", "M1/M2": "Menu2" on "User/Nav", the pilot drop-down focused.
    checks[4] = [] {
        FieldRecord* r = GetFocusedField();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->type, kFieldDropdown);
        dropdown = r->handle;
        selBefore = DROPDOWN_GetSel(dropdown);
        valueBefore = r->value;
        ASSERT_GT(DROPDOWN_GetNumItems(dropdown), 1);
    };
    checks[7] = [] {
        ASSERT_NE(editSubState, kSubNavigate);
        EXPECT_NE(DROPDOWN_GetSel(dropdown), selBefore);
    };
    checks[9] = [] {
        FieldRecord* r = GetFocusedField();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(DROPDOWN_GetSel(dropdown), selBefore);
        EXPECT_EQ(r->value, valueBefore);
        EXPECT_EQ(editSubState, kSubNavigate);
        EXPECT_EQ(Label(1), "Page");
        ExpectMachineAgrees();
    };
    Run(Key(1, 1) + Key(2, 4) + Push(4) + Turn(5, 'a', 1) + Key(7, 2));
}

// Item: in "TA:", "LCD" and then "Cancel" come back to the main labels with "TMan".
TEST_F(KeyPaths, TaskModeKeepsTManAfterLcdAndCancel) {
    checks[5] = [] { EXPECT_EQ(Label(2), "TMan"); };
    checks[6] = [] { EXPECT_EQ(Label(1), "Cancel"); };
    checks[8] = [] {
        EXPECT_EQ(editSubState, kSubNavigate);
        EXPECT_EQ(Label(2), "TMan");
        ExpectMachineAgrees();
    };
    Run(Push(1) + Turn(2, 'a', 1) + Push(3) + Key(5, 4) + Key(7, 2));
}

// Item: a framed window paints both pixels of its border: the menu frame's inner border line is
// dark all round, whatever lay beneath it.
TEST_F(KeyPaths, MenuFramePaintsItsWholeBorder) {
    checks[3] = [] {
        WM_HWIN frame = MenuFrame();
        ASSERT_NE(frame, 0);
        const int x0 = WM_GetWindowOrgX(frame), y0 = WM_GetWindowOrgY(frame);
        const int x1 = x0 + WM_GetWindowSizeX(frame) - 1, y1 = y0 + WM_GetWindowSizeY(frame) - 1;
        int light = 0;
        for (int y = y0 + 1; y <= y1 - 1; ++y) {
            light += LCD_GetPixel(x0 + 1, y) + LCD_GetPixel(x1 - 1, y);
        }
        for (int x = x0 + 1; x <= x1 - 1; ++x) light += LCD_GetPixel(x, y1 - 1);
        EXPECT_EQ(light, 0) << "light pixels on the inner border line";
    };
    Run(Key(1, 1));
}

// Item: with no waypoint file there is no go-to target: the navigation line and the navigation
// box show dashes, not the way to 0° N 0° E.
class NoWaypoints : public keyscript::Unit {
protected:
    void SetUp() override {
        Unit::SetUp();
        UseFiles({}); // an empty folder
    }
};
std::string navLine, bearing;
TEST_F(NoWaypoints, NavigationLineAndBoxShowDashes) {
    navLine.clear();
    bearing.clear();
    SIM_SetPassHook([](int pass) {
        if (MessageBoxWindow()) {
            frame::PressHardkey(SIM_KEY_SOFT1);
            frame::ReleaseHardkey(SIM_KEY_SOFT1);
        }
        if (pass == 60) {
            char text[64] = "";
            EDIT_GetText(WM_GetDialogItem(MainPageWindow(), ID_MAIN_NAVLINE), text, sizeof text);
            navLine = text;
            bearing = Text(WM_GetDialogItem(NavBoxWindow(), ID_NAV_BRG));
        }
    });
    std::string error;
    ASSERT_EQ(SIM_RunHeadless("61 off\n", MainTask, &error), 0) << error;
    ASSERT_EQ(GetGotoTarget().targetHandle, kNoRecord) << "the unit found a go-to point";
    EXPECT_NE(navLine.find("---"), std::string::npos) << navLine;
    EXPECT_EQ(navLine.find("km") != std::string::npos && navLine.find("---") == std::string::npos,
              false);
    EXPECT_EQ(bearing, "BRG ---\xB0");
}

} // namespace

namespace {

// Item: on a lap after the first, until a new start is recorded, no speed and no remaining time
// are shown: the last lap's time does not stand beside a distance of 0.
TEST(TaskProgress, BeforeANewStartTheSpeedAndTimeLinesShowDashes) {
    TaskRun run;
    run.Reset(3);
    run.totalDistance = 100.0f;
    run.RecordStart(1200, 1000, 100);
    run.elapsedHours = 1.0f;
    run.flownDistance = 60.0f;
    char text[kNavBoxTextSize];
    FormatTaskSpeed(run.AverageSpeed(), text);
    EXPECT_STREQ(text, "S  60km/h");
    // The flight begins again: no start recorded yet.
    run.startTime = kTimeNotSet;
    run.finishTime = kTimeNotSet;
    FixRecord fix;
    UpdateProgress(run, &fix);
    FormatTaskSpeed(run.AverageSpeed(), text);
    EXPECT_STREQ(text, "S -- km/h");
    FormatRemainingTime(run.RemainingTime(), text);
    EXPECT_STREQ(text, "eT --:-- h");
}

// Item: an arc whose start and end lie on one bearing from the centre is drawn as the whole
// circle; its bounds are the whole circle's, not its start point's.
TEST(ArcBounds, ArcWithStartOnItsEndCoversTheWholeCircle) {
    const Position centre{1793000, 426250};
    const int32_t r = 3600; // a tenth of a degree north and east of the centre
    const Position start{centre.lat + r, centre.lon + r};
    for (bool clockwise : {true, false}) {
        AirspaceArc arc(start, start, centre, clockwise);
        Bounds b = arc.bounds();
        // The circle through the start reaches beyond it to the north and east, and as far to
        // the south and west.
        EXPECT_GT(b.north, start.lat + 200);
        EXPECT_LT(b.south, centre.lat - r - 200);
        EXPECT_LT(b.west, centre.lon - r);
        EXPECT_GT(b.east, start.lon);
    }
}

} // namespace

namespace {

class Boxes : public keyscript::ScriptedUnit {};

std::string BoxText(WM_HWIN box, int id) {
    char text[1200] = "";
    MULTIEDIT_GetText(WM_GetDialogItem(box, id), text, sizeof text);
    return text;
}

// The whole of a rectangle on the screen.
bool OnScreen(WM_HWIN h) {
    const int x0 = WM_GetWindowOrgX(h), y0 = WM_GetWindowOrgY(h);
    return x0 >= 0 && y0 >= 0 && x0 + WM_GetWindowSizeX(h) <= 640 &&
           y0 + WM_GetWindowSizeY(h) <= 240;
}

// Item: a confirmation text longer than the box of the dialog table: the box grows within the
// screen until every wrapped line is shown, and the buttons stay below the text.
TEST_F(Boxes, LongTextGrowsTheBoxUntilItAllShows) {
    checks[2] = [] {
        ShowConfirmBox("First Turnpoint is not a valid 'start'!Last Turnpoint is not a valid "
                       "'finish'!Finish hmin greater than hmax!\nOK: edit again\nCANCEL: cancel",
                       nullptr, 0);
    };
    checks[3] = [] {
        WM_HWIN box = ConfirmBoxWindow();
        ASSERT_NE(box, 0);
        WM_HWIN text = WM_GetDialogItem(box, ID_BOX_TEXT);
        EXPECT_LE(MULTIEDIT_GetNumLines(text), MULTIEDIT_GetNumVisibleLines(text));
        EXPECT_TRUE(OnScreen(box));
        WM_HWIN ok = WM_GetDialogItem(box, ID_BOX_OK);
        EXPECT_GE(WM_GetWindowOrgY(ok), WM_GetWindowOrgY(text) + WM_GetWindowSizeY(text));
        EXPECT_TRUE(OnScreen(ok));
        EXPECT_TRUE(OnScreen(WM_GetDialogItem(box, ID_BOX_CANCEL)));
    };
    checks[4] = [] { EXPECT_EQ(ConfirmBoxWindow(), 0); };
    Run(Key(3, 2));
}

// A short text keeps the box of the dialog table.
TEST_F(Boxes, ShortTextKeepsTheSmallBox) {
    checks[2] = [] { ShowMessage("Nothing to edit!"); };
    checks[3] = [] {
        WM_HWIN box = MessageBoxWindow();
        ASSERT_NE(box, 0);
        EXPECT_EQ(WM_GetWindowSizeX(box), 150);
        EXPECT_EQ(WM_GetWindowSizeY(box), 120);
        EXPECT_EQ(WM_GetWindowOrgX(box), 50);
        EXPECT_EQ(WM_GetWindowOrgY(box), 30);
    };
    Run(Key(3, 1));
}

// A text even the largest box cannot hold: the knob scrolls it, and the lines that say what the
// buttons do stand apart above them, always in view.
TEST_F(Boxes, TextBeyondTheLargestBoxScrollsAndKeepsTheButtonsMeaning) {
    checks[2] = [] {
        std::string problems;
        for (int i = 0; i < 60; ++i) problems += "Wrong turnpoint type!";
        problems += "\nOK: edit again\nCANCEL: cancel";
        ShowConfirmBox(problems.c_str(), nullptr, 0);
    };
    checks[3] = [] {
        WM_HWIN box = ConfirmBoxWindow();
        ASSERT_NE(box, 0);
        EXPECT_TRUE(OnScreen(box));
        WM_HWIN meaning = WM_GetDialogItem(box, ID_BOX_MEANING);
        ASSERT_NE(meaning, 0) << "the buttons' meaning is not apart";
        EXPECT_EQ(BoxText(box, ID_BOX_MEANING), "OK: edit again\nCANCEL: cancel");
        EXPECT_LE(MULTIEDIT_GetNumLines(meaning), MULTIEDIT_GetNumVisibleLines(meaning));
        EXPECT_TRUE(OnScreen(meaning));
        WM_HWIN text = WM_GetDialogItem(box, ID_BOX_TEXT);
        EXPECT_GT(MULTIEDIT_GetNumLines(text), MULTIEDIT_GetNumVisibleLines(text));
        EXPECT_EQ(MULTIEDIT_GetTopLine(text), 0);
    };
    checks[5] = [] {
        WM_HWIN text = WM_GetDialogItem(ConfirmBoxWindow(), ID_BOX_TEXT);
        EXPECT_EQ(MULTIEDIT_GetTopLine(text), 2);
    };
    checks[7] = [] {
        WM_HWIN text = WM_GetDialogItem(ConfirmBoxWindow(), ID_BOX_TEXT);
        // Held at the end: the last line at the bottom.
        EXPECT_EQ(MULTIEDIT_GetTopLine(text),
                  MULTIEDIT_GetNumLines(text) - MULTIEDIT_GetNumVisibleLines(text));
    };
    checks[9] = [] { EXPECT_EQ(ConfirmBoxWindow(), 0); };
    Run(Turn(4, 'b', 2) + Turn(5, 'b', 10) + Turn(6, 'b', 10) + Key(8, 2));
}

} // namespace

namespace {

// Item: "Del" on the "Task" drop-down asks first; whatever the answer, the keys are then the
// menu's and so are their labels (they read "Edit | Cancel | New | Del" while the keys did the
// menu's actions).
TEST_F(KeyPaths, AfterDelOnAListTheLabelsAreTheMenus) {
    checks[3] = [] {
        FieldRecord* r = GetFocusedField();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->type, kFieldDropdown);
    };
    checks[4] = [] { EXPECT_EQ(Label(3), "Del"); };
    checks[6] = [] {
        ASSERT_NE(ConfirmBoxWindow(), 0);
        EXPECT_EQ(Label(1), "Cancel");
    };
    checks[8] = [] {
        EXPECT_EQ(ConfirmBoxWindow(), 0);
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
        EXPECT_EQ(editSubState, kSubNavigate);
        EXPECT_EQ(Label(0), "Main");
        EXPECT_EQ(Label(1), "Page");
        EXPECT_EQ(Label(3), "M1/M2");
        ExpectMachineAgrees();
    };
    Run(Key(1, 1) + Push(3) + Key(5, 4) + Key(7, 2));
}

} // namespace
