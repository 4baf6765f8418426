// The task monitor: the sample ring, target boxes, the start / turnpoint / finish judgement with
// its messages and the restart question, the progress update, the navigation target, start-up
// and the hand-over to the main page.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "MonitorTestUtil.h"
#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/DemoFlight.h"
#include "task/AreaTargets.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "core/DemoData.h"
#include "waypoints/Waypoint.h"

namespace {

using monitor_test::kFinish;
using monitor_test::kStart;
using monitor_test::kTurn;
using monitor_test::Record;
using monitor_test::StoreZoneAt;
using monitor_test::Zone;

// --- the sample ring ------------------------------------------------------------------------

struct RingCase {
    const char* name;
    std::vector<uint8_t> pushed; // oldest first
    bool crossed;
};

// Parameters print as their case name (ctest lists them so).
void PrintTo(const RingCase& c, std::ostream* os) {
    *os << c.name;
}

class MonitorRing : public ::testing::TestWithParam<RingCase> {};

TEST_P(MonitorRing, CrossedOnlyForBeforeBeforeAfterAfter) {
    SampleRing ring;
    ring.Reset();
    for (uint8_t code : GetParam().pushed) ring.Push(Position{1, 2}, code);
    EXPECT_EQ(ring.Crossed(), GetParam().crossed);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, MonitorRing,
    ::testing::Values(RingCase{"Empty", {}, false}, RingCase{"Crossing", {0, 0, 1, 1}, true},
                      RingCase{"Alternating", {0, 1, 0, 1}, false},
                      RingCase{"NeitherBreaksIt", {0, 0, 2, 1}, false},
                      RingCase{"Backwards", {1, 1, 0, 0}, false},
                      RingCase{"OnlyThree", {0, 1, 1}, false},
                      RingCase{"AfterOlderSamples", {2, 1, 0, 0, 1, 1}, true},
                      RingCase{"OneSampleTooMany", {0, 0, 1, 1, 1}, false},
                      RingCase{"WrappedTwice", {1, 1, 1, 1, 1, 0, 0, 1, 1}, true}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

TEST(MonitorRingReset, ForgetsTheCodesAndStartsAtSlotZero) {
    SampleRing ring;
    for (uint8_t code : {0, 0, 1, 1}) ring.Push(Position{}, code);
    ASSERT_TRUE(ring.Crossed());
    ring.Push(Position{}, 0);
    ring.Reset();
    EXPECT_FALSE(ring.Crossed());
    EXPECT_EQ(ring.next, 0);
    for (uint8_t code : ring.codes) EXPECT_EQ(code, kSampleNeither);
}

// --- growing a box --------------------------------------------------------------------------

struct GrowCase {
    const char* name;
    Bounds box;
    double km;
};

void PrintTo(const GrowCase& c, std::ostream* os) {
    *os << c.name;
}

class MonitorBox : public ::testing::TestWithParam<GrowCase> {};

// Each edge moves k km outwards; the west and east moves are measured at the latitude the corner
// had before it moved north or south.
TEST_P(MonitorBox, EveryEdgeMovesOutByKKm) {
    const GrowCase& c = GetParam();
    const Bounds g = GrowBox(c.box, c.km);
    constexpr double kTolerance = 0.005; // about 1.5 coordinate units
    EXPECT_GT(g.north, c.box.north);
    EXPECT_LT(g.south, c.box.south);
    EXPECT_LT(g.west, c.box.west);
    EXPECT_GT(g.east, c.box.east);
    EXPECT_NEAR(Distance({g.north, c.box.west}, {c.box.north, c.box.west}), c.km, kTolerance);
    EXPECT_NEAR(Distance({c.box.north, g.west}, {c.box.north, c.box.west}), c.km, kTolerance);
    EXPECT_NEAR(Distance({g.south, c.box.east}, {c.box.south, c.box.east}), c.km, kTolerance);
    EXPECT_NEAR(Distance({c.box.south, g.east}, {c.box.south, c.box.east}), c.km, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MonitorBox,
    ::testing::Values(GrowCase{"StartZoneTwoKm", Bounds{1789000, 435500, 1788000, 437000}, 2.0},
                      GrowCase{"TurnpointOneKm", Bounds{1786640, 437320, 1786320, 437576}, 1.0},
                      GrowCase{"PointBoxAtTheEquator", Bounds{0, 0, 0, 0}, 2.0},
                      GrowCase{"SouthernHemisphere", Bounds{-1188000, 540000, -1190000, 545000},
                               2.0},
                      GrowCase{"WestOfGreenwich", Bounds{1850000, -20000, 1849000, -19000}, 1.0}),
    [](const ::testing::TestParamInfo<GrowCase>& info) { return std::string(info.param.name); });

// --- the judgement --------------------------------------------------------------------------

constexpr Position kArea{1790000, 440000}; // a circle area of 3 km

enum class Target { Start, Point, Finish };

struct TaskPlan {
    Zone start = Zone::Line;
    Zone finish = Zone::Line;
    bool area = false;
    int32_t startMax = 1000;
    int32_t finishMin = 100;
    int32_t finishMax = 200;
};

class MonitorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ResetRecordStore());
        ResetActiveTask();
        AttachTargetTable(TargetTableBlock());
        ResetTargetTable();
        ResetFlightState();
        monitor_test::InstallRecordingPorts();
        SetNavTargetMode(kNavModeTask);
    }

    // Stores and activates a task of start, one turnpoint (or one circle area) and finish.
    static uint32_t ActivatePlan(const TaskPlan& plan) {
        const uint32_t start = StoreZoneAt(plan.start, kStart, "start");
        const uint32_t finish = StoreZoneAt(plan.finish, kFinish, "finish");
        uint32_t list = kNoRecord;
        if (plan.area) {
            AreaList l(StoreMemoryBase());
            l.append(StoreTaskArea(CircleArea("area", kArea.lat, kArea.lon, 300)));
            list = StorePointList(l);
        } else {
            TurnpointList l(StoreMemoryBase());
            l.append(StoreTurnpoint(TurnpointZone("tp", kTurn.lat, kTurn.lon, 50, 50, 0, 0)));
            list = StorePointList(l);
        }
        const Task task(plan.area ? kTaskSaa : kTaskRacing, StoreMemoryBase(), start, finish, list,
                        "task", 200, plan.startMax, plan.finishMin, plan.finishMax, 1);
        const TaskStoreOutcome out = StoreTask(task);
        EXPECT_EQ(out.result, TaskResult::Ok);
        EXPECT_EQ(ActivateTask(out.handle), TaskResult::Ok);
        return out.handle;
    }

    static void Place(FixRecord& fix, const Position& p) {
        fix.latitude = p.lat;
        fix.longitude = p.lon;
    }

    // Two fixes before the target's zone and two after it, approaching the way it is crossed.
    static std::array<Position, 4> PathThrough(Target target, const TaskPlan& plan) {
        auto along = [](const Position& from, std::array<double, 4> km, float bearing) {
            return std::array<Position, 4>{
                MovedBy(from, km[0], bearing), MovedBy(from, km[1], bearing),
                MovedBy(from, km[2], bearing), MovedBy(from, km[3], bearing)};
        };
        auto across = [](const Position& q) {
            // A line crossed in 200 degrees: approach strip on the 20-degree side.
            return std::array<Position, 4>{MovedBy(q, 0.6, 20.0f), MovedBy(q, 0.3, 20.0f),
                                           MovedBy(q, 0.3, 200.0f), MovedBy(q, 0.6, 200.0f)};
        };
        switch (target) {
        case Target::Start:
            if (plan.start == Zone::Line) return across(kStart);
            if (plan.start == Zone::Circle) return along(kStart, {1.0, 2.0, 3.3, 3.6}, 200.0f);
            // The arc lies 10 km north of its centre and is crossed southwards.
            return along(kStart, {10.6, 10.3, 9.7, 9.4}, 0.0f);
        case Target::Point:
            if (plan.area) return along(kArea, {2.0, 1.0, 0.4, 0.1}, 270.0f);
            return along(kTurn, {1.2, 0.8, 0.3, 0.1}, 270.0f);
        case Target::Finish:
            if (plan.finish == Zone::Line) return across(kFinish);
            // A finish circle is entered; a finish arc is crossed as the start arc.
            if (plan.finish == Zone::Circle) return along(kFinish, {3.6, 3.3, 2.0, 1.0}, 200.0f);
            return along(kFinish, {10.6, 10.3, 9.7, 9.4}, 0.0f);
        }
        return {};
    }

    // A check-mode call at the first fix, then a step-mode call at each.
    static void FlyThrough(FixRecord& fix, const std::array<Position, 4>& path) {
        Place(fix, path[0]);
        MonitorStep(&fix, kMonitorCheck);
        for (const Position& p : path) {
            Place(fix, p);
            MonitorStep(&fix, kMonitorStep);
        }
    }
};

struct StartFinishRecord {
    uint16_t time, altitude, speed;
    friend bool operator==(const StartFinishRecord&, const StartFinishRecord&) = default;
};
constexpr StartFinishRecord kNoRecordYet{kTimeNotSet, 0, 0};
constexpr StartFinishRecord kEarlierStart{900, 800, 90};
constexpr StartFinishRecord kEarlierFinish{1500, 120, 100};
constexpr StartFinishRecord kStartStamp{1023, 950, 120};
constexpr StartFinishRecord kFinishStamp{1423, 150, 120};

void PrintTo(const StartFinishRecord& r, std::ostream* os) {
    *os << r.time << "/" << r.altitude << "/" << r.speed;
}

struct JudgeCase {
    const char* name;
    TaskPlan plan;
    Target target;
    bool startRecorded = false;
    bool finishRecorded = false;
    const char* message = nullptr; // the one message expected, or none
    bool asks = false;             // "Task is running! Restart?"
    int targetAfter = 0;
    int selected = -1; // the index the main page is told, or none
    StartFinishRecord start = kNoRecordYet;
    StartFinishRecord finish = kNoRecordYet;
};

void PrintTo(const JudgeCase& c, std::ostream* os) {
    *os << c.name;
}

class MonitorJudge : public MonitorFixture, public ::testing::WithParamInterface<JudgeCase> {};

// Four samples across the target's zone, then more check-mode calls without new samples: the
// crossing is judged once.
TEST_P(MonitorJudge, CrossingIsJudgedOnce) {
    const JudgeCase& c = GetParam();
    ActivatePlan(c.plan);
    TaskRun& run = ActiveTask();
    ASSERT_EQ(run.pointCount, 3);
    const int index = c.target == Target::Start ? 0 : c.target == Target::Point ? 1 : 2;
    run.SetTarget(index);
    if (c.startRecorded)
        run.RecordStart(kEarlierStart.time, kEarlierStart.altitude, kEarlierStart.speed);
    if (c.finishRecorded)
        run.RecordFinish(kEarlierFinish.time, kEarlierFinish.altitude, kEarlierFinish.speed);

    FixRecord fix;
    const auto path = PathThrough(c.target, c.plan);
    FlyThrough(fix, path);
    for (int i = 0; i < 3; ++i) MonitorStep(&fix, kMonitorCheck);

    const std::vector<std::string> expected =
        c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(Record().messages, expected);
    EXPECT_EQ(Record().questions,
              c.asks ? std::vector<std::string>{kMsgRestart} : std::vector<std::string>{});
    EXPECT_EQ(run.targetIndex, c.targetAfter);
    EXPECT_EQ(Record().selected,
              c.selected < 0 ? std::vector<int>{} : std::vector<int>{c.selected});
    EXPECT_EQ((StartFinishRecord{run.startTime, run.startAltitude, run.startSpeed}), c.start);
    EXPECT_EQ((StartFinishRecord{run.finishTime, run.finishAltitude, run.finishSpeed}), c.finish);
}

INSTANTIATE_TEST_SUITE_P(
    Crossings, MonitorJudge,
    ::testing::Values(
        JudgeCase{"LineStartBelowTheLimit",
                  {},
                  Target::Start,
                  false,
                  false,
                  kMsgStartOk,
                  false,
                  1,
                  1,
                  kStartStamp},
        JudgeCase{"LineStartAboveTheLimit",
                  {.startMax = 900},
                  Target::Start,
                  false,
                  false,
                  kMsgInvalidStart,
                  false,
                  0},
        JudgeCase{"LeavingTheStartCircle",
                  {.start = Zone::Circle},
                  Target::Start,
                  false,
                  false,
                  kMsgStartOk,
                  false,
                  1,
                  1,
                  kStartStamp},
        JudgeCase{"IntoTheStartArc",
                  {.start = Zone::Arc},
                  Target::Start,
                  false,
                  false,
                  kMsgStartOk,
                  false,
                  1,
                  1,
                  kStartStamp},
        JudgeCase{"StartWhileTheTaskRuns",
                  {},
                  Target::Start,
                  true,
                  false,
                  nullptr,
                  true,
                  0,
                  -1,
                  kEarlierStart},
        JudgeCase{
            "IntoTheTurnpoint", {}, Target::Point, false, false, kMsgTurnpointOk, false, 2, 2},
        JudgeCase{"ToTheAreaTarget",
                  {.area = true},
                  Target::Point,
                  false,
                  false,
                  kMsgTurnpointOk,
                  false,
                  2,
                  2},
        JudgeCase{"LineFinishWithinTheLimits",
                  {},
                  Target::Finish,
                  true,
                  false,
                  kMsgFinishOk,
                  false,
                  3,
                  -1,
                  kEarlierStart,
                  kFinishStamp},
        JudgeCase{"LineFinishBelowTheLimits",
                  {.finishMin = 160},
                  Target::Finish,
                  true,
                  false,
                  kMsgInvalidFinish,
                  false,
                  2,
                  -1,
                  kEarlierStart},
        JudgeCase{"IntoTheFinishCircle",
                  {.finish = Zone::Circle},
                  Target::Finish,
                  true,
                  false,
                  kMsgFinishOk,
                  false,
                  3,
                  -1,
                  kEarlierStart,
                  kFinishStamp},
        JudgeCase{"IntoTheFinishArc",
                  {.finish = Zone::Arc},
                  Target::Finish,
                  true,
                  false,
                  kMsgFinishOk,
                  false,
                  3,
                  -1,
                  kEarlierStart,
                  kFinishStamp},
        JudgeCase{"SecondFinishIsPassedOver",
                  {},
                  Target::Finish,
                  true,
                  true,
                  nullptr,
                  false,
                  2,
                  -1,
                  kEarlierStart,
                  kEarlierFinish}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

TEST_F(MonitorFixture, NoSamplesWhileTheLastCheckFoundTheFixOutsideTheBox) {
    ActivatePlan({});
    FixRecord fix;
    Place(fix, MovedBy(kStart, 8.0, 20.0f)); // well outside the start box
    MonitorStep(&fix, kMonitorCheck);
    EXPECT_FALSE(GetMonitorState().insideBox);
    for (const Position& p : PathThrough(Target::Start, {})) {
        Place(fix, p);
        MonitorStep(&fix, kMonitorStep);
    }
    for (uint8_t code : GetMonitorState().ring.codes) EXPECT_EQ(code, kSampleNeither);
    EXPECT_TRUE(Record().messages.empty());
    EXPECT_EQ(ActiveTask().targetIndex, 0);
}

TEST_F(MonitorFixture, AnInvalidStartIsReportedAgainForANewCrossing) {
    ActivatePlan({.startMax = 900});
    FixRecord fix;
    const auto path = PathThrough(Target::Start, {});
    FlyThrough(fix, path);
    FlyThrough(fix, path);
    EXPECT_EQ(Record().messages, (std::vector<std::string>{kMsgInvalidStart, kMsgInvalidStart}));
}

// OK overwrites the start record with the restart values; Cancel keeps it. While the question
// is open a further crossing does not ask again; after the answer one does.
TEST_F(MonitorFixture, RestartQuestionAnswers) {
    for (int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        SetUp();
        ActivatePlan({});
        TaskRun& run = ActiveTask();
        run.RecordStart(kEarlierStart.time, kEarlierStart.altitude, kEarlierStart.speed);
        FixRecord fix;
        const auto path = PathThrough(Target::Start, {});
        FlyThrough(fix, path);
        FlyThrough(fix, path);
        ASSERT_EQ(Record().questions.size(), 1u);
        EXPECT_TRUE(GetMonitorState().questionOpen);
        ASSERT_NE(Record().answer, nullptr);
        Record().answer(answer);
        EXPECT_FALSE(GetMonitorState().questionOpen);
        const StartFinishRecord expected =
            answer == 1 ? StartFinishRecord{1023, 1350, 120} : kEarlierStart;
        EXPECT_EQ((StartFinishRecord{run.startTime, run.startAltitude, run.startSpeed}), expected);
        EXPECT_EQ(run.targetIndex, 0);
        EXPECT_TRUE(Record().messages.empty());
        FlyThrough(fix, path);
        EXPECT_EQ(Record().questions.size(), 2u);
    }
}

TEST_F(MonitorFixture, ALateAnswerForAnotherActivationChangesNothing) {
    ActivatePlan({});
    TaskRun& run = ActiveTask();
    run.RecordStart(kEarlierStart.time, kEarlierStart.altitude, kEarlierStart.speed);
    FixRecord fix;
    FlyThrough(fix, PathThrough(Target::Start, {}));
    ASSERT_NE(Record().answer, nullptr);
    ActivatePlan({});
    run.RecordStart(kEarlierStart.time, kEarlierStart.altitude, kEarlierStart.speed);
    Record().answer(1);
    EXPECT_EQ((StartFinishRecord{run.startTime, run.startAltitude, run.startSpeed}), kEarlierStart);
}

TEST_F(MonitorFixture, NothingIsJudgedAfterTheFinish) {
    ActivatePlan({});
    TaskRun& run = ActiveTask();
    run.SetTarget(2);
    run.RecordStart(kStartStamp.time, kStartStamp.altitude, kStartStamp.speed);
    FixRecord fix;
    FlyThrough(fix, PathThrough(Target::Finish, {}));
    ASSERT_EQ(Record().messages, std::vector<std::string>{kMsgFinishOk});
    ASSERT_EQ(run.targetIndex, run.pointCount);
    for (Target t : {Target::Start, Target::Point, Target::Finish}) {
        FlyThrough(fix, PathThrough(t, {}));
        EXPECT_EQ(run.targetIndex, run.pointCount);
    }
    // The navigation target pulls the completed task back to its finish; that finish is
    // already recorded and is passed over.
    NavigationTarget(&fix);
    EXPECT_EQ(run.targetIndex, 2);
    FlyThrough(fix, PathThrough(Target::Finish, {}));
    EXPECT_EQ(Record().messages, std::vector<std::string>{kMsgFinishOk});
}

TEST_F(MonitorFixture, ANewActivationStartsTheTargetAfresh) {
    ActivatePlan({});
    FixRecord fix;
    const auto path = PathThrough(Target::Start, {});
    Place(fix, path[0]);
    MonitorStep(&fix, kMonitorCheck);
    MonitorStep(&fix, kMonitorStep);
    ASSERT_TRUE(GetMonitorState().insideBox);
    ASSERT_EQ(GetMonitorState().ring.codes[0], kSampleBefore);

    ActivatePlan({.start = Zone::Circle}); // still target 0
    MonitorStep(&fix, kMonitorStep);
    EXPECT_FALSE(GetMonitorState().insideBox);
    EXPECT_FALSE(GetMonitorState().gate.has_value());
    EXPECT_EQ(GetMonitorState().targetZoneKind, kPointCircle);
    for (uint8_t code : GetMonitorState().ring.codes) EXPECT_EQ(code, kSampleNeither);
}

// Bad input never crashes and never judges: no task, a null fix, an index outside the task,
// and handles that no longer address anything after the store was started afresh.
TEST_F(MonitorFixture, BadInputIsHarmless) {
    FixRecord fix;
    MonitorStep(&fix, kMonitorCheck);
    MonitorStep(&fix, kMonitorStep);
    MonitorStep(nullptr, kMonitorStep);

    ActivatePlan({});
    TaskRun& run = ActiveTask();
    for (int8_t t : {int8_t{-3}, int8_t{3}, int8_t{40}, int8_t{127}}) {
        run.targetIndex = t;
        for (int mode : {kMonitorCheck, kMonitorStep, 7}) MonitorStep(&fix, mode);
        UpdateProgress(run, &fix);
        NavigationTarget(&fix);
    }
    run.SetTarget(1);
    ASSERT_TRUE(ResetRecordStore());
    run.SetTarget(0);
    for (Target t : {Target::Start, Target::Point, Target::Finish}) {
        run.SetTarget(t == Target::Start ? 0 : t == Target::Point ? 1 : 2);
        FlyThrough(fix, PathThrough(t, {}));
        EXPECT_FALSE(GetMonitorState().hasTargetBox);
    }
    EXPECT_TRUE(Record().messages.empty());
    EXPECT_FALSE(SetGotoTarget(0x12345));
}

// --- the track of a source with a clock ------------------------------------------------------

// A fix of the track at `at`, `seconds` after 12:00 UTC.
TrackPoint Point(const Position& at, int seconds, int altitude = 900, int kmh = 95,
                 bool resumed = false) {
    TrackPoint p;
    p.position = at;
    p.utcMs = (12 * 3600 + seconds) * 1000LL;
    p.altitude = altitude;
    p.groundKmh = kmh;
    p.resumed = resumed;
    return p;
}

struct TrackCase {
    const char* name;
    TaskPlan plan;
    Target target;
    int altitude = 900; // of the fix that ends the crossing leg
    bool startRecorded = false;
    bool resumed = false;          // the leg's second fix resumes after a pause
    const char* message = nullptr; // the one message expected, or none
    bool asks = false;
    int targetAfter = 0;
};

void PrintTo(const TrackCase& c, std::ostream* os) {
    *os << c.name;
}

class MonitorTrackJudge : public MonitorFixture, public ::testing::WithParamInterface<TrackCase> {
protected:
    // Two fixes, 20 s apart, whose leg crosses the target's zone with neither fix in it where
    // the zone allows (the turnpoint's cylinder and the area's target are passed beside their
    // centres).
    static std::array<Position, 2> LegThrough(Target target, const TaskPlan& plan) {
        auto pair = [](const Position& c, double km, float from, float to) {
            return std::array<Position, 2>{MovedBy(c, km, from), MovedBy(c, km, to)};
        };
        switch (target) {
        case Target::Start:
            if (plan.start == Zone::Line) return pair(kStart, 0.4, 20.0f, 200.0f);
            if (plan.start == Zone::Circle)
                return {MovedBy(kStart, 2.6, 200.0f), MovedBy(kStart, 3.4, 200.0f)};
            return {MovedBy(kStart, 10.4, 0.0f), MovedBy(kStart, 9.6, 0.0f)};
        case Target::Point: {
            const Position c = plan.area ? kArea : kTurn;
            const Position beside = MovedBy(c, 0.2, 0.0f);
            return pair(beside, 1.0, 270.0f, 90.0f);
        }
        case Target::Finish:
            if (plan.finish == Zone::Line) return pair(kFinish, 0.4, 20.0f, 200.0f);
            if (plan.finish == Zone::Circle)
                return {MovedBy(kFinish, 3.4, 200.0f), MovedBy(kFinish, 2.6, 200.0f)};
            return {MovedBy(kFinish, 10.4, 0.0f), MovedBy(kFinish, 9.6, 0.0f)};
        }
        return {};
    }
};

// The leg between two fixes is judged once; a start or finish records the second fix's time,
// altitude and speed, and its altitude is what the limits judge.
TEST_P(MonitorTrackJudge, TheLegBetweenTwoFixesIsJudged) {
    const TrackCase& c = GetParam();
    ActivatePlan(c.plan);
    TaskRun& run = ActiveTask();
    const int index = c.target == Target::Start ? 0 : c.target == Target::Point ? 1 : 2;
    run.SetTarget(index);
    if (c.startRecorded)
        run.RecordStart(kEarlierStart.time, kEarlierStart.altitude, kEarlierStart.speed);
    const auto leg = LegThrough(c.target, c.plan);
    const TrackPoint b = Point(leg[1], 4 * 3600 + 7 * 60 + 20, c.altitude, 95, c.resumed);
    MonitorTrack(Point(leg[0], 4 * 3600 + 7 * 60), true);
    MonitorTrack(b, true);
    MonitorTrack(b, true); // the same fix again: no leg
    const std::vector<std::string> expected =
        c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(Record().messages, expected);
    EXPECT_EQ(Record().questions,
              c.asks ? std::vector<std::string>{kMsgRestart} : std::vector<std::string>{});
    EXPECT_EQ(run.targetIndex, c.targetAfter);
    const StartFinishRecord stamp{1607, static_cast<uint16_t>(c.altitude), 95};
    if (c.message == kMsgStartOk) {
        EXPECT_EQ((StartFinishRecord{run.startTime, run.startAltitude, run.startSpeed}), stamp);
        EXPECT_EQ(run.startUtcMs, b.utcMs);
    }
    if (c.message == kMsgFinishOk) {
        EXPECT_EQ((StartFinishRecord{run.finishTime, run.finishAltitude, run.finishSpeed}), stamp);
        EXPECT_EQ(run.finishUtcMs, b.utcMs);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Legs, MonitorTrackJudge,
    ::testing::Values(
        TrackCase{
            "AcrossTheStartLine", {}, Target::Start, 900, false, false, kMsgStartOk, false, 1},
        TrackCase{"AcrossTheStartLineTooHigh",
                  {},
                  Target::Start,
                  1100,
                  false,
                  false,
                  kMsgInvalidStart,
                  false,
                  0},
        TrackCase{"OutOfTheStartCircle",
                  {.start = Zone::Circle},
                  Target::Start,
                  900,
                  false,
                  false,
                  kMsgStartOk,
                  false,
                  1},
        TrackCase{"IntoTheStartArc",
                  {.start = Zone::Arc},
                  Target::Start,
                  900,
                  false,
                  false,
                  kMsgStartOk,
                  false,
                  1},
        TrackCase{"StartWhileTheTaskRuns", {}, Target::Start, 900, true, false, nullptr, true, 0},
        TrackCase{"ThroughTheCylinderBetweenFixes",
                  {},
                  Target::Point,
                  900,
                  false,
                  false,
                  kMsgTurnpointOk,
                  false,
                  2},
        TrackCase{"PastTheAreaTarget",
                  {.area = true},
                  Target::Point,
                  900,
                  false,
                  false,
                  kMsgTurnpointOk,
                  false,
                  2},
        TrackCase{
            "AcrossTheFinishLine", {}, Target::Finish, 150, true, false, kMsgFinishOk, false, 3},
        TrackCase{"IntoTheFinishCircle",
                  {.finish = Zone::Circle},
                  Target::Finish,
                  150,
                  true,
                  false,
                  kMsgFinishOk,
                  false,
                  3},
        TrackCase{"IntoTheFinishArc",
                  {.finish = Zone::Arc},
                  Target::Finish,
                  150,
                  true,
                  false,
                  kMsgFinishOk,
                  false,
                  3},
        TrackCase{"AcrossTheFinishLineTooLow",
                  {},
                  Target::Finish,
                  90,
                  true,
                  false,
                  kMsgInvalidFinish,
                  false,
                  2},
        TrackCase{"NoLegAcrossAPause", {}, Target::Point, 900, false, true, nullptr, false, 1}),
    [](const ::testing::TestParamInfo<TrackCase>& info) { return std::string(info.param.name); });

// One long leg leaves the start circle and enters the turnpoint beyond it: both are judged, in
// order.
TEST_F(MonitorFixture, OneLegCanReachTwoTargets) {
    ActivatePlan({.start = Zone::Circle});
    const float course = static_cast<float>(Bearing(kTurn, kStart) * kRadianToDegree);
    MonitorTrack(Point(kStart, 0), true);
    MonitorTrack(Point(MovedBy(kTurn, 0.3, course), 600), true);
    EXPECT_EQ(Record().messages, (std::vector<std::string>{kMsgStartOk, kMsgTurnpointOk}));
    EXPECT_EQ(ActiveTask().targetIndex, 2);
}

// Out of task mode the fixes are only remembered; the first leg in task mode is judged.
TEST_F(MonitorFixture, LegsAreJudgedInTaskModeOnly) {
    ActivatePlan({.start = Zone::Circle});
    MonitorTrack(Point(kStart, 0), false);
    MonitorTrack(Point(MovedBy(kStart, 2.0, 200.0f), 60), false);
    MonitorTrack(Point(MovedBy(kStart, 4.0, 200.0f), 120), false);
    EXPECT_TRUE(Record().messages.empty());
    MonitorTrack(Point(MovedBy(kStart, 2.0, 200.0f), 180), true);
    EXPECT_TRUE(Record().messages.empty()); // back into the circle
    MonitorTrack(Point(MovedBy(kStart, 4.0, 200.0f), 240), true);
    EXPECT_EQ(Record().messages, std::vector<std::string>{kMsgStartOk});
}

// When the unit flies another source, no leg joins the last fix of the one flight to the first
// of the next.
TEST_F(MonitorFixture, AnotherFlightHasNoLegFromTheLastOne) {
    ActivatePlan({.start = Zone::Circle});
    MonitorTrack(Point(kStart, 0), true);
    ForgetTrack();
    EXPECT_FALSE(MonitorHasClock());
    MonitorTrack(Point(MovedBy(kStart, 4.0, 200.0f), 60), true);
    EXPECT_TRUE(Record().messages.empty());
    EXPECT_TRUE(MonitorHasClock());
}

// The restart question's OK records the crossing's fix.
TEST_F(MonitorFixture, ARestartRecordsTheCrossingFix) {
    ActivatePlan({});
    TaskRun& run = ActiveTask();
    run.RecordStart(kEarlierStart.time, kEarlierStart.altitude, kEarlierStart.speed);
    MonitorTrack(Point(MovedBy(kStart, 0.4, 20.0f), 3600), true);
    MonitorTrack(Point(MovedBy(kStart, 0.4, 200.0f), 3620, 1200, 88), true);
    ASSERT_NE(Record().answer, nullptr);
    Record().answer(1);
    EXPECT_EQ((StartFinishRecord{run.startTime, run.startAltitude, run.startSpeed}),
              (StartFinishRecord{1300, 1200, 88}));
}

// With a clock the time since the start counts from the start's fix to the latest fix, to the
// millisecond; a start by hand takes the latest fix.
TEST_F(MonitorFixture, ProgressCountsOnTheSourcesClock) {
    ActivatePlan({.start = Zone::Circle});
    EXPECT_FALSE(MonitorHasClock());
    const MonitorStamp demo{1023, 1350, 120};
    EXPECT_EQ(NowStamp(demo).time, 1023);
    TaskRun& run = ActiveTask();
    MonitorTrack(Point(kStart, 30), true);
    MonitorTrack(Point(MovedBy(kStart, 3.5, 200.0f), 50), true);
    ASSERT_EQ(run.startUtcMs, (12 * 3600 + 50) * 1000LL);
    MonitorTrack(Point(MovedBy(kStart, 9.0, 200.0f), 50 + 1800), true);
    FixRecord fix;
    Place(fix, MovedBy(kStart, 9.0, 200.0f));
    UpdateProgress(run, &fix);
    EXPECT_NEAR(run.elapsedHours, 0.5, 1e-5);
    EXPECT_TRUE(MonitorHasClock());
    const MonitorStamp now = NowStamp(demo);
    EXPECT_EQ(now.time, 1230);
    EXPECT_EQ(now.altitude, 900);
    EXPECT_EQ(now.utcMs, (12 * 3600 + 1850) * 1000LL);
}

// --- progress -------------------------------------------------------------------------------

struct ProgressCase {
    const char* name;
    bool started, finished;
    double kmBeforeTarget; // negative: beyond the target, away from the leg
    float flown;
    float elapsed;
};

void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}

class MonitorProgress : public ::testing::TestWithParam<ProgressCase> {
protected:
    void SetUp() override { ResetTaskMonitor(); } // no clock: the demo flight's case
};

// A 20-km first leg and a 10-km second leg due north; the finish is the target.
TEST_P(MonitorProgress, DistanceMadeGoodAndTime) {
    const ProgressCase& c = GetParam();
    TaskRun run;
    run.Reset(3);
    run.points[0] = Position{1780000, 430000};
    run.points[1] = MovedBy(run.points[0], 20.0, 0.0f);
    run.points[2] = MovedBy(run.points[1], 10.0, 0.0f);
    run.ComputeTotal();
    run.SetTarget(2);
    if (c.started) run.RecordStart(1023, 950, 120);
    if (c.finished) run.RecordFinish(1423, 150, 120);
    const Position at = c.kmBeforeTarget >= 0.0 ? MovedBy(run.points[2], c.kmBeforeTarget, 180.0f)
                                                : MovedBy(run.points[2], -c.kmBeforeTarget, 0.0f);
    FixRecord fix;
    fix.latitude = at.lat;
    fix.longitude = at.lon;
    UpdateProgress(run, &fix);
    EXPECT_NEAR(run.flownDistance, c.flown, 0.01);
    EXPECT_NEAR(run.elapsedHours, c.elapsed, 1e-4);
}

// Without a clock the time since the start reads from 0:00: 0 - 10:23 = -10.3833 h.
INSTANTIATE_TEST_SUITE_P(
    Legs, MonitorProgress,
    ::testing::Values(
        ProgressCase{"ThreeKmBeforeTheEndOfTheSecondLeg", true, false, 3.0, 27.0f, -10.38333f},
        ProgressCase{"FartherFromTheTargetThanTheLegIsLong", true, false, -12.0, 20.0f, -10.38333f},
        ProgressCase{"AtTheTarget", true, false, 0.0, 30.0f, -10.38333f},
        ProgressCase{"BeforeTheStart", false, false, 3.0, 0.0f, 0.0f},
        ProgressCase{"Finished", true, true, 3.0, 30.0f, 4.0f},
        ProgressCase{"FinishWithoutAStart", false, true, 3.0, 30.0f, 0.0f}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) {
        return std::string(info.param.name);
    });

// --- the navigation target ------------------------------------------------------------------

struct BearingCase {
    const char* name;
    float course; // from the aircraft to the target
    int32_t track;
    float relative;
};

void PrintTo(const BearingCase& c, std::ostream* os) {
    *os << c.name;
}

class MonitorNavTarget : public ::testing::TestWithParam<BearingCase> {
protected:
    void SetUp() override {
        ResetActiveTask();
        ResetTaskMonitor();
        ResetDemoFlight();
    }
};

// The same answer in every mode that has a target: goto, task and reachable field.
TEST_P(MonitorNavTarget, RelativeBearingTakesTheShortWay) {
    const BearingCase& c = GetParam();
    FixRecord fix;
    fix.latitude = 1788000;
    fix.longitude = 436000;
    fix.track = c.track;
    const Position target = MovedBy(Position{fix.latitude, fix.longitude}, 10.0, c.course);
    GetGotoTarget().targetPosition = target;
    ActiveTask().Reset(2);
    ActiveTask().points[1] = target;
    ActiveTask().SetTarget(1);
    for (int mode : {kNavModeGoto, kNavModeTask, kNavModeReachable}) {
        SCOPED_TRACE(mode);
        SetNavTargetMode(mode);
        const NavTarget t = NavigationTarget(&fix);
        EXPECT_NEAR(t.relativeBearing, c.relative, 0.05);
        EXPECT_NEAR(t.distanceKm, 10.0, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, MonitorNavTarget,
                         ::testing::Values(BearingCase{"Course10Track350", 10.0f, 350, 20.0f},
                                           BearingCase{"Course350Track10", 350.0f, 10, -20.0f},
                                           BearingCase{"Course90Track0", 90.0f, 0, 90.0f},
                                           BearingCase{"NorthWithTrack90", 0.0f, 90, -90.0f},
                                           BearingCase{"Course200Track10", 200.0f, 10, -170.0f},
                                           BearingCase{"Course10Track200", 10.0f, 200, 170.0f},
                                           BearingCase{"SouthWithTrack0", 180.0f, 0, 180.0f},
                                           BearingCase{"StraightAhead", 135.0f, 135, 0.0f}),
                         [](const ::testing::TestParamInfo<BearingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(MonitorNavTargetModes, AnyOtherModeFliesToTheOriginAndNoFixGivesNothing) {
    ResetTaskMonitor();
    ResetDemoFlight();
    FixRecord fix;
    fix.latitude = 1788000;
    fix.longitude = 436000;
    SetNavTargetMode(5);
    EXPECT_DOUBLE_EQ(NavigationTarget(&fix).distanceKm, Distance(Position{}, {1788000, 436000}));
    const NavTarget none = NavigationTarget(nullptr);
    EXPECT_EQ(none.relativeBearing, 0.0f);
    EXPECT_EQ(none.distanceKm, 0.0);
}

// --- start-up and the hand-over to the main page --------------------------------------------

TEST_F(MonitorFixture, InitActivatesTheFirstTaskAndPointsTheGotoTargetAtTheFirstPoint) {
    BuildDemoData();
    RebuildPointLists();
    BuildTaskNameList();
    SetCurrentTaskIndex(2);
    SetSelectionWord(kNavModeGoto, 5);
    SetSelectionWord(kNavModeTask, 5);
    MonitorInit(1793000, 426250);

    EXPECT_EQ(CurrentTaskIndex(), 0);
    EXPECT_EQ(ActiveRefs().taskHandle, TaskHandleAt(0));
    EXPECT_EQ(ActiveTask().pointCount, 6); // the area task: start, four areas, finish
    EXPECT_EQ(SelectionWord(kNavModeGoto), 0);
    EXPECT_EQ(SelectionWord(kNavModeTask), 0);
    EXPECT_EQ(Record().fills, 1);
    const GotoTarget& g = GetGotoTarget();
    EXPECT_EQ(g.fixPosition, (Position{1793000, 426250}));
    ASSERT_FALSE(PointNames().entries.empty());
    const uint32_t first = PointNames().entries.front().value;
    EXPECT_EQ(g.targetHandle, first);
    EXPECT_EQ(g.targetPosition, ReadWaypointPosition(RecordBase(), first));
    EXPECT_EQ(g.targetElevation, ReadWaypointElevation(RecordBase(), first));
}

TEST_F(MonitorFixture, InitWithoutDataActivatesNothing) {
    SetSelectionWord(kNavModeTask, 3);
    MonitorInit(1793000, 426250);
    EXPECT_EQ(ActiveTask().pointCount, 0);
    EXPECT_EQ(ActiveRefs().activations, 0u);
    EXPECT_EQ(SelectionWord(kNavModeTask), 3);
    EXPECT_EQ(Record().fills, 0);
    EXPECT_EQ(GetGotoTarget().fixPosition, (Position{1793000, 426250}));
    EXPECT_EQ(GetGotoTarget().targetHandle, kNoRecord);
}

struct AdvanceCase {
    const char* name;
    int mode;
    int index;
    int word;      // selection word 1 afterwards
    int target;    // the task's target afterwards
    bool selected; // the main page was told
};

void PrintTo(const AdvanceCase& c, std::ostream* os) {
    *os << c.name;
}

class MonitorAfterAdvance : public MonitorFixture,
                            public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(MonitorAfterAdvance, TellsTheMainPageAndInTaskModeMovesTheTarget) {
    const AdvanceCase& c = GetParam();
    ActivatePlan({}); // three points
    SetSelectionWord(kNavModeTask, 0);
    SetNavTargetMode(c.mode);
    AfterAdvance(c.index);
    EXPECT_EQ(SelectionWord(kNavModeTask), c.word);
    EXPECT_EQ(ActiveTask().targetIndex, c.target);
    EXPECT_EQ(Record().selected, c.selected ? std::vector<int>{c.index} : std::vector<int>{});
    if (c.target == 2) {
        EXPECT_NEAR(ActiveTask().legDistance, Distance(kTurn, kFinish), 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, MonitorAfterAdvance,
    ::testing::Values(AdvanceCase{"TaskMode", kNavModeTask, 2, 2, 2, true},
                      AdvanceCase{"GotoMode", kNavModeGoto, 2, 2, 0, true},
                      AdvanceCase{"Negative", kNavModeTask, -1, 0, 0, false},
                      AdvanceCase{"PastTheFinish", kNavModeTask, 3, 0, 0, false}),
    [](const ::testing::TestParamInfo<AdvanceCase>& info) { return std::string(info.param.name); });

TEST(MonitorWords, OneWordPerModeOthersIgnored) {
    ResetTaskMonitor();
    ResetDemoFlight();
    for (int mode = 0; mode < 3; ++mode) SetSelectionWord(mode, 10 + mode);
    SetSelectionWord(3, 99);
    SetSelectionWord(-1, 99);
    for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(SelectionWord(mode), 10 + mode);
    EXPECT_EQ(SelectionWord(3), 0);
    EXPECT_EQ(SelectionWord(-1), 0);
    ResetTaskMonitor();
    ResetDemoFlight();
    EXPECT_EQ(SelectionWord(1), 0);
    EXPECT_EQ(GetNavTargetMode(), kNavModeGoto);
}

} // namespace
