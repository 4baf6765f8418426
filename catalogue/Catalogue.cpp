#include "catalogue/Catalogue.h"

#include <algorithm>
#include <vector>

#include "catalogue/Origins.h"
#include "store/NameList.h"
#include "task/TaskData.h"
#include "task/TaskStore.h"

namespace {

std::vector<CatalogueListener>& Listeners() {
    static std::vector<CatalogueListener> listeners;
    return listeners;
}

uint32_t gNotices = 0;
int gReservedSlots = 0;

catalogue::Origins gOrigins;

// The origins name handles of the store: they go with it.
[[maybe_unused]] const bool gDeclared = [] {
    RegisterStoreReset([] {
        gOrigins = catalogue::Origins();
        gReservedSlots = 0;
    });
    return true;
}();

NameList& NamesOf(PointType type) {
    return type == PointType::Waypoint ? WaypointNames() : AirfieldNames();
}

// The key of the file's version a stored point or task stands for: its base when it is the
// pilot's own, else its own key.
std::optional<catalogue::Key> BaseOfPoint(uint32_t offset, PointType type) {
    auto own = gOrigins.ownPoints.find(offset);
    if (own != gOrigins.ownPoints.end()) return own->second;
    return catalogue::PointKeyOf(offset, type);
}

std::optional<catalogue::Key> BaseOfTask(uint32_t handle) {
    auto own = gOrigins.ownTasks.find(handle);
    if (own != gOrigins.ownTasks.end()) return own->second;
    return catalogue::TaskKeyOf(handle);
}

// The stored task `handle` flies exactly the draft: its name, kind, limits and points.
bool SameTask(const TaskDraft& d, uint32_t handle) {
    const TaskDraft s = ReadTaskDraft(handle);
    if (s.name != d.name || s.kind != d.kind || s.timeLimit != d.timeLimit ||
        s.startMaxHeight != d.startMaxHeight || s.finishMinHeight != d.finishMinHeight ||
        s.finishMaxHeight != d.finishMaxHeight || s.points.size() != d.points.size())
        return false;
    for (size_t i = 0; i < s.points.size(); ++i) {
        const EditPoint& a = s.points[i];
        const EditPoint& b = d.points[i];
        const bool angled = a.kind == kPointArc || a.kind == kPointSegmentArea;
        const bool twoRadii = a.kind == kPointTurnpoint || a.kind == kPointSegmentArea;
        if (a.kind != b.kind || a.position != b.position || a.param1 != b.param1 ||
            (twoRadii && a.param2 != b.param2) ||
            (a.kind != kPointCircle && a.kind != kPointCircleArea && a.direction != b.direction) ||
            (angled && a.halfAngle != b.halfAngle) ||
            (a.kind != kPointCircleArea && a.kind != kPointSegmentArea &&
             a.elevation != b.elevation))
            return false;
    }
    return true;
}

} // namespace

namespace catalogue {
Origins& TheOrigins() {
    return gOrigins;
}
} // namespace catalogue

// --- notices ----------------------------------------------------------------------------------

void ListenToCatalogue(CatalogueListener listener) {
    auto& all = Listeners();
    if (listener != nullptr && std::find(all.begin(), all.end(), listener) == all.end())
        all.push_back(listener);
}

void AnnounceCatalogue(const CatalogueNotice& notice) {
    ++gNotices;
    // A listener may add another; the copy keeps the loop safe.
    const std::vector<CatalogueListener> all = Listeners();
    for (CatalogueListener l : all) l(notice);
}

uint32_t CatalogueNoticeCount() {
    return gNotices;
}

// --- points -----------------------------------------------------------------------------------

PointCommit SavePilotPoint(PointType type, const Airfield& point, uint32_t replaced) {
    Airfield p = point;
    p.name = CleanName(p.name, kPointNameMax);
    if (p.name.empty()) return PointCommit{PointRefusal::NoName};
    // What the new point stands for, read before the old record goes.
    std::optional<catalogue::Key> base;
    if (replaced != kNoRecord && FindValue(NamesOf(type), replaced) >= 0)
        base = BaseOfPoint(replaced, type);
    PointCommit c = CommitPoint(type, p, replaced);
    if (c.refusal != PointRefusal::None) return c;
    if (replaced != kNoRecord) gOrigins.ownPoints.erase(replaced);
    gOrigins.ownPoints[c.offset] = base;
    SetFirstPoint(c.offset, true);
    AnnounceCatalogue(replaced == kNoRecord
                          ? CatalogueNotice{NoticeKind::PointStored, kNoRecord, c.offset}
                          : CatalogueNotice{NoticeKind::PointReplaced, replaced, c.offset});
    return c;
}

