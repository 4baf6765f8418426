// The GUI kit core: colour mapping, drawing, clipping, memory devices, the
// cursor, the window manager's message order and repainting, dialogs and keys.
#include "core/kit/DIALOG.h"
#include "core/kit/GUI.h"
#include "core/kit/WM.h"
#include "tests/Golden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        GUI_X_SetTimeBase(&virtualTime);
        GUI_Init();
    }
    void TearDown() override { GUI_X_SetTimeBase(nullptr); }

    static int now;
    static int GetTime() { return now; }
    static void Delay(int ms) { now += ms; }
    GUI_TIMEBASE virtualTime{GetTime, Delay};

    static int CountLight(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += LCD_GetPixel(x, y);
        return n;
    }
};
int Kit::now = 0;

struct ColourCase {
    GUI_COLOR colour;
    int index;
};

class ColourMapping : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourMapping, SumOfPartsDecidesTheShade) {
    EXPECT_EQ(LCD_Color2Index(GetParam().colour), GetParam().index)
        << std::hex << GetParam().colour;
}

INSTANTIATE_TEST_SUITE_P(
    TwoLevelPanel, ColourMapping,
    ::testing::Values(ColourCase{0x000000, 0}, ColourCase{0xFFFFFF, 1},
                      ColourCase{0x7F7F80, 1}, // 127 + 127 + 128 = 382
                      ColourCase{0x7F7F7F, 0}, // 381
                      ColourCase{0x808080, 1}, // the grey of field labels shows light
                      ColourCase{0xD3D3D3, 1}, ColourCase{0x0000FF, 0}, // pure red is dark
                      ColourCase{0xFF0000, 0}, ColourCase{0x00FFFF, 1}, ColourCase{0x404040, 0}),
    [](const ::testing::TestParamInfo<ColourCase>& info) {
        char name[16];
        std::snprintf(name, sizeof name, "c%06X", static_cast<unsigned>(info.param.colour));
        return std::string(name);
    });

TEST_F(Kit, ColourIsMappedWhenDrawn) {
    GUI_SetBkColor(0x0000FF); // red: dark
    GUI_Clear();
    EXPECT_EQ(CountLight(0, 0, 639, 239), 0);
    GUI_SetColor(0x808080);
    GUI_FillRect(10, 10, 19, 19);
    EXPECT_EQ(CountLight(0, 0, 639, 239), 100);
}

TEST_F(Kit, ConcavePolygonLeavesItsNotchEmpty) {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    // A U: two legs joined at the bottom; the notch between the legs is outside.
    const GUI_POINT u[] = {{0, 0},  {10, 0}, {10, 30}, {30, 30},
                           {30, 0}, {40, 0}, {40, 40}, {0, 40}};
    GUI_FillPolygon(u, 8, 100, 100);
    EXPECT_EQ(LCD_GetPixel(105, 110), 1); // left leg
    EXPECT_EQ(LCD_GetPixel(135, 110), 1); // right leg
    EXPECT_EQ(LCD_GetPixel(120, 110), 0); // the notch
    EXPECT_EQ(LCD_GetPixel(120, 135), 1); // the bottom bar
    EXPECT_EQ(LCD_GetPixel(100, 100), 1); // the outline belongs to the shape
    EXPECT_EQ(LCD_GetPixel(141, 100), 0);
}

TEST_F(Kit, RotatePolygonTurnsCounterClockwiseOnScreen) {
    const GUI_POINT needle[] = {{-65, 0}};
    GUI_POINT out[1];
    GUI_RotatePolygon(out, needle, 1, -0.5236f); // -30 degrees: the tip goes up
    EXPECT_EQ(out[0].x, -56);
    EXPECT_EQ(out[0].y, -33);
}

TEST_F(Kit, PenSizeMakesDotsAndLinesThicker) {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    GUI_SetPenSize(10);
    GUI_DrawPixel(50, 50);
    int dot = CountLight(40, 40, 60, 60);
    EXPECT_GT(dot, 60);
    EXPECT_LT(dot, 100);
    GUI_SetPenSize(1);
    GUI_DrawPixel(100, 100);
    EXPECT_EQ(CountLight(95, 95, 105, 105), 1);
}

