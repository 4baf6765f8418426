#include "map/view/MapView.h"

#include "core/kit/DIALOG.h"
#include "map/view/RenderMap.h"
#include "ui/MapHooks.h"
#include "ui/SoftKeys.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kZoomLabels[kZoomCount + 1] = {"2 km",   "5 km",   "10 km",  "20 km", "50 km",
                                                     "100 km", "200 km", "500 km", nullptr};
constexpr int kMaxScroll = 4;
// The central box of the window in which the aircraft may move before the map re-centres.
constexpr int kBoxLow = 25;
constexpr int kBoxHigh = 215;
constexpr int kSymbolReach = 15;

// Own-aircraft symbol, nose up.
constexpr GUI_POINT kSymbol[kSymbolPoints] = {{1, 0},   {1, 6},  {5, 7},  {6, 8},   {-6, 8},
                                              {-5, 7},  {-1, 6}, {-1, 0}, {-15, 0}, {-13, -2},
                                              {-1, -3}, {0, -7}, {1, -3}, {13, -2}, {15, 0}};
constexpr int kSymbolCopies = 21;

// The cursor's reach on the display and its size.
constexpr int kCursorMinX = 410, kCursorMaxX = 620;
constexpr int kCursorMinY = 10, kCursorMaxY = 220;
constexpr int kCursorW = 12, kCursorH = 20;

struct Handles {
    WM_HWIN window = 0;
    GUI_MEMDEV_Handle canvas = 0;
    WM_HWIN zoomList = 0;
    WM_HWIN barH = 0;
    WM_HWIN barV = 0;
    int x0 = 400, y0 = 0; // the window's display position
};

struct Cursor {
    bool active = false;
    int x = 0, y = 0;
    MapPointCallback onSelect = nullptr;
    MapPointCallback onAlternate = nullptr;
    MapCancelCallback onCancel = nullptr;
    SoftKeyContext saved{};
};

MapView view;
Handles handles;
Cursor cursor;
GUI_POINT symbols[kSymbolCopies][kSymbolPoints];
bool held = false;
int renders = 0;
void (*infoAction)() = nullptr;

int ClampScroll(int v) {
    return std::clamp(v, 0, kMaxScroll);
}

void Repaint() {
    if (!handles.window) return;
    WM_InvalidateWindow(handles.window);
    WM_Paint(handles.window);
}

void PaintMapWindow(WM_MESSAGE* m) {
    if (m->MsgId != WM_PAINT) {
        WM_DefaultProc(m);
        return;
    }
    GUI_SetBkColor(GUI_WHITE);
    GUI_Clear();
    GUI_SetColor(GUI_BLACK);
    if (handles.canvas) {
        GUI_MEMDEV_CopyToLCDAt(handles.canvas, -view.scrollX * kPanStep, -view.scrollY * kPanStep);
    }
    // The zoom label on a white box of its own, so that nothing drawn beneath it (symbols and
    // outlines of a dense map) makes it unreadable.
    const GUI_RECT box = ZoomLabelBox(view.label);
    GUI_SetColor(GUI_WHITE);
    GUI_FillRect(box.x0, box.y0, box.x1, box.y1);
    GUI_SetColor(GUI_BLACK);
    GUI_SetFont(&GUI_Font13_1);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringAt(view.label, kZoomLabelX, kZoomLabelY);
    GUI_SetTextMode(GUI_TM_NORMAL);
}

// The aircraft's window position: its canvas pixel less the pan offset.
MapPixel WindowPixel(int32_t lat, int32_t lon) {
    MapPixel p = ProjectToMap(view.projection, lat, lon);
    return MapPixel{static_cast<int16_t>(p.x - kPanStep * view.scrollX),
                    static_cast<int16_t>(p.y - kPanStep * view.scrollY)};
}

