#include "ui/MainPage.h"

#include "catalogue/Catalogue.h"

#include "core/kit/DIALOG.h"
#include "core/state/FlightState.h"
#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/DemoFlight.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "ui/EmergencyList.h"
#include "ui/Format.h"
#include "ui/MapHooks.h"
#include "ui/MessageBox.h"
#include "ui/NavBox.h"
#include "ui/PageFields.h"
#include "ui/SoftKeys.h"
#include "waypoints/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

const InfoboxEntry InfoboxCatalogue[kInfoboxCatalogueSize] = {
    {0, "   ----", ""},
    {4, "Climb rate", "climb m/s"},
    {4, "Netto rate", "netto m/s"},
    {4, "Average", "avg m/s"},
    {4, "Netto Avg", "net av m/s"},
    {1, "Ground speed", "GS km/h"},
    {1, "IAS", "IAS km/h"},
    {1, "TAS", "TAS km/h"},
    {1, "delta V", "dV km/h"},
    {1, "Altitude STD m", "alt Std m"},
    {1, "Altitude QNH m", "alt QNH m"},
    {1, "Altitude QFE m", "alt QFE m"},
    {1, "Altitude STD ft", "alt Std ft"},
    {1, "Altitude QNH ft", "alt QNH ft"},
    {1, "Altitude QFE ft", "alt QFE ft"},
    {1, "Altitude GPS m", "alt GPS m"},
    {30, "AAT dTime", "AAT dT h"},
    {29, "UTC Time", "UTC h:m"},
    {1, "n Satellites", "n Sat"},
    {29, "Flight Time", "flight h:m"},
    {4, "Temperature",
     "temp \xB0"
     "C"},
    {4, "Battery", "bat V"},
    {1, "Compass", "Heading \xB0"},
    {1, "CW dir", "CWind \xB0"},
    {1, "CW V", "CWind km/h"},
};

