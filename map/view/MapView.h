// The moving map: a 240 x 240 window at the right end of the display that shows part of a
// 440 x 440 canvas, eight zoom widths, panning, following the aircraft and a pick cursor.
#pragma once

#include <cstdint>

// Called with the position under the map cursor (1/1000 minute).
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
