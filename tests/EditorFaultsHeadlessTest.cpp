// The task and waypoint editors keep every stored task and point: refused, cancelled and
// interrupted edits change nothing stored and leave the pages showing what is stored; an edit acts
// on the task or point that the pilot sees; the page, the demo flight, "TMan" and the monitor
// follow one current task. Driven through the key latches as a pilot would.
#include "core/kit/DIALOG.h"
#include "map/view/MapView.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/DemoFlight.h"
#include "task/TaskData.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/pages/TaskManager.h"
#include "task/pages/TaskPage.h"
#include "tests/EditorInvariants.h"
#include "tests/KeyScript.h"
#include "ui/MainPage.h"
#include "ui/SoftKeys.h"
#include "waypoints/Waypoint.h"
#include "waypoints/pages/WptPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using keyscript::Driver;

constexpr int kTaskGroup = 0;
constexpr int kWptGroup = 5;

std::vector<std::string> TaskNameTexts() {
    std::vector<std::string> names;
    for (const NameEntry& e : TaskNames().entries) names.push_back(e.name);
    return names;
}

int TaskIndex(const std::string& name) {
    auto names = TaskNameTexts();
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

int NameIndex(const NameList& list, const std::string& name) {
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> DropdownTexts(WM_HWIN dd) {
    std::vector<std::string> out;
    for (int i = 0; i < DROPDOWN_GetNumItems(dd); ++i) {
        char text[80] = "";
        DROPDOWN_GetItemText(dd, static_cast<unsigned>(i), text, sizeof text);
        out.push_back(text);
    }
    return out;
}

std::vector<std::string> NameTexts(const NameList& list) {
    std::vector<std::string> out;
    for (const NameEntry& e : list.entries) out.push_back(e.name);
    return out;
}

std::string Text(WM_HWIN h) {
    char text[100] = "";
    TEXT_GetText(h, text, sizeof text);
    return text;
}

// The stored points of a task: start, the list's items, finish.
std::vector<uint32_t> TaskPoints(uint32_t handle) {
    std::vector<uint32_t> out;
    const uint8_t* base = RecordBase();
    if (handle == kNoRecord || !base) return out;
    Task t = ReadTask(base, handle);
    out.push_back(t.startZone);
    bool area = RecordKind(base, t.pointList) != kTurnpointListKind;
    for (uint32_t h : area ? ReadAreaList(base, t.pointList).handles
                           : ReadTurnpointList(base, t.pointList).handles)
        out.push_back(h);
    out.push_back(t.finishZone);
    return out;
}

std::vector<uint32_t> EditListStates() {
    std::vector<uint32_t> out;
    for (const EditPoint& e : TaskEditList()) out.push_back(static_cast<uint32_t>(e.state));
    return out;
}

// --- the "Task" page ----------------------------------------------------------------------------

int PointIndex(const std::string& name) {
    int i = NameIndex(PointNames(), name);
    if (i < 0) ADD_FAILURE() << name << " is not a stored point";
    return std::max(i, 0);
}

void TaskFocusTo(Driver& d, int record) {
    d.TurnATo([record] { return record - focusIndex[kTaskGroup]; });
}

// "New" on the "Task" drop-down, the name "01" (or no name), "Enter": the new task is edited.
void NewTask(Driver& d, bool named = true) {
    TaskFocusTo(d, kTpTask);
    d.Push().Key(3);
    if (named) d.Push().TurnB(1).Push();
    d.Key(1);
}

void AddPoint(Driver& d, const std::string& name, int kind) {
    TaskFocusTo(d, kTpPoints);
    d.Push().Key(3).Push();
    d.TurnATo([name] { return PointIndex(name) - LISTBOX_GetSel(taskRecords[kTpAddList].handle); });
    d.Push();
    d.Push().TurnATo([kind] { return kind - DROPDOWN_GetSel(taskRecords[kTpPointType].handle); });
    d.Push();
    TaskFocusTo(d, kTpOk);
    d.Push().Push();
}

void BuildRace(Driver& d) {
    AddPoint(d, "Bayreuth Stadt", kPointLine);
    AddPoint(d, "AD Bayreuth-Kulmbach", kPointTurnpoint);
    AddPoint(d, "Creussen", kPointLine);
}

void SaveTaskEdit(Driver& d) {
    TaskFocusTo(d, kTpEditData);
    d.Push();
}

// "Edit" on the "Task" drop-down, "0" typed behind the name, "Enter".
void RenameTask(Driver& d) {
    TaskFocusTo(d, kTpTask);
    d.Push().Key(1).Push().Key(1);
}

// Chooses the task `name` in the "Task" drop-down (a running task is given up when asked).
void ChooseTask(Driver& d, const std::string& name) {
    TaskFocusTo(d, kTpTask);
    d.Push().TurnATo(
        [name] { return TaskIndex(name) - DROPDOWN_GetSel(taskRecords[kTpTask].handle); });
    d.Push();
}

// A copy of the first stored task under another name, as if the pilot had stored it before.
void StoreTaskCopy(const std::string& name) {
    Task copy = ReadTask(RecordBase(), TaskHandleAt(0));
    copy.name = name;
    ASSERT_EQ(SaveTask(copy).result, TaskResult::Ok);
}

class EditorFaults : public keyscript::SampleDataUnit {};

// Every refused save: the message, nothing stored changed, the "Task" list holding exactly the
// stored names and the page showing the stored current task; "Edit Data" and a save afterwards
// store the current task as it was, never the refused edit over it.
struct TaskRefusal {
    const char* name;
    const char* takenName; // stored before the story; "" for none, "@0" for the first name + "0"
    std::function<void(Driver&)> story;
    const char* message;
};
void PrintTo(const TaskRefusal& c, std::ostream* os) {
    *os << c.name;
}
class TaskRefusals : public EditorFaults, public ::testing::WithParamInterface<TaskRefusal> {};

TEST_P(TaskRefusals, ChangeNothingAndShowTheStore) {
    const TaskRefusal& c = GetParam();
    Driver d;
    editcheck::StoreImage image;
    std::vector<std::string> names;
    uint32_t current = kNoRecord;
    std::vector<uint32_t> points;
    d.Do([&] {
        std::string taken = c.takenName;
        if (taken == "@0") taken = TaskNames().entries[0].name + "0";
        if (!taken.empty()) StoreTaskCopy(taken);
        image = editcheck::TakeStoreImage();
        names = TaskNameTexts();
        current = TaskHandleAt(CurrentTaskIndex());
        points = TaskPoints(current);
    });
    d.Key(1);
    c.story(d);
    d.Do([&] {
        ASSERT_FALSE(d.messages.empty());
        EXPECT_EQ(d.messages.back(), c.message);
        EXPECT_EQ(editcheck::StoreChange(image), "");
        EXPECT_EQ(TaskNameTexts(), names);
        EXPECT_EQ(DropdownTexts(taskRecords[kTpTask].handle), names);
        EXPECT_EQ(TaskHandleAt(CurrentTaskIndex()), current);
        EXPECT_EQ(EditListStates(), points);
        EXPECT_EQ(menuLock, 0);
    });
    // "Edit Data" and a save without changes: the current task keeps its points.
    TaskFocusTo(d, kTpEditData);
    d.Push().Push();
    d.Do([&] {
        EXPECT_EQ(TaskNameTexts(), names);
        EXPECT_EQ(TaskPoints(TaskHandleAt(CurrentTaskIndex())), points);
    });
    keyscript::Run(d);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TaskRefusals,
    ::testing::Values(TaskRefusal{"NewTaskWithATakenName", "01",
                                  [](Driver& d) {
                                      NewTask(d);
                                      BuildRace(d);
                                      SaveTaskEdit(d);
                                  },
                                  "Task name exists! Task not saved."},
                      TaskRefusal{"NewTaskWithoutAName", "",
                                  [](Driver& d) {
                                      NewTask(d, false);
                                      BuildRace(d);
                                      SaveTaskEdit(d);
                                  },
                                  "No name! Task not saved."},
                      TaskRefusal{"RenamedToATakenName", "@0", [](Driver& d) { RenameTask(d); },
                                  "Task name exists! Task not saved."}),
    [](const ::testing::TestParamInfo<TaskRefusal>& info) { return std::string(info.param.name); });

// "Del" on the open "Task" list deletes the task the pilot sees highlighted, and the current task
// stays the one flown.
struct DeleteCase {
    const char* name;
    const char* highlighted;
};
class DeleteHighlighted : public EditorFaults, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteHighlighted, DeletesWhatIsShown) {
    const std::string target = GetParam().highlighted;
    Driver d;
    std::vector<std::string> names;
    d.Do([&] { names = TaskNameTexts(); });
    d.Key(1);
    TaskFocusTo(d, kTpTask);
    d.Push().TurnATo(
        [target] { return TaskIndex(target) - DROPDOWN_GetSel(taskRecords[kTpTask].handle); });
    d.Key(4);
    d.Do([&] {
        std::vector<std::string> expected = names;
        expected.erase(std::find(expected.begin(), expected.end(), target));
        EXPECT_EQ(TaskNameTexts(), expected);
        EXPECT_EQ(DropdownTexts(taskRecords[kTpTask].handle), expected);
    });
    d.Key(1);
    d.Do([] { EXPECT_EQ(editcheck::CurrentTaskDisagreement(), ""); });
    keyscript::Run(d);
    EXPECT_EQ(d.questions, std::vector<std::string>{"Delete task?"});
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteHighlighted,
                         ::testing::Values(DeleteCase{"AnotherTask", "Race line 1 TP"},
                                           DeleteCase{"TheCurrentTask", "Area task"}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) {
                             return std::string(info.param.name);
                         });

// After every way a new task's edit can end, the page's current task, the active task, the demo
// flight and "TMan" name the same task once the menus are closed.
struct CurrentCase {
    const char* name;
    std::vector<int> answers;
    bool valid;
};
class OneCurrentTask : public EditorFaults, public ::testing::WithParamInterface<CurrentCase> {};

TEST_P(OneCurrentTask, PageFlightManagerAndMonitorAgree) {
    const CurrentCase& c = GetParam();
    Driver d;
    d.Key(1);
    ChooseTask(d, "Race line 1 TP");
    NewTask(d);
    if (c.valid) {
        BuildRace(d);
    } else {
        AddPoint(d, "Bayreuth Stadt", kPointLine);
        AddPoint(d, "Creussen", kPointLine);
    }
    d.Do([&] { d.answers.assign(c.answers.begin(), c.answers.end()); });
    SaveTaskEdit(d);
    d.Key(1);
    d.Do([] { EXPECT_EQ(editcheck::CurrentTaskDisagreement(), ""); });
    // "TA:" and "TMan": the manager shows the same task.
    d.Push().TurnA(1).Push().Key(3);
    d.Do([] {
        ASSERT_NE(TaskManagerWindow(), 0);
        EXPECT_EQ(editcheck::CurrentTaskDisagreement(), "");
    });
    d.Key(1);
    keyscript::Run(d);
}

INSTANTIATE_TEST_SUITE_P(Cases, OneCurrentTask,
                         ::testing::Values(CurrentCase{"SavedNewTask", {1}, true},
                                           CurrentCase{"CancelledSaveQuestion", {0}, true},
                                           CurrentCase{"CancelledValidation", {0}, false}),
                         [](const ::testing::TestParamInfo<CurrentCase>& info) {
                             return std::string(info.param.name);
                         });

// The running task keeps its recorded start and its picked targets through a rename; a change of
// its zones asks first and only then starts it afresh.
struct RunningCase {
    const char* name;
    bool rename;
    std::vector<int> answers; // for a change of zones: the save question, the running question
    bool keepsStart;
};
class RunningTask : public EditorFaults, public ::testing::WithParamInterface<RunningCase> {};

TEST_P(RunningTask, KeepsItsStartUnlessItsZonesChange) {
    const RunningCase& c = GetParam();
    const Position picked{49 * 36000 + 30000, 11 * 36000 + 20000};
    Driver d;
    editcheck::StoreImage image;
    uint32_t before = kNoRecord;
    d.Do([&] {
        before = ActiveRefs().taskHandle;
        ASSERT_EQ(before, TaskHandleAt(CurrentTaskIndex()));
        ActiveTask().RecordStart(1023, 1350, 120);
        AreaTargets t = WorkingTargets();
        t.task = before;
        for (int i = 0; i < kTargetsPerTask; ++i) t.targets[static_cast<size_t>(i)] = picked;
        StoreTargets(t);
        // As "TMan" leaves them: the active task flies the picked targets.
        for (int i = 1; i + 1 < ActiveTask().pointCount; ++i)
            ActiveTask().points[static_cast<size_t>(i)] = picked;
        image = editcheck::TakeStoreImage();
    });
    d.Key(1);
    if (c.rename) {
        RenameTask(d);
    } else {
        TaskFocusTo(d, kTpEditData);
        d.Push();
        TaskFocusTo(d, kTpPoints);
        d.Push().TurnA(1).Key(2); // "Edit" on the first area
        TaskFocusTo(d, kTpR1);
        d.Push().TurnB(1).Push();
        TaskFocusTo(d, kTpOk);
        d.Push().Push();
        d.Do([&] { d.answers.assign(c.answers.begin(), c.answers.end()); });
        SaveTaskEdit(d);
    }
    d.Key(1).Wait(30);
    d.Do([&] {
        EXPECT_EQ(editcheck::CurrentTaskDisagreement(), "");
        uint32_t now = ActiveRefs().taskHandle;
        if (c.keepsStart) {
            EXPECT_EQ(ActiveTask().startTime, 1023);
            if (c.rename) {
                EXPECT_NE(now, before);
                uint8_t slot = FindTargets(now);
                ASSERT_NE(slot, kNoTargetSlot);
                EXPECT_EQ(ReadTargets(slot).targets[0], picked);
                EXPECT_EQ(ActiveTask().points[1], picked);
            } else {
                // The change was given up: nothing stored changed.
                EXPECT_EQ(now, before);
                EXPECT_EQ(editcheck::StoreChange(image), "");
            }
        } else {
            EXPECT_NE(now, before);
            EXPECT_EQ(ActiveTask().startTime, kTimeNotSet);
        }
    });
    keyscript::Run(d);
    if (!c.rename) {
        ASSERT_EQ(d.questions.size(), 2u);
        EXPECT_EQ(d.questions[1], "A task is running! Clear task?");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunningTask,
    ::testing::Values(RunningCase{"Renamed", true, {}, true},
                      RunningCase{"ZonesChangedAndCleared", false, {1, 1}, false},
                      RunningCase{"ZonesChangeRefused", false, {1, 0}, true}),
    [](const ::testing::TestParamInfo<RunningCase>& info) { return std::string(info.param.name); });

// "M1/M2" while a point is edited is locked, as "Main" and "Page" are: the unsaved edit stays on
// the page, with its focus, and the three keys show no label while the lock holds.
TEST_F(EditorFaults, MenuKeysAreLockedWhileATaskIsEdited) {
    Driver d;
    d.Key(1);
    TaskFocusTo(d, kTpEditData);
    d.Push();
    TaskFocusTo(d, kTpPoints);
    d.Push().Key(2);
    TaskFocusTo(d, kTpR1);
    d.Do([] {
        ASSERT_EQ(focusIndex[kTaskGroup], kTpR1);
        EXPECT_EQ(GetSoftKeyLabels(), &kLabelsMenuLocked);
    });
    d.Key(4).Key(4).Key(1).Key(2);
    d.Do([] {
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
        EXPECT_EQ(menuSet, 0);
        EXPECT_EQ(focusGroup, kTaskGroup);
        EXPECT_EQ(focusIndex[kTaskGroup], kTpR1);
        EXPECT_TRUE(TaskPageEditing());
        EXPECT_EQ(menuLock, 1);
    });
    keyscript::Run(d);
}

// --- the "Wpt" page ---------------------------------------------------------------------------

void WptFocusTo(Driver& d, int record) {
    d.TurnATo([record] { return record - focusIndex[kWptGroup]; });
}

void OpenWpt(Driver& d) {
    d.Key(1).Key(4).Key(2);
    d.Do([] { ASSERT_EQ(focusGroup, kWptGroup); });
}

// Chooses the airfield `name` in the "Name" drop-down with a push.
void ChooseAirfield(Driver& d, const std::string& name) {
    WptFocusTo(d, kWpName);
    d.Push().TurnATo([name] {
        return NameIndex(AirfieldNames(), name) - DROPDOWN_GetSel(wptPageRecords[kWpName].handle);
    });
    d.Push();
}

// "Edit" on the open "Name" drop-down, "0" typed behind the name, "Enter".
void RenamePoint(Driver& d) {
    WptFocusTo(d, kWpName);
    d.Push().Key(1).Push().Key(1);
}

Position FieldsPosition() {
    const FieldRecord* r = wptPageRecords;
    return Position{r[kWpLat].value * 36000 + r[kWpLatRest].value,
                    r[kWpLon].value * 36000 + r[kWpLonRest].value};
}

// The fields show the stored point that the drop-down selects.
void ExpectFieldsShowTheSelection() {
    int sel = DROPDOWN_GetSel(wptPageRecords[kWpName].handle);
    const auto& e = AirfieldNames().entries;
    ASSERT_TRUE(sel >= 0 && sel < static_cast<int>(e.size()));
    uint32_t offset = e[static_cast<size_t>(sel)].value;
    EXPECT_EQ(FieldsPosition(), ReadWaypointPosition(RecordBase(), offset));
    EXPECT_EQ(airfieldFrameRecords[1].value, ReadWaypointElevation(RecordBase(), offset));
}

// The name list turned to another point and closed with a soft key, then "Edit" and a new name:
// the renamed record carries the data of the point it was made from, and the list and the fields
// agree afterwards.
struct CloseKeyCase {
    const char* name;
    int key;
    std::vector<int> answers;
};
class RenameAfterTurning : public EditorFaults,
                           public ::testing::WithParamInterface<CloseKeyCase> {};

TEST_P(RenameAfterTurning, KeepsThePointsOwnData) {
    Driver d;
    std::vector<Airfield> before;
    d.answers.assign(GetParam().answers.begin(), GetParam().answers.end());
    d.Do([&] {
        for (const NameEntry& e : AirfieldNames().entries)
            before.push_back(ReadAirfield(RecordBase(), e.value));
    });
    OpenWpt(d);
    ChooseAirfield(d, "Bayreuth");
    WptFocusTo(d, kWpName);
    d.Push().TurnATo([] {
        return NameIndex(AirfieldNames(), "Amberg-Rammertshof") -
               DROPDOWN_GetSel(wptPageRecords[kWpName].handle);
    });
    d.Key(GetParam().key);
    d.Do([] { ExpectFieldsShowTheSelection(); });
    RenamePoint(d);
    d.Do([&] {
        EXPECT_EQ(editcheck::NameListFault(), "");
        ExpectFieldsShowTheSelection();
        // Every airfield's data is stored under its own name or that name with a "0" behind it.
        for (const Airfield& a : before) {
            int i = NameIndex(AirfieldNames(), a.name);
            if (i < 0) i = NameIndex(AirfieldNames(), a.name + "0");
            ASSERT_GE(i, 0) << a.name << " is gone";
            Airfield now =
                ReadAirfield(RecordBase(), AirfieldNames().entries[static_cast<size_t>(i)].value);
            EXPECT_EQ(now.position, a.position) << a.name;
            EXPECT_EQ(now.elevation, a.elevation) << a.name;
            EXPECT_EQ(now.frequency, a.frequency) << a.name;
        }
    });
    keyscript::Run(d);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenameAfterTurning,
                         ::testing::Values(CloseKeyCase{"Cancel", 2, {}},
                                           CloseKeyCase{"DelThenCancel", 4, {0}}),
                         [](const ::testing::TestParamInfo<CloseKeyCase>& info) {
                             return std::string(info.param.name);
                         });

// A taken or empty name is refused before anything is written: the store, the name lists and the
// drop-down stay as they were.
struct PointRefusal {
    const char* name;
    const char* takenName; // an airfield stored under this name before the story ("" for none)
    std::function<void(Driver&)> story;
    const char* message;
};
class PointRefusals : public EditorFaults, public ::testing::WithParamInterface<PointRefusal> {};

TEST_P(PointRefusals, ChangeNothing) {
    const PointRefusal& c = GetParam();
    Driver d;
    editcheck::StoreImage image;
    std::vector<std::string> names;
    d.Do([&] {
        if (*c.takenName) {
            Airfield a = ReadAirfield(RecordBase(), AirfieldNames().entries[0].value);
            a.name = c.takenName;
            uint32_t offset = AddAirfield(a);
            ASSERT_NE(offset, kNoRecord);
            InsertName(AirfieldNames(), offset);
            InsertName(PointNames(), offset);
        }
        image = editcheck::TakeStoreImage();
        names = NameTexts(AirfieldNames());
    });
    OpenWpt(d);
    c.story(d);
    d.Do([&] {
        ASSERT_FALSE(d.messages.empty());
        EXPECT_EQ(d.messages.back(), c.message);
        EXPECT_EQ(editcheck::StoreChange(image), "");
        EXPECT_EQ(NameTexts(AirfieldNames()), names);
        EXPECT_EQ(DropdownTexts(wptPageRecords[kWpName].handle), names);
        EXPECT_EQ(editcheck::NameListFault(), "");
        ExpectFieldsShowTheSelection();
        EXPECT_EQ(menuLock, 0);
    });
    keyscript::Run(d);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointRefusals,
                         ::testing::Values(PointRefusal{"RenamedToATakenName", "Bayreuth0",
                                                        [](Driver& d) {
                                                            ChooseAirfield(d, "Bayreuth");
                                                            RenamePoint(d);
                                                        },
                                                        "Name exists! Point not saved."},
                                           PointRefusal{"NewPointWithATakenName", "0",
                                                        [](Driver& d) {
                                                            WptFocusTo(d, kWpName);
                                                            d.Push().Key(3).Push().Key(1);
                                                            WptFocusTo(d, kWpEditData);
                                                            d.Push();
                                                        },
                                                        "Name exists! Point not saved."},
                                           PointRefusal{"NewPointWithoutAName", "",
                                                        [](Driver& d) {
                                                            WptFocusTo(d, kWpName);
                                                            d.Push().Key(3).Key(1);
                                                            WptFocusTo(d, kWpEditData);
                                                            d.Push();
                                                        },
                                                        "No name! Point not saved."}),
                         [](const ::testing::TestParamInfo<PointRefusal>& info) {
                             return std::string(info.param.name);
                         });

// The remark keyboard cancelled during a data edit: the edit goes on, and the pilot's answer to
// the save question decides what is stored; the fields show what is stored.
struct RemarkCase {
    const char* name;
    int answer;
    int32_t stored;
};
class RemarkCancel : public EditorFaults, public ::testing::WithParamInterface<RemarkCase> {};

TEST_P(RemarkCancel, KeepsTheEdit) {
    Driver d;
    d.answers = {GetParam().answer};
    OpenWpt(d);
    ChooseAirfield(d, "Amberg-Rammertshof");
    d.Do([] { ASSERT_EQ(airfieldFrameRecords[1].value, 460); });
    WptFocusTo(d, kWpEditData);
    d.Push();
    WptFocusTo(d, kWptPageRecordCount + 1); // "H"
    d.Push().TurnB(5).Push();
    WptFocusTo(d, kWptPageRecordCount + 2); // "Descr"
    d.Push().Key(2);                        // the keyboard, "Cancel"
    d.Do([] { EXPECT_EQ(menuLock, 1); });
    WptFocusTo(d, kWpEditData);
    d.Push();
    d.Do([] {
        int i = NameIndex(AirfieldNames(), "Amberg-Rammertshof");
        ASSERT_GE(i, 0);
        int32_t stored = ReadWaypointElevation(
            RecordBase(), AirfieldNames().entries[static_cast<size_t>(i)].value);
        EXPECT_EQ(stored, GetParam().stored);
        EXPECT_EQ(airfieldFrameRecords[1].value, stored);
        EXPECT_EQ(menuLock, 0);
    });
    keyscript::Run(d);
    EXPECT_EQ(d.questions, std::vector<std::string>{"Save edited data to \nFlash memory?"});
}

INSTANTIATE_TEST_SUITE_P(Cases, RemarkCancel,
                         ::testing::Values(RemarkCase{"Saved", 1, 960},
                                           RemarkCase{"Discarded", 0, 460}),
                         [](const ::testing::TestParamInfo<RemarkCase>& info) {
                             return std::string(info.param.name);
                         });

// After points were added or deleted, the go-to text, the go-to list's row and the navigation
// target name the same point.
struct GotoCase {
    const char* name;
    std::function<void(Driver&)> story;
};
class GotoAfterEdit : public EditorFaults, public ::testing::WithParamInterface<GotoCase> {};

TEST_P(GotoAfterEdit, TextListAndTargetAgree) {
    Driver d;
    // The sixth row of the go-to list becomes the target.
    d.TurnA(1).Push().TurnA(5).Push();
    d.Do([] { ASSERT_EQ(GetGotoTarget().targetHandle, PointNames().entries[5].value); });
    OpenWpt(d);
    GetParam().story(d);
    d.Key(1).Wait(2);
    d.Do([] {
        uint32_t h = GetGotoTarget().targetHandle;
        ASSERT_NE(h, kNoRecord);
        int row = NameIndex(PointNames(), ReadWaypointName(RecordBase(), h));
        ASSERT_GE(row, 0) << "the target is no stored point";
        EXPECT_EQ(PointNames().entries[static_cast<size_t>(row)].value, h);
        WM_HWIN list = WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGETLIST);
        EXPECT_EQ(LISTBOX_GetSel(list), row);
        EXPECT_EQ(Text(WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGET)),
                  PointNames().entries[static_cast<size_t>(row)].name);
    });
    keyscript::Run(d);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GotoAfterEdit,
    ::testing::Values(GotoCase{"PointAddedBefore",
                               [](Driver& d) {
                                   WptFocusTo(d, kWpName);
                                   d.Push().Key(3).Push().Key(1);
                                   WptFocusTo(d, kWpEditData);
                                   d.Push();
                               }},
                      GotoCase{"PointDeletedBefore",
                               [](Driver& d) {
                                   WptFocusTo(d, kWpName);
                                   d.Push().TurnATo([] {
                                       return NameIndex(AirfieldNames(),
                                                        PointNames().entries[0].name) -
                                              DROPDOWN_GetSel(wptPageRecords[kWpName].handle);
                                   });
                                   d.Key(4);
                               }},
                      GotoCase{"TargetDeleted",
                               [](Driver& d) {
                                   WptFocusTo(d, kWpName);
                                   d.Push().TurnATo([] {
                                       uint32_t h = GetGotoTarget().targetHandle;
                                       return NameIndex(AirfieldNames(),
                                                        ReadWaypointName(RecordBase(), h)) -
                                              DROPDOWN_GetSel(wptPageRecords[kWpName].handle);
                                   });
                                   d.Key(4);
                               }}),
    [](const ::testing::TestParamInfo<GotoCase>& info) { return std::string(info.param.name); });

