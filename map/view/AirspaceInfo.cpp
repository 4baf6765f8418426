#include "map/view/AirspaceInfo.h"

#include "core/kit/DIALOG.h"
#include "map/Airspace.h"
#include "map/AirspaceShape.h"
#include "map/view/MapView.h"
#include "nav/Position.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "ui/SoftKeys.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const GUI_WIDGET_CREATE_INFO kInfoDialog[] = {
    {FRAMEWIN_CreateIndirect, "ASInfo", 0, 0, 0, 200, 120, 0, 0, 0},
    {TEXT_CreateIndirect, "Text0", ID_ASINFO_TEXT0, 2, 5, 170, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Text1", ID_ASINFO_TEXT1, 2, 30, 170, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Text2", ID_ASINFO_TEXT2, 2, 55, 170, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Text3", ID_ASINFO_TEXT3, 2, 80, 170, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Idx", ID_ASINFO_INDEX, 167, 80, 25, 20, TEXT_CF_RIGHT, 0, 0},
};
constexpr int kLineIds[4] = {ID_ASINFO_TEXT0, ID_ASINFO_TEXT1, ID_ASINFO_TEXT2, ID_ASINFO_TEXT3};

// The window's position on the display.
constexpr int kInfoX = 170, kInfoY = 30;
// The most results one point lists: the count is kept in a signed byte.
constexpr size_t kMaxResults = std::numeric_limits<int8_t>::max();

struct Selection {
    bool open = false;
    WM_HWIN window = 0;
    std::vector<uint32_t> candidates; // ascending, each once
    std::vector<AirspaceResult> results;
    int8_t resultCount = 0;
    int8_t resultIndex = 0;
    Position lastPoint;
};
Selection sel;

WM_HWIN Line(int id) {
    return sel.window ? WM_GetDialogItem(sel.window, id) : 0;
}

void SetLine(int id, const char* text) {
    if (WM_HWIN h = Line(id)) TEXT_SetText(h, text);
}

void ShowNothing() {
    SetLine(ID_ASINFO_TEXT0, "Select Airspace");
    for (int id : {ID_ASINFO_TEXT1, ID_ASINFO_TEXT2, ID_ASINFO_TEXT3, ID_ASINFO_INDEX})
        SetLine(id, "");
}

void InfoCallback(WM_MESSAGE* m) {
    if (m->MsgId == WM_INIT_DIALOG) {
        WM_HWIN dialog = m->hWin;
        for (int id : kLineIds) TEXT_SetFont(WM_GetDialogItem(dialog, id), &GUI_Font20B_1);
        TEXT_SetFont(WM_GetDialogItem(dialog, ID_ASINFO_INDEX), &GUI_Font16B_1);
        TEXT_SetText(WM_GetDialogItem(dialog, ID_ASINFO_TEXT0), "Select Airspace");
        for (int id : {ID_ASINFO_TEXT1, ID_ASINFO_TEXT2, ID_ASINFO_TEXT3, ID_ASINFO_INDEX})
            TEXT_SetText(WM_GetDialogItem(dialog, id), "");
        return;
    }
    WM_DefaultProc(m);
}

// "%d ft MSL", "%d ft STD", "%d ft AGL" above the ground, and the ground itself "GND"; false for a
// reference outside 0 ... 2.
bool LimitText(int32_t feet, uint8_t reference, char* out, size_t size) {
    static constexpr const char* kRefs[3] = {"MSL", "STD", "AGL"};
    if (reference > 2) return false;
    if (reference == static_cast<uint8_t>(AltitudeReference::GND) && feet == 0) {
        std::snprintf(out, size, "GND");
        return true;
    }
    std::snprintf(out, size, "%d ft %s", static_cast<int>(feet), kRefs[reference]);
    return true;
}

void CloseFromCursor(int32_t, int32_t) {
    CloseAirspaceSelection();
}

} // namespace

