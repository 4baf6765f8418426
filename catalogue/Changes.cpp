#include "catalogue/Changes.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "catalogue/Catalogue.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "task/AreaTargets.h"
#include "task/TaskData.h"
#include "task/TaskEditor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"

namespace {

using catalogue::Key;
using catalogue::TheOrigins;

constexpr int32_t kWorldLat = 90 * 36000;
constexpr int32_t kWorldLon = 180 * 36000;

bool InWorld(const Position& p) {
    return p.lat >= -kWorldLat && p.lat <= kWorldLat && p.lon >= -kWorldLon && p.lon <= kWorldLon;
}

// The widest values a kept task takes (the "Task" page's ranges, widened to what the data files'
// tasks carry): lengths and radii in 1/100 km, heights in m, the time limit in minutes.
constexpr int32_t kKeptLengthMax = 100000;
constexpr int32_t kKeptHeightMax = 9999;
constexpr int32_t kKeptTimeMax = 1439;

// Room behind a record read back from the state, so that a reader never reads past the copy.
constexpr size_t kRecordSlack = 600;

std::vector<uint8_t> Padded(std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() + kRecordSlack, 0);
    return bytes;
}

template <class Record> std::vector<uint8_t> RecordBytesOf(const Record& record) {
    PageBuffer& buffer = MeasuringBuffer();
    record.Write(buffer);
    return std::vector<uint8_t>(buffer.bytes.begin(), buffer.bytes.begin() + buffer.fill);
}

// name ... items of a stored task.
void WriteTaskBody(bytes::Writer& w, uint32_t handle) {
    const uint8_t* base = RecordBase();
    const TaskHeader h = ReadTaskHeader(base, handle);
    w.Text(TaskName(base, handle));
    w.U8(h.kind);
    w.I32(h.timeLimit);
    w.I32(h.startMaxHeight);
    w.I32(h.finishMinHeight);
    w.I32(h.finishMaxHeight);
    w.U8(h.flag);
    const auto start = ReadZone(base, h.startZone);
    const auto finish = ReadZone(base, h.finishZone);
    w.Bytes(start ? RecordBytesOf(*start) : std::vector<uint8_t>{});
    w.Bytes(finish ? RecordBytesOf(*finish) : std::vector<uint8_t>{});
    std::vector<std::vector<uint8_t>> items;
    if (IsAreaTask(h.kind)) {
        for (uint32_t a : ReadAreaList(base, h.pointList).handles) {
            const auto area = ReadArea(base, a);
            if (area) items.push_back(RecordBytesOf(*area));
        }
    } else {
        for (uint32_t t : ReadTurnpointList(base, h.pointList).handles)
            items.push_back(RecordBytesOf(ReadTurnpoint(base, t)));
    }
    w.U32(static_cast<uint32_t>(items.size()));
    for (const auto& item : items) w.Bytes(item);
}

void WriteTargets(bytes::Writer& w, uint32_t handle) {
    const uint8_t slot = FindTargets(handle);
    w.U8(slot == kNoTargetSlot ? 0 : 1);
    if (slot == kNoTargetSlot) return;
    for (const Position& p : ReadTargets(slot).targets) {
        w.I32(p.lat);
        w.I32(p.lon);
    }
}

// The parts of a kept task, read from its body.
struct TaskBody {
    std::string name;
    int32_t kind = 0;
    int32_t timeLimit = 0, startMaxHeight = 0, finishMinHeight = 0, finishMaxHeight = 0;
    uint8_t flag = 0;
    std::vector<uint8_t> start, finish;
    std::vector<std::vector<uint8_t>> items;
};

bool ReadTaskBody(bytes::Reader& r, TaskBody& t) {
    t.name = r.Text();
    t.kind = r.U8();
    t.timeLimit = r.I32();
    t.startMaxHeight = r.I32();
    t.finishMinHeight = r.I32();
    t.finishMaxHeight = r.I32();
    t.flag = r.U8();
    t.start = r.Bytes();
    t.finish = r.Bytes();
    const uint32_t n = r.Count(2);
    if (n > kMaxListPoints) r.bad = true;
    for (uint32_t i = 0; i < n && !r.bad; ++i) t.items.push_back(r.Bytes());
    return !r.bad && t.kind < kTaskKindCount;
}

