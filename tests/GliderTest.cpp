// The hand-flown glider: its flight model and thermal field without screens, checked against
// the physics of a turn and the polar's coefficients; then the glider in the running unit,
// headless, flown by the script's `bank` and `airspeed` commands.
#include "config/Settings.h"
#include "core/FlightSources.h"
#include "core/frame/FrameInternal.h"
#include "flight/GliderSource.h"
#include "flight/Thermals.h"
#include "nav/Geodesy.h"
#include "catalogue/Catalogue.h"
#include "task/TaskEditor.h"
#include "task/TaskMonitor.h"
#include "tests/KeyScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace keyscript;

constexpr double kPi = 3.14159265358979323846;
constexpr double kG = 9.80665;

GliderPolar UnitPolar() {
    GliderPolar p;
    p.a = -0.002576966f;
    p.b = 0.1091988f;
    p.c = -1.7856f;
    return p;
}

// The polar's sink from its published coefficients.
double Sink(double v) {
    return -0.002576966 * v * v + 0.1091988 * v - 1.7856;
}

TEST(GliderModel, LevelTurnAt45DegreesClosesItsCircleInTheTimePhysicsSays) {
    const ThermalField field(1, 0.0, 0.0);
    GliderModel m(field, 0.0, 0.0, 2000.0);
    m.SetBank(45.0);
    // Period of a turn at speed v and bank phi: 2 pi v / (g tan phi).
    const double v = 100.0 / 3.6;
    const double period = 2.0 * kPi * v / (kG * std::tan(45.0 * kPi / 180.0));
    double turned = 0.0, last = m.heading;
    int steps = 0;
    while (turned < 360.0 && steps < 100000) {
        m.Step(0.01, UnitPolar(), 0.0);
        double d = m.heading - last;
        if (d < -180.0) d += 360.0;
        turned += d;
        last = m.heading;
        ++steps;
    }
    EXPECT_NEAR(steps * 0.01, period, 0.05);
    // In still air the circle closes where it began; its radius is v² / (g tan phi).
    EXPECT_NEAR(std::hypot(m.east, m.north), 0.0, 2.0);
}

TEST(GliderModel, StraightFlightSinksAtThePolarsRate) {
    const ThermalField field(1, 0.0, 0.0);
    for (double kmh : {80.0, 100.0, 150.0}) {
        GliderModel m(field, 0.0, 0.0, 2000.0);
        m.SetAirspeed(kmh);
        // Fly at the speed for a while first, then measure over 60 s.
        for (int i = 0; i < 1000; ++i) m.Step(0.1, UnitPolar(), 0.0);
        const double start = m.altitude;
        double lift = 0.0;
        for (int i = 0; i < 600; ++i) {
            m.Step(0.1, UnitPolar(), 0.0);
            lift += m.lift * 0.1;
        }
        EXPECT_NEAR((m.altitude - start - lift) / 60.0, Sink(kmh / 3.6), 0.001) << kmh;
    }
}

TEST(GliderModel, TheThermalUnderTheStartLifts) {
    const ThermalField field(1, 0.0, 0.0);
    EXPECT_NEAR(field.Lift(0.0, 0.0, 0.0), ThermalField::kStartStrength, 1e-9);
    GliderModel m(field, 0.0, 0.0, 1500.0);
    m.SetBank(45.0);
    m.SetAirspeed(90.0);
    for (int i = 0; i < 600; ++i) m.Step(0.1, UnitPolar(), 0.0);
    EXPECT_GT(m.altitude, 1500.0 + 30.0);
    EXPECT_GT(m.lift, 1.0);
}

TEST(GliderModel, TheWindDriftsTheGliderAndTheThermals) {
    // 18 km/h from the west: 5 m/s toward the east.
    const ThermalField field(1, 5.0, 0.0);
    EXPECT_NEAR(field.Lift(500.0, 0.0, 100.0), field.Lift(0.0, 0.0, 0.0), 1e-9);
    EXPECT_LT(field.Lift(0.0, 0.0, 100.0), field.Lift(500.0, 0.0, 100.0));
    GliderModel m(field, 5.0, 0.0, 1500.0);
    m.SetBank(45.0);
    m.SetAirspeed(90.0);
    // Whole circles of the still-air period.
    const double period = 2.0 * kPi * 25.0 / kG;
    const int steps = static_cast<int>(std::lround(5.0 * period / 0.01));
    for (int i = 0; i < steps; ++i) m.Step(0.01, UnitPolar(), 0.0);
    EXPECT_NEAR(m.east, 5.0 * steps * 0.01, 5.0);
    EXPECT_NEAR(m.north, 0.0, 5.0);
    // Still in the drifting thermal's core.
    EXPECT_GT(m.lift, 2.0);
}