namespace {

constexpr GUI_COLOR kDropMarkGrey = 0xCCCCCC;
constexpr GUI_COLOR kSliderColour = 0x0000FF;
constexpr int kTargetTextMax = 30; // characters of a row copied into the target text

// --- dialog tables -------------------------------------------------------------------------

#define ID_MODE_FRAME 0x148
#define ID_MC_LABEL 0x163
#define ID_MC_VALUE 0x164
#define ID_WL_LABEL 0x165
#define ID_WL_VALUE 0x166
#define ID_DP_LABEL 0x167
#define ID_DP_VALUE 0x168
#define ID_WD_LABEL 0x169
#define ID_WD_VALUE 0x147

const GUI_WIDGET_CREATE_INFO kFlightDialog[] = {
    {WINDOW_CreateIndirect, "Flight", 0, 0, 0, 355, 240, 0, 0, 0},
    {TEXT_CreateIndirect, "", ID_MODE_FRAME, 2, 3, 36, 28, 0, 0, 0},
    {TEXT_CreateIndirect, "", ID_MAIN_MODE, 4, 6, 32, 22, 0, 0, 0},
    {EDIT_CreateIndirect, "Nav", ID_MAIN_NAVLINE, 40, 6, 125, 20, 0, 20, 0},
    {TEXT_CreateIndirect, "", ID_MAIN_TARGET, 167, 6, 167, 22, 0, 0, 0},
    {LISTBOX_CreateIndirect, "Tpt", ID_MAIN_TARGETLIST, 2, 28, 349, 205, 0, 0, 0},
    {TEXT_CreateIndirect, "MC", ID_MC_LABEL, 3, 220, 23, 17, 0, 0, 0},
    {TEXT_CreateIndirect, "1.0", ID_MC_VALUE, 28, 218, 25, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "WL", ID_WL_LABEL, 58, 220, 22, 17, 0, 0, 0},
    {TEXT_CreateIndirect, "30.5", ID_WL_VALUE, 81, 218, 35, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "dP", ID_DP_LABEL, 120, 220, 19, 17, 0, 0, 0},
    // Right-aligned: "%3u%%" leads with blanks, so " 20%" is wider than the field but its ink is
    // not.
    {TEXT_CreateIndirect, "10%", ID_DP_VALUE, 142, 218, 35, 20, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "WD", ID_WD_LABEL, 180, 220, 22, 17, 0, 0, 0},
    {TEXT_CreateIndirect, "+10", ID_WD_VALUE, 206, 217, 30, 20, 0, 0, 0},
};

#define ID_VOL_TEXT 0x160
#define ID_CTR_TEXT 0x161
#define ID_VOL_SLIDER 0x130
#define ID_CTR_SLIDER 0x131

const GUI_WIDGET_CREATE_INFO kVarioDialog[] = {
    {WINDOW_CreateIndirect, "Vario", 0, 0, 0, 170, 180, 0, 0, 0},
    {TEXT_CreateIndirect, "Vol", ID_VOL_TEXT, 2, 20, 25, 15, 0, 0, 0},
    {SLIDER_CreateIndirect, "Vol", ID_VOL_SLIDER, 2, 3, 40, 15, 0, 0, 0},
    {TEXT_CreateIndirect, "Ctr", ID_CTR_TEXT, 2, 148, 30, 15, 0, 0, 0},
    {SLIDER_CreateIndirect, "Ctr", ID_CTR_SLIDER, 2, 162, 40, 15, 0, 0, 0},
};

#define ID_WIND_DIR 0x160
#define ID_WIND_VEL 0x161

const GUI_WIDGET_CREATE_INFO kWindDialog[] = {
    {WINDOW_CreateIndirect, "Wind", 0, 0, 0, 65, 95, 0, 0, 0},
    {TEXT_CreateIndirect, "Dir", ID_WIND_DIR, 1, 60, 60, 18, 0, 0, 0},
    {TEXT_CreateIndirect, "Vel", ID_WIND_VEL, 1, 78, 60, 18, 0, 0, 0},
};

const GUI_WIDGET_CREATE_INFO kInfoboxDialog[] = {
    {WINDOW_CreateIndirect, "Infobox", 0, 1, 1, 117, 121, 0, 0, 0},
    {TEXT_CreateIndirect, "", 0x160, 3, 5, 54, 20, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "", 0x161, 3, 25, 54, 15, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "", 0x162, 61, 5, 54, 20, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "", 0x163, 61, 25, 54, 15, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "", 0x164, 3, 45, 54, 20, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "", 0x165, 3, 65, 54, 15, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "", 0x166, 61, 45, 54, 20, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "", 0x167, 61, 65, 54, 15, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "", 0x168, 3, 85, 54, 20, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "", 0x169, 3, 105, 54, 15, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "", 0x147, 61, 85, 54, 20, TEXT_CF_RIGHT, 0, 0},
    {TEXT_CreateIndirect, "", 0x148, 61, 105, 54, 15, TEXT_CF_RIGHT, 0, 0},
};

// Value and label TEXT of infobox 1..6.
struct InfoboxIds {
    int value;
    int label;
};
constexpr InfoboxIds kInfoboxIds[kInfoboxCount] = {
    {0x168, 0x169}, {0x147, 0x148}, {0x164, 0x165}, {0x166, 0x167}, {0x160, 0x161}, {0x162, 0x163},
};

template <size_t N> constexpr int Count(const GUI_WIDGET_CREATE_INFO (&)[N]) {
    return static_cast<int>(N);
}

// --- field records -------------------------------------------------------------------------

enum MainField {
    kFieldMode = 0,
    kFieldNavLine = 1,
    kFieldTarget = 2,
    kFieldTargetList = 3,
    kFieldVolume = 4,
    kFieldContrast = 5,
    kFieldMc = 6,
    kFieldWl = 7,
    kFieldDp = 8,
    kFieldWd = 9,
    kMainFieldCount = 10,
};

constexpr pagefields::FieldMaker Field{};
constexpr pagefields::FieldMaker Fixed{.focusable = 0};                // the focus passes over it
constexpr pagefields::FieldMaker Hidden{.focusable = 0, .visible = 0}; // hidden at start

// Start values; the contrast starts in the middle of its range.
constexpr FieldRecord kMainFieldStart[kMainFieldCount] = {
    Field(kFieldTextNumber, 4, 36, 0, 2, 0),  Fixed(kFieldEdit, 6, 0, 0, 0, 0),
    Field(kFieldTextButton, 6, 0, 0, 0, 0),   Hidden(kFieldListbox, 6, 0, 0, 0, 0),
    Field(kFieldSlider, 4, 0, 0, 8, 0),       Field(kFieldSlider, 4, 0, 0, 20, 10),
    Field(kFieldTextNumber, 5, 33, 0, 50, 0), Field(kFieldTextNumber, 5, 34, 200, 600, 350),
    Field(kFieldTextNumber, 5, 3, 0, 20, 0),  Field(kFieldTextNumber, 5, 35, -40, 40, 0),
};

// The wind box's two values: direction (kind 13, or 14 while the wind is manual) and speed.
constexpr FieldRecord kWindFieldStart[2] = {
    Fixed(kFieldTextNumber, 0, 13, 0, 359, 0),
    Fixed(kFieldTextNumber, 0, 10, 0, 300, 0),
};

FieldRecord mainFields[kMainFieldCount];
FieldRecord windFields[2];

// --- page state ----------------------------------------------------------------------------

struct PageState {
    WM_HWIN page = 0;
    WM_HWIN vario = 0;
    WM_HWIN wind = 0;
    WM_HWIN infobox = 0;
    WM_HWIN modeText = 0;
    WM_HWIN navLine = 0;
    WM_HWIN targetText = 0;
    WM_HWIN targetList = 0;
    int32_t navMode = kNavGoto;
    int32_t selectedRow = 0;
    // The task flown switched while the pilot was in the menus: the task's targets, the map and
    // the demo flight follow it when he is back.
    bool taskSwitched = false;
};
PageState page;

// What the vario shows: the needle, the average mark and the average number.
struct VarioState {
    float needleAngle = 0.0f;
    float averageAngle = 0.0f;
    int16_t number = 0;
};
VarioState vario;

struct WindState {
    float windAngle = 0.0f;   // radians, as drawn
    float courseAngle = 0.0f; // radians, as drawn
};
WindState wind;
bool windKnown = true; // false: the wind box shows dashes

void ResetRecords() {
    std::copy(std::begin(kMainFieldStart), std::end(kMainFieldStart), mainFields);
    std::copy(std::begin(kWindFieldStart), std::end(kWindFieldStart), windFields);
}

// Records start with their values before the page is first built.
struct RecordsAtStart {
    RecordsAtStart() { ResetRecords(); }
} recordsAtStart;

bool AnyTask() {
    return !TaskNames().entries.empty();
}

void WriteFormatted(WM_HWIN text, int32_t value, int32_t kind) {
    char buffer[kFormatBufferSize];
    FormatValue(value, kind, buffer);
    TEXT_SetText(text, buffer);
}

void WriteModeText() {
    WriteFormatted(page.modeText, page.navMode, mainFields[kFieldMode].formatKind);
}

// The target text shows row `row` of the list (at most 30 characters); in "EM:" the field's name
// without the arrival margin the list row begins with, which was the margin when the list was
// built and is no value of the flight now. A name too wide for the text in the 20-pixel face
// takes the 16-pixel bold one, so that the whole name shows.
void ShowRowAsTarget(int row) {
    char text[kTargetTextMax + 1] = "";
    if (row >= 0)
        LISTBOX_GetItemText(page.targetList, static_cast<unsigned>(row), text, sizeof text);
    const char* shown = text;
    if (page.navMode == kNavEmergency && !EmergencyList().empty()) {
        while (*shown == ' ') ++shown;
        if (*shown == '+' || *shown == '-') ++shown;
        while (*shown >= '0' && *shown <= '9') ++shown;
        if (*shown == ' ') ++shown;
    }
    const GUI_FONT* font = &GUI_Font20B_1;
    const GUI_FONT* before = GUI_SetFont(font);
    if (GUI_GetStringDistX(shown) > WM_GetWindowSizeX(page.targetText)) font = &GUI_Font16B_1;
    GUI_SetFont(before);
    TEXT_SetFont(page.targetText, font);
    TEXT_SetTextAlign(page.targetText,
                      font == &GUI_Font20B_1 ? TEXT_CF_LEFT : TEXT_CF_LEFT | TEXT_CF_VCENTER);
    TEXT_SetText(page.targetText, shown);
}

// --- drawing -------------------------------------------------------------------------------

void PaintPage() {
    GUI_SetBkColor(GUI_WHITE);
    GUI_Clear();
    GUI_SetPenSize(1);
    GUI_SetColor(GUI_BLACK);
    GUI_DrawHLine(33, 0, 355);
    GUI_DrawHLine(34, 0, 170);
    GUI_DrawHLine(215, 0, 235);
    GUI_DrawHLine(216, 0, 235);
    for (int x : {55, 116, 177}) GUI_DrawVLine(x, 215, 239);
    GUI_DrawVLine(353, 0, 240);
    GUI_DrawVLine(354, 0, 240);
    // The drop-down mark of the target text.
    GUI_SetColor(kDropMarkGrey);
    GUI_FillRect(334, 6, 350, 28);
    static const GUI_POINT kTriangle[] = {{2, 2}, {8, 10}, {14, 2}};
    GUI_SetColor(GUI_BLACK);
    GUI_FillPolygon(kTriangle, 3, 334, 7);
}

// Fills `shape` rotated by `angle` (radians) at (x, y) in the current colour.
template <size_t N> void FillRotated(const GUI_POINT (&shape)[N], float angle, int x, int y) {
    GUI_POINT turned[N];
    GUI_RotatePolygon(turned, shape, static_cast<int>(N), angle);
    GUI_FillPolygon(turned, static_cast<int>(N), x, y);
}

// The vario dial.
constexpr int kDialX = 90, kDialY = 90;
const GUI_POINT kNeedle[] = {{-10, 3}, {-55, 5}, {-65, 0}, {-55, -5}, {-10, -3}};
const GUI_POINT kAverageMark[] = {{-77, 0}, {-85, 8}, {-85, -8}};
constexpr int kNumberX = 100, kNumberY = 76;
constexpr float kRadiansPerUnit = -0.05235987f;

void FormatVarioNumber(int16_t number, char* text, size_t size) {
    // Four characters with one decimal, as the kit's GUI_DispFloat(v, 4) prints them.
    std::snprintf(text, size, "%4.1f", static_cast<double>(static_cast<float>(number * 0.1)));
}

void DrawZeroMark() {
    GUI_SetColor(GUI_BLACK);
    GUI_SetPenSize(10);
    GUI_DrawPixel(20, kDialY);
    GUI_SetPenSize(1);
}

void DrawDial() {
    GUI_SetColor(GUI_BLACK);
    GUI_SetPenSize(1);
    GUI_DrawArc(kDialX, kDialY, 75, 75, 25, 335);
    DrawZeroMark();
    GUI_SetPenSize(5);
    for (int a = -150; a <= 150; a += 30) {
        double r = a * kDegreeToRadian;
        GUI_DrawPixel(static_cast<int>(kDialX - 71 * std::cos(r)),
                      static_cast<int>(kDialY - 71 * std::sin(r)));
    }
    GUI_SetPenSize(1);
    GUI_DrawCircle(155, 15, 8);
    GUI_DrawVLine(155, 17, 29);
}

// The needle, the average mark and the number in black, the needle on top.
void DrawVarioValues() {
    char text[16];
    FormatVarioNumber(vario.number, text, sizeof text);
    GUI_SetColor(GUI_BLACK);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetFont(&GUI_Font32Heavy);
    GUI_DispStringAt(text, kNumberX, kNumberY);
    FillRotated(kAverageMark, vario.averageAngle, kDialX, kDialY);
    FillRotated(kNeedle, vario.needleAngle, kDialX, kDialY);
}

// Takes the needle, the average mark and the number off the dial. The number's box is cleared
// rather than drawn over in white, so the old number is gone from the screen's list of strings
// too; the zero mark, which the needle's tip touches, is drawn again.
void EraseVarioValues() {
    char text[16];
    FormatVarioNumber(vario.number, text, sizeof text);
    GUI_SetColor(GUI_WHITE);
    FillRotated(kNeedle, vario.needleAngle, kDialX, kDialY);
    FillRotated(kAverageMark, vario.averageAngle, kDialX, kDialY);
    GUI_SetFont(&GUI_Font32Heavy);
    GUI_SetBkColor(GUI_WHITE);
    GUI_ClearRect(kNumberX, kNumberY, kNumberX + GUI_GetStringDistX(text) - 1,
                  kNumberY + GUI_GetFontSizeY() - 1);
    DrawZeroMark();
}

// Redraws the changing parts of the dial with the new values.
void UpdateVario(WM_HWIN h, float needleAngle, float averageAngle, int16_t number) {
    WM_HWIN old = WM_SelectWindow(h);
    EraseVarioValues();
    vario.needleAngle = needleAngle;
    vario.averageAngle = averageAngle;
    vario.number = number;
    DrawVarioValues();
    WM_SelectWindow(old);
}

void VarioCallback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT:
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
        DrawDial();
        DrawVarioValues();
        break;
    case WM_INIT_DIALOG: {
        WM_HWIN volume = WM_GetDialogItem(m->hWin, ID_VOL_SLIDER);
        WM_HWIN contrast = WM_GetDialogItem(m->hWin, ID_CTR_SLIDER);
        SLIDER_SetRange(volume, 0, 8);
        SLIDER_SetRange(contrast, 0, 20);
        SLIDER_SetBkColor(volume, kSliderColour);
        SLIDER_SetBkColor(contrast, kSliderColour);
        FieldRecord& c = mainFields[kFieldContrast];
        if (c.value < 0 || c.value > 20) c.value = 10;
        SLIDER_SetValue(contrast, c.value);
        break;
    }
    case WM_NOTIFY_PARENT: break; // slider changes drive nothing in this build
    case MSG_VARIO_NEEDLE: {
        float angle = NeedleAngle(m->Data.v);
        if (angle != vario.needleAngle) {
            UpdateVario(m->hWin, angle, vario.averageAngle, vario.number);
        }
        break;
    }
    case MSG_VARIO_AVERAGE: {
        auto a = static_cast<int16_t>(m->Data.v & 0xFFFF);
        auto b = static_cast<int16_t>((m->Data.v >> 16) & 0xFFFF);
        float angle = b * kRadiansPerUnit;
        if (angle != vario.averageAngle || a != vario.number) {
            UpdateVario(m->hWin, vario.needleAngle, angle, a);
        }
        break;
    }
    default: WM_DefaultProc(m);
    }
}

