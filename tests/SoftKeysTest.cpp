// The soft-key state machine, the message and confirmation boxes and the
// keyboard editor, driven through their handlers as the dispatcher does.
#include "core/UnitReset.h"
#include "core/KeyInput.h"
#include "core/kit/DIALOG.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"
#include "ui/Format.h"
#include "ui/TextEditor.h"
#include "tests/Golden.h"

#include "tests/CaseName.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<int> pageCommands;

void PageCallback(WM_MESSAGE* m) {
    if (m->MsgId == MSG_PAGE_COMMAND) {
        pageCommands.push_back(m->Data.v);
        return;
    }
    WM_DefaultProc(m);
}

// A page with ten TEXT number fields in focus group 14.
class SoftKeys : public ::testing::Test {
protected:
    void SetUp() override {
        GUI_Init();
        ASSERT_TRUE(ResetUnit());
        pageCommands.clear();
        CreateSoftKeyColumn();
        page = WINDOW_CreateEx(45, 0, 355, 240, WM_HBKWIN, WM_CF_SHOW, 0, 0x10, PageCallback);
        softKeyHooks.mainPage = page;
        for (int i = 0; i < 10; ++i) {
            WM_HWIN t = TEXT_CreateEx(10, 10 + 20 * i, 60, 18, page, WM_CF_SHOW, 0, 0x100 + i, "0");
            fields[i] = FieldRecord{
                static_cast<uint16_t>(t), 0, kFieldTextNumber, 1, 1, 4, 1, 0, 100, 0, 0, 0xFFFFFF};
        }
        RegisterFocusList(0, fields, 10);
        SetSoftKeyLabels(kLabelsMain);
        GUI_Exec();
    }

    static void Key(int k) {
        currentSoftKey = static_cast<uint8_t>(k);
        OnSoftKey();
        GUI_Exec();
    }
    static void Push() {
        OnKnobPush();
        GUI_Exec();
    }
    static std::string Label(int i) {
        const char* s = GetSoftKeyLabels()->text[i];
        return s ? s : "";
    }

    WM_HWIN page = 0;
    FieldRecord fields[10];
};

TEST_F(SoftKeys, MoveFocusSkipsFieldsThatAreNotFocusable) {
    fields[1].focusable = 0;
    fields[3].focusable = 0;
    focusIndex[kMainGroup] = 0;
    MoveFocus(1, kMainGroup);
    EXPECT_EQ(focusIndex[kMainGroup], 2);
    MoveFocus(-1, kMainGroup);
    EXPECT_EQ(focusIndex[kMainGroup], 0);
    MoveFocus(-1, kMainGroup);
    EXPECT_EQ(focusIndex[kMainGroup], 9);
    EXPECT_EQ(WM_GetFocussedWindow(), fields[9].handle);
}

TEST_F(SoftKeys, MoveFocusWithNothingFocusableStaysPut) {
    for (auto& f : fields) f.focusable = 0;
    for (int delta : {1, -1, 7}) {
        focusIndex[kMainGroup] = 4;
        MoveFocus(delta, kMainGroup);
        EXPECT_EQ(focusIndex[kMainGroup], 4) << "moved by " << delta;
    }
}

TEST_F(SoftKeys, NumberFieldWithEmptyRangeIsClampedOnlyFromBelow) {
    fields[0].minValue = 0;
    fields[0].maxValue = -1;
    fields[0].formatKind = 1;
    Push(); // activate: knob edits the number
    ASSERT_EQ(editSubState, 11);
    EXPECT_EQ(Label(1), "Cancel");
    OnTurnA(5000);
    EXPECT_EQ(fields[0].value, 5000);
    OnTurnA(-9000);
    EXPECT_EQ(fields[0].value, 0);
    char text[32], expected[32];
    TEXT_GetText(fields[0].handle, text, sizeof text);
    FormatValue(0, fields[0].formatKind, expected);
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(pageCommands.back(), kCmdNumberChanged);
}

TEST_F(SoftKeys, PushEndsNumberEditingAndTellsThePage) {
    Push();
    OnTurnA(3);
    Push();
    EXPECT_EQ(editSubState, 0);
    EXPECT_EQ(Label(0), "Menu");
    EXPECT_EQ(pageCommands.back(), kCmdNumberEnded);
}

