// A gallery of every widget kind in a few states on the 640 x 240 panel,
// compared pixel for pixel with golden pictures. Blessing (NX_BLESS=1) also
// writes the first picture to docs/widget-gallery.png.
#include "core/kit/DIALOG.h"
#include "tests/Golden.h"
#include "tests/WidgetTestUtil.h"

namespace {

using namespace widgettest;

// Left: a framed dialog with the single-value widgets and a list.
const GUI_WIDGET_CREATE_INFO kWidgets[] = {
    {FRAMEWIN_CreateIndirect, "Widgets", 0, 0, 0, 322, 240, 0, 0, 0},
    {TEXT_CreateIndirect, "Text", 0x160, 4, 4, 40, 16, 0, 0, 0},
    {TEXT_CreateIndirect, "12.5 km", 0x161, 44, 0, 90, 20, GUI_TA_RIGHT, 0, 0},
    {EDIT_CreateIndirect, "Edit", 0x100, 4, 24, 64, 20, EDIT_CF_RIGHT, 0, 0},
    {EDIT_CreateIndirect, "Active", 0x101, 72, 24, 84, 20, EDIT_CF_RIGHT, 0, 0},
    {EDIT_CreateIndirect, "Name", 0x102, 160, 24, 152, 20, 0, 25, 0},
    {BUTTON_CreateIndirect, "OK", 0x170, 4, 50, 60, 20, 0, 0, 0},
    {BUTTON_CreateIndirect, "Cancel", 0x171, 70, 50, 60, 20, 0, 0, 0},
    {BUTTON_CreateIndirect, "Edit Data", 0x172, 136, 50, 80, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "Auto A", 0x120, 222, 50, 90, 20, 0, 0, 0},
    {RADIO_CreateIndirect, "Damping", 0x150, 4, 78, 80, 0, 0, 0x0F03, 0},
    {SLIDER_CreateIndirect, "Ctr", 0x130, 90, 80, 100, 20, 0, 0, 0},
    {SLIDER_CreateIndirect, "Vol", 0x131, 90, 106, 40, 15, 0, 0, 0},
    {SCROLLBAR_CreateIndirect, "Pan", 0x140, 136, 106, 54, 10, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "Wind", 0x180, 196, 80, 116, 80, DROPDOWN_CF_AUTOSCROLLBAR, 0, 0},
    {CHECKBOX_CreateIndirect, "Slave", 0x121, 196, 104, 116, 20, 0, 0, 0},
    {MULTIEDIT_CreateIndirect, "Question", 0x190, 4, 128, 150, 52, 0, 0, 0},
    {LISTBOX_CreateIndirect, "Tpt", 0x110, 160, 128, 152, 82, 0, 0, 0},
    {TEXT_CreateIndirect, "GP +120 m", 0x162, 4, 184, 150, 20, GUI_TA_HCENTER, 0, 0},
};

// Right: a menu frame with a MULTIPAGE of three pages.
const GUI_WIDGET_CREATE_INFO kLogger[] = {
    {WINDOW_CreateIndirect, "Logger", 0, 0, 0, 350, 234, 0x10, 0, 0},
    {TEXT_CreateIndirect, "Stored Flights", 0x160, 5, 3, 100, 15, 0, 0, 0},
    {LISTVIEW_CreateIndirect, "Interval", 0x200, 5, 20, 180, 70, 0, 0, 0},
    {TEXT_CreateIndirect, "Logbook", 0x162, 5, 110, 60, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "Logbook", 0x181, 5, 175, 235, 70, DROPDOWN_CF_UP, 0, 0},
    {TEXT_CreateIndirect, "dUTC", 0x165, 195, 20, 30, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "dUTC", 0x102, 230, 20, 70, 20, EDIT_CF_RIGHT, 0, 0},
};

// Neither test selects this page, so it shows up as a tab and in the dump's page list. Ids such as
// 0x150 and 0x180 also occur in the left dialog, which works because each lookup starts from one
// dialog.
const GUI_WIDGET_CREATE_INFO kWpt[] = {
    {WINDOW_CreateIndirect, "WP/Area", 0, 0, 0, 350, 200, 0x10, 0, 0},
    {TEXT_CreateIndirect, "Type", 0x160, 4, 5, 25, 15, 0, 0, 0},
    {RADIO_CreateIndirect, "Type", 0x150, 30, 3, 80, 0, 0, 0x0F04, 0},
    {TEXT_CreateIndirect, "Name", 0x161, 120, 5, 30, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "Name", 0x180, 155, 5, 150, 100, 0, 0, 0},
    {TEXT_CreateIndirect, "Elevation", 0x162, 120, 35, 45, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "H", 0x100, 170, 33, 60, 20, EDIT_CF_RIGHT, 0, 0},
};

// Id 0x123 is left out between the two columns of boxes; the tables in BuildRight carry a zero in
// that place. AfterKeys brings this page to the front as page 2.
const GUI_WIDGET_CREATE_INFO kMap[] = {
    {WINDOW_CreateIndirect, "Map", 0, 0, 0, 350, 234, 0x10, 0, 0},
    {TEXT_CreateIndirect, "Airspace:", 0x160, 5, 10, 60, 15, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "AS_AB", 0x120, 10, 30, 80, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "AS_CD", 0x121, 10, 55, 110, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "AS_E", 0x122, 10, 80, 80, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Elements:", 0x161, 125, 10, 60, 15, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "FLP", 0x124, 130, 30, 80, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "Wpt", 0x125, 130, 55, 80, 20, 0, 0, 0},
};

// Builds the whole screen once per test, so both tests start from the same state and the second
// picture does not depend on the first test having run.
class WidgetGallery : public WidgetTest {
protected:
    // The base set-up comes first because it makes the parent window that is deleted next. The
    // final GUI_Exec carries out the pending painting before a test changes anything.
    void SetUp() override {
        WidgetTest::SetUp();
        WM_DeleteWindow(parent); // the gallery fills the screen itself
        // The unit's start-up fonts for buttons, edit fields and lists.
        BUTTON_SetDefaultFont(&GUI_Font16B_1);
        // Default fonts reach only widgets created afterwards, so these calls must stay ahead of
        // BuildLeft and BuildRight.
        EDIT_SetDefaultFont(&GUI_Font16B_1);
        LISTBOX_SetDefaultFont(&GUI_Font16B_1);
        BuildLeft();
        BuildRight();
        GUI_Exec();
    }

    // Ids repeat between the dialogs, so the dialog handle decides which widget is meant.
    WM_HWIN Item(WM_HWIN dialog, int id) { return WM_GetDialogItem(dialog, id); }

    // The creation table gives places and flags; everything that makes up a state (texts, values,
    // selection, focus) is set here by id. The golden pictures and the dump checks in AfterKeys
    // rest on these values.
    void BuildLeft() {
        // The first row of the table is the frame and becomes the returned handle; the other rows
        // become widgets inside it. No callback is given, so the dialog has only its built-in
        // behaviour.
        left = GUI_CreateDialogBox(kWidgets, sizeof kWidgets / sizeof kWidgets[0], nullptr,
                                   WM_HBKWIN, 0, 0);
        FRAMEWIN_SetActive(left, 1);
        TEXT_SetFont(Item(left, 0x161), &GUI_Font20B_1);
        TEXT_SetFont(Item(left, 0x162), &GUI_Font16B_1);
        EDIT_SetText(Item(left, 0x100), "35.0");
        WM_HWIN active = Item(left, 0x101);
        EDIT_SetText(active, "1013 hPa");
        // The look of a number being edited with the knob.
        EDIT_SetBkColor(active, 0, GUI_WHITE);
        EDIT_SetTextColor(active, 1, GUI_BLACK);
        WIDGET_SetEffect(active, &WIDGET_Effect_3D);
        // Replaces the bold default from SetUp for this one field, so both weights appear in the
        // picture.
        EDIT_SetFont(Item(left, 0x102), &GUI_Font16_1);
        // The g ends the hex escape because it is not a hex digit; a letter from a to f there
        // would be read as part of the number. The text is 15 characters long, under the field's
        // limit of 25.
        EDIT_SetText(Item(left, 0x102), "Pegnitz \xC4gidius");
        BUTTON_SetBkColor(Item(left, 0x171), BUTTON_CI_UNPRESSED, GUI_BLACK);
        // Sets the pressed look directly, without focus or a key.
        BUTTON_SetPressed(Item(left, 0x172), 1);
        CHECKBOX_SetText(Item(left, 0x120), "Auto Angle");
        CHECKBOX_Check(Item(left, 0x120));
        CHECKBOX_SetText(Item(left, 0x121), "Slave NX320");
        WM_HWIN radio = Item(left, 0x150);
        RADIO_SetText(radio, "small", 0);
        RADIO_SetText(radio, "medium", 1);
        RADIO_SetText(radio, "large", 2);
        // Starts on the middle option so that one key step down in AfterKeys can still move it.
        RADIO_SetValue(radio, 1);
        SLIDER_SetRange(Item(left, 0x130), 0, 20);
        SLIDER_SetValue(Item(left, 0x130), 10);
        // Eleven ticks over 0 to 20 put one at every second value, and the value 10 falls on the
        // sixth.
        SLIDER_SetNumTicks(Item(left, 0x130), 11);
        SLIDER_SetRange(Item(left, 0x131), 0, 8);
        SLIDER_SetValue(Item(left, 0x131), 3);
        SLIDER_SetBkColor(Item(left, 0x131), 0x0000FF);
        SCROLLBAR_SetNumItems(Item(left, 0x140), 10);
        SCROLLBAR_SetPageSize(Item(left, 0x140), 6);
        // With 10 items and 6 in view the value can reach 4, so 2 puts the thumb in the middle of
        // its travel.
        SCROLLBAR_SetValue(Item(left, 0x140), 2);
        WM_HWIN wind = Item(left, 0x180);
        for (const char* s : {"manual", "cycling", "compass"}) DROPDOWN_AddString(wind, s);
        DROPDOWN_SetSel(wind, 1);
        WM_HWIN q = Item(left, 0x190);
        MULTIEDIT_SetReadOnly(q, 1);
        MULTIEDIT_SetFont(q, &GUI_Font16_1);
        MULTIEDIT_SetText(q, "A task is running! Clear task?");
        WM_HWIN list = Item(left, 0x110);
        LISTBOX_SetAutoScrollV(list, 1);
        for (const char* s : {"S: Start Neumarkt", "T1: Pegnitz", "T2: Amberg", "T3: Cham",
                              "T4: Weiden", "F: Finish Neumarkt"})
            LISTBOX_AddString(list, s);
        // Five rows of 16 pixels fit in the 82-pixel box with its frame, so row 4 is the last one
        // in view. One step down then selects row 5 and scrolls the top to 1, which AfterKeys
        // looks for.
        LISTBOX_SetSel(list, 4);
        // Gives the focus a fixed starting place. Opening a drop-down or the key test moves it on.
        WM_SetFocus(Item(left, 0x121));
    }

    // Creates the frame, then the page control, then the pages, since each step needs the handle
    // from the one before. The widgets are filled last, through the handles of their own page
    // dialogs.
    void BuildRight() {
        // The left dialog is 322 pixels wide, so starting at 323 leaves one free column, and 323 +
        // 317 reaches the panel's edge at 640.
        menu = FRAMEWIN_Create("Menu2", nullptr, WM_CF_SHOW, 323, 0, 317, 240);
        WM_HWIN client = WM_GetClientWindow(menu);
        // Takes its size from the client window, so it fits whatever the frame's title and border
        // leave over.
        pages = MULTIPAGE_CreateEx(0, 0, WM_GetWindowSizeX(client), WM_GetWindowSizeY(client),
                                   client, WM_CF_SHOW, 0, 0);
        // The page dialogs are made without a parent; MULTIPAGE_AddPage gives them their place in
        // the page control.
        logger = GUI_CreateDialogBox(kLogger, sizeof kLogger / sizeof kLogger[0], nullptr,
                                     WM_UNATTACHED, 0, 0);
        wpt = GUI_CreateDialogBox(kWpt, sizeof kWpt / sizeof kWpt[0], nullptr, WM_UNATTACHED, 0, 0);
        map = GUI_CreateDialogBox(kMap, sizeof kMap / sizeof kMap[0], nullptr, WM_UNATTACHED, 0, 0);
        MULTIPAGE_AddPage(pages, logger, "Logger");
        MULTIPAGE_AddPage(pages, wpt, "Wpt");
        MULTIPAGE_AddPage(pages, map, "Map");
        // A page with no window behind it: it has a tab, but nothing of its own to show.
        MULTIPAGE_AddPage(pages, 0, "Info");
        // Page 0 is the logger page, which holds the drop-down that the first test opens.
        MULTIPAGE_SelectPage(pages, 0);

        WM_HWIN flights = Item(logger, 0x200);
        // The columns come before the rows because a row is filled column by column. Neither row
        // array ends in a null, so each must have a text for all four columns.
        LISTVIEW_AddColumn(flights, 55, "File", GUI_TA_LEFT);
        LISTVIEW_AddColumn(flights, 50, "Date", GUI_TA_LEFT);
        LISTVIEW_AddColumn(flights, 35, "Start", GUI_TA_LEFT);
        LISTVIEW_AddColumn(flights, 35, "Size", GUI_TA_RIGHT);
        const char* row1[] = {"62NX0051", "06/02/23", "10:24", "25kB"};
        const char* row2[] = {"62PX0051", "06/02/25", "11:43", "31kB"};
        LISTVIEW_AddRow(flights, row1);
        LISTVIEW_AddRow(flights, row2);
        LISTVIEW_SetGridVis(flights, 1);
        WM_HWIN book = Item(logger, 0x181);
        DROPDOWN_SetFont(book, &GUI_FontRounded18B);
        DROPDOWN_AddString(book, " 1  07/09/05  11:12  12:13");
        DROPDOWN_AddString(book, " 2  07/09/06  14:12  16:13");
        EDIT_SetText(Item(logger, 0x102), "+2 h");

        WM_HWIN type = Item(wpt, 0x150);
        const char* kinds[] = {"Airfield", "Outlanding", "Glider site", "Ultralight"};
        for (unsigned i = 0; i < 4; ++i) RADIO_SetText(type, kinds[i], i);
        WM_HWIN names = Item(wpt, 0x180);
        for (const char* s : {"Amberg", "Cham", "Neumarkt", "Pegnitz"})
            DROPDOWN_AddString(names, s);
        EDIT_SetText(Item(wpt, 0x100), "418 m");

        // The two tables run in parallel. The slot with id 0 stands for the unused 0x123 and is
        // skipped before its id is looked up.
        const char* texts[] = {"A, B", "C, D, GP, TMZ", "E", "", "Airfields", "Waypoints"};
        const int ids[] = {0x120, 0x121, 0x122, 0, 0x124, 0x125};
        for (int i = 0; i < 6; ++i) {
            if (!ids[i]) continue;
            CHECKBOX_SetText(Item(map, ids[i]), texts[i]);
            // Box 2, the one labelled E, stays unchecked so that the space key in AfterKeys has
            // something to turn on.
            if (i != 2) CHECKBOX_Check(Item(map, ids[i]));
        }
    }

    // Zero until SetUp has built the screen. The inherited parent handle is no longer valid by
    // then, so tests must use these.
    WM_HWIN left = 0, menu = 0, pages = 0, logger = 0, wpt = 0, map = 0;
};

TEST_F(WidgetGallery, AtRestWithAnOpenDropDown) {
    DROPDOWN_Expand(Item(logger, 0x181)); // opens upwards over the flight list
    GUI_Exec();
    std::vector<uint8_t> lcd = golden::Screen();
    EXPECT_TRUE(golden::MatchesLcd("widgets/gallery-1", lcd.data()));
    // Writes the very bytes that were just compared, so the picture in the docs and the golden one
    // come from the same screen. An ordinary run leaves the source tree alone.
    if (golden::Blessing()) {
        EXPECT_TRUE(frame::WriteLcdPng(std::string(NX_SOURCE_DIR) + "/docs/widget-gallery.png",
                                       lcd.data()));
    }
}

// Keys go to the window with the focus, so each group sets the focus before it sends any. The
// picture shows the result as a whole; the dump checks then name the state each group must have
// left behind.
TEST_F(WidgetGallery, AfterKeys) {
    // Keys as the soft-key machine sends them: a push on a button, list steps,
    // typing into an edit field, a radio step; then another page.
    WM_SetFocus(Item(left, 0x170));
    // No release follows, so the button stays down and the dump shows pressed=1.
    Press(GUI_KEY_SPACE);
    WM_SetFocus(Item(left, 0x110));
    Press(GUI_KEY_DOWN);
    WM_HWIN wind = Item(left, 0x180);
    // The selection moves from 1 to 2 while the list is open. Collapsing keeps it, hence sel=2
    // expanded=0 below.
    DROPDOWN_Expand(wind);
    Press(GUI_KEY_DOWN);
    DROPDOWN_Collapse(wind);
    WM_SetFocus(Item(left, 0x150));
    Press(GUI_KEY_DOWN);
    // The Map page is brought forward before one of its boxes gets the focus.
    MULTIPAGE_SelectPage(pages, 2);
    WM_SetFocus(Item(map, 0x122));
    Press(GUI_KEY_SPACE);
    WM_HWIN name = Item(left, 0x102);
    WM_SetFocus(name);
    // Two backspaces cut the 15 characters to 13, and the two typed ones bring the text back to 15
    // with the cursor at its end.
    for (int k : std::vector<int>{GUI_KEY_BACKSPACE, GUI_KEY_BACKSPACE, 's', '!'}) Press(k);
    GUI_Exec();
    std::vector<uint8_t> lcd = golden::Screen();
    EXPECT_TRUE(golden::MatchesLcd("widgets/gallery-2", lcd.data()));
    // Taken after GUI_Exec, so it describes the same painted screen as the picture.
    std::string dump = WM_DumpScreen();
    EXPECT_NE(dump.find("text=\"OK\" pressed=1"), std::string::npos);
    EXPECT_NE(dump.find("sel=5 top=1"), std::string::npos);
    EXPECT_NE(dump.find("items=[\"manual\",\"cycling\",\"compass\"] sel=2 expanded=0"),
              std::string::npos);
    EXPECT_NE(dump.find("items=[\"small\",\"medium\",\"large\"] value=2"), std::string::npos);
    EXPECT_NE(dump.find("pages=[\"Logger\",\"Wpt\",\"Map\",\"Info\"] sel=2"), std::string::npos);
    EXPECT_NE(dump.find("text=\"E\" checked=1"), std::string::npos);
    EXPECT_NE(dump.find("focus text=\"Pegnitz \xC3\x84gidis!\" maxlen=25 cursor=15"),
              std::string::npos)
        << dump;
}

} // namespace
