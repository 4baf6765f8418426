#include "task/TaskEditor.h"

#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/DemoFlight.h"
#include "task/TaskData.h"
#include "task/TaskZone.h"
#include "task/ZoneSample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

EditPoint ZoneEntry(const uint8_t* base, uint32_t h) {
    EditPoint e;
    e.state = static_cast<int32_t>(h);
    e.kind = RecordKind(base, h);
    e.halfAngle = 1000;
    e.position = RecordPosition(base, h);
    e.elevation = ZoneElevation(base, h);
    if (e.kind == kPointLine) {
        e.param1 = ZoneParam1(base, h);
        e.direction = ZoneParam2(base, h);
    } else if (e.kind == kPointCircle) {
        e.param1 = ZoneParam1(base, h);
    } else if (e.kind == kPointArc) {
        e.param1 = ZoneParam1(base, h);
        e.direction = ZoneParam3(base, h);
        e.halfAngle = ZoneParam2(base, h);
        if (const auto zone = ReadZone(base, h)) {
            e.hasCentre = true;
            e.centre = static_cast<const ArcZone&>(*zone).centre;
        }
    }
    e.previousHandle = h;
    e.previousKind = e.kind;
    return e;
}

EditPoint ListEntry(const uint8_t* base, uint32_t p, bool area) {
    EditPoint e;
    e.state = static_cast<int32_t>(p);
    e.previousHandle = p;
    e.halfAngle = 1000;
    if (!area) {
        TurnpointZone z = ReadTurnpoint(base, p);
        e.kind = kPointTurnpoint;
        e.param1 = z.innerRadius;
        e.param2 = z.outerRadius;
        e.direction = z.direction;
        e.elevation = z.elevation;
        e.position = z.position;
    } else if (RecordKind(base, p) == kPointCircleArea) {
        e.kind = kPointCircleArea;
        e.param1 = AreaRadius(base, p);
        e.position = RecordPosition(base, p);
    } else {
        SegmentValues s = AreaSegmentValues(base, p);
        e.kind = kPointSegmentArea;
        e.param1 = s.innerRadius;
        e.param2 = s.outerRadius;
        e.position = AreaCentre(base, p);
        // In 64 bits: a record read from elsewhere (a kept state) may hold any angles.
        const int64_t start = s.startAngle, end = s.endAngle;
        int64_t m = 0, half = 0;
        if (start > end) {
            m = ((end + start + 36000) / 2) % 36000;
            half = m > start ? m - start : end - m;
        } else {
            m = (start + end) / 2;
            half = end - m;
        }
        e.direction = static_cast<int32_t>(std::clamp<int64_t>(m, INT32_MIN, INT32_MAX));
        e.halfAngle = static_cast<int32_t>(std::clamp<int64_t>(half, INT32_MIN, INT32_MAX));
    }
    e.previousKind = e.kind;
    return e;
}

// The stored points of a task in flying order: start, the list's items, finish.
std::vector<uint32_t> StoredPoints(uint32_t handle, bool* area) {
    std::vector<uint32_t> out;
    const uint8_t* base = RecordBase();
    if (!base || !IsStoredOffset(handle)) return out;
    Task t = ReadTask(base, handle);
    if (ReadableZone(t.startZone)) out.push_back(t.startZone);
    if (ReadableRecord(t.pointList)) {
        bool isArea = RecordKind(base, t.pointList) != kTurnpointListKind;
        if (area) *area = isArea;
        for (uint32_t p : isArea ? ReadAreaList(base, t.pointList).handles
                                 : ReadTurnpointList(base, t.pointList).handles)
            if (ReadableRecord(p)) out.push_back(p);
    }
    if (ReadableZone(t.finishZone)) out.push_back(t.finishZone);
    return out;
}

// The directions a save gives new and changed points: "Auto Angle" for the start and finish,
// the outward bisector for racing turnpoints. A stored point keeps its record (so a renamed task
// shares its zones with the old one).
void ApplyDirections(TaskDraft& d) {
    std::vector<EditPoint>& pts = d.points;
    size_t n = pts.size();
    if (d.autoAngle && n >= 2) {
        for (size_t i : {size_t{0}, n - 1}) {
            EditPoint& e = pts[i];
            const Position& neighbour = pts[i == 0 ? 1 : n - 2].position;
            if (e.state < 0)
                e.direction =
                    AutoAngleDirection(e.kind, i == 0, e.position, neighbour, e.direction);
        }
    }
    for (size_t i = 1; i + 1 < n; ++i) {
        EditPoint& e = pts[i];
        if (e.kind == kPointTurnpoint && e.state < 0)
            e.direction = TurnpointSectorDirection(pts[i - 1].position, e.position,
                                                   pts[i + 1].position, e.direction);
    }
}