// A key without a label does nothing: the number edit goes on in its inverted look, and ends
// with the push in the field's plain look.
TEST_F(SoftKeys, UnlabelledKeysLeaveANumberEditOnTheMainPageRunning) {
    Push();
    ASSERT_EQ(editSubState, 11);
    OnTurnA(7);
    pageCommands.clear();
    for (int k : {1, 3, 4}) Key(k);
    EXPECT_EQ(editSubState, 11);
    EXPECT_EQ(softKeyState, kStateMain);
    EXPECT_TRUE(pageCommands.empty());
    OnTurnA(1);
    EXPECT_EQ(fields[0].value, 8);
    Push();
    EXPECT_EQ(editSubState, 0);
    EXPECT_EQ(pageCommands.back(), kCmdNumberEnded);
}

// Dark and light pixels inside a window's rectangle on the screen.
std::pair<int, int> DarkAndLight(WM_HWIN h) {
    GUI_Exec();
    std::vector<uint8_t> lcd = golden::Screen();
    int dark = 0, light = 0;
    const int x0 = WM_GetWindowOrgX(h), y0 = WM_GetWindowOrgY(h);
    for (int y = y0; y < y0 + WM_GetWindowSizeY(h); ++y)
        for (int x = x0; x < x0 + WM_GetWindowSizeX(h); ++x)
            (lcd[y * LCD_XSIZE + x] ? light : dark) += 1;
    return {dark, light};
}

// The number edited shows white on black; ended by the push and left by the focus, it reads
// black on the field's colour again.
TEST_F(SoftKeys, NumberStaysReadableAfterItsEditEndsAndTheFocusMoves) {
    Push();
    OnTurnA(7);
    ASSERT_EQ(fields[0].value, 7);
    auto [darkInverted, lightInverted] = DarkAndLight(fields[0].handle);
    EXPECT_GT(lightInverted, 0); // white digits on black
    EXPECT_GT(darkInverted, lightInverted);
    Push();
    ASSERT_EQ(editSubState, 0);
    OnTurnA(1);
    ASSERT_EQ(focusIndex[kMainGroup], 1);
    auto [dark, light] = DarkAndLight(fields[0].handle);
    EXPECT_GT(dark, 0); // black digits on white
    EXPECT_GT(light, dark);
}

TEST_F(SoftKeys, UnlabelledKeysDoNothingInMenuWhileANumberIsEdited) {
    softKeyState = kStateMenu;
    editSubState = 11;
    for (int k : {1, 3, 4}) Key(k);
    EXPECT_EQ(softKeyState, kStateMenu);
    EXPECT_EQ(editSubState, 11);
}

// A key without a label does nothing, in every state and sub-state: the machine's state stays,
// no screen's operation runs, the page hears no command. (The menu's hidden key 3 goes to the
// service sequence only.)
int hookCalls = 0;
void CountCall() {
    ++hookCalls;
}
void CountOpenMenu(int, int, int, int, int) {
    ++hookCalls;
}
struct SilentKeyCase {
    int32_t state, sub;
    int key;
};
class SilentKey : public SoftKeys, public ::testing::WithParamInterface<SilentKeyCase> {};

TEST_P(SilentKey, DoesNothing) {
    const SilentKeyCase& c = GetParam();
    hookCalls = 0;
    softKeyHooks.closeMessage = CountCall;
    softKeyHooks.closeTaskManager = CountCall;
    softKeyHooks.closeMenu = CountCall;
    softKeyHooks.nextMenuSet = CountCall;
    softKeyHooks.nextMenuPage = CountCall;
    softKeyHooks.openMenuSet = CountOpenMenu;
    softKeyHooks.showPanBars = CountCall;
    softKeyHooks.openTaskManager = CountCall;
    softKeyHooks.cancelZoomList = CountCall;
    softKeyHooks.mapCursorAlternate = CountCall;
    softKeyHooks.mapCursorCancel = CountCall;
    softKeyHooks.spareMenuKey = [](int) { ++hookCalls; };
    softKeyState = c.state;
    editSubState = c.sub;
    menuLock = c.state == kStateMenu && c.sub == kSubNavigate ? 1 : 0;
    UpdateSoftKeyLabels();
    ASSERT_STREQ(GetSoftKeyLabels()->text[c.key - 1], "");
    const int focus = focusIndex[focusGroup];
    pageCommands.clear();
    Key(c.key);
    EXPECT_EQ(softKeyState, c.state);
    EXPECT_EQ(editSubState, c.sub);
    EXPECT_EQ(focusIndex[focusGroup], focus);
    EXPECT_EQ(hookCalls, 0);
    EXPECT_TRUE(pageCommands.empty());
}

