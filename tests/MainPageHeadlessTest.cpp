// The main page in the running firmware: the unit runs headless and is driven by soft-key and
// knob events that travel through the real hardkey callbacks and key latches. Message boxes are
// answered with soft key 1 as the pilot would; the navigation mode is chosen with the knob.
#include "core/MainTask.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "core/kit/DIALOG.h"
#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "tests/Golden.h"
#include "tests/KeyScript.h"
#include "ui/EmergencyList.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "ui/NavBox.h"
#include "ui/SoftKeys.h"
#include "waypoints/Waypoint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string Text(WM_HWIN h) {
    char buffer[128] = "";
    TEXT_GetText(h, buffer, sizeof buffer);
    return buffer;
}

std::string NavBoxLine(int id) {
    return Text(WM_GetDialogItem(NavBoxWindow(), id));
}

std::string TargetText() {
    return Text(WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGET));
}

std::string ModeText() {
    return Text(WM_GetDialogItem(MainPageWindow(), ID_MAIN_MODE));
}

WM_HWIN TargetList() {
    return WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGETLIST);
}

std::vector<std::string> ListRows() {
    std::vector<std::string> rows;
    for (int i = 0; i < LISTBOX_GetNumItems(TargetList()); ++i) {
        char buffer[300] = "";
        LISTBOX_GetItemText(TargetList(), static_cast<unsigned>(i), buffer, sizeof buffer);
        rows.emplace_back(buffer);
    }
    return rows;
}

// Knob events that choose navigation mode `mode` with the mode field (focused at start-up) from
// pass `pass` on: push, turn, push.
std::string ChooseMode(int pass, int mode) {
    return std::to_string(pass) + " push\n" + std::to_string(pass + 1) + " turn a +" +
           std::to_string(mode) + "\n" + std::to_string(pass + 2) + " push\n";
}

// Message boxes are read and closed with soft key 1, confirmation boxes answered "Cancel".
class MainPageHeadless : public keyscript::Unit {
protected:
    void SetUp() override {
        Unit::SetUp();
        drive.defaultAnswer = 0;
    }
};

const std::vector<std::string> kMonitorTexts = {"Start OK",
                                                "Turnpoint OK",
                                                "Finish OK! Gratulations!",
                                                "Caution: invalid start!!!",
                                                "Caution: invalid crossing the line!!!",
                                                "Task is running! Restart?"};

bool IsMonitorText(const std::string& s) {
    return std::find(kMonitorTexts.begin(), kMonitorTexts.end(), s) != kMonitorTexts.end();
}

// "TA:" flies the current task ("Area task", four areas): the start, every area and the finish
// are announced in order, the target text follows the task, and the flight then begins again.
TEST_F(MainPageHeadless, TaskModeAnnouncesStartEveryAreaAndFinishThenFliesAgain) {
    std::vector<std::string> said;    // the monitor's messages, in order
    std::vector<std::string> targets; // the target text each time it changed in task mode
    std::string speedBeforeStart, timeBeforeStart;
    size_t seen = 0;
    drive.onPass = [&](int pass) {
        if (pass < 8) return;
        std::string target = TargetText();
        if (targets.empty() || targets.back() != target) targets.push_back(target);
        if (pass == 22) {
            speedBeforeStart = NavBoxLine(ID_NAV_P2);
            timeBeforeStart = NavBoxLine(ID_NAV_P4);
        }
        for (; seen < drive.boxes.size(); ++seen) {
            if (IsMonitorText(drive.boxes[seen])) said.push_back(drive.boxes[seen]);
        }
        // The second start: the flight has begun again. Switch the unit off.
        if (std::count(said.begin(), said.end(), "Start OK") == 2) keyscript::Press(SIM_KEY_OFF);
    };
    Run(ChooseMode(4, kNavTask) + "40000 off\n");

    EXPECT_EQ(speedBeforeStart, "S -- km/h");
    EXPECT_EQ(timeBeforeStart, "eT --:-- h");
    const std::vector<std::string> expected = {"Start OK",     "Turnpoint OK",
                                               "Turnpoint OK", "Turnpoint OK",
                                               "Turnpoint OK", "Finish OK! Gratulations!",
                                               "Start OK"};
    EXPECT_EQ(said, expected);
    const std::vector<std::string> flown = {
        "S: S/F line 5 km", "T1: Segment north", "T2: Segment south-east", "T3: Segment east",
        "T4: Circle 3 km",  "F: S/F line 5 km",  "S: S/F line 5 km",       "T1: Segment north"};
    EXPECT_EQ(targets, flown);
}

