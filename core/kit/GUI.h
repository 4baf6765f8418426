// The GUI kit: drawing on the two-level 640 x 240 panel, fonts, memory devices,
// the pointer cursor and the kit's time base.
//
// Colours are 0xBBGGRR. The panel has two shades only: a colour whose red, green
// and blue parts add up to 382 or more shows light, every other colour dark. The
// mapping happens when a colour is used for drawing.
//
// Drawing coordinates are relative to the selected window (see WM.h) or, while a
// memory device is selected, to the device's own origin. Every operation is
// clipped to the selected window, its ancestors, the region being repainted and
// the screen.
#pragma once

#include <cstdint>

typedef int8_t I8;
typedef uint8_t U8;
typedef int16_t I16;
typedef uint16_t U16;
typedef int32_t I32;
typedef uint32_t U32;

typedef U32 GUI_COLOR;
typedef int GUI_HMEM;
typedef GUI_HMEM GUI_MEMDEV_Handle;

#define GUI_BLACK 0x000000u
#define GUI_WHITE 0xFFFFFFu
#define GUI_GRAY 0x808080u
#define GUI_LIGHTGRAY 0xD3D3D3u
#define GUI_DARKGRAY 0x404040u
#define GUI_RED 0x0000FFu
#define GUI_BLUE 0xFF0000u
#define GUI_YELLOW 0x00FFFFu

#define LCD_XSIZE 640
#define LCD_YSIZE 240

// Text modes.
#define GUI_TM_NORMAL 0
#define GUI_TM_XOR 1
#define GUI_TM_TRANS 2
#define GUI_TM_REV 4
#define GUI_TEXTMODE_NORMAL GUI_TM_NORMAL
#define GUI_TEXTMODE_XOR GUI_TM_XOR
#define GUI_TEXTMODE_TRANS GUI_TM_TRANS
#define GUI_TEXTMODE_REV GUI_TM_REV

// Text alignment (used by GUI_DispStringInRect and the TEXT widget).
#define GUI_TA_LEFT 0
#define GUI_TA_HORIZONTAL 3
#define GUI_TA_RIGHT 1
#define GUI_TA_CENTER 2
#define GUI_TA_HCENTER GUI_TA_CENTER
#define GUI_TA_TOP 0
#define GUI_TA_VERTICAL 12
#define GUI_TA_BOTTOM 4
#define GUI_TA_BASELINE 8
#define GUI_TA_VCENTER 12

// Line styles.
#define GUI_LS_SOLID 0
#define GUI_LS_DASH 1
#define GUI_LS_DOT 2

// Key codes understood by windows and widgets.
#define GUI_KEY_BACKSPACE 8
#define GUI_KEY_TAB 9
#define GUI_KEY_ENTER 13
#define GUI_KEY_LEFT 16
#define GUI_KEY_UP 17
#define GUI_KEY_RIGHT 18
#define GUI_KEY_DOWN 19
#define GUI_KEY_HOME 23
#define GUI_KEY_END 24
#define GUI_KEY_ESCAPE 27
#define GUI_KEY_SPACE 32
#define GUI_KEY_DELETE 127

struct GUI_RECT {
    I16 x0, y0, x1, y1;
};

struct GUI_POINT {
    I16 x, y;
};

// One glyph of a bitmap font. The bitmap is `bmWidth` x `bmHeight` pixels, rows of
// (bmWidth + 7) / 8 bytes, most significant bit first, a set bit is ink. The
// bitmap's top-left pixel goes to (pen x + xOff, line top + yOff).
struct GUI_GLYPH {
    U8 advance;
    U8 bmWidth;
    U8 bmHeight;
    I8 xOff;
    I8 yOff;
    U32 offset; // into the font's bit array
};

// A compiled-in bitmap font covering the contiguous code range first..last
// (Latin-1). Characters outside the range, or glyphs with advance 0, are drawn
// as the replacement glyph `fallback` when it lies in the range, else skipped.
struct GUI_FONT {
    const char* name;
    U8 height;   // line height in pixels before magnification
    U8 baseline; // distance of the baseline from the line top
    U8 xMag;     // horizontal magnification (1 normally)
    U8 yMag;     // vertical magnification (2 for the double-height keyboard font)
    U16 first;
    U16 last;
    U16 fallback;
    const GUI_GLYPH* glyphs;
    const U8* bits;
};