INSTANTIATE_TEST_SUITE_P(
    States, SilentKey,
    ::testing::Values(
        SilentKeyCase{kStateMain, kSubNavigate, 3}, SilentKeyCase{kStateMain, kSubNumber, 1},
        SilentKeyCase{kStateMain, kSubNumber, 3}, SilentKeyCase{kStateMain, kSubNumber, 4},
        SilentKeyCase{kStateMain, kSubList, 1}, SilentKeyCase{kStateMain, kSubList, 3},
        SilentKeyCase{kStateMain, kSubList, 4}, SilentKeyCase{kStateMain, kSubValue, 4},
        // The menu while an editor holds the lock: "Main", "Page", "M1/M2" are off.
        SilentKeyCase{kStateMenu, kSubNavigate, 1}, SilentKeyCase{kStateMenu, kSubNavigate, 2},
        SilentKeyCase{kStateMenu, kSubNavigate, 3}, SilentKeyCase{kStateMenu, kSubNavigate, 4},
        SilentKeyCase{kStateMenu, kSubDropdown, 1}, SilentKeyCase{kStateMap, kSubNavigate, 3},
        SilentKeyCase{kStateZoom, kSubNavigate, 1},
        SilentKeyCase{kStateMapSelection, kSubNavigate, 3},
        SilentKeyCase{kStateMessage, kSubNavigate, 2},
        SilentKeyCase{kStateMessage, kSubNavigate, 4},
        SilentKeyCase{kStateTaskManager, kSubPopupDropdown, 1}),
    [](const ::testing::TestParamInfo<SilentKeyCase>& i) {
        return "state" + std::to_string(i.param.state) + "_sub" + std::to_string(i.param.sub) +
               "_key" + std::to_string(i.param.key);
    });

// "Cancel" (key 2) on a number being edited, on the main page and in a menu: the value the edit
// began with comes back, the edit ends, and the page is told of no new number.
TEST_F(SoftKeys, CancelRestoresTheNumberAndEndsTheEdit) {
    for (int state : {kStateMain, kStateMenu}) {
        softKeyState = state;
        focusIndex[kMainGroup] = 0;
        focusGroup = kMainGroup;
        fields[0].value = 40;
        TEXT_SetText(fields[0].handle, "40");
        Push();
        ASSERT_EQ(editSubState, kSubNumber);
        OnTurnA(7);
        ASSERT_EQ(fields[0].value, 47);
        pageCommands.clear();
        Key(2);
        EXPECT_EQ(editSubState, kSubNavigate);
        EXPECT_EQ(fields[0].value, 40);
        char text[16];
        TEXT_GetText(fields[0].handle, text, sizeof text);
        char expected[kFormatBufferSize];
        FormatValue(40, fields[0].formatKind, expected);
        EXPECT_STREQ(text, expected);
        EXPECT_EQ(std::count(pageCommands.begin(), pageCommands.end(), kCmdNumberEnded), 0);
        EXPECT_EQ(Label(1), state == kStateMain ? "Map" : "Page");
    }
}

// Soft keys on the main page while a field is active: "Cancel" (key 2) ends a
// slider or list being set; the keys without a label leave every activity alone.
struct MainActiveKeyCase {
    int subState;
    int key;
    int subAfter;
    int mainLabels; // 1: the main labels are put back
};
class MainActiveKey : public SoftKeys, public ::testing::WithParamInterface<MainActiveKeyCase> {};

TEST_P(MainActiveKey, KeyActsAsTheTableSays) {
    const MainActiveKeyCase& c = GetParam();
    editSubState = c.subState;
    SetSoftKeyLabels(kLabelsActiveList);
    Key(c.key);
    EXPECT_EQ(softKeyState, kStateMain);
    EXPECT_EQ(editSubState, c.subAfter);
    EXPECT_EQ(GetSoftKeyLabels(), c.mainLabels ? &kLabelsMain : &kLabelsActiveList);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MainActiveKey,
    ::testing::Values(MainActiveKeyCase{2, 2, 0, 1}, MainActiveKeyCase{7, 2, 0, 1},
                      MainActiveKeyCase{2, 1, 2, 0}, MainActiveKeyCase{2, 3, 2, 0},
                      MainActiveKeyCase{2, 4, 2, 0}, MainActiveKeyCase{7, 1, 7, 0},
                      MainActiveKeyCase{7, 4, 7, 0}, MainActiveKeyCase{3, 2, 0, 1},
                      MainActiveKeyCase{3, 1, 3, 0}, MainActiveKeyCase{3, 4, 3, 0}),
    [](const ::testing::TestParamInfo<MainActiveKeyCase>& i) {
        return "sub" + std::to_string(i.param.subState) + "_key" + std::to_string(i.param.key);
    });

