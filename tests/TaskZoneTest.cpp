// Task zone geometry: construction and boxes, stored forms, and the samples the task monitor
// classifies fixes with.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/UnitReset.h"
#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "task/TaskData.h"
#include "task/TaskZone.h"
#include "task/ZoneSample.h"

namespace {

constexpr Position kHere{1788480, 436248}; // near the demo start area
constexpr double kKmTolerance = 0.01;      // truncated moves land within a few metres

double BearingDeg(const Position& to, const Position& from) {
    return Bearing(to, from) * kRadianToDegree;
}

Position At(const Position& from, double km, float bearing) {
    return MovedBy(from, km, bearing);
}

class TaskZoneTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ResetUnit()); }
};

// --- start and finish lines ---------------------------------------------------------------------

TEST_F(TaskZoneTest, LineEndsLieAcrossTheDirectionAndStripsOnItsTwoSides) {
    const LineZone line(kHere.lat, kHere.lon, 405, 20000, 500, "line");
    const LineGate gate(line.position, line.length() * 0.01, line.direction() * 0.01);

    // Ends 2.5 km from the middle on 290 and 110 degrees.
    EXPECT_NEAR(Distance(kHere, gate.Corner(0)), 2.5, kKmTolerance);
    EXPECT_NEAR(BearingDeg(gate.Corner(0), kHere), 290.0, 0.1);
    EXPECT_NEAR(Distance(kHere, gate.Corner(1)), 2.5, kKmTolerance);
    EXPECT_NEAR(BearingDeg(gate.Corner(1), kHere), 110.0, 0.1);

    // The box is that of the two ends.
    const Position e1 = At(kHere, 2.5, 110.0f), e2 = At(kHere, 2.5, 290.0f);
    EXPECT_EQ(line.bounds, (Bounds{std::max(e1.lat, e2.lat), std::min(e1.lon, e2.lon),
                                   std::min(e1.lat, e2.lat), std::max(e1.lon, e2.lon)}));

    struct Case {
        double km;
        float bearing;
        uint8_t side;
    } cases[] = {
        {0.5, 20.0f, kSampleBefore},   // approach strip on the 20-degree side
        {0.9, 20.0f, kSampleBefore},   //
        {0.5, 200.0f, kSampleAfter},   // strip beyond, on the 200-degree side
        {0.9, 200.0f, kSampleAfter},   //
        {1.5, 20.0f, kSampleNeither},  // farther than a strip's width
        {1.5, 200.0f, kSampleNeither}, //
        {3.0, 110.0f, kSampleNeither}, // beside an end of the line
        {3.0, 290.0f, kSampleNeither}, //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gate.Side(At(kHere, c.km, c.bearing)), c.side) << c.km << " km at " << c.bearing;
    }
    // Near an end but still between the ends: inside the strips.
    const Position nearEnd = At(kHere, 2.3, 110.0f);
    EXPECT_EQ(gate.Side(At(nearEnd, 0.5, 20.0f)), kSampleBefore);
    EXPECT_EQ(gate.Side(At(nearEnd, 0.5, 200.0f)), kSampleAfter);
}

TEST_F(TaskZoneTest, LineBoxUsesWholeDegreesButTheGateTheFractions) {
    const LineZone whole(kHere.lat, kHere.lon, 0, 20000, 500, "a");
    const LineZone half(kHere.lat, kHere.lon, 0, 20050, 500, "b");
    EXPECT_EQ(half.bounds, whole.bounds);

    const LineGate gate(half.position, half.length() * 0.01, half.direction() * 0.01);
    EXPECT_NEAR(BearingDeg(gate.Corner(0), kHere), 290.5, 0.1);
    EXPECT_NEAR(BearingDeg(gate.Corner(1), kHere), 110.5, 0.1);
}