// --- "TMan" ---------------------------------------------------------------------------------

// "set WP" and a point chosen with the cursor: the push and "OK" both take it.
struct PickCase {
    const char* name;
    bool push;
};
class PickTargetKeys : public EditorFaults, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickTargetKeys, TakeThePick) {
    Driver d;
    Position chosen;
    d.Push().TurnA(1).Push().Key(3);
    d.TurnATo([] { return kTmSetWp - focusIndex[kTaskManagerGroup]; });
    d.Push();
    d.Do([] { ASSERT_TRUE(MapCursorActive()); });
    d.TurnA(4).TurnB(-3);
    d.Do([&] { chosen = MapCursorTarget(); });
    if (GetParam().push)
        d.Push();
    else
        d.Key(1);
    d.Do([&] {
        EXPECT_FALSE(MapCursorActive());
        EXPECT_EQ(GetSoftKeyState(), kStateTaskManager);
        EXPECT_EQ(WorkingTargets().targets[0], chosen);
        EXPECT_TRUE(TargetsChanged());
    });
    d.Key(1);
    d.Do([&] {
        uint8_t slot = FindTargets(ActiveRefs().taskHandle);
        ASSERT_NE(slot, kNoTargetSlot);
        EXPECT_EQ(ReadTargets(slot).targets[0], chosen);
    });
    keyscript::Run(d);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickTargetKeys,
                         ::testing::Values(PickCase{"Push", true}, PickCase{"OkKey", false}),
                         [](const ::testing::TestParamInfo<PickCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
