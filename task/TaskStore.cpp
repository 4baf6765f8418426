#include "task/TaskStore.h"

#include <algorithm>
#include <utility>

#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "task/TaskData.h"
#include "store/NameList.h"
#include "task/AreaTargets.h"

namespace {

TaskRun gRun;
TurnpointList gActiveTurnpoints;
AreaList gActiveAreas;
ActiveTaskRefs gRefs;
int gCurrentTaskIndex = 0;

bool Readable(uint32_t handle) {
    return RecordBase() != nullptr && IsStoredOffset(handle);
}

void IncludeBox(Bounds& box, bool& any, const Bounds& other) {
    if (!any) {
        box = other;
        any = true;
        return;
    }
    box.north = std::max(box.north, other.north);
    box.south = std::min(box.south, other.south);
    box.west = std::min(box.west, other.west);
    box.east = std::max(box.east, other.east);
}

bool IsZoneKind(uint8_t kind) {
    return kind == kPointLine || kind == kPointCircle || kind == kPointArc;
}

// The limits every stored or activated task keeps: readable start and finish zones, a stored
// list of the kind the task needs, at most 28 points and, for an area task, at most five areas.
TaskResult CheckTask(const Task& task) {
    const uint8_t* base = RecordBase();
    if (base == nullptr) return TaskResult::StoreFull;
    if (!Readable(task.startZone) || !IsZoneKind(RecordKind(base, task.startZone)) ||
        !Readable(task.finishZone) || !IsZoneKind(RecordKind(base, task.finishZone)))
        return TaskResult::BadZone;
    if (!Readable(task.pointList)) return TaskResult::BadList;
    const uint8_t wanted = IsAreaTask(task.kind) ? kAreaListKind : kTurnpointListKind;
    if (RecordKind(base, task.pointList) != wanted) return TaskResult::BadList;
    const uint32_t count = ListFullCount(base, task.pointList);
    if (count > kMaxListPoints) return TaskResult::TooManyPoints;
    if (IsAreaTask(task.kind) && count > kMaxTaskAreas) return TaskResult::TooManyAreas;
    return TaskResult::Ok;
}

bool HasFreeSlot(const SlotTable& table) {
    return std::find(table.slots.begin(), table.slots.end(), kFreeSlot) != table.slots.end();
}

// True when a stored task other than `handle` refers to the point list `list`.
bool ListSharedByOtherTask(uint32_t handle, uint32_t list) {
    for (uint32_t other : TaskTable().slots) {
        if (other == kFreeSlot || other == handle || !Readable(other)) continue;
        if (TaskListRef(RecordBase(), other).pointList == list) return true;
    }
    return false;
}

void InstallTaskNameReader() {
    SetNameReader(kTaskNamesKind, TaskName);
}

// The task list names the stored tasks of the occupied slots, with the slot as the value.
void CollectTasks(NameList& list) {
    const SlotTable& table = TaskTable();
    for (uint32_t slot = 0; slot < static_cast<uint32_t>(kSlotCount); ++slot) {
        if (table.slots[slot] != kFreeSlot) InsertNamed(list, table.slots[slot], slot);
    }
}

uint32_t TaskOfSlot(uint32_t slot) {
    return slot < static_cast<uint32_t>(kSlotCount) ? TaskTable().slots[slot] : kNoRecord;
}

// The current task index follows the task `handle` through insertions and erasures of the name
// list (unchanged when the task is no longer listed).
void KeepCurrentTask(uint32_t handle) {
    if (handle == kNoRecord) return;
    const NameList& names = TaskNames();
    for (size_t i = 0; i < names.entries.size(); ++i) {
        const uint32_t slot = names.entries[i].value;
        if (slot < static_cast<uint32_t>(kSlotCount) && TaskTable().slots[slot] == handle) {
            gCurrentTaskIndex = static_cast<int>(i);
            return;
        }
    }
}

[[maybe_unused]] const bool gNamesDeclared = [] {
    RegisterNameKind(kTaskNamesKind, NameKind{TaskName, CollectTasks, TaskOfSlot});
    return true;
}();

} // namespace