TEST_F(SoftKeys, LcdKeySetsTheContrastUntilPushOrCancel) {
    WM_HWIN slider = SLIDER_CreateEx(100, 100, 100, 20, page, WM_CF_SHOW, 0, 0x120);
    SLIDER_SetRange(slider, 0, 20);
    fields[5] = FieldRecord{
        static_cast<uint16_t>(slider), 0, kFieldSlider, 1, 1, 4, 0, 0, 20, 0, 0, 0xFFFFFF};
    for (int end : {1, 2}) { // 1: knob push, 2: soft key 2
        Key(4);
        ASSERT_EQ(focusIndex[kMainGroup], 5);
        ASSERT_EQ(editSubState, 2);
        OnTurnA(3);
        EXPECT_EQ(SLIDER_GetValue(slider), 3);
        Key(1); // unlabelled while the slider is set: nothing
        EXPECT_EQ(editSubState, 2);
        OnTurnA(-3);
        EXPECT_EQ(SLIDER_GetValue(slider), 0);
        if (end == 1) {
            Push();
        } else {
            Key(2);
        }
        EXPECT_EQ(editSubState, 0);
        EXPECT_EQ(GetSoftKeyLabels(), &kLabelsMain);
    }
}

TEST_F(SoftKeys, MapKeysSwitchStatesAndLabels) {
    Key(2);
    EXPECT_EQ(softKeyState, kStateMap);
    EXPECT_EQ(Label(0), "Main");
    Key(2);
    EXPECT_EQ(softKeyState, kStateZoom);
    Key(2);
    EXPECT_EQ(softKeyState, kStateMap);
    Key(1);
    EXPECT_EQ(softKeyState, kStateMain);
    EXPECT_EQ(Label(0), "Menu");
}

TEST_F(SoftKeys, ContextSurvivesSaveAndRestore) {
    softKeyState = kStateMenu;
    editSubState = 6;
    focusGroup = 3;
    SetSoftKeyLabels(kLabelsList6);
    SoftKeyContext saved;
    SaveSoftKeyContext(&saved);
    softKeyState = kStateMessage;
    editSubState = 0;
    focusGroup = kMainGroup;
    focusList[0] = nullptr;
    SetSoftKeyLabels(kLabelsMessage);
    RestoreSoftKeyContext(&saved);
    EXPECT_EQ(softKeyState, kStateMenu);
    EXPECT_EQ(editSubState, 6);
    EXPECT_EQ(focusGroup, 3);
    EXPECT_EQ(focusList[0], &fields[0]);
    EXPECT_EQ(GetSoftKeyLabels(), &kLabelsList6);
}

// Every label of every label set fits the soft-key column: drawn at x = 2 in the column's font,
// its ink ends at x = 41 at the latest, so a blank column stays before the column's two lines at
// x = 43 and 44, and the text's advance ends before the lines.
struct LabelSetCase {
    const char* name;
    const SoftKeyLabels* set;
};
void PrintTo(const LabelSetCase& c, std::ostream* os) {
    *os << c.name;
}
class LabelFit : public ::testing::TestWithParam<LabelSetCase> {};

