// The fuzz targets' store reset: after an input that stored records, filled grids and name lists,
// saved index images, freed space and claimed a task slot, the store is back in its start-up
// state, the same state the fuzz targets start every input from.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/kit/GUI.h"
#include "fuzz/FuzzStore.h"
#include "import/Import.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "map/Airspace.h"
#include "task/TaskData.h"
#include "waypoints/Waypoint.h"
#include "ui/MessageBox.h"

namespace {

void ExpectStartUpState() {
    for (const StoreArea* area : {&IndexArea(), &RecordArea()}) {
        EXPECT_EQ(area->writeOffset, 0u);
        EXPECT_TRUE(area->freed.empty());
    }
    EXPECT_EQ(StorePageBuffer().fill, 0u);
    EXPECT_FALSE(StorePageBuffer().overflowed);
    for (const Database* db : std::initializer_list<const Database*>{
             &AirspaceDatabase(), &WaypointDatabase(), &AirfieldDatabase(), &ZoneDatabase(),
             &TurnpointDatabase(), &AreaDatabase(), &PointListDatabase(),
             static_cast<Database*>(&TaskTable())}) {
        EXPECT_TRUE(db->cells.empty());
        EXPECT_EQ(db->recordBase, RecordBase());
        EXPECT_EQ(db->recordArea, &RecordArea());
    }
    EXPECT_TRUE(std::all_of(TaskTable().slots.begin(), TaskTable().slots.end(),
                            [](uint32_t s) { return s == kFreeSlot; }));
    EXPECT_EQ(TaskTable().cursor, 0u);
    EXPECT_TRUE(std::all_of(IndexDirectory().begin(), IndexDirectory().end(),
                            [](uint32_t o) { return o == kNoRecord; }));
    for (const NameList* list :
         {&WaypointNames(), &AirfieldNames(), &TaskNames(), &PointNames(), &UnusedNames()}) {
        EXPECT_TRUE(list->entries.empty());
        EXPECT_TRUE(list->names.empty());
    }
}

TEST(FuzzStoreTest, ResetAfterAnInputGivesTheStartUpState) {
    GUI_Init();
    ResetMessageBoxes();
    ASSERT_TRUE(ResetRecordStore());
    ResetAirspaceReader();
    ResetStoreForInput();
    ExpectStartUpState();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ImportFile("data/NX300AS.txt", kAirspaceFileType, false, false);
        ImportFile("data/NX300WP.wht", kWaypointFileType, false, false);
        ImportFile("data/NX300WP.wht", kWaypointFileType, false, false); // frees the first
        ASSERT_GT(LastImport().loaded, 0u);
        ASSERT_NE(ClaimSlot(TaskTable(), 4), -1);
        PutU32(StorePageBuffer(), 7);
        ASSERT_FALSE(WaypointNames().entries.empty());
        ASSERT_FALSE(RecordArea().freed.empty());
        ResetStoreForInput();
        ExpectStartUpState();
    }
    // The store works as after start-up.
    ImportFile("data/NX300AS.txt", kAirspaceFileType, false, false);
    EXPECT_EQ(LastImport().loaded, 26u);
}

} // namespace