// The wind box's arrows, drawn at (32, 35).
const GUI_POINT kWindArrow[] = {{0, 10}, {6, -15}, {0, -12}, {-6, -15}};
const GUI_POINT kCourseArrow[] = {{1, 20},  {-1, 20}, {-1, -20}, {-5, -20},
                                  {0, -25}, {5, -20}, {1, -20}};
constexpr int kArrowX = 32, kArrowY = 35;
constexpr float kRadiansPerDegree = 0.0174532f;

void DrawArrows(GUI_COLOR colour) {
    GUI_SetColor(colour);
    FillRotated(kWindArrow, wind.windAngle, kArrowX, kArrowY);
    FillRotated(kCourseArrow, wind.courseAngle, kArrowX, kArrowY);
}

void WriteWindFields(WM_HWIN box) {
    if (!windKnown) {
        TEXT_SetText(WM_GetDialogItem(box, ID_WIND_DIR), "--- \xB0");
        TEXT_SetText(WM_GetDialogItem(box, ID_WIND_VEL), "--- km/h");
        return;
    }
    WriteFormatted(WM_GetDialogItem(box, ID_WIND_DIR), windFields[0].value,
                   windFields[0].formatKind);
    WriteFormatted(WM_GetDialogItem(box, ID_WIND_VEL), windFields[1].value,
                   windFields[1].formatKind);
}