void InvalidateCursor() {
    if (!handles.window) return;
    GUI_RECT r{static_cast<I16>(cursor.x - handles.x0), static_cast<I16>(cursor.y - handles.y0),
               static_cast<I16>(cursor.x - handles.x0 + kCursorW - 1),
               static_cast<I16>(cursor.y - handles.y0 + kCursorH - 1)};
    WM_InvalidateRect(handles.window, &r);
}

void PanKey(int dx, int dy) {
    PanMap(dx, dy);
}

void FillHooks() {
    mapHooks.setMapCentre = SetMapCentre;
    mapHooks.redrawMap = RedrawMap;
    mapHooks.followAircraft = FollowAircraft;
    mapHooks.isMapDirty = IsMapDirty;
    mapHooks.markMapDirty = MarkMapDirty;
    mapHooks.panBarsHidden = PanBarsHidden;
    softKeyHooks.showPanBars = ShowPanBars;
    softKeyHooks.hidePanBars = HidePanBars;
    softKeyHooks.openZoomList = OpenZoomList;
    softKeyHooks.cancelZoomList = CancelZoomList;
    softKeyHooks.confirmZoomList = ConfirmZoomList;
    softKeyHooks.stepZoomList = StepZoomList;
    softKeyHooks.panMap = PanKey;
    softKeyHooks.beginAirspaceInfo = infoAction;
    softKeyHooks.moveMapCursor = MoveMapCursor;
    softKeyHooks.mapCursorSelect = MapCursorSelect;
    softKeyHooks.mapCursorAlternate = MapCursorAlternate;
    softKeyHooks.mapCursorCancel = MapCursorCancel;
}

} // namespace

const MapView& GetMapView() {
    return view;
}
WM_HWIN MapWindow() {
    return handles.window;
}
GUI_MEMDEV_Handle MapCanvas() {
    return handles.canvas;
}
int MapRenderCount() {
    return renders;
}

void CreateMapWindow(int x, int y, int w, int h) {
    handles.canvas = GUI_MEMDEV_Create(0, 0, kCanvasSize, kCanvasSize);
    for (int k = 0; k < kSymbolCopies; ++k) {
        GUI_RotatePolygon(symbols[k], kSymbol, kSymbolPoints, static_cast<float>(-0.3141592 * k));
    }
    handles.x0 = x;
    handles.y0 = y;
    handles.window = WM_CreateWindow(x, y, w, h, WM_CF_SHOW, PaintMapWindow, 0);
    FillHooks();
    GUI_Exec();
}

void SetMapCentre(int32_t latitude, int32_t longitude) {
    view.projection.centreLat = latitude / static_cast<double>(kUnitsPerDegree);
    view.projection.centreLon = longitude / static_cast<double>(kUnitsPerDegree);
    view.scrollX = view.scrollY = 2;
    PanMap(0, 0);
}

void FitMapToBox(int32_t lat1, int32_t lat2, int32_t lon1, int32_t lon2) {
    view.projection.centreLat = ((lat2 - lat1) / 2 + lat1) / static_cast<double>(kUnitsPerDegree);
    view.projection.centreLon = ((lon2 - lon1) / 2 + lon1) / static_cast<double>(kUnitsPerDegree);
    const double span = BoxSpan(lat1, lat2, lon1, lon2) * 1.05;
    int index = kZoomCount - 1;
    for (int i = 0; i < kZoomCount; ++i) {
        if (ZoomKmAt(i) >= span) {
            index = i;
            break;
        }
    }
    view.zoomIndex = index;
    RedrawMap();
}

void RedrawMap() {
    if (handles.canvas) {
        RenderMap(view, handles.canvas);
        ++renders;
    } else {
        view.projection.zoomKm = ZoomKmAt(view.zoomIndex);
        ViewExtents(view.projection);
    }
    FormatZoomLabel(view.label, sizeof view.label, ZoomKmAt(view.zoomIndex));
    Repaint();
}

void PanMap(int dx, int dy) {
    view.scrollX = ClampScroll(view.scrollX + dx);
    view.scrollY = ClampScroll(view.scrollY + dy);
    Repaint();
    if (handles.barH) SCROLLBAR_SetValue(handles.barH, view.scrollX);
    if (handles.barV) SCROLLBAR_SetValue(handles.barV, view.scrollY);
}