const char* TaskKindLabel(int32_t kind) {
    static const char* const kLabels[kTaskKindCount] = {"Racing", "SCC", "DCC", "SAA", "DAA"};
    return kind >= 0 && kind < kTaskKindCount ? kLabels[kind] : "";
}

// --- the task record --------------------------------------------------------------------------

Task::Task(int32_t kind, uint32_t memoryBase, uint32_t startZone, uint32_t finishZone,
           uint32_t pointList, std::string name, int32_t timeLimit, int32_t startMaxHeight,
           int32_t finishMinHeight, int32_t finishMaxHeight, uint8_t flag)
    : kind(kind), startZone(startZone), finishZone(finishZone), pointList(pointList),
      memoryBase(memoryBase), name(std::move(name)), startMaxHeight(startMaxHeight),
      finishMinHeight(finishMinHeight), finishMaxHeight(finishMaxHeight), timeLimit(timeLimit),
      flag(flag) {
    const uint8_t* base = RecordBase();
    bool any = false;
    for (uint32_t zone : {startZone, finishZone}) {
        if (Readable(zone) && IsZoneKind(RecordKind(base, zone)))
            IncludeBox(bounds, any, ZoneBounds(base, zone));
    }
    if (Readable(pointList)) {
        // A turnpoint list adds the turnpoints' positions, an area list the areas' boxes.
        if (RecordKind(base, pointList) == kTurnpointListKind) {
            TurnpointList list = ReadTurnpointList(base, pointList);
            Bounds box = list.bounds();
            if (list.hasBounds()) IncludeBox(bounds, any, box);
        } else {
            AreaList list = ReadAreaList(base, pointList);
            Bounds box = list.bounds();
            if (list.hasBounds()) IncludeBox(bounds, any, box);
        }
    }
}

void Task::Write(PageBuffer& buffer) const {
    PutU8(buffer, static_cast<uint8_t>(kind));
    PutU32(buffer, memoryBase);
    PutU32(buffer, startZone);
    PutU32(buffer, finishZone);
    PutI32(buffer, startMaxHeight);
    PutI32(buffer, finishMinHeight);
    PutI32(buffer, finishMaxHeight);
    PutI32(buffer, timeLimit);
    PutU32(buffer, pointList);
    PutI32(buffer, bounds.north);
    PutI32(buffer, bounds.west);
    PutI32(buffer, bounds.south);
    PutI32(buffer, bounds.east);
    PutU8(buffer, flag);
    PutText(buffer, name);
}

TaskHeader ReadTaskHeader(const uint8_t* base, uint32_t handle) {
    using namespace taskrecord;
    TaskHeader h;
    h.kind = LoadU8(base, handle + kTaskKind);
    h.memoryBase = LoadU32(base, handle + kTaskMemoryBase);
    h.startZone = LoadU32(base, handle + kTaskStartZone);
    h.finishZone = LoadU32(base, handle + kTaskFinishZone);
    h.startMaxHeight = LoadI32(base, handle + kTaskStartMaxHeight);
    h.finishMinHeight = LoadI32(base, handle + kTaskFinishMinHeight);
    h.finishMaxHeight = LoadI32(base, handle + kTaskFinishMaxHeight);
    h.timeLimit = LoadI32(base, handle + kTaskTimeLimit);
    h.pointList = LoadU32(base, handle + kTaskPointList);
    h.bounds = Bounds{LoadI32(base, handle + kTaskNorth), LoadI32(base, handle + kTaskWest),
                      LoadI32(base, handle + kTaskSouth), LoadI32(base, handle + kTaskEast)};
    h.flag = LoadU8(base, handle + kTaskFlag);
    h.nameLength = LoadU8(base, handle + kTaskNameLength);
    h.nameAt = handle + kTaskNameLength + 1;
    return h;
}

Task ReadTask(const uint8_t* base, uint32_t handle) {
    const TaskHeader h = ReadTaskHeader(base, handle);
    return Task(h.kind, h.memoryBase, h.startZone, h.finishZone, h.pointList,
                LoadText(base, h.nameAt, h.nameLength), h.timeLimit, h.startMaxHeight,
                h.finishMinHeight, h.finishMaxHeight, h.flag);
}

std::string TaskName(const uint8_t* base, uint32_t handle) {
    const TaskHeader h = ReadTaskHeader(base, handle);
    return LoadText(base, h.nameAt, h.nameLength);
}

