// Widgets that hold a state or a value: BUTTON, CHECKBOX, RADIO, SLIDER,
// SCROLLBAR and EDIT. Keys, clamping, and which changes are reported.
#include "tests/WidgetTestUtil.h"

#include <climits>
#include <cstring>

namespace {

using namespace widgettest;

// Drives value-holding widgets through their functions and through key messages, then compares the
// state read back, what reached the recording parent and, where looks matter, the screen dump or
// single pixels. Cases of one shape run as tables with a fixture class per table; longer sequences
// are plain tests on this class. The journal is shared by the widgets of a test, and Take()
// returns and empties it, so an expectation covers what happened since the previous Take(). Ids
// are given in hex but journalled in decimal: 0x170 appears as 368. Keys go to the focused window,
// so focus is set before they are sent.
class Values : public WidgetTest {};

// ---- BUTTON ----

struct ButtonCase {
    const char* name;
    // Set through BUTTON_SetPressed before the key is sent, so a row can start in either state.
    bool pressedBefore;
    int key;
    // 1 for a press and 0 for a release, the same values Press() and Release() send.
    int pressedCnt;
    bool pressedAfter;
    // The whole journal after the one key message; an empty list means that the parent saw neither
    // a report nor the key.
    Events events;
};

class ButtonKeys : public WidgetTest, public ::testing::WithParamInterface<ButtonCase> {};

// One key message per row, not a stroke, so that the effects of press and release are checked
// apart.
TEST_P(ButtonKeys, PressReleaseAndReports) {
    const ButtonCase& c = GetParam();
    WM_HWIN b = BUTTON_CreateEx(10, 10, 60, 20, parent, WM_CF_SHOW, 0, 0x170);
    BUTTON_SetPressed(b, c.pressedBefore);
    WM_SetFocus(b);
    // Drops anything that creation, BUTTON_SetPressed and the focus change may have journalled, so
    // the row's events come from the key message alone.
    Take();
    GUI_SendKeyMsg(c.key, c.pressedCnt);
    EXPECT_EQ(BUTTON_IsPressed(b), c.pressedAfter ? 1 : 0);
    EXPECT_EQ(Take(), c.events);
}

// n1 reports a press and n2 a release. Space and Enter differ on a button that is already down:
// Space clicks again and leaves it down, while the press of Enter lets it up. A release message
// lets a pressed button up, but is swallowed without a report when the button is up already. Down
// is no key of the button and arrives at the parent as k19.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonKeys,
    ::testing::Values(ButtonCase{"SpacePresses", false, GUI_KEY_SPACE, 1, true, {"n1@368"}},
                      ButtonCase{
                          "SpaceOnPressedClicksAgain", true, GUI_KEY_SPACE, 1, true, {"n1@368"}},
                      ButtonCase{"EnterPresses", false, GUI_KEY_ENTER, 1, true, {"n1@368"}},
                      ButtonCase{"EnterReleasesPressed", true, GUI_KEY_ENTER, 1, false, {"n2@368"}},
                      ButtonCase{"KeyUpReleases", true, GUI_KEY_SPACE, 0, false, {"n2@368"}},
                      ButtonCase{"KeyUpOnReleasedIsQuiet", false, GUI_KEY_ENTER, 0, false, {}},
                      ButtonCase{"OtherKeysGoToTheParent", false, GUI_KEY_DOWN, 1, false, {"k19"}}),
    [](const ::testing::TestParamInfo<ButtonCase>& i) { return std::string(i.param.name); });

// The press half of the stroke gives n1 and the release half n2, which leaves the button up again.
TEST_F(Values, ButtonStrokeClicksThenReleases) {
    WM_HWIN b = BUTTON_CreateEx(10, 10, 60, 20, parent, WM_CF_SHOW, 0, 0x171);
    WM_SetFocus(b);
    Stroke(GUI_KEY_ENTER);
    EXPECT_EQ(Take(), (Events{"n1@369", "n2@369"}));
    EXPECT_EQ(BUTTON_IsPressed(b), 0);
}

