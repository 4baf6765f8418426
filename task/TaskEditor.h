// The task editor's model, below the screens: the editing list of one task, its validation and
// its commit. The "Task" page shows and changes a draft; only a commit writes to the store.
//
// The commit rule (the waypoint editor keeps the same one): everything is checked first (name,
// slot, validity and the exact bytes of every record to write against the room left); then the
// new records are written; only then are the old ones given up. A refused commit changes nothing
// stored, and the caller shows the stored task again.
#pragma once

#include "nav/Position.h"
#include "store/NameRule.h"
#include "task/TaskStore.h"

#include <cstdint>
#include <string>
#include <vector>

// One point of the task being edited, from the start zone (first) to the finish zone (last).
struct EditPoint {
    int32_t state = -2;    // handle of the stored record; -1 changed; -2 new
    int32_t kind = 0;      // PointKind
    int32_t param1 = 0;    // line: length; circles, arc: radius; turnpoint, segment: inner radius
    int32_t param2 = 0;    // turnpoint, segment: outer radius
    int32_t direction = 0; // 0.01 degree
    int32_t halfAngle = 0; // 0.01 degree
    Position position;     //
    int32_t elevation = 0; // m
    uint32_t previousHandle = 0; // the handle before a change; for a new point its waypoint
    int32_t previousKind = 6;    // the kind before a change; 6 for a new point
    // A stored arc's centre (its position is the arc's middle): a changed or stored-anew arc
    // keeps its centre. Without it the position is the centre (a point added from a waypoint).
    bool hasCentre = false;
    Position centre;
};

// A task as the editor holds it: the task's fields, its points and the names their records get.
struct TaskDraft {
    std::string name;
    int32_t kind = kTaskRacing;
    int32_t timeLimit = 0;
    int32_t startMaxHeight = 0;
    int32_t finishMinHeight = 0;
    int32_t finishMaxHeight = 0;
    bool autoAngle = true;
    // The directions of the points are the draft's own (a task read from a file or from the kept
    // state): the save does not set them by "Auto Angle" or the turnpoints' bisector.
    bool keepDirections = false;
    std::vector<EditPoint> points;
    std::vector<std::string> pointNames; // one per point
};

// The direction (1/100 degree) of a racing turnpoint's sector at `at` between the points `prev`
// and `next`: the outward bisector of its two legs, so that the sector looks away from both
// (an out-and-return's straight away from `prev`). `fallback` when the legs cancel out (all
// three points in one place). The rule every turnpoint a save, a file or a log brings is given.
int32_t TurnpointSectorDirection(const Position& prev, const Position& at, const Position& next,
                                 int32_t fallback);

// The stored task `handle` as a draft: every point keeps its record's handle. Empty for a handle
// that is no stored task.
TaskDraft ReadTaskDraft(uint32_t handle);

// A stored zone record (a start or finish: line, circle, arc) or a list item (turnpoint, or an
// area when `area`) at base + handle as a point of a draft; it keeps `handle` as its state.
EditPoint ZoneEditPoint(const uint8_t* base, uint32_t handle);
EditPoint ItemEditPoint(const uint8_t* base, uint32_t handle, bool area);

// The texts of all failed checks, in their order and without separator; "" when the draft can be
// stored.
std::string ValidateTaskDraft(const TaskDraft& draft);

enum class TaskRefusal {
    None,
    NoName,    // "No name! Task not saved."
    NameTaken, // "Task name exists! Task not saved."
    NoSlot,    // "Task memory full! Task not saved."
    NoRoom,    // "Memory full! Task not saved."
    Invalid,   // the draft fails its validation
    NotStored, // the task to replace is no longer stored
};
const char* TaskRefusalText(TaskRefusal refusal);

struct TaskCommit {
    TaskRefusal refusal = TaskRefusal::None;
    uint32_t handle = kNoRecord; // the stored task
    int nameIndex = -1;          // its entry in the task name list
    bool zonesKept = false;      // it flies exactly the zones of the task it replaced
    // An area task stored anew keeps the targets the pilot picked in the areas they still lie in;
    // these are the areas (1 = the first, as "TMan" numbers them) whose picked target was dropped.
    std::vector<int> droppedTargets = {};
};

// The message that names the dropped targets ("" for none).
std::string DroppedTargetsText(const std::vector<int>& areas);

// True when the draft flies other zones than the stored task `handle` (a new or changed point,
// another order, or another kind of list).
bool DraftChangesZones(const TaskDraft& draft, uint32_t handle);

// Single records of a task, for a writer that lets one record serve several tasks (the
// catalogue's data sets): the bytes a record takes as stored (kNoRecord when it cannot be written
// at all) and its store (its handle, kNoRecord when refused). A point is written as it is given:
// no direction is set for it. A list holds stored turnpoints, or areas when `areas`.
uint32_t TaskPointBytes(const EditPoint& point, const std::string& name);
uint32_t StoreTaskPoint(const EditPoint& point, const std::string& name);
uint32_t PointListBytes(bool areas, size_t count);
uint32_t StoreTaskPointList(bool areas, const std::vector<uint32_t>& items);
// The task record of the draft's fields (its name as given).
uint32_t TaskRecordBytes(const TaskDraft& fields);

// The mechanism below the catalogue (catalogue/Catalogue.h), which applies the name rule and is
// the only caller. Stores the draft as a new task (`replaced` kNoRecord) or in place of the stored
// task `replaced`, by the commit rule above. When the replaced task is the active one it stays
// active in its new record: with the same zones it keeps its recorded start, its progress and its
// picked targets, and the demo flight goes on; with other zones it is activated afresh. The draft's
// new points get their handles.
TaskCommit CommitTaskDraft(TaskDraft& draft, uint32_t replaced);
