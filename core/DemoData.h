// The demo data set: a small fixed set of sample objects around the demo start position, built
// into the record store before the data files are read, so that the map, the task manager and
// the demo flight have something to show without files. Four assigned areas, five start and
// finish zones, three waypoints, three racing turnpoints, three point lists and four tasks. It is
// handed to the catalogue as one data set, like a data file's points and tasks: its tasks share
// zones and a list, and one zone serves no task.
#pragma once

#include <array>
#include <cstdint>

#include "catalogue/Catalogue.h"

// The handles of what BuildDemoData stored (kNoRecord where the store refused a record) and the
// slots of the four tasks (-1 where a task was refused).
struct DemoDataSet {
    std::array<uint32_t, 4> areas{};      // A1-A3 segments, A4 circle
    std::array<uint32_t, 5> zones{};      // Z1, Z2 lines, Z3 arc, Z4 circle, Z5 line
    std::array<uint32_t, 3> waypoints{};  // W1-W3
    std::array<uint32_t, 3> turnpoints{}; // T1-T3
    std::array<uint32_t, 3> lists{};      // L1 areas, L2 and L3 turnpoints
    std::array<int, 4> taskSlots{};
    // Every object and task was stored.
    bool complete = false;
};

// The set as the catalogue takes it: areas, zones, waypoints, turnpoints, lists, then the tasks.
DataSet DemoDataDraft();
// Hands the set to the catalogue, which stores it in that order (the tasks into the task store
// and its name list; the points are listed afterwards, with the data files'). Nothing is stored
// when the store has no room for all of it.
DemoDataSet BuildDemoData();