TEST_F(Kit, DashedLineLeavesGaps) {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    GUI_SetLineStyle(GUI_LS_DASH);
    GUI_DrawLine(0, 10, 99, 10);
    int lit = CountLight(0, 10, 99, 10);
    EXPECT_GT(lit, 40);
    EXPECT_LT(lit, 80);
    GUI_SetLineStyle(GUI_LS_SOLID);
    GUI_DrawLine(0, 20, 99, 20);
    EXPECT_EQ(CountLight(0, 20, 99, 20), 100);
}

TEST_F(Kit, DrawingIsClippedToTheScreen) {
    GUI_SetColor(GUI_WHITE);
    GUI_FillCircle(630, 230, 40);
    GUI_DrawLine(-1000, -1000, 2000, 2000);
    const GUI_POINT big[] = {{-30000, -30000}, {30000, -30000}, {0, 30000}};
    GUI_FillPolygon(big, 3, 0, 0);
    EXPECT_EQ(LCD_GetPixel(639, 239), 1);
}

// Coordinates far outside the panel (a projection of a distant point) are
// drawn at the cost of what can be seen, without overflowing: the calls below
// walked billions of pixels before.
TEST_F(Kit, FarAwayCoordinatesDrawOnlyWhatIsSeen) {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    const int far = 2000000000;
    GUI_DrawLine(-far, 5, far, 5);
    EXPECT_EQ(CountLight(0, 5, 639, 5), 640);
    GUI_DrawLine(-far, -far, far, far); // the diagonal through (0, 0)
    for (int i : {0, 17, 100, 239}) {
        EXPECT_EQ(LCD_GetPixel(i, i), 1) << i;
        EXPECT_EQ(LCD_GetPixel(i + 2, i), 0) << i;
    }
    GUI_DrawVLine(600, -far, far);
    EXPECT_EQ(CountLight(600, 0, 600, 239), 240);
    GUI_FillRect(610, -far, 612, far);
    EXPECT_EQ(CountLight(610, 0, 612, 239), 3 * 240);
    GUI_DrawRect(620, -far, 630, far); // only its two sides are on the panel
    EXPECT_EQ(CountLight(620, 6, 630, 239), 2 * 234);
    GUI_SetColor(GUI_BLACK);
    GUI_DrawHLine(200, -far, far);
    EXPECT_EQ(CountLight(0, 200, 639, 200), 0);

    // A circle whose centre lies far off and whose edge passes through the
    // panel: the visible arc is a near-vertical line at the edge.
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    GUI_DrawCircle(-1000000 + 300, 120, 1000000);
    EXPECT_EQ(LCD_GetPixel(300, 120), 1);
    EXPECT_EQ(CountLight(0, 120, 639, 120), 1);
    GUI_FillCircle(-1000000 + 300, 120, 1000000);
    EXPECT_EQ(CountLight(0, 120, 639, 120), 301);
    GUI_DrawArc(320, 120, far, far, 0, 360); // wholly outside: nothing
    GUI_DrawEllipse(far, far, far, far);
    GUI_FillEllipse(-far, -far, far - 1000, 10);
    EXPECT_EQ(CountLight(0, 120, 639, 120), 301);
}

TEST_F(Kit, DashedLineCutAtTheBorderKeepsItsPattern) {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    GUI_SetLineStyle(GUI_LS_DASH);
    // Both lines start a multiple of the pattern's length left of the panel;
    // the second is cut before it is walked and must look the same.
    GUI_DrawLine(-1000, 10, 639, 10);
    GUI_DrawLine(-100000000, 20, 639, 20);
    GUI_SetLineStyle(GUI_LS_SOLID);
    for (int x = 0; x < 640; ++x) ASSERT_EQ(LCD_GetPixel(x, 10), LCD_GetPixel(x, 20)) << x;
    EXPECT_GT(CountLight(0, 20, 639, 20), 300);
    EXPECT_LT(CountLight(0, 20, 639, 20), 450);
}

// Windows that record the messages they receive.
std::vector<std::string> journal;

void Recorder(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT:
        journal.push_back("paint " + std::to_string(WM_GetId(m->hWin)));
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
        break;
    case WM_INIT_DIALOG: journal.push_back("init"); break;
    case WM_NOTIFY_PARENT: journal.push_back("notify " + std::to_string(m->Data.v)); break;
    default: WM_DefaultProc(m);
    }
}

WM_HWIN CreatePlain(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                    WM_CALLBACK* cb) {
    WM_HWIN h = WM_CreateWindowAsChild(x0 + info->x0, y0 + info->y0, info->xSize, info->ySize,
                                       parent, WM_CF_SHOW, cb ? cb : Recorder, 0);
    WM_SetId(h, info->Id);
    return h;
}