void OpenAirspaceSelection() {
    if (sel.open) return;
    sel.window = GUI_CreateDialogBox(kInfoDialog, 6, InfoCallback, WM_HBKWIN, kInfoX, kInfoY);
    sel.open = true;
    sel.lastPoint = Position{};
    sel.candidates.clear();
    const MapProjection& p = GetMapView().projection;
    const Database& db = AirspaceDatabase();
    for (int lat = static_cast<int>(p.latMin); lat <= static_cast<int>(p.latMax); ++lat) {
        for (int lon = static_cast<int>(p.lonMin); lon <= static_cast<int>(p.lonMax); ++lon) {
            const GridCell& cell = FindCell(db, lat, lon);
            sel.candidates.insert(sel.candidates.end(), cell.offsets.begin(), cell.offsets.end());
        }
    }
    std::sort(sel.candidates.begin(), sel.candidates.end());
    sel.candidates.erase(std::unique(sel.candidates.begin(), sel.candidates.end()),
                         sel.candidates.end());
    sel.results.clear();
    sel.resultCount = 0;
    sel.resultIndex = 0;
}

void SelectAirspaceAt(int32_t latitude, int32_t longitude) {
    if (!sel.open) return;
    const Position point{latitude, longitude};
    if (point == sel.lastPoint) {
        if (sel.resultCount >= 1) {
            sel.resultIndex = static_cast<int8_t>((sel.resultIndex + 1) % sel.resultCount);
            ShowAirspaceInfo(sel.resultIndex);
        }
        return;
    }
    sel.resultIndex = 0;
    sel.lastPoint = point;
    sel.results.clear();
    const uint8_t* base = RecordBase();
    const int32_t zoomKm = CurrentZoomKm();
    for (uint32_t offset : sel.candidates) {
        Bounds b = ReadAirspaceBounds(base, offset);
        if (!(b.south < latitude && latitude < b.north && b.west < longitude && longitude < b.east))
            continue;
        if (!PointInAirspace(base, latitude, longitude, offset, zoomKm)) continue;
        sel.results.push_back(AirspaceResult{ReadLowerLimit(base, offset), offset});
    }
    // By lower limit; equal limits keep the order in which they were found.
    std::stable_sort(sel.results.begin(), sel.results.end(),
                     [](const AirspaceResult& a, const AirspaceResult& b) {
                         return a.lowerLimit < b.lowerLimit;
                     });
    if (sel.results.size() > kMaxResults) sel.results.resize(kMaxResults);
    sel.resultCount = static_cast<int8_t>(sel.results.size());
    if (sel.resultCount == 0) {
        ShowNothing();
    } else {
        ShowAirspaceInfo(0);
    }
}

void ShowAirspaceInfo(int index) {
    if (!sel.open || index < 0 || index >= static_cast<int>(sel.results.size())) return;
    const uint8_t* base = RecordBase();
    const uint32_t offset = sel.results[static_cast<size_t>(index)].offset;
    AirspaceHeader head = ReadAirspaceHeader(base, offset);
    SetLine(ID_ASINFO_TEXT0, ReadAirspaceName(base, offset).c_str());
    SetLine(ID_ASINFO_TEXT1, AirspaceClassText(head.airspaceClass));
    char text[40];
    if (head.upperLimit == kUnlimited) {
        SetLine(ID_ASINFO_TEXT2, "unlimited");
    } else if (LimitText(head.upperLimit, head.upperReference, text, sizeof text)) {
        SetLine(ID_ASINFO_TEXT2, text);
    }
    if (LimitText(head.lowerLimit, head.lowerReference, text, sizeof text))
        SetLine(ID_ASINFO_TEXT3, text);
    std::snprintf(text, sizeof text, "%d/%d", index + 1, static_cast<int>(sel.resultCount));
    SetLine(ID_ASINFO_INDEX, text);
}

void CloseAirspaceSelection() {
    if (!sel.open) return;
    sel.open = false;
    if (sel.window) GUI_EndDialog(sel.window, 0);
    sel.window = 0;
    sel.candidates = {};
    sel.results = {};
    sel.resultCount = 0;
    EndMapCursor();
    SetSoftKeyState(kStateMap);
}

void BeginAirspaceInfo() {
    OpenAirspaceSelection();
    BeginMapCursor(SelectAirspaceAt, CloseFromCursor, CloseAirspaceSelection, 0, 0);
}

WM_HWIN AirspaceInfoWindow() {
    return sel.window;
}

const std::vector<uint32_t>& AirspaceCandidates() {
    return sel.candidates;
}

const std::vector<AirspaceResult>& AirspaceResults() {
    return sel.results;
}

std::string AirspaceInfoText(int id) {
    WM_HWIN h = Line(id);
    if (!h) return "";
    char buffer[160] = "";
    TEXT_GetText(h, buffer, sizeof buffer);
    return buffer;
}

void ResetAirspaceInfo() {
    sel = Selection{};
}
