#include "ui/NavBox.h"

#include "core/kit/DIALOG.h"
#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "waypoints/Waypoint.h"

#include <algorithm>
#include <cstdio>

namespace {

const GUI_WIDGET_CREATE_INFO kNavBoxDialog[] = {
    {WINDOW_CreateIndirect, "NavBox", 0, 0, 0, 183, 84, 0, 0, 0},
    {TEXT_CreateIndirect, "BRG", ID_NAV_BRG, 5, 0, 85, 18, 0, 0, 0},
    {TEXT_CreateIndirect, "TRK", ID_NAV_TRK, 95, 0, 85, 18, 0, 0, 0},
    {TEXT_CreateIndirect, "P1", ID_NAV_P1, 5, 22, 85, 18, 0, 0, 0},
    {TEXT_CreateIndirect, "P2", ID_NAV_P2, 95, 22, 85, 18, 0, 0, 0},
    {TEXT_CreateIndirect, "P3", ID_NAV_P3, 5, 43, 85, 18, 0, 0, 0},
    {TEXT_CreateIndirect, "P4", ID_NAV_P4, 95, 43, 85, 18, 0, 0, 0},
    {TEXT_CreateIndirect, "GP", ID_NAV_GP, 25, 65, 120, 18, TEXT_CF_HCENTER, 0, 0},
};

WM_HWIN box = 0;

void Paint() {
    GUI_SetBkColor(GUI_WHITE);
    GUI_Clear();
    GUI_SetPenSize(1);
    GUI_SetColor(GUI_BLACK);
    for (int y : {21, 63, 82, 83}) GUI_DrawHLine(y, 0, 183);
    GUI_DrawVLine(0, 0, 84);
    GUI_DrawVLine(1, 0, 84);
}

void Callback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT: Paint(); break;
    case WM_INIT_DIALOG:
        for (int id = ID_NAV_BRG; id <= ID_NAV_GP; ++id) {
            TEXT_SetFont(WM_GetDialogItem(m->hWin, id), &GUI_Font20B_1);
        }
        // The mode lines stay empty until the first refresh writes them; their widgets' names
        // ("P1" ... "P4") are no text for the pilot.
        for (int id : {ID_NAV_P1, ID_NAV_P2, ID_NAV_P3, ID_NAV_P4})
            TEXT_SetText(WM_GetDialogItem(m->hWin, id), "");
        break;
    default: WM_DefaultProc(m);
    }
}

void Write(int id, const char* text) {
    TEXT_SetText(WM_GetDialogItem(box, id), text);
}

// "BRG %3u°": the bearing of `target` seen from the fix, whole degrees.
void WriteBearing(const Position& target, const FixRecord& fix) {
    double degrees = Bearing(target, Position{fix.latitude, fix.longitude}) * kRadianToDegree;
    char text[kNavBoxTextSize];
    std::snprintf(text, sizeof text, "BRG %3u\xB0", static_cast<unsigned>(TruncToInt32(degrees)));
    Write(ID_NAV_BRG, text);
}

// A record of the grid: its cell (the one of its position) holds it.
bool GridHolds(const Database& db, uint32_t handle, const Position& at) {
    const GridCell& cell = FindCell(db, CellKey(at.lat), CellKey(at.lon));
    if (!IsRealCell(cell)) return false;
    return std::find(cell.offsets.begin(), cell.offsets.end(), handle) != cell.offsets.end();
}

void TaskLines(const FixRecord& fix) {
    TaskRun& run = ActiveTask();
    WriteBearing(run.CurrentTarget(), fix);
    char text[kNavBoxTextSize];
    std::snprintf(text, sizeof text, "tD %4dkm",
                  static_cast<int>(static_cast<int16_t>(TruncToInt32(run.flownDistance))));
    Write(ID_NAV_P1, text);
    FormatTaskSpeed(run.AverageSpeed(), text);
    Write(ID_NAV_P2, text);
    std::snprintf(text, sizeof text, "rD %4dkm",
                  static_cast<int>(
                      static_cast<uint16_t>(TruncToInt32(run.totalDistance - run.flownDistance))));
    Write(ID_NAV_P3, text);
    FormatRemainingTime(run.RemainingTime(), text);
    Write(ID_NAV_P4, text);
}