TEST(ThermalField, TheSameSeedGivesTheSameField) {
    const ThermalField a(42, 0.0, 0.0), b(42, 0.0, 0.0), c(43, 0.0, 0.0);
    int differ = 0;
    for (int i = -3; i <= 3; ++i) {
        for (int j = -3; j <= 3; ++j) {
            const ThermalField::Thermal x = a.ThermalOfCell(i, j), y = b.ThermalOfCell(i, j);
            EXPECT_EQ(x.east, y.east);
            EXPECT_EQ(x.strength, y.strength);
            EXPECT_GE(x.strength, 1.0);
            EXPECT_LE(x.strength, 4.0);
            EXPECT_GE(x.radius, 150.0);
            EXPECT_LE(x.radius, 300.0);
            if (c.ThermalOfCell(i, j).east != x.east) ++differ;
        }
    }
    EXPECT_GT(differ, 40); // another seed, another field (but the start's thermal)
    EXPECT_EQ(a.Lift(1234.0, -567.0, 89.0), b.Lift(1234.0, -567.0, 89.0));
}

TEST(GliderModel, ReachingTheGroundIsALanding) {
    const ThermalField field(1, 0.0, 0.0);
    GliderModel m(field, 0.0, 0.0, 420.0);
    m.SetAirspeed(200.0); // fast, far from the start's thermal soon
    for (int i = 0; i < 20000 && !m.landed; ++i) m.Step(0.1, UnitPolar(), 400.0);
    EXPECT_TRUE(m.landed);
    EXPECT_EQ(m.altitude, 400.0);
    const double east = m.east, north = m.north;
    m.Step(0.1, UnitPolar(), 400.0);
    EXPECT_EQ(m.east, east);
    EXPECT_EQ(m.north, north);
}

TEST(GliderOptions, WindAndSeedValues) {
    FlyOptions o;
    EXPECT_TRUE(ParseFlyWind("270/18", o));
    EXPECT_EQ(o.windFrom, 270);
    EXPECT_EQ(o.windKmh, 18);
    for (const char* bad : {"", "270", "360/10", "-1/5", "90/151", "90/10x", "a/b"})
        EXPECT_FALSE(ParseFlyWind(bad, o)) << bad;
    FlyOptions p;
    EXPECT_TRUE(ParseFlyValue(FlyValue(FlyOptions{90, 30, 77}), p));
    EXPECT_EQ(p.windFrom, 90);
    EXPECT_EQ(p.seed, 77u);
}

// --- the glider in the unit -------------------------------------------------------------------

class GliderHeadless : public ScriptedUnit {
protected:
    void TearDown() override {
        SetFlightSource(nullptr);
        ScriptedUnit::TearDown();
    }
    void Fly(const std::string& wind, uint32_t seed = 1) {
        std::string error;
        ASSERT_TRUE(OpenFlightSource("fly", wind + " " + std::to_string(seed), 1, &error)) << error;
    }
    static const GliderSource& Glider() {
        return dynamic_cast<const GliderSource&>(CurrentFlightSource());
    }
};

TEST_F(GliderHeadless, CirclingInTheStartThermalClimbsWithAPositiveAverage) {
    Fly("0/0");
    double start = 0.0;
    checks[1] = [&start] { start = Glider().Model()->altitude; };
    // Five minutes at 45 degrees of bank and 90 km/h.
    checks[3005] = [&start] {
        EXPECT_EQ(Glider().Bank(), 45);
        EXPECT_GE(Glider().Model()->altitude - start, 100.0);
        ASSERT_TRUE(ClimbAverage().has_value());
        EXPECT_GT(*ClimbAverage(), 0.0);
        EXPECT_GT(InfoboxValue(3), 0);
        EXPECT_NE(SIM_GetStatus().find("bank +45"), std::string::npos) << SIM_GetStatus();
    };
    Run("2 bank 45\n3 airspeed 90\n");
}

// The glider's clock makes its flight a track for the task monitor: a fix every pass, 100 ms
// apart, at the glider's altitude.
TEST_F(GliderHeadless, HandsTheTaskMonitorItsTrack) {
    Fly("0/0");
    int64_t before = 0;
    checks[20] = [&before] {
        ASSERT_TRUE(MonitorHasClock());
        before = MonitorLastPoint().utcMs;
    };
    checks[30] = [&before] {
        EXPECT_EQ(MonitorLastPoint().utcMs - before, 1000);
        EXPECT_NEAR(MonitorLastPoint().altitude, Glider().Model()->altitude, 1.0);
        EXPECT_EQ(MonitorLastPoint().position, (Position{GetFix()->latitude, GetFix()->longitude}));
    };
    Run("");
}

