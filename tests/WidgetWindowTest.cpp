// Windows that hold others and the text widgets: FRAMEWIN, WINDOW, MULTIPAGE,
// TEXT and MULTIEDIT, with the window manager's attach and repaint rules
// they rely on.
#include "tests/CaseName.h"
#include "tests/WidgetTestUtil.h"

#include <cstring>
#include <functional>

namespace {

using namespace widgettest;

// Builds frames, dialogs, pages and text fields, then checks where their windows land, which
// callback gets their messages and what is drawn. Positions come from the window manager's query
// functions, contents from the screen dump, and colours from single pixels, where 0 is dark and 1
// is light. GUI_Exec does the painting, so it runs before pixels are read. Children of the
// fixture's parent report to its journal, while the dialog callback writes to a separate log that
// the fixture does not clear. The last tests cover text getters and painting at very small sizes.
class Windows : public WidgetTest {};

// Lives across tests, so a test that compares the whole log has to clear it first.
std::vector<std::string> dialogLog;

// Logs the messages a dialog's owner cares about and draws nothing itself. The logged messages end
// here; anything else, such as unused keys, goes to WM_DefaultProc and can travel on.
void DialogCallback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_INIT_DIALOG: dialogLog.push_back("init"); break;
    case WM_PAINT: dialogLog.push_back("paint"); break;
    case WM_NOTIFY_PARENT:
        // Composed before the dialog is closed below, while the sender still exists and its id can
        // be read. The id is written even when it is 0, unlike in the journal.
        dialogLog.push_back("n" + std::to_string(m->Data.v) + "@" +
                            std::to_string(WM_GetId(m->hWinSrc)));
        if (m->Data.v == WM_NOTIFICATION_CLICKED) {
            // The box closes on a click, as a message box does.
            GUI_EndDialog(m->hWin, 0); // the client window: the frame goes with it
        }
        break;
    default: WM_DefaultProc(m);
    }
}

// The message box of the unit: frame, read-only text and one button.
const GUI_WIDGET_CREATE_INFO kMessageBox[] = {
    {FRAMEWIN_CreateIndirect, "Message", 0, 0, 0, 150, 120, 0, 0, 0},
    {MULTIEDIT_CreateIndirect, "", 0x190, 5, 5, 130, 60, 0, 0, 0},
    {BUTTON_CreateIndirect, "OK", 0x170, 45, 75, 60, 20, 0, 0, 0},
};

// The caller gets the frame's handle, but the callback and the rows after the first belong to the
// client window inside it. The expected positions are therefore the frame's origin plus border and
// title height plus the row's own offset.
TEST_F(Windows, FrameDialogCallbackRunsOnTheClientWindow) {
    dialogLog.clear();
    WM_HWIN box = GUI_CreateDialogBox(kMessageBox, 3, DialogCallback, WM_HBKWIN, 50, 30);
    ASSERT_NE(box, 0);
    WM_HWIN client = WM_GetClientWindow(box);
    EXPECT_NE(client, box);
    EXPECT_EQ(WM_GetParent(client), box);
    int border = FRAMEWIN_GetBorderSize(box), title = FRAMEWIN_GetTitleHeight(box);
    EXPECT_EQ(WM_GetWindowOrgX(client), 50 + border);
    EXPECT_EQ(WM_GetWindowOrgY(client), 30 + border + title);
    // The search starts at the frame and has to look deeper than its direct children, since the
    // button is a child of the client.
    WM_HWIN ok = WM_GetDialogItem(box, 0x170);
    EXPECT_EQ(WM_GetParent(ok), client);
    EXPECT_EQ(WM_GetWindowOrgY(ok), WM_GetWindowOrgY(client) + 75);
    // The two boxes of the unit need 100 pixels of client height for their buttons.
    EXPECT_GE(WM_GetWindowSizeY(client), 100);
    GUI_Exec();
    // Exactly one init, then one paint: creating the children sends the callback no notification.
    EXPECT_EQ(dialogLog, (std::vector<std::string>{"init", "paint"}));
    // The corners are inclusive: 50 + 150 - 1 = 199 and 30 + 120 - 1 = 149.
    EXPECT_TRUE(DumpHas("FRAMEWIN h=" + std::to_string(box) +
                        " id=0x0 rect=50,30,199,149 title=\"Message\" active=0"));
    // A knob push clicks the focused button; the click closes the box.
    WM_SetFocus(ok);
    // A press without its release, because the click already deletes the button in the middle of
    // its own notification: the callback ends the dialog, and the frame goes with the client.
    Press(GUI_KEY_SPACE);
    EXPECT_FALSE(WM_IsWindow(box));
    EXPECT_EQ(dialogLog.back(), "n1@368");
    GUI_Exec();
    EXPECT_FALSE(DumpHas("FRAMEWIN"));
}

