// The record store brought back to its start-up state before every fuzz input, at the cost of
// what the previous input changed rather than of the whole store. The memory block is allocated
// for the first input and kept (allocating 1 MiB per input would cost more than most inputs).
// After that only the parts an input can have changed are looked at, and each is reset only when
// it was changed: an area whose write offset moved or that recorded freed space, the page buffer
// when it holds bytes, a grid that has cells, the task slots and the index directory when written,
// and the name lists when they hold names. Nothing reads the bytes beyond an area's write
// offset, so the block's contents need no clearing.
//
// The targets call it at the start of an input and again at its end: what the input allocated
// (grid cells, name lists) is then freed within the same input. libFuzzer runs an input whose
// allocations and frees do not balance a second time under the leak checker, which would cost
// more than the input.
#pragma once

#include <algorithm>

#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"

inline void ResetStoreForInput() {
    static const bool allocated = AllocateMemoryBlock();
    if (!allocated || RecordBase() == nullptr) __builtin_trap();
    for (StoreArea* area : {&IndexArea(), &RecordArea()}) {
        area->writeOffset = 0;
        if (!area->freed.empty()) area->freed.clear();
    }
    PageBuffer& buffer = StorePageBuffer();
    if (buffer.fill != 0 || buffer.overflowed) DiscardPageBuffer(buffer);
    SlotTable& tasks = TaskTable();
    for (Database* db : {&AirspaceDatabase(), &WaypointDatabase(), &AirfieldDatabase(),
                         &ZoneDatabase(), &TurnpointDatabase(), &AreaDatabase(),
                         &PointListDatabase(), static_cast<Database*>(&tasks)}) {
        if (!db->cells.empty()) db->cells.clear();
    }
    auto free = [](uint32_t slot) { return slot == kFreeSlot; };
    if (tasks.cursor != 0 || !std::all_of(tasks.slots.begin(), tasks.slots.end(), free)) {
        tasks.slots.fill(kFreeSlot);
        tasks.cursor = 0;
    }
    auto& directory = IndexDirectory();
    auto none = [](uint32_t offset) { return offset == kNoRecord; };
    if (!std::all_of(directory.begin(), directory.end(), none)) directory.fill(kNoRecord);
    for (const NameList* list :
         {&WaypointNames(), &AirfieldNames(), &TaskNames(), &PointNames(), &UnusedNames()}) {
        if (!list->entries.empty() || !list->names.empty()) {
            ResetNameLists();
            break;
        }
    }
}
