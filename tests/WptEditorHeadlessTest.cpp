// The "Wpt" page in the running firmware, driven through the key latches as a pilot would: a
// waypoint created, renamed, moved and deleted shows up in (and leaves) the name lists, the grid
// the map draws from and the go-to list of the main page; the empty lists; a store too full for
// one more point.
#include "catalogue/Catalogue.h"
#include "config/Menu.h"
#include "core/MainTask.h"
#include "core/kit/DIALOG.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "tests/KeyScript.h"
#include "tests/Golden.h"
#include "ui/MainPage.h"
#include "ui/SoftKeys.h"
#include "waypoints/Waypoint.h"
#include "task/pages/TaskPage.h"
#include "waypoints/pages/WptPage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using keyscript::Driver;

constexpr int kGroup = 5; // the "Wpt" page's focus group

int NameIndex(const NameList& list, const std::string& name) {
    for (size_t i = 0; i < list.entries.size(); ++i)
        if (list.entries[i].name == name) return static_cast<int>(i);
    return -1;
}

uint32_t OffsetOf(const NameList& list, const std::string& name) {
    int i = NameIndex(list, name);
    return i < 0 ? kNoRecord : list.entries[static_cast<size_t>(i)].value;
}

bool InGoToList(const std::string& name) {
    WM_HWIN list = WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGETLIST);
    for (int i = 0; i < LISTBOX_GetNumItems(list); ++i) {
        char text[80] = "";
        LISTBOX_GetItemText(list, static_cast<unsigned>(i), text, sizeof text);
        if (name == text) return true;
    }
    return false;
}

bool InTaskPointList(const std::string& name) {
    WM_HWIN list = taskRecords[kTpAddList].handle;
    for (int i = 0; i < LISTBOX_GetNumItems(list); ++i) {
        char text[80] = "";
        LISTBOX_GetItemText(list, static_cast<unsigned>(i), text, sizeof text);
        if (name == text) return true;
    }
    return false;
}

// From the main page to the "Task" page's edit mode, where the stored points are offered; the
// edit ends with the question answered "Cancel".
void LookAtTaskPoints(Driver& d, const std::string& name, bool listed) {
    d.Key(1).TurnATo([] { return kTpEditData - focusIndex[0]; }).Push();
    d.Do([name, listed] {
        ASSERT_TRUE(TaskPageEditing());
        EXPECT_EQ(InTaskPointList(name), listed) << name;
    });
    d.Push().Key(1);
}

void FocusTo(Driver& d, int record) {
    d.TurnATo([record] { return record - focusIndex[kGroup]; });
}

// From the main page to the "Wpt" page ("Menu", "M1/M2", and "Page" the first time).
void OpenWpt(Driver& d, bool first) {
    d.Key(1).Key(4);
    if (first) d.Key(2);
    d.Do([] { ASSERT_EQ(focusGroup, kGroup); });
}

// The page's "Type" to "Waypoint".
void ChooseWaypoints(Driver& d) {
    FocusTo(d, kWpType);
    d.Push().TurnA(1).Push();
    d.Do([] {
        ASSERT_EQ(CurrentEditorKind(), EditorKind::Waypoint);
        // The seven page records and the three of the "WP" frame (the "Field" frame has seven).
        int n = 0;
        while (n < kFocusListSize && focusList[n]) ++n;
        EXPECT_EQ(n, kWptPageRecordCount + kWaypointFrameRecordCount);
    });
}

// Chooses the entry `name` in the "Name" drop-down.
void ChooseName(Driver& d, const std::string& name) {
    FocusTo(d, kWpName);
    d.Push().TurnATo([name] {
        return NameIndex(WaypointNames(), name) - DROPDOWN_GetSel(wptPageRecords[kWpName].handle);
    });
    d.Push();
}

void EditNumber(Driver& d, int record, int coarse, int fine) {
    FocusTo(d, record);
    d.Push().TurnB(coarse).TurnA(fine).Push();
}

class WptEditorHeadless : public keyscript::SampleDataUnit {
protected:
    // Runs the unit from the test's folder holding only the given data files (as links): the
    // waypoint file, and the airspace file (the sample one when none is named).
    void UseFiles(const std::string& waypointFile, const std::string& airspaceFile = "") {
        std::vector<std::pair<std::string, std::string>> links{
            {"NX300AS.txt", airspaceFile.empty() ? std::string(NX_SOURCE_DIR) + "/data/NX300AS.txt"
                                                 : airspaceFile}};
        if (!waypointFile.empty()) links.emplace_back("NX300WP.wht", waypointFile);
        SampleDataUnit::UseFiles(links);
    }
};