// Writes the record of a new or changed point, or with `measure` only counts its bytes into it.
template <class Object>
uint32_t Put(const Object& object, uint32_t (*store)(const Object&), PageBuffer* measure) {
    if (!measure) return store(object);
    DiscardPageBuffer(*measure);
    object.Write(*measure);
    return measure->overflowed ? kNoRecord : measure->fill;
}

uint32_t PutPoint(const EditPoint& e, const std::string& name, PageBuffer* measure) {
    const Position& p = e.position;
    switch (e.kind) {
    case kPointLine:
        return Put<TaskZone>(LineZone(p.lat, p.lon, e.elevation, e.direction, e.param1, name),
                             StoreZone, measure);
    case kPointCircle:
        return Put<TaskZone>(CircleZone(p.lat, p.lon, e.elevation, e.param1, name), StoreZone,
                             measure);
    case kPointArc: {
        const Position& c = e.hasCentre ? e.centre : p;
        return Put<TaskZone>(
            ArcZone(c.lat, c.lon, e.elevation, e.param1, e.direction, e.halfAngle, name), StoreZone,
            measure);
    }
    case kPointTurnpoint:
        return Put<TurnpointZone>(
            TurnpointZone(name, p.lat, p.lon, e.param1, e.param2, e.direction, e.elevation),
            StoreTurnpoint, measure);
    case kPointCircleArea:
        return Put<TaskArea>(CircleArea(name, p.lat, p.lon, e.param1), StoreTaskArea, measure);
    default: {
        int32_t start = e.direction - e.halfAngle;
        if (start < 0) start += 36000;
        int32_t end = e.direction + e.halfAngle;
        if (end > 36000) end -= 36000;
        return Put<TaskArea>(SegmentArea(name, p.lat, p.lon, start, end, e.param1, e.param2),
                             StoreTaskArea, measure);
    }
    }
}

std::unique_ptr<PointList> NewList(bool areas) {
    if (areas) return std::make_unique<AreaList>(StoreMemoryBase());
    return std::make_unique<TurnpointList>(StoreMemoryBase());
}

// The point list of the draft's handles, of the kind the task needs.
std::unique_ptr<PointList> BuildList(const TaskDraft& d) {
    std::unique_ptr<PointList> list = NewList(IsAreaTask(d.kind));
    for (size_t i = 1; i + 1 < d.points.size(); ++i)
        list->append(static_cast<uint32_t>(d.points[i].state));
    return list;
}

// The task record of the draft's fields with the given zones and list.
Task TaskOf(const TaskDraft& d, const std::string& name, uint32_t start, uint32_t finish,
            uint32_t list) {
    return Task(d.kind, StoreMemoryBase(), start, finish, list, name, d.timeLimit, d.startMaxHeight,
                d.finishMinHeight, d.finishMaxHeight, d.autoAngle ? 1 : 0);
}

// The bytes a record takes in the page buffer; kNoRecord when it does not fit.
template <class Record> uint32_t Measured(const Record& record) {
    PageBuffer& measure = MeasuringBuffer();
    record.Write(measure);
    return measure.overflowed ? kNoRecord : measure.fill;
}

uint32_t RecordRoom() {
    return AreaRoom(RecordArea());
}

// Bytes the commit writes: every new or changed point, the list and the task; kNoRecord when a
// record cannot be written at all.
uint32_t BytesNeeded(const TaskDraft& d, const std::string& name) {
    PageBuffer* measure = &MeasuringBuffer();
    uint64_t bytes = 0;
    for (size_t i = 0; i < d.points.size(); ++i) {
        if (d.points[i].state >= 0) continue;
        uint32_t n = PutPoint(d.points[i], d.pointNames[i], measure);
        if (n == kNoRecord) return kNoRecord;
        bytes += n;
    }
    DiscardPageBuffer(*measure);
    BuildList(d)->Write(*measure);
    bytes += measure->fill;
    DiscardPageBuffer(*measure);
    TaskOf(d, name, kNoRecord, kNoRecord, kNoRecord).Write(*measure);
    bytes += measure->fill;
    if (measure->overflowed || bytes >= kNoRecord) return kNoRecord;
    return static_cast<uint32_t>(bytes);
}