TEST_P(LabelFit, EveryLabelFitsTheColumn) {
    constexpr int kLabelX = 2, kFirstLineX = 43;
    GUI_Init();
    GUI_SetFont(&GUI_Font16B_1);
    GUI_SetTextMode(GUI_TM_TRANS);
    for (const char* label : GetParam().set->text) {
        if (!label || !*label) continue;
        SCOPED_TRACE(label);
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
        GUI_SetColor(GUI_BLACK);
        GUI_DispStringAt(label, kLabelX, 0);
        std::vector<uint8_t> lcd = golden::Screen();
        int right = -1;
        for (int y = 0; y < GUI_GetFontSizeY(); ++y)
            for (int x = 0; x < LCD_XSIZE; ++x)
                if (lcd[y * LCD_XSIZE + x] == 0) right = std::max(right, x);
        EXPECT_GE(right, kLabelX);
        EXPECT_LT(right, kFirstLineX - 1);
        EXPECT_LE(kLabelX + GUI_GetStringDistX(label), kFirstLineX);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, LabelFit,
    ::testing::Values(
        LabelSetCase{"Main", &kLabelsMain}, LabelSetCase{"MainTask", &kLabelsMainTask},
        LabelSetCase{"Map", &kLabelsMap}, LabelSetCase{"Zoom", &kLabelsZoom},
        LabelSetCase{"MapSelection", &kLabelsMapSelection}, LabelSetCase{"Menu", &kLabelsMenu},
        LabelSetCase{"ActiveList", &kLabelsActiveList},
        LabelSetCase{"ActivePopup", &kLabelsActivePopup}, LabelSetCase{"List5", &kLabelsList5},
        LabelSetCase{"List6", &kLabelsList6}, LabelSetCase{"Dropdown9", &kLabelsDropdown9},
        LabelSetCase{"NumberEdit", &kLabelsNumberEdit}, LabelSetCase{"Confirm", &kLabelsConfirm},
        LabelSetCase{"Message", &kLabelsMessage}, LabelSetCase{"Keyboard", &kLabelsKeyboard},
        LabelSetCase{"TaskManager", &kLabelsTaskManager}),
    [](const ::testing::TestParamInfo<LabelSetCase>& info) { return info.param.name; });

// Message box.
std::string BoxText() {
    char text[128] = "";
    MULTIEDIT_GetText(WM_GetDialogItem(MessageBoxWindow(), ID_BOX_TEXT), text, sizeof text);
    return text;
}

TEST_F(SoftKeys, MessagesAreShownOneAfterTheOther) {
    ShowMessage("first");
    ShowMessage("second");
    ShowMessage("third");
    EXPECT_EQ(softKeyState, kStateMessage);
    EXPECT_EQ(Label(0), "OK");
    EXPECT_EQ(BoxText(), "first");
    Key(1);
    EXPECT_EQ(BoxText(), "second");
    Push(); // the knob clicks "OK" through the space key
    EXPECT_EQ(BoxText(), "third");
    Key(2); // no label in the box: nothing
    EXPECT_EQ(BoxText(), "third");
    Key(1);
    EXPECT_EQ(MessageBoxWindow(), 0);
    EXPECT_EQ(softKeyState, kStateMain);
    EXPECT_EQ(Label(0), "Menu");
}

TEST_F(SoftKeys, SixthPendingMessageIsDropped) {
    for (int i = 1; i <= 6; ++i) ShowMessage(("m" + std::to_string(i)).c_str());
    EXPECT_EQ(PendingMessages(), 5);
    std::vector<std::string> seen;
    while (MessageBoxWindow()) {
        seen.push_back(BoxText());
        Key(1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"m1", "m2", "m3", "m4", "m5"}));
}

// Confirmation box.
std::vector<std::pair<int, int>> answers;
void Answer(int answer, uint8_t tag) {
    answers.emplace_back(answer, tag);
}

struct TurnCase {
    int detents;
    int focusedId;
};
class ConfirmTurn : public SoftKeys, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ConfirmTurn, DetentsMoveTheFocusBetweenTheButtons) {
    ShowConfirmBox("Sure?", Answer, 7);
    EXPECT_EQ(WM_GetId(WM_GetFocussedWindow()), ID_BOX_CANCEL);
    for (int i = 0; i < std::abs(GetParam().detents); ++i) OnTurnA(GetParam().detents > 0 ? 1 : -1);
    EXPECT_EQ(WM_GetId(WM_GetFocussedWindow()), GetParam().focusedId);
}

INSTANTIATE_TEST_SUITE_P(Detents, ConfirmTurn,
                         ::testing::Values(TurnCase{1, ID_BOX_OK}, TurnCase{2, ID_BOX_CANCEL},
                                           TurnCase{-1, ID_BOX_OK}, TurnCase{3, ID_BOX_OK}),
                         [](const ::testing::TestParamInfo<TurnCase>& i) {
                             return "detents" + casename::Num(i.param.detents);
                         });

