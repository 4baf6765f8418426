#include "ui/EmergencyList.h"

#include "computer/FlightComputer.h"
#include "core/kit/DIALOG.h"
#include "core/state/FlightState.h"
#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const GUI_WIDGET_CREATE_INFO kEmergencyDialog[] = {
    {FRAMEWIN_CreateIndirect, "Emergency", 0, 0, 0, 175, 120, 0, 0, 0},
    {TEXT_CreateIndirect, "", ID_EMERGENCY_DIRECTION, 2, 5, 170, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "", ID_EMERGENCY_RUNWAY, 2, 30, 170, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "", ID_EMERGENCY_FREQUENCY, 2, 55, 170, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "", ID_EMERGENCY_REMARK, 2, 80, 170, 20, 0, 0, 0},
};

// The box stands at the screen's right edge, over the map, so that the target list beside it
// can take the main page's width for the fields' names.
constexpr int kEmergencyBoxX = 640 - 175;

std::vector<EmergencyEntry> entries;
SafetyHeightSource safetyHeight = nullptr;
WM_HWIN infoBox = 0;
bool infoOpen = false;

void InfoCallback(WM_MESSAGE* m) {
    if (m->MsgId == WM_INIT_DIALOG) {
        for (int id : {ID_EMERGENCY_DIRECTION, ID_EMERGENCY_RUNWAY, ID_EMERGENCY_FREQUENCY}) {
            TEXT_SetFont(WM_GetDialogItem(m->hWin, id), &GUI_Font20B_1);
        }
        TEXT_SetFont(WM_GetDialogItem(m->hWin, ID_EMERGENCY_REMARK), &GUI_Font16B_1);
        return;
    }
    WM_DefaultProc(m);
}

// The second key of a coordinate's cell: the neighbour on the side of the cell's nearer half.
int SecondKey(int32_t coordinate) {
    int key = CellKey(coordinate);
    return coordinate % kUnitsPerDegree >= kUnitsPerDegree / 2 ? key + 1 : key - 1;
}

} // namespace

const std::vector<EmergencyEntry>& EmergencyList() {
    return entries;
}

void SetSafetyHeightSource(SafetyHeightSource source) {
    safetyHeight = source;
}

int32_t ArrivalMargin(int32_t altitude, int32_t safety, int32_t elevation, int32_t required) {
    int64_t margin = int64_t{altitude} - safety - elevation - kEmergencyReserve - required;
    return static_cast<int32_t>(std::clamp<int64_t>(margin, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void EmergencyCells(const Position& fix, CellKeyPair cells[4]) {
    int lat = CellKey(fix.lat), lon = CellKey(fix.lon);
    int lat2 = SecondKey(fix.lat), lon2 = SecondKey(fix.lon);
    cells[0] = {lat, lon};
    cells[1] = {lat2, lon};
    cells[2] = {lat, lon2};
    cells[3] = {lat2, lon2};
}

int BuildEmergencyList() {
    entries.clear();
    const uint8_t* base = RecordBase();
    if (!base) return 0;
    const FixRecord& fix = *GetFix();
    const Position at{fix.latitude, fix.longitude};
    const int32_t safety = safetyHeight ? safetyHeight() : 0;
    struct Candidate {
        int32_t margin;
        uint32_t handle;
    };
    std::vector<Candidate> candidates;
    CellKeyPair cells[4];
    EmergencyCells(at, cells);
    for (const CellKeyPair& key : cells) {
        const GridCell& cell = FindCell(AirfieldDatabase(), key.lat, key.lon);
        if (!IsRealCell(cell)) continue;
        for (uint32_t h : cell.offsets) {
            int32_t required =
                RequiredGlideHeight(at, ReadWaypointPosition(base, h), *GetPolar(), *GetWind());
            candidates.push_back(
                {ArrivalMargin(ReachAltitude(), safety, ReadWaypointElevation(base, h), required),
                 h});
        }
    }
    // Largest margin first; fields with equal margins keep their cell order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.margin > b.margin; });
    size_t n = std::min(candidates.size(), static_cast<size_t>(kEmergencyListMax));
    for (size_t i = 0; i < n; ++i) {
        char margin[16];
        std::snprintf(margin, sizeof margin, "%+5d ", candidates[i].margin);
        entries.push_back(
            {candidates[i].handle, margin + ReadWaypointName(base, candidates[i].handle)});
    }
    return static_cast<int>(entries.size());
}

const char* CompassPoint(double b) {
    if (b > 337.5 || b <= 22.5) return "N";
    if (b <= 67.5) return "NE";
    if (b <= 112.5) return "E";
    if (b <= 157.5) return "SE";
    if (b <= 202.5) return "S";
    if (b <= 247.5) return "SW";
    if (b <= 292.5) return "W";
    return "NW";
}

void OpenEmergencyInfo() {
    // A box already open is kept: a second one would hide it and be left behind.
    if (infoOpen && WM_IsWindow(infoBox)) return;
    infoBox = GUI_CreateDialogBox(kEmergencyDialog, static_cast<int>(std::size(kEmergencyDialog)),
                                  InfoCallback, WM_HBKWIN, kEmergencyBoxX, 30);
    infoOpen = true;
}

void CloseEmergencyInfo() {
    infoOpen = false;
    if (WM_IsWindow(infoBox)) GUI_EndDialog(infoBox, 0);
    infoBox = 0;
}

bool EmergencyInfoOpen() {
    return infoOpen;
}

void ShowEmergencyInfo(int row) {
    if (!infoOpen || row < 0 || static_cast<size_t>(row) >= entries.size()) return;
    const uint8_t* base = RecordBase();
    if (!base) return;
    uint32_t h = entries[static_cast<size_t>(row)].handle;
    const FixRecord& fix = *GetFix();
    const Position at{fix.latitude, fix.longitude};
    const Position field = ReadWaypointPosition(base, h);
    double km = Distance(field, at);
    double degrees = Bearing(field, at) * kRadianToDegree;
    char text[64];
    std::snprintf(text, sizeof text, "%s  %5.1f km", CompassPoint(degrees), km);
    TEXT_SetText(WM_GetDialogItem(infoBox, ID_EMERGENCY_DIRECTION), text);
    unsigned r = ReadRunwayDirection(base, h);
    std::snprintf(text, sizeof text, "RWY %02u/%02u  %4u m", r / 10, r / 10 + 18,
                  static_cast<unsigned>(ReadRunwayLength(base, h)));
    TEXT_SetText(WM_GetDialogItem(infoBox, ID_EMERGENCY_RUNWAY), text);
    std::snprintf(text, sizeof text, "%7.3f MHz", ReadFrequency(base, h) * 0.001);
    TEXT_SetText(WM_GetDialogItem(infoBox, ID_EMERGENCY_FREQUENCY), text);
    TEXT_SetText(WM_GetDialogItem(infoBox, ID_EMERGENCY_REMARK),
                 ReadWaypointRemark(base, h).c_str());
}

void ResetEmergencyList() {
    entries.clear();
    safetyHeight = nullptr;
    infoBox = 0;
    infoOpen = false;
}
