// The flight computer without screens: each figure from synthetic measurements, checked
// against what the synthetic flight was made with or against published tables (the standard
// atmosphere), not against the computer's own formulas.
#include "computer/Atmosphere.h"
#include "computer/FlightComputer.h"
#include "computer/WindEstimator.h"
#include "core/DemoSource.h"
#include "core/UnitReset.h"
#include "core/state/FlightState.h"
#include "core/state/LiveFlight.h"
#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "task/TaskMonitor.h"
#include "ui/EmergencyList.h"
#include "waypoints/Waypoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerUnit = 3.087025;
constexpr int32_t kLat0 = 1793000, kLon0 = 426250; // 49.8 N, 11.8 E

class FlightComputer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ResetUnit());
        SetGliderPolar();
    }
    // A measurement at `t` s with `climb` m/s at a pressure altitude.
    static Measurement At(double t, double climb = 0.0, double pressure = 1000.0) {
        Measurement m;
        m.latitude = kLat0;
        m.longitude = kLon0;
        m.timeMs = static_cast<int64_t>(std::llround(t * 1000.0)) + 12 * 3600 * 1000;
        m.flightMs = static_cast<int64_t>(std::llround(t * 1000.0));
        m.climb = climb;
        m.pressureAltitude = pressure;
        m.groundKmh = 90.0;
        return m;
    }
    FixRecord fix;
};

double AngleError(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

// --- the wind from circles -------------------------------------------------------------------

struct CircleCase {
    double fromDeg, kmh;
    int intervalMs;
    int sense; // +1 right, -1 left
};

// Circles of 20 s at 90 km/h true air speed in a steady wind: positions with a few metres of
// noise, as fixes at the case's interval. The estimate after five circles must lie within
// 1.5 m/s and 30 degrees of the wind the flight was made in.
class CirclingWindCases : public FlightComputer,
                          public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CirclingWindCases, FindsTheWindAfterAFewCircles) {
    const CircleCase c = GetParam();
    ComputerSettings s;
    s.windMode = 1; // cycling
    SetComputerSettings(s);
    const double tas = 25.0, period = 20.0;
    const double omega = c.sense * 2.0 * kPi / period;
    const double radius = tas / std::fabs(omega);
    const double toward = (c.fromDeg + 180.0) * kPi / 180.0;
    const double wx = c.kmh / 3.6 * std::sin(toward), wy = c.kmh / 3.6 * std::cos(toward);
    const double cosLat = std::cos(kLat0 / 36000.0 * kPi / 180.0);
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> noise(-3.0, 3.0);
    // 10 s straight ahead to the north, then five full circles.
    for (int ms = 0; ms <= 110000; ms += c.intervalMs) {
        const double t = ms / 1000.0;
        double x, y, track;
        if (t <= 10.0) {
            x = wx * t;
            y = (tas + wy) * t;
            track = std::atan2(wx, tas + wy);
        } else {
            const double u = t - 10.0;
            const double psi = omega * u; // heading, 0 = north
            // Starting at (wx * 10, (tas + wy) * 10) with heading north.
            x = wx * 10.0 + c.sense * radius * (1.0 - std::cos(psi)) + wx * u;
            y = (tas + wy) * 10.0 + c.sense * radius * std::sin(psi) + wy * u;
            track = std::atan2(tas * std::sin(psi) + wx, tas * std::cos(psi) + wy);
        }
        Measurement m = At(t);
        m.latitude = kLat0 + static_cast<int32_t>((y + noise(random)) / kMetresPerUnit);
        m.longitude = kLon0 + static_cast<int32_t>((x + noise(random)) / (kMetresPerUnit * cosLat));
        m.track = static_cast<int32_t>(std::fmod(track * 180.0 / kPi + 360.0, 360.0));
        m.tasKmh = 90.0;
        ComputerPass(&m, fix);
        if (t < 35.0) {
            // Not a single circle yet: no wind is used.
            EXPECT_FALSE(CirclingWindEstimator().Estimate().valid) << "at " << t << " s";
        }
    }
    const WindEstimate& e = CirclingWindEstimator().Estimate();
    ASSERT_TRUE(e.valid);
    EXPECT_GE(e.quality, CirclingWind::kUsedQuality);
    EXPECT_TRUE(GetLiveFlight().circling);
    EXPECT_NEAR(e.speedMs, c.kmh / 3.6, 1.5);
    if (c.kmh > 0.0) {
        EXPECT_LE(AngleError(e.directionDeg, c.fromDeg), 30.0);
    }
    // The wind is the one in force: the wind record (0.1 m/s) and the wind box.
    EXPECT_NEAR(GetWind()->speed / 10.0, c.kmh / 3.6, 1.5);
    if (c.kmh > 0.0) {
        EXPECT_LE(AngleError(GetWind()->direction, c.fromDeg), 30.0);
    }
    ASSERT_TRUE(ComputerWind().has_value());
    EXPECT_TRUE(ComputerWind()->known);
    EXPECT_NEAR(ComputerWind()->kmh, c.kmh, 1.5 * 3.6);
}