struct AnswerCase {
    int key;   // soft key, or 0 for a knob push on the focused button
    int turns; // detents before the answer
    int answer;
};
class ConfirmAnswer : public SoftKeys, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConfirmAnswer, CallbackReceivesTheAnswerAndTheTag) {
    answers.clear();
    ShowConfirmBox("Delete?", Answer, 42);
    ASSERT_EQ(softKeyState, kStateConfirm);
    for (int i = 0; i < GetParam().turns; ++i) OnTurnA(1);
    if (GetParam().key) {
        Key(GetParam().key);
    } else {
        Push();
    }
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(GetParam().answer, 42));
    EXPECT_EQ(ConfirmBoxWindow(), 0);
    EXPECT_EQ(softKeyState, kStateMain);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmAnswer,
                         ::testing::Values(AnswerCase{1, 0, 1}, AnswerCase{2, 0, 0},
                                           AnswerCase{0, 0, 0}, AnswerCase{0, 1, 1}),
                         [](const ::testing::TestParamInfo<AnswerCase>& i) {
                             return (i.param.key ? "key" + std::to_string(i.param.key)
                                                 : std::string("push")) +
                                    "_turns" + std::to_string(i.param.turns);
                         });

TEST_F(SoftKeys, ConfirmationDuringNumberEditReturnsToIt) {
    softKeyState = kStateMenu;
    focusGroup = 2;
    focusIndex[2] = 3;
    Push();
    ASSERT_EQ(editSubState, 11);
    ASSERT_EQ(GetSoftKeyLabels(), &kLabelsNumberEdit);
    ShowConfirmBox("Save?", nullptr, 0);
    EXPECT_EQ(editSubState, 11); // the box keeps the sub-state in its saved context
    Key(1);
    EXPECT_EQ(softKeyState, kStateMenu);
    EXPECT_EQ(editSubState, 11);
    EXPECT_EQ(GetSoftKeyLabels(), &kLabelsNumberEdit);
    EXPECT_EQ(WM_GetFocussedWindow(), fields[3].handle);
}

// Keyboard editor.
class Keyboard : public SoftKeys {
protected:
    void SetUp() override {
        SoftKeys::SetUp();
        OpenTextEditor(50, 40, 225, 195, "");
    }
    void TearDown() override {
        if (TextEditorOpen()) CloseTextEditor(nullptr, 0);
    }
    static void Go(int column, int row) {
        MoveKeyCursor(column - KeyCursorColumn(), row - KeyCursorRow());
    }
};

TEST_F(Keyboard, CAndEnterInTheGridChangeNothing) {
    EDIT_SetText(WM_GetFocussedWindow(), "abc");
    for (int column : {8, 9, 10}) {
        Go(column, 4);
        TypeKey();
        EXPECT_EQ(TextEditorText(), "abc");
    }
}

TEST_F(Keyboard, PointerStaysInsideTheGrid) {
    // The keyboard's client area: the parent of the line being typed.
    const WM_HWIN client = WM_GetParent(WM_GetFocussedWindow());
    ASSERT_NE(client, 0);
    const int x0 = WM_GetWindowOrgX(client), y0 = WM_GetWindowOrgY(client);
    const int x1 = x0 + WM_GetWindowSizeX(client) - 1, y1 = y0 + WM_GetWindowSizeY(client) - 1;
    auto pointer = [] {
        std::pair<int, int> p;
        GUI_CURSOR_GetPosition(&p.first, &p.second);
        return p;
    };
    MoveKeyCursor(50, 50);
    EXPECT_EQ(KeyCursorColumn(), 10);
    EXPECT_EQ(KeyCursorRow(), 4);
    const auto bottomRight = pointer();
    MoveKeyCursor(1, 1); // held at the last cell: the pointer does not move either
    EXPECT_EQ(pointer(), bottomRight);
    MoveKeyCursor(-50, -50);
    EXPECT_EQ(KeyCursorColumn(), 0);
    EXPECT_EQ(KeyCursorRow(), 0);
    const auto topLeft = pointer();
    MoveKeyCursor(-1, -1);
    EXPECT_EQ(pointer(), topLeft);
    for (auto [x, y] : {topLeft, bottomRight}) {
        EXPECT_GE(x, x0);
        EXPECT_LE(x, x1);
        EXPECT_GE(y, y0 + 25) << "over the line being typed, not the grid";
        EXPECT_LE(y, y1);
    }
    EXPECT_LT(topLeft.first, bottomRight.first);
    EXPECT_LT(topLeft.second, bottomRight.second);
    EXPECT_TRUE(GUI_CURSOR_IsVisible());
}

