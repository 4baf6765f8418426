// The task manager "TMan" in the running firmware, opened with soft key 3 while the task is flown:
// the task's line, the start record and a manual start, and an area target picked with the map
// cursor that is kept for the task and flown by it.
#include "core/MainTask.h"
#include "core/kit/DIALOG.h"
#include "core/kit/GUI.h"
#include "map/view/MapView.h"
#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskData.h"
#include "task/TaskStore.h"
#include "task/pages/TaskManager.h"
#include "task/pages/TaskPage.h"
#include "tests/KeyScript.h"
#include "tests/Golden.h"
#include "ui/Format.h"
#include "ui/MainPage.h"
#include "ui/SoftKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using keyscript::Driver;

std::string Text(WM_HWIN h) {
    char text[100] = "";
    TEXT_GetText(h, text, sizeof text);
    return text;
}

std::string Line(int record) {
    return Text(taskManagerRecords[record].handle);
}

void FocusTo(Driver& d, int record) {
    d.TurnATo([record] { return record - focusIndex[kTaskManagerGroup]; });
}

// "TA:" on the main page (the mode field has the focus at start-up), then "TMan".
void OpenManager(Driver& d) {
    d.Push().TurnA(1).Push().Key(3);
    d.Do([] {
        ASSERT_NE(TaskManagerWindow(), 0);
        EXPECT_EQ(GetSoftKeyState(), kStateTaskManager);
    });
}

class TaskManagerHeadless : public keyscript::SampleDataUnit {};

// The sample "Area task" (SAA, 200 minutes): its lines, its four areas and the first target.
TEST_F(TaskManagerHeadless, AreaTaskShowsItsLinesAndTargets) {
    Driver d;
    OpenManager(d);
    d.Wait(2);
    d.Do([] {
        EXPECT_EQ(Line(kTmName), "Task: Area task");
        EXPECT_EQ(Line(kTmPara), "SAA, Limit 3:20h");
        EXPECT_EQ(Line(kTmAbflug), "No start");
        EXPECT_EQ(DROPDOWN_GetNumItems(taskManagerRecords[kTmWp].handle), 4);
        EXPECT_TRUE(WorkingTargetsShown());
        EXPECT_EQ(focusIndex[kTaskManagerGroup], kTmStart);
        EXPECT_TRUE(golden::MatchesWindow("task-manager-area", TaskManagerWindow(),
                                          golden::Screen().data()));
    });
    d.Key(1);
    d.Do([] {
        EXPECT_EQ(TaskManagerWindow(), 0);
        EXPECT_FALSE(WorkingTargetsShown());
        EXPECT_EQ(GetSoftKeyState(), kStateMain);
    });
    keyscript::Run(d);
}

// "Start" records the demo start at once; a second "Start" asks before it starts again.
TEST_F(TaskManagerHeadless, ManualStartFillsTheStartLine) {
    Driver d;
    OpenManager(d);
    d.Push();
    d.Do([] {
        EXPECT_EQ(Line(kTmAbflug), "UTC 10:23, QNH 1350m, GS 120km/h");
        EXPECT_EQ(ActiveTask().startTime, 1023);
        EXPECT_EQ(ActiveTask().startAltitude, 1350);
        EXPECT_EQ(ActiveTask().startSpeed, 120);
    });
    d.Push();
    d.Do([] { EXPECT_EQ(GetSoftKeyState(), kStateTaskManager); });
    keyscript::Run(d);
    EXPECT_EQ(d.questions, std::vector<std::string>{"Task is running! Restart?"});
}

// The second area's target moved with the map cursor: shown, kept in the area target table for
// the task, flown by the active task, and found again when the task is activated anew.
TEST_F(TaskManagerHeadless, AreaTargetPickedWithTheCursorIsKept) {
    const Position picked{49 * 36000 + 30000, 11 * 36000 + 20000};
    Driver d;
    Position before;
    OpenManager(d);
    FocusTo(d, kTmWp);
    d.Push().TurnA(1).Push();
    d.Do([&] {
        EXPECT_EQ(taskManagerRecords[kTmWp].value, 1);
        before = WorkingTargets().targets[1];
    });
    FocusTo(d, kTmSetWp);
    d.Push();
    d.Do([&] {
        ASSERT_TRUE(PickingTarget());
        // The map calls back with the point the pilot confirmed.
        PickTarget(picked.lat, picked.lon);
        EXPECT_FALSE(PickingTarget());
        EXPECT_TRUE(TargetsChanged());
        EXPECT_EQ(WorkingTargets().targets[1], picked);
        EXPECT_NE(before, picked);
        char lat[kFormatBufferSize], lon[kFormatBufferSize];
        FormatValue(picked.lat, 20, lat);
        FormatValue(picked.lon, 19, lon);
        EXPECT_EQ(Text(taskManagerPosRecord.handle), std::string(lat) + ", " + lon);
    });
    d.Key(1);
    d.Do([&] {
        uint32_t task = TaskHandleAt(CurrentTaskIndex());
        uint8_t slot = FindTargets(task);
        ASSERT_NE(slot, kNoTargetSlot);
        EXPECT_EQ(ReadTargets(slot).targets[1], picked);
        EXPECT_EQ(ActiveTask().points[2], picked);
        ASSERT_EQ(ActivateTask(task), TaskResult::Ok);
        EXPECT_EQ(ActiveTask().points[2], picked);
    });
    // Opened again, the manager shows the kept target.
    d.Key(3);
    FocusTo(d, kTmWp);
    d.Push().TurnA(1).Push();
    d.Do([&] { EXPECT_EQ(WorkingTargets().targets[1], picked); });
    d.Key(1);
    keyscript::Run(d);
}