TEST_F(Kit, DialogIsInitialisedBeforeItsFirstPaint) {
    journal.clear();
    const GUI_WIDGET_CREATE_INFO table[] = {
        {CreatePlain, "dialog", 0, 0, 0, 100, 80, 0, 0, 0},
        {CreatePlain, "", 0x170, 5, 5, 50, 20, 0, 0, 0},
    };
    WM_HWIN d = GUI_CreateDialogBox(table, 2, Recorder, WM_HBKWIN, 50, 30);
    ASSERT_NE(d, 0);
    WM_HWIN item = WM_GetDialogItem(d, 0x170);
    ASSERT_NE(item, 0);
    EXPECT_EQ(WM_GetWindowOrgX(item), 55);
    EXPECT_EQ(WM_GetWindowOrgY(item), 35);
    GUI_Delay(100);
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0], "init");
    EXPECT_EQ(journal[1], "paint 0");
    EXPECT_EQ(journal[2], "paint 368");
}

TEST_F(Kit, InvalidatedWindowIsRepaintedOnceInDelay) {
    journal.clear();
    WM_HWIN w = WM_CreateWindow(10, 10, 50, 50, WM_CF_SHOW, Recorder, 0);
    WM_SetId(w, 7);
    GUI_Delay(100);
    journal.clear();
    WM_InvalidateWindow(w);
    WM_InvalidateWindow(w);
    GUI_Delay(100);
    EXPECT_EQ(journal, std::vector<std::string>{"paint 7"});
    journal.clear();
    GUI_Delay(100);
    EXPECT_TRUE(journal.empty());
}

void FillWhite(WM_MESSAGE* m) {
    if (m->MsgId == WM_PAINT) {
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
        GUI_SetColor(GUI_WHITE);
        GUI_FillRect(-500, -500, 500, 500); // far outside the window
    } else {
        WM_DefaultProc(m);
    }
}

void FillBlack(WM_MESSAGE* m) {
    if (m->MsgId == WM_PAINT) {
        GUI_SetBkColor(GUI_BLACK);
        GUI_Clear();
    } else {
        WM_DefaultProc(m);
    }
}

TEST_F(Kit, ChildWindowIsClippedToItsParent) {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    WM_HWIN parent = WM_CreateWindow(100, 100, 50, 50, WM_CF_SHOW, FillBlack, 0);
    // The child reaches 30 pixels past the parent's right and bottom edges.
    WM_CreateWindowAsChild(20, 20, 60, 60, parent, WM_CF_SHOW, FillWhite, 0);
    GUI_Exec();
    EXPECT_EQ(CountLight(0, 0, 639, 239), 30 * 30);
    EXPECT_EQ(LCD_GetPixel(149, 149), 1);
    EXPECT_EQ(LCD_GetPixel(150, 149), 0);
    EXPECT_EQ(LCD_GetPixel(119, 120), 0);
}

TEST_F(Kit, WindowOnTopIsNotOverdrawnByTheOneBelow) {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    WM_HWIN below = WM_CreateWindow(0, 0, 100, 100, WM_CF_SHOW, FillWhite, 0);
    WM_CreateWindow(50, 50, 100, 100, WM_CF_SHOW, FillBlack, 0);
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(75, 75), 0);
    // Drawing into the lower window outside of a paint stays under the upper one.
    WM_HWIN old = WM_SelectWindow(below);
    GUI_SetColor(GUI_WHITE);
    GUI_FillRect(0, 0, 99, 99);
    WM_SelectWindow(old);
    EXPECT_EQ(LCD_GetPixel(75, 75), 0);
    EXPECT_EQ(LCD_GetPixel(25, 25), 1);
}

TEST_F(Kit, HidingAWindowRepaintsWhatWasBelow) {
    WM_CreateWindow(0, 0, 200, 200, WM_CF_SHOW, FillWhite, 0);
    WM_HWIN top = WM_CreateWindow(50, 50, 50, 50, WM_CF_SHOW, FillBlack, 0);
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(60, 60), 0);
    WM_HideWindow(top);
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(60, 60), 1);
    WM_ShowWindow(top);
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(60, 60), 0);
    WM_DeleteWindow(top);
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(60, 60), 1);
}