// The button really changes state three times here, yet nothing is reported: reports come from
// keys, not from BUTTON_SetPressed. The dump shows the last state set.
TEST_F(Values, ButtonSetPressedChangesOnlyTheLook) {
    WM_HWIN b = BUTTON_CreateEx(10, 10, 60, 20, parent, WM_CF_SHOW, 0, 0x170);
    BUTTON_SetPressed(b, 1);
    BUTTON_SetPressed(b, 0);
    BUTTON_SetPressed(b, 1);
    EXPECT_TRUE(Take().empty());
    GUI_Exec();
    EXPECT_TRUE(DumpHas("pressed=1"));
}

// A disabled button still passes its keys on: Space, which it would otherwise use, reaches the
// parent as k32.
TEST_F(Values, DisabledButtonIgnoresItsKeys) {
    WM_HWIN b = BUTTON_CreateEx(10, 10, 60, 20, parent, WM_CF_SHOW, 0, 0x170);
    WM_DisableWindow(b);
    WM_SetFocus(b);
    Press(GUI_KEY_SPACE);
    EXPECT_EQ(BUTTON_IsPressed(b), 0);
    EXPECT_EQ(Take(), Events{"k32"});
}

// A parent that deletes the widget that notifies it.
void DeletingParent(WM_MESSAGE* m) {
    if (m->MsgId == WM_NOTIFY_PARENT) {
        // Written without the id that RecordingParent adds, which is why the test expects a plain
        // "n1" although the button has id 1.
        Journal().push_back("n" + std::to_string(m->Data.v));
        // This runs inside the widget's own notification, so after sending one a widget must not
        // touch its data before checking that it still exists.
        WM_DeleteWindow(m->hWinSrc);
        return;
    }
    WM_DefaultProc(m);
}

// Covers three widgets that report from different places: a button's key press, a list box's
// selection move and a drop-down whose list is open.
TEST_F(Values, ParentMayDeleteTheWidgetWhileItReports) {
    WM_HWIN p = WM_CreateWindow(0, 0, 200, 100, WM_CF_SHOW, DeletingParent, 0);
    WM_HWIN b = BUTTON_CreateEx(10, 10, 60, 20, p, WM_CF_SHOW, 0, 1);
    WM_SetFocus(b);
    Stroke(GUI_KEY_SPACE); // the release goes nowhere: the button is gone
    EXPECT_FALSE(WM_IsWindow(b));
    WM_HWIN l = LISTBOX_CreateEx(10, 40, 60, 40, p, WM_CF_SHOW, 0, 2, nullptr);
    // Filling and focusing the list has to be silent, because any notification would delete it
    // before the Down key arrives.
    LISTBOX_AddString(l, "a");
    LISTBOX_AddString(l, "b");
    WM_SetFocus(l);
    Press(GUI_KEY_DOWN);
    EXPECT_FALSE(WM_IsWindow(l));
    WM_HWIN d = DROPDOWN_CreateEx(10, 40, 60, 60, p, WM_CF_SHOW, 0, 3);
    DROPDOWN_AddString(d, "a");
    DROPDOWN_AddString(d, "b");
    DROPDOWN_Expand(d);
    // No WM_SetFocus precedes this key; once expanded, the drop-down is expected to get it.
    Press(GUI_KEY_DOWN);
    EXPECT_FALSE(WM_IsWindow(d));
    GUI_Exec();
    // The open list has a dump entry of its own, so this proves that it went together with its
    // drop-down.
    EXPECT_EQ(WM_DumpScreen().find("DROPDOWN_LIST"), std::string::npos);
    EXPECT_EQ(Take(), (Events{"n1", "n4", "n4"}));
}

// ---- CHECKBOX ----

TEST_F(Values, CheckboxTogglesOnEnterAndSpaceAndReportsEachChange) {
    WM_HWIN c = CHECKBOX_CreateEx(10, 10, 80, 20, parent, WM_CF_SHOW, 0, 0x120);
    WM_SetFocus(c);
    Stroke(GUI_KEY_SPACE);
    EXPECT_EQ(CHECKBOX_IsChecked(c), 1);
    Stroke(GUI_KEY_ENTER);
    EXPECT_EQ(CHECKBOX_IsChecked(c), 0);
    Press(GUI_KEY_DOWN);
    EXPECT_EQ(Take(), (Events{"n5@288", "n5@288", "k19"}));
}