void ShowPanBars() {
    if (!handles.window || view.panBarsShown) return;
    handles.barH = SCROLLBAR_CreateAttached(handles.window, SCROLLBAR_CF_HORIZONTAL);
    handles.barV = SCROLLBAR_CreateAttached(handles.window, SCROLLBAR_CF_VERTICAL);
    for (WM_HWIN bar : {handles.barH, handles.barV}) {
        SCROLLBAR_SetNumItems(bar, 10);
        SCROLLBAR_SetPageSize(bar, 6);
    }
    SCROLLBAR_SetValue(handles.barH, view.scrollX);
    SCROLLBAR_SetValue(handles.barV, view.scrollY);
    GUI_Exec();
    view.panBarsShown = true;
}

void HidePanBars() {
    if (handles.barV) WM_DeleteWindow(handles.barV);
    handles.barV = 0;
    GUI_Exec();
    if (handles.barH) WM_DeleteWindow(handles.barH);
    handles.barH = 0;
    GUI_Exec();
    view.panBarsShown = false;
}

void OpenZoomList() {
    if (handles.zoomList) return;
    handles.zoomList = LISTBOX_CreateEx(410, 35, 55, 110, WM_HBKWIN, WM_CF_SHOW, 0, 0, kZoomLabels);
    LISTBOX_SetFont(handles.zoomList, &GUI_Font13_1);
    LISTBOX_SetSel(handles.zoomList, view.zoomIndex);
    WM_SetFocus(handles.zoomList);
}

void StepZoomList(int d) {
    view.zoomIndex = std::clamp(view.zoomIndex + d, 0, kZoomCount - 1);
    if (handles.zoomList) LISTBOX_SetSel(handles.zoomList, view.zoomIndex);
}

namespace {
void DeleteZoomList() {
    if (handles.zoomList) WM_DeleteWindow(handles.zoomList);
    handles.zoomList = 0;
}
} // namespace

void ConfirmZoomList() {
    if (view.zoomIndex != view.savedZoomIndex) {
        view.savedZoomIndex = view.zoomIndex;
        RedrawMap();
    }
    DeleteZoomList();
}

void CancelZoomList() {
    view.zoomIndex = view.savedZoomIndex;
    DeleteZoomList();
}

void SetZoom(int index) {
    view.zoomIndex = view.savedZoomIndex = std::clamp(index, 0, kZoomCount - 1);
}

void RestoreZoom() {
    view.zoomIndex = view.savedZoomIndex;
}

int CurrentZoomKm() {
    return ZoomKmAt(view.zoomIndex);
}

void MarkMapDirty(bool dirty) {
    view.dirty = dirty;
}
bool IsMapDirty() {
    return view.dirty;
}
bool PanBarsHidden() {
    return !view.panBarsShown;
}

int SymbolCopyForHeading(int32_t heading) {
    int32_t h = ((heading % 360) + 360) % 360;
    return h / 18 + (h % 9 != 0 ? 1 : 0);
}

const GUI_POINT* AircraftSymbol(int k) {
    return symbols[std::clamp(k, 0, kSymbolCopies - 1)];
}

void FollowAircraft(int32_t latitude, int32_t longitude, int32_t heading) {
    if (held || !handles.window) return;
    MapPixel p = WindowPixel(latitude, longitude);
    if (p.x < kBoxLow || p.x > kBoxHigh || p.y < kBoxLow || p.y > kBoxHigh) {
        SetMapCentre(latitude, longitude);
        RedrawMap();
        return;
    }
    WM_HWIN old = WM_SelectWindow(handles.window);
    GUI_SetColor(GUI_BLACK);
    GUI_RECT r{static_cast<I16>(view.symbolX - kSymbolReach),
               static_cast<I16>(view.symbolY - kSymbolReach),
               static_cast<I16>(view.symbolX + kSymbolReach),
               static_cast<I16>(view.symbolY + kSymbolReach)};
    WM_InvalidateRect(handles.window, &r);
    GUI_Exec();
    WM_SelectWindow(handles.window);
    GUI_SetColor(GUI_BLACK);
    GUI_FillPolygon(symbols[SymbolCopyForHeading(heading)], kSymbolPoints, p.x, p.y);
    view.symbolX = p.x;
    view.symbolY = p.y;
    WM_SelectWindow(old);
}

