// The "Task" page of the first menu set: the pilot chooses the task to fly, creates, renames,
// edits and deletes tasks, and builds a task's point list from the stored waypoints and
// airfields. Saving turns the edited list into zone, turnpoint, area, list and task records.
//
// The page moves between three states, told apart by which records are focusable: viewing
// ("Task" and "Edit Data"), editing (task fields, "Auto A" and the point list "TPT"; the menu
// keys "Main" and "Page" are locked) and point editing ("TptType", the point fields of its type
// and "OK").
#pragma once

#include "core/kit/DIALOG.h"
#include "nav/Position.h"
#include "task/TaskEditor.h"
#include "ui/SoftKeys.h"

#include <cstdint>
#include <vector>

// The page's field records in focus order.
enum TaskPageRecord {
    kTpTask,       // "Task" drop-down: the current task
    kTpEditData,   // "Edit Data" button
    kTpType,       // task kind
    kTpStartHMax,  // m
    kTpTime,       // minutes, shown as hh:mm
    kTpFinishHMin, // m
    kTpFinishHMax, // m
    kTpAutoAngle,  // "Auto A" check box
    kTpPoints,     // "TPT": the task's points
    kTpAddList,    // "addTP": the stored points, shown while a point is added
    kTpPointType,  // "TptType"
    kTpR1,         // 0.01 km
    kTpR2,         // 0.01 km
    kTpDir,        // 0.01 degree
    kTpHalfAngle,  // 0.01 degree
    kTpOk,         // "OK": takes the point fields into the point
    kTpPos,        // position text
    kTpElev,       // elevation text
    kTpLength,     // "Length [km]"
    kTaskRecordCount
};
extern FieldRecord taskRecords[kTaskRecordCount];

// The page as a menu page: its dialog table, callback and focus registration.
const GUI_WIDGET_CREATE_INFO* TaskPageDialog();
int TaskPageRows();
void TaskPageCallback(WM_MESSAGE* m);
void RegisterTaskPageFocus();
// "Add" in the list sub-states: opens the "addTP" list while the page edits a task; elsewhere
// nothing happens.
void TaskPageAdd();

// The task defaults of the settings, in their own units (radii 0.1 km, half angle 0.01 degree,
// heights m). The unit connects the settings; without a source the defaults are the start values.
struct TaskDefaults {
    int32_t radius1 = 5;
    int32_t radius2 = 100;
    int32_t halfAngle = 4500;
    int32_t startMaxHeight = 1000;
    int32_t finishMinHeight = 100;
    int32_t finishMaxHeight = 200;
};
void SetTaskDefaultsSource(TaskDefaults (*source)());

// The list of stored points to add from ("addTP") follows the catalogue's notices of the points:
// after a change it is filled anew when the page next edits a task. The unit connects it.
struct CatalogueNotice;
void FollowPointsOnTaskPage(const CatalogueNotice& notice);
// The refresh flag: raised when the first menu set opens; the next edit mode fills the list of
// stored points anew.
void RaiseTaskPageRefresh();

// For tests and the screen.
const std::vector<EditPoint>& TaskEditList();
bool TaskPageEditing();

// The records, the editing list, the flags and the remembered defaults source back to their start
// (a fresh start of the unit).
void ResetTaskPage();