TEST_F(TaskZoneTest, GateOfALineByItsLength) {
    // A negative length only swaps the ends: the strips stay on their sides. A line of no
    // length is never crossed.
    struct Case {
        double lengthKm;
        uint8_t approach, beyond;
    } cases[] = {
        {5.0, kSampleBefore, kSampleAfter},
        {-5.0, kSampleBefore, kSampleAfter},
        {0.0, kSampleNeither, kSampleNeither},
    };
    for (const Case& c : cases) {
        const LineGate gate(kHere, c.lengthKm, 200.0);
        EXPECT_EQ(gate.Side(At(kHere, 0.5, 20.0f)), c.approach) << c.lengthKm;
        EXPECT_EQ(gate.Side(At(kHere, 0.5, 200.0f)), c.beyond) << c.lengthKm;
        EXPECT_EQ(gate.Side(At(kHere, 1.5, 20.0f)), kSampleNeither) << c.lengthKm;
    }
    const LineGate swapped(kHere, -5.0, 200.0);
    EXPECT_EQ(swapped.Side(At(At(kHere, 2.3, 110.0f), 0.5, 200.0f)), kSampleAfter);
    EXPECT_EQ(swapped.Side(At(kHere, 3.0, 290.0f)), kSampleNeither);
}

// --- start arcs and circles ---------------------------------------------------------------------

TEST_F(TaskZoneTest, ArcSamplesByBandAndAngle) {
    const ArcZone arc(kHere.lat, kHere.lon, 405, 1000, 18000, 2000, "arc");
    EXPECT_NEAR(Distance(arc.position, kHere), 10.0, kKmTolerance);
    EXPECT_EQ(arc.position.lon, kHere.lon);
    EXPECT_GT(arc.position.lat, kHere.lat);

    struct Case {
        double km;
        float bearing; // from the centre
        uint8_t sample;
    } cases[] = {
        {10.5, 0.0f, kSampleBefore},   // outer band
        {9.5, 0.0f, kSampleAfter},     // inner band
        {11.5, 0.0f, kSampleNeither},  // beyond the outer band
        {10.5, 90.0f, kSampleNeither}, // outside the arc's angle
        {10.5, 15.0f, kSampleBefore},  // within the half angle
        {10.5, 25.0f, kSampleNeither}, // beyond it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArcStartSample(arc, At(kHere, c.km, c.bearing)), c.sample)
            << c.km << " km at " << c.bearing;
    }
}

TEST_F(TaskZoneTest, ArcWhoseRangeCrossesNorth) {
    // Crossed northbound: the arc lies south of its centre, and the centre is seen from it at
    // bearings 340 ... 20, a range that wraps through north.
    const ArcZone arc(kHere.lat, kHere.lon, 0, 1000, 0, 2000, "arc north");
    struct Case {
        double km;
        float bearing; // from the centre
        uint8_t sample;
    } cases[] = {
        {10.5, 180.0f, kSampleBefore},  // centre seen at 360
        {9.5, 180.0f, kSampleAfter},    //
        {10.5, 170.0f, kSampleBefore},  // centre seen at 350
        {10.5, 190.0f, kSampleBefore},  // centre seen at 10
        {10.5, 205.0f, kSampleNeither}, // centre seen at 25
        {10.5, 0.0f, kSampleNeither},   // the far side of the circle
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArcStartSample(arc, At(kHere, c.km, c.bearing)), c.sample)
            << c.km << " km at " << c.bearing;
    }
}

TEST_F(TaskZoneTest, ArcBoxCoversTheArcNotTheCentre) {
    const ArcZone arc(kHere.lat, kHere.lon, 0, 1000, 18000, 2000, "arc");
    // The arc's northern extreme is due north of the centre; the centre lies outside the box.
    EXPECT_EQ(arc.bounds.north, At(kHere, 10.0, 0.0f).lat);
    EXPECT_GT(arc.bounds.south, kHere.lat);
    EXPECT_EQ(arc.bounds.south, std::min(At(kHere, 10.0, -20.0f).lat, At(kHere, 10.0, 20.0f).lat));
    EXPECT_EQ(arc.bounds.west, At(kHere, 10.0, -20.0f).lon);
    EXPECT_EQ(arc.bounds.east, At(kHere, 10.0, 20.0f).lon);
}

