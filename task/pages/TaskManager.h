// The task manager "TMan": a small framed window over the flight pages that shows the current
// task, its kind and time limit and the recorded start, records a start by hand ("Start"), and
// for area tasks lets the pilot pick on the map, inside each area, the target he will fly to
// ("set WP"). The picked targets are kept per task in the area target table and become the
// points of the active task when the window closes.
#pragma once

#include "core/kit/WM.h"
#include "ui/SoftKeys.h"

#include <cstdint>

// The window's records in focus order: TaskName, TaskPara, Start, Abflug, WP, set WP.
enum TaskManagerRecord { kTmName, kTmPara, kTmStart, kTmAbflug, kTmWp, kTmSetWp };
inline constexpr int kTaskManagerRecordCount = 6;
extern FieldRecord taskManagerRecords[kTaskManagerRecordCount];
extern FieldRecord taskManagerPosRecord; // "Pos", outside the focus list

// The focus group the window's records use.
inline constexpr int kTaskManagerGroup = 12;

void OpenTaskManager();
void CloseTaskManager();
// Fills the soft-key machine's task manager entries.
void ConnectTaskManager();

// The map's answer to "set WP": the position the pilot confirmed with the cursor becomes the
// target of the area chosen in "WP".
void PickTarget(int32_t latitude, int32_t longitude);

// For tests and the screen.
WM_HWIN TaskManagerWindow();
bool TargetsChanged();
bool PickingTarget(); // the map cursor is out for "set WP"

// Forgets the window and the flags (a fresh start of the unit).
void ResetTaskManager();