ListRef TaskListRef(const uint8_t* base, uint32_t handle) {
    const TaskHeader h = ReadTaskHeader(base, handle);
    return ListRef{h.memoryBase, h.pointList};
}

Bounds TaskBounds(const uint8_t* base, uint32_t handle) {
    return ReadTaskHeader(base, handle).bounds;
}

uint32_t TaskRecordSize(const uint8_t* base, uint32_t handle) {
    const TaskHeader h = ReadTaskHeader(base, handle);
    return h.nameAt + h.nameLength - handle;
}

// --- the task store ---------------------------------------------------------------------------

TaskStoreOutcome StoreTask(const Task& task) {
    TaskStoreOutcome out;
    out.result = CheckTask(task);
    if (out.result != TaskResult::Ok) return out;
    SlotTable& table = TaskTable();
    // Look for a slot before writing, so that a refused task leaves no bytes behind.
    if (!HasFreeSlot(table)) {
        out.result = TaskResult::NoFreeSlot;
        return out;
    }
    DiscardPageBuffer(StorePageBuffer());
    task.Write(StorePageBuffer());
    const uint32_t handle = Flush(RecordArea());
    if (handle == kNoRecord) {
        out.result = TaskResult::StoreFull;
        return out;
    }
    out.slot = ClaimSlot(table, handle);
    out.handle = handle;
    const Bounds& b = task.bounds;
    AddToCells(table, handle, b.north, b.west, b.south, b.east);
    return out;
}

TaskStoreOutcome SaveTask(const Task& task) {
    InstallTaskNameReader();
    NameList& names = TaskNames();
    const std::string stored = task.name.substr(0, kMaxStoredText);
    if (names.names.count(stored) != 0) return TaskStoreOutcome{TaskResult::NameTaken};
    const uint32_t current = TaskHandleAt(gCurrentTaskIndex);
    TaskStoreOutcome out = StoreTask(task);
    if (out.result == TaskResult::Ok) out.nameIndex = InsertName(names, out.slot).index;
    KeepCurrentTask(current);
    return out;
}

TaskStoreOutcome ReplaceTask(const Task& task, int index) {
    InstallTaskNameReader();
    NameList& names = TaskNames();
    if (index < 0 || static_cast<size_t>(index) >= names.entries.size())
        return TaskStoreOutcome{TaskResult::NotATask};
    const std::string stored = task.name.substr(0, kMaxStoredText);
    auto taken = names.names.find(stored);
    if (taken != names.names.end() && taken->second != names.entries[index].value)
        return TaskStoreOutcome{TaskResult::NameTaken};
    TaskStoreOutcome out{CheckTask(task)};
    if (out.result != TaskResult::Ok) return out;
    const uint32_t old = TaskHandleAt(index);
    uint32_t current = TaskHandleAt(gCurrentTaskIndex);
    if (!HasFreeSlot(TaskTable())) {
        // The old task's slot is the only one: it is given up first, so the caller must have made
        // sure that the new record fits.
        DeleteTask(index);
        out = StoreTask(task);
    } else {
        out = StoreTask(task);
        if (out.result != TaskResult::Ok) return out;
        DeleteTask(index);
    }
    if (out.result != TaskResult::Ok) return out;
    out.nameIndex = InsertName(names, out.slot).index;
    KeepCurrentTask(current == old ? out.handle : current);
    return out;
}