TEST_F(Kit, MemoryDeviceIsCopiedAtAnOffsetAndClipped) {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    GUI_MEMDEV_Handle m = GUI_MEMDEV_Create(0, 0, 440, 440);
    ASSERT_NE(m, 0);
    GUI_MEMDEV_Select(m);
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    GUI_SetColor(GUI_WHITE);
    GUI_FillRect(100, 100, 109, 109);
    GUI_MEMDEV_Select(0);
    EXPECT_EQ(CountLight(0, 0, 639, 239), 0); // nothing reached the screen yet
    EXPECT_EQ(GUI_MEMDEV_GetPixel(m, 100, 100), 1);
    GUI_MEMDEV_CopyToLCDAt(m, 400 - 100, -100);
    EXPECT_EQ(CountLight(0, 0, 639, 239), 100);
    EXPECT_EQ(LCD_GetPixel(400, 0), 1);
    EXPECT_EQ(LCD_GetPixel(409, 9), 1);
    GUI_MEMDEV_Delete(m);
}

TEST_F(Kit, MemoryDeviceCoversTheAreaItWasCreatedAt) {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    WM_HWIN w = WM_CreateWindow(10, 10, 300, 200, WM_CF_SHOW, FillBlack, 0);
    GUI_Exec();
    GUI_MEMDEV_Handle m = GUI_MEMDEV_Create(100, 50, 20, 10);
    GUI_MEMDEV_Handle old = GUI_MEMDEV_Select(m);
    GUI_SetColor(GUI_WHITE);
    GUI_DrawPixel(100, 50); // the device's first pixel
    GUI_DrawPixel(99, 50);  // outside it
    GUI_MEMDEV_Select(old);
    EXPECT_EQ(GUI_MEMDEV_GetPixel(m, 0, 0), 1);
    WM_HWIN prev = WM_SelectWindow(w);
    GUI_MEMDEV_CopyToLCD(m); // to the screen area it covers, whatever window is selected
    EXPECT_EQ(CountLight(0, 0, 639, 239), 1);
    EXPECT_EQ(LCD_GetPixel(100, 50), 1);
    GUI_MEMDEV_CopyToLCDAt(m, 0, 0); // at (0, 0) of the selected window
    EXPECT_EQ(LCD_GetPixel(10, 10), 1);
    WM_SelectWindow(prev);
    GUI_MEMDEV_Delete(m);
}

TEST_F(Kit, CursorIsDrawnOverThePanelWithoutChangingIt) {
    GUI_SetBkColor(GUI_WHITE);
    GUI_Clear();
    GUI_CURSOR_Select(&GUI_CursorArrowM);
    GUI_CURSOR_SetPosition(100, 50);
    GUI_CURSOR_Show();
    std::vector<uint8_t> shown = golden::Screen();
    EXPECT_EQ(shown[50 * LCD_XSIZE + 100], 0); // the tip is dark
    EXPECT_EQ(LCD_GetPixel(100, 50), 1);       // the framebuffer is untouched
    GUI_CURSOR_Hide();
    shown = golden::Screen();
    EXPECT_EQ(shown[50 * LCD_XSIZE + 100], 1);
}

std::vector<int> keysSeen;
void KeyWindow(WM_MESSAGE* m) {
    if (m->MsgId == WM_KEY) {
        const WM_KEY_INFO* k = static_cast<const WM_KEY_INFO*>(m->Data.p);
        if (k->Key == GUI_KEY_ENTER) {
            keysSeen.push_back(k->Key);
            return;
        }
    }
    WM_DefaultProc(m);
}
void ParentKeyWindow(WM_MESSAGE* m) {
    if (m->MsgId == WM_KEY) {
        keysSeen.push_back(1000 + static_cast<const WM_KEY_INFO*>(m->Data.p)->Key);
        return;
    }
    WM_DefaultProc(m);
}

TEST_F(Kit, KeysReachTheFocusedWindowAndUnhandledOnesItsParent) {
    keysSeen.clear();
    WM_HWIN parent = WM_CreateWindow(0, 0, 100, 100, WM_CF_SHOW, ParentKeyWindow, 0);
    WM_HWIN child = WM_CreateWindowAsChild(0, 0, 50, 50, parent, WM_CF_SHOW, KeyWindow, 0);
    WM_SetFocus(child);
    GUI_SendKeyMsg(GUI_KEY_ENTER, 1);
    GUI_SendKeyMsg(GUI_KEY_DOWN, 1);
    GUI_StoreKeyMsg(GUI_KEY_SPACE, 1);
    EXPECT_EQ(keysSeen, (std::vector<int>{13, 1019}));
    GUI_Exec();
    EXPECT_EQ(keysSeen, (std::vector<int>{13, 1019, 1032}));
}