// The active task goes on in the task's new record.
void FollowReplacedTask(uint32_t replaced, uint32_t handle, bool zonesKept) {
    if (!zonesKept) {
        ActivateTask(handle);
        return;
    }
    // The same zones: the start, the progress and the picked targets stay; the limits are new.
    const TaskRun kept = ActiveTask();
    MoveTargets(replaced, handle);
    if (ActivateTask(handle) != TaskResult::Ok) return;
    TaskRun& run = ActiveTask();
    const TaskRun fresh = run;
    run = kept;
    run.SetLimits(fresh.startMaxHeight, fresh.finishElevation, fresh.finishMinHeight,
                  fresh.finishMaxHeight, fresh.kind, fresh.timeLimit);
    DemoTaskFollow(replaced, handle);
}

// The targets the pilot picked for the areas of a stored area task: per area handle, the target
// when it is not the area's own reference point (the manager starts every target there).
struct PickedTargets {
    bool found = false;
    std::vector<std::pair<uint32_t, Position>> picked;
};

PickedTargets ReadPickedTargets(uint32_t task) {
    PickedTargets out;
    const uint8_t* base = RecordBase();
    const uint8_t slot = FindTargets(task);
    if (!base || slot == kNoTargetSlot) return out;
    out.found = true;
    const AreaTargets t = ReadTargets(slot);
    const Task stored = ReadTask(base, task);
    if (!ReadableRecord(stored.pointList) ||
        RecordKind(base, stored.pointList) == kTurnpointListKind)
        return out;
    const AreaList areas = ReadAreaList(base, stored.pointList);
    for (size_t i = 0; i < areas.count() && i < t.targets.size(); ++i) {
        if (!(t.targets[i] == areas.itemPosition(i)))
            out.picked.emplace_back(areas.item(i), t.targets[i]);
    }
    return out;
}

// The replaced task's targets go to the new task `handle`: a picked target stays with its area
// (the same record, or the record it was changed from) while it lies in the area as it is now;
// every other area starts at its reference point. Answers the areas whose target was dropped.
std::vector<int> CarryTargets(const PickedTargets& old, uint32_t replaced, uint32_t handle,
                              const TaskDraft& before, const TaskDraft& after) {
    std::vector<int> dropped;
    if (!old.found) return dropped;
    const uint8_t* base = RecordBase();
    AreaTargets targets;
    targets.task = handle;
    for (size_t i = 1; i + 1 < after.points.size() && i <= targets.targets.size(); ++i) {
        const EditPoint& was = before.points[i];
        const uint32_t from = was.state >= 0    ? static_cast<uint32_t>(was.state)
                              : was.state == -1 ? was.previousHandle
                                                : kNoRecord;
        const uint32_t now = static_cast<uint32_t>(after.points[i].state);
        std::unique_ptr<TaskArea> area = ReadableRecord(now) ? ReadArea(base, now) : nullptr;
        Position target = area ? area->position : Position{};
        for (const auto& [areaHandle, picked] : old.picked) {
            if (areaHandle != from || from == kNoRecord) continue;
            if (area && AreaHolds(*area, picked))
                target = picked;
            else
                dropped.push_back(static_cast<int>(i));
        }
        targets.targets[i - 1] = target;
    }
    MoveTargets(replaced, handle);
    StoreTargets(targets);
    return dropped;
}

} // namespace

uint32_t TaskPointBytes(const EditPoint& point, const std::string& name) {
    return PutPoint(point, name, &MeasuringBuffer());
}

uint32_t StoreTaskPoint(const EditPoint& point, const std::string& name) {
    return PutPoint(point, name, nullptr);
}

uint32_t PointListBytes(bool areas, size_t count) {
    std::unique_ptr<PointList> list = NewList(areas);
    for (size_t i = 0; i < count; ++i) list->append(0);
    return Measured(*list);
}

uint32_t StoreTaskPointList(bool areas, const std::vector<uint32_t>& items) {
    std::unique_ptr<PointList> list = NewList(areas);
    for (uint32_t item : items) list->append(item);
    return StorePointList(*list);
}

uint32_t TaskRecordBytes(const TaskDraft& fields) {
    return Measured(TaskOf(fields, fields.name, kNoRecord, kNoRecord, kNoRecord));
}

std::string DroppedTargetsText(const std::vector<int>& areas) {
    if (areas.empty()) return "";
    std::string text = areas.size() == 1 ? "Target dropped, not in its area: "
                                         : "Targets dropped, not in their areas: ";
    for (size_t i = 0; i < areas.size(); ++i) text += (i ? ", T" : "T") + std::to_string(areas[i]);
    return text;
}

