// The pilot, configuration, logger, info and service pages in the running firmware: the unit runs
// headless and is driven by soft keys and knob events through the real hardkey callbacks and key
// latches. Each check runs at the top of its pass, that is after the events of the pass before.
#include "config/CompassCalibration.h"
#include "config/InfoPage.h"
#include "config/Menu.h"
#include "config/Settings.h"
#include "core/MainTask.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "core/kit/DIALOG.h"
#include "core/state/FlightState.h"
#include "logger/Logbook.h"
#include "logger/pages/LoggerPage.h"
#include "store/RecordStore.h"
#include "tests/CaseName.h"
#include "tests/Golden.h"
#include "tests/MenuTestUtil.h"
#include "tests/KeyScript.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"
#include "ui/TextEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using menutest::FrameTitle;

using keyscript::Key;
using keyscript::Push;
using keyscript::Turn;

class ConfigPages : public keyscript::ScriptedUnit {};
// "Menu", "M1/M2", then "Page" `pages` times from pass 2 on: "Menu2" on page `pages`.
std::string OpenMenu2(int pages) {
    std::string s = Key(2, 1) + Key(3, 4);
    for (int i = 0; i < pages; ++i) s += Key(4 + i, 2);
    return s;
}

using menutest::NowShown;
using menutest::Shown;

std::vector<std::string> DropdownItems(WM_HWIN h) {
    std::vector<std::string> items;
    for (int i = 0; i < DROPDOWN_GetNumItems(h); ++i) {
        char text[64] = "";
        DROPDOWN_GetItemText(h, static_cast<unsigned>(i), text, sizeof text);
        items.push_back(text);
    }
    return items;
}
std::string EditText(WM_HWIN h) {
    char text[64] = "";
    EDIT_GetText(h, text, sizeof text);
    return text;
}
std::string TextOf(WM_HWIN h) {
    char text[64] = "";
    TEXT_GetText(h, text, sizeof text);
    return text;
}
std::string BoxText(WM_HWIN box) {
    char text[80] = "";
    MULTIEDIT_GetText(WM_GetDialogItem(box, ID_BOX_TEXT), text, sizeof text);
    return text;
}
std::string FocusedButtonText() {
    char text[40] = "";
    FieldRecord* f = GetFocusedField();
    if (f && f->type == kFieldButton) BUTTON_GetText(f->handle, text, sizeof text);
    return text;
}
std::vector<std::string> LogbookList() {
    return DropdownItems(loggerRecords[kLogLogbookList].handle);
}

// "New" on the Pilot drop-down, a name typed on the keyboard and "Enter": the name is the last
// entry of the drop-down, selected, and its pilot flies; the page built anew shows it again.
TEST_F(ConfigPages, NewPilotTypedOnTheKeyboardBecomesCurrent) {
    std::string script = OpenMenu2(0) + Push(4) + Key(5, 3);
    script += Turn(6, 'a', 1) + Push(7) + Turn(8, 'b', 1) + Push(9) + Key(10, 1);
    checks[4] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu2", 0}));
        EXPECT_EQ(GetFocusedField(), &pilotRecords[kPilotChoice]);
        EXPECT_EQ(DropdownItems(pilotRecords[kPilotChoice].handle).size(), 3u);
    };
    checks[5] = [] { EXPECT_EQ(GetSoftKeyLabels(), &kLabelsDropdown9); };
    checks[6] = [] {
        EXPECT_TRUE(TextEditorOpen());
        EXPECT_EQ(TextEditorText(), "");
        EXPECT_EQ(GetSoftKeyState(), kStateKeyboard);
    };
    checks[10] = [] { EXPECT_EQ(TextEditorText(), "ab"); };
    checks[11] = [] {
        EXPECT_FALSE(TextEditorOpen());
        ASSERT_EQ(PilotList().size(), 4u);
        EXPECT_EQ(PilotList()[3]->name, "ab");
        EXPECT_EQ(PilotList()[3]->classMask, 0x2FFFu);
        EXPECT_EQ(CurrentProfile(), PilotList()[3].get());
        WM_HWIN pilot = pilotRecords[kPilotChoice].handle;
        auto items = DropdownItems(pilot);
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[3], "ab");
        EXPECT_EQ(DROPDOWN_GetSel(pilot), 3);
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
        EXPECT_EQ(GetSoftKeyLabels(), &kLabelsMenu);
    };
    script += Key(11, 1) + Key(12, 1) + Key(13, 4);
    checks[14] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu2", 0}));
        EXPECT_EQ(DROPDOWN_GetSel(pilotRecords[kPilotChoice].handle), 3);
        EXPECT_EQ(DropdownItems(pilotRecords[kPilotChoice].handle).size(), 4u);
    };
    Run(script);
}