// A corrupt zone record can hold a centre far outside the world and a huge radius; the arc's
// southern or western extreme (twice the centre minus the northern or eastern one) then lies
// beyond the coordinate range. It is formed in 64 bits and held at the range's edge instead of
// overflowing.
TEST_F(TaskZoneTest, ArcFarOutsideTheWorldHoldsItsBoxAtTheCoordinateRange) {
    constexpr int32_t kFar = -2000000000;
    constexpr int32_t kHugeRadius = 200000000; // 2 000 000 km
    // Crossed northbound: the arc runs through due south of its centre.
    const ArcZone south(kFar, 0, 0, kHugeRadius, 0, 9000, "south");
    EXPECT_EQ(south.bounds.south, std::numeric_limits<int32_t>::min());
    EXPECT_LE(south.bounds.south, south.bounds.north);
    // Crossed eastbound: the arc runs through due west of its centre.
    const ArcZone west(0, kFar, 0, kHugeRadius, 9000, 9000, "west");
    EXPECT_EQ(west.bounds.west, std::numeric_limits<int32_t>::min());
    EXPECT_LE(west.bounds.west, west.bounds.east);
    // The store refuses a zone that wide; a record that holds one all the same (a corrupt
    // record, written here past StoreZone) reads back the same way.
    EXPECT_EQ(StoreZone(south), kNoRecord);
    DiscardPageBuffer(StorePageBuffer());
    south.Write(StorePageBuffer());
    const uint32_t handle = Flush(RecordArea());
    ASSERT_NE(handle, kNoRecord);
    EXPECT_EQ(ZoneBounds(RecordBase(), handle).south, std::numeric_limits<int32_t>::min());
}

TEST_F(TaskZoneTest, CircleStartIsMadeByLeavingTheCircle) {
    const CircleZone circle(kHere.lat, kHere.lon, 0, 300, "circle");
    EXPECT_EQ(CircleStartSample(circle.position, circle.radius, At(kHere, 2.9, 45.0f)),
              kSampleBefore);
    EXPECT_EQ(CircleStartSample(circle.position, circle.radius, At(kHere, 3.0, 0.0f)),
              kSampleBefore);
    EXPECT_EQ(CircleStartSample(circle.position, circle.radius, At(kHere, 3.1, 45.0f)),
              kSampleAfter);
}

// --- racing turnpoints --------------------------------------------------------------------------

TEST_F(TaskZoneTest, KeyholeSamples) {
    struct Case {
        int32_t r1, r2, direction;
        double km;
        float bearing; // of the aircraft from the turnpoint
        uint8_t sample;
    } cases[] = {
        {50, 500, 9000, 0.4, 0.0f, 1},    // inside the cylinder, any direction
        {50, 500, 9000, 0.4, 180.0f, 1},  //
        {50, 500, 9000, 0.4, 270.0f, 1},  //
        {50, 500, 9000, 4.0, 100.0f, 1},  // in the sector
        {50, 500, 9000, 4.0, 150.0f, 0},  // beside it
        {50, 500, 9000, 6.0, 90.0f, 0},   // beyond R2
        {50, 500, 1000, 4.0, 350.0f, 1},  // sector 325 ... 55 through north
        {50, 500, 1000, 4.0, 100.0f, 0},  //
        {50, 500, 33000, 4.0, 10.0f, 1},  // sector 285 ... 15 through north
        {50, 500, 33000, 4.0, 100.0f, 0}, //
        {50, 50, 0, 0.45, 0.0f, 1},       // R1 = R2: the cylinder alone
        {50, 50, 0, 0.55, 0.0f, 0},       //
    };
    const Position tp{1786480, 437448};
    for (const Case& c : cases) {
        EXPECT_EQ(TurnpointSample(tp, c.r1, c.r2, c.direction, At(tp, c.km, c.bearing)), c.sample)
            << "R2 " << c.r2 << " dir " << c.direction << ": " << c.km << " km at " << c.bearing;
    }
}