TEST_F(Kit, DumpListsWindowsAndTheStringsDrawnIntoThem) {
    WM_HWIN w = WM_CreateWindow(0, 0, 100, 40, WM_CF_SHOW, FillWhite, 0);
    WM_SetId(w, 0x42);
    GUI_Exec();
    WM_HWIN old = WM_SelectWindow(w);
    GUI_SetColor(GUI_BLACK);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringAt("Start \"OK\" 10\xB0", 2, 2);
    WM_SelectWindow(old);
    std::string dump = WM_DumpScreen();
    EXPECT_NE(dump.find("WM h=" + std::to_string(w) + " id=0x42 rect=0,0,99,39"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\"Start \\\"OK\\\" 10\xC2\xB0\""), std::string::npos) << dump;
    // A repaint clears the window: its strings are gone.
    WM_InvalidateWindow(w);
    GUI_Exec();
    EXPECT_EQ(WM_DumpScreen().find("Start"), std::string::npos);
}

// Control codes have no glyph: the dump writes them as escapes (DEL and the C1 codes too), so
// that a text holding one does not read as "" or as an invisible character.
TEST_F(Kit, DumpWritesControlCodesAsEscapes) {
    WM_HWIN w = WM_CreateWindow(0, 0, 100, 40, WM_CF_SHOW, FillWhite, 0);
    GUI_Exec();
    WM_HWIN old = WM_SelectWindow(w);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringAt("a\x7F\x80\x81\x9F\xA0\xE4", 2, 2);
    WM_SelectWindow(old);
    EXPECT_NE(WM_DumpScreen().find("\"a\\x7f\\x80\\x81\\x9f\xC2\xA0\xC3\xA4\""), std::string::npos)
        << WM_DumpScreen();
}

// A window under another one is marked covered in the dump, and so is a string of it whose ink
// the window above covers; a string beside the window above is not, nor the window above.
TEST_F(Kit, DumpMarksWhatAWindowAboveCovers) {
    WM_HWIN below = WM_CreateWindow(0, 0, 200, 40, WM_CF_SHOW, FillWhite, 0);
    GUI_Exec();
    WM_HWIN old = WM_SelectWindow(below);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringAt("Hidden", 2, 2);
    GUI_DispStringAt("Beside", 120, 2);
    WM_SelectWindow(old);
    WM_HWIN above = WM_CreateWindow(0, 0, 100, 40, WM_CF_SHOW, FillWhite, 0);
    GUI_Exec();
    const std::string dump = WM_DumpScreen();
    auto line = [&](const std::string& part) {
        const size_t at = dump.find(part);
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
    };
    EXPECT_EQ(line("WM h=" + std::to_string(below)),
              "WM h=" + std::to_string(below) + " id=0x0 rect=0,0,199,39 covered");
    EXPECT_EQ(line("WM h=" + std::to_string(above)),
              "WM h=" + std::to_string(above) + " id=0x0 rect=0,0,99,39");
    EXPECT_NE(line("\"Hidden\"").find("\"Hidden\" covered"), std::string::npos) << dump;
    EXPECT_EQ(line("\"Beside\"").find("covered"), std::string::npos) << dump;
}