// "Edit" opens the keyboard on the selected pilot's name; the changed name replaces the entry,
// and the profile with its map settings stays the same one.
TEST_F(ConfigPages, RenamingKeepsTheProfile) {
    static PilotProfile* first = nullptr;
    std::string script = OpenMenu2(0) + Push(4) + Key(5, 1) + Key(6, 3) + Key(7, 3);
    script += Turn(8, 'a', 1) + Push(9) + Key(10, 1);
    checks[4] = [] { first = PilotList().at(0).get(); };
    checks[6] = [] { EXPECT_EQ(TextEditorText(), "H.-J. Berger"); };
    checks[11] = [] {
        ASSERT_EQ(PilotList().size(), 3u);
        EXPECT_EQ(PilotList()[0].get(), first);
        EXPECT_EQ(first->name, "H.-J. Berga");
        EXPECT_EQ(first->classMask, 0xFFFFu);
        EXPECT_EQ(CurrentProfile(), first);
        auto items = DropdownItems(pilotRecords[kPilotChoice].handle);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0], "H.-J. Berga");
        EXPECT_EQ(items[1], PilotList()[1]->name);
    };
    Run(script);
}

// "Del" deletes no pilot and "Cancel" on the keyboard adds none; either way the drop-down shows
// the pilot that flies again, whatever the knob had scrolled to.
TEST_F(ConfigPages, DelAndCancelLeaveThePilots) {
    std::string script = OpenMenu2(0) + Push(4) + Turn(5, 'a', 2) + Key(6, 4);
    auto unchanged = [] {
        EXPECT_EQ(PilotList().size(), 3u);
        EXPECT_EQ(CurrentProfile(), PilotList().at(0).get());
        EXPECT_EQ(DROPDOWN_GetSel(pilotRecords[kPilotChoice].handle), 0);
        EXPECT_EQ(DropdownItems(pilotRecords[kPilotChoice].handle).size(), 3u);
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
        EXPECT_EQ(GetSoftKeyLabels(), &kLabelsMenu);
        EXPECT_FALSE(TextEditorOpen());
    };
    checks[7] = unchanged;
    script += Push(7) + Turn(8, 'a', 1) + Key(9, 3) + Turn(10, 'a', 1) + Push(11) + Key(12, 2);
    checks[12] = [] { EXPECT_EQ(TextEditorText(), "a"); };
    checks[13] = unchanged;
    Run(script);
}

// The copilot drop-down: "New" adds a typed name to the list, "Edit" opens the keyboard empty and
// replaces the selected name; the pilots stay as they are.
TEST_F(ConfigPages, CopilotNamesTypedOnTheKeyboard) {
    std::string script = OpenMenu2(0) + Turn(4, 'a', 1) + Push(5) + Key(6, 3) + Turn(7, 'a', 1);
    script += Push(8) + Key(9, 1);
    checks[10] = [] {
        EXPECT_EQ(GetFocusedField(), &pilotRecords[kCopilot]);
        EXPECT_EQ(DropdownItems(pilotRecords[kCopilot].handle), std::vector<std::string>{"a"});
        EXPECT_EQ(PilotList().size(), 3u);
        EXPECT_EQ(CurrentProfile(), PilotList().at(0).get());
    };
    script += Push(10) + Key(11, 1) + Turn(12, 'b', 1) + Push(13) + Key(14, 1);
    checks[12] = [] { EXPECT_EQ(TextEditorText(), ""); };
    checks[15] = [] {
        EXPECT_EQ(DropdownItems(pilotRecords[kCopilot].handle), std::vector<std::string>{"b"});
        EXPECT_EQ(PilotList().size(), 3u);
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
    };
    Run(script);
}

