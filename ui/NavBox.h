// The navigation box on the main page: track, bearing to the target, four lines that depend on
// the navigation mode (task progress in task mode; elevation, frequency, runway and runway
// length of the go-to field otherwise) and the glide-path value.
#pragma once

#include "core/kit/WM.h"
#include "core/state/FlightState.h"

#include <cstdint>

// Creates the box at (x, y) of `parent`.
WM_HWIN CreateNavBox(WM_HWIN parent, int x, int y);
WM_HWIN NavBoxWindow();
// Writes the seven lines for the fix (every 21st pass while the main page is shown).
void UpdateNavBox(const FixRecord* fix);
// Forgets the box (a fresh start of the unit).
void ResetNavBox();

#define ID_NAV_BRG 0x160
#define ID_NAV_TRK 0x161
#define ID_NAV_P1 0x162
#define ID_NAV_P2 0x163
#define ID_NAV_P3 0x164
#define ID_NAV_P4 0x165
#define ID_NAV_GP 0x166

// The lines' texts, each into a buffer of at least kNavBoxTextSize bytes.
inline constexpr int kNavBoxTextSize = 32;
// "GP %+5d m" within +-10000 m (exclusive), else "GP %+5.1f km".
void FormatGlidePath(int32_t metres, char* buffer);
// "R %02u/%02u", the smaller runway number first.
void FormatRunway(uint16_t direction, char* buffer);
// "S -- km/h" for exactly -1, else "S %3dkm/h".
void FormatTaskSpeed(double kmh, char* buffer);
// "eT --:-- h" for exactly -1, else "eT %2d:%02uh" (hours and whole minutes).
void FormatRemainingTime(double hours, char* buffer);