TEST_F(Windows, FrameCreateGivesTitleActiveStateAndClient) {
    WM_HWIN f = FRAMEWIN_Create("Menu1", DialogCallback, WM_CF_SHOW, 280, 0, 359, 239);
    FRAMEWIN_SetActive(f, 1);
    GUI_Exec();
    EXPECT_TRUE(DumpHas("title=\"Menu1\" active=1"));
    EXPECT_TRUE(DumpHas("\"Menu1\""));
    // Two pixels in from the frame's corner at (280, 0), just inside the border, so this is the
    // title bar's first pixel.
    EXPECT_EQ(LCD_GetPixel(282, 2), 0); // the active title bar is dark
    FRAMEWIN_SetActive(f, 0);
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(282, 2), 1);
    EXPECT_EQ(FRAMEWIN_IsActive(f), 0);
    // Client and title follow the title font.
    WM_HWIN client = WM_GetClientWindow(f);
    int before = WM_GetWindowSizeY(client);
    EXPECT_EQ(WM_GetWindowOrgY(client), 2 + 13); // border and a 13-pixel title
    // The title grows from 13 to 16 pixels while the frame keeps its size, so the client starts 3
    // pixels lower and is 3 pixels shorter.
    FRAMEWIN_SetFont(f, &GUI_Font16B_1);
    EXPECT_EQ(WM_GetWindowSizeY(client), before - 3);
    EXPECT_EQ(WM_GetWindowOrgY(client), 2 + 16);
}

// The text has no use for Down, so the key climbs from text to client to frame to the recording
// parent. It must arrive exactly once: a level that passed it on twice would add a second k19.
TEST_F(Windows, KeysNobodyUsesTravelUpThroughClientAndFrame) {
    WM_HWIN f = FRAMEWIN_CreateEx(10, 10, 150, 120, parent, WM_CF_SHOW, 0, 0, "Box", nullptr);
    WM_HWIN t = TEXT_CreateEx(5, 5, 50, 15, WM_GetClientWindow(f), WM_CF_SHOW, 0, 1, "Hi");
    WM_SetFocus(t);
    Press(GUI_KEY_DOWN);
    EXPECT_EQ(Take(), Events{"k19"});
}

void PageCallback(WM_MESSAGE* m) {
    if (m->MsgId == WM_PAINT) {
        GUI_SetColor(GUI_BLACK);
        // Coordinates are relative to the window: the line spans the page's 350 pixels and appears
        // on the screen from (10, 3). The callback clears nothing, so any background has to come
        // from the WINDOW itself.
        GUI_DrawHLine(0, 0, 349);
        return;
    }
    WM_DefaultProc(m);
}

// If the background were cleared after the callback, the line at (10, 3) would be gone; if it were
// not cleared at all, (10, 50) would depend on what was there before.
TEST_F(Windows, WindowClearsItsBackgroundBeforeTheUserPaint) {
    const GUI_WIDGET_CREATE_INFO page[] = {
        {WINDOW_CreateIndirect, "Info", 0, 0, 0, 350, 234, 0x10, 0, 0},
        {TEXT_CreateIndirect, "GPS:", 0x160, 5, 5, 350, 15, 0, 0, 0},
    };
    WM_HWIN w = GUI_CreateDialogBox(page, 2, PageCallback, parent, 10, 3);
    ASSERT_NE(w, 0);
    // Unlike a frame, a WINDOW has no inner window: it is its own client.
    EXPECT_EQ(WM_GetClientWindow(w), w);
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(10, 3), 0);  // the user paint's line
    EXPECT_EQ(LCD_GetPixel(10, 50), 1); // the background
    EXPECT_TRUE(
        DumpHas("WINDOW h=" + std::to_string(w) + " id=0x0 rect=10,3,359,236 name=\"Info\""));
    // The test invalidates nothing itself, so the setter has to request the repaint that the next
    // GUI_Exec carries out.
    WINDOW_SetBkColor(w, GUI_BLACK);
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(10, 50), 0);
}