void WindCallback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT:
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
        DrawArrows(GUI_BLACK);
        break;
    case WM_INIT_DIALOG:
        for (int id : {ID_WIND_DIR, ID_WIND_VEL}) {
            TEXT_SetFont(WM_GetDialogItem(m->hWin, id), &GUI_FontRounded18B);
        }
        WriteWindFields(m->hWin);
        break;
    case MSG_WIND_ARROWS: {
        auto a = static_cast<int16_t>(m->Data.v & 0xFFFF);
        auto b = static_cast<int16_t>((m->Data.v >> 16) & 0xFFFF);
        WM_HWIN old = WM_SelectWindow(m->hWin);
        DrawArrows(GUI_WHITE);
        wind.windAngle = -a * kRadiansPerDegree;
        wind.courseAngle = -b * kRadiansPerDegree;
        DrawArrows(GUI_BLACK);
        WM_SelectWindow(old);
        break;
    }
    case MSG_WIND_FIELDS: WriteWindFields(m->hWin); break;
    default: WM_DefaultProc(m);
    }
}

void InfoboxCallback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT:
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
        GUI_SetPenSize(1);
        GUI_SetColor(GUI_BLACK);
        GUI_DrawVLine(0, 0, 120);
        GUI_DrawVLine(1, 0, 120);
        GUI_SetColor(GUI_GRAY);
        GUI_DrawVLine(60, 0, 120);
        GUI_DrawHLine(40, 0, 116);
        GUI_DrawHLine(80, 0, 116);
        break;
    case WM_INIT_DIALOG:
        for (const InfoboxIds& ids : kInfoboxIds) {
            TEXT_SetFont(WM_GetDialogItem(m->hWin, ids.value), &GUI_Font20B_Info);
            TEXT_SetFont(WM_GetDialogItem(m->hWin, ids.label), &GUI_Font13_1);
        }
        break;
    default: WM_DefaultProc(m);
    }
}

// --- the page's behaviour ------------------------------------------------------------------