// The fonts of the unit.
extern const GUI_FONT GUI_Font10_1;       // 10 px regular: map labels, splash footer
extern const GUI_FONT GUI_Font13_1;       // 13 px regular: infobox and keyboard labels
extern const GUI_FONT GUI_Font16_1;       // 16 px regular, Latin-1: message boxes, edits
extern const GUI_FONT GUI_Font16B_1;      // 16 px bold: widget default, soft-key labels
extern const GUI_FONT GUI_FontRounded18B; // 18 px rounded bold: wind box, map
extern const GUI_FONT GUI_Font20B_1;      // 20 px bold: main page, navigation box
extern const GUI_FONT GUI_Font20B_Info;   // 20 px bold with baseline 15: infobox values
extern const GUI_FONT GUI_FontRounded24;  // 24 px rounded display: splash title
extern const GUI_FONT GUI_Font32Heavy;    // 32 px heavy: vario number
extern const GUI_FONT GUI_Font8x16;       // 16 px monospace
extern const GUI_FONT GUI_Font8x16x1x2;   // the monospace font shown 32 px high

// Every font above, for tests and glyph sheets.
extern const GUI_FONT* const GUI_AllFonts[];
extern const int GUI_NumFonts;

// A pointer cursor: a bitmap of `xSize` x `ySize` pixels given as one character
// per pixel ('#' dark, 'o' light, anything else transparent), with the hot spot
// at (xHot, yHot).
struct GUI_CURSOR {
    int xSize, ySize;
    int xHot, yHot;
    const char* const* rows;
};
extern const GUI_CURSOR GUI_CursorArrowM; // 12 x 20, hot spot at the tip (0, 0)

// Set-up and time.
int GUI_Init(void);
void GUI_Exit(void);
int GUI_Exec(void); // runs pending window work once; returns non-zero if it did any
int GUI_Exec1(void);
void GUI_Delay(int ms); // runs window work and repaints until `ms` have passed
int GUI_GetTime(void);  // milliseconds of the kit's time base

// Colours, pen and modes.
void GUI_SetColor(GUI_COLOR color);
void GUI_SetBkColor(GUI_COLOR color);
GUI_COLOR GUI_GetColor(void);
GUI_COLOR GUI_GetBkColor(void);
int GUI_SetPenSize(int size); // returns the previous size
int GUI_GetPenSize(void);
int GUI_SetLineStyle(int style);
int GUI_GetLineStyle(void);
int GUI_SetTextMode(int mode);
int GUI_GetTextMode(void);
const GUI_FONT* GUI_SetFont(const GUI_FONT* font); // returns the previous font
const GUI_FONT* GUI_GetFont(void);
int GUI_GetFontSizeY(void);
int GUI_GetCharDistX(U16 c);
int GUI_GetStringDistX(const char* s);
int GUI_GetYSizeOfFont(const GUI_FONT* font);
int GUI_SetTextAlign(int align);

// Areas.
void GUI_Clear(void);
void GUI_ClearRect(int x0, int y0, int x1, int y1);
void GUI_FillRect(int x0, int y0, int x1, int y1);
void GUI_FillRectEx(const GUI_RECT* r);
void GUI_DrawRect(int x0, int y0, int x1, int y1);
void GUI_DrawRectEx(const GUI_RECT* r);
void GUI_InvertRect(int x0, int y0, int x1, int y1);

// Lines and points.
void GUI_DrawPixel(int x, int y); // a dot of the pen size
void GUI_DrawPoint(int x, int y);
void GUI_DrawHLine(int y, int x0, int x1);
void GUI_DrawVLine(int x, int y0, int y1);
void GUI_DrawLine(int x0, int y0, int x1, int y1);
void GUI_DrawLineTo(int x, int y);
void GUI_MoveTo(int x, int y);
void GUI_DrawPolyLine(const GUI_POINT* points, int count, int x, int y);

// Circles, arcs and polygons. Angles of GUI_DrawArc are in degrees,
// counter-clockwise from 3 o'clock; GUI_RotatePolygon takes radians.
void GUI_DrawCircle(int x, int y, int r);
void GUI_FillCircle(int x, int y, int r);
void GUI_DrawEllipse(int x, int y, int rx, int ry);
void GUI_FillEllipse(int x, int y, int rx, int ry);
void GUI_DrawArc(int x, int y, int rx, int ry, int a0, int a1);
void GUI_DrawPolygon(const GUI_POINT* points, int count, int x, int y);
void GUI_FillPolygon(const GUI_POINT* points, int count, int x, int y);
void GUI_RotatePolygon(GUI_POINT* dest, const GUI_POINT* src, int count, float angle);
void GUI_MagnifyPolygon(GUI_POINT* dest, const GUI_POINT* src, int count, int mag);