// A name longer than a pilot's name may be is cut to 24 characters, in the profile and in the
// drop-down alike.
TEST_F(ConfigPages, LongPilotNameIsCutTo24Characters) {
    std::string script = OpenMenu2(0) + Push(4) + Key(5, 3) + Turn(6, 'a', 1);
    int p = 7;
    for (int i = 0; i < 27; ++i) script += Push(p++); // the edit line takes 25
    script += Key(p++, 1);
    checks[p] = [] {
        ASSERT_EQ(PilotList().size(), 4u);
        EXPECT_EQ(PilotList()[3]->name, std::string(24, 'a'));
        EXPECT_EQ(DropdownItems(pilotRecords[kPilotChoice].handle).at(3), std::string(24, 'a'));
    };
    Run(script);
}

// The logbook is listed in local time when the page is built: dUTC changed shows the old list
// until "Menu2" opens again, then the flights moved by twelve hours. The intervals start at 10 and
// 1 again at every opening.
TEST_F(ConfigPages, UtcOffsetMovesTheLogbookAtTheNextOpening) {
    std::string script = OpenMenu2(2);
    checks[6] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu2", 2}));
        EXPECT_EQ(focusGroup, 6);
        EXPECT_EQ(LogbookList(), (std::vector<std::string>{" 1  07/09/05  11:12  12:13",
                                                           " 2  07/09/06  14:12  16:13"}));
        EXPECT_EQ(EditText(loggerRecords[kLogUtcOffset].handle), "+0 h");
        EXPECT_EQ(EditText(loggerRecords[kLogInterval].handle), " 10 s");
        EXPECT_EQ(EditText(loggerRecords[kLogIntervalTp].handle), "  1 s");
        EXPECT_EQ(TextOf(loggerRecords[kLogTimeRemaining].handle), "time rem. = 45 h");
        WM_HWIN flights = loggerRecords[kLogFlightList].handle;
        ASSERT_EQ(LISTVIEW_GetNumRows(flights), 2);
        char name[16] = "";
        LISTVIEW_GetItemText(flights, 0, 1, name, sizeof name);
        EXPECT_STREQ(name, "62PX0051");
    };
    script += Turn(6, 'a', 3) + Push(7) + Turn(8, 'a', -12) + Push(9);
    script += Turn(10, 'a', 1) + Push(11) + Turn(12, 'a', 10) + Push(13);
    checks[7] = [] { EXPECT_EQ(GetFocusedField(), &loggerRecords[kLogUtcOffset]); };
    checks[14] = [] {
        EXPECT_EQ(loggerRecords[kLogUtcOffset].value, -12);
        EXPECT_EQ(EditText(loggerRecords[kLogUtcOffset].handle), "-12 h");
        EXPECT_EQ(loggerRecords[kLogInterval].value, 20);
        EXPECT_EQ(LogbookList().at(0), " 1  07/09/05  11:12  12:13");
    };
    script += Key(14, 1) + Key(15, 1) + Key(16, 4);
    checks[17] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu2", 2}));
        EXPECT_EQ(LogbookList(), (std::vector<std::string>{" 1  07/09/04  23:12  00:13",
                                                           " 2  07/09/06  02:12  04:13"}));
        EXPECT_EQ(loggerRecords[kLogInterval].value, 10);
        EXPECT_EQ(EditText(loggerRecords[kLogInterval].handle), " 10 s");
        EXPECT_EQ(EditText(loggerRecords[kLogUtcOffset].handle), "-12 h");
    };
    Run(script);
}