void InitPage(WM_HWIN h) {
    page.page = h;
    page.modeText = WM_GetDialogItem(h, ID_MAIN_MODE);
    page.navLine = WM_GetDialogItem(h, ID_MAIN_NAVLINE);
    page.targetText = WM_GetDialogItem(h, ID_MAIN_TARGET);
    page.targetList = WM_GetDialogItem(h, ID_MAIN_TARGETLIST);
    for (WM_HWIN t : {page.modeText, page.targetText}) TEXT_SetFont(t, &GUI_Font20B_1);
    EDIT_SetFont(page.navLine, &GUI_Font20B_1);
    EDIT_SetMaxLen(page.navLine, 20);
    WIDGET_SetEffect(page.navLine, &WIDGET_Effect_3D);
    LISTBOX_SetFont(page.targetList, &GUI_Font20B_1);
    LISTBOX_SetAutoScrollV(page.targetList, 1);

    FieldRecord* f = mainFields;
    f[kFieldMode].handle = static_cast<uint16_t>(page.modeText);
    f[kFieldMode].labelHandle = static_cast<uint16_t>(WM_GetDialogItem(h, ID_MODE_FRAME));
    f[kFieldNavLine].handle = static_cast<uint16_t>(page.navLine);
    f[kFieldTarget].handle = static_cast<uint16_t>(page.targetText);
    f[kFieldTargetList].handle = static_cast<uint16_t>(page.targetList);
    const struct {
        MainField field;
        int label, value;
    } glide[] = {{kFieldMc, ID_MC_LABEL, ID_MC_VALUE},
                 {kFieldWl, ID_WL_LABEL, ID_WL_VALUE},
                 {kFieldDp, ID_DP_LABEL, ID_DP_VALUE},
                 {kFieldWd, ID_WD_LABEL, ID_WD_VALUE}};
    for (const auto& g : glide) {
        WM_HWIN label = WM_GetDialogItem(h, g.label), value = WM_GetDialogItem(h, g.value);
        TEXT_SetFont(label, &GUI_Font16B_1);
        TEXT_SetFont(value, &GUI_Font20B_1);
        f[g.field].handle = static_cast<uint16_t>(value);
        f[g.field].labelHandle = static_cast<uint16_t>(label);
    }
    // Every field and label starts in its plain look: black on the record's colour.
    for (const FieldRecord& r : mainFields) {
        if (r.type == kFieldTextNumber || r.type == kFieldTextButton) {
            TEXT_SetTextColor(r.handle, GUI_BLACK);
            TEXT_SetBkColor(r.handle, r.colour);
        }
        if (r.labelHandle) {
            TEXT_SetTextColor(r.labelHandle, GUI_BLACK);
            TEXT_SetBkColor(r.labelHandle, r.colour);
        }
    }

    SetNavLine(0.0f, 0.0);
    if (page.navMode < kNavGoto || page.navMode > kNavEmergency) page.navMode = kNavGoto;
    if (page.navMode == kNavTask && !AnyTask()) page.navMode = kNavGoto;
    f[kFieldMode].value = page.navMode;
    WriteModeText();
    SetNavTargetMode(page.navMode);
    UpdateSoftKeyLabels();
    WM_HideWindow(page.targetList);
    f[kFieldTargetList].focusable = f[kFieldTargetList].visible = 0;

    const int32_t glideStart[] = {0, 350, 0, 0};
    for (int i = 0; i < 4; ++i) {
        FieldRecord& r = f[kFieldMc + i];
        r.value = glideStart[i];
        WriteFormatted(r.handle, r.value, r.formatKind);
    }
}

// The pilot chose a navigation mode with the mode field.
void ChangeNavMode() {
    FieldRecord& modeField = mainFields[kFieldMode];
    page.navMode = std::clamp(modeField.value, int32_t{kNavGoto}, int32_t{kNavEmergency});
    if (page.navMode == kNavTask && !AnyTask()) {
        // Back to "GT:" as a whole: mode, list and go-to target agree again. The main labels
        // go up first, so the message box gives them back when it closes.
        page.navMode = kNavGoto;
        modeField.value = kNavGoto;
        WriteModeText();
        UpdateSoftKeyLabels();
        ShowMessage("No tasks available!");
    }
    // The information box belongs to the reachable fields only.
    if (page.navMode != kNavEmergency && EmergencyInfoOpen()) CloseEmergencyInfo();
    FillTargetList(page.navMode);
    SetNavTargetMode(page.navMode);
    if (page.navMode == kNavGoto) SelectTarget(SelectionWord(kNavGoto), kNavGoto);
    // The list's first row is the best field, shown as the target: it is flown to at once.
    if (page.navMode == kNavEmergency && !EmergencyList().empty()) {
        SelectTarget(0, kNavEmergency);
    }
    map_hook::RedrawMap();
}

// The pilot pushed the knob on the target text: the list opens over the page.
void OpenTargetList() {
    if (page.navMode == kNavEmergency) {
        OpenEmergencyInfo();
        ShowEmergencyInfo(LISTBOX_GetSel(page.targetList));
    }
    WM_ShowWindow(page.targetList);
    WM_BringToTop(page.targetList);
    FieldRecord& list = mainFields[kFieldTargetList];
    list.focusable = list.visible = 1;
    MoveFocus(1, kMainGroup);
}

// The push that ends the list's sub-state: the highlighted row becomes the target.
void CloseTargetList() {
    int rows = LISTBOX_GetNumItems(page.targetList);
    int row = LISTBOX_GetSel(page.targetList);
    if (rows > 0) {
        page.selectedRow = row;
        ShowRowAsTarget(row);
    }
    MoveFocus(-1, kMainGroup);
    FieldRecord& list = mainFields[kFieldTargetList];
    list.focusable = list.visible = 0;
    WM_HideWindow(page.targetList);
    // The box goes with the list, also when the mode was changed while the list stayed open.
    if (EmergencyInfoOpen()) CloseEmergencyInfo();
    if (rows > 0) {
        SelectTarget(row, page.navMode);
        map_hook::MarkMapDirty(true);
    }
}

// "Cancel" on the open list: list and box close, the target stays the one the pilot had.
void CancelTargetList() {
    FieldRecord& list = mainFields[kFieldTargetList];
    if (!list.visible) return;
    if (page.selectedRow >= 0 && page.selectedRow < LISTBOX_GetNumItems(page.targetList))
        LISTBOX_SetSel(page.targetList, page.selectedRow);
    MoveFocus(-1, kMainGroup);
    list.focusable = list.visible = 0;
    WM_HideWindow(page.targetList);
    if (EmergencyInfoOpen()) CloseEmergencyInfo();
}

