// The "Task" page in the running firmware, driven through the key latches as a pilot would:
// building a task from stored points, the validation texts, replacing, choosing and deleting
// tasks, the empty lists and a store too full for one more task.
#include "config/Menu.h"
#include "core/MainTask.h"
#include "core/kit/DIALOG.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/DemoFlight.h"
#include "task/TaskData.h"
#include "task/TaskStore.h"
#include "task/pages/TaskPage.h"
#include "tests/CaseName.h"
#include "tests/KeyScript.h"
#include "tests/Golden.h"
#include "ui/MainPage.h"
#include "ui/SoftKeys.h"
#include "waypoints/Waypoint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using keyscript::Driver;

constexpr int kGroup = 0; // the "Task" page's focus group

std::vector<std::string> TaskNameTexts() {
    std::vector<std::string> names;
    for (const NameEntry& e : TaskNames().entries) names.push_back(e.name);
    return names;
}

int PointIndex(const std::string& name) {
    const auto& e = PointNames().entries;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].name == name) return static_cast<int>(i);
    ADD_FAILURE() << name << " is not a stored point";
    return 0;
}

int TaskIndex(const std::string& name) {
    auto names = TaskNameTexts();
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

void FocusTo(Driver& d, int record) {
    d.TurnATo([record] { return record - focusIndex[kGroup]; });
}

// On the "Task" drop-down: "New", the name "01" on the keyboard, "Enter". The page then edits
// the new task with the focus on "Edit Data".
void NewTask(Driver& d) {
    FocusTo(d, kTpTask);
    d.Push().Key(3).Push().TurnB(1).Push().Key(1);
}

// Adds the stored point `name` behind the selected entry and makes it a point of `kind`.
void AddPoint(Driver& d, const std::string& name, int kind) {
    FocusTo(d, kTpPoints);
    d.Push().Key(3).Push();
    d.TurnATo([name] { return PointIndex(name) - LISTBOX_GetSel(taskRecords[kTpAddList].handle); });
    d.Push();
    d.Push().TurnATo([kind] { return kind - DROPDOWN_GetSel(taskRecords[kTpPointType].handle); });
    d.Push();
    FocusTo(d, kTpOk);
    d.Push().Push();
}

// Changes a number field by `coarse` detents of the second axis.
void EditNumber(Driver& d, int record, int coarse) {
    FocusTo(d, record);
    d.Push().TurnB(coarse).Push();
}

void Save(Driver& d) {
    FocusTo(d, kTpEditData);
    d.Push();
}

// Three close points of the sample data: a start line, a turnpoint and a finish line.
void BuildRace(Driver& d) {
    AddPoint(d, "Bayreuth Stadt", kPointLine);
    AddPoint(d, "AD Bayreuth-Kulmbach", kPointTurnpoint);
    AddPoint(d, "Creussen", kPointLine);
}

class TaskEditorHeadless : public keyscript::SampleDataUnit {};

// A racing task from three stored points is saved, chosen and flown by the demo flight, which
// announces its start, its turnpoint and its finish.
TEST_F(TaskEditorHeadless, NewRaceIsSavedChosenAndFlown) {
    Driver d;
    size_t before = 0;
    d.Do([&] { before = TaskNames().entries.size(); });
    d.Key(1);
    NewTask(d);
    d.Do([] {
        EXPECT_TRUE(TaskPageEditing());
        EXPECT_EQ(menuLock, 1);
    });
    BuildRace(d);
    EditNumber(d, kTpFinishHMax, 20); // the demo flight finishes at 1200 m
    d.Do([] {
        ASSERT_EQ(TaskEditList().size(), 3u);
        EXPECT_EQ(TaskEditList()[0].kind, kPointLine);
        EXPECT_EQ(TaskEditList()[1].kind, kPointTurnpoint);
        EXPECT_EQ(TaskEditList()[1].param1, 50); // R1 0.50 km
        EXPECT_EQ(TaskEditList()[2].kind, kPointLine);
    });
    Save(d);
    d.Do([&] {
        ASSERT_EQ(TaskNames().entries.size(), before + 1);
        int index = TaskIndex("01");
        ASSERT_GE(index, 0);
        EXPECT_EQ(CurrentTaskIndex(), index);
        Task t = ReadTask(RecordBase(), TaskHandleAt(index));
        EXPECT_EQ(t.kind, kTaskRacing);
        EXPECT_EQ(t.finishMaxHeight, 2200);
        EXPECT_EQ(t.flag, 1);
        EXPECT_FALSE(TaskPageEditing());
        EXPECT_EQ(menuLock, 0);
    });
    // Choose it in the "Task" drop-down.
    FocusTo(d, kTpTask);
    d.Push().TurnATo([] { return TaskIndex("01") - DROPDOWN_GetSel(taskRecords[kTpTask].handle); });
    d.Push();
    d.Do([] {
        EXPECT_EQ(ActiveRefs().taskHandle, TaskHandleAt(TaskIndex("01")));
        EXPECT_EQ(ActiveTask().pointCount, 3);
        EXPECT_TRUE(CurrentTaskSwitched());
    });
    // Back to the main page, and fly the task.
    d.Key(1);
    d.Do([] {
        EXPECT_FALSE(CurrentTaskSwitched());
        EXPECT_EQ(GetDemoFlight().demoHandle, TaskHandleAt(TaskIndex("01")));
    });
    d.Push().TurnA(1).Push();
    d.Until(
        [&] {
            return std::find(d.messages.begin(), d.messages.end(), "Finish OK! Gratulations!") !=
                   d.messages.end();
        },
        6000);
    keyscript::Run(d, 9000);
    EXPECT_EQ(d.questions, std::vector<std::string>{"Save new data to memory?"});
    EXPECT_EQ(d.messages,
              (std::vector<std::string>{"Start OK", "Turnpoint OK", "Finish OK! Gratulations!"}));
}

// Each failed check gives its text in the confirmation box; nothing is stored.
struct ValidationCase {
    const char* name;
    int firstKind;
    bool withTurnpoint;
    int finishMaxDetents; // coarse detents on "F hmax" (100 m each)
    const char* text;
};
void PrintTo(const ValidationCase& c, std::ostream* os) {
    *os << c.name;
}
class TaskValidation : public TaskEditorHeadless,
                       public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(TaskValidation, RefusesWithItsText) {
    const ValidationCase& c = GetParam();
    Driver d;
    std::vector<std::string> before;
    d.Do([&] { before = TaskNameTexts(); });
    d.Key(1);
    NewTask(d);
    AddPoint(d, "Bayreuth Stadt", c.firstKind);
    if (c.withTurnpoint) AddPoint(d, "AD Bayreuth-Kulmbach", kPointTurnpoint);
    AddPoint(d, "Creussen", kPointLine);
    if (c.finishMaxDetents) EditNumber(d, kTpFinishHMax, c.finishMaxDetents);
    d.answers = {1, 0}; // "OK: edit again", then "CANCEL: cancel"
    Save(d);
    d.Do([] {
        EXPECT_TRUE(TaskPageEditing());
        EXPECT_EQ(menuLock, 1);
        // The edit goes on with "Edit Data" pressed, so that one push saves again.
        EXPECT_TRUE(BUTTON_IsPressed(taskRecords[kTpEditData].handle));
    });
    Save(d); // one push: the same text again
    d.Do([&] {
        EXPECT_FALSE(TaskPageEditing());
        EXPECT_EQ(menuLock, 0);
        EXPECT_EQ(TaskNameTexts(), before);
    });
    keyscript::Run(d);
    std::string expected = std::string(c.text) + "\nOK: edit again\nCANCEL: cancel";
    EXPECT_EQ(d.questions, (std::vector<std::string>{expected, expected}));
}

INSTANTIATE_TEST_SUITE_P(Texts, TaskValidation,
                         ::testing::Values(ValidationCase{"OnlyStartAndFinish", kPointLine, false,
                                                          0, "No turnpoints/areas are selected!"},
                                           ValidationCase{
                                               "TurnpointFirst", kPointTurnpoint, true, 0,
                                               "First Turnpoint is not a valid 'start'!"},
                                           ValidationCase{"EqualFinishLimits", kPointLine, true, -1,
                                                          "Finish hmin greater than hmax!"}),
                         [](const ::testing::TestParamInfo<ValidationCase>& info) {
                             return std::string(info.param.name);
                         });

// "Edit Data" on a stored task, a changed start height, saved: the task keeps its name and its
// place, and is stored anew with the new height.
TEST_F(TaskEditorHeadless, ReplacingATaskKeepsItsName) {
    Driver d;
    std::vector<std::string> before;
    uint32_t oldHandle = kNoRecord;
    int32_t oldHeight = 0;
    d.Do([&] {
        before = TaskNameTexts();
        oldHandle = TaskHandleAt(0);
        oldHeight = ReadTask(RecordBase(), oldHandle).startMaxHeight;
    });
    d.Key(1);
    FocusTo(d, kTpEditData);
    d.Push();
    d.Do([] { EXPECT_TRUE(TaskPageEditing()); });
    EditNumber(d, kTpStartHMax, 1);
    Save(d);
    d.Do([&] {
        EXPECT_EQ(TaskNameTexts(), before);
        EXPECT_NE(TaskHandleAt(0), oldHandle);
        EXPECT_EQ(ReadTask(RecordBase(), TaskHandleAt(0)).startMaxHeight, oldHeight + 100);
        EXPECT_EQ(CurrentTaskIndex(), 0);
        // The task was the one flown: the active task is the new record, with the new limit.
        // Its zones are the same, so it goes on where it was: nothing restarts the demo flight.
        EXPECT_EQ(ActiveRefs().taskHandle, TaskHandleAt(0));
        EXPECT_EQ(ActiveTask().startMaxHeight, oldHeight + 100);
        EXPECT_FALSE(CurrentTaskSwitched());
    });
    keyscript::Run(d);
    EXPECT_EQ(d.questions, std::vector<std::string>{"Save edited data to memory?"});
}

// Renaming a task ("Edit" on the drop-down) stores it under the new name without a question and
// removes the old name; its points are not stored again.
TEST_F(TaskEditorHeadless, RenamingStoresTheTaskUnderItsNewName) {
    Driver d;
    std::vector<std::string> before;
    std::vector<EditPoint> points;
    d.Do([&] { before = TaskNameTexts(); });
    d.Key(1);
    d.Do([&] { points = TaskEditList(); });
    // "Edit", the name with "0" typed in front of it, "Enter".
    d.Push().Key(1).Push().Key(1);
    d.Do([&] {
        std::vector<std::string> expected = before;
        expected[0] = before[0] + "0";
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(TaskNameTexts(), expected);
        ASSERT_EQ(TaskEditList().size(), points.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(TaskEditList()[i].state, points[i].state) << i;
    });
    keyscript::Run(d);
    EXPECT_TRUE(d.questions.empty());
}

// Deleting the current task makes the next one current and flown; deleting every task leaves the
// page with nothing to edit, delete or open.
TEST_F(TaskEditorHeadless, DeletingTheCurrentTaskMovesToTheNext) {
    Driver d;
    std::vector<std::string> before;
    d.Do([&] { before = TaskNameTexts(); });
    d.Key(1);
    FocusTo(d, kTpTask);
    d.Push().Key(4);
    d.Do([&] {
        ASSERT_EQ(TaskNameTexts().size(), before.size() - 1);
        EXPECT_EQ(TaskNameTexts()[0], before[1]);
        EXPECT_EQ(CurrentTaskIndex(), 0);
        EXPECT_EQ(ActiveRefs().taskHandle, TaskHandleAt(0));
        EXPECT_TRUE(CurrentTaskSwitched());
    });
    for (int i = 1; i < 4; ++i) d.Push().Key(4);
    d.Do([] {
        EXPECT_TRUE(TaskNames().entries.empty());
        EXPECT_EQ(DROPDOWN_GetNumItems(taskRecords[kTpTask].handle), 0);
    });
    d.Push().Key(1); // "Edit"
    d.Do([] {
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
        EXPECT_EQ(editSubState, kSubNavigate);
    });
    d.Push().Key(4); // "Del"
    FocusTo(d, kTpEditData);
    d.Push();
    d.Do([] {
        EXPECT_FALSE(TaskPageEditing());
        EXPECT_EQ(focusIndex[kGroup], kTpTask);
    });
    keyscript::Run(d);
    EXPECT_EQ(d.messages,
              (std::vector<std::string>{"Nothing to edit!", "Nothing to delete!", "No Task!"}));
    EXPECT_EQ(d.questions.size(), 5u);
}

// The edit mode as the pilot sees it: a new task with a start line, a turnpoint being edited.
// Adding a point hides the list of stored points with its label "add", which had the focus and
// its two frames around it in the page: the frames go with it. The screen around the label is
// what a repaint of the whole screen gives.
TEST_F(TaskEditorHeadless, AddedPointLeavesNoFrameOfTheHiddenList) {
    Driver d;
    d.Key(1);
    NewTask(d);
    FocusTo(d, kTpPoints);
    d.Push().Key(3).Push();
    d.Do([] {
        ASSERT_EQ(GetFocusedField(), &taskRecords[kTpAddList]);
        ASSERT_TRUE(WM_IsVisible(taskRecords[kTpAddList].labelHandle));
    });
    d.Push().Wait(2); // the point is added; the list and its label are hidden
    d.Do([] {
        const WM_HWIN label = taskRecords[kTpAddList].labelHandle;
        ASSERT_FALSE(WM_IsVisible(label));
        GUI_RECT r;
        WM_GetWindowRectEx(label, &r);
        const std::vector<uint8_t> shown = golden::Screen();
        GUI_RECT all{0, 0, LCD_XSIZE - 1, LCD_YSIZE - 1};
        WM_InvalidateArea(&all);
        GUI_Exec();
        const std::vector<uint8_t> repainted = golden::Screen();
        int stray = 0;
        for (int y = r.y0 - 2; y <= r.y1 + 2; ++y)
            for (int x = r.x0 - 2; x <= r.x1 + 2; ++x)
                if (shown[y * LCD_XSIZE + x] != repainted[y * LCD_XSIZE + x]) ++stray;
        EXPECT_EQ(stray, 0) << "pixels of the frames left around " << golden::Describe(r);
    });
    keyscript::Run(d);
}

TEST_F(TaskEditorHeadless, EditModePicture) {
    Driver d;
    d.Key(1);
    NewTask(d);
    AddPoint(d, "Bayreuth Stadt", kPointLine);
    FocusTo(d, kTpPoints);
    d.Push().Key(3).Push();
    d.TurnATo([] {
        return PointIndex("AD Bayreuth-Kulmbach") - LISTBOX_GetSel(taskRecords[kTpAddList].handle);
    });
    d.Push().Wait(2);
    d.Do([] {
        EXPECT_TRUE(golden::MatchesWindow("task-page-edit", MenuFrame(), golden::Screen().data()));
    });
    keyscript::Run(d);
}

// A store filled by the German waypoint file: a new task is refused with a message, and every
// task and point stored before is still there.
TEST_F(TaskEditorHeadless, FullStoreRefusesANewTask) {
    if (!std::filesystem::exists(home / "../shared/testdata/DE-waypoints.wht"))
        GTEST_SKIP() << "the shared real-world files are not beside this checkout";
    // With the German airspace the store is full (the points of the pilot's region alone would
    // not fill it).
    UseFiles({{"NX300WP.wht", "../shared/testdata/DE-waypoints.wht"},
              {"NX300AS.txt", "../shared/testdata/Germany-airspace.txt"}});

    Driver d;
    std::vector<std::string> tasks;
    std::vector<uint32_t> handles;
    size_t points = 0;
    uint32_t written = 0;
    d.Do([&] {
        tasks = TaskNameTexts();
        for (size_t i = 0; i < tasks.size(); ++i) handles.push_back(TaskHandleAt(int(i)));
        points = PointNames().entries.size();
        written = RecordArea().writeOffset;
        EXPECT_GT(points, 900u);
    });
    d.Key(1);
    NewTask(d);
    d.Do([] { ASSERT_GE(PointNames().entries.size(), 3u); });
    // Three of the file's points.
    for (int kind : {kPointLine, kPointTurnpoint, kPointLine}) {
        FocusTo(d, kTpPoints);
        d.Push().Key(3).Push().TurnA(kind == kPointTurnpoint ? 5 : 1).Push();
        d.Push().TurnATo(
            [kind] { return kind - DROPDOWN_GetSel(taskRecords[kTpPointType].handle); });
        d.Push();
        FocusTo(d, kTpOk);
        d.Push().Push();
    }
    Save(d);
    d.Do([&] {
        EXPECT_EQ(TaskNameTexts(), tasks);
        for (size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(TaskHandleAt(int(i)), handles[i]);
        EXPECT_EQ(PointNames().entries.size(), points);
        EXPECT_EQ(RecordArea().writeOffset, written);
        EXPECT_EQ(menuLock, 0);
    });
    keyscript::Run(d);
    ASSERT_FALSE(d.messages.empty());
    EXPECT_EQ(d.messages.back(), "Memory full! Task not saved.");
}

} // namespace

namespace {

// Sets a number field to `target` with first-axis detents (at most 120 per pass).
void SetNumberTo(Driver& d, int record, int32_t target, int32_t step) {
    FocusTo(d, record);
    d.Push();
    for (int i = 0; i < 4; ++i)
        d.TurnATo([record, target, step] {
            return std::clamp((target - taskRecords[record].value) / step, -120, 120);
        });
    d.Push();
}

// A "DAA" task: an added point starts as a circle area of 10.00 km; a segment entered as
// direction 350° and half angle 20° is stored from 330° to 10° and read back as it was entered.
TEST_F(TaskEditorHeadless, AreaPointsAndASegmentAcrossNorth) {
    Driver d;
    d.Key(1);
    NewTask(d);
    d.Do([] {
        // The task defaults "Radius 1" 0.5 km and "Radius 2" 10.0 km.
        EXPECT_EQ(taskRecords[kTpR1].value, 50);
        EXPECT_EQ(taskRecords[kTpR2].value, 1000);
    });
    FocusTo(d, kTpType);
    d.Push().TurnA(kTaskDaa).Push();
    FocusTo(d, kTpAutoAngle);
    d.Push(); // "Auto Angle" off: the direction is the pilot's
    AddPoint(d, "Bayreuth Stadt", kPointCircle);
    AddPoint(d, "AD Bayreuth-Kulmbach", kPointCircleArea);
    d.Do([] {
        ASSERT_EQ(TaskEditList().size(), 2u);
        EXPECT_EQ(TaskEditList()[1].kind, kPointCircleArea);
        EXPECT_EQ(TaskEditList()[1].param1, 1000);
    });
    // A segment: type first, then its fields, then "OK".
    FocusTo(d, kTpPoints);
    d.Push().Key(3).Push();
    d.TurnATo(
        [] { return PointIndex("Pegnitz") - LISTBOX_GetSel(taskRecords[kTpAddList].handle); });
    d.Push();
    d.Push().TurnATo(
        [] { return kPointSegmentArea - DROPDOWN_GetSel(taskRecords[kTpPointType].handle); });
    d.Push();
    SetNumberTo(d, kTpDir, 35000, 100);
    SetNumberTo(d, kTpHalfAngle, 2000, 100);
    FocusTo(d, kTpOk);
    d.Push().Push();
    AddPoint(d, "Creussen", kPointCircle);
    Save(d);
    d.Do([] {
        int index = TaskIndex("01");
        ASSERT_GE(index, 0);
        const uint8_t* base = RecordBase();
        Task t = ReadTask(base, TaskHandleAt(index));
        EXPECT_EQ(t.kind, kTaskDaa);
        AreaList list = ReadAreaList(base, t.pointList);
        ASSERT_EQ(list.count(), 2u);
        EXPECT_EQ(RecordKind(base, list.item(0)), kPointCircleArea);
        SegmentValues s = AreaSegmentValues(base, list.item(1));
        EXPECT_EQ(s.startAngle, 33000);
        EXPECT_EQ(s.endAngle, 1000);
        // The page shows the stored task again: the segment reads as it was entered.
        ASSERT_EQ(TaskEditList().size(), 4u);
        EXPECT_EQ(TaskEditList()[2].kind, kPointSegmentArea);
        EXPECT_EQ(TaskEditList()[2].direction, 35000);
        EXPECT_EQ(TaskEditList()[2].halfAngle, 2000);
    });
    keyscript::Run(d);
    EXPECT_TRUE(d.messages.empty());
}

// With all 50 task slots taken, a new task is refused with a message and nothing is stored.
TEST_F(TaskEditorHeadless, FullTaskTableRefusesANewTask) {
    Driver d;
    std::vector<std::string> names;
    uint32_t written = 0;
    d.Do([&] {
        Task copy = ReadTask(RecordBase(), TaskHandleAt(0));
        for (int i = 0; TaskNames().entries.size() < 50; ++i) {
            copy.name = "Copy " + std::to_string(i);
            ASSERT_EQ(SaveTask(copy).result, TaskResult::Ok);
        }
        names = TaskNameTexts();
        written = RecordArea().writeOffset;
    });
    d.Key(1);
    NewTask(d);
    BuildRace(d);
    Save(d);
    d.Do([&] {
        EXPECT_EQ(TaskNameTexts(), names);
        EXPECT_EQ(RecordArea().writeOffset, written);
        EXPECT_FALSE(TaskPageEditing());
        EXPECT_EQ(menuLock, 0);
    });
    keyscript::Run(d);
    EXPECT_EQ(d.messages, std::vector<std::string>{"Task memory full! Task not saved."});
}

} // namespace