// A new waypoint "a0" at 50°01' N 11° E, 500 m; renamed "a00"; moved two minutes north; deleted.
TEST_F(WptEditorHeadless, WaypointCreatedRenamedMovedAndDeleted) {
    Driver d;
    d.answers = {1, 0, 1, 1, 0};
    size_t waypoints = 0, points = 0;
    uint32_t first = kNoRecord, renamed = kNoRecord;
    uint32_t notices = 0;
    d.Do([&] {
        waypoints = WaypointNames().entries.size();
        points = PointNames().entries.size();
        notices = CatalogueNoticeCount();
    });
    OpenWpt(d, true);
    ChooseWaypoints(d);
    // "New", "a0" on the keyboard, "Enter": the fields are cleared, the data are edited.
    FocusTo(d, kWpName);
    d.Push().Key(3).TurnA(1).Push().TurnA(-1).Push().Key(1);
    d.Do([] {
        EXPECT_EQ(menuLock, 1);
        EXPECT_EQ(focusIndex[kGroup], kWpLat);
        EXPECT_EQ(wptPageRecords[kWpLat].value, 0);
    });
    EditNumber(d, kWpLat, 5, 0);                  // 50°
    EditNumber(d, kWpLatRest, 0, 1);              // 01'
    EditNumber(d, kWpLon, 1, 1);                  // 11°
    EditNumber(d, kWptPageRecordCount + 0, 5, 0); // 500 m
    FocusTo(d, kWpEditData);
    d.Push();
    d.Do([&] {
        ASSERT_EQ(WaypointNames().entries.size(), waypoints + 1);
        EXPECT_EQ(PointNames().entries.size(), points + 1);
        first = OffsetOf(WaypointNames(), "a0");
        ASSERT_NE(first, kNoRecord);
        EXPECT_TRUE(ContainsRecord(WaypointDatabase(), first));
        EXPECT_EQ(OffsetOf(PointNames(), "a0"), first);
        Waypoint w = ReadWaypoint(RecordBase(), first);
        EXPECT_EQ(w.position, (Position{50 * 36000 + 600, 11 * 36000}));
        EXPECT_EQ(w.elevation, 500);
        EXPECT_EQ(menuLock, 0);
        // The new point was announced (the targets, the map and the task page's list follow).
        EXPECT_GT(CatalogueNoticeCount(), notices);
    });
    // Back on the main page the go-to list holds it.
    d.Key(1);
    d.Do([] { EXPECT_TRUE(InGoToList("a0")); });
    LookAtTaskPoints(d, "a0", true);
    // "Edit" on the name: "0" typed behind it, "Enter": renamed at once.
    OpenWpt(d, false);
    ChooseWaypoints(d);
    ChooseName(d, "a0");
    d.Push().Key(1).Push().Key(1);
    d.Do([&] {
        EXPECT_EQ(NameIndex(WaypointNames(), "a0"), -1);
        EXPECT_EQ(NameIndex(PointNames(), "a0"), -1);
        renamed = OffsetOf(WaypointNames(), "a00");
        ASSERT_NE(renamed, kNoRecord);
        EXPECT_NE(renamed, first);
        EXPECT_FALSE(ContainsRecord(WaypointDatabase(), first));
        EXPECT_TRUE(ContainsRecord(WaypointDatabase(), renamed));
        EXPECT_EQ(ReadWaypoint(RecordBase(), renamed).position,
                  (Position{50 * 36000 + 600, 11 * 36000}));
        EXPECT_EQ(WaypointNames().entries.size(), waypoints + 1);
    });
    // Moved: "Edit Data", two minutes more, released and confirmed.
    FocusTo(d, kWpEditData);
    d.Push();
    EditNumber(d, kWpLatRest, 0, 2);
    FocusTo(d, kWpEditData);
    d.Push();
    d.Do([&] {
        uint32_t moved = OffsetOf(WaypointNames(), "a00");
        EXPECT_NE(moved, renamed);
        EXPECT_FALSE(ContainsRecord(WaypointDatabase(), renamed));
        EXPECT_EQ(ReadWaypoint(RecordBase(), moved).position,
                  (Position{50 * 36000 + 1800, 11 * 36000}));
        EXPECT_EQ(ReadWaypoint(RecordBase(), moved).elevation, 500);
    });
    d.Key(1);
    d.Do([] { EXPECT_TRUE(InGoToList("a00")); });
    // Deleted.
    OpenWpt(d, false);
    ChooseWaypoints(d);
    ChooseName(d, "a00");
    d.Push().Key(4);
    d.Do([&] {
        EXPECT_EQ(NameIndex(WaypointNames(), "a00"), -1);
        EXPECT_EQ(NameIndex(PointNames(), "a00"), -1);
        EXPECT_EQ(WaypointNames().entries.size(), waypoints);
        EXPECT_EQ(PointNames().entries.size(), points);
    });
    d.Key(1);
    d.Do([] { EXPECT_FALSE(InGoToList("a00")); });
    LookAtTaskPoints(d, "a00", false);
    keyscript::Run(d);
    EXPECT_EQ(d.questions, (std::vector<std::string>{
                               "Save new data to \nFlash memory?", "Save edited data to memory?",
                               "Save edited data to \nFlash memory?", "Delete data from memory?",
                               "Save edited data to memory?"}));
    EXPECT_TRUE(d.messages.empty());
}