// ---- MULTIPAGE ----

TEST_F(Windows, MultipageShowsTheSelectedPageOnly) {
    WM_HWIN f = FRAMEWIN_Create("Menu2", nullptr, WM_CF_SHOW, 280, 0, 359, 239);
    WM_HWIN client = WM_GetClientWindow(f);
    WM_HWIN mp = MULTIPAGE_CreateEx(0, 0, WM_GetWindowSizeX(client), WM_GetWindowSizeY(client),
                                    client, WM_CF_SHOW, 0, 0);
    // Pages are children of this inner area, not of the MULTIPAGE itself.
    WM_HWIN area = WM_GetClientWindow(mp);
    ASSERT_NE(area, mp);
    // One page made in the page area, two made unattached and attached by AddPage.
    const GUI_WIDGET_CREATE_INFO pageRow = {WINDOW_CreateIndirect, "P", 0, 0, 0, 350, 234, 0, 0, 0};
    WM_HWIN p0 = GUI_CreateDialogBox(&pageRow, 1, nullptr, area, 0, 0);
    WM_HWIN p1 = GUI_CreateDialogBox(&pageRow, 1, nullptr, WM_UNATTACHED, 0, 0);
    WM_HWIN p2 = GUI_CreateDialogBox(&pageRow, 1, nullptr, WM_UNATTACHED, 0, 0);
    ASSERT_NE(p1, 0);
    EXPECT_EQ(WM_IsVisible(p1), 0); // belongs to no tree yet
    MULTIPAGE_AddPage(mp, p0, "User/Nav");
    MULTIPAGE_AddPage(mp, p1, "Wpt");
    MULTIPAGE_AddPage(mp, p2, "Logger");
    // Adding a page also selects it, so the third page, number 2, is in front.
    EXPECT_EQ(MULTIPAGE_GetSelection(mp), 2);
    EXPECT_EQ(WM_GetParent(p1), area);
    // A page made unattached at 0, 0 keeps that position relative to its new parent, which puts it
    // at the area's origin.
    EXPECT_EQ(WM_GetWindowOrgX(p1), WM_GetWindowOrgX(area));
    EXPECT_EQ(WM_GetWindowOrgY(p1), WM_GetWindowOrgY(area));
    Take();
    MULTIPAGE_SelectPage(mp, 1);
    // The pages share one place, so selecting one has to hide the others.
    EXPECT_EQ((std::vector<int>{WM_IsVisible(p0), WM_IsVisible(p1), WM_IsVisible(p2)}),
              (std::vector<int>{0, 1, 0}));
    MULTIPAGE_SelectPage(mp, 1); // no change
    MULTIPAGE_SelectPage(mp, 3); // no such page
    EXPECT_EQ(MULTIPAGE_GetSelection(mp), 1);
    EXPECT_EQ(MULTIPAGE_GetWindow(mp, 2), p2);
    GUI_Exec();
    EXPECT_TRUE(DumpHas("pages=[\"User/Nav\",\"Wpt\",\"Logger\"] sel=1"));
    // Page numbers wrap the way the menu's "Page" key does.
    for (int i = 0; i < 3; ++i) {
        // Steps from 1 to 2, then (2 + 1) % 3 = 0, then 1, so three steps end where they began.
        int next = (MULTIPAGE_GetSelection(mp) + 1) % MULTIPAGE_GetNumPages(mp);
        MULTIPAGE_SelectPage(mp, static_cast<unsigned>(next));
    }
    EXPECT_EQ(MULTIPAGE_GetSelection(mp), 1);
    // Deletes the page's window along with its tab. The selection stays at number 1, which now
    // means the former page 2, and that page has to become visible.
    MULTIPAGE_DeletePage(mp, 1, 1);
    EXPECT_FALSE(WM_IsWindow(p1));
    EXPECT_EQ(MULTIPAGE_GetSelection(mp), 1);
    EXPECT_EQ(WM_IsVisible(p2), 1);
    // Deleting the frame takes the whole tree with it: client, MULTIPAGE, area and the two
    // remaining pages.
    WM_DeleteWindow(f);
    EXPECT_FALSE(WM_IsWindow(p0));
    EXPECT_FALSE(WM_IsWindow(p2));
}

