#include "task/pages/TaskManager.h"

#include "core/kit/DIALOG.h"
#include "core/kit/GUI.h"
#include "map/view/MapView.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "ui/Format.h"
#include "ui/MessageBox.h"
#include "ui/PageFields.h"
#include "ui/SoftKeys.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

FieldRecord taskManagerRecords[kTaskManagerRecordCount] = {};
FieldRecord taskManagerPosRecord = {};

namespace {

#define ID_START 0x170
#define ID_SET_WP 0x171
#define ID_WP 0x180
#define ID_POS 0x166

const GUI_WIDGET_CREATE_INFO kManagerDialog[] = {
    {FRAMEWIN_CreateIndirect, "TaskManager", 0, 0, 0, 260, 200, 0, 0, 0},
    {TEXT_CreateIndirect, "TaskName", 0x160, 5, 5, 200, 16, 0, 0, 0},
    {TEXT_CreateIndirect, "TaskPara", 0x161, 5, 22, 200, 16, 0, 0, 0},
    {TEXT_CreateIndirect, "Restart", 0x163, 5, 50, 37, 16, 0, 0, 0},
    {BUTTON_CreateIndirect, "Start", ID_START, 50, 50, 80, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Abflug", 0x162, 5, 72, 255, 16, 0, 0, 0},
    {TEXT_CreateIndirect, "varWP", 0x164, 5, 100, 40, 16, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "WP", ID_WP, 50, 100, 150, 100, 2, 0, 0},
    {TEXT_CreateIndirect, "setWP", 0x165, 5, 127, 40, 16, 0, 0, 0},
    {BUTTON_CreateIndirect, "set WP", ID_SET_WP, 50, 127, 80, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Pos", ID_POS, 50, 154, 200, 15, 0, 0, 0},
};

// Widget and label ids in record order (0: no label).
constexpr int kRecordIds[kTaskManagerRecordCount][2] = {
    {0x160, 0}, {0x161, 0}, {ID_START, 0x163}, {0x162, 0}, {ID_WP, 0x164}, {ID_SET_WP, 0x165}};

constexpr pagefields::FieldMaker Field{};
constexpr pagefields::FieldMaker Line{.focusable = 0}; // a line of text the focus passes over
constexpr FieldRecord kStart[kTaskManagerRecordCount] = {
    Line(kFieldTextNumber, 6), Line(kFieldTextNumber, 6), Field(kFieldButton, 6),
    Line(kFieldTextNumber, 6), Field(kFieldDropdown, 7),  Field(kFieldButton, 6),
};

// The demo values of a manual start in this build (no sensors): 10:23 UTC, 1350 m, 120 km/h.
constexpr uint16_t kManualStartTime = 1023;
constexpr uint16_t kManualStartAltitude = 1350;
constexpr uint16_t kManualStartSpeed = 120;

struct ManagerState {
    WM_HWIN window = 0;
    WM_HWIN client = 0;
    std::unique_ptr<SoftKeyContext> saved;
    int32_t savedFocus = 0; // the focus position of the group the window took the keys from
    bool targetsChanged = false;
    bool picking = false;
    int pickArea = 0;
    uint32_t task = kNoRecord; // the task shown
    int areaCount = 0;
};
ManagerState mgr;

WM_HWIN H(int i) {
    return taskManagerRecords[i].handle;
}

std::string StartText(uint16_t time, uint16_t altitude, uint16_t speed) {
    char text[64];
    std::snprintf(text, sizeof text, "UTC %02u:%02u, QNH %3um, GS %3ukm/h", time / 100u,
                  time % 100u, static_cast<unsigned>(altitude), static_cast<unsigned>(speed));
    return text;
}

std::string TargetText(const Position& p) {
    char lat[kFormatBufferSize], lon[kFormatBufferSize];
    FormatValue(p.lat, 20, lat);
    FormatValue(p.lon, 19, lon);
    return std::string(lat) + ", " + lon;
}

void ShowSelectedTarget() {
    int i = std::clamp(taskManagerRecords[kTmWp].value, 0, kTargetsPerTask - 1);
    TEXT_SetText(taskManagerPosRecord.handle,
                 TargetText(WorkingTargets().targets[static_cast<size_t>(i)]).c_str());
}

void ShowTargetControls(bool on) {
    for (int i : {kTmWp, kTmSetWp}) {
        taskManagerRecords[i].focusable = on ? 1 : 0;
        taskManagerRecords[i].visible = on ? 1 : 0;
        if (on) {
            WM_ShowWindow(H(i));
            WM_ShowWindow(taskManagerRecords[i].labelHandle);
        } else {
            WM_HideWindow(H(i));
            WM_HideWindow(taskManagerRecords[i].labelHandle);
        }
    }
    if (on)
        WM_ShowWindow(taskManagerPosRecord.handle);
    else
        WM_HideWindow(taskManagerPosRecord.handle);
}

void Fill() {
    const uint8_t* base = RecordBase();
    mgr.task = TaskHandleAt(CurrentTaskIndex());
    if (mgr.task == kNoRecord || !base) {
        TEXT_SetText(H(kTmName), "Task: ");
        TEXT_SetText(H(kTmPara), "");
        ShowTargetControls(false);
        return;
    }
    Task t = ReadTask(base, mgr.task);
    TEXT_SetText(H(kTmName), ("Task: " + t.name).c_str());
    char limit[32];
    std::snprintf(limit, sizeof limit, "Limit %u:%2uh", static_cast<unsigned>(t.timeLimit) / 60u,
                  static_cast<unsigned>(t.timeLimit) % 60u);
    std::string para = t.kind == kTaskRacing ? "Race"
                       : t.kind == kTaskSaa  ? std::string("SAA, ") + limit
                       : t.kind == kTaskDaa  ? std::string("DAA, ") + limit
                                             : "";
    TEXT_SetText(H(kTmPara), para.c_str());
    const TaskRun& run = ActiveTask();
    TEXT_SetText(H(kTmAbflug),
                 run.startTime == kTimeNotSet
                     ? "No start"
                     : StartText(run.startTime, run.startAltitude, run.startSpeed).c_str());
    bool areas = IsAreaTask(t.kind) && ReadableRecord(t.pointList) &&
                 RecordKind(base, t.pointList) != kTurnpointListKind;
    if (!areas) {
        ShowTargetControls(false);
        return;
    }
    AreaList list = ReadAreaList(base, t.pointList);
    mgr.areaCount = static_cast<int>(std::min<uint32_t>(list.count(), kTargetsPerTask));
    WM_HWIN wp = H(kTmWp);
    for (int i = 0; i < mgr.areaCount; ++i) {
        char entry[80];
        std::snprintf(entry, sizeof entry, "T%d: %s", i + 1,
                      AreaName(base, list.item(static_cast<size_t>(i))).c_str());
        DROPDOWN_AddString(wp, entry);
    }
    int sel = std::clamp(run.targetIndex - 1, 0, std::max(mgr.areaCount - 1, 0));
    DROPDOWN_SetSel(wp, sel);
    taskManagerRecords[kTmWp].value = sel;
    SetWorkingTargetsShown(true);
    AreaTargets& work = WorkingTargets();
    uint8_t slot = FindTargets(mgr.task);
    if (slot == kNoTargetSlot) {
        work = AreaTargets{};
        work.task = mgr.task;
        for (int i = 0; i < mgr.areaCount; ++i)
            work.targets[static_cast<size_t>(i)] = list.itemPosition(static_cast<size_t>(i));
    } else {
        work = ReadTargets(slot);
    }
    ShowSelectedTarget();
    ShowTargetControls(true);
}

// A start by hand: now, as the monitor's clock has it (a clocked source's latest fix), else the
// demo's values.
void RecordManualStart() {
    const MonitorStamp s =
        NowStamp(MonitorStamp{kManualStartTime, kManualStartAltitude, kManualStartSpeed});
    ActiveTask().RecordStart(s.time, s.altitude, s.speed, s.utcMs);
    if (mgr.window) TEXT_SetText(H(kTmAbflug), StartText(s.time, s.altitude, s.speed).c_str());
}

void AnswerRestart(int answer, uint8_t) {
    if (answer == 1) RecordManualStart();
}

void ManualStart() {
    if (ActiveTask().startTime == kTimeNotSet) {
        RecordManualStart();
    } else {
        ShowConfirmBox("Task is running! Restart?", AnswerRestart, 0);
    }
}

void CancelPick() {
    if (!mgr.picking) return;
    mgr.picking = false;
    EndMapCursor();
}

void StartPick() {
    const uint8_t* base = RecordBase();
    if (!base || mgr.task == kNoRecord || mgr.areaCount == 0) return;
    Task t = ReadTask(base, mgr.task);
    AreaList list = ReadAreaList(base, t.pointList);
    int i = std::clamp(DROPDOWN_GetSel(H(kTmWp)), 0, mgr.areaCount - 1);
    mgr.pickArea = i;
    Bounds b = AreaBounds(base, list.item(static_cast<size_t>(i)));
    HoldMapView(true);
    FitMapToBox(b.south, b.north, b.west, b.east);
    mgr.picking = true;
    const Position& target = WorkingTargets().targets[static_cast<size_t>(i)];
    // The push and "OK" both take the point under the cursor; "Cancel" gives the pick up.
    BeginMapCursor(PickTarget, PickTarget, CancelPick, target.lat, target.lon);
}

void Notify(WM_MESSAGE* m) {
    if (m->Data.v != WM_NOTIFICATION_CLICKED) return;
    int id = WM_GetId(m->hWinSrc);
    if (id == ID_START) {
        BUTTON_SetPressed(H(kTmStart), 0);
        ManualStart();
    } else if (id == ID_SET_WP) {
        BUTTON_SetPressed(H(kTmSetWp), 0);
        StartPick();
    }
}

void InitWindow(WM_HWIN client) {
    mgr.client = client;
    for (int i = 0; i < kTaskManagerRecordCount; ++i) {
        taskManagerRecords[i].handle = WM_GetDialogItem(client, kRecordIds[i][0]);
        taskManagerRecords[i].labelHandle =
            kRecordIds[i][1] ? WM_GetDialogItem(client, kRecordIds[i][1]) : 0;
    }
    taskManagerPosRecord.handle = WM_GetDialogItem(client, ID_POS);
    for (int i : {kTmName, kTmPara, kTmAbflug}) TEXT_SetFont(H(i), &GUI_Font16_1);
    TEXT_SetFont(taskManagerPosRecord.handle, &GUI_Font16_1);
    TEXT_SetText(H(kTmName), "Task Name");
    TEXT_SetText(H(kTmPara), "Task Typ");
    TEXT_SetText(H(kTmAbflug), "Task Abflug");
    Fill();
    mgr.targetsChanged = false;
}

void Callback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT:
        GUI_SetColor(GUI_BLACK);
        GUI_DrawHLine(45, 0, 250);
        GUI_DrawHLine(95, 0, 250);
        break;
    case WM_INIT_DIALOG: InitWindow(m->hWin); break;
    case WM_NOTIFY_PARENT: Notify(m); break;
    case MSG_PAGE_COMMAND:
        if (m->Data.v == kCmdListClosed && GetFocusedField() == &taskManagerRecords[kTmWp]) {
            taskManagerRecords[kTmWp].value = std::max(DROPDOWN_GetSel(H(kTmWp)), 0);
            ShowSelectedTarget();
        }
        break;
    default: WM_DefaultProc(m); break;
    }
}

} // namespace