// Text. Strings are Latin-1 bytes; '\n' starts a new line at the first x.
void GUI_DispString(const char* s);
void GUI_DispStringAt(const char* s, int x, int y);
void GUI_DispStringHCenterAt(const char* s, int x, int y);
void GUI_DispStringInRect(const char* s, GUI_RECT* r, int align);
void GUI_DispStringAtCEOL(const char* s, int x, int y);
void GUI_DispChar(U16 c);
void GUI_DispCharAt(U16 c, int x, int y);
void GUI_DispDecAt(I32 v, int x, int y, U8 len);
void GUI_DispDec(I32 v, U8 len);
void GUI_DispFloat(float v, char len);
void GUI_GotoXY(int x, int y);
int GUI_GetDispPosX(void);
int GUI_GetDispPosY(void);

// Clipping inside the selected window (window coordinates); null restores.
const GUI_RECT* GUI_SetClipRect(const GUI_RECT* r);

// Memory devices: off-screen canvases of any size. A device covers the area
// of xSize x ySize pixels at the position (x0, y0) it was created at. While one
// is selected every drawing operation goes into it, in that same coordinate
// space (a device created at (0, 0) is drawn into from its own top-left pixel)
// and not relative to the selected window.
GUI_MEMDEV_Handle GUI_MEMDEV_Create(int x0, int y0, int xSize, int ySize);
void GUI_MEMDEV_Delete(GUI_MEMDEV_Handle h);
GUI_MEMDEV_Handle GUI_MEMDEV_Select(GUI_MEMDEV_Handle h); // 0 returns to the screen
int GUI_MEMDEV_GetXSize(GUI_MEMDEV_Handle h);
int GUI_MEMDEV_GetYSize(GUI_MEMDEV_Handle h);
// Copies the whole device so that its top-left pixel lands at (x, y) of the
// selected window (clipped like every drawing operation).
void GUI_MEMDEV_CopyToLCDAt(GUI_MEMDEV_Handle h, int x, int y);
void GUI_MEMDEV_CopyToLCD(GUI_MEMDEV_Handle h); // to the screen area the device covers
// Copies the part (sx, sy, w, h) of the device to (x, y) of the selected window.
void GUI_MEMDEV_CopyRectToLCDAt(GUI_MEMDEV_Handle h, int sx, int sy, int w, int hgt, int x, int y);
int GUI_MEMDEV_GetPixel(GUI_MEMDEV_Handle h, int x, int y); // 1 light, 0 dark, -1 outside
// 1 when every pixel of the rectangle (device pixels, both corners included) lies on the device
// and has one shade, else 0.
int GUI_MEMDEV_IsRectPlain(GUI_MEMDEV_Handle h, int x0, int y0, int x1, int y1);

// The pointer cursor, drawn over the panel without changing the framebuffer.
const GUI_CURSOR* GUI_CURSOR_Select(const GUI_CURSOR* cursor);
void GUI_CURSOR_Show(void);
void GUI_CURSOR_Hide(void);
void GUI_CURSOR_SetPosition(int x, int y); // screen position of the hot spot
int GUI_CURSOR_IsVisible(void);
void GUI_CURSOR_GetPosition(int* x, int* y);

// The panel.
int LCD_GetXSize(void);
int LCD_GetYSize(void);
int LCD_GetPixel(int x, int y); // 1 light, 0 dark (cursor not included)
// The colour index of a colour on the two-level panel: 1 light, 0 dark.
int LCD_Color2Index(GUI_COLOR color);

// The kit's time base. Without a provider the kit uses the system clock and
// sleeps; a frame installs its own (the headless frame a virtual clock).
struct GUI_TIMEBASE {
    int (*getTime)(void);  // milliseconds
    void (*delay)(int ms); // waits (or advances virtual time) by ms
};
void GUI_X_SetTimeBase(const GUI_TIMEBASE* tb);

// Hands a finished picture of the panel (with the cursor) to whoever shows it.
// `pixels` is 640 x 240 bytes, 1 light, 0 dark. The kit calls the publisher at
// the end of every GUI_Exec and whenever GUI_Delay has repainted.
typedef void GUI_PUBLISH_FUNC(const U8* pixels);
void GUI_X_SetPublisher(GUI_PUBLISH_FUNC* publish);
// Copies the current picture of the panel, cursor included, into `pixels`.
void GUI_X_Snapshot(U8* pixels);