// "TA:" with no task stored answers "No tasks available!" and falls back to "GT:", with the
// list of points and the go-to target of that mode. The box has the focus and the keys: the
// knob's push closes it, and the main labels come back.
TEST_F(MainPageHeadless, TaskModeWithoutTasksFallsBackToGoto) {
    std::string modeAfter, labelsDuring, labelsAfter;
    size_t rowsAfter = 0;
    bool boxOpenBeforePush = false;
    drive.onPass = [&](int pass) {
        if (pass == 3) {
            drive.answerMessages = false;
            while (!TaskNames().entries.empty()) DeleteTask(0);
        }
        if (pass == 8) {
            boxOpenBeforePush = MessageBoxWindow() != 0;
            labelsDuring = GetSoftKeyLabels()->text[0];
        }
        if (pass == 12) {
            modeAfter = ModeText();
            rowsAfter = ListRows().size();
            labelsAfter = std::string(GetSoftKeyLabels()->text[0]) + "/" +
                          GetSoftKeyLabels()->text[2] + "/" + GetSoftKeyLabels()->text[5];
        }
    };
    Run(ChooseMode(4, kNavTask) + "8 push\n12 off\n");
    ASSERT_FALSE(drive.messages.empty());
    EXPECT_EQ(drive.messages.back(), "No tasks available!");
    EXPECT_TRUE(boxOpenBeforePush);
    EXPECT_EQ(labelsDuring, "OK");
    EXPECT_EQ(MessageBoxWindow(), 0);
    EXPECT_EQ(modeAfter, "GT:");
    EXPECT_EQ(MainNavMode(), kNavGoto);
    EXPECT_EQ(GetNavTargetMode(), kNavModeGoto);
    EXPECT_EQ(rowsAfter, PointNames().entries.size());
    EXPECT_EQ(labelsAfter, "Menu//"); // the main labels: no "TMan", no "Edit"
}

// The margin of a list row (its first number).
int RowMargin(const std::string& row) {
    return std::atoi(row.c_str());
}

// The field's name of a list row: what follows the margin and its blank.
std::string RowName(const std::string& row) {
    const size_t margin = row.find_first_not_of(' ');
    return row.substr(row.find(' ', margin) + 1);
}

