#include "core/MainTask.h"

#include "config/InfoPage.h"
#include "computer/FlightComputer.h"
#include "config/Settings.h"
#include "core/DemoData.h"
#include "core/DemoSource.h"
#include "core/FlightLog.h"
#include "catalogue/Catalogue.h"
#include "core/FlightSources.h"
#include "core/state/FlightState.h"
#include "core/KeyInput.h"
#include "core/ScriptCommands.h"
#include "core/UnitOptions.h"
#include "core/UnitReset.h"
#include "core/UnitState.h"
#include "core/frame/SIM.h"
#include "core/kit/DIALOG.h"
#include "core/kit/KitCore.h"
#include "core/state/LiveFlight.h"
#include "flight/IgcSource.h"
#include "import/Import.h"
#include "map/view/MapView.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "ui/EmergencyList.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "ui/NavBox.h"
#include "ui/SoftKeys.h"
#include "ui/TextEditor.h"
#include "waypoints/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace {

static_assert(int{SIM_CONTROL_BANK} == int{kControlBank} &&
              int{SIM_CONTROL_AIRSPEED} == int{kControlAirspeed});
static_assert(int{SIM_REPLAY_SLOWER} == int{kReplaySlower} &&
              int{SIM_REPLAY_FASTER} == int{kReplayFaster} &&
              int{SIM_REPLAY_PAUSE} == int{kReplayPause});

// The unit's script commands are known to the frame before any script is read (by nx320 or by a
// test running MainTask headless).
[[maybe_unused]] const bool kScriptCommandsConnected = [] {
    ConnectScriptCommands();
    return true;
}();

// Texts of the splash screen.
constexpr const char* kTitle = "NX300";
constexpr const char* kMakerName = "Nordwind Flight Instruments";
constexpr const char* kMakerWeb = "www.nordwind-instruments.example";
constexpr const char* kFooter = "NX320 display unit  (c) 2019-2026 Nordwind Flight Instruments\n";

void ShowSplash() {
    GUI_Init();
    GUI_SetBkColor(0xFFFFFF);
    GUI_Clear();
    GUI_Delay(200);
    GUI_SetColor(0x000000);
    GUI_Clear();
    int centre = LCD_GetXSize() / 2;
    GUI_SetFont(&GUI_FontRounded24);
    GUI_DispStringHCenterAt(kTitle, centre, 30);
    GUI_SetFont(&GUI_Font20B_1);
    GUI_DispStringHCenterAt(kMakerName, centre, 60);
    GUI_DispStringHCenterAt(kMakerWeb, centre, 80);
    GUI_Delay(100);
    GUI_SetColor(0x0000FF);
    GUI_SetFont(&GUI_Font10_1);
    GUI_DispStringHCenterAt(kFooter, centre, 110);
    GUI_Delay(100);
}

// A flight log's declared task is the task flown: no task runs at start, so it becomes the
// current task. "Auto Task" on the Pilot page starts the unit in task mode ("TA:") whenever a
// task is current.
void FlyDeclaredTask() {
    const std::string declared = CurrentFlightSource().DeclaredTask();
    const auto& names = TaskNames().entries;
    for (size_t i = 0; !declared.empty() && i < names.size(); ++i) {
        if (names[i].name != declared) continue;
        if (ChooseCurrentTask(static_cast<int>(i))) SetSelectionWord(kNavTask, 0);
        break;
    }
    if (pilotRecords[kAutoTask].value != 0 && !names.empty()) {
        SetMainNavMode(kNavTask);
        FillTargetList(kNavTask);
    }
}

constexpr int32_t kStartLatitude = kDemoStartLatitude;
constexpr int32_t kStartLongitude = kDemoStartLongitude;

// The points the waypoint file keeps: those within "TP Region" of the home airfield, or of where
// the aircraft starts when no home is chosen (the kept state's choices, else the start values).
void SetPilotRegion() {
    LoadKeptRegion();
    const int32_t radius = TpRegionRadiusKm();
    ImportRegion region;
    if (radius >= 0) {
        region.limited = true;
        region.radiusKm = radius;
        region.centre = homePoint.set ? homePoint.position : CurrentFlightSource().RestPosition();
    }
    SetImportRegion(region);
}