// "Reset 310" empties the logbook and the list of the Logger page in the same frame; the next
// opening of "Menu2" writes the sample flights again.
TEST_F(ConfigPages, Reset310EmptiesTheLogbookUntilTheNextOpening) {
    std::string script = OpenMenu2(4) + Turn(8, 'a', 10) + Push(9);
    checks[8] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu2", 4}));
        EXPECT_EQ(settingsFlags.compassPresent, 1);
        EXPECT_EQ(LogbookCount(), 2);
        EXPECT_EQ(LogbookList().size(), 2u);
    };
    checks[9] = [] { EXPECT_EQ(FocusedButtonText(), "Reset 310"); };
    checks[10] = [] {
        EXPECT_EQ(LogbookCount(), 0);
        EXPECT_TRUE(LogbookList().empty());
        EXPECT_EQ(BUTTON_IsPressed(GetFocusedField()->handle), 0);
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
    };
    for (int p = 10; p < 14; ++p) script += Key(p, 2); // Info, User/Nav, Wpt, Logger
    checks[14] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu2", 2}));
        EXPECT_TRUE(LogbookList().empty());
    };
    script += Key(14, 1) + Key(15, 1) + Key(16, 4);
    checks[17] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu2", 2}));
        EXPECT_EQ(LogbookCount(), 2);
        EXPECT_EQ(LogbookList().size(), 2u);
    };
    Run(script);
}

// "Callibrate": Cancel at the first question shows only the first message; OK then Cancel only
// the second; OK twice ends without a message. The keys come back to the page each time.
TEST_F(ConfigPages, CalibrationQuestionsAndMessages) {
    std::string script = OpenMenu2(4) + Turn(8, 'a', 6) + Push(9);
    auto expectBack = [] {
        EXPECT_EQ(ConfirmBoxWindow(), 0);
        EXPECT_EQ(MessageBoxWindow(), 0);
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
        EXPECT_EQ(GetSoftKeyLabels(), &kLabelsMenu);
        EXPECT_EQ(FocusedButtonText(), "Callibrate");
    };
    checks[9] = [] { EXPECT_EQ(FocusedButtonText(), "Callibrate"); };
    checks[10] = [] {
        ASSERT_NE(ConfirmBoxWindow(), 0);
        EXPECT_EQ(BoxText(ConfirmBoxWindow()), kCalibrationStep1);
        EXPECT_EQ(BUTTON_IsPressed(WM_GetDialogItem(MenuPageWindow(), 0x172)), 0);
    };
    script += Key(10, 2);
    checks[11] = [] {
        EXPECT_EQ(ConfirmBoxWindow(), 0);
        ASSERT_NE(MessageBoxWindow(), 0);
        EXPECT_EQ(BoxText(MessageBoxWindow()), kCalibrationCancelled1);
        EXPECT_EQ(PendingMessages(), 1);
    };
    script += Key(11, 1);
    checks[12] = expectBack;
    script += Push(12) + Key(13, 1);
    checks[14] = [] {
        ASSERT_NE(ConfirmBoxWindow(), 0);
        EXPECT_EQ(BoxText(ConfirmBoxWindow()), kCalibrationStep2);
        EXPECT_EQ(MessageBoxWindow(), 0);
    };
    script += Key(14, 2);
    checks[15] = [] {
        EXPECT_EQ(ConfirmBoxWindow(), 0);
        ASSERT_NE(MessageBoxWindow(), 0);
        EXPECT_EQ(BoxText(MessageBoxWindow()), kCalibrationCancelled2);
        EXPECT_EQ(PendingMessages(), 1);
    };
    script += Key(15, 1);
    checks[16] = expectBack;
    script += Push(16) + Key(17, 1) + Key(18, 1);
    checks[19] = expectBack;
    Run(script);
}