void HoldMapView(bool hold) {
    held = hold;
}

void BeginMapCursor(MapPointCallback onSelect, MapPointCallback onAlternate,
                    MapCancelCallback onCancel, int32_t latitude, int32_t longitude) {
    if (cursor.active) EndMapCursor();
    SaveSoftKeyContext(&cursor.saved);
    // The knob moves the cursor and its push picks, whoever started it; EndMapCursor gives the
    // saved state back.
    SetSoftKeyState(kStateMapSelection);
    cursor.onSelect = onSelect;
    cursor.onAlternate = onAlternate;
    cursor.onCancel = onCancel;
    if (latitude == 0 && longitude == 0) {
        cursor.x = handles.x0 + kMapWindowSize / 2;
        cursor.y = handles.y0 + kMapWindowSize / 2;
    } else {
        MapPixel p = WindowPixel(latitude, longitude);
        // A position off the window puts the cursor at the window's edge, where it can be seen.
        cursor.x = std::clamp(p.x + handles.x0, kCursorMinX, kCursorMaxX);
        cursor.y = std::clamp(p.y + handles.y0, kCursorMinY, kCursorMaxY);
    }
    cursor.active = true;
    GUI_CURSOR_Select(&GUI_CursorArrowM);
    GUI_CURSOR_SetPosition(cursor.x, cursor.y);
    GUI_CURSOR_Show();
}

void MoveMapCursor(int dx, int dy) {
    if (!cursor.active) return;
    GUI_CURSOR_Hide();
    InvalidateCursor();
    GUI_Exec();
    cursor.x = std::clamp(cursor.x + 10 * dx, kCursorMinX, kCursorMaxX);
    cursor.y = std::clamp(cursor.y + 10 * dy, kCursorMinY, kCursorMaxY);
    GUI_CURSOR_SetPosition(cursor.x, cursor.y);
    GUI_CURSOR_Show();
    GUI_Exec();
}

Position MapCursorTarget() {
    return MapPointToPosition(view.projection, cursor.x - handles.x0 + kPanStep * view.scrollX,
                              cursor.y + kPanStep * view.scrollY);
}

void MapCursorSelect() {
    if (!cursor.active || !cursor.onSelect) return;
    Position p = MapCursorTarget();
    cursor.onSelect(p.lat, p.lon);
}

void MapCursorAlternate() {
    if (!cursor.active || !cursor.onAlternate) return;
    Position p = MapCursorTarget();
    cursor.onAlternate(p.lat, p.lon);
}

void MapCursorCancel() {
    if (cursor.active && cursor.onCancel) cursor.onCancel();
}

void EndMapCursor() {
    if (!cursor.active) return;
    GUI_CURSOR_Hide();
    InvalidateCursor();
    cursor.active = false;
    cursor.onSelect = cursor.onAlternate = nullptr;
    cursor.onCancel = nullptr;
    RestoreSoftKeyContext(&cursor.saved);
}

bool MapCursorActive() {
    return cursor.active;
}

void MapCursorPosition(int* x, int* y) {
    if (x) *x = cursor.x;
    if (y) *y = cursor.y;
}

void SetMapInfoAction(void (*action)()) {
    infoAction = action;
    if (handles.window) softKeyHooks.beginAirspaceInfo = action;
}

void ResetMapView() {
    // The kit's windows and devices go with the kit; only the view's own state is reset here.
    view = MapView{};
    handles = Handles{};
    cursor = Cursor{};
    held = false;
    renders = 0;
}
