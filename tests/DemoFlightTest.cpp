// The demo flight along the current task: its approach and exit points, its steps and climb, and
// whole flights of the four demo tasks in the loop's rhythm with the task monitor judging them.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "MonitorTestUtil.h"
#include "core/DemoData.h"
#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "waypoints/Waypoint.h"

namespace {

using monitor_test::kFinish;
using monitor_test::kStart;
using monitor_test::kTurn;
using monitor_test::Record;
using monitor_test::StoreZoneAt;
using monitor_test::Zone;

void StartFromEmptyStore() {
    ASSERT_TRUE(ResetRecordStore());
    ResetActiveTask();
    AttachTargetTable(TargetTableBlock());
    ResetTargetTable();
    ResetFlightState();
    monitor_test::InstallRecordingPorts();
    SetNavTargetMode(kNavModeTask);
}

Position FixPosition() {
    return Position{GetFix()->latitude, GetFix()->longitude};
}

// Smallest difference of two bearings in degrees.
double AngleBetween(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

// --- approach and exit points ---------------------------------------------------------------

struct EndPointCase {
    const char* name;
    Zone zone;
    bool start;     // the start's approach point, else the finish's exit point
    double km;      // distance from the zone's stored position (an arc's middle)
    double bearing; // direction from that position
};

// Parameters print as their case name (ctest lists them so).
void PrintTo(const EndPointCase& c, std::ostream* os) {
    *os << c.name;
}

class MonitorDemoPoints : public ::testing::TestWithParam<EndPointCase> {};

TEST_P(MonitorDemoPoints, LieWhereTheZoneIsCrossed) {
    const EndPointCase& c = GetParam();
    StartFromEmptyStore();
    BuildTaskNameList();
    const uint32_t start = StoreZoneAt(c.start ? c.zone : Zone::Line, kStart, "start");
    const uint32_t finish = StoreZoneAt(c.start ? Zone::Line : c.zone, kFinish, "finish");
    TurnpointList list(StoreMemoryBase());
    list.append(StoreTurnpoint(TurnpointZone("tp", kTurn.lat, kTurn.lon, 50, 50, 0, 0)));
    const Task task(kTaskRacing, StoreMemoryBase(), start, finish, StorePointList(list), "task",
                    200, 1000, 100, 200, 1);
    ASSERT_EQ(SaveTask(task).result, TaskResult::Ok);

    ASSERT_TRUE(DemoTaskStart());
    const DemoFlightState& demo = GetDemoFlight();
    const Position point = c.start ? demo.approachPoint : demo.exitPoint;
    const Position reference = RecordPosition(RecordBase(), c.start ? start : finish);
    EXPECT_NEAR(Distance(point, reference), c.km, 0.005);
    if (c.km > 0.0) {
        EXPECT_LT(AngleBetween(Bearing(point, reference) * kRadianToDegree, c.bearing), 0.1);
    }
    EXPECT_EQ(FixPosition(), demo.approachPoint);
    EXPECT_EQ(demo.legCount, 1);
    EXPECT_EQ(demo.legIndex, 0);
}

// Lines are crossed in 200 degrees, arcs in 180 (their middle 10 km north of the centre).
INSTANTIATE_TEST_SUITE_P(
    Zones, MonitorDemoPoints,
    ::testing::Values(EndPointCase{"LineStartThreeKmOnTheApproachSide", Zone::Line, true, 3.0, 20},
                      EndPointCase{"ArcStartThreeKmOutside", Zone::Arc, true, 3.0, 0},
                      EndPointCase{"CircleStartAtTheCentre", Zone::Circle, true, 0.0, 0},
                      EndPointCase{"LineFinishOneKmBeyond", Zone::Line, false, 1.0, 200},
                      EndPointCase{"ArcFinishTwoKmInside", Zone::Arc, false, 2.0, 180},
                      EndPointCase{"CircleFinishAtTheCentre", Zone::Circle, false, 0.0, 0}),
    [](const ::testing::TestParamInfo<EndPointCase>& info) {
        return std::string(info.param.name);
    });

// --- the demo tasks -------------------------------------------------------------------------

class DemoTaskFixture {
protected:
    // The demo data set as start-up builds it, with the named task current and active.
    static void UseDemoTask(const std::string& name) {
        StartFromEmptyStore();
        BuildDemoData();
        RebuildPointLists();
        BuildTaskNameList();
        const NameList& tasks = TaskNames();
        int index = -1;
        for (size_t i = 0; i < tasks.entries.size(); ++i)
            if (tasks.entries[i].name == name) index = static_cast<int>(i);
        ASSERT_GE(index, 0) << name;
        SetCurrentTaskIndex(index);
        ASSERT_EQ(ActivateTask(TaskHandleAt(index)), TaskResult::Ok);
    }
};

class MonitorDemoFlight : public DemoTaskFixture, public ::testing::Test {};

// Steps of 0.1 km along each leg's course, 100 m more per leg from 1000 m, the leg changes told
// to the main page, and after the exit point the flight begins again at the approach point with
// the start and finish records cleared.
TEST_F(MonitorDemoFlight, StepsClimbsAndBeginsAgainAfterTheExit) {
    UseDemoTask("Race line 1 TP");
    ASSERT_TRUE(DemoTaskStart());
    const DemoFlightState& demo = GetDemoFlight();
    ASSERT_EQ(demo.legCount, 1);
    TaskRun& run = ActiveTask();
    run.SetTarget(2);
    run.RecordStart(1023, 950, 120);
    run.RecordFinish(1423, 150, 120);

    FixRecord* fix = GetFix();
    DemoTaskStep(fix);
    EXPECT_EQ(Record().selected, std::vector<int>{0});
    EXPECT_EQ(run.targetIndex, 0);
    EXPECT_EQ(run.startTime, kTimeNotSet);
    EXPECT_EQ(run.finishTime, kTimeNotSet);
    EXPECT_NEAR(Distance(demo.approachPoint, FixPosition()), 0.1, 0.005);
    EXPECT_EQ(demo.legTo, kTurn);

    std::vector<int32_t> altitudes{fix->glidePath};
    int steps = 1;
    while (Record().legs.size() < 2 && steps < 20000) {
        const Position before = FixPosition();
        const int leg = demo.legIndex;
        DemoTaskStep(fix);
        ++steps;
        EXPECT_EQ(fix->track, TruncToInt32(Bearing(demo.legTo, demo.legFrom) * kRadianToDegree));
        // A step moves 0.1 km (less the truncation to whole units); the step that passes the
        // leg's end puts the aircraft on it.
        if (demo.legChanged) {
            EXPECT_EQ(FixPosition(), demo.legTo);
        } else {
            EXPECT_NEAR(Distance(before, FixPosition()), 0.1, 0.005);
        }
        EXPECT_EQ(fix->glidePath, 1000 + 100 * leg);
        if (altitudes.back() != fix->glidePath) altitudes.push_back(fix->glidePath);
    }
    EXPECT_EQ(Record().legs, (std::vector<int>{1, 0}));
    EXPECT_EQ(altitudes, (std::vector<int32_t>{1000, 1100}));
    EXPECT_EQ(FixPosition(), demo.exitPoint);

    run.RecordStart(1023, 950, 120);
    DemoTaskStep(fix);
    EXPECT_NEAR(Distance(demo.approachPoint, FixPosition()), 0.1, 0.005);
    EXPECT_EQ(fix->glidePath, 1000);
    EXPECT_EQ(run.startTime, kTimeNotSet);
    EXPECT_EQ(Record().selected, (std::vector<int>{0, 0}));
}

TEST_F(MonitorDemoFlight, WithoutATaskThereIsNoFlight) {
    StartFromEmptyStore();
    BuildTaskNameList();
    GetFix()->latitude = 1793000;
    EXPECT_FALSE(DemoTaskStart());
    EXPECT_FALSE(GetDemoFlight().active);
    DemoTaskStep(GetFix());
    DemoTaskStep(nullptr);
    EXPECT_EQ(GetFix()->latitude, 1793000);
    EXPECT_TRUE(Record().legs.empty());
}

// An area task is flown to the targets the pilot picked, which are what the monitor judges.
TEST_F(MonitorDemoFlight, AnAreaTaskFliesToItsChosenTargets) {
    UseDemoTask("Area task");
    AreaTargets targets;
    targets.task = ActiveRefs().taskHandle;
    for (int i = 0; i < 4; ++i)
        targets.targets[i] = MovedBy(ActiveAreaList().itemPosition(i), 1.0, 90.0f);
    ASSERT_NE(StoreTargets(targets), kNoTargetSlot);
    ASSERT_EQ(ActivateTask(targets.task), TaskResult::Ok);
    ASSERT_TRUE(DemoTaskStart());
    FixRecord* fix = GetFix();
    std::vector<Position> legEnds;
    for (int steps = 0; Record().legs.size() < 5 && steps < 20000; ++steps) {
        DemoTaskStep(fix);
        if (GetDemoFlight().legChanged) legEnds.push_back(FixPosition());
    }
    ASSERT_EQ(legEnds.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(legEnds[i], targets.targets[i]) << i;
}

// --- whole flights --------------------------------------------------------------------------

struct FlightCase {
    const char* name;
    const char* task;
    int points; // turnpoints or areas
};

void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << c.name;
}

class MonitorFullFlight : public DemoTaskFixture, public ::testing::TestWithParam<FlightCase> {};

// The loop's rhythm: a step on every sixth pass, a check on every 21st. Two rounds announce the
// start, every turnpoint or area and the finish in order, and the third begins with a start.
TEST_P(MonitorFullFlight, AnnouncesEveryPointInOrderAndFliesAgain) {
    const FlightCase& c = GetParam();
    UseDemoTask(c.task);
    ASSERT_TRUE(DemoTaskStart());

    std::vector<std::string> round{kMsgStartOk};
    for (int i = 0; i < c.points; ++i) round.push_back(kMsgTurnpointOk);
    round.push_back(kMsgFinishOk);
    std::vector<std::string> expected = round;
    expected.insert(expected.end(), round.begin(), round.end());
    expected.push_back(kMsgStartOk);

    std::vector<int> selectedRound;
    for (int i = 0; i <= c.points + 1; ++i) selectedRound.push_back(i);
    std::vector<int> legsRound;
    for (int i = 1; i <= c.points; ++i) legsRound.push_back(i);
    legsRound.push_back(0);

    monitor_test::LoopCounters counters;
    FixRecord* fix = GetFix();
    std::vector<int32_t> altitudes;
    float flownAtFinish = -1.0f;
    int passes = 0;
    while (Record().messages.size() < expected.size() && passes < 100000) {
        monitor_test::RunNavigationPass(counters, fix);
        ++passes;
        if (altitudes.empty() || altitudes.back() != fix->glidePath)
            altitudes.push_back(fix->glidePath);
        // The first progress update after the finish.
        if (flownAtFinish < 0.0f && counters.refreshCounter == 0 &&
            ActiveTask().finishTime != kTimeNotSet)
            flownAtFinish = ActiveTask().flownDistance;
    }
    EXPECT_EQ(Record().messages, expected) << "after " << passes << " passes";
    EXPECT_TRUE(Record().questions.empty());

    std::vector<int> selected = selectedRound;
    selected.insert(selected.end(), selectedRound.begin(), selectedRound.end());
    selected.insert(selected.end(), {0, 1});
    EXPECT_EQ(Record().selected, selected);

    std::vector<int> legs = legsRound;
    legs.insert(legs.end(), legsRound.begin(), legsRound.end());
    ASSERT_GE(Record().legs.size(), legs.size());
    EXPECT_EQ(std::vector<int>(Record().legs.begin(), Record().legs.begin() + legs.size()), legs);

    // 1000 m on the first leg, 100 m more on each of the others, then 1000 m again.
    ASSERT_GE(altitudes.size(), static_cast<size_t>(c.points + 3));
    for (int leg = 0; leg <= c.points + 1; ++leg)
        EXPECT_EQ(altitudes[leg], 1000 + 100 * (leg % (c.points + 1))) << leg;

    // Once finished, the progress is the whole task.
    EXPECT_FLOAT_EQ(flownAtFinish, ActiveTask().totalDistance);
    EXPECT_EQ(ActiveTask().targetIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(DemoTasks, MonitorFullFlight,
                         ::testing::Values(FlightCase{"AreaTask", "Area task", 4},
                                           FlightCase{"RaceLineOneTurnpoint", "Race line 1 TP", 1},
                                           FlightCase{"RaceArcOneTurnpoint", "Race arc 1 TP", 1},
                                           FlightCase{"SccThreeTurnpoints", "SCC 3 TPs", 3}),
                         [](const ::testing::TestParamInfo<FlightCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
