// The task a flight log declares becomes a stored task once: replaying the same file again (with
// the pilot's kept work) finds it by name and stores nothing twice.
#include "core/DemoData.h"
#include "core/UnitReset.h"
#include "flight/ReplaySource.h"
#include "store/NameList.h"
#include "task/TaskData.h"
#include "task/TaskStore.h"
#include "tests/EditorInvariants.h"
#include "waypoints/Waypoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DeclaredTask : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ResetUnit());
        ASSERT_TRUE(BuildDemoData().complete);
        RebuildPointLists();
        BuildTaskNameList();
    }
    // Benalla - Deniliquin - Benalla, as the Benalla flight log declares it.
    const std::vector<DeclaredPoint> points = {
        {"BENALLA", Position{-2197845, 8760197}},
        {"DENILIQUIN", Position{-2132202, 8673972}},
        {"BENALLA", Position{-2197845, 8760197}},
    };
};

TEST_F(DeclaredTask, IsStoredOnceUnderItsName) {
    const size_t tasks = TaskNames().names.size();
    ASSERT_TRUE(StoreDeclaredTask("benalla-2009-12-27", points));
    EXPECT_EQ(TaskNames().names.size(), tasks + 1);
    EXPECT_EQ(TaskNames().names.count("benalla-2009-12-27"), 1u);
    EXPECT_EQ(PointNames().names.count("DENILIQUIN"), 1u);
    EXPECT_EQ(editcheck::NameListFault(), "");

    const editcheck::StoreImage before = editcheck::TakeStoreImage();
    EXPECT_TRUE(StoreDeclaredTask("benalla-2009-12-27", points));
    EXPECT_EQ(editcheck::StoreChange(before), "");
}

TEST_F(DeclaredTask, TooFewPointsMakeNoTask) {
    const editcheck::StoreImage before = editcheck::TakeStoreImage();
    EXPECT_FALSE(StoreDeclaredTask("short", {points[0], points[1]}));
    EXPECT_EQ(editcheck::StoreChange(before), "");
}

// The pilot hears of a declared task the unit could not store when the replay ends.
TEST_F(DeclaredTask, ARefusedTaskIsNamedInTheSummary) {
    ReplaySource stored("a.igc", {TrackFix{}}, InputCounts{}, 1, points);
    stored.AddData();
    EXPECT_EQ(stored.Summary().find("not stored"), std::string::npos) << stored.Summary();
    ReplaySource refused("b.igc", {TrackFix{}}, InputCounts{}, 1, {points[0], points[1]});
    refused.AddData();
    EXPECT_NE(refused.Summary().find("b.igc: "), std::string::npos) << refused.Summary();
    EXPECT_NE(refused.Summary().find("its declared task was not stored"), std::string::npos)
        << refused.Summary();
}

} // namespace
