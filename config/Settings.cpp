#include "config/Settings.h"

#include "core/kit/GUI.h"
#include "ui/MainPage.h"

#include <algorithm>

namespace {

constexpr FieldRecord InfoRecord(int32_t entry) {
    return FieldRecord{0,     0, kFieldDropdown, 1, 1, 0, 0, 0, kInfoboxCatalogueSize - 1,
                       entry, 0, GUI_WHITE};
}

constexpr FieldRecord kInfoStart[kInfoRecordCount] = {
    InfoRecord(1), InfoRecord(13), InfoRecord(7), InfoRecord(11), InfoRecord(17), InfoRecord(18)};
constexpr FieldRecord kSafetyHeightStart{0, 0, kFieldEdit, 1, 1, 4, 6, 0, 1000, 0, 0, GUI_WHITE};

} // namespace

FieldRecord infoRecords[kInfoRecordCount] = {kInfoStart[0], kInfoStart[1], kInfoStart[2],
                                             kInfoStart[3], kInfoStart[4], kInfoStart[5]};
FieldRecord safetyHeightRecord = kSafetyHeightStart;

int32_t SafetyHeight() {
    return safetyHeightRecord.value;
}

void ApplyInfoboxSettings(const SettingsImage& image) {
    for (int i = 0; i < kInfoRecordCount; ++i) {
        int32_t entry = image[static_cast<size_t>(kImageInfoOffset + i)];
        infoRecords[i].value = entry < kInfoboxCatalogueSize ? entry : 0;
    }
    SelectInfoboxesFromSettings();
}

void SelectInfoboxesFromSettings() {
    for (int i = 0; i < kInfoRecordCount; ++i) {
        SetInfoboxSelection(kInfoRecordBox[i], infoRecords[i].value);
    }
}

void ResetSettings() {
    std::copy(std::begin(kInfoStart), std::end(kInfoStart), infoRecords);
    safetyHeightRecord = kSafetyHeightStart;
}