bool StartUp() {
    // 1.
    SetMapCentre(kStartLatitude, kStartLongitude);
    // 2. The aircraft starts at the demo start position.
    GetFix()->latitude = kStartLatitude;
    GetFix()->longitude = kStartLongitude;
    // 3.
    GUI_Clear();
    // 4. The screen.
    BUTTON_SetDefaultFont(&GUI_Font16B_1);
    EDIT_SetDefaultFont(&GUI_Font16B_1);
    LISTBOX_SetDefaultFont(&GUI_Font16B_1);
    CreateSoftKeyColumn();
    CreateMapWindow(400, 0, 240, 240);
    CreateMainPage(45, 0);
    RegisterMainFocusList();
    // 5.
    RegisterHardkeys();
    // 6. The main page has the keys.
    SetSoftKeyState(kStateMain);
    // The kept state is read first: the room of the pilot's own points and tasks is held back
    // while the sample data and the data files are stored.
    ReadKeptState();
    // 7. The sample data, then the data files.
    BuildDemoData();
    SetImportConsole([](const char* line) { std::fprintf(stderr, "nx320: %s\n", line); });
    SetPilotRegion();
    ImportFile(AirspaceFileAtStart(), kAirspaceFileType, false, false);
    ImportFile(WaypointFileAtStart(), kWaypointFileType, false, false);
    // 8. The name lists: kinds 0, 1, 7 and 8, then the tasks (4).
    RebuildPointLists();
    BuildTaskNameList();
    CurrentFlightSource().AddData();
    if (const std::string note = CurrentFlightSource().DataNote(); !note.empty())
        ShowMessage(note.c_str());
    // 9. The sample pilots; the first is the current one.
    CreateSamplePilots();
    // 10.
    SetGliderPolar();
    LoadDemoInfoboxValues();
    // 11. Navigation from the start, then the start-up display settings.
    SetZoom(kStartZoomIndex);
    SetMainNavMode(kNavGoto);
    SetSelectionWord(kNavGoto, 0);
    SetCurrentTaskIndex(0);
    ApplyInfoboxSettings(kStartupSettingsImage);
    ApplyMapSettings(kStartupSettingsImage);
    // The kept state, when the unit keeps one: settings, pilots, and the pilot's changes laid
    // over what the files gave.
    LoadKeptState();
    // 12. The infobox labels, the area target table in the database memory, the monitor.
    SelectInfoboxesFromSettings();
    AttachTargetTable(TargetTableBlock());
    ValidateTargetTable(TaskTable());
    MonitorInit(kStartLatitude, kStartLongitude);
    ResumeKeptState();
    FlyDeclaredTask();
    StartFlightLog();
    RedrawMap();
    // 13. The flight source places the aircraft (the demo aircraft flies the current task
    // when there is one; a hand-flown glider starts over the home field the settings name).
    SetComputerSettings(SettingsForComputer());
    bool followTask = CurrentFlightSource().Start(*GetFix());
    FlyingCurrentTask();
    SIM_SetControlsShown(CurrentFlightSource().Steered());
    // 14.
    InvalidateVario();
    return followTask;
}

} // namespace

// The wind box with a measuring source: the wind in force by the wind mode ("... ° M" while it is
// the typed wind), or dashes while no source gives one.
static void ShowComputerWind(const WindShown& wind) {
    SetWindDirectionKind(CurrentComputerSettings().windMode == kWindManual ? 14 : 13);
    if (wind.known)
        SetWindFields(wind.direction, wind.kmh);
    else
        SetWindFieldsUnknown();
}

// The dump's first line after its heading: the soft-key state and the labels of the four soft
// keys and the knob, as the soft-key column shows them.
static std::string SoftKeyDumpLine() {
    std::string line = "KEYS state=" + std::to_string(GetSoftKeyState());
    const SoftKeyLabels* labels = GetSoftKeyLabels();
    for (int i = 0; i < 5; ++i) line += " " + kit::QuoteLatin1(labels ? labels->text[i] : "");
    return line + "\n";
}