// Whether a point lies in an assigned area, edges included: a circle area of 3 km; a segment
// between 5 and 15 km from 340 degrees clockwise to 20 degrees (through north); one from 60 to
// 100 degrees; one all round (equal angles).
TEST_F(TaskZoneTest, AreaHoldsWhatLiesBetweenItsRadiiAndAngles) {
    const CircleArea circle("c", kHere.lat, kHere.lon, 300);
    const SegmentArea north("n", kHere.lat, kHere.lon, 34000, 2000, 500, 1500);
    const SegmentArea east("e", kHere.lat, kHere.lon, 6000, 10000, 500, 1500);
    const SegmentArea round("r", kHere.lat, kHere.lon, 9000, 9000, 500, 1500);
    struct Case {
        const TaskArea* area;
        double km;
        float bearing;
        bool inside;
    } cases[] = {
        {&circle, 2.9, 0.0f, true},   {&circle, 3.1, 200.0f, false}, {&circle, 0.0, 0.0f, true},
        {&north, 10.0, 0.0f, true},   {&north, 10.0, 345.0f, true},  {&north, 10.0, 15.0f, true},
        {&north, 10.0, 30.0f, false}, {&north, 10.0, 330.0f, false}, {&north, 4.9, 0.0f, false},
        {&north, 15.1, 0.0f, false},  {&east, 10.0, 80.0f, true},    {&east, 10.0, 110.0f, false},
        {&east, 10.0, 50.0f, false},  {&round, 10.0, 200.0f, true},  {&round, 3.0, 200.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AreaHolds(*c.area, At(kHere, c.km, c.bearing)), c.inside)
            << c.area->name << ": " << c.km << " km at " << c.bearing;
    }
}

TEST_F(TaskZoneTest, TurnpointBoxReachesR2WhereTheSectorPoints) {
    const TurnpointZone tp("tp", 1786480, 437448, 50, 500, 9000, 0);
    const Position& p = tp.position;
    EXPECT_NEAR(Distance(p, Position{p.lat, tp.cornerSE.lon}), 5.0, kKmTolerance);  // east
    EXPECT_NEAR(Distance(p, Position{p.lat, tp.cornerNW.lon}), 0.5, kKmTolerance);  // west
    EXPECT_NEAR(Distance(p, Position{tp.cornerNW.lat, p.lon}), 3.54, kKmTolerance); // north
    EXPECT_NEAR(Distance(p, Position{tp.cornerSE.lat, p.lon}), 3.54, kKmTolerance); // south
    EXPECT_EQ(tp.bounds(),
              (Bounds{tp.cornerNW.lat, tp.cornerNW.lon, tp.cornerSE.lat, tp.cornerSE.lon}));
}

TEST_F(TaskZoneTest, TurnpointBoxByQuadrantOfTheDirection) {
    // R1 = 0.5 km, R2 = 5 km; extents in km from the turnpoint. 5 sin 45 = 3.54. A direction
    // below 0 or above 36000 falls into the W row of the quadrant table even when it points
    // north.
    struct Case {
        int32_t direction;
        double north, south, west, east;
    } cases[] = {
        {0, 5.0, 0.5, 3.54, 3.54},
        {4499, 5.0, 0.5, 0.5, 5.0},    // N row: west max(R1, -R2 sin(-0.01)), east R2 sin 89.99
        {9000, 3.54, 3.54, 0.5, 5.0},  // E
        {18000, 0.5, 5.0, 3.54, 3.54}, // S
        {27000, 3.54, 3.54, 5.0, 0.5}, // W
        {36000, 5.0, 0.5, 3.54, 3.54}, // still N
        {-100, 3.60, 0.5, 5.0, 0.5},   // W row: north 5 cos 44, south max(R1, -5 cos(-46))
        {36100, 3.47, 0.5, 5.0, 0.5},  // W row: north 5 cos 46
    };
    for (const Case& c : cases) {
        const TurnpointZone tp("tp", 1786480, 437448, 50, 500, c.direction, 0);
        const Position& p = tp.position;
        EXPECT_NEAR(Distance(p, Position{tp.cornerNW.lat, p.lon}), c.north, 0.02) << c.direction;
        EXPECT_NEAR(Distance(p, Position{tp.cornerSE.lat, p.lon}), c.south, 0.02) << c.direction;
        EXPECT_NEAR(Distance(p, Position{p.lat, tp.cornerNW.lon}), c.west, 0.02) << c.direction;
        EXPECT_NEAR(Distance(p, Position{p.lat, tp.cornerSE.lon}), c.east, 0.02) << c.direction;
    }
}