void PageCommand(int code) {
    if (code == kCmdListCancelled) {
        CancelTargetList();
    } else if (code == kCmdNumberEnded && GetFocusedField() == &mainFields[kFieldMode]) {
        ChangeNavMode();
    } else if (code == kCmdTextButton && GetFocusedField() == &mainFields[kFieldTarget]) {
        OpenTargetList();
    }
}

void PageCallback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT: PaintPage(); break;
    case WM_INIT_DIALOG: InitPage(m->hWin); break;
    case WM_NOTIFY_PARENT:
        if (m->hWinSrc == page.targetList && page.targetList) {
            if (m->Data.v == WM_NOTIFICATION_RELEASED) {
                CloseTargetList();
            } else if (m->Data.v == WM_NOTIFICATION_SEL_CHANGED && page.navMode == kNavEmergency) {
                ShowEmergencyInfo(LISTBOX_GetSel(page.targetList));
            }
        }
        break;
    case MSG_PAGE_COMMAND: PageCommand(m->Data.v); break;
    case MSG_LEG_CHANGED:
        // The demo flight began leg k: in task mode the list shows point k + 1, which that leg
        // flies to. Leg 0 begins the task again: it is flown to the start.
        if (page.navMode == kNavTask) {
            int row = m->Data.v == 0 ? 0 : m->Data.v + 1;
            if (row >= 0 && row < LISTBOX_GetNumItems(page.targetList)) {
                LISTBOX_SetSel(page.targetList, row);
                page.selectedRow = row;
                ShowRowAsTarget(row);
            }
        }
        break;
    default: WM_DefaultProc(m);
    }
}

int32_t Pack16(int32_t low, int32_t high) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16) |
                                static_cast<uint16_t>(low));
}

void SendPacked(WM_HWIN h, int id, int32_t low, int32_t high) {
    if (!h) return;
    WM_MESSAGE m{};
    m.MsgId = id;
    m.Data.v = Pack16(low, high);
    WM_SendMessage(h, &m);
}

// The rows of the task: "S: " start, "T1: " ... turnpoints or areas, "F: " finish.
void AddTaskRows() {
    const uint8_t* base = RecordBase();
    const ActiveTaskRefs& refs = ActiveRefs();
    auto name = [&](uint32_t handle, std::string (*reader)(const uint8_t*, uint32_t)) {
        return base && handle != kNoRecord && IsStoredOffset(handle) ? reader(base, handle)
                                                                     : std::string();
    };
    if (ActiveTask().pointCount == 0) return;
    LISTBOX_AddString(page.targetList, ("S: " + name(refs.startZone, ZoneName)).c_str());
    bool areas = IsAreaTask(static_cast<int32_t>(refs.taskKind));
    const PointList& list = areas ? static_cast<const PointList&>(ActiveAreaList())
                                  : static_cast<const PointList&>(ActiveTurnpointList());
    for (uint32_t i = 0; i < list.count(); ++i) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "T%u: ", i + 1);
        std::string row = prefix + name(list.item(i), areas ? AreaName : TurnpointName);
        LISTBOX_AddString(page.targetList, row.c_str());
    }
    LISTBOX_AddString(page.targetList, ("F: " + name(refs.finishZone, ZoneName)).c_str());
}

// While the task is flown the main page's keys include "TMan".
const SoftKeyLabels* MainPageLabels(int32_t state, int32_t sub) {
    if (state == kStateMain && sub == kSubNavigate && page.navMode == kNavTask)
        return &kLabelsMainTask;
    return nullptr;
}

} // namespace

WM_HWIN CreateMainPage(int x, int y) {
    page.page =
        GUI_CreateDialogBox(kFlightDialog, Count(kFlightDialog), PageCallback, WM_HBKWIN, x, y);
    page.vario =
        GUI_CreateDialogBox(kVarioDialog, Count(kVarioDialog), VarioCallback, page.page, 0, 35);
    mainFields[kFieldVolume].handle =
        static_cast<uint16_t>(WM_GetDialogItem(page.vario, ID_VOL_SLIDER));
    mainFields[kFieldContrast].handle =
        static_cast<uint16_t>(WM_GetDialogItem(page.vario, ID_CTR_SLIDER));
    CreateNavBox(page.page, 170, 35);
    page.wind =
        GUI_CreateDialogBox(kWindDialog, Count(kWindDialog), WindCallback, page.page, 170, 119);
    page.infobox = GUI_CreateDialogBox(kInfoboxDialog, Count(kInfoboxDialog), InfoboxCallback,
                                       page.page, 235, 119);
    softKeyHooks.mainPage = page.page;
    softKeyHooks.registerMainFocusList = RegisterMainFocusList;
    softKeyHooks.navMode = MainNavMode;
    softKeyHooks.screenLabels = MainPageLabels;
    return page.page;
}

void RegisterMainFocusList() {
    BeginFocusList(page.page);
    RegisterFocusList(0, &mainFields[kFieldMode], 4);
    RegisterFocusList(4, &mainFields[kFieldVolume], 2);
    RegisterFocusList(6, &mainFields[kFieldMc], 4);
}

void ResetMainPage() {
    page = PageState{};
    vario = VarioState{};
    wind = WindState{};
    windKnown = true;
    ResetRecords();
    ResetNavBox();
}

WM_HWIN MainPageWindow() {
    return page.page;
}
WM_HWIN VarioWindow() {
    return page.vario;
}
WM_HWIN WindBoxWindow() {
    return page.wind;
}
WM_HWIN InfoboxWindow() {
    return page.infobox;
}

int32_t MainNavMode() {
    return page.navMode;
}

void SetMainNavMode(int32_t mode) {
    page.navMode = mode >= kNavGoto && mode <= kNavEmergency ? mode : kNavGoto;
    mainFields[kFieldMode].value = page.navMode;
    WriteModeText();
    SetNavTargetMode(page.navMode);
    UpdateSoftKeyLabels();
}

