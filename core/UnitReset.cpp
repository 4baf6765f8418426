#include "core/UnitReset.h"

#include "catalogue/Catalogue.h"
#include "config/InfoPage.h"
#include "config/Menu.h"
#include "config/Settings.h"
#include "core/FlightLog.h"
#include "core/KeyInput.h"
#include "core/UnitState.h"
#include "core/kit/WM.h"
#include "computer/FlightComputer.h"
#include "core/state/FlightState.h"
#include "core/state/LiveFlight.h"
#include "import/Import.h"
#include "logger/Logbook.h"
#include "logger/pages/LoggerPage.h"
#include "map/view/AirspaceInfo.h"
#include "map/view/MapView.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/DemoFlight.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/pages/TaskManager.h"
#include "task/pages/TaskPage.h"
#include "ui/EmergencyList.h"
#include "ui/MainPage.h"
#include "ui/MapHooks.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"
#include "ui/TextEditor.h"
#include "waypoints/pages/WptPage.h"

namespace {

// One row per part, lowest layer first. The record store's owners (points, airspace, tasks)
// are reset by the store itself whenever its block is allocated.
void (*const kResets[])() = {
    ResetFlightState,     // fix, wind, polar, infobox values
    ResetLiveFlight,      // the live flight the computer worked out
    ResetFlightComputer,  // the flight computer: averages, wind estimation, settings
    ResetActiveTask,      // the flat copy of the current task
    DetachTargetTable,    // the area target table's view of its block
    ResetAirspaceReader,  // the airspace file reader between lines
    ResetImportStoreFull, // the importer's store-full report
    ResetImportRegion,    // the pilot's region for the points of a waypoint file
    ResetTaskMonitor,     // monitor state, go-to target, selection words
    ResetDemoFlight,      // the demo flight along the current task
    ResetSoftKeys,        // state machine, focus lists, labels, screen hooks
    ResetMessageBoxes,    // message queue and the two boxes
    ResetTextEditor,      // the keyboard editor
    ResetMapHooks,        // the map's entries, empty until the map fills them
    ResetMapView,         // the map's view: zoom, pan, centre, cursor, working targets
    ResetAirspaceInfo,    // the airspace information window and its sets
    ResetMainPage,        // the main page's windows, modes and lists
    ResetEmergencyList,   // the reachable-field list
    ResetLogbookData,     // the flight logbook
    ResetLoggerPage,      // the logger page's records and window
    ResetFlightLog,       // the flight recorder, closed
    ResetSettings,        // the settings records, pilot profiles, texts and flags
    ResetInfoPage,        // the info page's windows
    ResetMenus,           // the menu frames' state and remembered pages
    ResetTaskPage,        // the task page's records, editing list and flags
    ResetWptPage,         // the waypoint page's records and editor state
    ResetTaskManager,     // the task manager's window, flags and working targets
    ResetKeyLatches,      // the hardkey latches and the running flag
    ResetUnitState,       // the kept state: what was read, the lock, the last write
    ResetCatalogue,       // the points' and tasks' origins, the reserve, the notice count
};

// The monitor's question goes to the confirmation box; its answer comes back through the box's
// callback.
void (*pendingAnswer)(int ok) = nullptr;

void AnswerMonitor(int answer, uint8_t) {
    auto answerFn = pendingAnswer;
    pendingAnswer = nullptr;
    if (answerFn) answerFn(answer);
}

void AskConfirm(const char* question, void (*answer)(int ok)) {
    pendingAnswer = answer;
    ShowConfirmBox(question, AnswerMonitor, 0);
}

void TellLegChanged(int legIndex) {
    WM_MESSAGE m{};
    m.MsgId = MSG_LEG_CHANGED;
    m.Data.v = legIndex;
    if (MainPageWindow()) WM_SendMessage(MainPageWindow(), &m);
}

// The monitor's calls upward: the boxes and the main page.
void ConnectMonitor() {
    pendingAnswer = nullptr;
    MonitorPorts& ports = TaskMonitorPorts();
    ports.showMessage = ShowMessage;
    ports.askConfirm = AskConfirm;
    ports.selectTarget = ShowTaskTarget;
    ports.legChanged = TellLegChanged;
    ports.fillTargetList = [] { FillTargetList(MainNavMode()); };
}

// The unit's connections of lower parts to the screens above them.
void ReportImport(const char* text) {
    ShowMessage(text);
}
void RepaintDuringImport(uint32_t) {
    WM_Exec();
}

void Connect() {
    SetImportReporter(ImportReporter{ReportImport, RepaintDuringImport});
    ConnectMonitor();
    ConnectMenus();
    ConnectTaskManager();
    // The reachable-field list takes its safety height from the settings.
    SetSafetyHeightSource(SafetyHeight);
    // The map draws what the current pilot's settings ask for; its "Info" key opens the
    // airspace information.
    SetMapSettingsSource(MapSettingsOfProfile);
    SetMapInfoAction(BeginAirspaceInfo);
    // The points' and tasks' changes are announced: the targets and the target list follow every
    // change of the points, the task page's list of points to add too; the task flown, the demo
    // flight and the map follow a switch of the current task when the pilot leaves the menus.
    ListenToCatalogue(FollowPointChange);
    ListenToCatalogue(FollowPointsOnTaskPage);
    ListenToCatalogue(FollowTaskChange);
    // The kept state is written whenever the pilot leaves the menus.
    SetMenusClosedAction([] { SaveKeptState(); });
}

} // namespace

bool ResetUnit(StoreReset store) {
    bool ok = store == StoreReset::Keep || AllocateMemoryBlock();
    for (auto reset : kResets) reset();
    Connect();
    return ok;
}