bool StartUnit() {
    // Everything a previous run in the same process may have left behind; the record store's
    // block was allocated by the program just before.
    ResetUnit(StoreReset::Keep);
    SIM_SetDumpHeader(SoftKeyDumpLine);
    ShowSplash();
    return StartUp();
}

// The logger page's "Replay flight?": the unit flies the chosen recorded flight from now on.
void SwitchToReplay(PassCounters& c, const std::string& file) {
    std::string error;
    std::unique_ptr<FlightSource> next = OpenIgcSource(file, 1, &error);
    if (!next) {
        std::fprintf(stderr, "nx320: %s\n", error.c_str());
        ShowMessage("Flight cannot be replayed");
        return;
    }
    CurrentFlightSource().Stop();
    SetFlightSource(std::move(next));
    FlightSourceChanged(file);
    ResetLiveFlight();
    ResetFlightComputer();
    ForgetTrack(); // no leg from the last fix of the flight before
    FlightSource& source = CurrentFlightSource();
    source.AddData();
    if (const std::string note = source.DataNote(); !note.empty()) ShowMessage(note.c_str());
    c.followTask = source.Start(*GetFix());
}

void RunPass(PassCounters& c, int delayMs) {
    if (std::string file; TakeReplayRequest(file)) SwitchToReplay(c, file);
    DispatchInput();
    GUI_Delay(delayMs);
    ++c.stepCounter;
    ++c.refreshCounter;
    ++c.wavePhase;
    FlightSource& source = CurrentFlightSource();
    FixRecord* fix = GetFix();
    if (int key = SIM_TakeReplayKey()) source.ReplayKey(key);
    // The glider's controls, and what they were set to for a recording.
    for (SIM_CONTROL control; SIM_TakeControl(&control);) {
        const int taken = source.Control(control.control, control.value, control.step);
        if (taken != kNoControl) SIM_ControlSet(control.control, taken);
    }
    source.Pass(*fix, c.wavePhase);
    // What a measuring source measured becomes the figures; the demo flight keeps its table.
    const Measurement* measured = source.Measured();
    if (measured) {
        SetComputerSettings(SettingsForComputer());
        ComputerPass(measured, *fix);
    }
    FlightLogPass(source);
    // A source with a clock hands the monitor every fix it reached, in every pass; the monitor
    // judges the task on the legs between them (in task mode) instead of sampling the fix.
    const bool track = source.HasTrack();
    if (track) {
        static std::vector<TrackPoint> points;
        points.clear();
        source.TakeTrack(points);
        const bool judge = c.followTask && MainNavMode() == kNavTask;
        for (const TrackPoint& p : points) MonitorTrack(p, judge);
    }
    double v = source.Climb();
    SendVarioNeedle(static_cast<int>(v));
    c.smoothedClimb = 0.2 * v + 0.8 * c.smoothedClimb;
    if (c.stepCounter > 5) {
        // The average in hundredths of m/s, the unit the vario's average input takes (the
        // smoothed climb is in tenths, as the needle's).
        int m = static_cast<int>(c.smoothedClimb) * 10;
        // A measuring source: the mean climb over the averaging window.
        if (std::optional<double> average = ClimbAverage())
            m = static_cast<int>(std::lround(std::clamp(*average, -300.0, 300.0) * 100.0));
        SendVarioAverage(m, m);
        if (std::optional<WindShown> wind = ComputerWind()) ShowComputerWind(*wind);
        if (IsMapDirty()) {
            RedrawMap();
            MarkMapDirty(false);
        }
        if (c.followTask) {
            source.Step(*fix);
            NavTarget t = NavigationTarget(fix);
            if (t.none) {
                ClearNavLine();
            } else {
                SetNavLine(t.relativeBearing, t.distanceKm);
            }
            UpdateWindBox(GetWind()->direction, t.relativeBearing, fix->track);
            if (MainNavMode() == kNavTask && !track) MonitorStep(fix, kMonitorStep);
            if (PanBarsHidden()) {
                FollowAircraft(fix->latitude, fix->longitude, fix->track);
            }
            ShowFixOnInfoPage(fix->latitude, fix->longitude);
        } else if (PanBarsHidden()) {
            const Position rest = source.RestPosition();
            FollowAircraft(rest.lat, rest.lon, 0);
        }
        SIM_SetStatus(source.Status(), source.TakesReplayKeys());
        c.stepCounter = 0;
    } else if (source.FreshFix()) {
        // A live fix is shown when it arrives, not when the pass count comes round: the status,
        // the aircraft on the map, the navigation line.
        SIM_SetStatus(source.Status(), source.TakesReplayKeys());
        if (c.followTask) {
            NavTarget t = NavigationTarget(fix);
            if (t.none) {
                ClearNavLine();
            } else {
                SetNavLine(t.relativeBearing, t.distanceKm);
            }
            if (PanBarsHidden()) FollowAircraft(fix->latitude, fix->longitude, fix->track);
        }
    }
    if (c.refreshCounter > 20 || source.FreshFix()) {
        if (MainNavMode() == kNavTask) UpdateProgress(ActiveTask(), fix);
        if (ComputerLive() && GetSoftKeyState() == kStateMain) FollowReachableFields();
        if (GetSoftKeyState() == kStateMain) {
            RefreshInfoboxes();
            UpdateNavBox(fix);
        }
    }
    if (c.refreshCounter > 20) {
        if (c.followTask && MainNavMode() == kNavTask && !track) MonitorStep(fix, kMonitorCheck);
        c.refreshCounter = 0;
    }
    if (c.wavePhase > 99) c.wavePhase = 0;
    // A change is kept soon after it is made (every second of the pass clock), not only when the
    // menus close or the unit is switched off.
    if (++c.keepCounter >= kKeepStatePasses) {
        KeepStateIfChanged();
        c.keepCounter = 0;
    }
}

