// Tasks: the task record, the task store (50 slots in the task grid, listed by name in the task
// name list), the current task index and the active task (TaskRun), the flat run-time copy of the
// task being flown that the monitor, the main page, the navigation box and the map read.
//
// Task record (51 + N bytes, little endian, no gaps):
//   0 kind (8 bit), 1 memoryBase, 5 startZone, 9 finishZone, 13 startMaxHeight,
//   17 finishMinHeight, 21 finishMaxHeight, 25 timeLimit, 29 pointList, 33 bounds north,
//   37 west, 41 south, 45 east, 49 flag, 50 N, 51 name (N bytes).
// The offsets in taskrecord below are the only place that knows this layout; ReadTaskHeader
// reads it and every other reader goes through it.
//
// Limits: the active task holds 30 points, so a task has at most 28 turnpoints or areas between
// start and finish; an area task at most five areas (the area target table holds five targets per
// task). A task beyond either limit is neither stored nor activated.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "nav/Position.h"
#include "store/RecordStore.h"
#include "task/TaskData.h"
#include "task/TaskZone.h"

// The task's kind, in the order of the editor's type list.
enum TaskKind : int32_t {
    kTaskRacing = 0, // "Racing"
    kTaskScc = 1,    // "SCC"
    kTaskDcc = 2,    // "DCC"
    kTaskSaa = 3,    // "SAA", area task
    kTaskDaa = 4,    // "DAA", area task
};
inline constexpr int kTaskKindCount = 5;
// The editor's label of a task kind, or "" for a code outside 0 ... 4.
const char* TaskKindLabel(int32_t kind);
// Kinds 3 and 4, and only these, are area tasks (with an AreaList); all others use a
// TurnpointList.
inline bool IsAreaTask(int32_t kind) {
    return kind == kTaskSaa || kind == kTaskDaa;
}

inline constexpr int kMaxTaskPoints = 30;      // start, turnpoints or areas, finish
inline constexpr uint32_t kMaxListPoints = 28; // turnpoints or areas of one task
inline constexpr uint32_t kMaxTaskAreas = 5;   // areas of one area task
inline constexpr uint16_t kTimeNotSet = 65535; // start or finish time not recorded

struct Task {
    int32_t kind = kTaskRacing;
    uint32_t startZone = kNoRecord;
    uint32_t finishZone = kNoRecord;
    uint32_t pointList = kNoRecord;
    uint32_t memoryBase = 0;
    std::string name;
    int32_t startMaxHeight = 0;  // m, "Start hmax"
    int32_t finishMinHeight = 0; // m, "Finish hmin"
    int32_t finishMaxHeight = 0; // m, "Finish hmax"
    int32_t timeLimit = 0;       // minutes, area tasks
    uint8_t flag = 0;            // "Auto Angle" was ticked when the task was saved
    Bounds bounds;               // the whole task

    Task() = default;
    // Computes bounds as the union of the start zone's, the finish zone's and the point list's
    // boxes, read from the store. A handle that addresses no stored zone or list, and a list
    // without points, add nothing; when nothing is readable the bounds stay zero.
    Task(int32_t kind, uint32_t memoryBase, uint32_t startZone, uint32_t finishZone,
         uint32_t pointList, std::string name, int32_t timeLimit, int32_t startMaxHeight,
         int32_t finishMinHeight, int32_t finishMaxHeight, uint8_t flag);

    // Appends the task record to the page buffer.
    void Write(PageBuffer& buffer) const;
};

// --- record readers (base and handle, read as stored, not checked) ---------------------------

namespace taskrecord {
inline constexpr uint32_t kTaskKind = 0;
inline constexpr uint32_t kTaskMemoryBase = 1;
inline constexpr uint32_t kTaskStartZone = 5;
inline constexpr uint32_t kTaskFinishZone = 9;
inline constexpr uint32_t kTaskStartMaxHeight = 13;
inline constexpr uint32_t kTaskFinishMinHeight = 17;
inline constexpr uint32_t kTaskFinishMaxHeight = 21;
inline constexpr uint32_t kTaskTimeLimit = 25;
inline constexpr uint32_t kTaskPointList = 29;
inline constexpr uint32_t kTaskNorth = 33;
inline constexpr uint32_t kTaskWest = 37;
inline constexpr uint32_t kTaskSouth = 41;
inline constexpr uint32_t kTaskEast = 45;
inline constexpr uint32_t kTaskFlag = 49;
inline constexpr uint32_t kTaskNameLength = 50;
} // namespace taskrecord