TEST_F(TaskZoneTest, AreaTargetIsReachedWithinHalfAKilometre) {
    EXPECT_EQ(AreaTargetSample(kHere, At(kHere, 0.5, 30.0f)), kSampleAfter);
    EXPECT_EQ(AreaTargetSample(kHere, At(kHere, 0.6, 30.0f)), kSampleBefore);
}

// --- areas --------------------------------------------------------------------------------------

TEST_F(TaskZoneTest, SegmentMiddle) {
    struct Case {
        int32_t start, end;
        float middle;
    } cases[] = {{34000, 2000, 0.0f}, {6000, 10000, 80.0f}, {11000, 14000, 125.0f}};
    for (const Case& c : cases) {
        const SegmentArea s("s", kHere.lat, kHere.lon, c.start, c.end, 500, 1500);
        EXPECT_EQ(s.position, At(kHere, 10.0, c.middle)) << c.start << " ... " << c.end;
    }
}

TEST_F(TaskZoneTest, SegmentBoxTakesTheCardinalPointsBetweenItsEdges) {
    // 340 ... 20 holds north: the box reaches the outer radius due north.
    const SegmentArea north("n", kHere.lat, kHere.lon, 34000, 2000, 500, 1500);
    EXPECT_EQ(north.bounds.north, At(kHere, 15.0, 0.0f).lat);
    EXPECT_EQ(north.bounds.west, At(kHere, 15.0, 340.0f).lon);
    EXPECT_EQ(north.bounds.east, At(kHere, 15.0, 20.0f).lon);
    EXPECT_EQ(north.bounds.south, std::min(At(kHere, 5.0, 340.0f).lat, At(kHere, 5.0, 20.0f).lat));
    // A circle area's box is its circle's.
    const CircleArea circle("c", kHere.lat, kHere.lon, 300);
    EXPECT_EQ(circle.bounds.north, At(At(kHere, 3.0, 270.0f), 3.0, 0.0f).lat);
    EXPECT_EQ(circle.bounds.east, At(At(kHere, 3.0, 90.0f), 3.0, 180.0f).lon);
}

// --- stored forms -------------------------------------------------------------------------------

