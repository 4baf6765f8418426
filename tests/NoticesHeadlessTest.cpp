// What follows the catalogue's notices in the running unit: the go-to list after a new listing of
// the points, the kept go-to target at the next start, and the task flown: only a switch of it
// (another task chosen, the current one deleted, its zones changed) waits for the pilot to leave
// the menus, where the demo flight starts on it.
#include "catalogue/Catalogue.h"
#include "core/UnitState.h"
#include "core/kit/DIALOG.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/DemoFlight.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "tests/EditorInvariants.h"
#include "tests/KeyScript.h"
#include "ui/MainPage.h"
#include "waypoints/Waypoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using keyscript::Driver;

std::vector<std::string> TargetListRows() {
    WM_HWIN list = WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGETLIST);
    std::vector<std::string> rows;
    for (int i = 0; i < LISTBOX_GetNumItems(list); ++i) {
        char text[80] = "";
        LISTBOX_GetItemText(list, static_cast<unsigned>(i), text, sizeof text);
        rows.emplace_back(text);
    }
    return rows;
}

std::string TargetText() {
    char text[80] = "";
    TEXT_GetText(WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGET), text, sizeof text);
    return text;
}

int SelectedRow() {
    return LISTBOX_GetSel(WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGETLIST));
}

std::vector<std::string> PointNameTexts() {
    std::vector<std::string> out;
    for (const NameEntry& e : PointNames().entries) out.push_back(e.name);
    return out;
}

// In "GT:" the screen names what the unit steers to: the list holds the point names, its
// highlighted row and the target text are the target's point.
void ExpectTheGoToTargetShown() {
    const uint32_t target = GetGotoTarget().targetHandle;
    ASSERT_NE(target, kNoRecord);
    EXPECT_EQ(TargetListRows(), PointNameTexts());
    EXPECT_EQ(SelectedRow(), FindValue(PointNames(), target));
    EXPECT_EQ(TargetText(), ListedPointName(target));
    EXPECT_EQ(editcheck::TargetFault(), "");
}

using NoticesHeadless = keyscript::SampleDataUnit;

// A flight log's declared points (or any new listing of the points) while the unit runs: the
// go-to list is filled again, so that each row still chooses the point it names.
TEST_F(NoticesHeadless, ANewListingFillsTheGoToListAgain) {
    Driver d;
    d.Do([] {
        ExpectTheGoToTargetShown();
        // A name that sorts first moves every row by one.
        const Airfield p(Waypoint(Position{1786000, 436000}, 400, 0, "AAA declared", ""), 0, 0, 0,
                         0);
        ASSERT_NE(AddFilePoint(p, false), kNoRecord);
        ListPoints();
        ExpectTheGoToTargetShown();
        EXPECT_EQ(TargetListRows().front(), "AAA declared");
    });
    keyscript::Run(d);
}

// The go-to target the pilot chose is kept: at the next start the list highlights it and the
// target text names it, as the unit steers to it.
TEST_F(NoticesHeadless, AKeptGoToTargetIsTheOneNamedAtTheNextStart) {
    const std::string folder = scratch.Sub("state");
    SetStateFolder(folder, false);
    std::string chosen;
    {
        Driver d;
        // To the target, its list opened, three rows on, taken.
        d.TurnA(1).Push().TurnA(3).Push();
        d.Do([&] {
            chosen = ListedPointName(GetGotoTarget().targetHandle);
            ASSERT_EQ(MainNavMode(), kNavGoto);
            ASSERT_EQ(FindValue(PointNames(), GetGotoTarget().targetHandle), 3);
            ExpectTheGoToTargetShown();
        });
        keyscript::Run(d);
    }
    ASSERT_TRUE(ResetUnit());
    {
        Driver d;
        d.Do([&] {
            EXPECT_EQ(ListedPointName(GetGotoTarget().targetHandle), chosen);
            ExpectTheGoToTargetShown();
        });
        keyscript::Run(d);
    }
    SetStateFolder("", false);
}