bool DeletePilotPoint(PointType type, uint32_t offset) {
    if (RecordBase() == nullptr || FindValue(NamesOf(type), offset) < 0) return false;
    const std::optional<catalogue::Key> base = BaseOfPoint(offset, type);
    const bool deleted =
        type == PointType::Waypoint ? DeleteWaypoint(offset) : DeleteAirfield(offset);
    if (!deleted) return false;
    if (base) gOrigins.deletedPoints.push_back(*base);
    gOrigins.ownPoints.erase(offset);
    AnnounceCatalogue(CatalogueNotice{NoticeKind::PointDeleted, offset, kNoRecord});
    return true;
}

uint32_t AddFilePoint(const Airfield& point, bool isAirfield) {
    Airfield p = point;
    p.name = CleanName(p.name, kMaxStoredText);
    p.remark = CleanName(p.remark, kMaxStoredText);
    const uint32_t bytes = isAirfield ? AirfieldRecordBytes(p) : WaypointRecordBytes(p);
    if (RecordBase() == nullptr || bytes > AreaRoom(RecordArea())) return kNoRecord;
    return isAirfield ? AddAirfield(p) : AddWaypoint(static_cast<const Waypoint&>(p));
}

void ListPoints() {
    RebuildPointLists();
    AnnounceCatalogue(CatalogueNotice{NoticeKind::PointsListed});
}

bool IsPilotPoint(uint32_t offset) {
    return gOrigins.ownPoints.count(offset) != 0;
}

// --- tasks ------------------------------------------------------------------------------------

TaskCommit SavePilotTask(TaskDraft& draft, uint32_t replaced) {
    draft.name = CleanName(draft.name, kTaskNameMax);
    if (draft.name.empty()) return TaskCommit{TaskRefusal::NoName};
    std::optional<catalogue::Key> base;
    if (replaced != kNoRecord && TaskIndexOf(replaced) >= 0) base = BaseOfTask(replaced);
    // The task flown: with other zones it is flown afresh in its new record.
    const bool flown = replaced != kNoRecord && ActiveRefs().taskHandle == replaced;
    TaskCommit c = CommitTaskDraft(draft, replaced);
    if (c.refusal != TaskRefusal::None) return c;
    if (replaced != kNoRecord) gOrigins.ownTasks.erase(replaced);
    gOrigins.ownTasks[c.handle] = base;
    AnnounceCatalogue(replaced == kNoRecord
                          ? CatalogueNotice{NoticeKind::TaskStored, kNoRecord, c.handle}
                          : CatalogueNotice{NoticeKind::TaskReplaced, replaced, c.handle});
    if (flown && !c.zonesKept)
        AnnounceCatalogue(CatalogueNotice{NoticeKind::CurrentTask, replaced, c.handle});
    return c;
}

bool DeletePilotTask(int index) {
    const uint32_t handle = TaskHandleAt(index);
    if (handle == kNoRecord) return false;
    const std::optional<catalogue::Key> base = BaseOfTask(handle);
    const bool current = index == CurrentTaskIndex();
    if (!DeleteTask(index)) return false;
    if (base) gOrigins.deletedTasks.push_back(*base);
    gOrigins.ownTasks.erase(handle);
    AnnounceCatalogue(CatalogueNotice{NoticeKind::TaskDeleted, handle, kNoRecord});
    // The current task gone: the entry that took its place is flown, or none when none is left.
    if (current || TaskNames().entries.empty()) ChooseCurrentTask(CurrentTaskIndex());
    return true;
}

