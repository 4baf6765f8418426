// The unit's settings that the main page needs: the six infobox choices ("Info 1" ... "Info 6"
// of the "Display" page) and the safety height ("+dH GP" of the "NX310" page), each held in the
// field record that edits it, and the start-up settings image. Nothing is saved: every start
// begins from these start values.
#pragma once

#include "ui/SoftKeys.h"

#include <array>
#include <cstdint>

// The start values of the display settings, nine bytes: the airspace class mask (16 bits,
// little endian), the map element bits (airfields, waypoints, task, track) and the catalogue
// entries of Info 5, Info 6, Info 3, Info 4, Info 1 and Info 2, in that order.
using SettingsImage = std::array<uint8_t, 9>;
inline constexpr SettingsImage kStartupSettingsImage = {0xFF, 0xFF, 7, 1, 13, 7, 11, 17, 18};
inline constexpr int kImageInfoOffset = 3;

// The six Info drop-down records, in the order of the "Display" page: Info 5, Info 6, Info 3,
// Info 4, Info 1, Info 2 (start values 1, 13, 7, 11, 17, 18).
inline constexpr int kInfoRecordCount = 6;
extern FieldRecord infoRecords[kInfoRecordCount];
// The infobox each record chooses for: 5, 6, 3, 4, 1, 2.
inline constexpr int32_t kInfoRecordBox[kInfoRecordCount] = {5, 6, 3, 4, 1, 2};

// The "+dH GP" record: metres, 0 ... 1000, start 0.
extern FieldRecord safetyHeightRecord;
int32_t SafetyHeight();

// Writes the image's six entries into the Info records (an entry above 24 becomes 0), then
// chooses them for the infoboxes 5, 6, 3, 4, 1, 2 in that order.
void ApplyInfoboxSettings(const SettingsImage& image);
// Chooses every infobox's entry from its Info record again.
void SelectInfoboxesFromSettings();

// The records back to their start values (a fresh start of the unit).
void ResetSettings();