bool ReadTargetsPart(bytes::Reader& r, KeptTaskChange& c) {
    const uint8_t has = r.U8();
    if (has > 1) return false;
    c.hasTargets = has == 1;
    if (c.hasTargets) {
        for (int i = 0; i < kTargetsPerTask; ++i) {
            Position p;
            p.lat = r.I32();
            p.lon = r.I32();
            c.targets.push_back(p);
        }
    }
    return !r.bad;
}

// A kept task as a draft whose points are all new records; false when a record does not read as
// the kind it must be.
bool DraftOf(const TaskBody& t, TaskDraft& d) {
    d = TaskDraft();
    d.name = t.name;
    d.kind = t.kind;
    d.timeLimit = std::clamp(t.timeLimit, 0, kKeptTimeMax);
    d.startMaxHeight = std::clamp(t.startMaxHeight, 0, kKeptHeightMax);
    d.finishMinHeight = std::clamp(t.finishMinHeight, 0, kKeptHeightMax);
    d.finishMaxHeight = std::clamp(t.finishMaxHeight, 0, kKeptHeightMax);
    d.autoAngle = t.flag != 0;
    d.keepDirections = true;
    auto add = [&d](EditPoint e, std::string name) {
        e.state = -2;
        e.previousHandle = 0;
        e.previousKind = 6;
        // (An arc is stored by its centre; its middle follows from it.)
        if (!InWorld(e.hasCentre ? e.centre : e.position)) return false;
        // The values as the "Task" page takes them: angles within a turn, lengths and radii
        // within what a task can mean (1000 km), elevations within the world's.
        e.direction = std::clamp(e.direction, 0, 36000);
        e.halfAngle = std::clamp(e.halfAngle, 0, 18000);
        e.param1 = std::clamp(e.param1, 0, kKeptLengthMax);
        e.param2 = std::clamp(e.param2, 0, kKeptLengthMax);
        e.elevation = std::clamp(e.elevation, -1000, 9000);
        d.points.push_back(e);
        d.pointNames.push_back(std::move(name));
        return true;
    };
    const std::vector<uint8_t> s = Padded(t.start);
    const std::vector<uint8_t> f = Padded(t.finish);
    if (t.start.empty() || t.finish.empty() || s[0] > kPointArc || f[0] > kPointArc) return false;
    if (!add(ZoneEditPoint(s.data(), 0), ZoneName(s.data(), 0))) return false;
    const bool area = IsAreaTask(t.kind);
    for (const auto& item : t.items) {
        const std::vector<uint8_t> b = Padded(item);
        if (item.empty()) return false;
        if (area && b[0] != kPointCircleArea && b[0] != kPointSegmentArea) return false;
        const std::string name = area ? AreaName(b.data(), 0) : TurnpointName(b.data(), 0);
        if (!add(ItemEditPoint(b.data(), 0, area), name)) return false;
    }
    return add(ZoneEditPoint(f.data(), 0), ZoneName(f.data(), 0));
}

PointType TypeOf(uint32_t offset) {
    return FindValue(AirfieldNames(), offset) >= 0 ? PointType::Airfield : PointType::Waypoint;
}

// The stored points by key (the files' at start: nothing else is stored then).
std::multimap<Key, uint32_t> PointsByKey() {
    std::multimap<Key, uint32_t> out;
    for (const NameEntry& e : WaypointNames().entries)
        out.emplace(catalogue::PointKeyOf(e.value, PointType::Waypoint), e.value);
    for (const NameEntry& e : AirfieldNames().entries)
        out.emplace(catalogue::PointKeyOf(e.value, PointType::Airfield), e.value);
    return out;
}