TaskCommit AddFileTask(TaskDraft draft) {
    draft.name = CleanName(draft.name, kTaskNameMax);
    if (draft.name.empty()) return TaskCommit{TaskRefusal::NoName};
    const NameList& names = TaskNames();
    if (auto same = names.names.find(draft.name); same != names.names.end()) {
        // The same task again (a file read twice): it is there, nothing is stored.
        const int index = FindValue(names, same->second);
        const uint32_t handle = TaskHandleAt(index);
        if (handle != kNoRecord && SameTask(draft, handle)) {
            TaskCommit c;
            c.handle = handle;
            c.nameIndex = index;
            return c;
        }
        draft.name = FreeMarkedName(draft.name, kTaskNameMax, [&names](const std::string& n) {
            return names.names.count(n) != 0;
        });
        if (draft.name.empty()) return TaskCommit{TaskRefusal::NameTaken};
    }
    if (FreeTaskSlotCount() <= gReservedSlots) return TaskCommit{TaskRefusal::NoSlot};
    TaskCommit c = CommitTaskDraft(draft, kNoRecord);
    if (c.refusal == TaskRefusal::None)
        AnnounceCatalogue(CatalogueNotice{NoticeKind::TaskStored, kNoRecord, c.handle});
    return c;
}

bool ChooseCurrentTask(int index) {
    const uint32_t before = ActiveRefs().taskHandle;
    const uint32_t handle = TaskHandleAt(index);
    bool flown = false;
    if (handle == kNoRecord) {
        ResetActiveTask();
    } else {
        SetCurrentTaskIndex(index);
        flown = ActivateTask(handle) == TaskResult::Ok;
    }
    AnnounceCatalogue(CatalogueNotice{NoticeKind::CurrentTask, before, handle});
    return flown;
}

bool IsPilotTask(uint32_t handle) {
    return gOrigins.ownTasks.count(handle) != 0;
}

// --- a data set -------------------------------------------------------------------------------

namespace {

bool IsArea(const EditPoint& e) {
    return e.kind == kPointCircleArea || e.kind == kPointSegmentArea;
}

// The task of the set as a draft of its records (its points' states unset); false when its
// records are not a start, a list and a finish.
bool SetTaskDraft(const DataSet& set, const DataSetTask& t, TaskDraft& draft) {
    const auto& r = set.records;
    const auto taskPoint = [&r](size_t i) {
        return i < r.size() && r[i].kind == DataSetRecord::Kind::TaskPoint;
    };
    if (!taskPoint(t.start) || !taskPoint(t.finish) || t.list >= r.size() ||
        r[t.list].kind != DataSetRecord::Kind::List)
        return false;
    draft = t.fields;
    draft.points.clear();
    draft.pointNames.clear();
    const auto add = [&](size_t i) {
        draft.points.push_back(r[i].zone);
        draft.pointNames.push_back(r[i].name);
    };
    add(t.start);
    for (size_t i : r[t.list].items) {
        if (!taskPoint(i)) return false;
        add(i);
    }
    add(t.finish);
    return true;
}

// A list of the set is of one kind: turnpoints, or areas.
bool ListOfOneKind(const DataSet& set, const DataSetRecord& list, bool& areas) {
    areas = !list.items.empty() && IsArea(set.records[list.items.front()].zone);
    for (size_t i : list.items)
        if (IsArea(set.records[i].zone) != areas) return false;
    return true;
}

} // namespace

