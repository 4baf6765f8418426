// Inside the catalogue: where the stored points and tasks came from, shared by its operations
// (catalogue/Catalogue.cpp) and the kept state's changes (catalogue/Changes.cpp).
//
// A point's or a task's key is its bytes as the kept state writes them (a point without its id,
// a task without its area targets): the identity by which a file's item is found again in the
// next run, whatever handle it gets there.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "waypoints/Waypoint.h"

namespace catalogue {

using Key = std::vector<uint8_t>;

struct Origins {
    // The pilot's own points and tasks by handle, with the key of the file's version each was
    // made from (none for one he created).
    std::map<uint32_t, std::optional<Key>> ownPoints;
    std::map<uint32_t, std::optional<Key>> ownTasks;
    // The keys of the files' points and tasks he deleted.
    std::vector<Key> deletedPoints;
    std::vector<Key> deletedTasks;
    // His changes that did not fit the store at start, as the state holds them: written back into
    // every state unchanged.
    std::vector<std::vector<uint8_t>> unplacedPoints;
    std::vector<std::vector<uint8_t>> unplacedTasks;
};
Origins& TheOrigins();

Key PointKeyOf(uint32_t offset, PointType type);
Key TaskKeyOf(uint32_t handle);

} // namespace catalogue