std::multimap<Key, uint32_t> TasksByKey() {
    std::multimap<Key, uint32_t> out;
    for (size_t i = 0; i < TaskNames().entries.size(); ++i) {
        const uint32_t h = TaskHandleAt(static_cast<int>(i));
        if (h != kNoRecord) out.emplace(catalogue::TaskKeyOf(h), h);
    }
    return out;
}

// Takes one stored item of the key out of the index; answers it or kNoRecord.
uint32_t Take(std::multimap<Key, uint32_t>& index, const Key& key) {
    auto it = index.find(key);
    if (it == index.end()) return kNoRecord;
    const uint32_t h = it->second;
    index.erase(it);
    return h;
}

void DeleteStoredPoint(uint32_t offset) {
    if (TypeOf(offset) == PointType::Airfield)
        DeleteAirfield(offset);
    else
        DeleteWaypoint(offset);
}

// The task of entry `index` under another name: a new task record on the same zones. Answers the
// new record (kNoRecord when it was not stored).
uint32_t RenameTask(int index, const std::string& name) {
    const uint32_t h = TaskHandleAt(index);
    if (h == kNoRecord || name.empty()) return kNoRecord;
    Task t = ReadTask(RecordBase(), h);
    t.name = name;
    const TaskStoreOutcome out = ReplaceTask(t, index);
    return out.result == TaskResult::Ok ? out.handle : kNoRecord;
}

// A file's task listed under a marked name; answers its new record (kNoRecord: not marked).
uint32_t MarkFileTask(int index) {
    const uint32_t h = TaskHandleAt(index);
    if (h == kNoRecord) return kNoRecord;
    const NameList& names = TaskNames();
    return RenameTask(index, FreeMarkedName(TaskName(RecordBase(), h), kTaskNameMax,
                                            [&names](const std::string& n) {
                                                return names.names.count(n) != 0;
                                            }));
}

bool ReadPointChange(bytes::Reader& r, KeptPointChange& c) {
    const size_t from = r.at;
    const uint8_t op = r.U8();
    if (op > 1) return false;
    c.edited = op == 1;
    if (!ReadKeptPoint(r, c.point, c.isAirfield)) return false;
    if (c.edited) {
        const size_t baseFrom = r.at;
        Airfield base;
        bool baseAirfield = false;
        if (!ReadKeptPoint(r, base, baseAirfield)) return false;
        c.base = r.Since(baseFrom);
    }
    c.raw = r.Since(from);
    return !r.bad;
}

bool ReadTaskChange(bytes::Reader& r, KeptTaskChange& c) {
    const size_t from = r.at;
    const uint8_t op = r.U8();
    if (op > 1) return false;
    c.edited = op == 1;
    const size_t bodyFrom = r.at;
    TaskBody body;
    if (!ReadTaskBody(r, body)) return false;
    c.body = r.Since(bodyFrom);
    c.key = c.body;
    if (!ReadTargetsPart(r, c)) return false;
    if (c.edited) c.base = r.Bytes();
    c.raw = r.Since(from);
    return !r.bad;
}

} // namespace

namespace catalogue {

Key PointKeyOf(uint32_t offset, PointType type) {
    bytes::Writer w;
    const uint8_t* base = RecordBase();
    if (base == nullptr) return {};
    Airfield p;
    if (type == PointType::Airfield)
        p = ReadAirfield(base, offset);
    else
        static_cast<Waypoint&>(p) = ReadWaypoint(base, offset);
    p.id = 0; // a CUP file numbers its points by their lines, which shift when it changes
    WriteKeptPoint(w, p, type == PointType::Airfield);
    return w.out;
}

Key TaskKeyOf(uint32_t handle) {
    bytes::Writer w;
    if (RecordBase() == nullptr) return {};
    WriteTaskBody(w, handle);
    return w.out;
}

} // namespace catalogue

void WriteKeptPoint(bytes::Writer& w, const Airfield& p, bool isAirfield) {
    w.U8(isAirfield ? 1 : 0);
    w.I32(p.position.lat);
    w.I32(p.position.lon);
    w.I32(p.elevation);
    w.I32(p.id);
    w.Text(p.name);
    w.Text(p.remark);
    if (isAirfield) {
        w.I32(p.kind);
        w.I32(p.runwayLength);
        w.I32(p.frequency);
        w.U16(p.runwayDirection);
    }
}

