// The menu frames in the running firmware: the unit runs headless and is driven by soft keys and
// knob events through the real hardkey callbacks and key latches. Each test checks the screen at
// the top of chosen passes, that is after the events of the pass before.
#include "config/Menu.h"
#include "config/Settings.h"
#include "core/MainTask.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "core/kit/DIALOG.h"
#include "core/state/FlightState.h"
#include "store/RecordStore.h"
#include "tests/CaseName.h"
#include "tests/Golden.h"
#include "tests/MenuTestUtil.h"
#include "tests/KeyScript.h"
#include "ui/Format.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

using menutest::FrameTitle;

using keyscript::Key;
using keyscript::Push;
using keyscript::Turn;

class MenuHeadless : public keyscript::ScriptedUnit {};

using menutest::NowShown;
using menutest::Shown;

void ExpectMenuLabels() {
    EXPECT_EQ(GetSoftKeyLabels(), &kLabelsMenu);
}

// "Menu" opens "Menu1" on its remembered page, "Page" cycles and wraps, "M1/M2" goes to "Menu2"
// and back to "Menu1" on the page it left, "Main" closes and the main labels return, and the
// next "Menu" finds the remembered page again.
TEST_F(MenuHeadless, KeysOpenCycleSwitchAndCloseTheFrames) {
    std::string script;
    int p = 2;
    script += Key(p++, 1);
    checks[p] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu1", 0}));
        EXPECT_EQ(MULTIPAGE_GetNumPages(MenuMultipage()), 4);
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
        EXPECT_EQ(focusGroup, 0);
        ExpectMenuLabels();
    };
    for (int expected : {1, 2, 3, 0, 1}) {
        script += Key(p++, 2);
        checks[p] = [expected] {
            EXPECT_EQ(NowShown(), (Shown{"Menu1", expected}));
            EXPECT_EQ(focusGroup, expected);
        };
    }
    script += Key(p++, 4);
    checks[p] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu2", 0}));
        EXPECT_EQ(MULTIPAGE_GetNumPages(MenuMultipage()), 6);
        EXPECT_EQ(focusGroup, 4);
        EXPECT_EQ(menuSet, 1);
        ExpectMenuLabels();
    };
    for (int i = 0; i < 6; ++i) script += Key(p++, 2); // round the six pages of "Menu2"
    checks[p] = [] { EXPECT_EQ(NowShown(), (Shown{"Menu2", 0})); };
    script += Key(p++, 2);
    script += Key(p++, 4);
    checks[p] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu1", 1}));
        EXPECT_EQ(RememberedPage(1), 1);
        EXPECT_EQ(focusGroup, 1);
    };
    script += Key(p++, 1);
    checks[p] = [] {
        EXPECT_EQ(MenuFrame(), 0);
        EXPECT_TRUE(menutest::MenuFramesShown().empty());
        EXPECT_EQ(GetSoftKeyState(), kStateMain);
        EXPECT_EQ(focusGroup, kMainGroup);
        const SoftKeyLabels* labels = GetSoftKeyLabels();
        EXPECT_TRUE(labels == &kLabelsMain || labels == &kLabelsMainTask);
    };
    script += Key(p++, 1);
    checks[p] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu1", 1}));
        EXPECT_EQ(menutest::MenuFramesShown().size(), 1u);
    };
    Run(script);
}

// Choosing another entry in the "Info 5" drop-down relabels infobox 5 on the main page.
TEST_F(MenuHeadless, InfoDropdownRelabelsItsInfobox) {
    std::string script =
        Key(2, 1) + Key(3, 2) + Turn(4, 'a', 3) + Push(5) + Turn(6, 'a', 2) + Push(7) + Key(8, 1);
    auto box5Label = [] {
        char text[40] = "";
        TEXT_GetText(WM_GetDialogItem(InfoboxWindow(), 0x161), text, sizeof text);
        return std::string(text);
    };
    checks[4] = [] { EXPECT_EQ(NowShown(), (Shown{"Menu1", 1})); };
    checks[5] = [box5Label] {
        EXPECT_EQ(GetFocusedField(), &infoRecords[0]);
        EXPECT_EQ(box5Label(), InfoboxCatalogue[1].shortName);
    };
    checks[8] = [box5Label] {
        EXPECT_EQ(infoRecords[0].value, 3);
        EXPECT_EQ(box5Label(), InfoboxCatalogue[3].shortName);
        EXPECT_EQ(settingsFlags.infoboxChanged, 1);
    };
    checks[9] = [box5Label] {
        EXPECT_EQ(settingsFlags.infoboxChanged, 0);
        EXPECT_EQ(box5Label(), InfoboxCatalogue[3].shortName);
    };
    Run(script);
}