void GotoLines(const FixRecord& fix) {
    const GotoTarget& target = GetGotoTarget();
    if (target.targetHandle == kNoRecord && target.targetPosition == Position{}) {
        // No point to fly to: dashes, not the way to 0° N 0° E.
        Write(ID_NAV_BRG, "BRG ---\xB0");
        for (int id : {ID_NAV_P1, ID_NAV_P2, ID_NAV_P3, ID_NAV_P4}) Write(id, "");
        return;
    }
    WriteBearing(target.targetPosition, fix);
    const uint8_t* base = RecordBase();
    uint32_t h = target.targetHandle;
    bool airfield = base && GridHolds(AirfieldDatabase(), h, target.targetPosition);
    bool waypoint = base && !airfield && GridHolds(WaypointDatabase(), h, target.targetPosition);
    char text[kNavBoxTextSize] = "";
    if (airfield || waypoint) {
        // Signed: a field below sea level (the record holds a signed elevation) shows "E -4m",
        // not the unsigned reading of its bits.
        std::snprintf(text, sizeof text, "E %dm", static_cast<int>(ReadWaypointElevation(base, h)));
    }
    Write(ID_NAV_P1, text);
    if (!airfield) {
        for (int id : {ID_NAV_P2, ID_NAV_P3, ID_NAV_P4}) Write(id, "");
        return;
    }
    std::snprintf(text, sizeof text, "F %6.3f", ReadFrequency(base, h) * 0.001);
    Write(ID_NAV_P2, text);
    FormatRunway(ReadRunwayDirection(base, h), text);
    Write(ID_NAV_P3, text);
    std::snprintf(text, sizeof text, "L %um", static_cast<unsigned>(ReadRunwayLength(base, h)));
    Write(ID_NAV_P4, text);
}

} // namespace

WM_HWIN CreateNavBox(WM_HWIN parent, int x, int y) {
    box = GUI_CreateDialogBox(kNavBoxDialog, static_cast<int>(std::size(kNavBoxDialog)), Callback,
                              parent, x, y);
    return box;
}

WM_HWIN NavBoxWindow() {
    return box;
}

void ResetNavBox() {
    box = 0;
}

void FormatGlidePath(int32_t metres, char* buffer) {
    if (metres > -10000 && metres < 10000) {
        std::snprintf(buffer, kNavBoxTextSize, "GP %+5d m", metres);
    } else {
        std::snprintf(buffer, kNavBoxTextSize, "GP %+5.1f km", metres * 0.001);
    }
}

void FormatRunway(uint16_t direction, char* buffer) {
    unsigned tens = direction / 10u;
    if (direction < 180) {
        std::snprintf(buffer, kNavBoxTextSize, "R %02u/%02u", tens, tens + 18);
    } else {
        std::snprintf(buffer, kNavBoxTextSize, "R %02u/%02u", tens - 18, tens);
    }
}

void FormatTaskSpeed(double kmh, char* buffer) {
    if (kmh == -1.0) {
        std::snprintf(buffer, kNavBoxTextSize, "S -- km/h");
    } else {
        std::snprintf(buffer, kNavBoxTextSize, "S %3dkm/h",
                      static_cast<int>(static_cast<uint16_t>(TruncToInt32(kmh))));
    }
}

void FormatRemainingTime(double hours, char* buffer) {
    if (hours == -1.0) {
        std::snprintf(buffer, kNavBoxTextSize, "eT --:-- h");
        return;
    }
    int whole = TruncToInt32(hours);
    auto minutes = static_cast<unsigned>(std::abs(TruncToInt32((hours - whole) * 60.0)));
    std::snprintf(buffer, kNavBoxTextSize, "eT %2d:%02uh", whole, minutes);
}

void UpdateNavBox(const FixRecord* fix) {
    if (!box || !fix) return;
    char text[kNavBoxTextSize];
    std::snprintf(text, sizeof text, "TRK %3u\xB0", static_cast<unsigned>(fix->track));
    Write(ID_NAV_TRK, text);
    FormatGlidePath(fix->glidePath, text);
    Write(ID_NAV_GP, text);
    switch (GetNavTargetMode()) {
    case kNavModeTask: TaskLines(*fix); break;
    case kNavModeGoto:
    case kNavModeReachable: GotoLines(*fix); break;
    default: break;
    }
}