TEST_F(Windows, AttachingKeepsThePositionRelativeToTheParent) {
    WM_HWIN a = WM_CreateWindowAsChild(100, 50, 200, 100, parent, WM_CF_SHOW, nullptr, 0);
    WM_HWIN w = WM_CreateWindowAsChild(5, 7, 10, 10, WM_UNATTACHED, WM_CF_SHOW, nullptr, 0);
    EXPECT_EQ(WM_GetParent(w), 0);
    // The space after the handle matters: without it, handle 1 would also be found in "h=12".
    EXPECT_FALSE(DumpHas("h=" + std::to_string(w) + " "));
    // The stored offset of 5, 7 now counts from the parent at 100, 50, which gives 105, 57.
    // WM_AttachWindowAt below replaces the offset instead of keeping it.
    WM_AttachWindow(w, a);
    EXPECT_EQ(WM_GetWindowOrgX(w), 105);
    EXPECT_EQ(WM_GetWindowOrgY(w), 57);
    WM_AttachWindowAt(w, parent, 1, 2);
    EXPECT_EQ(WM_GetWindowOrgX(w), 1);
    EXPECT_EQ(WM_GetParent(w), parent);
    WM_AttachWindow(a, a); // a window cannot become its own child
    EXPECT_EQ(WM_GetParent(a), parent);
    // The window still exists after this, but it is invisible and no longer appears in the dump.
    WM_DetachWindow(w);
    EXPECT_EQ(WM_IsVisible(w), 0);
    GUI_Exec();
    EXPECT_FALSE(DumpHas("h=" + std::to_string(w) + " "));
}

// The box around both areas runs from (10, 10) to (310, 210) and encloses the button, although
// neither area touches it. The parent clears that box to white, so the button has to be painted
// again or its black pixel at (130, 70) is lost.
TEST_F(Windows, TransparentWindowsAreRepaintedOverARepaintedParent) {
    WM_HWIN b = BUTTON_CreateEx(100, 60, 60, 20, parent, WM_CF_SHOW, 0, 1);
    BUTTON_SetBkColor(b, 0, GUI_BLACK);
    GUI_Exec();
    ASSERT_EQ(LCD_GetPixel(130, 70), 0);
    // Two small areas on either side: the parent repaints the box around both.
    GUI_RECT left{10, 10, 20, 20}, right{300, 200, 310, 210};
    WM_InvalidateRect(parent, &left);
    WM_InvalidateRect(parent, &right);
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(130, 70), 0);
}

// ---- TEXT ----

TEST_F(Windows, TextIsAlignedInItsWindow) {
    const GUI_WIDGET_CREATE_INFO rows[] = {
        {TEXT_CreateIndirect, "MC", 0x163, 3, 220, 23, 17, 0, 0, 0},
        {TEXT_CreateIndirect, "GP +120 m", 0x166, 25, 65, 120, 18, GUI_TA_HCENTER, 0, 0},
        {TEXT_CreateIndirect, "1/3", 0x164, 167, 80, 25, 20, GUI_TA_RIGHT, 0, 0},
    };
    // One row per alignment: left, centred and right.
    for (const auto& r : rows) TEXT_CreateIndirect(&r, parent, 0, 0, nullptr);
    GUI_Exec();
    // Has to be the font the widgets draw with, or the measured widths would not match the dump.
    GUI_SetFont(&GUI_Font13_1);
    int gp = GUI_GetStringDistX("GP +120 m"), idx = GUI_GetStringDistX("1/3");
    // Left-aligned text starts at the window's corner whatever its width, so the check leaves the
    // width open.
    EXPECT_TRUE(DumpHasDraw(3, 220, "\"MC\""));
    EXPECT_TRUE(DumpHas("draw at " + std::to_string(25 + (120 - gp) / 2) +
                        ",65 w=" + std::to_string(gp) + " \"GP +120 m\""));
    EXPECT_TRUE(DumpHas("draw at " + std::to_string(167 + 25 - idx) +
                        ",80 w=" + std::to_string(idx) + " \"1/3\""));
}