// The "Info" page shows "GPS:" until the loop's next navigation step, then the aircraft's
// position, and follows the aircraft while it flies.
TEST_F(ConfigPages, InfoPageFollowsTheAircraft) {
    static std::string seen;
    auto gps = [] { return TextOf(WM_GetDialogItem(MenuPageWindow(), 0x160)); };
    checks[9] = [gps] {
        EXPECT_EQ(NowShown(), (Shown{"Menu2", 5}));
        EXPECT_EQ(focusGroup, kInfoPageGroup);
        EXPECT_EQ(gps(), "GPS:");
        EXPECT_EQ(TextOf(WM_GetDialogItem(MenuPageWindow(), 0x161)), DisplayUnitLine());
        EXPECT_EQ(TextOf(WM_GetDialogItem(MenuPageWindow(), 0x162)), VarioUnitLine());
    };
    checks[10] = [gps] {
        seen = gps();
        EXPECT_EQ(seen, PositionLine(GetFix()->latitude, GetFix()->longitude));
    };
    checks[40] = [gps] {
        EXPECT_EQ(gps(), PositionLine(GetFix()->latitude, GetFix()->longitude));
        EXPECT_NE(gps(), seen);
    };
    Run(OpenMenu2(5));
}

// The pilot chosen in the drop-down with the knob flies at once, with that pilot's map settings;
// the map is redrawn when the menu closes. The "Auto Task" tick is shown again on the next
// opening.
TEST_F(ConfigPages, PilotAndAutoTaskChosenWithTheKeys) {
    std::string script = OpenMenu2(0) + Push(4) + Turn(5, 'a', 1) + Push(6);
    checks[7] = [] {
        EXPECT_EQ(CurrentProfile(), PilotList().at(1).get());
        EXPECT_EQ(CurrentProfile()->classMask, 0x2FFFu);
        EXPECT_EQ(pilotRecords[kPilotChoice].value, 1);
        EXPECT_EQ(settingsFlags.mapRedraw, 1);
        EXPECT_EQ(GetSoftKeyLabels(), &kLabelsMenu);
    };
    script += Turn(7, 'a', 5) + Push(8) + Key(9, 1);
    checks[9] = [] {
        EXPECT_EQ(GetFocusedField(), &pilotRecords[kAutoTask]);
        EXPECT_EQ(pilotRecords[kAutoTask].value, 1);
    };
    checks[10] = [] {
        EXPECT_EQ(settingsFlags.mapRedraw, 0);
        EXPECT_EQ(CurrentProfile(), PilotList().at(1).get());
    };
    script += Key(10, 1) + Key(11, 4);
    checks[12] = [] {
        EXPECT_EQ(DROPDOWN_GetSel(pilotRecords[kPilotChoice].handle), 1);
        EXPECT_EQ(CHECKBOX_IsChecked(pilotRecords[kAutoTask].handle), 1);
    };
    Run(script);
}