EditPoint ZoneEditPoint(const uint8_t* base, uint32_t handle) {
    return ZoneEntry(base, handle);
}

EditPoint ItemEditPoint(const uint8_t* base, uint32_t handle, bool area) {
    return ListEntry(base, handle, area);
}

int32_t TurnpointSectorDirection(const Position& prev, const Position& at, const Position& next,
                                 int32_t fallback) {
    double a = Bearing(prev, at), b = Bearing(next, at);
    double x = std::sin(a) + std::sin(b), y = std::cos(a) + std::cos(b);
    if (std::abs(x) < 1e-9 && std::abs(y) < 1e-9) return fallback;
    double out = std::atan2(-x, -y) * 18000.0 / std::numbers::pi;
    if (out < 0) out += 36000.0;
    return static_cast<int32_t>(out) % 36000;
}

TaskDraft ReadTaskDraft(uint32_t handle) {
    TaskDraft d;
    const uint8_t* base = RecordBase();
    if (!base || !IsStoredOffset(handle)) return d;
    Task t = ReadTask(base, handle);
    d.name = t.name;
    d.kind = std::clamp<int32_t>(t.kind, 0, kTaskKindCount - 1);
    d.timeLimit = t.timeLimit;
    d.startMaxHeight = t.startMaxHeight;
    d.finishMinHeight = t.finishMinHeight;
    d.finishMaxHeight = t.finishMaxHeight;
    d.autoAngle = t.flag != 0;
    if (ReadableZone(t.startZone)) {
        d.points.push_back(ZoneEntry(base, t.startZone));
        d.pointNames.push_back(ZoneName(base, t.startZone));
    }
    if (ReadableRecord(t.pointList)) {
        bool area = RecordKind(base, t.pointList) != kTurnpointListKind;
        for (uint32_t p : area ? ReadAreaList(base, t.pointList).handles
                               : ReadTurnpointList(base, t.pointList).handles) {
            if (!ReadableRecord(p)) continue;
            d.points.push_back(ListEntry(base, p, area));
            d.pointNames.push_back(area ? AreaName(base, p) : TurnpointName(base, p));
        }
    }
    if (ReadableZone(t.finishZone)) {
        d.points.push_back(ZoneEntry(base, t.finishZone));
        d.pointNames.push_back(ZoneName(base, t.finishZone));
    }
    return d;
}

std::string ValidateTaskDraft(const TaskDraft& d) {
    std::string text;
    int n = static_cast<int>(d.points.size());
    if (n > 0) {
        int first = d.points.front().kind;
        if (first != kPointLine && first != kPointCircle && first != kPointArc)
            text += "First Turnpoint is not a valid 'start'!";
        int last = d.points.back().kind;
        if (last != kPointLine && last != kPointCircle)
            text += "Last Turnpoint is not a valid 'finish'!";
    }
    for (int i = 1; i + 1 < n; ++i) {
        int k = d.points[static_cast<size_t>(i)].kind;
        bool fits = IsAreaTask(d.kind) ? (k == kPointCircleArea || k == kPointSegmentArea)
                                       : k == kPointTurnpoint;
        if (!fits) text += "Wrong turnpoint type!";
    }
    // A segment area is the ring from R1 out to R2: with R2 inside R1 there is no area.
    for (int i = 1; i + 1 < n; ++i) {
        const EditPoint& e = d.points[static_cast<size_t>(i)];
        if (e.kind == kPointSegmentArea && e.param2 < e.param1)
            text += "Segment R2 smaller than R1!";
    }
    if (d.finishMaxHeight <= d.finishMinHeight) text += "Finish hmin greater than hmax!";
    if (n < 3) text += "No turnpoints/areas are selected!";
    // The active task flies at most 28 points between start and finish, and the area target
    // table holds five targets per task.
    uint32_t between = n > 2 ? static_cast<uint32_t>(n - 2) : 0;
    if (between > kMaxListPoints || (IsAreaTask(d.kind) && between > kMaxTaskAreas))
        text += "Too many turnpoints/areas!";
    // No radius or line wider than a task takes (the page's fields hold no more; a kept state or
    // a file might).
    for (const EditPoint& e : d.points) {
        if (e.param1 < 0 || e.param1 > kMaxZoneSize || e.param2 < 0 || e.param2 > kMaxZoneSize) {
            text += "Zone wider than " + std::to_string(kMaxZoneSize / 100) + " km!";
            break;
        }
    }
    return text;
}