// The pages are built again each time the menu opens and show what their records hold: the
// units chosen before closing are still chosen.
TEST_F(MenuHeadless, PageReopenedShowsTheRecordsValues) {
    std::string script =
        Key(2, 1) + Key(3, 2) + Push(4) + Turn(5, 'a', 1) + Push(6) + Key(7, 1) + Key(8, 1);
    checks[7] = [] { EXPECT_EQ(displayRecords[0].value, 1); };
    checks[9] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu1", 1}));
        EXPECT_EQ(RADIO_GetValue(displayRecords[0].handle), 1);
    };
    Run(script);
}

// "Cancel" on the radio group gives back the value it had when the push activated it, on the
// widget and in its record; the next opening of the page shows it.
TEST_F(MenuHeadless, CancelOnARadioGroupGivesBackTheOldValue) {
    std::string script =
        Key(2, 1) + Key(3, 2) + Push(4) + Turn(5, 'a', 1) + Key(6, 2) + Key(7, 1) + Key(8, 1);
    checks[6] = [] { EXPECT_EQ(RADIO_GetValue(displayRecords[0].handle), 1); };
    checks[7] = [] {
        EXPECT_EQ(editSubState, kSubNavigate);
        EXPECT_EQ(displayRecords[0].value, 0);
        EXPECT_EQ(RADIO_GetValue(displayRecords[0].handle), 0);
    };
    checks[9] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu1", 1}));
        EXPECT_EQ(RADIO_GetValue(displayRecords[0].handle), 0);
    };
    Run(script);
}

// "Averager" and "QNH" start at 0, below their minimum: the first knob step clamps them into
// their ranges, and the fields show the clamped values.
TEST_F(MenuHeadless, FirstKnobStepClampsValuesThatStartBelowTheirRange) {
    std::string script = Key(2, 1) + Key(3, 2) + Key(4, 2) + Key(5, 2);
    script += Turn(6, 'a', 1) + Push(7) + Turn(8, 'a', 1) + Push(9);     // Averager
    script += Turn(10, 'a', 3) + Push(11) + Turn(12, 'a', 1) + Push(13); // QNH
    // Whether the field shows its value as the formatter writes it.
    auto shown = [](const FieldRecord& r) {
        char text[40] = "", expected[kFormatBufferSize] = "";
        EDIT_GetText(r.handle, text, sizeof text);
        FormatValue(r.value, r.formatKind, expected);
        return std::string(text) == expected;
    };
    checks[7] = [] { EXPECT_EQ(GetFocusedField(), &nx310Records[kNxAverager]); };
    checks[10] = [shown] {
        EXPECT_EQ(nx310Records[kNxAverager].value, 1);
        EXPECT_TRUE(shown(nx310Records[kNxAverager]));
    };
    checks[11] = [] { EXPECT_EQ(GetFocusedField(), &nx310Records[kNxQnh]); };
    checks[14] = [shown] {
        EXPECT_EQ(nx310Records[kNxQnh].value, 700);
        EXPECT_TRUE(shown(nx310Records[kNxQnh]));
    };
    Run(script);
}

// Unticking a class box on the "Map" page clears exactly its group's bits of the class mask,
// ticking it sets them again; the map-redraw flag is raised and the closing menu clears it.
struct ClassBoxCase {
    int box;
    const char* text;
};
class MenuClassBox : public MenuHeadless, public ::testing::WithParamInterface<ClassBoxCase> {};