// "Config1": a task default edited with the knob raises its flag; the glider ID typed on the
// keyboard is cut to its ten characters; a glider chosen raises the glider flag, which the
// closing menu clears; the page opened again shows all of it.
TEST_F(ConfigPages, Config1EditsDefaultsGliderAndIdentifier) {
    std::string script = OpenMenu2(3) + Push(7) + Turn(8, 'a', 1) + Push(9);
    checks[7] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu2", 3}));
        EXPECT_EQ(GetFocusedField(), &config1Records[kRadius1]);
        EXPECT_EQ(EditText(config1Records[kGliderIdField].handle), "D-4711");
    };
    checks[10] = [] {
        EXPECT_EQ(TaskDefaultValue(kRadius1), 15);
        EXPECT_EQ(settingsFlags.taskDefaultsChanged, 1);
    };
    script += Turn(10, 'a', 8) + Push(11) + Turn(12, 'a', 1);
    int p = 13;
    for (int i = 0; i < 5; ++i) script += Push(p++);
    script += Key(p++, 1); // pass 18
    checks[12] = [] {
        EXPECT_EQ(GetFocusedField(), &config1Records[kGliderIdField]);
        EXPECT_EQ(TextEditorText(), "D-4711");
    };
    checks[19] = [] {
        EXPECT_STREQ(gliderId, "D-4711aaaa");
        EXPECT_EQ(EditText(config1Records[kGliderIdField].handle), "D-4711aaaa");
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
    };
    script += Turn(19, 'a', -2) + Push(20) + Turn(21, 'a', 3) + Push(22);
    checks[23] = [] {
        EXPECT_EQ(config1Records[kGliderType].value, 3);
        EXPECT_EQ(settingsFlags.gliderChanged, 1);
    };
    script += Key(23, 1) + Key(24, 1) + Key(25, 4);
    checks[24] = [] {
        EXPECT_EQ(settingsFlags.gliderChanged, 0);
        EXPECT_EQ(settingsFlags.taskDefaultsChanged, 1);
    };
    checks[26] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Menu2", 3}));
        EXPECT_EQ(DROPDOWN_GetSel(config1Records[kGliderType].handle), 3);
        EXPECT_EQ(EditText(config1Records[kGliderIdField].handle), "D-4711aaaa");
        EXPECT_EQ(EditText(config1Records[kRadius1].handle), "    1.5 km");
        EXPECT_EQ(DropdownItems(config1Records[kGliderType].handle).size(),
                  static_cast<size_t>(kGliderTypeCount));
    };
    Run(script);
}

// "Config2": the compass fields take the focus; "netto vario" as STF Pointer clears the pointer
// flag; "Reverse Mounted" raises the vario flag and is ticked again on the next opening.
TEST_F(ConfigPages, Config2PointerAndReverseMounted) {
    std::string script = OpenMenu2(4) + Turn(8, 'a', 2) + Push(9) + Turn(10, 'a', 1) + Push(11);
    checks[8] = [] {
        EXPECT_EQ(settingsFlags.compassPresent, 1);
        EXPECT_EQ(config2Records[kSpeedMin].focusable, 1);
        EXPECT_EQ(PointerFlag(), 1);
    };
    checks[12] = [] {
        EXPECT_EQ(config2Records[kStfPointer].value, 1);
        EXPECT_EQ(PointerFlag(), 0);
    };
    script += Turn(12, 'a', 6) + Push(13);
    checks[14] = [] {
        EXPECT_EQ(GetFocusedField(), &config2Records[kReverseMounted]);
        EXPECT_EQ(config2Records[kReverseMounted].value, 1);
        EXPECT_EQ(settingsFlags.varioSettingsChanged, 1);
    };
    script += Key(14, 1) + Key(15, 1) + Key(16, 4);
    checks[15] = [] { EXPECT_EQ(settingsFlags.varioSettingsChanged, 0); };
    checks[17] = [] {
        EXPECT_EQ(CHECKBOX_IsChecked(config2Records[kReverseMounted].handle), 1);
        EXPECT_EQ(RADIO_GetValue(config2Records[kStfPointer].handle), 1);
        EXPECT_EQ(settingsFlags.varioSettingsChanged, 0);
    };
    Run(script);
}

std::string ServiceSequence(int from = 2) {
    std::string s = Key(from, 1) + Key(from + 1, 4);
    for (int p = from + 2; p < from + 7; ++p) s += Key(p, 2);
    for (int p = from + 7; p < from + 12; ++p) s += Key(p, 3);
    return s + Key(from + 12, 4);
}