// Without a waypoint file there are no airfields: the page says so for every command.
TEST_F(WptEditorHeadless, EmptyListsSayThereIsNothing) {
    UseFiles("");
    Driver d;
    OpenWpt(d, true);
    d.Do([] {
        EXPECT_EQ(focusList[kWptPageRecordCount + kAirfieldFrameRecordCount - 1],
                  &airfieldFrameRecords[kAirfieldFrameRecordCount - 1]);
        ASSERT_TRUE(AirfieldNames().entries.empty());
        EXPECT_EQ(DROPDOWN_GetNumItems(wptPageRecords[kWpName].handle), 0);
    });
    FocusTo(d, kWpEditData);
    d.Push();
    d.Do([] {
        EXPECT_EQ(menuLock, 0);
        EXPECT_FALSE(BUTTON_IsPressed(wptPageRecords[kWpEditData].handle));
    });
    FocusTo(d, kWpName);
    d.Push().Key(1);
    d.Do([] {
        EXPECT_EQ(GetSoftKeyState(), kStateMenu);
        EXPECT_EQ(editSubState, kSubNavigate);
    });
    d.Push().Key(4);
    // "Edit Data" released while the list is empty.
    d.Do([] { NotifyFromWidget(wptPageRecords[kWpEditData].handle, WM_NOTIFICATION_RELEASED); });
    d.Wait(2);
    keyscript::Run(d);
    EXPECT_EQ(d.questions, std::vector<std::string>{"Delete data from memory?"});
    EXPECT_EQ(d.messages, (std::vector<std::string>{"Nothing to edit!", "Nothing to edit!",
                                                    "Nothing to delete!", "Nothing to save!"}));
}

// The German waypoint and airspace files fill the store (the points of the pilot's region
// alone would not): a new point and a changed point are refused, and every point stored before
// is kept as it was.
TEST_F(WptEditorHeadless, FullStoreKeepsEveryPoint) {
    if (!std::filesystem::exists(home / "../shared/testdata/DE-waypoints.wht"))
        GTEST_SKIP() << "the shared real-world files are not beside this checkout";
    UseFiles("../shared/testdata/DE-waypoints.wht", "../shared/testdata/Germany-airspace.txt");
    Driver d;
    std::vector<NameEntry> airfields, all;
    uint32_t written = 0;
    d.Do([&] {
        airfields = AirfieldNames().entries;
        all = PointNames().entries;
        written = RecordArea().writeOffset;
        EXPECT_GT(all.size(), 900u);
    });
    OpenWpt(d, true);
    // A new airfield "0".
    FocusTo(d, kWpName);
    d.Push().Key(3).Push().Key(1);
    FocusTo(d, kWpEditData);
    d.Push();
    // The first airfield with a changed elevation.
    FocusTo(d, kWpName);
    d.Push().TurnATo([] { return -DROPDOWN_GetSel(wptPageRecords[kWpName].handle); }).Push();
    FocusTo(d, kWpEditData);
    d.Push();
    EditNumber(d, kWptPageRecordCount + 1, 1, 0);
    FocusTo(d, kWpEditData);
    d.Push();
    d.Do([&] {
        EXPECT_EQ(AirfieldNames().entries, airfields);
        EXPECT_EQ(PointNames().entries, all);
        EXPECT_EQ(RecordArea().writeOffset, written);
        for (const NameEntry& e : airfields)
            EXPECT_TRUE(ContainsRecord(AirfieldDatabase(), e.value)) << e.name;
        EXPECT_EQ(menuLock, 0);
    });
    keyscript::Run(d);
    ASSERT_GE(d.messages.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(d.messages.end() - 2, d.messages.end()),
              (std::vector<std::string>{"Memory full! Point not saved.",
                                        "Memory full! Point not saved."}));
}

// The page as the pilot first sees it: an airfield with its runway and radio.
TEST_F(WptEditorHeadless, AirfieldPicture) {
    Driver d;
    OpenWpt(d, true);
    d.Wait(2);
    d.Do([] {
        EXPECT_TRUE(
            golden::MatchesWindow("wpt-page-airfield", MenuFrame(), golden::Screen().data()));
    });
    keyscript::Run(d);
}

} // namespace