TEST_F(GliderHeadless, CyclingWindModeFindsTheWindFlown) {
    Fly("270/18");
    checks[1] = [] { nx310Records[kNxWindMode].value = kWindCycling; };
    checks[3005] = [] {
        const WindRecord& w = *GetWind();
        double d = std::fabs(w.direction - 270.0);
        EXPECT_LE(d, 30.0) << w.direction;
        EXPECT_NEAR(w.speed / 10.0, 5.0, 1.5);
    };
    Run("2 bank 40\n3 airspeed 90\n");
}

TEST_F(GliderHeadless, StraightFlightCoversTheGroundTheWindGives) {
    // 30 km/h from the north against a glider flying north at 120 km/h.
    Fly("0/30");
    Position from;
    checks[10] = [&from] { from = Position{GetFix()->latitude, GetFix()->longitude}; };
    checks[2010] = [&from] {
        const double km = Distance(Position{GetFix()->latitude, GetFix()->longitude}, from);
        EXPECT_NEAR(km, (120.0 - 30.0) / 3.6 * 200.0 / 1000.0, 0.05);
        EXPECT_EQ(GetFix()->track, 0);
    };
    Run("1 airspeed 120\n");
}

// A short task flown by hand with the script's commands: a start line 1.5 km north of the
// start, a turnpoint 6 km north, a finish circle of 1 km around the start. The glider flies
// north over the line and into the turnpoint's cylinder, turns about at 45 degrees of bank and
// flies back into the finish circle; the monitor announces all three.
TEST_F(GliderHeadless, AShortTaskFlownByHandIsStartedTurnedAndFinished) {
    Fly("0/0");
    drive.answerMessages = true;
    checks[1] = [] {
        const Position o = Glider().RestPosition();
        const int32_t km = static_cast<int32_t>(36000.0 / 111.195); // a km north, as the grid goes
        TaskDraft d;
        d.name = "Hand flown";
        d.startMaxHeight = 3000;
        d.finishMinHeight = 0;
        d.finishMaxHeight = 3000;
        EditPoint start, turn, finish;
        start.kind = kPointLine;
        start.param1 = 200; // a line 2 km long
        start.position = Position{o.lat + km * 3 / 2, o.lon};
        turn.kind = kPointTurnpoint;
        turn.param1 = 50; // a cylinder of 0.5 km
        turn.param2 = 100;
        turn.position = Position{o.lat + 6 * km, o.lon};
        finish.kind = kPointCircle;
        finish.param1 = 100; // 1 km
        finish.position = o;
        d.points = {start, turn, finish};
        d.pointNames = {"Line north", "Turn north", "Home circle"};
        const TaskCommit c = SavePilotTask(d, kNoRecord);
        ASSERT_EQ(c.refusal, TaskRefusal::None);
        ChooseCurrentTask(c.nameIndex);
    };
    checks[6000] = [this] {
        EXPECT_EQ(drive.messages,
                  (std::vector<std::string>{kMsgStartOk, kMsgTurnpointOk, kMsgFinishOk}));
        EXPECT_FALSE(Glider().Model()->landed);
    };
    // "TA:" with the mode field; north over the line and into the cylinder, about, and back.
    Run("2 push\n3 turn a +1\n4 push\n2200 bank 45\n2289 bank 0\n");
}

TEST_F(GliderHeadless, TheSameScriptGivesTheSameDumpsTwice) {
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            ASSERT_TRUE(AllocateMemoryBlock());
        }
        Fly("200/25", 7);
        const std::string file = scratch.File("glider-dump-" + std::to_string(run) + ".txt");
        const std::string script = "2 bank -30\n300 airspeed 140\n600 bank 15\n900 bank 0\n" +
                                   std::string("1200 dump ") + file + "\n";
        std::vector<frame::ScriptEvent> events;
        std::string error;
        ASSERT_TRUE(frame::ParseScript(script, events, error)) << error;
        ASSERT_EQ(SIM_RunHeadless(script, MainTask, &error), 0) << error;
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        dumps[run] = ss.str();
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST(GliderScript, BankAndAirspeedCommandsAreRead) {
    std::vector<frame::ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(frame::ParseScript("3 bank -45\n4 airspeed 120\n", events, error)) << error;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].kind, frame::ScriptEvent::Bank);
    EXPECT_EQ(events[0].value, -45);
    EXPECT_EQ(events[1].kind, frame::ScriptEvent::Airspeed);
    for (const char* bad : {"3 bank 61\n", "3 bank\n", "3 airspeed 69\n", "3 airspeed 201\n"})
        EXPECT_FALSE(frame::ParseScript(bad, events, error)) << bad;
}

} // namespace
