// The demo data set: a small fixed set of sample objects around the demo start position, built
// into the record store before the data files are read, so that the map, the task manager and
// the demo flight have something to show without files. Four assigned areas, five start and
// finish zones, three waypoints, three racing turnpoints, three point lists and four tasks.
#pragma once

#include <array>
#include <cstdint>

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

// Builds and stores the set in its fixed order: areas, zones, waypoints, turnpoints, lists, then
// the tasks into the task store (the task name list is built afterwards, with the others).
DemoDataSet BuildDemoData();