// "Service": "Vario Gain" stays within -100 ... 200 at one per first-axis and 100 per
// second-axis detent; "T 0C" shows its press and changes nothing; Time Const reads "  8 s"
// again whenever the page is built, while the other values stay.
TEST_F(ConfigPages, ServicePageRangesButtonsAndTimeConstant) {
    std::string script = ServiceSequence();
    checks[15] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Service", 0}));
        EXPECT_EQ(focusGroup, 10);
        EXPECT_EQ(serviceRecords[kFilterTime].value, 8);
        EXPECT_EQ(EditText(serviceRecords[kFilterTime].handle), "  8 s");
        EXPECT_FALSE(WM_IsVisible(serviceRecords[kServiceValue].handle));
        EXPECT_EQ(DropdownItems(serviceRecords[kFilterType].handle).at(2), "Tschebyscheff 0.5 dB");
        EXPECT_EQ(DropdownItems(serviceRecords[kFilterOrder].handle).at(5), "10. Ordnung");
        EXPECT_EQ(DROPDOWN_GetSel(serviceRecords[kFilterOrder].handle), 0);
        EXPECT_EQ(serviceRecords[kFilterOrder].value, 1);
    };
    script += Turn(15, 'a', 5) + Push(16) + Turn(17, 'b', -3);
    checks[18] = [] {
        EXPECT_EQ(GetFocusedField(), &serviceRecords[kVarioGain]);
        EXPECT_EQ(serviceRecords[kVarioGain].value, -100);
    };
    script += Turn(18, 'b', 5) + Turn(19, 'a', -1) + Push(20);
    checks[20] = [] {
        EXPECT_EQ(serviceRecords[kVarioGain].value, 199);
        EXPECT_EQ(EditText(serviceRecords[kVarioGain].handle), "     199");
    };
    script += Turn(21, 'a', 5) + Push(22) + Turn(23, 'a', 12) + Push(24);
    checks[25] = [] { EXPECT_EQ(serviceRecords[kFilterTime].value, 20); };
    script += Turn(25, 'a', -4) + Push(26);
    checks[26] = [] { EXPECT_EQ(FocusedButtonText(), "T 0C"); };
    checks[27] = [] {
        EXPECT_EQ(BUTTON_IsPressed(GetFocusedField()->handle), 0);
        EXPECT_EQ(serviceRecords[kVarioGain].value, 199);
        EXPECT_EQ(serviceRecords[kFilterTime].value, 20);
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
    };
    // "M1/M2" leaves for "Menu1"; "Menu2" opens on "Info", where the sequence starts again.
    script += Key(27, 4) + Key(28, 1) + Key(29, 1) + Key(30, 4);
    for (int p = 31; p < 36; ++p) script += Key(p, 3);
    script += Key(36, 4);
    checks[37] = [] {
        EXPECT_EQ(NowShown(), (Shown{"Service", 0}));
        EXPECT_EQ(serviceRecords[kFilterTime].value, 8);
        EXPECT_EQ(EditText(serviceRecords[kFilterTime].handle), "  8 s");
        EXPECT_EQ(serviceRecords[kVarioGain].value, 199);
    };
    Run(script);
}

// Each page as the pilot first sees it.
struct PageCase {
    const char* golden;
    std::string script;
    int shot;
};
class ConfigPagePicture : public ConfigPages, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ConfigPagePicture, MatchesGolden) {
    checks[GetParam().shot] = [] {
        EXPECT_TRUE(golden::MatchesWindow(GetParam().golden, MenuFrame(), golden::Screen().data()));
    };
    Run(GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(Pages, ConfigPagePicture,
                         ::testing::Values(PageCase{"menu_user_nav", OpenMenu2(0), 10},
                                           PageCase{"menu_logger", OpenMenu2(2), 10},
                                           PageCase{"menu_config1", OpenMenu2(3), 10},
                                           PageCase{"menu_config2", OpenMenu2(4), 10},
                                           PageCase{"menu_info", OpenMenu2(5), 12},
                                           PageCase{"menu_service", ServiceSequence(), 16}),
                         [](const auto& info) { return casename::Ident(info.param.golden); });

} // namespace