INSTANTIATE_TEST_SUITE_P(
    Winds, CirclingWindCases,
    ::testing::Values(CircleCase{270, 18, 1000, 1}, CircleCase{270, 18, 2000, 1},
                      CircleCase{270, 18, 1000, -1}, CircleCase{270, 18, 2000, -1},
                      CircleCase{45, 30, 1000, 1}, CircleCase{45, 30, 2000, -1},
                      CircleCase{180, 10, 1000, -1}, CircleCase{130, 40, 2000, 1},
                      CircleCase{0, 0, 1000, 1}));

TEST_F(FlightComputer, StraightFlightFindsNoWindAndKeepsTheRecord) {
    ComputerSettings s;
    s.windMode = 1;
    SetComputerSettings(s);
    GetWind()->direction = 200;
    GetWind()->speed = 50;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-3.0, 3.0);
    for (int t = 0; t <= 300; ++t) {
        Measurement m = At(t);
        m.latitude = kLat0 + static_cast<int32_t>((t * 25.0 + noise(random)) / kMetresPerUnit);
        m.longitude = kLon0 + static_cast<int32_t>(noise(random) / kMetresPerUnit);
        ComputerPass(&m, fix);
    }
    EXPECT_FALSE(CirclingWindEstimator().Estimate().valid);
    EXPECT_FALSE(GetLiveFlight().circling);
    EXPECT_EQ(GetWind()->direction, 200);
    EXPECT_EQ(GetWind()->speed, 50);
    EXPECT_EQ(ComputerWind()->direction, 200);
    EXPECT_EQ(ComputerWind()->kmh, 18); // 5.0 m/s
}

// --- the compass wind --------------------------------------------------------------------------

TEST_F(FlightComputer, CompassWindIsGroundLessAirVelocity) {
    ComputerSettings s;
    s.windMode = 2;
    SetComputerSettings(s);
    // Without a heading: no wind, dashes.
    Measurement m = At(0.0);
    ComputerPass(&m, fix);
    EXPECT_FALSE(ComputerWind()->known);
    EXPECT_FALSE(InfoboxValueKnown(23));
    // Heading north at 100 km/h through the air, over the ground 80 km/h to the north: a
    // 20 km/h wind from the north.
    for (int t = 1; t <= 120; ++t) {
        m = At(t);
        m.headingDeg = 0.0;
        m.tasKmh = 100.0;
        m.track = 0;
        m.groundKmh = 80.0;
        ComputerPass(&m, fix);
    }
    EXPECT_TRUE(ComputerWind()->known);
    EXPECT_EQ(ComputerWind()->kmh, 20);
    EXPECT_LE(AngleError(ComputerWind()->direction, 0.0), 1.0);
    EXPECT_EQ(InfoboxValue(22), 0); // the heading
}

// --- climb average, netto -------------------------------------------------------------------

