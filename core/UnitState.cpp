#include "core/UnitState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "config/Settings.h"
#include "core/StateFile.h"
#include "import/CupLine.h"
#include "logger/pages/LoggerPage.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskData.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "ui/MessageBox.h"
#include "waypoints/Waypoint.h"

namespace {

std::string gFolder;
bool gFresh = false;
// The points the data files gave at start, by their bytes (below), with their number.
std::map<std::string, int> gDataPoints;
// The loaded state's current task and go-to target, until ResumeKeptState.
struct Pending {
    bool loaded = false;
    std::string currentTask;
    int gotoType = 255;
    std::string gotoKey;
} gPending;

// --- bytes ------------------------------------------------------------------------------------

struct Writer {
    std::vector<uint8_t> out;
    void U8(uint8_t v) { out.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bytes(const uint8_t* p, size_t n) {
        U16(static_cast<uint16_t>(n));
        out.insert(out.end(), p, p + n);
    }
    void Text(const std::string& t) {
        Bytes(reinterpret_cast<const uint8_t*>(t.data()), std::min<size_t>(t.size(), 0xFFFF));
    }
};

// Reads what Writer wrote; any read beyond the end sets `bad` and answers zeros.
struct Reader {
    const std::vector<uint8_t>& in;
    size_t at = 0;
    bool bad = false;
    bool Need(size_t n) {
        if (bad || in.size() - at < n) {
            bad = true;
            return false;
        }
        return true;
    }
    uint8_t U8() { return Need(1) ? in[at++] : 0; }
    uint16_t U16() {
        const uint16_t lo = U8();
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    std::vector<uint8_t> Bytes() {
        const size_t n = U16();
        if (!Need(n)) return {};
        std::vector<uint8_t> b(in.begin() + static_cast<long>(at),
                               in.begin() + static_cast<long>(at + n));
        at += n;
        return b;
    }
    std::string Text() {
        const std::vector<uint8_t> b = Bytes();
        return std::string(b.begin(), b.end());
    }
    // A count of items of at least `itemBytes` bytes each that the rest can hold.
    uint32_t Count(size_t itemBytes) {
        const uint32_t n = U32();
        if (bad || (itemBytes > 0 && n > (in.size() - at) / itemBytes)) {
            bad = true;
            return 0;
        }
        return n;
    }
};

// --- settings ---------------------------------------------------------------------------------

struct SettingsTable {
    FieldRecord* records;
    uint32_t count;
};
const SettingsTable kSettingsTables[] = {
    {displayRecords, kDisplayRecordCount},
    {infoRecords, kInfoRecordCount},
    {mapRecords, kMapRecordCount},
    {nx310Records, kNx310RecordCount},
    {&safetyHeightRecord, 1},
    {pilotRecords, kPilotRecordCount},
    {config1Records, kConfig1RecordCount},
    {config2Records, kConfig2RecordCount},
    {serviceRecords, kServiceRecordCount},
    {loggerRecords, kLoggerRecordCount},
};
constexpr uint32_t kSettingsTableCount = std::size(kSettingsTables);

// --- points -----------------------------------------------------------------------------------

void WritePoint(Writer& w, const Airfield& p, bool isAirfield) {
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

struct KeptPoint {
    bool isAirfield = false;
    Airfield point;
};

KeptPoint ReadKeptPoint(Reader& r) {
    KeptPoint k;
    const uint8_t type = r.U8();
    if (type > 1) r.bad = true;
    k.isAirfield = type == 1;
    Waypoint w;
    w.position.lat = r.I32();
    w.position.lon = r.I32();
    w.elevation = r.I32();
    w.id = r.I32();
    w.name = r.Text().substr(0, kMaxStoredText);
    w.remark = r.Text().substr(0, kMaxStoredText);
    if (k.isAirfield) {
        const int32_t kind = r.I32();
        const int32_t length = r.I32();
        const int32_t frequency = r.I32();
        const uint16_t direction = r.U16();
        k.point = Airfield(w, kind, length, frequency, direction);
    } else {
        static_cast<Waypoint&>(k.point) = w;
    }
    return k;
}

// A point's bytes as the state writes them, without its id: its identity for telling points
// apart. The id is left out since a CUP file numbers its points by their lines, which shift
// when the file changes.
std::string PointKey(const Airfield& p, bool isAirfield) {
    Writer w;
    Airfield q = p;
    q.id = 0;
    WritePoint(w, q, isAirfield);
    return std::string(w.out.begin(), w.out.end());
}

struct StoredPoint {
    uint32_t offset;
    bool isAirfield;
    Airfield point;
};

std::vector<StoredPoint> StoredPoints() {
    std::vector<StoredPoint> points;
    const uint8_t* base = RecordBase();
    if (base == nullptr) return points;
    for (const NameEntry& e : WaypointNames().entries) {
        Airfield a;
        static_cast<Waypoint&>(a) = ReadWaypoint(base, e.value);
        points.push_back({e.value, false, a});
    }
    for (const NameEntry& e : AirfieldNames().entries) {
        points.push_back({e.value, true, ReadAirfield(base, e.value)});
    }
    return points;
}

// --- tasks ------------------------------------------------------------------------------------

// Room behind a record read back from the state, so that a reader never reads past the copy.
constexpr size_t kRecordSlack = 600;

std::vector<uint8_t> RecordBytesOf(const TaskZone& zone) {
    auto buffer = std::make_unique<PageBuffer>();
    zone.Write(*buffer);
    return std::vector<uint8_t>(buffer->bytes.begin(), buffer->bytes.begin() + buffer->fill);
}
std::vector<uint8_t> RecordBytesOf(const TurnpointZone& tp) {
    auto buffer = std::make_unique<PageBuffer>();
    tp.Write(*buffer);
    return std::vector<uint8_t>(buffer->bytes.begin(), buffer->bytes.begin() + buffer->fill);
}
std::vector<uint8_t> RecordBytesOf(const TaskArea& area) {
    auto buffer = std::make_unique<PageBuffer>();
    area.Write(*buffer);
    return std::vector<uint8_t>(buffer->bytes.begin(), buffer->bytes.begin() + buffer->fill);
}

std::vector<uint8_t> Padded(std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() + kRecordSlack, 0);
    return bytes;
}

struct KeptTask {
    std::string name;
    int32_t kind = 0;
    int32_t timeLimit = 0, startMaxHeight = 0, finishMinHeight = 0, finishMaxHeight = 0;
    uint8_t flag = 0;
    std::vector<uint8_t> start, finish;
    std::vector<std::vector<uint8_t>> items;
    bool hasTargets = false;
    std::array<Position, kTargetsPerTask> targets{};
};

void WriteTask(Writer& w, uint32_t handle) {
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
    const std::vector<uint8_t> s = start ? RecordBytesOf(*start) : std::vector<uint8_t>{};
    const std::vector<uint8_t> f = finish ? RecordBytesOf(*finish) : std::vector<uint8_t>{};
    w.Bytes(s.data(), s.size());
    w.Bytes(f.data(), f.size());
    std::vector<std::vector<uint8_t>> items;
    if (IsAreaTask(h.kind)) {
        for (uint32_t a : ReadAreaList(base, h.pointList).handles) {
            const auto area = ReadArea(base, a);
            if (area) items.push_back(RecordBytesOf(*area));
        }
    } else {
        for (uint32_t t : ReadTurnpointList(base, h.pointList).handles) {
            items.push_back(RecordBytesOf(ReadTurnpoint(base, t)));
        }
    }
    w.U32(static_cast<uint32_t>(items.size()));
    for (const auto& item : items) w.Bytes(item.data(), item.size());
    const uint8_t slot = FindTargets(handle);
    w.U8(slot == kNoTargetSlot ? 0 : 1);
    if (slot != kNoTargetSlot) {
        const AreaTargets t = ReadTargets(slot);
        for (const Position& p : t.targets) {
            w.I32(p.lat);
            w.I32(p.lon);
        }
    }
}

KeptTask ReadKeptTask(Reader& r) {
    KeptTask t;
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
    t.hasTargets = r.U8() == 1;
    if (t.hasTargets) {
        for (Position& p : t.targets) {
            p.lat = r.I32();
            p.lon = r.I32();
        }
    }
    if (t.kind >= kTaskKindCount) r.bad = true;
    return t;
}

// Stores a kept task anew; false when the store refuses it.
bool StoreKeptTask(const KeptTask& t) {
    const std::vector<uint8_t> s = Padded(t.start);
    const std::vector<uint8_t> f = Padded(t.finish);
    if (t.start.empty() || t.finish.empty() || s[0] > kPointArc || f[0] > kPointArc) return false;
    const auto start = ReadZone(s.data(), 0);
    const auto finish = ReadZone(f.data(), 0);
    if (!start || !finish) return false;
    const uint32_t startHandle = StoreZone(*start);
    const uint32_t finishHandle = StoreZone(*finish);
    if (startHandle == kNoRecord || finishHandle == kNoRecord) return false;
    uint32_t listHandle = kNoRecord;
    if (IsAreaTask(t.kind)) {
        AreaList list(StoreMemoryBase());
        for (const auto& item : t.items) {
            const std::vector<uint8_t> b = Padded(item);
            if (item.empty() || (b[0] != kPointCircleArea && b[0] != kPointSegmentArea))
                return false;
            const auto area = ReadArea(b.data(), 0);
            const uint32_t h = area ? StoreTaskArea(*area) : kNoRecord;
            if (h == kNoRecord) return false;
            list.append(h);
        }
        listHandle = StorePointList(list);
    } else {
        TurnpointList list(StoreMemoryBase());
        for (const auto& item : t.items) {
            const std::vector<uint8_t> b = Padded(item);
            const uint32_t h = StoreTurnpoint(ReadTurnpoint(b.data(), 0));
            if (h == kNoRecord) return false;
            list.append(h);
        }
        listHandle = StorePointList(list);
    }
    if (listHandle == kNoRecord) return false;
    const Task task(t.kind, StoreMemoryBase(), startHandle, finishHandle, listHandle, t.name,
                    t.timeLimit, t.startMaxHeight, t.finishMinHeight, t.finishMaxHeight, t.flag);
    const TaskStoreOutcome out = SaveTask(task);
    if (out.result != TaskResult::Ok) return false;
    if (t.hasTargets) {
        AreaTargets targets;
        targets.task = out.handle;
        targets.targets = t.targets;
        StoreTargets(targets);
    }
    return true;
}

// --- the whole state --------------------------------------------------------------------------

struct KeptPilot {
    PilotProfile profile;
};

struct KeptState {
    std::vector<std::vector<int32_t>> settings;
    std::string gliderId, competitionId;
    std::vector<PilotProfile> pilots;
    int32_t currentPilot = 0;
    std::vector<KeptPoint> own, deleted;
    std::vector<KeptTask> tasks;
    std::string currentTask;
    int gotoType = 255;
    KeptPoint gotoPoint;
    HomePoint home;
};

// The tag of the home airfield's section at the end of the payload.
constexpr uint8_t kHomeSection = 'H';

bool ParseState(const std::vector<uint8_t>& payload, KeptState& s) {
    Reader r{payload};
    const uint32_t tables = r.U32();
    if (tables != kSettingsTableCount) return false;
    for (const SettingsTable& table : kSettingsTables) {
        const uint32_t n = r.U32();
        if (n != table.count) return false;
        std::vector<int32_t> values(n);
        for (int32_t& v : values) v = r.I32();
        s.settings.push_back(std::move(values));
    }
    s.gliderId = r.Text();
    s.competitionId = r.Text();
    const uint32_t pilots = r.Count(10);
    for (uint32_t i = 0; i < pilots && !r.bad; ++i) {
        PilotProfile p;
        p.name = r.Text();
        p.showTask = r.U8();
        p.showAirfields = r.U8();
        p.showWaypoints = r.U8();
        p.showTrack = r.U8();
        p.classMask = r.U32();
        s.pilots.push_back(p);
    }
    s.currentPilot = r.I32();
    for (auto* list : {&s.own, &s.deleted}) {
        const uint32_t n = r.Count(21);
        for (uint32_t i = 0; i < n && !r.bad; ++i) list->push_back(ReadKeptPoint(r));
    }
    const uint32_t tasks = r.Count(25);
    for (uint32_t i = 0; i < tasks && !r.bad; ++i) s.tasks.push_back(ReadKeptTask(r));
    s.currentTask = r.Text();
    s.gotoType = r.U8();
    if (s.gotoType != 255) {
        s.gotoPoint = ReadKeptPoint(r);
    }
    // The home airfield, by name and position (a state written before it was kept ends here).
    if (!r.bad && r.at < payload.size()) {
        if (r.U8() != kHomeSection) return false;
        s.home.set = r.U8() == 1;
        if (s.home.set) {
            s.home.name = r.Text().substr(0, kMaxStoredText);
            s.home.position.lat = r.I32();
            s.home.position.lon = r.I32();
        }
    }
    return !r.bad && r.at == payload.size();
}

void ApplyPoints(const KeptState& s) {
    std::map<std::string, int> deleted;
    for (const KeptPoint& k : s.deleted) ++deleted[PointKey(k.point, k.isAirfield)];
    for (const StoredPoint& p : StoredPoints()) {
        auto it = deleted.find(PointKey(p.point, p.isAirfield));
        if (it == deleted.end() || it->second == 0) continue;
        --it->second;
        if (p.isAirfield) {
            DeleteAirfield(p.offset);
        } else {
            DeleteWaypoint(p.offset);
        }
    }
    for (const KeptPoint& k : s.own) {
        if (k.isAirfield) {
            AddAirfield(k.point);
        } else {
            AddWaypoint(k.point);
        }
    }
    RebuildPointLists();
}

void ApplyTasks(const KeptState& s) {
    AttachTargetTable(TargetTableBlock());
    BuildTaskNameList(); // the name reader of the list, which SaveTask needs
    while (!TaskNames().entries.empty()) {
        if (!DeleteTask(static_cast<int>(TaskNames().entries.size()) - 1)) break;
    }
    for (const KeptTask& t : s.tasks) {
        if (!StoreKeptTask(t)) {
            std::fprintf(stderr, "nx320: kept task \"%s\" could not be stored\n", t.name.c_str());
        }
    }
    BuildTaskNameList();
    SaveAllIndexes();
}

void ApplySettings(const KeptState& s) {
    for (uint32_t t = 0; t < kSettingsTableCount; ++t) {
        const SettingsTable& table = kSettingsTables[t];
        for (uint32_t i = 0; i < table.count; ++i) {
            // As they were, not held to the records' ranges: some start values lie outside
            // them on purpose ("Averager", "QNH").
            table.records[i].value = s.settings[t][i];
        }
    }
    std::snprintf(gliderId, sizeof gliderId, "%s", s.gliderId.c_str());
    std::snprintf(competitionId, sizeof competitionId, "%s", s.competitionId.c_str());
    if (!s.pilots.empty()) {
        ClearPilots();
        for (const PilotProfile& p : s.pilots) *AppendPilot(p.name) = p;
        SelectPilot(0);
        SelectPilot(s.currentPilot);
    }
    ApplyWindMode();
}

bool gQuiet = false; // no message box (the export runs without a screen)

void Tell(const std::string& text) {
    std::fprintf(stderr, "nx320: %s\n", text.c_str());
    if (!gQuiet) ShowMessage(text.c_str());
}

} // namespace

void SetStateFolder(const std::string& folder, bool fresh) {
    gFolder = folder;
    gFresh = fresh;
}

const std::string& StateFolder() {
    return gFolder;
}

std::string StatePath() {
    return gFolder.empty() ? std::string() : gFolder + "/" + kStateFileName;
}

void NoteDataFilePoints() {
    gDataPoints.clear();
    for (const StoredPoint& p : StoredPoints()) ++gDataPoints[PointKey(p.point, p.isAirfield)];
}

std::vector<uint8_t> EncodeState() {
    Writer w;
    w.U32(kSettingsTableCount);
    for (const SettingsTable& table : kSettingsTables) {
        w.U32(table.count);
        for (uint32_t i = 0; i < table.count; ++i) w.I32(table.records[i].value);
    }
    w.Text(gliderId);
    w.Text(competitionId);
    const auto& pilots = PilotList();
    w.U32(static_cast<uint32_t>(pilots.size()));
    int32_t current = 0;
    for (size_t i = 0; i < pilots.size(); ++i) {
        const PilotProfile& p = *pilots[i];
        if (&p == CurrentProfile()) current = static_cast<int32_t>(i);
        w.Text(p.name);
        w.U8(p.showTask);
        w.U8(p.showAirfields);
        w.U8(p.showWaypoints);
        w.U8(p.showTrack);
        w.U32(p.classMask);
    }
    w.I32(current);

    // The pilot's own points and the data files' points he deleted.
    std::map<std::string, int> left = gDataPoints;
    std::vector<StoredPoint> own;
    for (const StoredPoint& p : StoredPoints()) {
        auto it = left.find(PointKey(p.point, p.isAirfield));
        if (it != left.end() && it->second > 0) {
            --it->second;
        } else {
            own.push_back(p);
        }
    }
    w.U32(static_cast<uint32_t>(own.size()));
    for (const StoredPoint& p : own) WritePoint(w, p.point, p.isAirfield);
    Writer deleted;
    uint32_t deletedCount = 0;
    for (const auto& [key, n] : left) {
        for (int i = 0; i < n; ++i) {
            deleted.out.insert(deleted.out.end(), key.begin(), key.end());
            ++deletedCount;
        }
    }
    w.U32(deletedCount);
    w.out.insert(w.out.end(), deleted.out.begin(), deleted.out.end());

    const auto& names = TaskNames().entries;
    std::vector<uint32_t> handles;
    for (size_t i = 0; i < names.size(); ++i) {
        const uint32_t h = TaskHandleAt(static_cast<int>(i));
        if (h != kNoRecord) handles.push_back(h);
    }
    w.U32(static_cast<uint32_t>(handles.size()));
    for (uint32_t h : handles) WriteTask(w, h);
    const int current_task = CurrentTaskIndex();
    w.Text(current_task >= 0 && static_cast<size_t>(current_task) < names.size()
               ? names[static_cast<size_t>(current_task)].name
               : std::string());

    const uint32_t go = GetGotoTarget().targetHandle;
    const StoredPoint* target = nullptr;
    const std::vector<StoredPoint> points = StoredPoints();
    for (const StoredPoint& p : points) {
        if (p.offset == go) target = &p;
    }
    if (target == nullptr) {
        w.U8(255);
    } else {
        w.U8(target->isAirfield ? 1 : 0);
        WritePoint(w, target->point, target->isAirfield);
    }
    w.U8(kHomeSection);
    w.U8(homePoint.set ? 1 : 0);
    if (homePoint.set) {
        w.Text(homePoint.name);
        w.I32(homePoint.position.lat);
        w.I32(homePoint.position.lon);
    }
    return w.out;
}

bool ApplyStatePayload(const std::vector<uint8_t>& payload) {
    KeptState s;
    if (!ParseState(payload, s)) return false;
    ApplySettings(s);
    homePoint = s.home;
    ApplyPoints(s);
    FindHomeAirfield();
    ApplyTasks(s);
    gPending.loaded = true;
    gPending.currentTask = s.currentTask;
    gPending.gotoType = s.gotoType;
    gPending.gotoKey =
        s.gotoType == 255 ? std::string() : PointKey(s.gotoPoint.point, s.gotoPoint.isAirfield);
    return true;
}

void LoadKeptRegion() {
    if (gFolder.empty() || gFresh) return;
    std::vector<uint8_t> payload;
    if (ReadStateFile(StatePath(), payload) != StateFileResult::Ok) return;
    KeptState s;
    if (!ParseState(payload, s)) return; // LoadKeptState tells the pilot
    for (uint32_t t = 0; t < kSettingsTableCount; ++t) {
        if (kSettingsTables[t].records == pilotRecords) {
            pilotRecords[kTpRegion].value = s.settings[t][kTpRegion];
        }
    }
    homePoint = s.home;
}

bool LoadKeptState() {
    gPending = Pending();
    if (gFolder.empty() || gFresh) return false;
    const std::string path = StatePath();
    std::vector<uint8_t> payload;
    StateFileResult result = ReadStateFile(path, payload);
    if (result == StateFileResult::Missing) return false;
    if (result == StateFileResult::Ok && !ApplyStatePayload(payload)) {
        result = StateFileResult::Corrupt;
    }
    if (result == StateFileResult::Ok) return true;
    const std::string aside = MoveStateAside(path);
    std::string text = std::string("Saved state ") + StateFileProblem(result) + ": not loaded";
    Tell(text);
    std::fprintf(stderr, "nx320: %s %s; %s; starting fresh\n", path.c_str(),
                 StateFileProblem(result),
                 aside.empty() ? "it could not be moved aside" : ("kept as " + aside).c_str());
    return false;
}

void ResumeKeptState() {
    if (!gPending.loaded) return;
    const auto& names = TaskNames().entries;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].name != gPending.currentTask) continue;
        SetCurrentTaskIndex(static_cast<int>(i));
        const uint32_t h = TaskHandleAt(static_cast<int>(i));
        if (h != kNoRecord) ActivateTask(h);
    }
    if (gPending.gotoType != 255) {
        for (const StoredPoint& p : StoredPoints()) {
            if (PointKey(p.point, p.isAirfield) == gPending.gotoKey) {
                SetGotoTarget(p.offset);
                break;
            }
        }
    }
    gPending = Pending();
}

bool SaveKeptState() {
    if (gFolder.empty()) return true;
    std::string error;
    if (WriteStateFile(gFolder, EncodeState(), error)) return true;
    std::fprintf(stderr, "nx320: state not saved: %s\n", error.c_str());
    return false;
}

int ExportWaypoints(const std::string& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "nx320: cannot write %s\n", file.c_str());
        return 1;
    }
    out << kCupHeader << "\r\n";
    for (const StoredPoint& p : StoredPoints()) out << CupLineOf(p.point, p.isAirfield) << "\r\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "nx320: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}

void SetStateQuiet(bool quiet) {
    gQuiet = quiet;
}

void ResetUnitState() {
    gDataPoints.clear();
    gPending = Pending();
    gQuiet = false;
}
