// The task a flight log declares becomes a stored task once: replaying the same file again (with
// the pilot's kept work) finds it by name and stores nothing twice. It is a task the editor
// would store: no height limits within the editor's range, start and finish circles, its
// turnpoints' sectors looking away from both legs.
#include "core/DemoData.h"
#include "core/UnitReset.h"
#include "flight/ReplaySource.h"
#include "store/NameList.h"
#include "task/TaskData.h"
#include "task/TaskEditor.h"
#include "task/TaskStore.h"
#include "tests/EditorInvariants.h"
#include "waypoints/Waypoint.h"

#include <gtest/gtest.h>

#include <cmath>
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

uint32_t StoredTask(const std::string& name) {
    const auto& entries = TaskNames().entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name) return TaskHandleAt(static_cast<int>(i));
    return kNoRecord;
}

// The course from a to b in degrees, on a flat earth at their mean latitude.
double Course(const Position& a, const Position& b) {
    const double c = std::cos((a.lat + b.lat) / 2.0 / 36000.0 * 3.14159265358979 / 180.0);
    const double d = std::atan2((b.lon - a.lon) * c, static_cast<double>(b.lat - a.lat));
    const double deg = d * 180.0 / 3.14159265358979;
    return deg < 0 ? deg + 360.0 : deg;
}

double AngleOff(double a, double b) {
    return std::fabs(std::fmod(a - b + 540.0, 360.0) - 180.0);
}

// Start hmax and Finish hmax 9999 m, Finish hmin 0 m: a log declares no heights, so none limit
// the flight (as for a CUP file's task), and the editor finds nothing wrong with the task.
TEST_F(DeclaredTask, HasNoHeightLimitsAndPassesTheEditorsChecks) {
    ASSERT_TRUE(StoreDeclaredTask("benalla-2009-12-27", points));
    const uint32_t h = StoredTask("benalla-2009-12-27");
    ASSERT_NE(h, kNoRecord);
    const Task t = ReadTask(RecordBase(), h);
    EXPECT_EQ(t.startMaxHeight, 9999);
    EXPECT_EQ(t.finishMinHeight, 0);
    EXPECT_EQ(t.finishMaxHeight, 9999);
    EXPECT_EQ(RecordKind(RecordBase(), t.startZone), kPointCircle);
    EXPECT_EQ(ZoneParam1(RecordBase(), t.startZone), 300);
    EXPECT_EQ(RecordKind(RecordBase(), t.finishZone), kPointCircle);
    EXPECT_EQ(ValidateTaskDraft(ReadTaskDraft(h)), "");
}

// Each turnpoint's sector lies on the outward bisector of its two legs: as far from the one as
// from the other, and away from both. An out-and-return's looks straight away from home.
TEST_F(DeclaredTask, SectorsLookAwayFromBothLegs) {
    const Position a{-2197845, 8760197}, b{-2132202, 8673972}, c{-2150000, 8800000};
    const std::vector<std::vector<DeclaredPoint>> tasks = {
        points, {{"A", a}, {"B", b}, {"C", c}, {"A", a}}};
    for (size_t k = 0; k < tasks.size(); ++k) {
        const std::string name = "task " + std::to_string(k);
        ASSERT_TRUE(StoreDeclaredTask(name, tasks[k]));
        const Task t = ReadTask(RecordBase(), StoredTask(name));
        const TurnpointList list = ReadTurnpointList(RecordBase(), t.pointList);
        ASSERT_EQ(list.count(), tasks[k].size() - 2);
        for (size_t i = 0; i < list.count(); ++i) {
            const Position at = tasks[k][i + 1].position;
            const double axis = TurnpointDirection(RecordBase(), list.item(i)) * 0.01;
            const double back = Course(at, tasks[k][i].position);
            const double on = Course(at, tasks[k][i + 2].position);
            SCOPED_TRACE(name + ", turnpoint " + std::to_string(i));
            EXPECT_NEAR(AngleOff(axis, back), AngleOff(axis, on), 0.5);
            EXPECT_GT(AngleOff(axis, back), 90.0);
            EXPECT_EQ(TurnpointInnerRadius(RecordBase(), list.item(i)), 50);
            EXPECT_EQ(TurnpointOuterRadius(RecordBase(), list.item(i)), 1000);
        }
    }
    // Benalla - Deniliquin - Benalla: the sector looks on from Benalla past Deniliquin.
    const Task t = ReadTask(RecordBase(), StoredTask("task 0"));
    const uint32_t tp = ReadTurnpointList(RecordBase(), t.pointList).item(0);
    EXPECT_NEAR(AngleOff(TurnpointDirection(RecordBase(), tp) * 0.01,
                         Course(points[0].position, points[1].position)),
                0.0, 0.5);
}

// A task of the log's name that is another task: the declared task is listed under a marked
// name, and that is the name the replay makes current.
TEST_F(DeclaredTask, UnderAMarkedNameBesideAnotherTaskOfItsName) {
    std::string first, second;
    ASSERT_TRUE(StoreDeclaredTask(
        "log", {points[0], {"ELSEWHERE", Position{-2100000, 8700000}}, points[2]}, &first));
    EXPECT_EQ(first, "log");
    ASSERT_TRUE(StoreDeclaredTask("log", points, &second));
    EXPECT_NE(second, "log");
    EXPECT_EQ(second.rfind("log", 0), 0u) << second;
    EXPECT_NE(StoredTask(second), kNoRecord);
    const Task t = ReadTask(RecordBase(), StoredTask(second));
    const TurnpointList list = ReadTurnpointList(RecordBase(), t.pointList);
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(TurnpointName(RecordBase(), list.item(0)), "DENILIQUIN");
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