TEST_F(FlightComputer, AverageIsTheMeanClimbOverTheAveragerWindow) {
    struct Case {
        int32_t averager;
        double expected; // m/s
    } cases[] = {
        {0, 20.0 * 2.0 / 30.0}, // not set: 30 s
        {30, 20.0 * 2.0 / 30.0},  {60, 50.0 * 2.0 / 60.0}, {10, 0.0},
        {120, 50.0 * 2.0 / 60.0}, // the flight is only 60 s long
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ResetUnit());
        ComputerSettings s;
        s.averagerSeconds = c.averager;
        SetComputerSettings(s);
        // 50 s at 2 m/s, then 10 s at 0 m/s, a pass every 100 ms.
        for (int i = 0; i <= 600; ++i) {
            Measurement m = At(i / 10.0, i <= 500 ? 2.0 : 0.0);
            ComputerPass(&m, fix);
        }
        ASSERT_TRUE(ClimbAverage().has_value());
        EXPECT_NEAR(*ClimbAverage(), c.expected, 0.02) << "Averager " << c.averager;
        EXPECT_EQ(InfoboxValue(3), std::lround(c.expected * 10.0)) << "Averager " << c.averager;
    }
}

TEST_F(FlightComputer, NettoIsZeroInStillAirAndTheLiftOtherwise) {
    SetComputerSettings(ComputerSettings{});
    // The glider sinks at its polar's rate in still air: netto 0. 90 km/h is 25 m/s; the
    // polar's sink there, from its coefficients: -0.002576966 * 625 + 0.1091988 * 25 - 1.7856.
    const double sink = -0.002576966 * 625.0 + 0.1091988 * 25.0 - 1.7856;
    Measurement m = At(0.0, sink);
    m.tasKmh = 90.0;
    ComputerPass(&m, fix);
    EXPECT_EQ(InfoboxValue(2), 0);
    // The same glider climbing at 1.5 m/s sits in 1.5 m/s more than its sink.
    m = At(1.0, 1.5);
    m.tasKmh = 90.0;
    ComputerPass(&m, fix);
    EXPECT_EQ(InfoboxValue(2), std::lround((1.5 - sink) * 10.0));
    EXPECT_TRUE(InfoboxValueKnown(4));
}

// --- air speeds and altitudes against the standard atmosphere's table -----------------------

TEST(Atmosphere, AgreesWithTheStandardAtmosphereTable) {
    // ICAO standard atmosphere: 1000 hPa at 110.9 m, 900 hPa at 988.5 m, 850 hPa at 1457.3 m,
    // 700 hPa at 3012 m; density ratio 0.7423 at 3000 m and 0.9075 at 1000 m.
    EXPECT_NEAR(AltitudeAtPressure(1000.0), 110.9, 0.5);
    EXPECT_NEAR(AltitudeAtPressure(900.0), 988.5, 0.5);
    EXPECT_NEAR(AltitudeAtPressure(850.0), 1457.3, 0.5);
    EXPECT_NEAR(AltitudeAtPressure(700.0), 3012.0, 1.0);
    EXPECT_NEAR(PressureAtAltitude(1457.3), 850.0, 0.1);
    EXPECT_NEAR(DensityRatio(3000.0), 0.7423, 0.001);
    EXPECT_NEAR(DensityRatio(1000.0), 0.9075, 0.001);
    EXPECT_NEAR(IndicatedFromTrue(100.0, 3000.0), 100.0 * std::sqrt(0.7423), 0.1);
    EXPECT_NEAR(TrueFromIndicated(IndicatedFromTrue(123.0, 2000.0), 2000.0), 123.0, 1e-9);
}

TEST_F(FlightComputer, QnhMovesTheAltitudeAndQfeCountsFromTheTakeOff) {
    struct Case {
        int32_t qnh;
        double pressureAltitude, qnhAltitude;
    } cases[] = {
        {0, 1000.0, 1000.0},   // not set: the standard 1013.25 hPa
        {1013, 1000.0, 997.9}, // a quarter hPa lower
        {1023, -81.1, 0.0},    // 1023 hPa is found at -81.1 m of the standard atmosphere
        {1000, 110.9, 0.0},    // 1000 hPa at 110.9 m
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ResetUnit());
        ComputerSettings s;
        s.qnhHpa = c.qnh;
        SetComputerSettings(s);
        Measurement m = At(0.0, 0.0, c.pressureAltitude);
        m.gnssAltitude = 555.0;
        ComputerPass(&m, fix);
        EXPECT_NEAR(InfoboxValue(10), c.qnhAltitude, 1.0) << "QNH " << c.qnh;
        EXPECT_EQ(InfoboxValue(9), std::lround(c.pressureAltitude)) << "QNH " << c.qnh;
        EXPECT_EQ(InfoboxValue(15), 555);
        EXPECT_NEAR(InfoboxValue(13), c.qnhAltitude / 0.3048, 4.0);
        EXPECT_EQ(InfoboxValue(11), 0); // the first fix is the take-off
        // 300 m higher.
        m = At(1.0, 0.0, c.pressureAltitude + 300.0);
        m.gnssAltitude = 855.0;
        ComputerPass(&m, fix);
        EXPECT_NEAR(InfoboxValue(11), 300.0, 3.0) << "QNH " << c.qnh;
    }
}