TEST_F(TaskZoneTest, ZonesReadBackAsStored) {
    std::unique_ptr<TaskZone> zones[] = {
        std::make_unique<LineZone>(kHere.lat, kHere.lon, 405, 20050, 500, "line"),
        std::make_unique<CircleZone>(kHere.lat, kHere.lon, 410, 300, "circle"),
        std::make_unique<ArcZone>(kHere.lat, kHere.lon, 420, 1000, 18000, 2000, "arc"),
    };
    const uint8_t* base = RecordBase();
    for (const auto& zone : zones) {
        const uint32_t h = StoreZone(*zone);
        ASSERT_NE(h, kNoRecord);
        EXPECT_EQ(RecordKind(base, h), zone->kind());
        EXPECT_EQ(RecordPosition(base, h), zone->position);
        EXPECT_EQ(ZoneName(base, h), zone->name);
        EXPECT_EQ(ZoneElevation(base, h), zone->elevation);
        EXPECT_EQ(ZoneBounds(base, h), zone->bounds);
        std::unique_ptr<TaskZone> back = ReadZone(base, h);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->kind(), zone->kind());
        EXPECT_EQ(back->position, zone->position);
        EXPECT_EQ(back->length(), zone->length());
        EXPECT_EQ(back->direction(), zone->direction());
        const GridCell& cell =
            FindCell(ZoneDatabase(), CellKey(zone->position.lat), CellKey(zone->position.lon));
        EXPECT_EQ(cell.offsets.back(), h);
    }
    // The parameters after the name, by kind.
    const uint32_t line = StoreZone(*zones[0]);
    EXPECT_EQ(ZoneParam1(base, line), 500);
    EXPECT_EQ(ZoneParam2(base, line), 20050);
    const uint32_t arc = StoreZone(*zones[2]);
    EXPECT_EQ(ZoneParam1(base, arc), 1000);
    EXPECT_EQ(ZoneParam2(base, arc), 2000);
    EXPECT_EQ(ZoneParam3(base, arc), 18000);
    // The arc's stored position is the middle of the arc, and it is rebuilt from its centre.
    auto backArc = ReadZone(base, arc);
    EXPECT_EQ(static_cast<ArcZone&>(*backArc).centre, kHere);

    // A record of another kind is no zone.
    PutU8(StorePageBuffer(), 7);
    const uint32_t other = Flush(RecordArea());
    EXPECT_EQ(ReadZone(base, other), nullptr);
    EXPECT_EQ(ZoneBounds(base, other), Bounds{});
}

TEST_F(TaskZoneTest, TurnpointsAndAreasReadBackAndEnterEveryCellOfTheirBox) {
    const uint8_t* base = RecordBase();
    // A turnpoint whose 5-km sector reaches over the 12-degree meridian into the next cell.
    const TurnpointZone tp("tp", 1786480, 431950, 50, 500, 9000, 512);
    const uint32_t t = StoreTurnpoint(tp);
    ASSERT_NE(t, kNoRecord);
    EXPECT_EQ(TurnpointPosition(base, t), tp.position);
    EXPECT_EQ(TurnpointName(base, t), "tp");
    EXPECT_EQ(TurnpointInnerRadius(base, t), 50);
    EXPECT_EQ(TurnpointOuterRadius(base, t), 500);
    EXPECT_EQ(TurnpointDirection(base, t), 9000);
    EXPECT_EQ(TurnpointElevation(base, t), 512);
    EXPECT_EQ(TurnpointBounds(base, t), tp.bounds());
    EXPECT_EQ(CellKey(tp.cornerNW.lon), 11);
    EXPECT_EQ(CellKey(tp.cornerSE.lon), 12);
    EXPECT_EQ(FindCell(TurnpointDatabase(), 49, 11).offsets.size(), 1u);
    EXPECT_EQ(FindCell(TurnpointDatabase(), 49, 12).offsets.size(), 1u);

    const SegmentArea seg("segment", kHere.lat, kHere.lon, 34000, 2000, 500, 1500);
    const CircleArea circle("circle", kHere.lat, kHere.lon, 300);
    const uint32_t s = StoreTaskArea(seg);
    const uint32_t c = StoreTaskArea(circle);
    EXPECT_EQ(RecordKind(base, s), kPointSegmentArea);
    EXPECT_EQ(RecordPosition(base, s), seg.position);
    EXPECT_EQ(AreaName(base, s), "segment");
    EXPECT_EQ(AreaCentre(base, s), kHere);
    const SegmentValues v = AreaSegmentValues(base, s);
    EXPECT_EQ(v.startAngle, 34000);
    EXPECT_EQ(v.endAngle, 2000);
    EXPECT_EQ(v.innerRadius, 500);
    EXPECT_EQ(v.outerRadius, 1500);
    EXPECT_EQ(AreaBounds(base, s), seg.bounds);
    EXPECT_EQ(AreaRadius(base, c), 300);
    EXPECT_EQ(AreaBounds(base, c), circle.bounds);
    EXPECT_EQ(ReadArea(base, c)->kind(), kPointCircleArea);
    EXPECT_EQ(ReadArea(base, s)->startAngle(), 34000);
}