// Five calls make two real changes, 0 to 1 and 1 to 0, and so two reports. Unlike a button, a
// checkbox does report changes made by the program.
TEST_F(Values, CheckboxReportsProgramChangesButNotRepeats) {
    WM_HWIN c = CHECKBOX_CreateEx(10, 10, 80, 20, parent, WM_CF_SHOW, 0, 0x120);
    CHECKBOX_Check(c);
    CHECKBOX_Check(c);
    CHECKBOX_SetState(c, 1);
    CHECKBOX_Uncheck(c);
    CHECKBOX_SetState(c, 0);
    EXPECT_EQ(Take(), (Events{"n5@288", "n5@288"}));
    CHECKBOX_SetText(c, "A, B");
    CHECKBOX_Check(c);
    GUI_Exec();
    EXPECT_TRUE(DumpHas("text=\"A, B\" checked=1"));
}

// ---- RADIO ----

struct RadioCase {
    // The value asked for; it may lie outside the items.
    int set;
    int expected;
    // Whether the clamped value differs from 1, the value the test sets beforehand.
    bool reported;
};

class RadioClamp : public WidgetTest, public ::testing::WithParamInterface<RadioCase> {};

TEST_P(RadioClamp, ValueStaysAmongTheItems) {
    // The ninth entry, 0x0F04, packs the spacing 15 into the high byte and the item count 4 into
    // the low byte, so values run from 0 to 3.
    const GUI_WIDGET_CREATE_INFO row = {
        RADIO_CreateIndirect, "Type", 0x150, 30, 2, 80, 0, 0, 0x0F04, 0};
    WM_HWIN r = RADIO_CreateIndirect(&row, parent, 0, 0, nullptr);
    // Starts from 1 rather than 0, so that going to the first item counts as a change too.
    RADIO_SetValue(r, 1);
    Take();
    RADIO_SetValue(r, GetParam().set);
    EXPECT_EQ(RADIO_GetValue(r), GetParam().expected);
    // What counts is the value after clamping: 4 becomes 3, differs from 1 and gives one report,
    // while 1 stays 1 and gives none.
    EXPECT_EQ(Take().size(), GetParam().reported ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, RadioClamp,
                         ::testing::Values(RadioCase{-5, 0, true}, RadioCase{0, 0, true},
                                           RadioCase{1, 1, false}, RadioCase{3, 3, true},
                                           RadioCase{4, 3, true}, RadioCase{1000, 3, true}));

// Both rows have height 0, so the control works out its own height from count, spacing and font. A
// parameter of 0 falls back to two items at the default spacing.
TEST_F(Values, RadioParameterGivesItemsAndSpacing) {
    const GUI_WIDGET_CREATE_INFO four = {RADIO_CreateIndirect, "", 1, 0, 0, 80, 0, 0, 0x0F04, 0};
    const GUI_WIDGET_CREATE_INFO plain = {RADIO_CreateIndirect, "", 2, 0, 0, 80, 0, 0, 0, 0};
    WM_HWIN r4 = RADIO_CreateIndirect(&four, parent, 0, 0, nullptr);
    WM_HWIN r2 = RADIO_CreateIndirect(&plain, parent, 0, 100, nullptr);
    EXPECT_EQ(RADIO_GetNumItems(r4), 4);
    EXPECT_EQ(RADIO_GetNumItems(r2), 2);
    // Three gaps of 15 pixels and one item; two items RADIO_SPACING_DEFAULT apart.
    int item = GUI_GetYSizeOfFont(&GUI_Font13_1);
    EXPECT_EQ(WM_GetWindowSizeY(r4), 3 * 15 + item);
    EXPECT_EQ(WM_GetWindowSizeY(r2), RADIO_SPACING_DEFAULT + item);
    RADIO_SetText(r4, "Airfield", 0);
    RADIO_SetText(r4, "Glider site", 3);
    // Index 4 is one past the last of the four items; the dump below still shows four entries,
    // with empty strings for those never set.
    RADIO_SetText(r4, "ignored", 4);
    GUI_Exec();
    EXPECT_TRUE(DumpHas("items=[\"Airfield\",\"\",\"\",\"Glider site\"] value=0"));
}

// Traced: Up stays at 0, Down gives 1, Right gives 2, Down stays at 2 and Left gives 1, which
// makes three reports. Arrow keys that change nothing are still used up and do not reach the
// parent; Enter does, as k13.
TEST_F(Values, RadioKeysStepAndStopAtTheEnds) {
    WM_HWIN r = RADIO_CreateEx(0, 0, 80, 0, parent, WM_CF_SHOW, 0, 0x150, 3, 0);
    WM_SetFocus(r);
    Press(GUI_KEY_UP); // already the first: nothing
    Press(GUI_KEY_DOWN);
    Press(GUI_KEY_RIGHT);
    Press(GUI_KEY_DOWN); // already the last
    EXPECT_EQ(RADIO_GetValue(r), 2);
    Press(GUI_KEY_LEFT);
    EXPECT_EQ(RADIO_GetValue(r), 1);
    Press(GUI_KEY_ENTER);
    EXPECT_EQ(Take(), (Events{"n5@336", "n5@336", "n5@336", "k13"}));
}

// ---- SLIDER ----

struct SliderCase {
    int min, max, set, expected;
};

class SliderRange : public WidgetTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderRange, ValueStaysInTheRange) {
    const SliderCase& c = GetParam();
    WM_HWIN s = SLIDER_CreateEx(0, 0, 40, 15, parent, WM_CF_SHOW, 0, 0x131);
    // The range comes first because SLIDER_SetValue clamps to the range in force at that moment.
    SLIDER_SetRange(s, c.min, c.max);
    SLIDER_SetValue(s, c.set);
    EXPECT_EQ(SLIDER_GetValue(s), c.expected);
}