// The same story on the map: "set WP" hands the knob to the map cursor, the push picks the point
// under it, and the course line of the area task then runs through the new target, while the
// manager is open and after it stored the target.
TEST_F(TaskManagerHeadless, AreaTargetMovedWithTheMapCursorIsDrawnOnTheMap) {
    Driver d;
    Position chosen;
    auto canvasPixel = [](const Position& p) {
        MapPixel px = ProjectToMap(GetMapView().projection, p.lat, p.lon);
        return GUI_MEMDEV_GetPixel(MapCanvas(), px.x, px.y);
    };
    OpenManager(d);
    FocusTo(d, kTmWp);
    d.Push().TurnA(1).Push();
    FocusTo(d, kTmSetWp);
    d.Push();
    d.Do([] {
        EXPECT_EQ(GetSoftKeyState(), kStateMapSelection);
        EXPECT_TRUE(MapCursorActive());
    });
    d.TurnA(4).TurnB(-3);
    d.Do([&] {
        chosen = MapCursorTarget();
        EXPECT_NE(chosen, WorkingTargets().targets[1]);
        EXPECT_EQ(canvasPixel(chosen), 1) << "the point is not on a line yet";
    });
    d.Push();
    d.Do([&] {
        EXPECT_EQ(GetSoftKeyState(), kStateTaskManager);
        EXPECT_FALSE(MapCursorActive());
        EXPECT_EQ(WorkingTargets().targets[1], chosen);
        EXPECT_EQ(canvasPixel(chosen), 0) << "the course line does not reach the target";
    });
    d.Key(1);
    d.Wait(7);
    d.Do([&] {
        uint8_t slot = FindTargets(TaskHandleAt(CurrentTaskIndex()));
        ASSERT_NE(slot, kNoTargetSlot);
        EXPECT_EQ(ReadTargets(slot).targets[1], chosen);
        EXPECT_EQ(GetSoftKeyState(), kStateMain);
    });
    keyscript::Run(d);
}

// A racing task shows "Race" and no target controls.
TEST_F(TaskManagerHeadless, RacingTaskHasNoTargets) {
    Driver d;
    // Choose "Race line 1 TP" on the "Task" page.
    d.Key(1).Push();
    d.TurnATo([] {
        int index = 0;
        const auto& e = TaskNames().entries;
        for (size_t i = 0; i < e.size(); ++i)
            if (e[i].name == "Race line 1 TP") index = static_cast<int>(i);
        return index - DROPDOWN_GetSel(taskRecords[kTpTask].handle);
    });
    d.Push().Key(1);
    OpenManager(d);
    d.Do([] {
        EXPECT_EQ(Line(kTmName), "Task: Race line 1 TP");
        EXPECT_EQ(Line(kTmPara), "Race");
        EXPECT_FALSE(WM_IsVisible(taskManagerRecords[kTmWp].handle));
        EXPECT_EQ(taskManagerRecords[kTmWp].focusable, 0);
        EXPECT_EQ(taskManagerRecords[kTmSetWp].focusable, 0);
        EXPECT_FALSE(WorkingTargetsShown());
    });
    d.Key(1);
    keyscript::Run(d);
}

// With a start recorded, choosing another task on the "Task" page asks first: "Cancel" keeps the
// running task, "OK" flies the chosen one from the beginning.
TEST_F(TaskManagerHeadless, ChoosingAnotherTaskWhileOneRunsAsksFirst) {
    Driver d;
    d.answers = {0, 1};
    uint32_t running = kNoRecord;
    OpenManager(d);
    d.Push();
    d.Do([&] {
        running = ActiveRefs().taskHandle;
        EXPECT_EQ(ActiveTask().startTime, 1023);
    });
    d.Key(1).Key(1);
    d.Push().TurnA(1).Push();
    d.Do([&] {
        EXPECT_EQ(ActiveRefs().taskHandle, running);
        EXPECT_EQ(ActiveTask().startTime, 1023);
        EXPECT_EQ(DROPDOWN_GetSel(taskRecords[kTpTask].handle), CurrentTaskIndex());
    });
    d.Push().TurnA(1).Push();
    d.Do([&] {
        EXPECT_EQ(CurrentTaskIndex(), 1);
        EXPECT_EQ(ActiveRefs().taskHandle, TaskHandleAt(1));
        EXPECT_EQ(ActiveTask().startTime, kTimeNotSet);
        EXPECT_TRUE(CurrentTaskSwitched());
    });
    keyscript::Run(d);
    EXPECT_EQ(d.questions, (std::vector<std::string>{"A task is running! Clear task?",
                                                     "A task is running! Clear task?"}));
}

} // namespace
