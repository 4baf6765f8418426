// Where the leg between two fixes of a track reaches a task zone: a table of legs through and
// past a cylinder, a sector, a line, a start circle and an arc, and fixes exactly on a boundary.
// Positions are placed in kilometres east and north of the zone with the unit's scale of
// 111.1329 km a degree.
#include "task/LegCrossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/CaseName.h"

namespace {

constexpr Position kO{1788480, 436248}; // the zones' reference point, about 49.7 N 12.1 E
constexpr double kKmPerUnit = 111.1329 / 36000.0;

// The grid point nearest to east km east and north km north of kO.
Position At(double east, double north) {
    const double c = std::cos(kO.lat / 36000.0 * 3.14159265358979 / 180.0);
    return Position{kO.lat + static_cast<int32_t>(std::lround(north / kKmPerUnit)),
                    kO.lon + static_cast<int32_t>(std::lround(east / (kKmPerUnit * c)))};
}

struct Leg {
    double ax, ay, bx, by; // km east and north of kO
};

struct CrossingCase {
    const char* name;
    LegCrossing zone;
    Leg leg;
    double reached; // the fraction of the leg, or -1
    double from = 0.0;
};
void PrintTo(const CrossingCase& c, std::ostream* os) {
    *os << c.name;
}

class LegCrossings : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(LegCrossings, ReachTheZoneWhereTheLegMeetsIt) {
    const CrossingCase& c = GetParam();
    const double f = c.zone.Reach(At(c.leg.ax, c.leg.ay), At(c.leg.bx, c.leg.by), c.from);
    if (c.reached < 0.0)
        EXPECT_LT(f, 0.0);
    else
        EXPECT_NEAR(f, c.reached, 0.005);
}

const LegCrossing kCylinder = LegCrossing::EnteringTurnpoint(kO, 0.5, 0.5, 0.0);
const LegCrossing kSector = LegCrossing::EnteringTurnpoint(kO, 0.5, 10.0, 90.0); // looks east
const LegCrossing kLine = LegCrossing::CrossingLine(kO, 2.0, 0.0); // east-west, crossed north
const LegCrossing kStartCircle = LegCrossing::LeavingCircle(kO, 3.0);
const LegCrossing kFinishCircle = LegCrossing::EnteringCircle(kO, 3.0);
// Its arc lies 10 km north of the centre, 20 degrees to either side; crossed southwards.
const LegCrossing kArc = LegCrossing::CrossingArc(kO, 10.0, 180.0, 20.0);

INSTANTIATE_TEST_SUITE_P(
    Zones, LegCrossings,
    ::testing::Values(
        // Between two fixes outside it, the leg passes through the cylinder 0.2 km north of its
        // centre: it enters where x = -sqrt(0.5^2 - 0.2^2).
        CrossingCase{"through the cylinder between fixes",
                     kCylinder,
                     {-1, 0.2, 1, 0.2},
                     (1.0 - std::sqrt(0.21)) / 2.0},
        CrossingCase{"beside the cylinder", kCylinder, {-1, 0.6, 1, 0.6}, -1},
        CrossingCase{"to a fix inside the cylinder", kCylinder, {-1, 0, 0.1, 0}, 0.5 / 1.1},
        CrossingCase{"a leg that begins inside", kCylinder, {-1, 0.2, 1, 0.2}, 0.5, 0.5},
        // From 143 degrees (outside the sector's 45 ... 135) to 90: across the 135-degree edge,
        // which the leg x = 3 meets at y = -3.
        CrossingCase{"across the sector's edge", kSector, {3, -4, 3, 0}, 0.25},
        CrossingCase{"through the sector's far arc", kSector, {12, 0, 8, 0}, 0.5},
        CrossingCase{"past the sector's radius", kSector, {11, -3, 11, 3}, -1},
        CrossingCase{"behind the turnpoint", kSector, {-3, -1, -3, 1}, -1},
        CrossingCase{"across the line", kLine, {0.3, -0.5, 0.3, 0.5}, 0.5},
        CrossingCase{"across the line the wrong way", kLine, {0.3, 0.5, 0.3, -0.5}, -1},
        CrossingCase{"past the line's end", kLine, {1.2, -0.5, 1.2, 0.5}, -1},
        CrossingCase{"a crossing already behind", kLine, {0.3, -0.5, 0.3, 0.5}, -1, 0.6},
        // Fixes exactly on the line's latitude: the leg to it crosses, the leg from it does not.
        CrossingCase{"to a fix on the line", kLine, {0.3, -0.5, 0.3, 0}, 1},
        CrossingCase{"from a fix on the line", kLine, {0.3, 0, 0.3, 0.5}, -1},
        CrossingCase{"out of the start circle", kStartCircle, {0, 2, 0, 4}, 0.5},
        CrossingCase{"through the start circle from outside",
                     kStartCircle,
                     {-4, 0.5, 4, 0.5},
                     (4.0 + std::sqrt(8.75)) / 8.0},
        CrossingCase{"still in the start circle", kStartCircle, {0, 0, 0, 2.5}, -1},
        CrossingCase{"into the finish circle", kFinishCircle, {0, 4, 0, 2}, 0.5},
        CrossingCase{"in the finish circle all along", kFinishCircle, {0, 1, 0, 2}, 0},
        CrossingCase{"across the arc", kArc, {0, 10.5, 0, 9.5}, 0.5},
        CrossingCase{"across the circle beside the arc", kArc, {10.5, 0, 9.5, 0}, -1},
        CrossingCase{"out across the arc", kArc, {0, 9.5, 0, 10.5}, -1}),
    [](const auto& info) { return casename::Ident(info.param.name); });

// A fix exactly on a circle counts as in it: the leg to it enters the finish circle at that fix
// and has not yet left the start circle; the leg from it on leaves at once.
TEST(LegCrossing, AFixOnTheCircleIsInIt) {
    constexpr int32_t kNorth = 972; // grid units north of the centre
    const double radius = kNorth * kKmPerUnit;
    const Position on{kO.lat + kNorth, kO.lon};
    const Position inside = At(0, 2), outside = At(0, 4);
    EXPECT_DOUBLE_EQ(LegCrossing::EnteringCircle(kO, radius).Reach(outside, on), 1.0);
    const LegCrossing start = LegCrossing::LeavingCircle(kO, radius);
    EXPECT_LT(start.Reach(inside, on), 0.0);
    EXPECT_DOUBLE_EQ(start.Reach(on, outside), 0.0);
    // The same for the cylinder of a turnpoint.
    EXPECT_DOUBLE_EQ(LegCrossing::EnteringTurnpoint(kO, radius, 0.0, 0.0).Reach(outside, on), 1.0);
}

} // namespace