TEST_F(FlightComputer, WithoutPressureQnhIsTheGnssAltitudeAndStdIsDashes) {
    SetComputerSettings(ComputerSettings{});
    Measurement m = At(0.0);
    m.pressureAltitude.reset();
    m.gnssAltitude = 812.0;
    ComputerPass(&m, fix);
    EXPECT_EQ(InfoboxValue(10), 812);
    EXPECT_EQ(InfoboxValue(15), 812);
    EXPECT_FALSE(InfoboxValueKnown(9));
    EXPECT_FALSE(InfoboxValueKnown(12));
    EXPECT_EQ(ReachAltitude(), 812);
}

TEST_F(FlightComputer, HomeAirfieldIsWhereQfeCountsFrom) {
    ComputerSettings s;
    s.homeElevation = 400.0;
    SetComputerSettings(s);
    Measurement m = At(0.0, 0.0, 1200.0);
    ComputerPass(&m, fix);
    EXPECT_EQ(InfoboxValue(11), 800);
}

TEST_F(FlightComputer, IasAndDeltaV) {
    ComputerSettings s;
    s.mcTenths = 0;
    SetComputerSettings(s);
    // Still air: the glider sinks at its polar's rate at 120 km/h (33.33 m/s).
    const double v = 120.0 / 3.6;
    Measurement m = At(0.0, -0.002576966 * v * v + 0.1091988 * v - 1.7856, 3000.0);
    m.tasKmh = 120.0;
    ComputerPass(&m, fix);
    EXPECT_EQ(InfoboxValue(7), 120);
    EXPECT_EQ(InfoboxValue(6), std::lround(120.0 * std::sqrt(0.7423)));
    // MC 0 in still air: the speed to fly is the best glide's, where v² = c / a of the polar
    // (26.32 m/s, 94.8 km/h true): delta V is the indicated speed above its indicated value.
    EXPECT_NEAR(InfoboxValue(8), (120.0 - 94.76) * std::sqrt(0.7423), 1.0);
    // A higher MC asks for more speed: delta V falls.
    s.mcTenths = 30;
    SetComputerSettings(s);
    ComputerPass(&m, fix);
    EXPECT_LT(InfoboxValue(8), std::lround((120.0 - 94.76) * std::sqrt(0.7423)) - 10);
}

// --- dashes where the source gives nothing ----------------------------------------------------

TEST_F(FlightComputer, DashesWhereTheSourceGivesNothing) {
    LoadDemoInfoboxValues();
    SetComputerSettings(ComputerSettings{});
    Measurement m = At(0.0);
    m.pressureAltitude.reset();
    ComputerPass(&m, fix);
    for (int32_t e : {2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 21, 22})
        EXPECT_FALSE(InfoboxValueKnown(e)) << "entry " << e;
    for (int32_t e : {1, 3, 5, 17, 19, 23, 24}) EXPECT_TRUE(InfoboxValueKnown(e)) << "entry " << e;
    // A source that gives them.
    m.pressureAltitude = 900.0;
    m.tasKmh = 100.0;
    m.satellites = 9;
    m.temperatureC = 21.5;
    m.batteryVolts = 12.8;
    m.headingDeg = 93.0;
    ComputerPass(&m, fix);
    EXPECT_EQ(InfoboxValue(18), 9);
    EXPECT_EQ(InfoboxValue(20), 215);
    EXPECT_EQ(InfoboxValue(21), 128);
    EXPECT_EQ(InfoboxValue(22), 93);
}

