// The pilot's changes to the points and tasks, as the kept state holds them, and how they are
// laid over what the data files gave at the next start.
//
// The state does not copy the store: it holds the points and tasks the pilot created, those he
// edited (each with the file's version it was made from) and the file's points and tasks he
// deleted. At start the files contribute first; then:
// - a deleted file item is deleted again where the file still holds it unchanged (a changed one
//   is the file's new item and stays);
// - an edited item replaces the file's version it was made from where the file still holds that
//   version; where the file changed or dropped it, his edit stands beside the file's new item;
// - a created item is added;
// - where one of his items meets a file's under one name, his keeps the name and the file's is
//   listed with a mark (store/NameRule.h);
// - his items are stored before the files' when room is short (the start holds their room back
//   while the files are read); what still does not fit is kept in the state unchanged and
//   written back with every state, and the pilot is told.
//
// Bytes (little endian; a text or a blob is a 16-bit length and its bytes):
//   points    count, then per change: op (0 created, 1 edited), the point, and for an edited
//             point the file's version it was made from. A point is a type byte (0 waypoint,
//             1 airfield), latitude, longitude, elevation, id (32-bit), name, remark, and for an
//             airfield kind, runway length, frequency (32-bit) and runway direction (16-bit).
//   deleted   count, then each deleted file point (its id written as 0).
//   tasks     count, then per change: op (0 created, 1 edited), the task, and for an edited task
//             the blob of the file's version. A task is its name; kind (8-bit); timeLimit,
//             startMaxHeight, finishMinHeight, finishMaxHeight (32-bit); flag (8-bit); the start
//             and the finish zone and each turnpoint or area as its stored record (a blob each,
//             read back through the zone readers, so no handle is kept) after the count of
//             items; then a targets byte (1: five target positions follow, latitude and
//             longitude each). A task's key, the identity by which it is found again, is these
//             bytes without the targets.
//   deleted   count, then each deleted file task's key as a blob.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/Bytes.h"
#include "catalogue/Origins.h"
#include "waypoints/Waypoint.h"

struct KeptPointChange {
    bool edited = false;
    bool isAirfield = false;
    Airfield point;
    std::optional<catalogue::Key> base; // the file's version (a point's bytes)
    std::vector<uint8_t> raw;           // the change as the state holds it
};

struct KeptTaskChange {
    bool edited = false;
    catalogue::Key key;        // the task's bytes without its targets
    std::vector<uint8_t> body; // name ... items, as in the key
    bool hasTargets = false;
    std::vector<Position> targets;      // five when hasTargets
    std::optional<catalogue::Key> base; // the file's version's key
    bool fromFirstFormat = false;       // read from a state that kept every task
    std::vector<uint8_t> raw;
};

struct KeptChanges {
    std::vector<KeptPointChange> points;
    std::vector<catalogue::Key> deletedPoints;
    std::vector<KeptTaskChange> tasks;
    std::vector<catalogue::Key> deletedTasks;
};

// The catalogue's changes now, in the bytes above.
void WriteChanges(bytes::Writer& w);
// Reads the bytes above; false when they are not well formed. Values are checked as the pages
// check them: a point outside the world or without a name, a task of an unknown kind or with
// records that do not read are not well formed.
bool ReadChanges(bytes::Reader& r, KeptChanges& out);
// The first format of the state (which kept the pilot's points, the deleted file points and a
// copy of every task): its points and tasks sections as changes. Every task is taken as created;
// one equal to a task a file gives again is that file's task.
bool ReadFirstFormatChanges(bytes::Reader& r, KeptChanges& out);
// A point as the state writes it (and reads it back, checked).
void WriteKeptPoint(bytes::Writer& w, const Airfield& point, bool isAirfield);
bool ReadKeptPoint(bytes::Reader& r, Airfield& point, bool& isAirfield);

// Room the changes need in the record area (an estimate from above) and task slots.
uint32_t ChangesRoom(const KeptChanges& changes);
int ChangesSlots(const KeptChanges& changes);

// What laying the changes over the files left undone.
struct LaidChanges {
    int notPlaced = 0;                // the pilot's items that did not fit (kept in the state)
    std::vector<std::string> leftOut; // each kept task that is no task: "\"name\" left out: why"
    // A file's point or task that met one of his under its name, listed with a mark: its name and
    // the name it is listed under.
    std::vector<std::pair<std::string, std::string>> marked;
};
// Lays the changes over what the data files gave (the reserve is released first). A kept task
// that is no task the editor would store (a crafted or damaged state's) is left out, on standard
// error and in `leftOut`.
LaidChanges LayChanges(const KeptChanges& changes);

// The stored point that matches the key (a point's bytes, its id not counted), or kNoRecord.
uint32_t FindPointByKey(const catalogue::Key& key);
