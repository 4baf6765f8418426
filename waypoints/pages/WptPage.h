// The "Wpt" page of the second menu set: the pilot browses, creates, renames, changes and
// deletes the stored airfields and waypoints. The upper part holds the choice between airfields
// and waypoints, the name list, "Edit Data" and the position; below it a data frame for the kind
// chosen ("WP" for waypoints, "Field" for airfields). Nothing is stored before the pilot confirms;
// a changed point is stored as a new record and the old one is deleted.
#pragma once

#include "core/kit/DIALOG.h"
#include "ui/SoftKeys.h"

#include <cstdint>

// The page's records in focus order: Type, Name, Edit Data, Lat, LaM, Lot, LoM.
enum WptPageRecord { kWpType, kWpName, kWpEditData, kWpLat, kWpLatRest, kWpLon, kWpLonRest };
inline constexpr int kWptPageRecordCount = 7;
// The waypoint frame's records: H, Descr, ID; the airfield frame's: Type, H, Descr, ID, Len,
// dir, frq.
inline constexpr int kWaypointFrameRecordCount = 3;
inline constexpr int kAirfieldFrameRecordCount = 7;
extern FieldRecord wptPageRecords[kWptPageRecordCount];
extern FieldRecord waypointFrameRecords[kWaypointFrameRecordCount];
extern FieldRecord airfieldFrameRecords[kAirfieldFrameRecordCount];

// The page as a menu page: its dialog table, callback and focus registration.
const GUI_WIDGET_CREATE_INFO* WptPageDialog();
int WptPageRows();
void WptPageCallback(WM_MESSAGE* m);
void RegisterWptPageFocus();

// Raised when the page added or deleted a point; cleared by the reader (or by leaving the menus).
bool TakeWaypointsEdited();

// For tests and the screen.
enum class EditorKind { Airfield, Waypoint };
EditorKind CurrentEditorKind();
WM_HWIN WptDataFrame(); // the shown data frame, 0 when none

// The records and the editor state back to their start (a fresh start of the unit).
void ResetWptPage();