bool ReadKeptPoint(bytes::Reader& r, Airfield& point, bool& isAirfield) {
    const uint8_t type = r.U8();
    if (type > 1) r.bad = true;
    isAirfield = type == 1;
    Waypoint w;
    w.position.lat = r.I32();
    w.position.lon = r.I32();
    w.elevation = r.I32();
    w.id = r.I32();
    w.name = r.Text().substr(0, kMaxStoredText);
    w.remark = r.Text().substr(0, kMaxStoredText);
    if (isAirfield) {
        const int32_t kind = r.I32();
        const int32_t length = r.I32();
        const int32_t frequency = r.I32();
        const uint16_t direction = r.U16();
        point =
            Airfield(w, std::clamp(kind, 0, kAirfieldKindCount - 1), length, frequency, direction);
    } else {
        point = Airfield();
        static_cast<Waypoint&>(point) = w;
    }
    return !r.bad && InWorld(w.position);
}

void WriteChanges(bytes::Writer& w) {
    const catalogue::Origins& o = TheOrigins();
    const uint8_t* base = RecordBase();
    // Points: his own that are stored, then those that did not fit.
    bytes::Writer points;
    uint32_t count = 0;
    for (const auto& [offset, from] : o.ownPoints) {
        const PointType type = TypeOf(offset);
        if (base == nullptr ||
            FindValue(type == PointType::Airfield ? AirfieldNames() : WaypointNames(), offset) < 0)
            continue;
        points.U8(from ? 1 : 0);
        Airfield p;
        if (type == PointType::Airfield)
            p = ReadAirfield(base, offset);
        else
            static_cast<Waypoint&>(p) = ReadWaypoint(base, offset);
        WriteKeptPoint(points, p, type == PointType::Airfield);
        if (from) points.Raw(*from);
        ++count;
    }
    for (const auto& raw : o.unplacedPoints) {
        points.Raw(raw);
        ++count;
    }
    w.U32(count);
    w.Raw(points.out);
    w.U32(static_cast<uint32_t>(o.deletedPoints.size()));
    for (const Key& k : o.deletedPoints) w.Raw(k);

    bytes::Writer tasks;
    count = 0;
    for (const auto& [handle, from] : o.ownTasks) {
        if (base == nullptr || TaskIndexOf(handle) < 0) continue;
        tasks.U8(from ? 1 : 0);
        WriteTaskBody(tasks, handle);
        WriteTargets(tasks, handle);
        if (from) tasks.Bytes(*from);
        ++count;
    }
    for (const auto& raw : o.unplacedTasks) {
        tasks.Raw(raw);
        ++count;
    }
    w.U32(count);
    w.Raw(tasks.out);
    w.U32(static_cast<uint32_t>(o.deletedTasks.size()));
    for (const Key& k : o.deletedTasks) w.Bytes(k);
}

bool ReadChanges(bytes::Reader& r, KeptChanges& out) {
    const uint32_t points = r.Count(22);
    for (uint32_t i = 0; i < points && !r.bad; ++i) {
        KeptPointChange c;
        if (!ReadPointChange(r, c)) return false;
        out.points.push_back(std::move(c));
    }
    const uint32_t deleted = r.Count(21);
    for (uint32_t i = 0; i < deleted && !r.bad; ++i) {
        const size_t from = r.at;
        Airfield p;
        bool airfield = false;
        if (!ReadKeptPoint(r, p, airfield)) return false;
        out.deletedPoints.push_back(r.Since(from));
    }
    const uint32_t tasks = r.Count(26);
    for (uint32_t i = 0; i < tasks && !r.bad; ++i) {
        KeptTaskChange c;
        if (!ReadTaskChange(r, c)) return false;
        out.tasks.push_back(std::move(c));
    }
    const uint32_t deletedTasks = r.Count(2);
    for (uint32_t i = 0; i < deletedTasks && !r.bad; ++i) out.deletedTasks.push_back(r.Bytes());
    return !r.bad;
}

