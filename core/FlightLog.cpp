#include "core/FlightLog.h"

#include "config/InfoPage.h"
#include "config/Settings.h"
#include "core/UnitState.h"
#include "core/frame/SIM.h"
#include "logger/FlightRecorder.h"
#include "logger/pages/LoggerPage.h"
#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "task/TaskData.h"
#include "task/TaskEditor.h"
#include "task/TaskStore.h"
#include "ui/MessageBox.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kFlightsFolder = "flights";
constexpr const char* kRecorderType = "NORDWIND,NX320 SIMULATOR";
constexpr const char* kOrigin = "FLOWN IN THE NX320 SIMULATOR, NOT RECORDED BY A FLIGHT RECORDER";

std::string replayRequest;

// The current task as the recorder needs it: its points with their zones' reach, read again
// only when the current task's record changes (an edit writes a new record).
struct TaskZones {
    uint32_t handle = kNoRecord;
    igc::Declaration declaration;
    std::vector<Position> centres;
    std::vector<double> reachKm; // the zone's largest radius
};
TaskZones taskZones;

const TaskZones& CurrentTaskZones() {
    const uint32_t handle =
        TaskNames().entries.empty() ? kNoRecord : TaskHandleAt(CurrentTaskIndex());
    if (handle == taskZones.handle) return taskZones;
    taskZones = TaskZones{};
    taskZones.handle = handle;
    if (handle == kNoRecord) return taskZones;
    const TaskDraft draft = ReadTaskDraft(handle);
    taskZones.declaration.name = draft.name;
    for (size_t i = 0; i < draft.points.size(); ++i) {
        const EditPoint& p = draft.points[i];
        taskZones.declaration.points.push_back(
            {p.position.lat / 36000.0, p.position.lon / 36000.0,
             i < draft.pointNames.size() ? draft.pointNames[i] : std::string()});
        taskZones.centres.push_back(p.position);
        taskZones.reachKm.push_back(std::max(p.param1, p.param2) / 100.0);
    }
    return taskZones;
}

bool NearTurnpoint(const Position& at) {
    const TaskZones& zones = CurrentTaskZones();
    for (size_t i = 0; i < zones.centres.size(); ++i) {
        if (Distance(at, zones.centres[i]) <= zones.reachKm[i]) return true;
    }
    return false;
}

TakeoffInfo InfoAtTakeoff() {
    TakeoffInfo info;
    if (const PilotProfile* pilot = CurrentProfile()) info.header.pilot = pilot->name;
    const int32_t type = config1Records[kGliderType].value;
    if (type >= 0 && type < kGliderTypeCount) info.header.gliderType = kGliderTypes[type];
    info.header.gliderId = gliderId;
    info.header.competitionId = competitionId;
    info.header.firmware = DisplayUnitFirmware();
    info.header.hardware = DisplayUnitHardware();
    info.header.recorderType = kRecorderType;
    info.task = CurrentTaskZones().declaration;
    info.origin = kOrigin;
    return info;
}

void Report(RecorderEvent event, const std::string& text) {
    std::string message;
    switch (event) {
    case RecorderEvent::TookOff: return; // nothing to say while the pilot takes off
    case RecorderEvent::Landed: message = "Flight recorded: " + text; break;
    case RecorderEvent::Failed: message = "Flight recording stopped: " + text; break;
    }
    ShowMessage(message.c_str());
}

igc::Date DateOf(int32_t yyyymmdd) {
    return igc::Date{yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100};
}

} // namespace

void StartFlightLog() {
    if (StateFolder().empty()) return;
    const std::string folder = (std::filesystem::path(StateFolder()) / kFlightsFolder).string();
    FlightRecorder& recorder = UnitRecorder();
    recorder.Open(folder, InfoAtTakeoff, Report);
    if (!LoadLogbook(folder)) ClearLogbook();
    for (const std::string& line : RepairFlights(folder)) ShowMessage(line.c_str());
    SetReplayFlightAction(RequestReplay);
}

void FlightLogPass(const FlightSource& source) {
    FlightRecorder& recorder = UnitRecorder();
    if (!recorder.IsOpen()) return;
    const Measurement* m = source.Measured();
    // A source that gives no date (the hand-flown glider, an NMEA stream without RMC sentences)
    // flies on the frame's calendar day.
    const int32_t firstDay = source.FirstDay() != 0 ? source.FirstDay() : SIM_Today();
    if (!m || m->lost) return;
    recorder.SetIntervals(loggerRecords[kLogInterval].value, loggerRecords[kLogIntervalTp].value);
    const int64_t t = DayStartMs(DateOf(firstDay)) + m->timeMs;
    RecorderSample s;
    s.date = DateOfMs(t);
    s.msOfDay = t - DayStartMs(s.date);
    s.latitude = m->latitude / 36000.0;
    s.longitude = m->longitude / 36000.0;
    s.hasPressure = m->pressureAltitude.has_value();
    s.pressureAltitude = m->pressureAltitude.value_or(0.0);
    s.hasGnss = m->gnssAltitude.has_value();
    s.gnssAltitude = m->gnssAltitude.value_or(0.0);
    s.groundKmh = m->groundKmh;
    s.tasKmh = m->tasKmh.value_or(-1.0);
    s.satellites = m->satellites.value_or(-1);
    s.nearTurnpoint = NearTurnpoint(Position{m->latitude, m->longitude});
    recorder.Sample(s);
}

void FlightSourceChanged(const std::string& replayedFile) {
    FlightRecorder& recorder = UnitRecorder();
    recorder.EndFlight();
    if (!recorder.IsOpen()) return;
    std::error_code ec;
    const auto own = std::filesystem::weakly_canonical(recorder.Folder(), ec);
    const auto file = std::filesystem::weakly_canonical(replayedFile, ec);
    recorder.Pause(!replayedFile.empty() && file.parent_path() == own);
}

void StopFlightLog() {
    UnitRecorder().Close();
}

void ResetFlightLog() {
    ResetUnitRecorder();
    taskZones = TaskZones{};
    replayRequest.clear();
}

void RequestReplay(const std::string& file) {
    replayRequest = file;
}

bool TakeReplayRequest(std::string& file) {
    if (replayRequest.empty()) return false;
    file = std::move(replayRequest);
    replayRequest.clear();
    return true;
}