// The reversed range 20 to 0 behaves as 0 to 20, so 30 is clamped to 20. The range 5 to 5 leaves a
// single value, so setting 0 gives 5.
INSTANTIATE_TEST_SUITE_P(Table, SliderRange,
                         ::testing::Values(SliderCase{0, 20, 10, 10}, SliderCase{0, 20, -1, 0},
                                           SliderCase{0, 20, 21, 20}, SliderCase{0, 8, 8, 8},
                                           SliderCase{20, 0, 30, 20}, // reversed range
                                           SliderCase{-40, 40, -41, -40}, SliderCase{5, 5, 0, 5}));

// The first Take() sees one report, since setting 20 a second time changes nothing. The second
// sees four: the range change that moves 20 to 8, then Left, Down and Up. Right at the maximum is
// silent and is not passed to the parent. Down and Up cancel out, so the value ends at the 7 that
// Left gave.
TEST_F(Values, SliderReportsKeysProgramChangesAndRangeMoves) {
    WM_HWIN s = SLIDER_CreateEx(0, 0, 40, 15, parent, WM_CF_SHOW, 0, 0x130);
    SLIDER_SetRange(s, 0, 20);
    SLIDER_SetValue(s, 20);
    SLIDER_SetValue(s, 20);
    EXPECT_EQ(Take(), Events{"n5@304"});
    SLIDER_SetRange(s, 0, 8); // moves the value into the new range
    EXPECT_EQ(SLIDER_GetValue(s), 8);
    WM_SetFocus(s);
    Press(GUI_KEY_RIGHT); // at the maximum already
    Press(GUI_KEY_LEFT);
    Press(GUI_KEY_DOWN);
    Press(GUI_KEY_UP);
    EXPECT_EQ(SLIDER_GetValue(s), 7);
    EXPECT_EQ(Take(), (Events{"n5@304", "n5@304", "n5@304", "n5@304"}));
}