TEST_P(MenuClassBox, TogglesExactlyItsGroupsBits) {
    const int box = GetParam().box;
    const uint32_t bits = kClassBoxBits[box];
    std::string script = Key(2, 1) + Key(3, 2) + Key(4, 2);
    if (box) script += Turn(5, 'a', box);
    script += Push(6) + Push(7) + Push(8) + Key(9, 1);
    checks[6] = [box] {
        EXPECT_EQ(NowShown(), (Shown{"Menu1", 2}));
        EXPECT_EQ(GetFocusedField(), &mapRecords[box]);
        char text[40] = "";
        CHECKBOX_GetText(mapRecords[box].handle, text, sizeof text);
        EXPECT_STREQ(text, GetParam().text);
        EXPECT_EQ(CurrentProfile()->classMask, 0xFFFFu);
    };
    checks[7] = [bits] {
        EXPECT_EQ(CurrentProfile()->classMask, 0xFFFFu & ~bits);
        EXPECT_EQ(settingsFlags.mapRedraw, 1);
    };
    checks[8] = [] { EXPECT_EQ(CurrentProfile()->classMask, 0xFFFFu); };
    checks[9] = [bits] { EXPECT_EQ(CurrentProfile()->classMask, 0xFFFFu & ~bits); };
    checks[10] = [] { EXPECT_EQ(settingsFlags.mapRedraw, 0); };
    Run(script);
}

INSTANTIATE_TEST_SUITE_P(Boxes, MenuClassBox,
                         ::testing::Values(ClassBoxCase{0, "A, B"},
                                           ClassBoxCase{1, "C, D, GP, TMZ"}, ClassBoxCase{2, "E"},
                                           ClassBoxCase{3, "R, Q, P, TRA"},
                                           ClassBoxCase{4, "CTR, F"}, ClassBoxCase{5, "W"}),
                         [](const auto& info) { return casename::Ident(info.param.text); });

// Start-up gives the first pilot the image's class mask; choosing the second pilot (as the
// "Pilot" drop-down does) makes the map use 0x2FFF, and the "Map" page shows "C, D, GP, TMZ"
// unticked because bit 12 is clear.
TEST_F(MenuHeadless, SecondPilotUsesItsOwnClassMask) {
    checks[2] = [] {
        ASSERT_EQ(PilotList().size(), 3u);
        EXPECT_EQ(CurrentProfile(), PilotList()[0].get());
        EXPECT_EQ(CurrentProfile()->classMask, 0xFFFFu);
        EXPECT_EQ(CurrentProfile()->showTrack, 0);
        EXPECT_EQ(PilotList()[1]->classMask, 0x2FFFu);
        SelectPilot(1);
    };
    checks[6] = [] {
        EXPECT_EQ(CurrentProfile()->classMask, 0x2FFFu);
        EXPECT_EQ(NowShown(), (Shown{"Menu1", 2}));
        const int expected[kMapRecordCount] = {1, 0, 1, 1, 1, 1, 1, 1, 1, 0};
        for (int i = 0; i < kMapRecordCount; ++i)
            EXPECT_EQ(CHECKBOX_IsChecked(mapRecords[i].handle), expected[i]) << "box " << i;
    };
    Run(Key(3, 1) + Key(4, 2) + Key(5, 2));
}

// A manual wind: closing the "Wind" drop-down on "manual" marks the wind box's direction "M";
// the ended edits of "Wind Dir" and "Wind Vel" reach the wind box and the wind record; "cycling"
// then only drops the "M".
TEST_F(MenuHeadless, ManualWindReachesWindBoxAndRecord) {
    std::string script = Key(2, 1);
    for (int p = 3; p <= 5; ++p) script += Key(p, 2);
    script += Turn(6, 'a', 8) + Push(7) + Push(8);                        // open and close "Wind"
    script += Turn(9, 'a', -2) + Push(10) + Turn(11, 'a', 25) + Push(12); // Wind Dir 25
    script += Turn(13, 'a', 1) + Push(14) + Turn(15, 'a', 36) + Push(16); // Wind Vel 36
    auto windDirText = [] {
        char text[40] = "";
        TEXT_GetText(WM_GetDialogItem(WindBoxWindow(), 0x160), text, sizeof text);
        return std::string(text);
    };
    checks[7] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu1", 3}));
        EXPECT_EQ(GetFocusedField(), &nx310Records[kNxWindMode]);
    };
    checks[9] = [windDirText] { EXPECT_EQ(windDirText(), "0 \xB0 M"); };
    checks[13] = [windDirText] {
        EXPECT_EQ(nx310Records[kNxWindDir].value, 25);
        EXPECT_EQ(windDirText(), "25 \xB0 M");
        EXPECT_EQ(GetWind()->direction, 25);
    };
    checks[17] = [] {
        EXPECT_EQ(nx310Records[kNxWindVel].value, 36);
        EXPECT_EQ(GetWind()->speed, static_cast<uint16_t>(36 * 2.7777777777777777));
        EXPECT_EQ(GetWind()->direction, 25);
    };
    // "cycling": only the direction's format changes; the record keeps the manual values.
    script += Turn(17, 'a', 1) + Push(18) + Turn(19, 'a', 1) + Push(20);
    checks[21] = [windDirText] {
        EXPECT_EQ(nx310Records[kNxWindMode].value, kWindCycling);
        EXPECT_EQ(windDirText(), "25 \xB0");
        EXPECT_EQ(GetWind()->direction, 25);
        EXPECT_EQ(GetWind()->speed, static_cast<uint16_t>(36 * 2.7777777777777777));
    };
    Run(script);
}