const char* TaskRefusalText(TaskRefusal refusal) {
    switch (refusal) {
    case TaskRefusal::None: return "";
    case TaskRefusal::NoName: return "No name! Task not saved.";
    case TaskRefusal::NameTaken: return "Task name exists! Task not saved.";
    case TaskRefusal::NoSlot: return "Task memory full! Task not saved.";
    case TaskRefusal::NoRoom: return "Memory full! Task not saved.";
    case TaskRefusal::Invalid: return "Task not valid! Task not saved.";
    case TaskRefusal::NotStored: return "Task not found! Task not saved.";
    }
    return "";
}

bool DraftChangesZones(const TaskDraft& d, uint32_t handle) {
    bool area = false;
    std::vector<uint32_t> stored = StoredPoints(handle, &area);
    if (stored.size() != d.points.size() || area != IsAreaTask(d.kind)) return true;
    for (size_t i = 0; i < stored.size(); ++i)
        if (d.points[i].state < 0 || static_cast<uint32_t>(d.points[i].state) != stored[i])
            return true;
    return false;
}

TaskCommit CommitTaskDraft(TaskDraft& draft, uint32_t replaced) {
    TaskCommit out;
    auto refuse = [&out](TaskRefusal r) {
        out.refusal = r;
        return out;
    };
    // 1. Everything is checked before a byte is written.
    const int replacedIndex = replaced == kNoRecord ? -1 : TaskIndexOf(replaced);
    if (replaced != kNoRecord && replacedIndex < 0) return refuse(TaskRefusal::NotStored);
    const std::string name = CleanName(draft.name, kTaskNameMax);
    if (name.empty()) return refuse(TaskRefusal::NoName);
    const NameList& names = TaskNames();
    auto taken = names.names.find(name.substr(0, kMaxStoredText));
    if (taken != names.names.end() &&
        (replacedIndex < 0 ||
         taken->second != names.entries[static_cast<size_t>(replacedIndex)].value))
        return refuse(TaskRefusal::NameTaken);
    if (replacedIndex < 0 && !FreeTaskSlot()) return refuse(TaskRefusal::NoSlot);
    if (draft.pointNames.size() != draft.points.size() || !ValidateTaskDraft(draft).empty())
        return refuse(TaskRefusal::Invalid);
    if (!RecordBase()) return refuse(TaskRefusal::NoRoom);
    TaskDraft work = draft;
    if (!work.keepDirections) ApplyDirections(work);
    const uint32_t bytes = BytesNeeded(work, name);
    if (bytes == kNoRecord || bytes > RecordRoom()) return refuse(TaskRefusal::NoRoom);
    const bool zonesKept = replaced != kNoRecord && !DraftChangesZones(draft, replaced);

    // 2. The new records. They fit (checked above), so none is refused.
    for (size_t i = 0; i < work.points.size(); ++i) {
        EditPoint& e = work.points[i];
        if (e.state >= 0) continue;
        uint32_t h = PutPoint(e, work.pointNames[i], nullptr);
        if (h == kNoRecord) return refuse(TaskRefusal::NoRoom);
        e.state = static_cast<int32_t>(h);
    }
    std::unique_ptr<PointList> list = BuildList(work);
    const uint32_t listHandle = StorePointList(*list);
    if (listHandle == kNoRecord) return refuse(TaskRefusal::NoRoom);
    const Task task = TaskOf(work, name, static_cast<uint32_t>(work.points.front().state),
                             static_cast<uint32_t>(work.points.back().state), listHandle);
    // 3. The task record; the old task is given up only after the new one is in.
    const bool wasActive = replaced != kNoRecord && ActiveRefs().taskHandle == replaced;
    const PickedTargets picked = replaced != kNoRecord && IsAreaTask(work.kind)
                                     ? ReadPickedTargets(replaced)
                                     : PickedTargets{};
    TaskStoreOutcome stored = replacedIndex < 0 ? SaveTask(task) : ReplaceTask(task, replacedIndex);
    if (stored.result != TaskResult::Ok) return refuse(TaskRefusal::NoRoom);
    const TaskDraft before = draft;
    draft = work;
    draft.name = name;
    out.handle = stored.handle;
    out.nameIndex = stored.nameIndex;
    out.zonesKept = zonesKept;
    // The targets the pilot picked go with the areas to the new record.
    if (zonesKept)
        MoveTargets(replaced, stored.handle);
    else if (picked.found)
        out.droppedTargets = CarryTargets(picked, replaced, stored.handle, before, work);
    if (wasActive) FollowReplacedTask(replaced, stored.handle, zonesKept);
    return out;
}