// "EM:" with the sample data: the fields around the aircraft by arrival margin, largest first;
// opening the list shows the information box, which follows the highlighted row; choosing a
// row makes the field the go-to target.
TEST_F(MainPageHeadless, EmergencyModeListsFieldsByMarginAndTheBoxShowsTheHighlightedRow) {
    UseSampleData();
    std::vector<std::string> rows, box, expected;
    std::string target;
    uint32_t chosen = kNoRecord, gotoAfter = kNoRecord;
    bool boxOpenAfter = true;
    drive.onPass = [&](int pass) {
        if (pass == 8) {
            rows = ListRows();
            // The best field, shown as the target by its name, is flown to at once.
            ASSERT_FALSE(EmergencyList().empty());
            EXPECT_EQ(GetGotoTarget().targetHandle, EmergencyList()[0].handle);
            EXPECT_EQ(TargetText(), RowName(rows[0]));
        }
        if (pass == 12) {
            WM_HWIN info = 0;
            for (WM_HWIN h = WM_GetFirstChild(WM_HBKWIN); h; h = WM_GetNextSibling(h)) {
                if (WM_GetDialogItem(h, ID_EMERGENCY_REMARK)) info = h;
            }
            ASSERT_NE(info, 0);
            for (int id : {ID_EMERGENCY_DIRECTION, ID_EMERGENCY_RUNWAY, ID_EMERGENCY_FREQUENCY,
                           ID_EMERGENCY_REMARK}) {
                box.push_back(Text(WM_GetDialogItem(info, id)));
            }
            // What row 1's field reads, for the box.
            ASSERT_GE(EmergencyList().size(), 2u);
            const uint8_t* base = RecordBase();
            chosen = EmergencyList()[1].handle;
            const Position at{GetFix()->latitude, GetFix()->longitude};
            const Position field = ReadWaypointPosition(base, chosen);
            char line[64];
            std::snprintf(line, sizeof line, "%s  %5.1f km",
                          CompassPoint(Bearing(field, at) * kRadianToDegree), Distance(field, at));
            expected.push_back(line);
            unsigned r = ReadRunwayDirection(base, chosen);
            std::snprintf(line, sizeof line, "RWY %02u/%02u  %4u m", r / 10, r / 10 + 18,
                          static_cast<unsigned>(ReadRunwayLength(base, chosen)));
            expected.push_back(line);
            std::snprintf(line, sizeof line, "%7.3f MHz", ReadFrequency(base, chosen) * 0.001);
            expected.push_back(line);
            expected.push_back(ReadWaypointRemark(base, chosen));
        }
        if (pass == 14) {
            target = TargetText();
            boxOpenAfter = EmergencyInfoOpen();
            gotoAfter = GetGotoTarget().targetHandle;
        }
    };
    // Mode "EM:", then the focus to the target text, open the list, one row down, choose it.
    Run(ChooseMode(4, kNavEmergency) + "8 turn a +1\n9 push\n11 turn a +1\n13 push\n15 off\n");

    ASSERT_GE(rows.size(), 2u);
    EXPECT_LE(rows.size(), static_cast<size_t>(kEmergencyListMax));
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GE(RowMargin(rows[i - 1]), RowMargin(rows[i])) << rows[i - 1] << " / " << rows[i];
    }
    // The box showed row 1, as the list's highlight did.
    EXPECT_EQ(box, expected);
    // Chosen: the row's field is the target and the go-to target; the box is gone.
    EXPECT_EQ(target, RowName(rows[1]));
    EXPECT_FALSE(boxOpenAfter);
    EXPECT_EQ(gotoAfter, chosen);
}

// The mode field is edited: the keys without a label (1, 3, 4 while "Cancel" is the only one)
// leave the edit running, so the field never reads a mode that is not in force; the push then
// takes "EM:".
TEST_F(MainPageHeadless, UnlabelledKeysLeaveTheModeEditRunning) {
    UseSampleData();
    int subAfterKeys = -1;
    std::string modeAfterKeys;
    int navAfterKeys = -1;
    drive.onPass = [&](int pass) {
        if (pass == 10) {
            subAfterKeys = editSubState;
            modeAfterKeys = ModeText();
            navAfterKeys = MainNavMode();
        }
    };
    Run("4 push\n5 turn a +2\n6 key 1\n7 key 3\n8 key 4\n11 push\n13 off\n");
    EXPECT_EQ(subAfterKeys, kSubNumber);
    EXPECT_EQ(modeAfterKeys, "EM:");
    EXPECT_EQ(navAfterKeys, kNavGoto); // not yet taken
    EXPECT_EQ(MainNavMode(), kNavEmergency);
    EXPECT_EQ(ModeText(), "EM:");
}

