// The demo data set as start-up builds it before the data files are read.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/DemoData.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "waypoints/Waypoint.h"

namespace {

class DemoDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ResetRecordStore());
        ResetActiveTask();
        AttachTargetTable(TargetTableBlock());
        ResetTargetTable();
        set_ = BuildDemoData();
        BuildTaskNameList();
    }
    DemoDataSet set_;
};

TEST_F(DemoDataTest, HoldsFourTasksTheFirstAnAreaTaskOnOneLine) {
    EXPECT_TRUE(set_.complete);
    ASSERT_EQ(TaskNames().entries.size(), 4u);
    int occupied = 0;
    for (uint32_t slot : TaskTable().slots) occupied += slot != kFreeSlot;
    EXPECT_EQ(occupied, 4);

    const uint8_t* base = RecordBase();
    const Task first = ReadTask(base, TaskTable().slots[set_.taskSlots[0]]);
    EXPECT_EQ(first.kind, kTaskSaa);
    EXPECT_EQ(first.startZone, first.finishZone);
    EXPECT_EQ(RecordKind(base, first.startZone), kPointLine);
    EXPECT_EQ(ListCount(base, first.pointList), 4);
    // It is also the first entry of the name list, the task flown after start-up.
    EXPECT_EQ(TaskHandleAt(0), TaskTable().slots[set_.taskSlots[0]]);

    // Every task can be flown.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ActivateTask(TaskHandleAt(i)), TaskResult::Ok) << i;
}

TEST_F(DemoDataTest, WaypointW3AndTurnpointT3ShareTheirPosition) {
    const Position expected{1795240, 443400};
    EXPECT_EQ(ReadWaypointPosition(RecordBase(), set_.waypoints[2]), expected);
    EXPECT_EQ(TurnpointPosition(RecordBase(), set_.turnpoints[2]), expected);
    EXPECT_EQ(TurnpointName(RecordBase(), set_.turnpoints[2]),
              ReadWaypointName(RecordBase(), set_.waypoints[2]));
}

TEST_F(DemoDataTest, NamesAreDistinct) {
    const uint8_t* base = RecordBase();
    std::set<std::string> names;
    size_t count = 0;
    auto add = [&](const std::string& name) {
        names.insert(name);
        ++count;
    };
    for (uint32_t h : set_.areas) add(AreaName(base, h));
    for (uint32_t h : set_.zones) add(ZoneName(base, h));
    for (uint32_t h : set_.waypoints) add(ReadWaypointName(base, h));
    add(TurnpointName(base, set_.turnpoints[0]));
    for (const NameEntry& e : TaskNames().entries) add(e.name);
    EXPECT_EQ(names.size(), count);
}

TEST_F(DemoDataTest, StartUpTargetTableIsRepairedAgainstTheTasks) {
    // The block starts zero-filled: six entries that name a task handle 0, which is no task.
    std::memset(TargetTableBlock(), 0, kTargetTableBytes);
    AttachTargetTable(TargetTableBlock());
    EXPECT_FALSE(ValidateTargetTable(TaskTable()));
    EXPECT_TRUE(ValidateTargetTable(TaskTable()));
}

} // namespace