bool DeleteTask(int index) {
    NameList& names = TaskNames();
    if (index < 0 || static_cast<size_t>(index) >= names.entries.size()) return false;
    const uint32_t current = TaskHandleAt(gCurrentTaskIndex);
    const uint32_t slot = names.entries[index].value;
    SlotTable& table = TaskTable();
    const uint8_t* base = RecordBase();
    if (slot < static_cast<uint32_t>(kSlotCount) && Readable(table.slots[slot])) {
        const uint32_t handle = table.slots[slot];
        const ListRef ref = TaskListRef(base, handle);
        if (Readable(ref.pointList) && !ListSharedByOtherTask(handle, ref.pointList)) {
            const Bounds lb = ListBounds(base, ref.pointList);
            RemoveFromCells(PointListDatabase(), ref.pointList, lb.north, lb.west, lb.south,
                            lb.east);
            Free(RecordArea(), ref.pointList, PointListRecordSize(base, ref.pointList));
        }
        const Bounds tb = TaskBounds(base, handle);
        RemoveFromCells(table, handle, tb.north, tb.west, tb.south, tb.east);
        Free(RecordArea(), handle, TaskRecordSize(base, handle));
        table.slots[slot] = kFreeSlot;
    }
    EraseEntry(names, index);
    // The current task stays current; when it was the one deleted, the entry that took its place
    // (the last one when it was last).
    if (index != gCurrentTaskIndex) KeepCurrentTask(current);
    const int count = static_cast<int>(names.entries.size());
    if (gCurrentTaskIndex >= count) gCurrentTaskIndex = count > 0 ? count - 1 : 0;
    return true;
}

void BuildTaskNameList() {
    InstallTaskNameReader();
    TaskNames() = BuildNameList(kTaskNamesKind);
}

int CurrentTaskIndex() {
    return gCurrentTaskIndex;
}

void SetCurrentTaskIndex(int index) {
    gCurrentTaskIndex = index < 0 ? 0 : index;
}

bool FreeTaskSlot() {
    return HasFreeSlot(TaskTable());
}

int FreeTaskSlotCount() {
    int n = 0;
    for (uint32_t slot : TaskTable().slots)
        if (slot == kFreeSlot) ++n;
    return n;
}

int TaskIndexOf(uint32_t handle) {
    const NameList& names = TaskNames();
    for (size_t i = 0; i < names.entries.size(); ++i)
        if (TaskHandleAt(static_cast<int>(i)) == handle) return static_cast<int>(i);
    return -1;
}

uint32_t TaskHandleAt(int index) {
    const NameList& names = TaskNames();
    if (index < 0 || static_cast<size_t>(index) >= names.entries.size()) return kNoRecord;
    const uint32_t slot = names.entries[index].value;
    if (slot >= static_cast<uint32_t>(kSlotCount)) return kNoRecord;
    const uint32_t handle = TaskTable().slots[slot];
    return Readable(handle) ? handle : kNoRecord;
}

// --- TaskRun ----------------------------------------------------------------------------------

void TaskRun::Reset(int n) {
    pointCount = static_cast<uint8_t>(std::clamp(n, 0, kMaxTaskPoints));
    targetIndex = 0;
    startTime = kTimeNotSet;
    finishTime = kTimeNotSet;
    startUtcMs = finishUtcMs = -1;
    startAltitude = startSpeed = finishAltitude = finishSpeed = 0;
    startMaxHeight = finishElevation = finishMinHeight = finishMaxHeight = 0;
    kind = 0;
    timeLimit = 0;
    totalDistance = elapsedHours = doneDistance = legDistance = flownDistance = 0.0f;
}

void TaskRun::SetLimits(int32_t startMax, int32_t finishElev, int32_t finishMin, int32_t finishMax,
                        uint32_t taskKind, int32_t limit) {
    startMaxHeight = static_cast<uint16_t>(startMax);
    finishElevation = static_cast<uint16_t>(finishElev);
    finishMinHeight = static_cast<uint16_t>(finishMin);
    finishMaxHeight = static_cast<uint16_t>(finishMax);
    kind = taskKind;
    timeLimit = static_cast<uint16_t>(limit);
}

void TaskRun::ComputeTotal() {
    float total = 0.0f;
    for (int i = 0; i + 1 < pointCount; ++i)
        total = static_cast<float>(total + Distance(points[i], points[i + 1]));
    totalDistance = total;
}

void TaskRun::SetTarget(int t) {
    t = std::clamp(t, 0, static_cast<int>(pointCount));
    targetIndex = static_cast<int8_t>(t);
    float done = 0.0f;
    for (int i = 0; i <= t - 2; ++i)
        done = static_cast<float>(done + Distance(points[i], points[i + 1]));
    doneDistance = done;
    legDistance =
        t != 0 && t < pointCount ? static_cast<float>(Distance(points[t - 1], points[t])) : 0.0f;
}

int TaskRun::Advance() {
    if (targetIndex < pointCount) ++targetIndex;
    return targetIndex;
}