// Before the first refresh (pass 21) the navigation box's mode lines are empty: the menu opened
// in the first two seconds stands beside no "P1" ... "P4", its widgets' names.
TEST_F(MainPageHeadless, NavigationBoxShowsNoWidgetNamesBeforeItsFirstRefresh) {
    UseSampleData();
    std::vector<std::string> early;
    drive.onPass = [&](int pass) {
        if (pass == 2 || pass == 15) {
            for (int id : {ID_NAV_P1, ID_NAV_P2, ID_NAV_P3, ID_NAV_P4})
                early.push_back(NavBoxLine(id));
        }
    };
    Run("12 key 1\n16 key 1\n18 off\n");
    EXPECT_EQ(early, std::vector<std::string>(8, ""));
}

// The unlabelled soft keys on the open list do nothing: the list, its "Emergency" box and the
// knob's list mode stay; "Cancel" then closes both and keeps the target.
TEST_F(MainPageHeadless, UnlabelledKeysLeaveTheOpenListAsItIs) {
    UseSampleData();
    bool boxWithList = false, listAfterKeys = false, boxAfterKeys = false;
    int subAfterKeys = -1;
    bool boxAfterCancel = true, listAfterCancel = true;
    drive.onPass = [&](int pass) {
        if (pass == 10) boxWithList = EmergencyInfoOpen();
        if (pass == 14) {
            listAfterKeys = WM_IsVisible(TargetList());
            boxAfterKeys = EmergencyInfoOpen();
            subAfterKeys = editSubState;
        }
        if (pass == 16) {
            boxAfterCancel = EmergencyInfoOpen();
            listAfterCancel = WM_IsVisible(TargetList());
        }
    };
    Run(ChooseMode(4, kNavEmergency) +
        "8 turn a +1\n9 push\n11 key 4\n12 key 1\n13 key 3\n15 key 2\n17 off\n");
    EXPECT_TRUE(boxWithList);
    EXPECT_TRUE(listAfterKeys);
    EXPECT_TRUE(boxAfterKeys);
    EXPECT_EQ(subAfterKeys, kSubList);
    EXPECT_FALSE(boxAfterCancel);
    EXPECT_FALSE(listAfterCancel);
    EXPECT_EQ(MainNavMode(), kNavEmergency);
}

// Choosing an airfield as go-to target fills the navigation box's elevation, frequency, runway
// and length lines at the next refresh.
TEST_F(MainPageHeadless, GotoAirfieldFillsTheNavigationBox) {
    UseSampleData();
    std::vector<std::string> before, after;
    drive.onPass = [&](int pass) {
        if (pass == 26) {
            // The list is open: turn the knob down to "Bayreuth", one detent a row.
            const std::vector<NameEntry>& names = PointNames().entries;
            auto it = std::find_if(names.begin(), names.end(),
                                   [](const NameEntry& e) { return e.name == "Bayreuth"; });
            ASSERT_NE(it, names.end());
            int steps = static_cast<int>(it - names.begin()) - LISTBOX_GetSel(TargetList());
            ASSERT_GT(steps, 0);
            for (int i = 0; i < steps; ++i) keyscript::Press(SIM_KEY_TURN_A_PLUS);
        }
        auto read = [](std::vector<std::string>& to) {
            for (int id = ID_NAV_P1; id <= ID_NAV_P4; ++id) to.push_back(NavBoxLine(id));
        };
        if (pass == 22) read(before);
        if (pass == 43) read(after);
    };
    // The focus to the target text, open the list, (the hook turns), choose the row.
    Run("23 turn a +1\n24 push\n28 push\n44 off\n");
    // At start the go-to target is the first point, a plain waypoint: only its elevation.
    ASSERT_EQ(before.size(), 4u);
    EXPECT_NE(before[0].rfind("E ", 0), std::string::npos) << before[0];
    EXPECT_EQ(before[1], "");
    EXPECT_EQ(before[3], "");
    // "Bayreuth,EDQD Bindlacher Berg,A,...,488M,134.905,,060,1000M".
    EXPECT_EQ(after, (std::vector<std::string>{"E 488m", "F 134.905", "R 06/24", "L 1000m"}));
    EXPECT_EQ(TargetText(), "Bayreuth");
}

} // namespace