int FormatNavLine(float relativeBearing, double distanceKm, char* buffer) {
    bool right = relativeBearing >= 0.0f;
    int bearing = TruncToInt32(right ? relativeBearing : -relativeBearing);
    int n;
    if (distanceKm >= 100.0) {
        auto km = static_cast<unsigned>(TruncToInt32(distanceKm));
        n = std::snprintf(buffer, kNavLineBufferSize,
                          right ? "%3d\xB0\xBB %4ukm" : "\xAB%3d\xB0 %4ukm", bearing, km);
    } else {
        n = std::snprintf(buffer, kNavLineBufferSize,
                          right ? "%3d\xB0\xBB %6.1fkm" : "\xAB%3d\xB0 %6.1fkm", bearing,
                          distanceKm);
    }
    return std::clamp(n, 0, kNavLineBufferSize - 1);
}

void ClearNavLine() {
    EDIT_SetText(page.navLine, "  ---\xB0  ----km");
    EDIT_SetCursorAtChar(page.navLine, 0);
}

void SetNavLine(float relativeBearing, double distanceKm) {
    char text[kNavLineBufferSize];
    FormatNavLine(relativeBearing, distanceKm, text);
    EDIT_SetText(page.navLine, text);
    // A line wider than the field shows its start: the direction and the bearing.
    EDIT_SetCursorAtChar(page.navLine, 0);
}

WindArrowAngles WindBoxAngles(int32_t windDirection, float relativeBearing, int32_t track) {
    float a = static_cast<float>(windDirection - track);
    if (std::fabs(a) > 180.0f) {
        if (windDirection > track) {
            a -= 360.0f;
        } else {
            a += 360.0f;
        }
    }
    if (a < 0.0f) a += 360.0f;
    float b = relativeBearing < 0.0f ? relativeBearing + 360.0f : relativeBearing;
    return {static_cast<int16_t>(TruncToInt32(a)), static_cast<int16_t>(TruncToInt32(b))};
}

void UpdateWindBox(int32_t windDirection, float relativeBearing, int32_t track) {
    WindArrowAngles angles = WindBoxAngles(windDirection, relativeBearing, track);
    SendPacked(page.wind, MSG_WIND_ARROWS, angles.wind, angles.course);
}

void SetWindFields(int32_t direction, int32_t speed) {
    windFields[0].value = direction;
    windFields[1].value = speed;
    windKnown = true;
    if (page.wind) WM_SendMessageNoPara(page.wind, MSG_WIND_FIELDS);
}

void SetWindFieldsUnknown() {
    if (!windKnown) return;
    windKnown = false;
    if (page.wind) WM_SendMessageNoPara(page.wind, MSG_WIND_FIELDS);
}

void SetWindDirectionKind(int32_t kind) {
    windFields[0].formatKind = kind;
}

void SetInfoboxSelection(int32_t box, int32_t entry) {
    if (box < 1 || box > kInfoboxCount) return;
    int32_t used = LoadInfoboxSlot(box, entry);
    WM_HWIN label = WM_GetDialogItem(page.infobox, kInfoboxIds[box - 1].label);
    TEXT_SetText(label, InfoboxCatalogue[used].shortName);
}

void RefreshInfoboxes() {
    if (!page.infobox) return;
    for (int box = 1; box <= kInfoboxCount; ++box) {
        WM_HWIN value = WM_GetDialogItem(page.infobox, kInfoboxIds[box - 1].value);
        int32_t entry = InfoboxSlotEntry(box);
        if (entry > 0 && entry < kInfoboxCatalogueSize && !InfoboxSlotKnown(box)) {
            TEXT_SetText(value, kNoFigureText);
        } else if (entry > 0 && entry < kInfoboxCatalogueSize) {
            WriteFormatted(value, InfoboxSlotValue(box), InfoboxCatalogue[entry].kind);
        } else {
            TEXT_SetText(value, "");
        }
    }
}

int32_t ClampNeedle(int32_t n) {
    return std::clamp(n, -80, 80);
}

float NeedleAngle(int32_t n) {
    return static_cast<float>(n) * kRadiansPerUnit;
}

void SendVarioNeedle(int32_t n) {
    if (!page.vario) return;
    WM_MESSAGE m{};
    m.MsgId = MSG_VARIO_NEEDLE;
    m.Data.v = ClampNeedle(n);
    WM_SendMessage(page.vario, &m);
}

void SendVarioAverage(int32_t a, int32_t b) {
    SendPacked(page.vario, MSG_VARIO_AVERAGE, static_cast<int16_t>(a) / 10,
               static_cast<int16_t>(b) / 10);
}

void InvalidateVario() {
    if (page.vario) WM_InvalidateWindow(page.vario);
}

void FillTargetList(int32_t mode) {
    WM_HWIN list = page.targetList;
    if (!list) return;
    LISTBOX_SetText(list, nullptr);
    int row = 0;
    switch (mode) {
    case kNavEmergency: {
        BuildEmergencyList();
        for (const EmergencyEntry& e : EmergencyList()) LISTBOX_AddString(list, e.text.c_str());
        if (EmergencyList().empty()) LISTBOX_AddString(list, "no Emergency");
        break;
    }
    case kNavTask:
        AddTaskRows();
        row = SelectionWord(kNavTask);
        break;
    case kNavGoto:
        for (const NameEntry& e : PointNames().entries) LISTBOX_AddString(list, e.name.c_str());
        row = SelectionWord(kNavGoto);
        break;
    default: break;
    }
    LISTBOX_SetSel(list, row);
    page.selectedRow = std::max(LISTBOX_GetSel(list), 0);
    ShowRowAsTarget(LISTBOX_GetSel(list));
}