TEST_F(TaskZoneTest, PointListsReadBackWithTheirBoxes) {
    const uint8_t* base = RecordBase();
    const uint32_t t1 = StoreTurnpoint(TurnpointZone("a", 1786480, 437448, 50, 500, 9000, 0));
    const uint32_t t2 = StoreTurnpoint(TurnpointZone("b", 1783480, 431140, 50, 50, 0, 0));
    TurnpointList tps(StoreMemoryBase());
    tps.append(t1);
    tps.append(t2);
    const uint32_t l = StorePointList(tps);
    ASSERT_NE(l, kNoRecord);
    EXPECT_EQ(RecordKind(base, l), kTurnpointListKind);
    EXPECT_EQ(ListCount(base, l), 2);
    EXPECT_EQ(PointListRecordSize(base, l), 17u);
    const TurnpointList back = ReadTurnpointList(base, l);
    EXPECT_EQ(back.memoryBase, kRecordAreaStart);
    EXPECT_EQ(back.handles, (std::vector<uint32_t>{t1, t2}));
    EXPECT_EQ(back.itemPosition(1), (Position{1783480, 431140}));
    // A turnpoint list spans its turnpoints' positions, not their sectors.
    EXPECT_EQ(ListBounds(base, l), (Bounds{1786480, 431140, 1783480, 437448}));

    const uint32_t a1 = StoreTaskArea(CircleArea("c1", 1789850, 445250, 300));
    const uint32_t a2 = StoreTaskArea(CircleArea("c2", 1779859, 425250, 300));
    AreaList areas(StoreMemoryBase());
    areas.append(a1);
    areas.append(a2);
    const uint32_t al = StorePointList(areas);
    const Bounds b1 = AreaBounds(base, a1), b2 = AreaBounds(base, a2);
    EXPECT_EQ(ListBounds(base, al), (Bounds{b1.north, b2.west, b2.south, b1.east}));
    EXPECT_EQ(ReadAreaList(base, al).itemPosition(0), (Position{1789850, 445250}));

    // An empty list has no box, and a count past the written records reads only what is there.
    AreaList empty(StoreMemoryBase());
    EXPECT_EQ(empty.bounds(), Bounds{});
    EXPECT_FALSE(empty.hasBounds());
    PutU8(StorePageBuffer(), kTurnpointListKind);
    PutU32(StorePageBuffer(), 0);
    PutU32(StorePageBuffer(), 1000000);
    PutU32(StorePageBuffer(), t1);
    const uint32_t cut = Flush(RecordArea());
    EXPECT_EQ(ReadTurnpointList(base, cut).count(), 1u);
}

