// Airspace selection and information: the "ASInfo" window beside the map and the map cursor;
// each knob push lists the airspaces over the point under the cursor, one at a time, sorted by
// lower limit, and a push at the same point steps to the next of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/kit/WM.h"

// Ids of the window's lines.
inline constexpr int ID_ASINFO_TEXT0 = 0x160; // name
inline constexpr int ID_ASINFO_TEXT1 = 0x161; // class
inline constexpr int ID_ASINFO_TEXT2 = 0x162; // upper limit
inline constexpr int ID_ASINFO_TEXT3 = 0x163; // lower limit
inline constexpr int ID_ASINFO_INDEX = 0x164; // "i/n"

// Opens the window and collects the candidates from the map's visible cells (every class).
void OpenAirspaceSelection();
// The cursor's select callback.
void SelectAirspaceAt(int32_t latitude, int32_t longitude);
// Shows result `index` in the window.
void ShowAirspaceInfo(int index);
// Closes the window; the map has the soft keys again.
void CloseAirspaceSelection();
// The map's "Info" key: opens the selection and starts the map cursor in the window's middle.
void BeginAirspaceInfo();

// The window (0 while closed), the candidates and the results of the last new point.
WM_HWIN AirspaceInfoWindow();
const std::vector<uint32_t>& AirspaceCandidates();
struct AirspaceResult {
    int32_t lowerLimit = 0;
    uint32_t offset = 0;
};
const std::vector<AirspaceResult>& AirspaceResults();
// The text of one of the window's lines (by id), "" while closed.
std::string AirspaceInfoText(int id);

// Closed, no sets (a fresh start of the unit).
void ResetAirspaceInfo();
