// What the editors must keep true, as checks that answer "" when it holds and a description of the
// first fault otherwise: the name lists and the stored records agree; the page's current task, the
// active task, the demo flight and "TMan" name one task; and an image of everything stored, to
// tell whether a question, a refusal or a cancel changed anything.
#pragma once

#include "core/kit/DIALOG.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/DemoFlight.h"
#include "task/TaskData.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/pages/TaskManager.h"
#include "waypoints/Waypoint.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace editcheck {

// Everything stored: the memory block's bytes, the areas' write offsets and given-back extents,
// the name lists and the task slots.
struct StoreImage {
    std::vector<uint8_t> block;
    uint32_t recordWrite = 0, indexWrite = 0;
    size_t recordFreed = 0, indexFreed = 0;
    std::vector<NameEntry> waypoints, airfields, points, tasks;
    std::array<uint32_t, kSlotCount> slots{};
};

inline StoreImage TakeStoreImage() {
    StoreImage s;
    if (const uint8_t* a = StoreMemory().address) s.block.assign(a, a + kMemoryBlockSize);
    s.recordWrite = RecordArea().writeOffset;
    s.indexWrite = IndexArea().writeOffset;
    s.recordFreed = RecordArea().freed.size();
    s.indexFreed = IndexArea().freed.size();
    s.waypoints = WaypointNames().entries;
    s.airfields = AirfieldNames().entries;
    s.points = PointNames().entries;
    s.tasks = TaskNames().entries;
    s.slots = TaskTable().slots;
    return s;
}

// Cheap: the parts that any write moves (used on every pass while a question is open).
inline std::string QuickStoreChange(const StoreImage& s) {
    if (RecordArea().writeOffset != s.recordWrite) return "records were written";
    if (RecordArea().freed.size() != s.recordFreed) return "records were freed";
    if (WaypointNames().entries.size() != s.waypoints.size() ||
        AirfieldNames().entries.size() != s.airfields.size() ||
        PointNames().entries.size() != s.points.size() ||
        TaskNames().entries.size() != s.tasks.size())
        return "a name list changed its length";
    return "";
}

inline std::string StoreChange(const StoreImage& s) {
    std::string quick = QuickStoreChange(s);
    if (!quick.empty()) return quick;
    if (IndexArea().writeOffset != s.indexWrite || IndexArea().freed.size() != s.indexFreed)
        return "the index area changed";
    if (const uint8_t* a = StoreMemory().address) {
        if (s.block.size() != kMemoryBlockSize || std::memcmp(a, s.block.data(), kMemoryBlockSize))
            return "bytes of the memory block changed";
    }
    if (WaypointNames().entries != s.waypoints) return "the waypoint names changed";
    if (AirfieldNames().entries != s.airfields) return "the airfield names changed";
    if (PointNames().entries != s.points) return "the point names changed";
    if (TaskNames().entries != s.tasks) return "the task names changed";
    if (TaskTable().slots != s.slots) return "the task slots changed";
    return "";
}

inline std::set<uint32_t> GridRecords(const Database& db) {
    std::set<uint32_t> out;
    for (const auto& cell : db.cells)
        if (cell && IsRealCell(*cell)) out.insert(cell->offsets.begin(), cell->offsets.end());
    return out;
}

// Every entry names a stored record of exactly that name, every stored record has exactly one
// entry, no two entries of a list share a name; the same for the task names and the task slots.
inline std::string NameListFault() {
    const uint8_t* base = RecordBase();
    if (!base) return "";
    struct Kind {
        const char* what;
        const NameList& names;
        const Database& grid;
    };
    std::set<uint32_t> all;
    for (const Kind& k : {Kind{"waypoint", WaypointNames(), WaypointDatabase()},
                          Kind{"airfield", AirfieldNames(), AirfieldDatabase()}}) {
        std::set<uint32_t> stored = GridRecords(k.grid);
        std::set<uint32_t> listed;
        std::set<std::string> seen;
        for (const NameEntry& e : k.names.entries) {
            if (!stored.count(e.value))
                return std::string(k.what) + " entry \"" + e.name + "\" is no stored record";
            if (ListedPointName(e.value).substr(0, kMaxStoredText) != e.name)
                return std::string(k.what) + " entry \"" + e.name + "\" names another record";
            if (!listed.insert(e.value).second)
                return std::string(k.what) + " \"" + e.name + "\" is listed twice";
            if (!seen.insert(e.name).second)
                return std::string("two ") + k.what + "s are named \"" + e.name + "\"";
        }
        for (uint32_t r : stored)
            if (!listed.count(r))
                return std::string(k.what) + " \"" + ReadWaypointName(base, r) + "\" is in no list";
        all.insert(listed.begin(), listed.end());
    }
    std::set<uint32_t> points;
    for (const NameEntry& e : PointNames().entries)
        if (!points.insert(e.value).second) return "\"" + e.name + "\" is twice in the point names";
    if (points != all) return "the point names are not the waypoints and airfields";
    std::set<uint32_t> slots;
    std::set<std::string> taskNames;
    for (const NameEntry& e : TaskNames().entries) {
        if (e.value >= static_cast<uint32_t>(kSlotCount) ||
            TaskTable().slots[e.value] == kNoRecord || TaskTable().slots[e.value] == kFreeSlot)
            return "task entry \"" + e.name + "\" has no stored task";
        if (TaskName(base, TaskTable().slots[e.value]) != e.name)
            return "task entry \"" + e.name + "\" names another task";
        if (!slots.insert(e.value).second) return "task \"" + e.name + "\" is listed twice";
        if (!taskNames.insert(e.name).second) return "two tasks are named \"" + e.name + "\"";
    }
    for (int s = 0; s < kSlotCount; ++s) {
        uint32_t h = TaskTable().slots[static_cast<size_t>(s)];
        if (h != kNoRecord && h != kFreeSlot && !slots.count(static_cast<uint32_t>(s)))
            return "task \"" + TaskName(base, h) + "\" is in no list";
    }
    return "";
}

// No target names a point that is not stored: the go-to (and emergency) target is a listed point,
// or there is none; with no target the navigation has none either.
inline std::string TargetFault() {
    const GotoTarget& g = GetGotoTarget();
    if (g.targetHandle == kNoRecord) return "";
    if (FindValue(PointNames(), g.targetHandle) < 0)
        return "the go-to target " + std::to_string(g.targetHandle) + " is no stored point";
    if (ReadWaypointPosition(RecordBase(), g.targetHandle) != g.targetPosition)
        return "the go-to target steers elsewhere than its point";
    return "";
}

// With the menus closed: the current task of the page, the active task, the task the demo flight
// flies and the task "TMan" shows (while it is open) are one task.
inline std::string CurrentTaskDisagreement() {
    const uint32_t current = TaskHandleAt(CurrentTaskIndex());
    const uint32_t active = ActiveRefs().taskHandle;
    if (current != active)
        return "current task " + std::to_string(current) + ", active task " +
               std::to_string(active);
    const DemoFlightState& demo = GetDemoFlight();
    if (demo.active && demo.demoHandle != current)
        return "the demo flight flies " + std::to_string(demo.demoHandle) +
               ", the current task is " + std::to_string(current);
    if (TaskManagerWindow() && current != kNoRecord) {
        char text[100] = "";
        TEXT_GetText(taskManagerRecords[kTmName].handle, text, sizeof text);
        std::string expected = "Task: " + TaskName(RecordBase(), current);
        if (expected != text) return std::string("\"TMan\" shows \"") + text + "\"";
    }
    return "";
}

} // namespace editcheck
