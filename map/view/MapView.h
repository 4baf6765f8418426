// The moving map: a 240 x 240 window at the right end of the display that shows part of a
// 440 x 440 canvas, eight zoom widths, panning, following the aircraft and a pick cursor.
#pragma once

#include <cstdint>

#include "core/kit/WM.h"
#include "map/view/MapState.h"
#include "nav/Geodesy.h"
#include "nav/Position.h"

// Called with the position under the map cursor (1/36000 degree).
using MapPointCallback = void (*)(int32_t latitude, int32_t longitude);
using MapCancelCallback = void (*)();

void CreateMapWindow(int x, int y, int w, int h);
void SetMapCentre(int32_t latitude, int32_t longitude);
void FitMapToBox(int32_t lat1, int32_t lat2, int32_t lon1, int32_t lon2);
void RedrawMap();
void PanMap(int dx, int dy);
void ShowPanBars();
void HidePanBars();
void OpenZoomList();
void StepZoomList(int d);
void ConfirmZoomList();
void CancelZoomList();
void SetZoom(int index);
void RestoreZoom();
int CurrentZoomKm();
void MarkMapDirty(bool dirty);
bool IsMapDirty();
bool PanBarsHidden();
void FollowAircraft(int32_t latitude, int32_t longitude, int32_t heading);
// While held, FollowAircraft leaves the view alone (a feature shows its own part of the map).
void HoldMapView(bool hold);

void BeginMapCursor(MapPointCallback onSelect, MapPointCallback onAlternate,
                    MapCancelCallback onCancel, int32_t latitude, int32_t longitude);
void MoveMapCursor(int dx, int dy);
void MapCursorSelect();
void MapCursorAlternate();
void MapCursorCancel();
void EndMapCursor();

// Back to the start: no window, zoom index 4, pan (2, 2), not dirty, following.
void ResetMapView();

// --- the view's state, for the layers and the airspace information -------------------------

const MapView& GetMapView();

// The map window and its 440 x 440 canvas (0 before CreateMapWindow).
WM_HWIN MapWindow();
GUI_MEMDEV_Handle MapCanvas();

// The aircraft symbol copy drawn for a heading in whole degrees (0 ... 359): 0 ... 20.
int SymbolCopyForHeading(int32_t heading);
// The 15 points of symbol copy k (0 ... 20), nose up for copy 0.
const GUI_POINT* AircraftSymbol(int k);
inline constexpr int kSymbolPoints = 15;

// How many times the canvas was rendered since the start (tests look for needless renders).
int MapRenderCount();

// Whether the cursor mode is on, and the cursor's display position.
bool MapCursorActive();
void MapCursorPosition(int* x, int* y);
// The position under the cursor, as the select callbacks get it.
Position MapCursorTarget();

// The action of the map's "Info" key (the airspace information), filled into the soft-key
// hooks when the map window is created.
void SetMapInfoAction(void (*action)());
