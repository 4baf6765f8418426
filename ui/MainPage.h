// The main page: what the pilot sees in flight, between the soft-key column and the map. A
// navigation line with the navigation mode and the target, a dial variometer, the navigation box,
// a wind box with a course arrow, six configurable infoboxes, a row of four glide settings and a
// pop-up list of navigation targets. Its fields are focus group 14 of the soft-key machine.
#pragma once

#include "core/kit/WM.h"

#include <cstdint>

// Navigation modes (the value of the mode field, shown with format kind 36).
enum NavModeValue {
    kNavGoto = 0,      // "GT:" go to a waypoint
    kNavTask = 1,      // "TA:" fly the task
    kNavEmergency = 2, // "EM:" reachable landing field
};

// One entry of the infobox catalogue: format kind, long name (the settings' Info drop-downs)
// and short name (the label under the box).
struct InfoboxEntry {
    int32_t kind;
    const char* longName;
    const char* shortName;
};
inline constexpr int kInfoboxCatalogueSize = 25;
extern const InfoboxEntry InfoboxCatalogue[kInfoboxCatalogueSize];

// The page's own messages.
#define MSG_LEG_CHANGED 0x40A // the demo flight reached a new leg; data = the leg index

// Widget ids of the page that tests and the screen dump name.
#define ID_MAIN_MODE 0x160
#define ID_MAIN_NAVLINE 0x100
#define ID_MAIN_TARGET 0x162
#define ID_MAIN_TARGETLIST 0x110

// Creates the page at (x, y) of the desktop with its four child dialogs (vario, navigation box,
// wind box, infobox block) and hooks it into the soft-key machine (page window, focus list and
// navigation mode).
WM_HWIN CreateMainPage(int x, int y);
// Writes the page's ten field records into the focus list (positions 0-3, 4-5 and 6-9).
void RegisterMainFocusList();
// Puts the page's records and state back to their start values (a fresh start of the unit);
// the windows are the kit's and are forgotten, not deleted.
void ResetMainPage();

// The page and its children (0 before the page exists).
WM_HWIN MainPageWindow();
WM_HWIN VarioWindow();
WM_HWIN WindBoxWindow();
WM_HWIN InfoboxWindow();

// The navigation mode, kept in 0..2.
int32_t MainNavMode();
// Sets the mode as start-up does: mode field, mode text and the navigation module.
void SetMainNavMode(int32_t mode);

// The navigation line: relative bearing in degrees and distance in km.
void SetNavLine(float relativeBearing, double distanceKm);
// The line without a target: dashes for the bearing and the distance.
void ClearNavLine();
// Writes the navigation line's text for (r, d) into `buffer` (at least kNavLineBufferSize
// bytes) and returns its length. "»" and "«" are Latin-1 0xBB and 0xAB.
inline constexpr int kNavLineBufferSize = 32;
int FormatNavLine(float relativeBearing, double distanceKm, char* buffer);

// The wind box: wind direction and track in degrees, the relative bearing of the target.
void UpdateWindBox(int32_t windDirection, float relativeBearing, int32_t track);
// The two angles sent to the wind box: the wind relative to the track and the course to the
// target, each in 0..359 degrees (held to 16 bits).
struct WindArrowAngles {
    int16_t wind;
    int16_t course;
};
WindArrowAngles WindBoxAngles(int32_t windDirection, float relativeBearing, int32_t track);
// The wind box's two values: direction in degrees and speed in km/h.
void SetWindFields(int32_t direction, int32_t speed);
// The wind box without a wind (no source gives one): dashes for direction and speed, until
// SetWindFields writes values again.
void SetWindFieldsUnknown();
// Format kind of the wind direction: 13 ("%u °"), or 14 ("%u ° M") while the wind is manual.
void SetWindDirectionKind(int32_t kind);

// Infobox `box` (1..6) shows catalogue `entry`; an entry outside 0..24 shows as entry 0.
void SetInfoboxSelection(int32_t box, int32_t entry);
// Writes every infobox's value (every 21st pass while the main page is shown); a figure the
// flight does not give shows kNoFigureText.
void RefreshInfoboxes();
inline constexpr const char* kNoFigureText = "---";

// The four glide values of the main page: MC (0.1 m/s), WL (0.1 kg/m²), dP (per cent), WD.
struct GlideSettings {
    int32_t mc = 0;
    int32_t wl = 0;
    int32_t dp = 0;
    int32_t wd = 0;
};
GlideSettings MainGlideSettings();

// With a measuring source, as the flight goes on: the reachable-field list is built again from
// the aircraft's position, altitude and wind while it is shown as the target list (mode "EM:")
// and not open; the chosen field stays the target and keeps its row highlighted while it is in
// the list.
void FollowReachableFields();

// The variometer: the needle value (held to -80..80) and the average pair (each taken as its
// low 16 bits and divided by 10).
void SendVarioNeedle(int32_t n);
void SendVarioAverage(int32_t a, int32_t b);
int32_t ClampNeedle(int32_t n);
// Needle angle in radians for a needle value (3 degrees per unit, positive turns up).
float NeedleAngle(int32_t n);
// Marks the vario window for a full repaint.
void InvalidateVario();

// The target list: fills it for `mode` and chooses the navigation target of row `row`.
void FillTargetList(int32_t mode);
struct CatalogueNotice;
// The go-to and emergency targets follow a change of the points: a point stored anew stays the
// target in its new record; a target that is no longer stored gives way to the point (or, in
// "EM:", the reachable field) now in its row, or to no target when none is left. The target list
// is filled again, so that what the screen names is what the unit steers to, and the map is
// redrawn; so after a new listing too (a data file read, the kept state laid over the files, a
// flight log's declared points). The unit connects it to the catalogue's notices.
void FollowPointChange(const CatalogueNotice& notice);
// The go-to target becomes the stored point `handle` by the same rule (its row is remembered and
// the list shows it): the kept target at start. Nothing happens for a point that is not stored.
void FollowGotoTarget(uint32_t handle);
// The task flown switched (the catalogue's notice: another task chosen, the current one deleted,
// its zones changed): when the pilot leaves the menus (ReturnFromMenus), the task's target list
// starts on its first point, the demo aircraft is placed before its start and the map is
// redrawn. The unit connects it to the catalogue's notices.
void FollowTaskChange(const CatalogueNotice& notice);
// True while such a switch waits for the pilot to leave the menus.
bool CurrentTaskSwitched();
// The pilot left the menus: what waited for it follows the task flown.
void ReturnFromMenus();
// The start flies the current task from its start itself: a switch made while the unit started
// waits for nothing.
void FlyingCurrentTask();
void SelectTarget(int32_t row, int32_t mode);
// The task moved on to target `index`: the list shows it and, in task mode, it becomes the
// navigation target. In the other modes the list holds other targets and is left alone.
void ShowTaskTarget(int32_t index);
// The row the page last chose (the page's selected row).
int32_t SelectedTargetRow();
