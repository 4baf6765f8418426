#include "task/TaskData.h"

#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskStore.h"

namespace {

Database gZones;
Database gTurnpoints;
Database gAreas;
Database gPointLists;
SlotTable gTasks;
NameList gTaskNames{kTaskNamesKind, {}, {}};

void ResetTaskData() {
    ResetDatabase(gZones);
    ResetDatabase(gTurnpoints);
    ResetDatabase(gAreas);
    ResetDatabase(gPointLists);
    ResetSlotTable(gTasks);
    gTaskNames = NameList{kTaskNamesKind, {}, {}};
}

// The task list names the stored tasks of the occupied slots, with the slot as the value.
void CollectTasks(NameList& list) {
    for (uint32_t slot = 0; slot < static_cast<uint32_t>(kSlotCount); ++slot) {
        if (gTasks.slots[slot] != kFreeSlot) InsertNamed(list, gTasks.slots[slot], slot);
    }
}

uint32_t TaskOfSlot(uint32_t slot) {
    return slot < static_cast<uint32_t>(kSlotCount) ? gTasks.slots[slot] : kNoRecord;
}

[[maybe_unused]] const bool gDeclared = [] {
    RegisterStoreReset(ResetTaskData);
    RegisterIndexSlot(3, [] { return SaveIndex(gZones); });
    RegisterIndexSlot(4, [] { return SaveIndex(gTurnpoints); });
    RegisterIndexSlot(5, [] { return SaveIndex(gAreas); });
    RegisterIndexSlot(6, [] { return SaveIndex(gPointLists); });
    RegisterIndexSlot(7, [] { return SaveSlotTable(gTasks); });
    RegisterNameKind(kTaskNamesKind, NameKind{TaskName, CollectTasks, TaskOfSlot});
    return true;
}();

} // namespace

Database& ZoneDatabase() {
    return gZones;
}
Database& TurnpointDatabase() {
    return gTurnpoints;
}
Database& AreaDatabase() {
    return gAreas;
}
Database& PointListDatabase() {
    return gPointLists;
}
SlotTable& TaskTable() {
    return gTasks;
}
NameList& TaskNames() {
    return gTaskNames;
}