bool ReadFirstFormatChanges(bytes::Reader& r, KeptChanges& out) {
    const uint32_t own = r.Count(21);
    for (uint32_t i = 0; i < own && !r.bad; ++i) {
        const size_t from = r.at;
        KeptPointChange c;
        if (!ReadKeptPoint(r, c.point, c.isAirfield)) return false;
        // As a change of today's form: op 0 and the point.
        bytes::Writer raw;
        raw.U8(0);
        raw.Raw(r.Since(from));
        c.raw = raw.out;
        out.points.push_back(std::move(c));
    }
    const uint32_t deleted = r.Count(21);
    for (uint32_t i = 0; i < deleted && !r.bad; ++i) {
        const size_t from = r.at;
        Airfield p;
        bool airfield = false;
        if (!ReadKeptPoint(r, p, airfield)) return false;
        // Its id 0, as today's keys are.
        p.id = 0;
        bytes::Writer key;
        WriteKeptPoint(key, p, airfield);
        (void)from;
        out.deletedPoints.push_back(key.out);
    }
    const uint32_t tasks = r.Count(25);
    for (uint32_t i = 0; i < tasks && !r.bad; ++i) {
        const size_t from = r.at;
        KeptTaskChange c;
        TaskBody body;
        if (!ReadTaskBody(r, body)) return false;
        c.body = r.Since(from);
        c.key = c.body;
        if (!ReadTargetsPart(r, c)) return false;
        c.fromFirstFormat = true;
        bytes::Writer raw;
        raw.U8(0);
        raw.Raw(r.Since(from));
        c.raw = raw.out;
        out.tasks.push_back(std::move(c));
    }
    return !r.bad;
}

uint32_t ChangesRoom(const KeptChanges& changes) {
    uint64_t bytes = 0;
    for (const KeptPointChange& c : changes.points) {
        bytes += c.isAirfield ? AirfieldRecordBytes(c.point) : WaypointRecordBytes(c.point);
    }
    for (const KeptTaskChange& c : changes.tasks) {
        // Every record of the task anew: its zones and items (as kept), the list and the task.
        bytes += c.body.size() + 128;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, kRecordAreaEnd - kRecordAreaStart));
}

int ChangesSlots(const KeptChanges& changes) {
    return static_cast<int>(std::min<size_t>(changes.tasks.size(), kSlotCount));
}

uint32_t FindPointByKey(const Key& key) {
    std::multimap<Key, uint32_t> index = PointsByKey();
    return Take(index, key);
}