// At either end one more step would overflow an int, so Inc, Dec and the keys have to compare with
// the limit before they step. The width of this range does not fit an int either, which the thumb
// position below exercises.
TEST_F(Values, SliderOverTheWholeIntRange) {
    WM_HWIN s = SLIDER_CreateEx(0, 0, 100, 20, parent, WM_CF_SHOW, 0, 0x130);
    SLIDER_SetRange(s, INT_MIN, INT_MAX);
    SLIDER_SetValue(s, INT_MAX);
    SLIDER_Inc(s);
    WM_SetFocus(s);
    Press(GUI_KEY_RIGHT);
    EXPECT_EQ(SLIDER_GetValue(s), INT_MAX);
    SLIDER_SetValue(s, INT_MIN);
    SLIDER_Dec(s);
    Press(GUI_KEY_LEFT);
    EXPECT_EQ(SLIDER_GetValue(s), INT_MIN);
    // Value 0 lies in the middle: the thumb (7 pixels) stands at 46 .. 52,
    // with a light line through its centre.
    SLIDER_SetValue(s, 0);
    // Takes the focus off the slider, so the pixels are those of its unfocused look.
    WM_SetFocus(parent);
    GUI_Exec();
    // The thumb has 100 - 7 = 93 pixels of travel, and half of that rounds down to 46. Pixels 47
    // and 51 lie on either side of the light centre line at 49; 20 and 80 lie well clear of the
    // thumb.
    EXPECT_EQ(LCD_GetPixel(47, 4), 0);
    EXPECT_EQ(LCD_GetPixel(51, 4), 0);
    EXPECT_EQ(LCD_GetPixel(20, 4), 1);
    EXPECT_EQ(LCD_GetPixel(80, 4), 1);
}

// ---- SCROLLBAR ----

TEST_F(Values, ScrollbarValueRunsUpToItemsLessPage) {
    WM_HWIN b = SCROLLBAR_CreateAttached(parent, SCROLLBAR_CF_VERTICAL);
    SCROLLBAR_SetNumItems(b, 10);
    SCROLLBAR_SetPageSize(b, 6);
    Take();
    SCROLLBAR_SetValue(b, 9);
    EXPECT_EQ(SCROLLBAR_GetValue(b), 4);
    SCROLLBAR_AddValue(b, -10);
    EXPECT_EQ(SCROLLBAR_GetValue(b), 0);
    SCROLLBAR_Inc(b);
    EXPECT_EQ(Take(), (Events{"n5", "n5", "n5"}));
    SCROLLBAR_SetNumItems(b, 6); // only one page now: clamped without a report
    EXPECT_EQ(SCROLLBAR_GetValue(b), 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Values, ScrollbarCountsAsLargeAsAnIntHolds) {
    WM_HWIN b = SCROLLBAR_CreateEx(0, 0, 100, 10, parent, WM_CF_SHOW, 0, 0x140);
    SCROLLBAR_SetNumItems(b, 100);
    SCROLLBAR_SetPageSize(b, 10);
    SCROLLBAR_SetValue(b, 5);
    // 5 + INT_MAX does not fit an int, so the sum has to be limited without wrapping; the result
    // is 100 - 10 = 90.
    SCROLLBAR_AddValue(b, INT_MAX);
    EXPECT_EQ(SCROLLBAR_GetValue(b), 90);
    SCROLLBAR_AddValue(b, INT_MIN);
    EXPECT_EQ(SCROLLBAR_GetValue(b), 0);
    // Half of all items in view, at the end: the thumb fills the right half of
    // the track (x 10 .. 89 between the arrow boxes).
    SCROLLBAR_SetNumItems(b, INT_MAX);
    // Scaling counts this large to the 80 pixels of track would overflow an int if multiplied
    // directly, so the pixels below check the arithmetic as well as the drawing.
    SCROLLBAR_SetPageSize(b, INT_MAX / 2);
    SCROLLBAR_SetValue(b, INT_MAX);
    EXPECT_EQ(SCROLLBAR_GetValue(b), INT_MAX - INT_MAX / 2);
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(30, 5), 1);
    EXPECT_EQ(LCD_GetPixel(60, 5), 0);
    EXPECT_EQ(LCD_GetPixel(87, 5), 0);
}