// A racing task of a start line, one turnpoint and a finish line near the demo start.
TaskDraft SmallRace(const std::string& name, int32_t northOffset) {
    TaskDraft d;
    d.name = name;
    d.startMaxHeight = 1500;
    d.finishMinHeight = 0;
    d.finishMaxHeight = 2000;
    int n = 0;
    for (int kind : {int{kPointLine}, int{kPointTurnpoint}, int{kPointLine}}) {
        EditPoint e;
        e.kind = kind;
        e.param1 = kind == kPointLine ? 200 : 50;
        e.param2 = kind == kPointTurnpoint ? 300 : 0;
        e.position = Position{1786000 + northOffset + 1200 * n++, 436000};
        d.points.push_back(e);
        d.pointNames.push_back(name + " " + std::to_string(n));
    }
    return d;
}

// Which changes of the tasks make the demo flight start again when the pilot leaves the menus:
// only those that switch the task flown. A new task, a rename, new limits on the same zones and
// the deletion of another task (which moves the current task's entry) leave it flying.
TEST_F(NoticesHeadless, OnlyASwitchOfTheTaskFlownWaitsForTheMenusToClose) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool switched;
    };
    const auto current = [] { return TaskHandleAt(CurrentTaskIndex()); };
    const Case cases[] = {
        {"a new task",
         [] {
             TaskDraft d = SmallRace("0 new first", 0);
             ASSERT_EQ(SavePilotTask(d, kNoRecord).refusal, TaskRefusal::None);
         },
         false},
        {"a rename of the task flown",
         [&] {
             TaskDraft d = ReadTaskDraft(current());
             d.name = "000 renamed";
             ASSERT_EQ(SavePilotTask(d, current()).refusal, TaskRefusal::None);
         },
         false},
        {"new limits on the same zones",
         [&] {
             TaskDraft d = ReadTaskDraft(current());
             d.timeLimit += 10;
             ASSERT_EQ(SavePilotTask(d, current()).refusal, TaskRefusal::None);
         },
         false},
        {"the deletion of another task",
         [&] {
             const int other = CurrentTaskIndex() == 0 ? 1 : 0;
             ASSERT_TRUE(DeletePilotTask(other));
         },
         false},
        {"another task chosen", [] { ChooseCurrentTask(CurrentTaskIndex() == 0 ? 1 : 0); }, true},
        {"the current task chosen again", [] { ChooseCurrentTask(CurrentTaskIndex()); }, true},
        {"other zones for the task flown",
         [&] {
             TaskDraft d = ReadTaskDraft(current());
             d.points[1].state = -1;
             d.points[1].param1 += 10;
             ASSERT_EQ(SavePilotTask(d, current()).refusal, TaskRefusal::None);
         },
         true},
        {"the deletion of the task flown", [] { ASSERT_TRUE(DeletePilotTask(CurrentTaskIndex())); },
         true},
    };
    Driver d;
    for (const Case& c : cases) {
        d.Do([&c] {
            SCOPED_TRACE(c.what);
            ASSERT_FALSE(CurrentTaskSwitched());
            const uint32_t flown = GetDemoFlight().demoHandle;
            c.change();
            EXPECT_EQ(CurrentTaskSwitched(), c.switched);
            // The task flown is the current task at once; the demo flight follows it only when
            // the pilot is back.
            EXPECT_EQ(ActiveRefs().taskHandle, TaskHandleAt(CurrentTaskIndex()));
            if (c.switched) {
                EXPECT_EQ(GetDemoFlight().demoHandle, flown);
            }
            ReturnFromMenus();
            EXPECT_FALSE(CurrentTaskSwitched());
            EXPECT_EQ(editcheck::CurrentTaskDisagreement(), "");
        });
    }
    keyscript::Run(d);
}

// The last task deleted: nothing is flown, and leaving the menus starts nothing.
TEST_F(NoticesHeadless, DeletingEveryTaskLeavesNoTaskFlown) {
    Driver d;
    d.Do([] {
        while (!TaskNames().entries.empty()) ASSERT_TRUE(DeletePilotTask(CurrentTaskIndex()));
        EXPECT_TRUE(CurrentTaskSwitched());
        EXPECT_EQ(ActiveRefs().taskHandle, kNoRecord);
        ReturnFromMenus();
        EXPECT_FALSE(GetDemoFlight().active);
        EXPECT_EQ(editcheck::CurrentTaskDisagreement(), "");
    });
    keyscript::Run(d);
}

} // namespace