TEST_F(FlightComputer, DemoFlightKeepsTheDemoTable) {
    LoadDemoInfoboxValues();
    ComputerPass(nullptr, fix);
    for (int32_t e = 0; e < kInfoboxValueCount; ++e) {
        EXPECT_EQ(InfoboxValue(e), DemoInfoboxValue(e)) << e;
        EXPECT_TRUE(InfoboxValueKnown(e)) << e;
    }
    EXPECT_FALSE(ComputerLive());
    EXPECT_FALSE(ClimbAverage().has_value());
    EXPECT_FALSE(ComputerWind().has_value());
    EXPECT_EQ(ReachAltitude(), 1000);
}

// --- crosswind ------------------------------------------------------------------------------

TEST_F(FlightComputer, CrosswindFromTheWindAndTheTrack) {
    struct Case {
        int32_t windFrom, windKmh, track, crossKmh, crossFrom;
    } cases[] = {
        {90, 20, 0, 20, 90},    // from the right
        {270, 20, 0, 20, 270},  // from the left
        {0, 20, 0, 0, 0},       // head wind: no crosswind
        {45, 20, 0, 14, 90},    // 20 sin 45
        {350, 30, 80, 30, 350}, // from the left of a track of 80
    };
    for (const Case& c : cases) {
        ComputerSettings s;
        s.windDirection = c.windFrom;
        s.windKmh = c.windKmh;
        SetComputerSettings(s);
        Measurement m = At(0.0);
        m.track = c.track;
        ComputerPass(&m, fix);
        EXPECT_EQ(InfoboxValue(24), c.crossKmh) << c.windFrom << " " << c.track;
        EXPECT_EQ(InfoboxValue(23), c.crossFrom) << c.windFrom << " " << c.track;
    }
}

// --- reachable fields and the glide path ------------------------------------------------------

TEST_F(FlightComputer, ReachableMarginsRiseByTheClimb) {
    const Position field = MovedBy(Position{kLat0, kLon0}, 12.0, 45.0f);
    ASSERT_NE(AddAirfield(Airfield(Waypoint(field, 420, 1, "HIGHFIELD", ""), 0, 800, 122500, 90)),
              kNoRecord);
    ASSERT_NE(AddAirfield(Airfield(Waypoint(MovedBy(field, 5.0, 90.0f), 300, 2, "LOWFIELD", ""), 0,
                                   600, 123500, 90)),
              kNoRecord);
    SetComputerSettings(ComputerSettings{});
    GetFix()->latitude = kLat0;
    GetFix()->longitude = kLon0;
    Measurement m = At(0.0, 0.0, 1000.0);
    ComputerPass(&m, *GetFix());
    ASSERT_EQ(BuildEmergencyList(), 2);
    const std::vector<EmergencyEntry> low = EmergencyList();
    // 726 m higher after a climb.
    m = At(300.0, 0.0, 1726.0);
    ComputerPass(&m, *GetFix());
    ASSERT_EQ(BuildEmergencyList(), 2);
    for (size_t i = 0; i < 2; ++i) {
        const int before = std::stoi(low[i].text.substr(0, 5));
        const int after = std::stoi(EmergencyList()[i].text.substr(0, 5));
        EXPECT_NEAR(after - before, 726, 1) << low[i].text << " / " << EmergencyList()[i].text;
    }
}

TEST_F(FlightComputer, GlidePathIsTheHeightOverTheGoToTarget) {
    const Position field = MovedBy(Position{kLat0, kLon0}, 10.0, 0.0f);
    const uint32_t h =
        AddAirfield(Airfield(Waypoint(field, 400, 1, "TARGETFIELD", ""), 0, 800, 122500, 90));
    ASSERT_NE(h, kNoRecord);
    ASSERT_TRUE(SetGotoTarget(h));
    SetNavTargetMode(kNavModeGoto);
    ComputerSettings s;
    s.safetyHeight = 100;
    SetComputerSettings(s);
    Measurement m = At(0.0, 0.0, 1200.0);
    ComputerPass(&m, fix);
    // 10 km in still air at the polar's glide speed 30 m/s and sink 0.7 m/s: 233 m needed.
    const double km = Distance(Position{kLat0, kLon0}, field);
    EXPECT_NEAR(fix.glidePath, 1200 - 100 - 400 - 0.7 * km * 1000.0 / 30.0, 1.5);
}

} // namespace
