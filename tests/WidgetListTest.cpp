// The list widgets: LISTBOX, DROPDOWN and LISTVIEW. Selection rules when rows
// come and go, clamping, keys and reports, scrolling, and the drop-down's list.
#include "tests/WidgetTestUtil.h"

namespace {

using namespace widgettest;

class Lists : public WidgetTest {
protected:
    WM_HWIN Listbox(int rows, int height = 0) {
        // 13-pixel rows inside a 1-pixel frame.
        int h = height ? height : 5 * 13 + 2;
        WM_HWIN l = LISTBOX_CreateEx(10, 10, 120, h, parent, WM_CF_SHOW, 0, 0x110, nullptr);
        for (int i = 0; i < rows; ++i) LISTBOX_AddString(l, ("row " + std::to_string(i)).c_str());
        Take();
        return l;
    }
    static std::vector<std::string> Items(WM_HWIN l) {
        std::vector<std::string> out;
        char buf[40];
        for (int i = 0; i < LISTBOX_GetNumItems(l); ++i) {
            LISTBOX_GetItemText(l, static_cast<unsigned>(i), buf, sizeof buf);
            out.push_back(buf);
        }
        return out;
    }
};

// ---- Selection clamping ----

struct SelCase {
    int set, listbox, dropdown;
};

class SelectionClamp : public Lists, public ::testing::WithParamInterface<SelCase> {};

TEST_P(SelectionClamp, BeyondTheLastEntryIsTheLast) {
    WM_HWIN l = Listbox(5);
    WM_HWIN d = DROPDOWN_CreateEx(200, 10, 100, 80, parent, WM_CF_SHOW, 0, 0x180);
    WM_HWIN v = LISTVIEW_CreateEx(320, 10, 200, 100, parent, WM_CF_SHOW, 0, 0x200);
    LISTVIEW_AddColumn(v, 50, "A", GUI_TA_LEFT);
    for (int i = 0; i < 5; ++i) {
        DROPDOWN_AddString(d, "x");
        LISTVIEW_AddRow(v, nullptr);
    }
    LISTBOX_SetSel(l, GetParam().set);
    DROPDOWN_SetSel(d, GetParam().set);
    LISTVIEW_SetSel(v, GetParam().set);
    EXPECT_EQ(LISTBOX_GetSel(l), GetParam().listbox);
    EXPECT_EQ(DROPDOWN_GetSel(d), GetParam().dropdown);
    EXPECT_EQ(LISTVIEW_GetSel(v), GetParam().listbox);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectionClamp,
                         ::testing::Values(SelCase{0, 0, 0}, SelCase{3, 3, 3}, SelCase{4, 4, 4},
                                           SelCase{5, 4, 4}, SelCase{100, 4, 4}, SelCase{-1, -1, 0},
                                           SelCase{-7, -1, 0}));

TEST_F(Lists, EmptyListsSelectNothing) {
    WM_HWIN l = Listbox(0);
    WM_HWIN d = DROPDOWN_CreateEx(200, 10, 100, 80, parent, WM_CF_SHOW, 0, 0x180);
    LISTBOX_SetSel(l, 3);
    DROPDOWN_SetSel(d, 0);
    LISTBOX_IncSel(l);
    DROPDOWN_IncSel(d);
    EXPECT_EQ(LISTBOX_GetSel(l), -1);
    EXPECT_EQ(DROPDOWN_GetSel(d), -1);
    EXPECT_TRUE(Take().empty());
}

// ---- Rows coming and going ----

// One edit step of a list: insert text at index, delete index, or select index.
struct Step {
    char op; // 'i' insert, 'd' delete, 's' select, 'a' add at the end, '+' IncSel
    int index;
};

struct EditListCase {
    const char* name;
    int rows;
    int sel;
    std::vector<Step> steps;
    int expected;
    std::vector<std::string> items;
};

class ListEdits : public Lists, public ::testing::WithParamInterface<EditListCase> {};

TEST_P(ListEdits, SelectionFollowsItsRow) {
    const EditListCase& c = GetParam();
    WM_HWIN l = Listbox(c.rows);
    WM_HWIN d = DROPDOWN_CreateEx(200, 10, 100, 80, parent, WM_CF_SHOW, 0, 0x180);
    for (int i = 0; i < c.rows; ++i) DROPDOWN_AddString(d, ("row " + std::to_string(i)).c_str());
    LISTBOX_SetSel(l, c.sel);
    DROPDOWN_SetSel(d, c.sel);
    for (const Step& s : c.steps) {
        unsigned at = static_cast<unsigned>(s.index);
        switch (s.op) {
        case 'i':
            LISTBOX_InsertString(l, "new", at);
            DROPDOWN_InsertString(d, "new", at);
            break;
        case 'a':
            LISTBOX_AddString(l, "new");
            DROPDOWN_AddString(d, "new");
            break;
        case 'd':
            LISTBOX_DeleteItem(l, at);
            DROPDOWN_DeleteItem(d, at);
            break;
        case 's':
            LISTBOX_SetSel(l, s.index);
            DROPDOWN_SetSel(d, s.index);
            break;
        case '+':
            LISTBOX_IncSel(l);
            DROPDOWN_IncSel(d);
            break;
        }
    }
    EXPECT_EQ(LISTBOX_GetSel(l), c.expected);
    EXPECT_EQ(DROPDOWN_GetSel(d), c.expected);
    EXPECT_EQ(Items(l), c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListEdits,
    ::testing::Values(
        EditListCase{"FirstRowAddedIsSelected", 0, -1, {{'a', 0}}, 0, {"new"}},
        EditListCase{"ReplaceFirst", 3, 0, {{'d', 0}, {'i', 0}}, 0, {"new", "row 1", "row 2"}},
        EditListCase{"ReplaceMiddle", 3, 1, {{'d', 1}, {'i', 1}}, 1, {"row 0", "new", "row 2"}},
        EditListCase{"ReplaceLast", 3, 2, {{'d', 2}, {'i', 2}}, 2, {"row 0", "row 1", "new"}},
        EditListCase{"DeleteSelectedShowsTheNext", 3, 1, {{'d', 1}}, 1, {"row 0", "row 2"}},
        EditListCase{"DeleteSelectedLastShowsTheNewLast", 3, 2, {{'d', 2}}, 1, {"row 0", "row 1"}},
        EditListCase{"DeleteBeforeKeepsTheRow", 3, 2, {{'d', 0}}, 1, {"row 1", "row 2"}},
        EditListCase{"DeleteAfterKeepsTheRow", 3, 0, {{'d', 2}}, 0, {"row 0", "row 1"}},
        EditListCase{
            "InsertBeforeKeepsTheRow", 3, 1, {{'i', 0}}, 2, {"new", "row 0", "row 1", "row 2"}},
        EditListCase{
            "InsertAtSelectedKeepsTheRow", 3, 1, {{'i', 1}}, 2, {"row 0", "new", "row 1", "row 2"}},
        EditListCase{"InsertBeyondTheEndAppends", 2, 0, {{'i', 99}}, 0, {"row 0", "row 1", "new"}},
        EditListCase{"DeleteAllThenAdd", 2, 1, {{'d', 1}, {'d', 0}, {'a', 0}}, 0, {"new"}},
        // The keyboard editor's addition: select one past the end, add, step down.
        EditListCase{"SelectPastEndAddStep",
                     3,
                     0,
                     {{'s', 3}, {'a', 0}, {'+', 0}},
                     3,
                     {"row 0", "row 1", "row 2", "new"}},
        EditListCase{
            "SelectPastEndAddStepOnEmpty", 0, -1, {{'s', 0}, {'a', 0}, {'+', 0}}, 0, {"new"}},
        EditListCase{"DeleteOutOfRangeIsIgnored", 2, 1, {{'d', 5}}, 1, {"row 0", "row 1"}},
        // Moving the selected last row up (delete, insert one place higher), then
        // appending: the appended row does not take the selection.
        EditListCase{"MoveLastUpThenAppend",
                     3,
                     2,
                     {{'d', 2}, {'i', 1}, {'a', 0}},
                     2,
                     {"row 0", "new", "row 1", "new"}}),
    [](const ::testing::TestParamInfo<EditListCase>& i) { return std::string(i.param.name); });

TEST_F(Lists, RowsComingAndGoingAreNotReported) {
    WM_HWIN l = Listbox(3);
    LISTBOX_SetSel(l, 1);
    Take();
    LISTBOX_DeleteItem(l, 1);
    LISTBOX_InsertString(l, "x", 0);
    LISTBOX_AddString(l, "y");
    LISTBOX_SetString(l, "z", 0);
    EXPECT_TRUE(Take().empty());
}

// ---- Keys and reports ----

TEST_F(Lists, ListboxKeysMoveTheSelectionAndReportChanges) {
    WM_HWIN l = Listbox(3);
    WM_SetFocus(l);
    Press(GUI_KEY_UP); // at the first row already
    Press(GUI_KEY_DOWN);
    Press(GUI_KEY_DOWN);
    Press(GUI_KEY_DOWN); // at the last row already
    Release(GUI_KEY_DOWN);
    Press(GUI_KEY_ENTER);
    Press(GUI_KEY_LEFT);
    EXPECT_EQ(LISTBOX_GetSel(l), 2);
    EXPECT_EQ(Take(), (Events{"n4@272", "n4@272", "k13", "k16"}));
    LISTBOX_SetSel(l, 2); // no change
    LISTBOX_DecSel(l);
    LISTBOX_SetSel(l, -1);
    LISTBOX_DecSel(l); // nothing selected: stays so
    LISTBOX_IncSel(l); // from none to the first
    EXPECT_EQ(LISTBOX_GetSel(l), 0);
    EXPECT_EQ(Take(), (Events{"n4@272", "n4@272", "n4@272"}));
}

// ---- Scrolling ----

struct ScrollCase {
    std::vector<int> sels;
    int top;
};

class AutoScroll : public Lists, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(AutoScroll, SelectionStaysInView) {
    WM_HWIN l = Listbox(20); // five rows in view
    for (int s : GetParam().sels) LISTBOX_SetSel(l, s);
    EXPECT_EQ(LISTBOX_GetTopIndex(l), GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(Table, AutoScroll,
                         ::testing::Values(ScrollCase{{4}, 0}, ScrollCase{{5}, 1},
                                           ScrollCase{{10}, 6}, ScrollCase{{10, 8}, 6},
                                           ScrollCase{{10, 2}, 2}, ScrollCase{{19}, 15},
                                           ScrollCase{{99}, 15}, ScrollCase{{19, -1}, 15}));

TEST_F(Lists, DeletingRowsPullsTheViewBack) {
    WM_HWIN l = Listbox(20);
    LISTBOX_SetSel(l, 19);
    for (int i = 19; i >= 3; --i) LISTBOX_DeleteItem(l, static_cast<unsigned>(i));
    EXPECT_EQ(LISTBOX_GetTopIndex(l), 0);
    EXPECT_EQ(LISTBOX_GetSel(l), 2);
}

TEST_F(Lists, AutomaticScrollBarComesAndGoesWithTheRows) {
    WM_HWIN l = Listbox(5);
    LISTBOX_SetAutoScrollV(l, 1);
    EXPECT_EQ(WM_GetFirstChild(l), 0); // five rows fit
    LISTBOX_AddString(l, "row 5");
    LISTBOX_SetSel(l, 5);
    WM_HWIN bar = WM_GetFirstChild(l);
    ASSERT_NE(bar, 0);
    EXPECT_EQ(SCROLLBAR_GetNumItems(bar), 6);
    EXPECT_EQ(SCROLLBAR_GetPageSize(bar), 5);
    EXPECT_EQ(SCROLLBAR_GetValue(bar), 1);
    EXPECT_EQ(WM_GetWindowOrgX(bar) + WM_GetWindowSizeX(bar), WM_GetWindowOrgX(l) + 120);
    LISTBOX_DeleteItem(l, 0);
    EXPECT_EQ(WM_GetFirstChild(l), 0);
    EXPECT_EQ(LISTBOX_GetTopIndex(l), 0);
}

TEST_F(Lists, ScrollBarMovesTheView) {
    WM_HWIN l = Listbox(12);
    LISTBOX_SetAutoScrollV(l, 1);
    WM_HWIN bar = WM_GetFirstChild(l);
    ASSERT_NE(bar, 0);
    WM_SetFocus(bar);
    Press(GUI_KEY_DOWN);
    Press(GUI_KEY_DOWN);
    EXPECT_EQ(LISTBOX_GetTopIndex(l), 2);
    EXPECT_EQ(LISTBOX_GetSel(l), 0); // the view moved, not the selection
    EXPECT_TRUE(Take().empty());     // the list hears its bar; the page hears nothing
}

TEST_F(Lists, ListboxDumpShowsRowsSelectionAndTheRowsInView) {
    WM_HWIN l = Listbox(20);
    LISTBOX_SetSel(l, 7);
    GUI_Exec();
    std::string dump = WM_DumpScreen();
    EXPECT_NE(dump.find("sel=7 top=3"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"row 7\""), std::string::npos);
    EXPECT_FALSE(DumpHasDraw(13, 11, "\"row 0\"")); // scrolled away
    EXPECT_TRUE(DumpHasDraw(13, 11, "\"row 3\"")) << dump;
}

// ---- DROPDOWN ----

TEST_F(Lists, DropdownOpensBelowOnTopOfEverythingAndCollapsesBack) {
    WM_HWIN d = DROPDOWN_CreateEx(20, 20, 100, 80, parent, WM_CF_SHOW, 0, 0x180);
    for (const char* s : {"manual", "cycling", "compass"}) DROPDOWN_AddString(d, s);
    // A window created after the drop-down, where the list will open.
    WM_HWIN later = WM_CreateWindow(0, 40, 200, 100, WM_CF_SHOW, RecordingParent, 0);
    GUI_Exec();
    int field = WM_GetWindowSizeY(d);
    EXPECT_EQ(field, 13 + 2 + 2);
    DROPDOWN_Expand(d);
    WM_HWIN list = DROPDOWN_GetListbox(d);
    ASSERT_NE(list, 0);
    EXPECT_EQ(WM_GetParent(list), WM_HBKWIN);
    EXPECT_EQ(WM_GetWindowOrgY(list), 20 + field);
    EXPECT_EQ(WM_GetWindowSizeY(list), 3 * 13 + 2); // a row per entry: 80 leaves room for 4
    EXPECT_EQ(WM_HasFocus(d), 1);
    WM_BringToTop(later);
    GUI_Exec();
    // The list stays above the later window: its selected row is drawn inverted.
    EXPECT_EQ(LCD_GetPixel(WM_GetWindowOrgX(list) + 1, WM_GetWindowOrgY(list) + 1), 0);
    std::string dump = WM_DumpScreen();
    EXPECT_GT(dump.find("DROPDOWN_LIST"), dump.find("WM h=" + std::to_string(later)));
    EXPECT_NE(dump.find("expanded=1"), std::string::npos);
    DROPDOWN_Collapse(d);
    EXPECT_EQ(DROPDOWN_GetListbox(d), 0);
    EXPECT_FALSE(WM_IsWindow(list));
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(WM_GetWindowOrgX(d) + 1, 20 + field + 1), 1); // the later window again
    EXPECT_EQ(WM_DumpScreen().find("DROPDOWN_LIST"), std::string::npos);
    EXPECT_TRUE(DumpHas("expanded=0"));
}

// The open list holds as many rows as the drop-down has entries, as far as the room its height
// leaves allows (one row for an empty one): no empty rows, nothing of the field below showing.
TEST_F(Lists, DropdownListIsAsHighAsItsEntries) {
    for (auto [entries, rows] :
         {std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 2}, std::pair{4, 4}, std::pair{9, 4}}) {
        WM_HWIN d = DROPDOWN_CreateEx(20, 20, 100, 80, parent, WM_CF_SHOW, 0, 0x180);
        for (int i = 0; i < entries; ++i) DROPDOWN_AddString(d, "entry");
        DROPDOWN_Expand(d);
        WM_HWIN list = DROPDOWN_GetListbox(d);
        ASSERT_NE(list, 0);
        EXPECT_EQ(WM_GetWindowSizeY(list), rows * 13 + 2) << entries << " entries";
        WM_DeleteWindow(d);
    }
}

struct OpenCase {
    const char* name;
    int y;
    int flags;
    bool above;
};

class DropdownOpens : public Lists, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(DropdownOpens, DownUpOrWhereItFits) {
    WM_HWIN d =
        DROPDOWN_CreateEx(20, GetParam().y, 100, 70, parent, WM_CF_SHOW, GetParam().flags, 0x180);
    for (int i = 0; i < 9; ++i) DROPDOWN_AddString(d, "entry");
    DROPDOWN_Expand(d);
    WM_HWIN list = DROPDOWN_GetListbox(d);
    ASSERT_NE(list, 0);
    int top = WM_GetWindowOrgY(list), bottom = top + WM_GetWindowSizeY(list) - 1;
    if (GetParam().above) {
        EXPECT_EQ(bottom, GetParam().y - 1);
    } else {
        EXPECT_EQ(top, GetParam().y + WM_GetWindowSizeY(d));
    }
    EXPECT_GE(top, 0);
    EXPECT_LE(bottom, 239);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropdownOpens,
    ::testing::Values(OpenCase{"Down", 20, 0, false}, OpenCase{"Up", 175, DROPDOWN_CF_UP, true},
                      OpenCase{"DownWouldLeaveTheScreen", 200, 0, true},
                      OpenCase{"UpWouldLeaveTheScreen", 10, DROPDOWN_CF_UP, false}),
    [](const ::testing::TestParamInfo<OpenCase>& i) { return std::string(i.param.name); });

TEST_F(Lists, DropdownKeysMoveTheSelectionOpenOrClosed) {
    WM_HWIN d = DROPDOWN_CreateEx(20, 20, 100, 80, parent, WM_CF_SHOW, 0, 0x180);
    for (const char* s : {"a", "b", "c"}) DROPDOWN_AddString(d, s);
    WM_SetFocus(d);
    Take();
    Press(GUI_KEY_DOWN); // closed
    EXPECT_EQ(DROPDOWN_GetSel(d), 1);
    Press(GUI_KEY_ENTER); // opens
    EXPECT_NE(DROPDOWN_GetListbox(d), 0);
    Press(GUI_KEY_DOWN);
    Press(GUI_KEY_DOWN); // the last entry already
    Press(GUI_KEY_UP);
    EXPECT_EQ(DROPDOWN_GetSel(d), 1);
    Press(GUI_KEY_ENTER); // closes
    EXPECT_EQ(DROPDOWN_GetListbox(d), 0);
    DROPDOWN_Expand(d);
    Press(GUI_KEY_ESCAPE);
    EXPECT_EQ(DROPDOWN_GetListbox(d), 0);
    Press(GUI_KEY_ESCAPE); // closed: not used
    Press(GUI_KEY_LEFT);
    EXPECT_EQ(Take(), (Events{"n4@384", "n4@384", "n4@384", "k27", "k16"}));
}

TEST_F(Lists, DropdownStepFollowedByItsKeyMovesOnce) {
    WM_HWIN d = DROPDOWN_CreateEx(20, 20, 100, 80, parent, WM_CF_SHOW, 0, 0x180);
    for (int i = 0; i < 6; ++i) DROPDOWN_AddString(d, "x");
    DROPDOWN_Expand(d);
    Take();
    // Three detents one way as the soft-key machine sends them: step, then key.
    for (int i = 0; i < 3; ++i) {
        DROPDOWN_IncSel(d);
        Press(GUI_KEY_DOWN);
    }
    EXPECT_EQ(DROPDOWN_GetSel(d), 3);
    // Steps first, keys later (stored keys arrive at the next execution).
    DROPDOWN_DecSel(d);
    DROPDOWN_DecSel(d);
    GUI_StoreKeyMsg(GUI_KEY_UP, 1);
    GUI_StoreKeyMsg(GUI_KEY_UP, 1);
    GUI_Exec();
    EXPECT_EQ(DROPDOWN_GetSel(d), 1);
    // Keys alone, and a key against the last step, move by themselves.
    Press(GUI_KEY_DOWN);
    DROPDOWN_IncSel(d);
    Press(GUI_KEY_UP);
    EXPECT_EQ(DROPDOWN_GetSel(d), 2);
    // A step at the end of the list still takes its key.
    DROPDOWN_SetSel(d, 5);
    DROPDOWN_IncSel(d);
    Press(GUI_KEY_DOWN);
    Press(GUI_KEY_UP);
    EXPECT_EQ(DROPDOWN_GetSel(d), 4);
    EXPECT_EQ(Take().size(), 3u + 2u + 3u + 2u);
}

TEST_F(Lists, DropdownClosesWhenItLosesTheFocusOrIsDeleted) {
    WM_HWIN d = DROPDOWN_CreateEx(20, 20, 100, 80, parent, WM_CF_SHOW, 0, 0x180);
    DROPDOWN_AddString(d, "a");
    DROPDOWN_Expand(d);
    WM_SetFocus(parent);
    EXPECT_EQ(DROPDOWN_GetListbox(d), 0);
    DROPDOWN_Expand(d);
    WM_HWIN list = DROPDOWN_GetListbox(d);
    WM_DeleteWindow(parent);
    EXPECT_FALSE(WM_IsWindow(list));
}

TEST_F(Lists, DropdownWhoseListWasDeletedElsewhereOpensAgain) {
    WM_HWIN d = DROPDOWN_CreateEx(20, 20, 100, 80, parent, WM_CF_SHOW, 0, 0x180);
    DROPDOWN_AddString(d, "a");
    DROPDOWN_Expand(d);
    WM_DeleteWindow(DROPDOWN_GetListbox(d)); // a clean-up of the desktop's windows, say
    EXPECT_EQ(DROPDOWN_GetListbox(d), 0);
    GUI_Exec();
    EXPECT_TRUE(DumpHas("expanded=0"));
    DROPDOWN_Expand(d);
    EXPECT_TRUE(WM_IsWindow(DROPDOWN_GetListbox(d)));
}

TEST_F(Lists, DropdownListFollowsTheSelectionAndScrolls) {
    WM_HWIN d =
        DROPDOWN_CreateEx(20, 20, 120, 80, parent, WM_CF_SHOW, DROPDOWN_CF_AUTOSCROLLBAR, 0x180);
    for (int i = 0; i < 25; ++i) DROPDOWN_AddString(d, ("entry " + std::to_string(i)).c_str());
    DROPDOWN_SetSel(d, 20);
    DROPDOWN_Expand(d);
    WM_HWIN list = DROPDOWN_GetListbox(d);
    WM_HWIN bar = WM_GetFirstChild(list);
    ASSERT_NE(bar, 0);
    EXPECT_EQ(SCROLLBAR_GetValue(bar), 17); // four rows: 17 .. 20
    DROPDOWN_SetSel(d, 0);
    EXPECT_EQ(SCROLLBAR_GetValue(bar), 0);
    GUI_Exec();
    EXPECT_TRUE(DumpHas("DROPDOWN_LIST h=" + std::to_string(list)));
    EXPECT_TRUE(DumpHasDraw(23, 77, "\"entry 3\"\n"));
    EXPECT_FALSE(DumpHas("\"entry 4\"\n")) << WM_DumpScreen(); // rows 0 .. 3 only
}

TEST_F(Lists, DropdownRowFlagsOpenUpwardsAndScroll) {
    const GUI_WIDGET_CREATE_INFO row = {
        DROPDOWN_CreateIndirect, "Logbook", 0x180, 5, 175, 235, 70, 2, 0, 0};
    WM_HWIN d = DROPDOWN_CreateIndirect(&row, parent, 0, 0, nullptr);
    DROPDOWN_SetFont(d, &GUI_FontRounded18B);
    EXPECT_EQ(WM_GetWindowSizeY(d), 18 + 4);
    for (int i = 0; i < 5; ++i) DROPDOWN_AddString(d, "x");
    DROPDOWN_SetAutoScroll(d, 1);
    DROPDOWN_Expand(d);
    WM_HWIN list = DROPDOWN_GetListbox(d);
    EXPECT_EQ(WM_GetWindowOrgY(list) + WM_GetWindowSizeY(list), 175);
    EXPECT_EQ(WM_GetWindowSizeY(list), 2 * 18 + 2);
    EXPECT_NE(WM_GetFirstChild(list), 0);
}

// ---- LISTVIEW ----

TEST_F(Lists, ListviewHoldsColumnsRowsAndCells) {
    WM_HWIN v = LISTVIEW_CreateEx(5, 20, 180, 120, parent, WM_CF_SHOW, 0, 0x200);
    LISTVIEW_AddColumn(v, 55, "File", GUI_TA_LEFT);
    LISTVIEW_AddColumn(v, 50, "Date", GUI_TA_LEFT);
    LISTVIEW_AddColumn(v, 35, "Start", GUI_TA_LEFT);
    LISTVIEW_AddColumn(v, 35, "Size", GUI_TA_RIGHT);
    const char* row[] = {"62NX0051", "06/02/23", "10:24", "25kB"};
    const char* shortRow[] = {"62PX0051", nullptr};
    LISTVIEW_AddRow(v, row);
    LISTVIEW_AddRow(v, shortRow);
    LISTVIEW_AddRow(v, nullptr);
    LISTVIEW_SetItemText(v, 3, 1, "31kB");
    LISTVIEW_SetItemText(v, 9, 1, "ignored");
    EXPECT_EQ(LISTVIEW_GetNumRows(v), 3);
    EXPECT_EQ(LISTVIEW_GetNumColumns(v), 4);
    char buf[16];
    LISTVIEW_GetItemText(v, 3, 1, buf, sizeof buf);
    EXPECT_STREQ(buf, "31kB");
    LISTVIEW_GetItemText(v, 1, 2, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(LISTVIEW_GetSel(v), 0);
    GUI_Exec();
    EXPECT_TRUE(DumpHas("columns=[\"File\",\"Date\",\"Start\",\"Size\"] "
                        "rows=[[\"62NX0051\",\"06/02/23\",\"10:24\",\"25kB\"],"
                        "[\"62PX0051\",\"\",\"\",\"31kB\"],[\"\",\"\",\"\",\"\"]] sel=0"));
    // The right-aligned column ends two pixels before its edge.
    GUI_SetFont(&GUI_Font13_1);
    int x = 6 + 55 + 50 + 35 + 35 - 3 - GUI_GetStringDistX("25kB") + 1;
    EXPECT_TRUE(DumpHas("draw at " + std::to_string(x) + ",")) << WM_DumpScreen();
}

TEST_F(Lists, ListviewSelectsScrollsAndReports) {
    WM_HWIN v = LISTVIEW_CreateEx(5, 20, 180, 16 + 3 * 13 + 2, parent, WM_CF_SHOW, 0, 0x200);
    LISTVIEW_AddColumn(v, 100, "Name", GUI_TA_LEFT);
    for (int i = 0; i < 8; ++i) LISTVIEW_AddRow(v, nullptr);
    Take();
    WM_SetFocus(v);
    for (int i = 0; i < 4; ++i) Press(GUI_KEY_DOWN);
    EXPECT_EQ(LISTVIEW_GetSel(v), 4);
    LISTVIEW_SetSel(v, 50);
    EXPECT_EQ(LISTVIEW_GetSel(v), 7);
    LISTVIEW_DecSel(v);
    Press(GUI_KEY_ENTER);
    EXPECT_EQ(Take(), (Events{"n4@512", "n4@512", "n4@512", "n4@512", "n4@512", "n4@512", "k13"}));
    GUI_Exec();
    EXPECT_TRUE(DumpHas("sel=6 top=5"));
    LISTVIEW_DeleteAllRows(v);
    EXPECT_EQ(LISTVIEW_GetSel(v), -1);
    EXPECT_TRUE(Take().empty());
}

} // namespace
