#include "config/InfoPage.h"

#include "config/MenuPage.h"
#include "core/kit/GUI.h"
#include "ui/SoftKeys.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

#define ID_GPS 0x160
#define ID_DISPLAY_UNIT 0x161
#define ID_VARIO_UNIT 0x162

const GUI_WIDGET_CREATE_INFO kInfoDialog[] = {
    {WINDOW_CreateIndirect, "Info", 0, 0, 0, 350, 234, 0x10, 0, 0},
    {TEXT_CreateIndirect, "GPS:", ID_GPS, 5, 5, 350, 15, 0, 0, 0},
    {TEXT_CreateIndirect, "NX320.", ID_DISPLAY_UNIT, 5, 30, 350, 15, 0, 0, 0},
    {TEXT_CreateIndirect, "NX310.", ID_VARIO_UNIT, 5, 55, 350, 15, 0, 0, 0},
};

// What the units report of themselves: serial number, hardware revision, firmware version and
// the year (two digits) and month of its update.
struct UnitIdentity {
    const char* format;
    unsigned serial, hardware, major, minor, build, year, month;
};
constexpr UnitIdentity kDisplayUnit = {
    "NX320: SN %06u, HW %02u, FW %02u.%02u.%02u, Update 20%02u-%02u", 70015, 10, 1, 0, 7, 7, 12};
constexpr UnitIdentity kVarioUnit = {
    "NX310: SN %06u, HW %02u, FW %02u.%02u.%02u, Update 20%02u-%02u", 70015, 11, 1, 0, 7, 7, 12};

struct InfoWindows {
    WM_HWIN page = 0;
    WM_HWIN gps = 0;
    WM_HWIN displayUnit = 0;
    WM_HWIN varioUnit = 0;
};
InfoWindows info;

std::string IdentityLine(const UnitIdentity& u) {
    char line[80];
    std::snprintf(line, sizeof line, u.format, u.serial, u.hardware, u.major, u.minor, u.build,
                  u.year, u.month);
    return line;
}

// Degrees, minutes and whole seconds of a coordinate in 1/36000 degree.
struct Dms {
    unsigned degrees, minutes, seconds;
};
Dms ToDms(int32_t v) {
    uint32_t a = static_cast<uint32_t>(std::llabs(static_cast<long long>(v)));
    return Dms{a / 36000u, (a % 36000u) / 600u, (a % 600u) / 10u};
}

void InitPage(WM_HWIN page) {
    info.page = page;
    info.gps = WM_GetDialogItem(page, ID_GPS);
    info.displayUnit = WM_GetDialogItem(page, ID_DISPLAY_UNIT);
    info.varioUnit = WM_GetDialogItem(page, ID_VARIO_UNIT);
    TEXT_SetFont(info.gps, &GUI_Font16B_1);
    TEXT_SetText(info.displayUnit, DisplayUnitLine().c_str());
    TEXT_SetText(info.varioUnit, VarioUnitLine().c_str());
}

void Callback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT: break;
    case WM_INIT_DIALOG: InitPage(m->hWin); break;
    case WM_DELETE:
        if (m->hWin == info.page) info = InfoWindows{};
        WM_DefaultProc(m);
        break;
    default: WM_DefaultProc(m); break;
    }
}

} // namespace

std::string PositionLine(int32_t latitude, int32_t longitude) {
    Dms lat = ToDms(latitude), lon = ToDms(longitude);
    // Out-of-range coordinates print wider than the 29 characters of a real position; the
    // buffer takes any 32-bit value.
    char line[64];
    std::snprintf(line, sizeof line, "GPS: %02u:%02u:%02u %c, %03u:%02u:%02u %c", lat.degrees,
                  lat.minutes, lat.seconds, latitude < 0 ? 'S' : 'N', lon.degrees, lon.minutes,
                  lon.seconds, longitude < 0 ? 'W' : 'E');
    return line;
}

void ShowFixOnInfoPage(int32_t latitude, int32_t longitude) {
    // Built with the other pages of its set, the page shows the aircraft only while it is the
    // page shown.
    if (!info.gps || focusGroup != kInfoPageGroup) return;
    TEXT_SetText(info.gps, PositionLine(latitude, longitude).c_str());
}

std::string DisplayUnitLine() {
    return IdentityLine(kDisplayUnit);
}

std::string VarioUnitLine() {
    return IdentityLine(kVarioUnit);
}

std::string DisplayUnitFirmware() {
    char text[32];
    std::snprintf(text, sizeof text, "%02u.%02u.%02u", kDisplayUnit.major, kDisplayUnit.minor,
                  kDisplayUnit.build);
    return text;
}

std::string DisplayUnitHardware() {
    return std::to_string(kDisplayUnit.hardware / 10) + std::to_string(kDisplayUnit.hardware % 10);
}

void ResetInfoPage() {
    info = InfoWindows{};
}

const MenuPageDef& InfoPage() {
    static const MenuPageDef page{"Info", kInfoDialog, static_cast<int>(std::size(kInfoDialog)),
                                  Callback, nullptr};
    return page;
}
