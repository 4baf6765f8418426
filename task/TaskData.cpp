#include "task/TaskData.h"

#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"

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

[[maybe_unused]] const bool gDeclared = [] {
    RegisterStoreReset(ResetTaskData);
    RegisterIndexSlot(3, [] { return SaveIndex(gZones); });
    RegisterIndexSlot(4, [] { return SaveIndex(gTurnpoints); });
    RegisterIndexSlot(5, [] { return SaveIndex(gAreas); });
    RegisterIndexSlot(6, [] { return SaveIndex(gPointLists); });
    RegisterIndexSlot(7, [] { return SaveSlotTable(gTasks); });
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
