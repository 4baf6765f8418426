#include "map/view/MapState.h"

#include <algorithm>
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
