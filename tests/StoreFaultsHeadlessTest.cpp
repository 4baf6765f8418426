// The pilot's points, tasks and targets in the running unit, driven through the keys: a deleted
// emergency target gives way to the field the list now shows (and no points at all to no
// target), the running task is deleted only after the question, a cancelled name on the "Task"
// page leaves the page showing one task, and a data edit keeps a stored remark longer than the
// field.
#include "catalogue/Catalogue.h"
#include "core/kit/DIALOG.h"
#include "core/state/FlightState.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/pages/TaskPage.h"
#include "tests/EditorInvariants.h"
#include "tests/KeyScript.h"
#include "ui/EmergencyList.h"
#include "ui/MainPage.h"
#include "ui/SoftKeys.h"
#include "waypoints/Waypoint.h"
#include "waypoints/pages/WptPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using keyscript::Driver;

constexpr int kWptGroup = 5;
constexpr int kTaskGroup = 0;

int NameIndex(const NameList& list, const std::string& name) {
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i].name == name) return static_cast<int>(i);
    return -1;
}

void FocusTo(Driver& d, int group, int record) {
    d.TurnATo([group, record] { return record - focusIndex[group]; });
}

// From the main page to the "Wpt" page (its "Type" starts on the airfields), the airfield `name`
// chosen in "Name".
void ChooseAirfield(Driver& d, const std::string& name) {
    d.Key(1).Key(4).Key(2);
    FocusTo(d, kWptGroup, kWpName);
    d.Push().TurnATo([name] {
        return NameIndex(AirfieldNames(), name) - DROPDOWN_GetSel(wptPageRecords[kWpName].handle);
    });
    d.Push();
}

std::string SelectedTargetText() {
    WM_HWIN list = WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGETLIST);
    char text[80] = "";
    LISTBOX_GetItemText(list, static_cast<unsigned>(LISTBOX_GetSel(list)), text, sizeof text);
    return text;
}

using StoreFaultsHeadless = keyscript::SampleDataUnit;

// "EM:" flies to a reachable field; the pilot deletes that field on the "Wpt" page. The target
// is the field the list now shows in its row, and the screen names what the unit steers to.
// With every point deleted there is no target left to steer to.
TEST_F(StoreFaultsHeadless, ADeletedEmergencyTargetGivesWayToTheListedField) {
    Driver d;
    d.answers = {1};
    std::string target;
    d.Do([&] {
        SetMainNavMode(kNavEmergency);
        FillTargetList(kNavEmergency);
        ASSERT_FALSE(EmergencyList().empty());
        SelectTarget(0, kNavEmergency);
        target = ListedPointName(GetGotoTarget().targetHandle);
        ASSERT_GE(NameIndex(AirfieldNames(), target), 0);
    });
    d.Do([&] { /* the name is known from here on */ });
    // The field's name is only known when the first check ran: the turn is computed then.
    d.Key(1).Key(4).Key(2);
    FocusTo(d, kWptGroup, kWpName);
    d.Push().TurnATo([&] {
        return NameIndex(AirfieldNames(), target) - DROPDOWN_GetSel(wptPageRecords[kWpName].handle);
    });
    d.Push();
    d.Push().Key(4); // "Del", answered "OK"
    d.Do([&] {
        EXPECT_EQ(NameIndex(AirfieldNames(), target), -1);
        EXPECT_EQ(editcheck::TargetFault(), "");
    });
    d.Key(1); // "Main"
    d.Do([&] {
        const std::vector<EmergencyEntry>& fields = EmergencyList();
        ASSERT_FALSE(fields.empty());
        const int row = SelectionWord(kNavModeReachable);
        ASSERT_GE(row, 0);
        ASSERT_LT(row, static_cast<int>(fields.size()));
        EXPECT_EQ(GetGotoTarget().targetHandle, fields[static_cast<size_t>(row)].handle);
        EXPECT_EQ(SelectedTargetText(), fields[static_cast<size_t>(row)].text);
        EXPECT_EQ(editcheck::TargetFault(), "");
        // Every point gone: nothing left to steer to.
        while (!WaypointNames().entries.empty())
            DeletePilotPoint(PointType::Waypoint, WaypointNames().entries.front().value);
        while (!AirfieldNames().entries.empty())
            DeletePilotPoint(PointType::Airfield, AirfieldNames().entries.front().value);
        EXPECT_EQ(GetGotoTarget().targetHandle, kNoRecord);
        EXPECT_TRUE(NavigationTarget(GetFix()).none);
    });
    keyscript::Run(d);
    EXPECT_EQ(d.questions, std::vector<std::string>{"Delete data from memory?"});
}

