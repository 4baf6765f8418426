// The moving map's operations that the main page and the pass loop call. The map fills these
// entries when it is built; until then, and for any entry left empty, a call does nothing and a
// question answers false.
#pragma once

#include <cstdint>

struct MapHooks {
    void (*setMapCentre)(int32_t latitude, int32_t longitude) = nullptr;
    void (*redrawMap)() = nullptr;
    void (*followAircraft)(int32_t latitude, int32_t longitude, int32_t track) = nullptr;
    bool (*isMapDirty)() = nullptr;
    void (*markMapDirty)(bool dirty) = nullptr;
    bool (*panBarsHidden)() = nullptr;
};
extern MapHooks mapHooks;

// Empties every entry (a fresh start of the unit).
void ResetMapHooks();

namespace map_hook {

inline void SetMapCentre(int32_t latitude, int32_t longitude) {
    if (mapHooks.setMapCentre) mapHooks.setMapCentre(latitude, longitude);
}
inline void RedrawMap() {
    if (mapHooks.redrawMap) mapHooks.redrawMap();
}
inline void FollowAircraft(int32_t latitude, int32_t longitude, int32_t track) {
    if (mapHooks.followAircraft) mapHooks.followAircraft(latitude, longitude, track);
}
inline bool IsMapDirty() {
    return mapHooks.isMapDirty && mapHooks.isMapDirty();
}
inline void MarkMapDirty(bool dirty) {
    if (mapHooks.markMapDirty) mapHooks.markMapDirty(dirty);
}
inline bool PanBarsHidden() {
    return mapHooks.panBarsHidden && mapHooks.panBarsHidden();
}

} // namespace map_hook
