// The task subsystem's place in the record store: the grids of start and finish zones,
// turnpoint zones, task areas and point lists, the table of 50 task slots (index directory
// slots 3 to 7 in that order) and the task name list (kind 4, whose values are slot numbers).
// All of them return to their start-up state with the record store.
#pragma once

#include <cstdint>

struct Database;
struct SlotTable;
struct NameList;

inline constexpr int32_t kTaskNamesKind = 4;

Database& ZoneDatabase();      // start and finish zones
Database& TurnpointDatabase(); // turnpoint zones
Database& AreaDatabase();      // task areas
Database& PointListDatabase(); // task point lists
SlotTable& TaskTable();
NameList& TaskNames();