namespace {

// The one rule for the go-to and emergency targets: `target` stays the target while it is a
// stored point (in "EM:" a listed field); else the point (or field) in the remembered row is, or
// none when none is left. The remembered row follows the target.
void ChooseTargets(uint32_t target) {
    GotoTarget& g = GetGotoTarget();
    if (target != kNoRecord && FindValue(PointNames(), target) < 0) target = kNoRecord;
    if (page.navMode == kNavEmergency) {
        BuildEmergencyList();
        const std::vector<EmergencyEntry>& fields = EmergencyList();
        int row = -1;
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].handle == target) row = static_cast<int>(i);
        if (row < 0 && !fields.empty())
            row = std::clamp(SelectionWord(kNavEmergency), 0, static_cast<int>(fields.size()) - 1);
        if (row >= 0) {
            SetSelectionWord(kNavEmergency, row);
            if (fields[static_cast<size_t>(row)].handle != g.targetHandle)
                SetGotoTarget(fields[static_cast<size_t>(row)].handle);
        } else {
            ClearGotoTarget();
        }
    } else {
        const std::vector<NameEntry>& points = PointNames().entries;
        int row = target == kNoRecord ? -1 : FindValue(PointNames(), target);
        if (row < 0 && !points.empty())
            row = std::clamp(SelectionWord(kNavGoto), 0, static_cast<int>(points.size()) - 1);
        if (row >= 0) {
            SetSelectionWord(kNavGoto, row);
            if (points[static_cast<size_t>(row)].value != g.targetHandle)
                SetGotoTarget(points[static_cast<size_t>(row)].value);
        } else {
            ClearGotoTarget();
        }
    }
}

// The target list shows the targets chosen (in "TA:" it lists the task, which the points do not
// change).
void ShowChosenTargets() {
    if (page.navMode == kNavGoto || page.navMode == kNavEmergency) FillTargetList(page.navMode);
}

} // namespace

void FollowPointChange(const CatalogueNotice& n) {
    if (n.kind != NoticeKind::PointsListed && n.kind != NoticeKind::PointStored &&
        n.kind != NoticeKind::PointReplaced && n.kind != NoticeKind::PointDeleted)
        return;
    uint32_t target = GetGotoTarget().targetHandle;
    if (n.kind == NoticeKind::PointReplaced && target == n.from) target = n.to;
    ChooseTargets(target);
    ShowChosenTargets();
    map_hook::RedrawMap();
}

void FollowGotoTarget(uint32_t handle) {
    if (handle == kNoRecord || FindValue(PointNames(), handle) < 0) return;
    ChooseTargets(handle);
    ShowChosenTargets();
}

void FollowTaskChange(const CatalogueNotice& n) {
    if (n.kind == NoticeKind::CurrentTask) page.taskSwitched = true;
}

bool CurrentTaskSwitched() {
    return page.taskSwitched;
}

void ReturnFromMenus() {
    if (!page.taskSwitched) return;
    page.taskSwitched = false;
    if (page.navMode == kNavTask) {
        FillTargetList(kNavTask);
        SetSelectionWord(kNavModeTask, 0);
    }
    DemoTaskStart();
    map_hook::RedrawMap();
}

void FlyingCurrentTask() {
    page.taskSwitched = false;
}

void SelectTarget(int32_t row, int32_t mode) {
    page.selectedRow = row;
    const FixRecord* fix = GetFix();
    switch (mode) {
    case kNavGoto: {
        SetSelectionWord(kNavGoto, row);
        const std::vector<NameEntry>& points = PointNames().entries;
        if (row < 0 || static_cast<size_t>(row) >= points.size()) break;
        GetGotoTarget().fixPosition = Position{fix->latitude, fix->longitude};
        SetGotoTarget(points[static_cast<size_t>(row)].value);
        break;
    }
    case kNavTask:
        SetSelectionWord(kNavTask, row);
        ActiveTask().SetTarget(row);
        break;
    case kNavEmergency: {
        const std::vector<EmergencyEntry>& fields = EmergencyList();
        if (row < 0 || static_cast<size_t>(row) >= fields.size()) break;
        GetGotoTarget().fixPosition = Position{fix->latitude, fix->longitude};
        SetGotoTarget(fields[static_cast<size_t>(row)].handle);
        SetSelectionWord(kNavEmergency, row);
        break;
    }
    default: break;
    }
}

GlideSettings MainGlideSettings() {
    return {mainFields[kFieldMc].value, mainFields[kFieldWl].value, mainFields[kFieldDp].value,
            mainFields[kFieldWd].value};
}

void FollowReachableFields() {
    WM_HWIN list = page.targetList;
    if (!list || page.navMode != kNavEmergency || mainFields[kFieldTargetList].visible) return;
    BuildEmergencyList();
    LISTBOX_SetText(list, nullptr);
    for (const EmergencyEntry& e : EmergencyList()) LISTBOX_AddString(list, e.text.c_str());
    if (EmergencyList().empty()) LISTBOX_AddString(list, "no Emergency");
    // The field flown to keeps its row; the target stays whether or not it is still listed.
    int row = 0;
    const uint32_t target = GetGotoTarget().targetHandle;
    for (size_t i = 0; i < EmergencyList().size(); ++i)
        if (EmergencyList()[i].handle == target) row = static_cast<int>(i);
    LISTBOX_SetSel(list, row);
    page.selectedRow = row;
    SetSelectionWord(kNavEmergency, row);
    ShowRowAsTarget(row);
}

void ShowTaskTarget(int32_t index) {
    if (page.navMode != kNavTask || !page.targetList) return;
    if (index < 0 || index >= LISTBOX_GetNumItems(page.targetList)) return;
    LISTBOX_SetSel(page.targetList, index);
    page.selectedRow = index;
    ShowRowAsTarget(index);
}

int32_t SelectedTargetRow() {
    return page.selectedRow;
}