// A string drawn on a memory device past its edge is cut there; copied into a window (a map's
// canvas onto the map) it keeps the mark, and a string whole on the device that the window cuts
// (the map panned so that a name runs past its edge) is marked too.
TEST_F(Kit, StringCutByAMemoryDevicesEdgeStaysMarkedInTheWindow) {
    WM_HWIN w = WM_CreateWindow(0, 0, 100, 40, WM_CF_SHOW, FillWhite, 0);
    GUI_MEMDEV_Handle m = GUI_MEMDEV_Create(0, 0, 60, 30);
    GUI_MEMDEV_Handle was = GUI_MEMDEV_Select(m);
    GUI_SetBkColor(GUI_WHITE);
    GUI_Clear();
    GUI_SetColor(GUI_BLACK);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringAt("Whole", 2, 2);
    GUI_DispStringAt("Past the edge", 30, 12);
    GUI_MEMDEV_Select(was);
    WM_HWIN old = WM_SelectWindow(w);
    GUI_MEMDEV_CopyToLCDAt(m, 0, 0);
    WM_SelectWindow(old);
    const std::string dump = WM_DumpScreen();
    EXPECT_NE(dump.find("\"Past the edge\" clipped"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("\"Whole\" clipped"), std::string::npos) << dump;
    WM_InvalidateWindow(w);
    GUI_Exec();
    old = WM_SelectWindow(w);
    GUI_MEMDEV_CopyToLCDAt(m, -5, 0); // "Whole" now starts left of the window
    WM_SelectWindow(old);
    EXPECT_NE(WM_DumpScreen().find("\"Whole\" clipped"), std::string::npos) << WM_DumpScreen();
    GUI_MEMDEV_Delete(m);
}

const char* shownValue = "";
void ValueWindow(WM_MESSAGE* m) {
    if (m->MsgId == WM_PAINT) {
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
        GUI_SetColor(GUI_BLACK);
        GUI_DispStringAt(shownValue, 2, 2);
    } else {
        WM_DefaultProc(m);
    }
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(Kit, DumpForgetsTheOldTextOfAPartlyCoveredWindowWhenItIsRepainted) {
    shownValue = "Value 1";
    WM_HWIN w = WM_CreateWindow(0, 0, 200, 40, WM_CF_SHOW, ValueWindow, 0);
    GUI_Exec();
    // A box over the middle of the text, as a message box over a field.
    WM_CreateWindow(20, 0, 100, 60, WM_CF_SHOW, FillBlack, 0);
    GUI_Exec();
    shownValue = "Value 2";
    WM_InvalidateWindow(w);
    GUI_Exec();
    std::string dump = WM_DumpScreen();
    EXPECT_EQ(Count(dump, "\"Value 1\""), 0) << dump;
    EXPECT_EQ(Count(dump, "\"Value 2\""), 1) << dump;
    // A string hidden wholly under the box is not on the panel either.
    shownValue = "    x";
    WM_InvalidateWindow(w);
    GUI_Exec();
    EXPECT_EQ(WM_DumpScreen().find("Value"), std::string::npos) << WM_DumpScreen();
}

// A transparent text over a window is repainted in part when the area below it is repainted in
// part (a neighbour's change): the text is drawn again at the same place and stays one string.
TEST_F(Kit, DumpListsATextRepaintedInPartOnce) {
    WM_HWIN back = WM_CreateWindow(0, 0, 200, 60, WM_CF_SHOW, FillWhite, 0);
    WM_HWIN text = TEXT_CreateEx(10, 10, 80, 20, back, WM_CF_SHOW, 0, 0x160, "0 km/h");
    GUI_Exec();
    GUI_RECT part{50, 0, 199, 59};
    for (int i = 0; i < 3; ++i) {
        WM_InvalidateRect(back, &part);
        GUI_Exec();
    }
    std::string dump = WM_DumpScreen();
    const GUI_FONT* font = GUI_SetFont(&GUI_Font13_1); // the text widget's own face
    const std::string w = " w=" + std::to_string(GUI_GetStringDistX("0 km/h")) + " ";
    GUI_SetFont(font);
    EXPECT_EQ(Count(dump, "draw at 10,10" + w + "\"0 km/h\""), 1) << dump;
    // A changed text is still listed with its new words only.
    TEXT_SetText(text, "5 km/h");
    GUI_Exec();
    dump = WM_DumpScreen();
    EXPECT_EQ(Count(dump, "\"0 km/h\"\n"), 0) << dump;
    EXPECT_EQ(Count(dump, "draw at 10,10" + w + "\"5 km/h\""), 1) << dump;
}

TEST_F(Kit, DeletingAWindowFromItsOwnCallbackIsSafe) {
    static WM_HWIN self = 0;
    self = WM_CreateWindow(
        0, 0, 10, 10, WM_CF_SHOW,
        [](WM_MESSAGE* m) {
            if (m->MsgId == WM_KEY) {
                WM_DeleteWindow(m->hWin);
                return;
            }
            WM_DefaultProc(m);
        },
        0);
    WM_SetFocus(self);
    GUI_SendKeyMsg(GUI_KEY_ENTER, 1);
    EXPECT_FALSE(WM_IsWindow(self));
    EXPECT_EQ(WM_GetFocussedWindow(), 0);
    GUI_Exec();
}

TEST_F(Kit, DelayAdvancesTheClock) {
    int start = GUI_GetTime();
    GUI_Delay(100);
    EXPECT_EQ(GUI_GetTime() - start, 100);
}

} // namespace