DataSetCommit AddFileDataSet(const DataSet& set) {
    DataSetCommit out;
    auto refuse = [&out](TaskRefusal r) {
        out.refusal = r;
        out.handles.clear();
        out.taskSlots.clear();
        return out;
    };
    // 1. Everything is checked before a byte is written: the tasks, their names, the slots, the
    // room.
    const NameList& names = TaskNames();
    std::vector<std::string> taskNames;
    for (const DataSetTask& t : set.tasks) {
        TaskDraft draft;
        if (!SetTaskDraft(set, t, draft) || !ValidateTaskDraft(draft).empty())
            return refuse(TaskRefusal::Invalid);
        std::string name = CleanName(t.fields.name, kTaskNameMax);
        if (name.empty()) return refuse(TaskRefusal::NoName);
        const auto taken = [&](const std::string& n) {
            return names.names.count(n) != 0 ||
                   std::find(taskNames.begin(), taskNames.end(), n) != taskNames.end();
        };
        if (taken(name)) name = FreeMarkedName(name, kTaskNameMax, taken);
        if (name.empty()) return refuse(TaskRefusal::NameTaken);
        taskNames.push_back(name);
    }
    if (!set.tasks.empty() &&
        FreeTaskSlotCount() - gReservedSlots < static_cast<int>(set.tasks.size()))
        return refuse(TaskRefusal::NoSlot);
    if (RecordBase() == nullptr) return refuse(TaskRefusal::NoRoom);
    std::vector<Airfield> points(set.records.size());
    std::vector<bool> areaLists(set.records.size(), false);
    uint64_t bytes = 0;
    for (size_t i = 0; i < set.records.size(); ++i) {
        const DataSetRecord& r = set.records[i];
        uint32_t n = kNoRecord;
        switch (r.kind) {
        case DataSetRecord::Kind::Waypoint:
        case DataSetRecord::Kind::Airfield: {
            Airfield& p = points[i];
            p = r.point;
            p.name = CleanName(p.name, kMaxStoredText);
            p.remark = CleanName(p.remark, kMaxStoredText);
            n = r.kind == DataSetRecord::Kind::Airfield ? AirfieldRecordBytes(p)
                                                        : WaypointRecordBytes(p);
            break;
        }
        case DataSetRecord::Kind::TaskPoint: n = TaskPointBytes(r.zone, r.name); break;
        case DataSetRecord::Kind::List: {
            bool areas = false;
            for (size_t item : r.items)
                if (item >= i || set.records[item].kind != DataSetRecord::Kind::TaskPoint)
                    return refuse(TaskRefusal::Invalid); // a list names what is stored before it
            if (!ListOfOneKind(set, r, areas)) return refuse(TaskRefusal::Invalid);
            areaLists[i] = areas;
            n = PointListBytes(areas, r.items.size());
            break;
        }
        }
        if (n == kNoRecord) return refuse(TaskRefusal::NoRoom);
        bytes += n;
    }
    for (size_t i = 0; i < set.tasks.size(); ++i) {
        TaskDraft fields = set.tasks[i].fields;
        fields.name = taskNames[i];
        const uint32_t n = TaskRecordBytes(fields);
        if (n == kNoRecord) return refuse(TaskRefusal::NoRoom);
        bytes += n;
    }
    if (bytes > AreaRoom(RecordArea())) return refuse(TaskRefusal::NoRoom);

    // 2. The records in the set's order, then the tasks. They fit (checked above).
    for (size_t i = 0; i < set.records.size(); ++i) {
        const DataSetRecord& r = set.records[i];
        uint32_t h = kNoRecord;
        switch (r.kind) {
        case DataSetRecord::Kind::Waypoint:
            h = AddWaypoint(static_cast<const Waypoint&>(points[i]));
            break;
        case DataSetRecord::Kind::Airfield: h = AddAirfield(points[i]); break;
        case DataSetRecord::Kind::TaskPoint: h = StoreTaskPoint(r.zone, r.name); break;
        case DataSetRecord::Kind::List: {
            std::vector<uint32_t> items;
            for (size_t item : r.items) items.push_back(out.handles[item]);
            h = StoreTaskPointList(areaLists[i], items);
            break;
        }
        }
        out.handles.push_back(h);
    }
    for (size_t i = 0; i < set.tasks.size(); ++i) {
        const DataSetTask& t = set.tasks[i];
        const Task task(t.fields.kind, StoreMemoryBase(), out.handles[t.start],
                        out.handles[t.finish], out.handles[t.list], taskNames[i],
                        t.fields.timeLimit, t.fields.startMaxHeight, t.fields.finishMinHeight,
                        t.fields.finishMaxHeight, t.fields.autoAngle ? 1 : 0);
        const TaskStoreOutcome stored = SaveTask(task);
        out.taskSlots.push_back(stored.result == TaskResult::Ok ? stored.slot : -1);
        if (stored.result == TaskResult::Ok)
            AnnounceCatalogue(CatalogueNotice{NoticeKind::TaskStored, kNoRecord, stored.handle});
    }
    return out;
}

// --- reserve ----------------------------------------------------------------------------------

void ReserveRoom(uint32_t bytes, int slots) {
    RecordArea().reserved = bytes;
    gReservedSlots = std::max(slots, 0);
}

void ReleaseReserve() {
    RecordArea().reserved = 0;
    gReservedSlots = 0;
}

int ReservedTaskSlots() {
    return gReservedSlots;
}

void ResetCatalogue() {
    gOrigins = catalogue::Origins();
    gNotices = 0;
    gReservedSlots = 0;
}