TEST_F(Windows, TransparentTextLeavesNoTraceOfItsOldText) {
    WM_HWIN t = TEXT_CreateEx(10, 10, 100, 20, parent, WM_CF_SHOW, 0, 0x160, "WWWWWWW");
    TEXT_SetFont(t, &GUI_Font20B_1);
    GUI_Exec();
    auto ink = [] {
        int n = 0;
        // Counts the dark pixels in exactly the text's window, x 10 to 109 and y 10 to 29.
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 110; ++x) n += LCD_GetPixel(x, y) == 0;
        return n;
    };
    int wide = ink();
    TEXT_SetText(t, "i");
    GUI_Exec();
    EXPECT_GT(wide, 0);
    // One "i" needs far less ink than seven "W"s. If the old letters were not cleared, the count
    // would stay near the old one and well above a fifth of it.
    EXPECT_LT(ink(), wide / 5);
    EXPECT_TRUE(DumpHas("text=\"i\""));
    EXPECT_FALSE(DumpHas("\"WWWWWWW\""));
}

TEST_F(Windows, TextColoursAndLines) {
    WM_HWIN t = TEXT_CreateEx(10, 10, 100, 40, parent, WM_CF_SHOW, 0, 0x160, "Line 1\nLine 2");
    TEXT_SetBkColor(t, GUI_BLACK);
    TEXT_SetTextColor(t, GUI_WHITE);
    GUI_Exec();
    // The window's last pixel, 10 + 100 - 1 and 10 + 40 - 1, far from the text: the background
    // fills the window, not just the lines.
    EXPECT_EQ(LCD_GetPixel(109, 49), 0);
    EXPECT_TRUE(DumpHasDraw(10, 10, "\"Line 1\""));
    // The line break starts a new draw one font height lower, 10 + 13 = 23.
    EXPECT_TRUE(DumpHasDraw(10, 23, "\"Line 2\""));
    char buf[4];
    // The result is the number of characters copied, without the terminator, not the length of the
    // full text.
    EXPECT_EQ(TEXT_GetText(t, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "Lin");
}

// ---- MULTIEDIT ----

std::vector<std::string> DrawnLines(WM_HWIN h) {
    std::string dump = WM_DumpScreen();
    std::vector<std::string> lines;
    size_t at = dump.find("MULTIEDIT h=" + std::to_string(h));
    if (at == std::string::npos) return lines;
    at = dump.find('\n', at);
    while (at != std::string::npos && dump.compare(at + 1, 10, "  draw at ") == 0) {
        size_t q = dump.find('"', at + 1), end = dump.find('\n', at + 1);
        // Takes what stands between the first quote and the one before the line's end. With the
        // opening quote at 20 and the line break at 26, 26 - 20 - 2 = 4 characters remain.
        lines.push_back(dump.substr(q + 1, end - q - 2));
        at = end;
    }
    return lines;
}

struct WrapCase {
    // Also gives the case its name through casename::Ident, so two rows must not share a text.
    const char* text;
    // The expected lines from top to bottom, without the space at which a line was broken.
    std::vector<std::string> lines;
};

class MultieditWrap : public WidgetTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(MultieditWrap, WordsWrapAtTheFieldWidth) {
    WM_HWIN m = MULTIEDIT_CreateEx(5, 5, 130, 100, parent, WM_CF_SHOW, 0, 0x190, 0, nullptr);
    MULTIEDIT_SetFont(m, &GUI_Font16_1);
    MULTIEDIT_SetReadOnly(m, 1);
    MULTIEDIT_SetText(m, GetParam().text);
    // The lines are read from what was drawn, so the field has to be painted first.
    GUI_Exec();
    EXPECT_EQ(DrawnLines(m), GetParam().lines);
}

// Covers a text that fits, a break at a space, a forced break that drops the space before it, a
// word too long for the field, which is split between letters, and an empty text, which draws
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, MultieditWrap,
    ::testing::Values(
        WrapCase{"Start OK", {"Start OK"}},
        WrapCase{"A task is running! Clear task?", {"A task is running! Clear", "task?"}},
        WrapCase{"Save new data to \nFlash memory?", {"Save new data to", "Flash memory?"}},
        WrapCase{"OK: edit again\nCANCEL: cancel", {"OK: edit again", "CANCEL: cancel"}},
        WrapCase{"Tschebyscheffschebyscheff", {"Tschebyscheffschebysc", "heff"}}, WrapCase{"", {}}),
    [](const ::testing::TestParamInfo<WrapCase>& i) { return casename::Ident(i.param.text); });