// The map window covers x 400 to 639 and y 0 to 239, and the bars are 10 pixels thick. While both
// exist, each stops 10 pixels short of the corner. The horizontal bar was attached first, so it
// had to give way when the vertical one came.
TEST_F(Values, AttachedScrollbarsKeepToTheirEdgesAndLeaveTheCorner) {
    WM_HWIN map = WM_CreateWindowAsChild(400, 0, 240, 240, parent, WM_CF_SHOW, nullptr, 0);
    WM_HWIN h = SCROLLBAR_CreateAttached(map, SCROLLBAR_CF_HORIZONTAL);
    WM_HWIN v = SCROLLBAR_CreateAttached(map, SCROLLBAR_CF_VERTICAL);
    GUI_RECT r;
    WM_GetWindowRectEx(h, &r);
    EXPECT_EQ((std::vector<int>{r.x0, r.y0, r.x1, r.y1}), (std::vector<int>{400, 230, 629, 239}));
    WM_GetWindowRectEx(v, &r);
    EXPECT_EQ((std::vector<int>{r.x0, r.y0, r.x1, r.y1}), (std::vector<int>{630, 0, 639, 229}));
    WM_DeleteWindow(v);
    WM_GetWindowRectEx(h, &r);
    EXPECT_EQ(r.x1, 639); // the corner is the horizontal bar's again
}

// ---- EDIT ----

std::string Text(WM_HWIN e) {
    char buf[300];
    // Copies at most 299 characters and a terminator, far more than the texts in these tests need.
    EDIT_GetText(e, buf, sizeof buf);
    return buf;
}

struct EditCase {
    const char* name;
    const char* start;
    // Given at creation, so it already limits the starting text.
    int maxLen;
    // Characters and GUI_KEY_ codes mixed, sent in order as full strokes.
    std::vector<int> keys;
    const char* text;
    // Counted in characters from 0, which is before the first one.
    int cursor;
};

class EditKeys : public WidgetTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditKeys, TypeDeleteAndMove) {
    const EditCase& c = GetParam();
    WM_HWIN e = EDIT_CreateEx(0, 0, 100, 20, parent, WM_CF_SHOW, 0, 0x100, c.maxLen);
    // Leaves the cursor behind the last character; the rows that type or delete without moving
    // first depend on that.
    EDIT_SetText(e, c.start);
    WM_SetFocus(e);
    // Sends the releases as well, so a field that also typed on release would show doubled
    // letters.
    for (int k : c.keys) Stroke(k);
    EXPECT_EQ(Text(e), c.text);
    EXPECT_EQ(EDIT_GetCursorCharPos(e), c.cursor);
}

