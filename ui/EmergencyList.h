// The reachable landing fields: in navigation mode "EM:" the main page's target list shows the
// airfields around the aircraft, best arrival height margin first, and a small "Emergency" box
// beside the list tells direction, distance, runway, frequency and remark of the highlighted
// field.
#pragma once

#include "computer/FlightComputer.h"

#include <cstdint>
#include <string>
#include <vector>

#include "nav/Position.h"

// One row of the list: the airfield record and the row text ("%+5d " margin, then the name).
struct EmergencyEntry {
    uint32_t handle = 0;
    std::string text;
};
inline constexpr int kEmergencyListMax = 20;
// Height of the aircraft above sea level used for the margins with the demo flight; a measuring
// source's live altitude replaces it (ReachAltitude of the flight computer).
inline constexpr int32_t kEmergencyAltitude = kDemoReachAltitude;
// Height kept above the field on arrival besides the safety height (m).
inline constexpr int32_t kEmergencyReserve = 40;

// The rows, at most 20, best margin first.
const std::vector<EmergencyEntry>& EmergencyList();

// The safety height ("+dH GP", metres) comes from the settings, which fill this source in; with
// none it is 0.
using SafetyHeightSource = int32_t (*)();
void SetSafetyHeightSource(SafetyHeightSource source);

// Arrival margin of a field: altitude - safety height - elevation - 40 - the height the glide
// needs, held to 32 bits.
int32_t ArrivalMargin(int32_t altitude, int32_t safetyHeight, int32_t elevation,
                      int32_t requiredGlideHeight);

// The four grid cells searched around a position: its own one-degree cell and the three
// neighbours nearest to it, as (latitude key, longitude key), in search order.
struct CellKeyPair {
    int lat;
    int lon;
    friend bool operator==(const CellKeyPair&, const CellKeyPair&) = default;
};
void EmergencyCells(const Position& fix, CellKeyPair cells[4]);

// Rebuilds the list from the airfields in the four cells around the fix (GetFix()): every
// airfield is a candidate, ordered by margin (largest first, equal margins in cell order); the
// first 20 become rows. Returns the number of rows.
int BuildEmergencyList();

// Compass point of a bearing in degrees: "N", "NE", ... "NW" (each sector's upper bound
// included; above 337.5 is "N").
const char* CompassPoint(double bearingDegrees);

// The "Emergency" information box on the desktop at (465, 30), over the map.
void OpenEmergencyInfo();
void CloseEmergencyInfo();
bool EmergencyInfoOpen();
// Shows row `row` in the box (only while it is open and the list has that row).
void ShowEmergencyInfo(int row);

// Forgets the list, the box and the source (a fresh start of the unit).
void ResetEmergencyList();

#define ID_EMERGENCY_DIRECTION 0x160
#define ID_EMERGENCY_RUNWAY 0x161
#define ID_EMERGENCY_FREQUENCY 0x162
#define ID_EMERGENCY_REMARK 0x163