LaidChanges LayChanges(const KeptChanges& changes) {
    ReleaseReserve();
    catalogue::Origins& o = TheOrigins();
    LaidChanges laid;
    int& notPlaced = laid.notPlaced;
    const auto leaveOut = [&laid](const std::string& name, const std::string& why) {
        std::fprintf(stderr, "nx320: kept task \"%s\" left out: %s\n", name.c_str(), why.c_str());
        laid.leftOut.push_back("\"" + name + "\" left out: " + why);
    };

    // Points: what the files gave, found by key.
    std::multimap<Key, uint32_t> files = PointsByKey();
    for (const Key& key : changes.deletedPoints) {
        const uint32_t offset = Take(files, key);
        if (offset != kNoRecord) DeleteStoredPoint(offset);
        o.deletedPoints.push_back(key);
    }
    for (const KeptPointChange& c : changes.points) {
        if (c.base) {
            const uint32_t offset = Take(files, *c.base);
            if (offset != kNoRecord) DeleteStoredPoint(offset);
        }
        Airfield p = c.point;
        p.name = CleanName(p.name, kPointNameMax);
        if (p.name.empty()) continue;
        const uint32_t bytes = c.isAirfield ? AirfieldRecordBytes(p) : WaypointRecordBytes(p);
        const uint32_t offset =
            bytes > AreaRoom(RecordArea())
                ? kNoRecord
                : (c.isAirfield ? AddAirfield(p) : AddWaypoint(static_cast<const Waypoint&>(p)));
        if (offset == kNoRecord) {
            o.unplacedPoints.push_back(c.raw);
            ++notPlaced;
            continue;
        }
        o.ownPoints[offset] = c.base;
        SetFirstPoint(offset, true);
    }
    RebuildPointLists();
    // Where one of his points has a file point's name, the file's is listed with a mark.
    for (const NameEntry& e : PointNames().entries) {
        if (o.ownPoints.count(e.value) != 0) continue;
        const std::string name = ReadWaypointName(RecordBase(), e.value);
        if (name == e.name) continue;
        const auto mine = PointNames().names.find(name);
        if (mine != PointNames().names.end() && o.ownPoints.count(mine->second) != 0)
            laid.marked.emplace_back(name, e.name);
    }

    // Tasks.
    BuildTaskNameList();
    std::multimap<Key, uint32_t> fileTasks = TasksByKey();
    for (const Key& key : changes.deletedTasks) {
        const uint32_t h = Take(fileTasks, key);
        if (h != kNoRecord) DeleteTask(TaskIndexOf(h));
        o.deletedTasks.push_back(key);
    }
    for (const KeptTaskChange& c : changes.tasks) {
        // A copy of a task a file gives again (a state of the first format kept every task) is
        // that file's task.
        if (c.fromFirstFormat && Take(fileTasks, c.key) != kNoRecord) continue;
        if (c.base) {
            const uint32_t h = Take(fileTasks, *c.base);
            if (h != kNoRecord) DeleteTask(TaskIndexOf(h));
        }
        bytes::Reader r{c.body};
        TaskBody body;
        TaskDraft draft;
        if (!ReadTaskBody(r, body) || !DraftOf(body, draft)) continue;
        draft.name = CleanName(draft.name, kTaskNameMax);
        if (draft.name.empty()) continue;
        if (const std::string problems = ValidateTaskDraft(draft); !problems.empty()) {
            leaveOut(body.name, problems);
            continue;
        }
        // A file's task under his task's name is listed with a mark (given back when his task
        // cannot be stored after all).
        uint32_t marked = kNoRecord;
        std::string markedFrom;
        auto same = TaskNames().names.find(draft.name);
        if (same != TaskNames().names.end()) {
            const int index = FindValue(TaskNames(), same->second);
            if (!IsPilotTask(TaskHandleAt(index))) {
                markedFrom = draft.name;
                marked = MarkFileTask(index);
            } else {
                const NameList& names = TaskNames();
                draft.name =
                    FreeMarkedName(draft.name, kTaskNameMax, [&names](const std::string& n) {
                        return names.names.count(n) != 0;
                    });
            }
        }
        const TaskCommit commit = CommitTaskDraft(draft, kNoRecord);
        if (commit.refusal != TaskRefusal::None && marked != kNoRecord)
            RenameTask(TaskIndexOf(marked), markedFrom);
        if (commit.refusal == TaskRefusal::NoRoom || commit.refusal == TaskRefusal::NoSlot) {
            o.unplacedTasks.push_back(c.raw);
            ++notPlaced;
            continue;
        }
        if (commit.refusal != TaskRefusal::None) {
            leaveOut(body.name, TaskRefusalText(commit.refusal));
            continue;
        }
        if (marked != kNoRecord)
            laid.marked.emplace_back(markedFrom, TaskName(RecordBase(), marked));
        o.ownTasks[commit.handle] = c.base;
        if (c.hasTargets && c.targets.size() == kTargetsPerTask) {
            AreaTargets t;
            t.task = commit.handle;
            for (int i = 0; i < kTargetsPerTask; ++i) t.targets[i] = c.targets[i];
            FindTargets(commit.handle);
            StoreTargets(t);
        }
    }
    SaveAllIndexes();
    AnnounceCatalogue(CatalogueNotice{NoticeKind::PointsListed});
    return laid;
}
