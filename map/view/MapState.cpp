#include "map/view/MapState.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kZoomKm[kZoomCount] = {2, 5, 10, 20, 50, 100, 200, 500};
MapSettingsSource settingsSource = nullptr;

} // namespace

int ZoomKmAt(int index) {
    return kZoomKm[std::clamp(index, 0, kZoomCount - 1)];
}

void SetMapSettingsSource(MapSettingsSource source) {
    settingsSource = source;
}

MapDisplaySettings CurrentMapSettings() {
    return settingsSource ? settingsSource() : MapDisplaySettings{};
}

void FormatZoomLabel(char* out, size_t size, int zoomKm) {
    std::snprintf(out, size, "W: %u km", static_cast<unsigned>(zoomKm));
}

GUI_RECT ZoomLabelBox(const char* text) {
    const GUI_FONT* before = GUI_SetFont(&GUI_Font13_1);
    const int w = GUI_GetStringDistX(text ? text : "");
    const int h = GUI_GetFontSizeY();
    GUI_SetFont(before);
    return GUI_RECT{static_cast<I16>(kZoomLabelX - 1), static_cast<I16>(kZoomLabelY - 1),
                    static_cast<I16>(kZoomLabelX + w), static_cast<I16>(kZoomLabelY + h)};
}