// After 'c', Enter and 'd' the text is "abc\nd" with the cursor behind the 'd'. Up keeps the
// column and lands behind the 'a', which Backspace removes. The four edits report and Up does not.
TEST_F(Windows, MultieditKeysEditUnlessReadOnly) {
    WM_HWIN m = MULTIEDIT_CreateEx(5, 5, 130, 60, parent, WM_CF_SHOW, 0, 0x190, 0, "ab");
    WM_SetFocus(m);
    Press('c');
    Press(GUI_KEY_ENTER);
    Press('d');
    Press(GUI_KEY_UP);
    Press(GUI_KEY_BACKSPACE);
    char buf[16];
    MULTIEDIT_GetText(m, buf, sizeof buf);
    EXPECT_STREQ(buf, "bc\nd"); // Up went to the first line, one character in
    EXPECT_EQ(Take(), (Events{"n5@400", "n5@400", "n5@400", "n5@400"}));
    MULTIEDIT_SetReadOnly(m, 1);
    Press('x');
    Press(GUI_KEY_ENTER);
    Press(GUI_KEY_DOWN);
    MULTIEDIT_GetText(m, buf, sizeof buf);
    EXPECT_STREQ(buf, "bc\nd");
    // Read-only, the field hands typing keys to the parent: k120 is 'x' and k13 is Enter. It still
    // uses Down itself. MULTIEDIT_SetText works in this state too, without a report.
    EXPECT_EQ(Take(), (Events{"k120", "k13"}));
    MULTIEDIT_SetText(m, "new");
    EXPECT_TRUE(Take().empty());
    GUI_Exec();
    EXPECT_TRUE(DumpHas("text=\"new\" readonly=1"));
}

// ---- Text getters ----