TEST_F(Keyboard, ShiftTurnsTheDigitsIntoPunctuation) {
    EXPECT_EQ(KeyAt(0, 0), '0');
    EXPECT_EQ(KeyAt(0, 10), '-');
    ToggleShift();
    EXPECT_EQ(KeyAt(0, 0), '.');
    EXPECT_EQ(KeyAt(0, 9), '+');
    EXPECT_EQ(KeyAt(3, 4), static_cast<char>(0xC4)); // Ä
    EXPECT_EQ(KeyAt(3, 7), static_cast<char>(0xB4)); // ´
    for (int column : {8, 9, 10}) EXPECT_EQ(KeyAt(3, column), 0) << column;
    Go(1, 0);
    TypeKey();
    EXPECT_EQ(TextEditorText(), ",");
    ToggleShift();
    EXPECT_EQ(KeyAt(3, 7), static_cast<char>(0xDF)); // ß
    EXPECT_EQ(KeyAt(3, 8), 0);
}

// The last three cells of row 3 are empty in both tables and type nothing: counted on from the
// letters they would hold the control codes 127, 128 and 129 (drawn as the font's boxes; 127
// would delete the character after the cursor) and, shifted, a second "_", a "`" and an "a".
TEST_F(Keyboard, EmptyCellsTypeNothing) {
    WM_HWIN edit = WM_GetFocussedWindow();
    for (bool shifted : {false, true}) {
        if (shifted) ToggleShift();
        for (int column : {8, 9, 10}) {
            SCOPED_TRACE(std::to_string(column) + (shifted ? " shifted" : ""));
            EDIT_SetText(edit, "abc");
            EDIT_SetCursorAtChar(edit, 1);
            Go(column, 3);
            EXPECT_EQ(KeyAt(3, column), 0);
            TypeKey();
            EXPECT_EQ(TextEditorText(), "abc");
            EXPECT_EQ(EDIT_GetCursorCharPos(edit), 1);
        }
        if (shifted) ToggleShift();
    }
    // The cells beside them still type their letters.
    EDIT_SetText(edit, "");
    Go(7, 3);
    TypeKey();
    EXPECT_EQ(TextEditorText(), "\xDF");
}

TEST_F(Keyboard, ReopeningKeepsThePointer) {
    Go(7, 2);
    CloseTextEditor(nullptr, 0);
    OpenTextEditor(50, 40, 225, 195, "");
    EXPECT_EQ(KeyCursorColumn(), 7);
    EXPECT_EQ(KeyCursorRow(), 2);
}

TEST_F(Keyboard, TypesAtMost25AndTakesAtMost30) {
    Go(0, 1); // 'a'
    for (int i = 0; i < 40; ++i) TypeKey();
    EXPECT_EQ(TextEditorText(), std::string(25, 'a'));
    char taken[64];
    CloseTextEditor(taken, 30);
    EXPECT_STREQ(taken, std::string(25, 'a').c_str());
    // A longer text given to the editor is cut to 30 when taken.
    OpenTextEditor(50, 40, 225, 195, std::string(40, 'b').c_str());
    CloseTextEditor(taken, kEditorMaxTaken);
    EXPECT_LE(std::string(taken).size(), 30u);
}

TEST_F(Keyboard, FunctionRowEditsTheLine) {
    Go(0, 1);
    TypeKey(); // a
    Go(2, 4);
    TypeKey(); // space
    Go(1, 1);
    TypeKey(); // b
    EXPECT_EQ(TextEditorText(), "a b");
    Go(7, 4);
    TypeKey(); // Bk
    EXPECT_EQ(TextEditorText(), "a ");
    Backspace();
    EXPECT_EQ(TextEditorText(), "a");
}

TEST_F(Keyboard, LooksAsItShould) {
    SetSoftKeyLabels(kLabelsKeyboard);
    EDIT_SetText(WM_GetFocussedWindow(), "Ridge \xE4\xF6");
    Go(3, 1);
    GUI_Exec();
    std::vector<uint8_t> lcd = golden::Screen();
    EXPECT_TRUE(golden::MatchesWindow("keyboard-editor", TextEditorWindow(), lcd.data()));
    ToggleShift();
    GUI_Exec();
    lcd = golden::Screen();
    EXPECT_TRUE(golden::MatchesWindow("keyboard-editor-shift", TextEditorWindow(), lcd.data()));
}

} // namespace