// The running task is deleted only when the pilot answers "A task is running! Clear task?".
TEST_F(StoreFaultsHeadless, DeletingTheRunningTaskAsksFirst) {
    Driver d;
    d.answers = {1, 0, 1, 1};
    std::string running;
    d.Do([&] {
        ActiveTask().RecordStart(1023, 1350, 120);
        running = TaskNames().entries[static_cast<size_t>(CurrentTaskIndex())].name;
    });
    d.Key(1);
    FocusTo(d, kTaskGroup, kTpTask);
    d.Push().Key(4); // "Del": "Delete task?" OK, then the running task's question: "Cancel"
    d.Do([&] {
        EXPECT_GE(NameIndex(TaskNames(), running), 0);
        EXPECT_EQ(ActiveRefs().taskHandle, TaskHandleAt(CurrentTaskIndex()));
    });
    d.Push().Key(4); // again, now "OK" twice
    d.Do([&] { EXPECT_EQ(NameIndex(TaskNames(), running), -1); });
    keyscript::Run(d);
    EXPECT_EQ(d.questions,
              (std::vector<std::string>{"Delete task?", "A task is running! Clear task?",
                                        "Delete task?", "A task is running! Clear task?"}));
}

// "New" on the "Task" drop-down after moving its selection, then "Cancel" on the keyboard: the
// page shows the current task in "Task" and its own points; a save then changes that task only.
TEST_F(StoreFaultsHeadless, ACancelledNewNameShowsTheCurrentTaskAgain) {
    Driver d;
    d.Key(1);
    FocusTo(d, kTaskGroup, kTpTask);
    d.Push().TurnA(1).Key(3).Key(2); // open, move on, "New", keyboard "Cancel"
    d.Do([] {
        EXPECT_EQ(DROPDOWN_GetSel(taskRecords[kTpTask].handle), CurrentTaskIndex());
        EXPECT_EQ(taskRecords[kTpTask].value, CurrentTaskIndex());
        EXPECT_EQ(editcheck::CurrentTaskDisagreement(), "");
    });
    keyscript::Run(d);
}

// A data edit of a point whose stored remark is longer than the field (40 characters against
// 20) keeps the whole remark.
TEST_F(StoreFaultsHeadless, ADataEditKeepsAStoredRemarkLongerThanTheField) {
    const std::string remark = "Forty characters of a remark, all kept!";
    Driver d;
    d.answers = {1};
    d.Do([&] {
        Airfield a(Waypoint(Position{1790000, 440000}, 400, 0, "Long remark", remark), 0, 800,
                   122500, 90);
        ASSERT_EQ(SavePilotPoint(PointType::Airfield, a, kNoRecord).refusal, PointRefusal::None);
    });
    ChooseAirfield(d, "Long remark");
    FocusTo(d, kWptGroup, kWpEditData);
    d.Push();
    FocusTo(d, kWptGroup, kWptPageRecordCount + 1); // the "Field" frame's elevation
    d.Push().TurnA(3).Push();
    FocusTo(d, kWptGroup, kWpEditData);
    d.Push();
    d.Do([&] {
        const int i = NameIndex(AirfieldNames(), "Long remark");
        ASSERT_GE(i, 0);
        const Airfield a = ReadAirfield(RecordBase(), AirfieldNames().entries[i].value);
        EXPECT_NE(a.elevation, 400);
        EXPECT_EQ(a.remark, remark);
    });
    keyscript::Run(d);
    EXPECT_EQ(d.questions, std::vector<std::string>{"Save edited data to \nFlash memory?"});
}

} // namespace