TEST_F(TaskZoneTest, RecordsHoldTheirFieldsAtFixedBytes) {
    // Each record is checked byte by byte: a field is (offset, width, value); a width of 1 is
    // one byte, 4 a little-endian 32-bit value. Names are two bytes long ("nm").
    struct Field {
        uint32_t at, width;
        int64_t value;
    };
    // A stored record: its handle and the offset right after it.
    struct Stored {
        uint32_t handle, end;
    };
    auto stored = [](uint32_t handle) { return Stored{handle, RecordArea().writeOffset}; };
    struct Case {
        const char* what;
        Stored record;
        uint32_t size;
        std::vector<Field> fields;
    };
    const LineZone line(kHere.lat, kHere.lon, 405, 20050, 500, "nm");
    const ArcZone arc(kHere.lat, kHere.lon, 420, 1000, 18000, 2000, "nm");
    const TurnpointZone tp("nm", 1786480, 437448, 50, 500, 9000, 512);
    const SegmentArea seg("nm", kHere.lat, kHere.lon, 34000, 2000, 500, 1500);
    const Stored turnpoint = stored(StoreTurnpoint(tp));
    const uint32_t t = turnpoint.handle;
    TurnpointList list(1234);
    list.append(t);
    list.append(t);
    const Case cases[] = {
        {"line",
         stored(StoreZone(line)),
         24,
         {{0, 1, 0},
          {1, 4, kHere.lat},
          {5, 4, kHere.lon},
          {9, 4, 405},
          {13, 1, 2},
          {14, 1, 'n'},
          {15, 1, 'm'},
          {16, 4, 500},
          {20, 4, 20050}}},
        {"circle",
         stored(StoreZone(CircleZone(kHere.lat, kHere.lon, 410, 300, "nm"))),
         20,
         {{0, 1, 1}, {9, 4, 410}, {13, 1, 2}, {16, 4, 300}}},
        {"arc",
         stored(StoreZone(arc)),
         36,
         {{0, 1, 2},
          {1, 4, arc.position.lat},
          {5, 4, arc.position.lon},
          {9, 4, 420},
          {16, 4, 1000},
          {20, 4, 2000},
          {24, 4, 18000},
          {28, 4, kHere.lat},
          {32, 4, kHere.lon}}},
        {"turnpoint",
         turnpoint,
         27,
         {{0, 4, 1786480},
          {4, 4, 437448},
          {8, 4, 50},
          {12, 4, 500},
          {16, 4, 9000},
          {20, 4, 512},
          {24, 1, 2},
          {25, 1, 'n'}}},
        {"circle area",
         stored(StoreTaskArea(CircleArea("nm", kHere.lat, kHere.lon, 300))),
         16,
         {{0, 1, 4}, {1, 4, kHere.lat}, {5, 4, kHere.lon}, {9, 1, 2}, {10, 1, 'n'}, {12, 4, 300}}},
        {"segment area",
         stored(StoreTaskArea(seg)),
         36,
         {{0, 1, 5},
          {1, 4, seg.position.lat},
          {5, 4, seg.position.lon},
          {9, 1, 2},
          {12, 4, kHere.lat},
          {16, 4, kHere.lon},
          {20, 4, 34000},
          {24, 4, 2000},
          {28, 4, 500},
          {32, 4, 1500}}},
        {"turnpoint list",
         stored(StorePointList(list)),
         17,
         {{0, 1, 0}, {1, 4, 1234}, {5, 4, 2}, {9, 4, t}, {13, 4, t}}},
    };
    const uint8_t* base = RecordBase();
    for (const Case& c : cases) {
        const uint32_t h = c.record.handle;
        ASSERT_NE(h, kNoRecord) << c.what;
        EXPECT_EQ(c.record.end - h, c.size) << c.what;
        for (const Field& f : c.fields) {
            const int64_t got =
                f.width == 1 ? int64_t{LoadU8(base, h + f.at)} : int64_t{LoadI32(base, h + f.at)};
            const int64_t want = f.width == 1 ? f.value : int64_t{static_cast<int32_t>(f.value)};
            EXPECT_EQ(got, want) << c.what << " byte " << f.at;
        }
    }
}

TEST_F(TaskZoneTest, LongNamesAreCutTo255Bytes) {
    const std::string longName(300, 'x');
    const uint32_t h = StoreZone(CircleZone(kHere.lat, kHere.lon, 0, 300, longName));
    EXPECT_EQ(ZoneName(RecordBase(), h), longName.substr(0, 255));
    EXPECT_EQ(ZoneParam1(RecordBase(), h), 300);
}

TEST_F(TaskZoneTest, AutoAngleTurnsStartAndFinishTowardsTheirNeighbours) {
    const Position start = kHere;
    const Position next = At(kHere, 20.0, 90.0f);  // due east
    const Position prev = At(kHere, 20.0, 180.0f); // due south
    EXPECT_NEAR(AutoAngleDirection(kPointLine, true, start, next, 123), 9000, 5);
    EXPECT_NEAR(AutoAngleDirection(kPointArc, true, start, next, 123), 27000, 5);
    EXPECT_NEAR(AutoAngleDirection(kPointLine, false, start, prev, 123), 36000, 5);
    EXPECT_EQ(AutoAngleDirection(kPointCircle, true, start, next, 123), 123);
}

} // namespace