// In CursorStopsAtTheEnds the cursor starts at 2; Right keeps it there, three times Left gives 1,
// 0 and 0, and x goes in front: "xab" with the cursor at 1. The Latin-1 row checks that codes
// above 127 are stored as single bytes and not taken for control keys.
INSTANTIATE_TEST_SUITE_P(
    Table, EditKeys,
    ::testing::Values(
        EditCase{"TypesAtTheEnd", "ab", 10, {'c', 'd'}, "abcd", 4},
        EditCase{"StopsAtMaxLen", "", 5, {'a', 'b', 'c', 'd', 'e', 'f', 'g'}, "abcde", 5},
        EditCase{"Backspace", "abc", 10, {GUI_KEY_BACKSPACE}, "ab", 2},
        EditCase{"BackspaceAtStart", "abc", 10, {GUI_KEY_HOME, GUI_KEY_BACKSPACE}, "abc", 0},
        EditCase{"InsertsAtTheCursor", "ac", 10, {GUI_KEY_LEFT, 'b'}, "abc", 2},
        EditCase{"CursorStopsAtTheEnds",
                 "ab",
                 10,
                 {GUI_KEY_RIGHT, GUI_KEY_LEFT, GUI_KEY_LEFT, GUI_KEY_LEFT, 'x'},
                 "xab",
                 1},
        EditCase{"DeleteAtTheCursor", "abc", 10, {GUI_KEY_HOME, GUI_KEY_DELETE}, "bc", 0},
        EditCase{"Latin1Letters", "", 10, {0xE4, 0xDF, 0xB0}, "\xE4\xDF\xB0", 3},
        EditCase{"ControlKeysTypeNothing", "ab", 10, {1, 31, GUI_KEY_ENTER}, "ab", 2}),
    [](const ::testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

// '3' makes "123" and reports. '4' finds the field full: no report, and the key is not passed on
// either. Left moves the cursor to 2 silently, Enter and Up go to the parent as k13 and k17, and
// Backspace removes the '2', which leaves "13" and reports.
TEST_F(Values, EditReportsTypedChangesOnlyAndPassesOtherKeysOn) {
    WM_HWIN e = EDIT_CreateEx(0, 0, 100, 20, parent, WM_CF_SHOW, 0, 0x100, 3);
    EDIT_SetText(e, "12");
    WM_SetFocus(e);
    Press('3');
    Press('4'); // full: nothing changes
    Press(GUI_KEY_LEFT);
    Press(GUI_KEY_ENTER);
    Press(GUI_KEY_UP);
    Press(GUI_KEY_BACKSPACE);
    EXPECT_EQ(Take(), (Events{"n5@256", "k13", "k17", "n5@256"}));
    EXPECT_EQ(Text(e), "13");
}

// Needs no focus, as the keys go straight to the field. Traced: "Land", Backspace "Lan", Left puts
// the cursor at 2, 's' gives "Lasn", Right moves to the end and 'e' gives "Lasne".
TEST_F(Values, EditAddKeyTypesLikeTheKeyboard) {
    WM_HWIN e = EDIT_CreateEx(0, 0, 100, 20, parent, WM_CF_SHOW, 0, 0x100, 25);
    for (int k : std::vector<int>{'L', 'a', 'n', 'd', GUI_KEY_BACKSPACE, GUI_KEY_LEFT, 's',
                                  GUI_KEY_RIGHT, 'e'})
        EDIT_AddKey(e, k);
    // Where char is signed this arrives as -4 and has to be taken as 0xFC again.
    EDIT_AddKey(e, static_cast<char>('\xFC')); // a Latin-1 letter handed over as a char
    EDIT_AddKey(e, GUI_KEY_ENTER);             // not a key an edit field uses
    EXPECT_EQ(Text(e), "Lasne\xFC");
}

TEST_F(Values, EditTextIsCutToItsMaximumLength) {
    // A maximum length of 0 at creation selects the default, whereas 0 passed to EDIT_SetMaxLen
    // later changes nothing.
    WM_HWIN e = EDIT_CreateEx(0, 0, 100, 20, parent, WM_CF_SHOW, 0, 0x100, 0);
    EXPECT_EQ(EDIT_GetMaxLen(e), EDIT_MAXLEN_DEFAULT);
    EDIT_SetText(e, "Tschebyscheff");
    // Shortening cuts the text already there and pulls the cursor back from 13 to the new end, 5.
    EDIT_SetMaxLen(e, 5);
    EXPECT_EQ(Text(e), "Tsche");
    EXPECT_EQ(EDIT_GetCursorCharPos(e), 5);
    EDIT_SetText(e, "0123456789");
    EXPECT_EQ(Text(e), "01234");
    EDIT_SetMaxLen(e, 0); // ignored
    EXPECT_EQ(EDIT_GetMaxLen(e), 5);
    EXPECT_TRUE(Take().empty());
    char small[3];
    // Three bytes hold two characters and the terminator.
    EDIT_GetText(e, small, sizeof small);
    EXPECT_STREQ(small, "01");
}

TEST_F(Values, EditRowParameterIsItsMaximumLengthAndFlagsItsAlignment) {
    const GUI_WIDGET_CREATE_INFO row = {EDIT_CreateIndirect, "S hmax", 0x100, 5, 70, 55, 20,
                                        EDIT_CF_RIGHT,       12,       0};
    WM_HWIN e = EDIT_CreateIndirect(&row, parent, 0, 0, nullptr);
    EXPECT_EQ(EDIT_GetMaxLen(e), 12);
    EDIT_SetText(e, "1500 m");
    GUI_Exec();
    // Right-aligned two pixels inside the 1-pixel frame, vertically centred.
    GUI_SetFont(&GUI_Font13_1);
    // Measured rather than written as a number, so the expected position follows the font. The
    // text ends at 5 + 55 - 1 - 2 = 57, and the 13-pixel line sits (20 - 13) / 2 = 3 pixels below
    // the top at 70.
    int w = GUI_GetStringDistX("1500 m");
    std::string at =
        "draw at " + std::to_string(5 + 52 - w) + ",73 w=" + std::to_string(w) + " \"1500 m\"";
    EXPECT_TRUE(DumpHas(at)) << WM_DumpScreen();
}

} // namespace