int ExportKeptWaypoints(const std::string& file) {
    SetImportReporter(ImportReporter{});
    SetStateQuiet(true);
    ReadKeptState(false);
    SetPilotRegion();
    // The airspace first, as at the start: it takes its room in the store before the points.
    ImportFile(AirspaceFileAtStart(), kAirspaceFileType, false, false);
    ImportFile(WaypointFileAtStart(), kWaypointFileType, false, false);
    LoadKeptState();
    return ExportWaypoints(file);
}

void StopUnit() {
    StopFlightLog();
    FinishKeptState();
    CurrentFlightSource().Stop();
    FreeMemoryBlock();
}

namespace {

int RunUnit() {
    PassCounters c;
    c.followTask = StartUnit();
    while (appRunning.load()) {
        SIM_BeginPass();
        RunPass(c, 100);
    }
    StopUnit();
    // What the flight source skipped of its input.
    if (std::string summary = CurrentFlightSource().Summary(); !summary.empty())
        std::fprintf(stderr, "nx320: %s\n", summary.c_str());
    return 0;
}

// The unit cannot go on (`what`): it stops as at switch-off as far as it can. The state is
// written when it can be (its writer replaces the old file only by a whole new one), the flight
// source's reader stops, and one plain line says what happened and what became of the state.
int StopAfterFault(const char* what) {
    const char* state = "";
    try {
        if (!StateFolder().empty())
            state =
                SaveKeptState() ? "; its state is kept" : "; the state kept before stays as it was";
    } catch (...) {
        state = "; the state kept before stays as it was";
    }
    try {
        CurrentFlightSource().Stop();
    } catch (...) {
    }
    FreeMemoryBlock();
    std::fprintf(stderr, "nx320: %s: the unit stops%s\n", what, state);
    return kUnitFaultExit;
}

} // namespace

int MainTask() {
    // Out of memory anywhere in the unit (a window's paint, a list, the store's grids), or a
    // thread (the NMEA reader's) that the system does not start.
    std::string what;
    try {
        return RunUnit();
    } catch (const std::bad_alloc&) {
        what = "out of memory";
    } catch (const std::system_error& e) {
        what = std::string("the system refused a thread or a lock (") + e.what() + ")";
    }
    return StopAfterFault(what.c_str());
}