// The maintenance sequence: on the "Info" page of "Menu2" the unlabelled key 3 five times, then
// "M1/M2" opens "Service"; its "Page" stays on the only page, and "M1/M2" returns to "Menu1" and
// clears the flag. Four presses, or five on another page, are not enough.
TEST_F(MenuHeadless, MaintenanceSequenceOpensTheServiceSet) {
    std::string script = Key(2, 1) + Key(3, 4);
    int p = 4;
    for (int i = 0; i < 5; ++i) script += Key(p++, 2); // to "Info"
    checks[p] = [] { EXPECT_EQ(NowShown(), (Shown{"Menu2", 5})); };
    for (int i = 0; i < 4; ++i) script += Key(p++, 3);
    script += Key(p++, 4);
    checks[p] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu1", 0}));
        EXPECT_EQ(settingsFlags.serviceMenu, 0);
    };
    script += Key(p++, 4); // "Menu2" on its remembered "Info" page
    script += Key(p++, 2); // "User/Nav"
    checks[p] = [] { EXPECT_EQ(NowShown(), (Shown{"Menu2", 0})); };
    for (int i = 0; i < 5; ++i) script += Key(p++, 3); // not the place
    script += Key(p++, 4);
    checks[p] = [] { EXPECT_EQ(NowShown(), (Shown{"Menu1", 0})); };
    script += Key(p++, 4);
    for (int i = 0; i < 5; ++i) script += Key(p++, 2); // to "Info" again
    checks[p] = [] { EXPECT_EQ(NowShown(), (Shown{"Menu2", 5})); };
    for (int i = 0; i < 5; ++i) script += Key(p++, 3);
    checks[p] = [] { EXPECT_EQ(settingsFlags.serviceMenu, 1); };
    script += Key(p++, 4);
    checks[p] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Service", 0}));
        EXPECT_EQ(focusGroup, 10);
        EXPECT_EQ(menuSet, 2);
    };
    script += Key(p++, 2);
    checks[p] = [] { EXPECT_EQ(NowShown(), (Shown{"Service", 0})); };
    script += Key(p++, 4);
    checks[p] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu1", 0}));
        EXPECT_EQ(settingsFlags.serviceMenu, 0);
    };
    script += Key(p++, 1);
    Run(script);
}

// The three display pages as the pilot first sees them.
struct PageCase {
    int pages; // "Page" presses after "Menu"
    const char* golden;
};
class MenuPagePicture : public MenuHeadless, public ::testing::WithParamInterface<PageCase> {};

TEST_P(MenuPagePicture, MatchesGolden) {
    std::string script = Key(2, 1);
    for (int i = 0; i < GetParam().pages; ++i) script += Key(3 + i, 2);
    checks[10] = [] {
        EXPECT_TRUE(golden::MatchesWindow(GetParam().golden, MenuFrame(), golden::Screen().data()));
    };
    Run(script);
}

INSTANTIATE_TEST_SUITE_P(Pages, MenuPagePicture,
                         ::testing::Values(PageCase{1, "menu_display"}, PageCase{2, "menu_map"},
                                           PageCase{3, "menu_nx310"}),
                         [](const auto& info) { return casename::Ident(info.param.golden); });

} // namespace