// Every field of a task record as stored (the bounds as written, not computed again).
struct TaskHeader {
    uint8_t kind = 0;
    uint32_t memoryBase = 0;
    uint32_t startZone = 0;
    uint32_t finishZone = 0;
    int32_t startMaxHeight = 0;
    int32_t finishMinHeight = 0;
    int32_t finishMaxHeight = 0;
    int32_t timeLimit = 0;
    uint32_t pointList = 0;
    Bounds bounds;
    uint8_t flag = 0;
    uint32_t nameAt = 0;
    uint8_t nameLength = 0;
};
TaskHeader ReadTaskHeader(const uint8_t* base, uint32_t handle);

// Rebuilds the task with the constructor (the bounds are computed again).
Task ReadTask(const uint8_t* base, uint32_t handle);
// Also the name reader of the task name list.
std::string TaskName(const uint8_t* base, uint32_t handle);
// The pair (memoryBase, pointList) of a task record.
struct ListRef {
    uint32_t memoryBase = 0;
    uint32_t pointList = kNoRecord;
};
ListRef TaskListRef(const uint8_t* base, uint32_t handle);
Bounds TaskBounds(const uint8_t* base, uint32_t handle);
uint32_t TaskRecordSize(const uint8_t* base, uint32_t handle);

// --- the task store ---------------------------------------------------------------------------

enum class TaskResult {
    Ok,
    NoFreeSlot,    // all 50 slots are taken; nothing was written
    StoreFull,     // the record store refused the record; nothing was entered
    TooManyPoints, // the point list holds more than 28 points
    TooManyAreas,  // an area task with more than five areas
    BadZone,       // the start or finish is not a stored line, circle or arc
    BadList,       // the point list is not a stored list of the kind the task needs
    NameTaken,     // another task in the task name list has that name
    NotATask,      // the handle or list index selects no stored task
};

struct TaskStoreOutcome {
    TaskResult result = TaskResult::NotATask;
    int slot = -1;               // 0 ... 49 when stored
    uint32_t handle = kNoRecord; // the task record
    int nameIndex = -1;          // SaveTask: the entry in the task name list
};

// Checks the task against the limits, writes its record, takes a free slot from the slot cursor
// on and enters the handle in the task grid under the cells of its bounds. The point list, zones
// and points must be stored before. The task name list is not touched.
TaskStoreOutcome StoreTask(const Task& task);
// StoreTask, then the entry {name, slot} in the task name list. A name the list already holds is
// refused before anything is written, so every stored task stays reachable by name; a refused
// task leaves no name-list entry.
TaskStoreOutcome SaveTask(const Task& task);
// Stores `task` in place of the task of entry `index`: the new task is written first and the old
// one deleted after it (when no slot is free, the old slot is given up first, so the caller checks
// that the records fit); the name may be the old task's own. A name of another task is refused
// before anything is written. The current task index follows the task it named (the new one when
// the old task was current).
TaskStoreOutcome ReplaceTask(const Task& task, int index);
// Removes the task of entry `index` of the task name list: its point list leaves the list grid
// and its bytes are given back (unless another stored task uses the same list), the task leaves
// the task grid and its slot, its bytes are given back and the entry is erased. The zones,
// turnpoints and areas stay. Returns false (and changes nothing) for an index outside the list.
bool DeleteTask(int index);

// Installs the task record's name reader for the task name list and builds the list (kind 4)
// from the occupied slots into TaskNames().
void BuildTaskNameList();

// The current task index: the entry of the task name list the pilot has chosen; 0 after start-up.
// Saving and deleting tasks keep it on the same task (when the current task itself is deleted, on
// the entry that takes its place).
int CurrentTaskIndex();
void SetCurrentTaskIndex(int index);
// A task slot is free; the number of free slots.
bool FreeTaskSlot();
int FreeTaskSlotCount();
// The entry of the task name list that holds the task `handle`, or -1.
int TaskIndexOf(uint32_t handle);
// The handle of the task of entry `index` of the task name list, or kNoRecord.
uint32_t TaskHandleAt(int index);