Position TaskRun::CurrentTarget() {
    if (pointCount == 0 || targetIndex < 0) {
        targetIndex = 0;
        return points[0];
    }
    if (targetIndex >= pointCount) targetIndex = static_cast<int8_t>(pointCount - 1);
    return points[targetIndex];
}

bool TaskRun::StartValid(int32_t altitude, int32_t) const {
    return startMaxHeight >= static_cast<uint16_t>(altitude);
}

bool TaskRun::FinishValid(int32_t altitude, int32_t) const {
    return finishMinHeight <= altitude && altitude <= finishMaxHeight;
}

void TaskRun::RecordStart(uint16_t time, uint16_t altitude, uint16_t speed, int64_t utcMs) {
    startTime = time;
    startAltitude = altitude;
    startSpeed = speed;
    startUtcMs = utcMs;
}

void TaskRun::RecordFinish(uint16_t time, uint16_t altitude, uint16_t speed, int64_t utcMs) {
    finishTime = time;
    finishAltitude = altitude;
    finishSpeed = speed;
    finishUtcMs = utcMs;
}

double TaskRun::AverageSpeed() const {
    if (elapsedHours > 0.1) return flownDistance / static_cast<double>(elapsedHours);
    return -1.0;
}

double TaskRun::RemainingTime() const {
    if (elapsedHours <= 0.2 || flownDistance <= 10.0) return -1.0;
    return (static_cast<double>(totalDistance) - flownDistance) * elapsedHours / flownDistance;
}

// --- the active task --------------------------------------------------------------------------

TaskRun& ActiveTask() {
    return gRun;
}

TurnpointList& ActiveTurnpointList() {
    return gActiveTurnpoints;
}

AreaList& ActiveAreaList() {
    return gActiveAreas;
}

const ActiveTaskRefs& ActiveRefs() {
    return gRefs;
}

TaskResult ActivateTask(uint32_t handle) {
    const uint8_t* base = RecordBase();
    if (!Readable(handle) || !HasSlotOffset(TaskTable(), handle)) return TaskResult::NotATask;
    const Task task = ReadTask(base, handle);
    const TaskResult check = CheckTask(task);
    if (check != TaskResult::Ok) return check;

    gRefs.taskKind = static_cast<uint32_t>(task.kind);
    gRefs.taskHandle = handle;
    gRefs.startZone = task.startZone;
    gRefs.finishZone = task.finishZone;
    ++gRefs.activations;

    const uint32_t n = ListFullCount(base, task.pointList);
    gRun.Reset(static_cast<int>(n) + 2);
    gRun.SetLimits(task.startMaxHeight, ZoneElevation(base, task.finishZone), task.finishMinHeight,
                   task.finishMaxHeight, static_cast<uint32_t>(task.kind), task.timeLimit);
    gRun.points[0] = RecordPosition(base, task.startZone);

    gActiveTurnpoints.clear();
    gActiveAreas.clear();
    const PointList* list = nullptr;
    if (RecordKind(base, task.pointList) != kTurnpointListKind) {
        gActiveAreas = ReadAreaList(base, task.pointList);
        list = &gActiveAreas;
    } else {
        gActiveTurnpoints = ReadTurnpointList(base, task.pointList);
        list = &gActiveTurnpoints;
    }

    // An area task flies to the targets the pilot picked, when the table has them.
    const uint8_t entry = IsAreaTask(task.kind) ? FindTargets(handle) : kNoTargetSlot;
    const AreaTargets targets = entry != kNoTargetSlot ? ReadTargets(entry) : AreaTargets{};
    for (uint32_t i = 0; i < n; ++i) {
        gRun.points[i + 1] = entry != kNoTargetSlot ? targets.targets[i] : list->itemPosition(i);
    }
    gRun.points[n + 1] = RecordPosition(base, task.finishZone);
    gRun.ComputeTotal();
    return TaskResult::Ok;
}

void ResetActiveTask() {
    gRun = TaskRun{};
    gActiveTurnpoints = TurnpointList{};
    gActiveAreas = AreaList{};
    gRefs = ActiveTaskRefs{};
    gCurrentTaskIndex = 0;
}
