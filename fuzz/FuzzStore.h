// The record store brought back to its start-up state for every fuzz input. The memory block is
// allocated once and kept: allocating 1 MiB per input would cost more than the input itself.
// Emptying the areas and the owners' grids gives the same state, since nothing reads the bytes
// beyond an area's write offset.
#pragma once

#include "store/RecordStore.h"

inline void ResetStoreForInput() {
    static const bool allocated = AllocateMemoryBlock();
    if (!allocated) __builtin_trap();
    EmptyStore();
}