// --- the active task --------------------------------------------------------------------------

struct TaskRun {
    std::array<Position, kMaxTaskPoints> points{}; // start, turnpoints or targets, finish
    uint8_t pointCount = 0;                        // list count + 2
    int8_t targetIndex = 0; // 0: start not yet made; pointCount: task completed
    uint16_t startMaxHeight = 0;
    uint16_t finishElevation = 0;
    uint16_t finishMinHeight = 0;
    uint16_t finishMaxHeight = 0;
    uint32_t kind = 0;
    uint16_t timeLimit = 0;
    float totalDistance = 0.0f; // km
    float elapsedHours = 0.0f;
    float doneDistance = 0.0f;        // km, legs completed before the current one
    float legDistance = 0.0f;         // km, the current leg
    float flownDistance = 0.0f;       // km, made good along the task
    uint16_t startTime = kTimeNotSet; // hhmm UTC
    uint16_t startAltitude = 0;       // m QNH
    uint16_t startSpeed = 0;          // km/h
    uint16_t finishTime = kTimeNotSet;
    uint16_t finishAltitude = 0;
    uint16_t finishSpeed = 0;
    // The start's and the finish's UTC to the millisecond (since midnight of the flight's first
    // day) when a source with a clock recorded them, else -1; the progress counts from them.
    int64_t startUtcMs = -1;
    int64_t finishUtcMs = -1;

    // Clears the task for n points (held to 30): no target made, no start or finish recorded,
    // limits and distances 0.
    void Reset(int n);
    void SetLimits(int32_t startMaxHeight, int32_t finishElevation, int32_t finishMinHeight,
                   int32_t finishMaxHeight, uint32_t kind, int32_t timeLimit);
    // totalDistance := the sum of all legs.
    void ComputeTotal();
    // Makes t the target (held to 0 ... pointCount): doneDistance := the legs before the one
    // ending at t; legDistance := the leg ending at t (0 for the start and after completion).
    void SetTarget(int t);
    // Moves on to the next target unless the task is completed; returns the target index.
    int Advance();
    // The point now flown to; after completion the index is set back to the finish.
    Position CurrentTarget();
    // Start altitude within the start limit (compared as 16-bit values); `speed` is not judged.
    bool StartValid(int32_t altitude, int32_t speed = 0) const;
    // Finish altitude within the finish limits, both included.
    bool FinishValid(int32_t altitude, int32_t speed = 0) const;
    void RecordStart(uint16_t time, uint16_t altitude, uint16_t speed, int64_t utcMs = -1);
    void RecordFinish(uint16_t time, uint16_t altitude, uint16_t speed, int64_t utcMs = -1);
    // km/h once more than 0.1 h have passed, else -1.0.
    double AverageSpeed() const;
    // Hours left at the average speed once more than 0.2 h have passed and more than 10 km are
    // made good, else -1.0.
    double RemainingTime() const;
};

// The active task and the copies of its point list (the one matching the task's kind holds the
// list; the other is empty).
TaskRun& ActiveTask();
TurnpointList& ActiveTurnpointList();
AreaList& ActiveAreaList();

// What ActivateTask remembers for the task monitor. `activations` counts the activations, so the
// monitor can tell a new activation from an unchanged target index.
struct ActiveTaskRefs {
    uint32_t taskKind = 0;
    uint32_t taskHandle = kNoRecord;
    uint32_t startZone = kNoRecord;
    uint32_t finishZone = kNoRecord;
    uint32_t activations = 0;
};
const ActiveTaskRefs& ActiveRefs();

// Builds the active task from the stored task `handle`: points from the start zone, the list
// (for an area task the targets of its area target table entry when it has one, else the
// areas' reference points) and the finish zone; the limits; the total distance. A handle that
// selects no task in the slot table, a list beyond the limits or of the wrong kind is refused and
// the active task is left as it was.
TaskResult ActivateTask(uint32_t handle);

// Brings the active task, its list copies, the remembered references and the current task index
// to their start-up state (the stored tasks are the record store's).
void ResetActiveTask();