// Asked for an entry that does not exist, or for the text of a window that is
// no such widget, every text getter leaves an empty string in the buffer: a
// caller that copies "the selected row" of an empty list shows nothing rather
// than what its buffer held.
TEST_F(Windows, TextGettersLeaveAnEmptyStringWhenThereIsNoText) {
    WM_HWIN list = LISTBOX_CreateEx(0, 0, 50, 50, parent, WM_CF_SHOW, 0, 1, nullptr);
    WM_HWIN drop = DROPDOWN_CreateEx(0, 0, 50, 50, parent, WM_CF_SHOW, 0, 2);
    WM_HWIN view = LISTVIEW_CreateEx(0, 0, 50, 50, parent, WM_CF_SHOW, 0, 3);
    // Two items, so index 2 in the table below is the first that does not exist.
    WM_HWIN radio = RADIO_CreateEx(0, 0, 50, 0, parent, WM_CF_SHOW, 0, 4, 2, 0);
    // A column but no rows, so it is the row that is missing when cell 0, 0 is asked for.
    LISTVIEW_AddColumn(view, 20, "A", GUI_TA_LEFT);
    WM_HWIN none = parent; // a window, but none of these widgets
    struct Getter {
        const char* name;
        std::function<int(char*, int)> get;
    };
    const std::vector<Getter> getters = {
        {"LISTBOX -1", [&](char* b, int n) { return LISTBOX_GetItemText(list, -1u, b, n); }},
        {"DROPDOWN 0", [&](char* b, int n) { return DROPDOWN_GetItemText(drop, 0, b, n); }},
        {"LISTVIEW row", [&](char* b, int n) { return LISTVIEW_GetItemText(view, 0, 0, b, n); }},
        {"RADIO 2", [&](char* b, int n) { return RADIO_GetText(radio, 2, b, n); }},
        {"BUTTON", [&](char* b, int n) { return BUTTON_GetText(none, b, n); }},
        {"CHECKBOX", [&](char* b, int n) { return CHECKBOX_GetText(none, b, n); }},
        {"TEXT", [&](char* b, int n) { return TEXT_GetText(none, b, n); }},
        {"EDIT",
         [&](char* b, int n) {
             // This wrapper and the two like it below ignore any result and return 0, so for them
             // just the buffer check means something.
             EDIT_GetText(none, b, n);
             return 0;
         }},
        {"FRAMEWIN",
         [&](char* b, int n) {
             FRAMEWIN_GetText(none, b, n);
             return 0;
         }},
        {"MULTIEDIT",
         [&](char* b, int n) {
             // Handle 0 stands for no window at all, a case the other entries do not cover.
             MULTIEDIT_GetText(0, b, n);
             return 0;
         }},
    };
    for (const Getter& g : getters) {
        char buf[8];
        // With the buffer full of X, a getter that wrote nothing would fail the comparison with
        // the empty string.
        std::memset(buf, 'X', sizeof buf); // no terminator anywhere
        EXPECT_EQ(g.get(buf, sizeof buf), 0) << g.name;
        EXPECT_STREQ(buf, "") << g.name;
        // A null buffer must be accepted even though the size claims 8 bytes.
        EXPECT_EQ(g.get(nullptr, 8), 0) << g.name;
    }
    // A text cut to the buffer: the result is what was copied.
    LISTBOX_AddString(list, "Neumarkt");
    char buf[5];
    // Five bytes hold four characters and the terminator, so the result is 4 and not the 8 of the
    // full text.
    EXPECT_EQ(LISTBOX_GetItemText(list, 0, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "Neum");
}

// ---- Any size ----

// Every kind paints at any size down to nothing, with its text, rows and focus,
// and draws nothing outside its window.
class AnySize : public WidgetTest, public ::testing::WithParamInterface<int> {};

TEST_P(AnySize, EveryKindPaintsInsideItsWindow) {
    int n = GetParam();
    // Serves both as the list box's strings, ended by the null pointer, and as the cells of the
    // list view's row.
    const char* rows[] = {"a", "b", "c", nullptr};
    // The lines below address these widgets by position, such as made[2] for the drop-down and
    // made[6] for the list view, so a new kind belongs at the end or those numbers must change.
    std::vector<WM_HWIN> made = {
        BUTTON_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, 0, 1),
        CHECKBOX_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, 0, 2),
        DROPDOWN_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, DROPDOWN_CF_AUTOSCROLLBAR, 3),
        EDIT_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, EDIT_CF_RIGHT, 4, 10),
        FRAMEWIN_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, FRAMEWIN_CF_ACTIVE, 5, "Frame",
                          nullptr),
        LISTBOX_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, 0, 6, rows),
        LISTVIEW_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, 0, 7),
        MULTIEDIT_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, 0, 8, 0, "some words to wrap"),
        MULTIPAGE_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, 0, 9),
        RADIO_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, 0, 10, 3, 0),
        SCROLLBAR_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, 0, 11),
        SCROLLBAR_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, SCROLLBAR_CF_VERTICAL, 12),
        SLIDER_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, 0, 13),
        SLIDER_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, SLIDER_CF_VERTICAL, 14),
        TEXT_CreateEx(20, 20, n, n, parent, WM_CF_SHOW, GUI_TA_HCENTER, 15, "Text\nlines"),
    };
    LISTBOX_SetAutoScrollV(made[5], 1);
    LISTVIEW_AddColumn(made[6], 30, "Col", GUI_TA_RIGHT);
    LISTVIEW_AddRow(made[6], rows);
    LISTVIEW_SetAutoScrollV(made[6], 1);
    MULTIPAGE_AddPage(made[8], 0, "Page");
    EDIT_SetText(made[3], "1013 hPa");
    for (WM_HWIN w : made) {
        ASSERT_NE(w, 0);
        // Focus comes before the paint, so that what a widget draws for the focus is checked as
        // well.
        WM_SetFocus(w);
        if (w == made[2]) DROPDOWN_Expand(w);
        GUI_Exec();
        // Makes the parent repaint the area the widget covered; a pixel drawn outside that area
        // would stay behind for the scan below.
        WM_HideWindow(w);
    }
    WM_SetFocus(parent); // closes the drop-down's list
    GUI_Exec();
    // Each widget was hidden after its paint: the parent shows white again
    // everywhere, so none of them drew beyond its window.
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) ASSERT_EQ(LCD_GetPixel(x, y), 1) << x << "," << y;
    }
}

// The small sizes are those where subtracting borders, titles or arrow boxes can leave nothing or
// a negative rest.
INSTANTIATE_TEST_SUITE_P(Table, AnySize, ::testing::Values(0, 1, 2, 3, 4, 5, 7, 12, 30),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "size" + std::to_string(i.param);
                         });

} // namespace
