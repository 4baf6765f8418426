#include "core/UnitState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>

#include "catalogue/Bytes.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Changes.h"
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
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "waypoints/Waypoint.h"

namespace {

using bytes::Reader;
using bytes::Writer;

std::string gFolder;
bool gFresh = false;
std::string gHeldElsewhere;
bool gQuiet = false; // no message box (the export has no screen)

// Why nothing is kept this run ("" while the state is kept).
std::string gNotKept;
bool gLocked = false;
// The state as read at start, until it is laid over the store.
struct ReadState {
    bool done = false;
    bool present = false;
    StateFileResult result = StateFileResult::Missing;
    uint32_t version = 0;
    std::vector<uint8_t> payload;
} gRead;
// The loaded state's current task and go-to target, until ResumeKeptState.
struct Pending {
    bool loaded = false;
    std::string currentTask;
    std::optional<catalogue::Key> gotoKey;
} gPending;
// The last payload written, and whether the last write failed (told once per failing run).
std::vector<uint8_t> gLastWritten;
bool gWriteFailing = false;

void Tell(const std::string& text) {
    std::fprintf(stderr, "nx320: %s\n", text.c_str());
    if (!gQuiet) ShowMessage(text.c_str());
}

// --- settings by key --------------------------------------------------------------------------

struct SettingsTable {
    const char* prefix;
    FieldRecord* records;
    uint32_t count;
    const char* const* keys;   // one per record
    uint32_t firstFormatCount; // the table's records in a state of the first format
};

constexpr const char* kDisplayKeys[] = {"units", "font", "language"};
constexpr const char* kInfoKeys[] = {"info5", "info6", "info3", "info4", "info1", "info2"};
constexpr const char* kMapKeys[] = {"class1", "class2",    "class3",    "class4", "class5",
                                    "class6", "airfields", "waypoints", "task",   "track"};
constexpr const char* kNx310Keys[] = {"compens", "averager", "damping", "caption", "qnh",
                                      "qnhElev", "windDir",  "windVel", "windMode"};
constexpr const char* kSafetyKeys[] = {"dH"};
constexpr const char* kPilotKeys[] = {"pilot",    "copilot",    "home",
                                      "tpRegion", "userButton", "autoTask"};
constexpr const char* kConfig1Keys[] = {"radius1",    "radius2",    "halfAngle", "startHmax",
                                        "finishHmin", "finishHmax", "glider",    "class",
                                        "gliderId",   "compId"};
constexpr const char* kConfig2Keys[] = {"audioLow",  "audioHigh",      "stfPointer",
                                        "stfAudio",  "vMin",           "vMax",
                                        "variation", "reverseMounted", "slave"};
constexpr const char* kServiceKeys[] = {
    "staticOffset", "staticGain",   "dynamicOffset0", "dynamicOffset30", "dynamicGain",
    "varioGain",    "temperature0", "temperature30",  "filterType",      "filterOrder",
    "filterTime",   "value",        "windBeep"};
constexpr const char* kLoggerKeys[] = {"flightList", "timeRemaining", "logbookList",
                                       "dUTC",       "interval",      "intervalTp"};

// A new record of a table needs its key here: the tables' sizes are checked against the pages'.
static_assert(std::size(kDisplayKeys) == kDisplayRecordCount);
static_assert(std::size(kInfoKeys) == kInfoRecordCount);
static_assert(std::size(kMapKeys) == kMapRecordCount);
static_assert(std::size(kNx310Keys) == kNx310RecordCount);
static_assert(std::size(kPilotKeys) == kPilotRecordCount);
static_assert(std::size(kConfig1Keys) == kConfig1RecordCount);
static_assert(std::size(kConfig2Keys) == kConfig2RecordCount);
static_assert(std::size(kServiceKeys) == kServiceRecordCount);
static_assert(std::size(kLoggerKeys) == kLoggerRecordCount);

// In the order of the first format's ten tables, with their record counts then.
const SettingsTable kSettingsTables[] = {
    {"display", displayRecords, kDisplayRecordCount, kDisplayKeys, 3},
    {"display", infoRecords, kInfoRecordCount, kInfoKeys, 6},
    {"map", mapRecords, kMapRecordCount, kMapKeys, 10},
    {"nx310", nx310Records, kNx310RecordCount, kNx310Keys, 9},
    {"nx310", &safetyHeightRecord, 1, kSafetyKeys, 1},
    {"user", pilotRecords, kPilotRecordCount, kPilotKeys, 6},
    {"config1", config1Records, kConfig1RecordCount, kConfig1Keys, 10},
    {"config2", config2Records, kConfig2RecordCount, kConfig2Keys, 9},
    {"service", serviceRecords, kServiceRecordCount, kServiceKeys, 13},
    {"logger", loggerRecords, kLoggerRecordCount, kLoggerKeys, 6},
};

// Largest value a record without a range takes (a list's selection).
constexpr int32_t kUnrangedMax = 0xFFFF;

// The value as the page would take it: within the record's range (or, for a record without
// one, a selection 0 ... 65535), or the start value itself (some lie outside the range on
// purpose: "Averager", "QNH").
bool Acceptable(const FieldRecord& r, int32_t start, int32_t v) {
    if (v == start) return true;
    if (r.maxValue > r.minValue) return v >= r.minValue && v <= r.maxValue;
    return v >= 0 && v <= kUnrangedMax;
}

std::string KeyOf(const SettingsTable& t, uint32_t i) {
    return std::string(t.prefix) + "." + t.keys[i];
}

void WriteSettings(Writer& w) {
    uint32_t n = 0;
    for (const SettingsTable& t : kSettingsTables) n += t.count;
    w.U32(n);
    for (const SettingsTable& t : kSettingsTables) {
        for (uint32_t i = 0; i < t.count; ++i) {
            w.Text(KeyOf(t, i));
            w.I32(t.records[i].value);
        }
    }
}

struct KeptSettings {
    std::map<std::string, int32_t> values;
    std::string gliderId, competitionId;
    std::vector<PilotProfile> pilots;
    int32_t currentPilot = 0;
};

bool ReadSettings(Reader& r, KeptSettings& s) {
    const uint32_t n = r.Count(6);
    for (uint32_t i = 0; i < n && !r.bad; ++i) {
        std::string key = r.Text();
        const int32_t value = r.I32();
        s.values[key] = value;
    }
    return !r.bad;
}

bool ReadFirstFormatSettings(Reader& r, KeptSettings& s) {
    const uint32_t tables = r.U32();
    if (tables != std::size(kSettingsTables)) return false;
    for (const SettingsTable& t : kSettingsTables) {
        const uint32_t n = r.U32();
        if (n != t.firstFormatCount) return false;
        for (uint32_t i = 0; i < n; ++i) {
            const int32_t v = r.I32();
            if (i < t.count) s.values[KeyOf(t, i)] = v;
        }
    }
    return !r.bad;
}

void WriteTexts(Writer& w) {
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
}

bool ReadTexts(Reader& r, KeptSettings& s) {
    s.gliderId = r.Text();
    s.competitionId = r.Text();
    const uint32_t pilots = r.Count(10);
    for (uint32_t i = 0; i < pilots && !r.bad; ++i) {
        PilotProfile p;
        p.name = r.Text().substr(0, kMaxStoredText);
        p.showTask = r.U8() != 0;
        p.showAirfields = r.U8() != 0;
        p.showWaypoints = r.U8() != 0;
        p.showTrack = r.U8() != 0;
        p.classMask = r.U32();
        s.pilots.push_back(p);
    }
    s.currentPilot = r.I32();
    return !r.bad;
}

void ApplySettings(const KeptSettings& s) {
    for (const SettingsTable& t : kSettingsTables) {
        for (uint32_t i = 0; i < t.count; ++i) {
            auto it = s.values.find(KeyOf(t, i));
            if (it == s.values.end()) continue;
            FieldRecord& r = t.records[i];
            if (Acceptable(r, r.value, it->second)) r.value = it->second;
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

// --- the whole state --------------------------------------------------------------------------

struct KeptState {
    KeptSettings settings;
    KeptChanges changes;
    std::string currentTask;
    std::optional<catalogue::Key> gotoKey;
    HomePoint home;
};

// The tag of the home airfield's section at the end of the payload.
constexpr uint8_t kHomeSection = 'H';

bool ParseState(const std::vector<uint8_t>& payload, uint32_t version, KeptState& s) {
    Reader r{payload};
    if (version == kFirstStateVersion) {
        if (!ReadFirstFormatSettings(r, s.settings) || !ReadTexts(r, s.settings) ||
            !ReadFirstFormatChanges(r, s.changes))
            return false;
    } else if (version == kStateVersion) {
        if (!ReadSettings(r, s.settings) || !ReadTexts(r, s.settings) || !ReadChanges(r, s.changes))
            return false;
    } else {
        return false;
    }
    s.currentTask = r.Text();
    const uint8_t gotoType = r.U8();
    if (gotoType != 255) {
        Airfield p;
        bool airfield = false;
        if (!ReadKeptPoint(r, p, airfield)) return false;
        p.id = 0;
        Writer key;
        WriteKeptPoint(key, p, airfield);
        s.gotoKey = key.out;
    }
    // The home airfield, by name and position (a state written before it was kept ends here).
    if (!r.bad && r.at < payload.size()) {
        if (r.U8() != kHomeSection) return false;
        const uint8_t set = r.U8();
        if (set > 1) return false;
        s.home.set = set == 1;
        if (s.home.set) {
            s.home.name = r.Text().substr(0, kMaxStoredText);
            s.home.position.lat = r.I32();
            s.home.position.lon = r.I32();
        }
    }
    return !r.bad && r.at == payload.size();
}

LaidChanges ApplyParsed(const KeptState& s) {
    ApplySettings(s.settings);
    homePoint = s.home;
    AttachTargetTable(TargetTableBlock());
    const LaidChanges laid = LayChanges(s.changes);
    FindHomeAirfield();
    gPending.loaded = true;
    gPending.currentTask = s.currentTask;
    gPending.gotoKey = s.gotoKey;
    return laid;
}

// What of the pilot's work the start could not lay over the files, on the screen (standard error
// has the tasks left out already).
void TellNotPlaced(const LaidChanges& laid) {
    if (laid.notPlaced > 0)
        Tell(std::to_string(laid.notPlaced) +
             " of your points and tasks could not be loaded: memory full");
    if (gQuiet) return;
    if (!laid.leftOut.empty())
        ShowMessage((laid.leftOut.size() == 1
                         ? "Kept task " + laid.leftOut.front()
                         : std::to_string(laid.leftOut.size()) + " kept tasks left out: not valid")
                        .c_str());
    // Both stay reachable: his keeps the name, the file's is listed with a mark.
    if (!laid.marked.empty())
        ShowMessage((laid.marked.size() == 1
                         ? "The file's \"" + laid.marked.front().first + "\" is listed as \"" +
                               laid.marked.front().second + "\": yours keeps the name"
                         : std::to_string(laid.marked.size()) +
                               " points and tasks of the files are listed with a mark: yours "
                               "keep their names")
                        .c_str());
}

// Nothing is kept this run; the pilot is told why (and standard error where).
void KeepNothing(const std::string& why) {
    gNotKept = why;
    std::fprintf(stderr, "nx320: %s: %s\n", gFolder.c_str(), why.c_str());
    Tell(why + ": nothing is kept");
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

void SetStateHeldElsewhere(const std::string& why) {
    gHeldElsewhere = why;
}

bool KeepingState() {
    return !gFolder.empty() && gLocked && gNotKept.empty();
}

std::vector<uint8_t> EncodeState() {
    Writer w;
    WriteSettings(w);
    WriteTexts(w);
    WriteChanges(w);
    const auto& names = TaskNames().entries;
    const int current = CurrentTaskIndex();
    w.Text(current >= 0 && static_cast<size_t>(current) < names.size()
               ? names[static_cast<size_t>(current)].name
               : std::string());
    const uint32_t go = GetGotoTarget().targetHandle;
    const uint8_t* base = RecordBase();
    int type = -1;
    if (base != nullptr && go != kNoRecord) {
        if (FindValue(WaypointNames(), go) >= 0) type = 0;
        if (FindValue(AirfieldNames(), go) >= 0) type = 1;
    }
    if (type < 0) {
        w.U8(255);
    } else {
        Airfield p;
        if (type == 1)
            p = ReadAirfield(base, go);
        else
            static_cast<Waypoint&>(p) = ReadWaypoint(base, go);
        w.U8(static_cast<uint8_t>(type));
        WriteKeptPoint(w, p, type == 1);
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

bool ApplyStatePayload(const std::vector<uint8_t>& payload, uint32_t version) {
    KeptState s;
    if (!ParseState(payload, version, s)) return false;
    ApplyParsed(s);
    return true;
}

void ReadKeptState(bool lock) {
    gRead = ReadState();
    gRead.done = true;
    gPending = Pending();
    gNotKept.clear();
    gLocked = false;
    if (gFolder.empty()) return;
    if (!gHeldElsewhere.empty()) {
        KeepNothing(gHeldElsewhere);
        return;
    }
    std::string error;
    if (lock && !LockStateFolder(gFolder, error)) {
        KeepNothing("State " + error);
        return;
    }
    gLocked = lock;
    if (gFresh) return;
    gRead.result = ReadStateFile(StatePath(), gRead.payload, gRead.version);
    if (gRead.result != StateFileResult::Ok) return;
    // The room of the pilot's own items is held back while the data files are read.
    KeptState s;
    if (!ParseState(gRead.payload, gRead.version, s)) return;
    gRead.present = true;
    ReserveRoom(ChangesRoom(s.changes), ChangesSlots(s.changes));
}

void LoadKeptRegion() {
    if (!gRead.present) return;
    KeptState s;
    if (!ParseState(gRead.payload, gRead.version, s)) return; // LoadKeptState tells the pilot
    auto it = s.settings.values.find(KeyOf(kSettingsTables[5], kTpRegion));
    FieldRecord& r = pilotRecords[kTpRegion];
    if (it != s.settings.values.end() && Acceptable(r, r.value, it->second)) r.value = it->second;
    homePoint = s.home;
}

bool LoadKeptState() {
    if (!gRead.done) ReadKeptState();
    gRead.done = false;
    ReleaseReserve();
    if (gFolder.empty() || !gNotKept.empty() || gFresh) return false;
    const std::string path = StatePath();
    StateFileResult result = gRead.result;
    if (result == StateFileResult::Missing) return false;
    if (result == StateFileResult::Ok) {
        KeptState s;
        if (ParseState(gRead.payload, gRead.version, s)) {
            TellNotPlaced(ApplyParsed(s));
            return true;
        }
        result = StateFileResult::Corrupt;
    }
    if (!StateFileDamaged(result)) {
        // It may be fine: it stays where it is, for the next run.
        std::fprintf(stderr, "nx320: %s %s; left in place\n", path.c_str(),
                     StateFileProblem(result));
        KeepNothing(std::string("Saved state ") + StateFileProblem(result));
        return false;
    }
    const std::string aside = MoveStateAside(path);
    Tell(std::string("Saved state ") + StateFileProblem(result) + ": not loaded");
    std::fprintf(stderr, "nx320: %s %s; %s; starting fresh\n", path.c_str(),
                 StateFileProblem(result),
                 aside.empty() ? "it could not be moved aside" : ("kept as " + aside).c_str());
    return false;
}

void ResumeKeptState() {
    if (!gPending.loaded) return;
    const auto& names = TaskNames().entries;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].name == gPending.currentTask) ChooseCurrentTask(static_cast<int>(i));
    // The kept target is chosen as any target is: its row remembered and shown, so that the
    // screen names what the unit steers to.
    if (gPending.gotoKey) FollowGotoTarget(FindPointByKey(*gPending.gotoKey));
    gPending = Pending();
    // What was laid over is what the next write would write: not written again unchanged.
    if (KeepingState()) gLastWritten = EncodeState();
}

bool SaveKeptState() {
    if (!KeepingState()) return true;
    std::vector<uint8_t> payload = EncodeState();
    std::string error;
    if (WriteStateFile(gFolder, payload, error)) {
        gLastWritten = std::move(payload);
        gWriteFailing = false;
        return true;
    }
    std::fprintf(stderr, "nx320: state not saved in %s: %s\n", gFolder.c_str(), error.c_str());
    if (!gWriteFailing && !gQuiet) ShowMessage(("State not saved: " + error).c_str());
    gWriteFailing = true;
    // Tried again at the next write, whatever it holds.
    gLastWritten.clear();
    return false;
}

void KeepStateIfChanged() {
    if (!KeepingState() || gWriteFailing) return;
    if (EncodeState() != gLastWritten) SaveKeptState();
}

void FinishKeptState() {
    SaveKeptState();
    UnlockStateFolder();
    gLocked = false;
}

int ExportWaypoints(const std::string& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "nx320: cannot write %s\n", file.c_str());
        return 1;
    }
    out << kCupHeader << "\r\n";
    const uint8_t* base = RecordBase();
    if (base != nullptr) {
        // As the lists name them: a marked name is exported as it is listed.
        for (const NameEntry& e : WaypointNames().entries) {
            Airfield a;
            static_cast<Waypoint&>(a) = ReadWaypoint(base, e.value);
            a.name = e.name;
            out << CupLineOf(a, false) << "\r\n";
        }
        for (const NameEntry& e : AirfieldNames().entries) {
            Airfield a = ReadAirfield(base, e.value);
            a.name = e.name;
            out << CupLineOf(a, true) << "\r\n";
        }
    }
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
    gRead = ReadState();
    gPending = Pending();
    gQuiet = false;
    gNotKept.clear();
    gLastWritten.clear();
    gWriteFailing = false;
    if (gLocked) UnlockStateFolder();
    gLocked = false;
}