void OpenTaskManager() {
    if (mgr.window) return;
    mgr.saved = std::make_unique<SoftKeyContext>();
    SaveSoftKeyContext(mgr.saved.get());
    mgr.savedFocus = focusIndex[std::clamp(focusGroup, 0, kFocusGroups - 1)];
    mgr.window = GUI_CreateDialogBox(kManagerDialog, static_cast<int>(std::size(kManagerDialog)),
                                     Callback, WM_HBKWIN, 45, 30);
    BeginFocusList(mgr.window);
    RegisterFocusList(0, taskManagerRecords, kTaskManagerRecordCount);
    SelectFocusGroup(kTaskManagerGroup);
    SetFocusIndex(kTaskManagerGroup, 0);
    EnterSoftKeyState(kStateTaskManager, kSubNavigate);
    MoveFocus(0, kTaskManagerGroup);
}

void CloseTaskManager() {
    if (!mgr.window) return;
    CancelPick();
    if (WM_IsWindow(mgr.window)) WM_DeleteWindow(mgr.window);
    mgr.window = 0;
    mgr.client = 0;
    if (mgr.saved) {
        RestoreSoftKeyContext(mgr.saved.get());
        mgr.saved.reset();
        if (FieldRecord* r = GetFocusedField()) {
            if (WM_IsWindow(r->handle)) WM_SetFocus(r->handle);
        }
    }
    AreaTargets& work = WorkingTargets();
    if (mgr.targetsChanged && work.task != kFreeTargetTask) {
        FindTargets(work.task);
        StoreTargets(work);
        // The active task flies the new targets when it is the task they belong to.
        TaskRun& run = ActiveTask();
        if (ActiveRefs().taskHandle == work.task && run.pointCount >= 3) {
            for (int i = 0; i + 3 <= run.pointCount && i < kTargetsPerTask; ++i)
                run.points[static_cast<size_t>(i + 1)] = work.targets[static_cast<size_t>(i)];
            run.ComputeTotal();
        }
    }
    mgr.targetsChanged = false;
    SetWorkingTargetsShown(false);
    RestoreZoom();
    HoldMapView(false);
    MarkMapDirty(true);
}

void PickTarget(int32_t latitude, int32_t longitude) {
    if (!mgr.picking) return;
    size_t i = static_cast<size_t>(std::clamp(mgr.pickArea, 0, kTargetsPerTask - 1));
    WorkingTargets().targets[i] = Position{latitude, longitude};
    RedrawMap();
    mgr.picking = false;
    EndMapCursor();
    mgr.targetsChanged = true;
    if (mgr.window) ShowSelectedTarget();
}

void ConnectTaskManager() {
    softKeyHooks.openTaskManager = OpenTaskManager;
    softKeyHooks.closeTaskManager = CloseTaskManager;
}

WM_HWIN TaskManagerWindow() {
    return mgr.window;
}

bool TargetsChanged() {
    return mgr.targetsChanged;
}

bool PickingTarget() {
    return mgr.picking;
}

void ResetTaskManager() {
    std::copy(std::begin(kStart), std::end(kStart), taskManagerRecords);
    taskManagerPosRecord = FieldRecord{};
    mgr = ManagerState{};
    ResetWorkingTargets();
}
