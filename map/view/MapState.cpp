#include "map/view/MapState.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kZoomKm[kZoomCount] = {2, 5, 10, 20, 50, 100, 200, 500};
MapSettingsSource settingsSource = nullptr;
std::vector<Position> workingTargets;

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

void SetMapWorkingTargets(const Position* targets, int count) {
    if (!targets || count <= 0) {
        workingTargets.clear();
        return;
    }
    workingTargets.assign(targets, targets + count);
}

const Position* MapWorkingTargets(int* count) {
    if (count) *count = static_cast<int>(workingTargets.size());
    return workingTargets.empty() ? nullptr : workingTargets.data();
}
