// The "Info" page of "Menu2": the aircraft's position and one identification line for the
// display unit and one for the vario unit.
#pragma once

#include <cstdint>
#include <string>

// The focus group of the page: while it is the group, the page is the shown menu page.
inline constexpr int kInfoPageGroup = 9;

// "GPS: dd:mm:ss N, ddd:mm:ss E" for a position in 1/36000 degree; south and west are negative.
std::string PositionLine(int32_t latitude, int32_t longitude);
// The aircraft's position: written into the page's position line while the page is the menu page
// shown (the pass loop hands every position of the flown aircraft over).
void ShowFixOnInfoPage(int32_t latitude, int32_t longitude);
// The two identification lines, display unit and vario unit.
std::string DisplayUnitLine();
std::string VarioUnitLine();
// The display unit's firmware version ("01.00.07") and hardware revision ("10").
std::string DisplayUnitFirmware();
std::string DisplayUnitHardware();

// No page (a fresh start of the unit).
void ResetInfoPage();
