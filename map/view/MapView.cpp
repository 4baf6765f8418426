// Placeholder until the map is built: every operation does nothing.
#include "map/view/MapView.h"

void CreateMapWindow(int, int, int, int) {}
void SetMapCentre(int32_t, int32_t) {}
void FitMapToBox(int32_t, int32_t, int32_t, int32_t) {}
void RedrawMap() {}
void PanMap(int, int) {}
void ShowPanBars() {}
void HidePanBars() {}
void OpenZoomList() {}
void StepZoomList(int) {}
void ConfirmZoomList() {}
void CancelZoomList() {}
void SetZoom(int) {}
void RestoreZoom() {}
int CurrentZoomKm() {
    return 20;
}
void MarkMapDirty(bool) {}
bool IsMapDirty() {
    return false;
}
bool PanBarsHidden() {
    return true;
}
void FollowAircraft(int32_t, int32_t, int32_t) {}
void HoldMapView(bool) {}
void BeginMapCursor(MapPointCallback, MapPointCallback, MapCancelCallback, int32_t, int32_t) {}
void MoveMapCursor(int, int) {}
void MapCursorSelect() {}
void MapCursorAlternate() {}
void MapCursorCancel() {}
void EndMapCursor() {}
void ResetMapView() {}
