// The record store brought back to its start-up state before every fuzz input, at the cost of
// what the previous input changed rather than of the whole store. The memory block is allocated
// for the first input and kept (allocating 1 MiB per input would cost more than most inputs);
// after that EmptyStore rewinds the two areas and runs the owners' resets, which empty grids,
// slot tables and name lists that are small or empty already. Nothing reads the bytes beyond an
// area's write offset, so the block's contents need no clearing.
//
// The targets call it at the start of an input and again at its end: what the input allocated
// (grid cells, name lists) is then freed within the same input. libFuzzer runs an input whose
// allocations and frees do not balance a second time under the leak checker, which would cost
// more than the input.
#pragma once

#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

#include <cstddef>

inline void ResetStoreForInput() {
    static const bool allocated = AllocateMemoryBlock();
    if (!allocated || RecordBase() == nullptr) __builtin_trap();
    EmptyStore();
}

// The points (waypoints and airfields) the store's grids hold: what the waypoint readers' targets
// compare with the lines they counted as points.
inline size_t StoredPoints() {
    size_t n = 0;
    for (const Database* db : {&WaypointDatabase(), &AirfieldDatabase()}) {
        for (const auto& cell : db->cells) n += cell->offsets.size();
    }
    return n;
}
