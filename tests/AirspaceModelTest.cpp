// The airspace model: bounds of the elements, the stored record and the grid cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/UnitReset.h"
#include "map/Airspace.h"
#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"

namespace {

// Every test starts from a reset unit, because the stored records, the write offset and the grid
// cells are shared state that outlives a single test. The usual path is to fill a geometry with
// elements, let MakeAirspace wrap it, write it with StoreAirspace, then read the bytes back
// through the returned offset or look at the cells.
class AirspaceModelTest : public ::testing::Test {
protected:
    // Without the reset, records and cells of an earlier test would remain, and checks such as
    // reading "Box" at offset 0 or comparing the whole cell list would fail.
    void SetUp() override { ASSERT_TRUE(ResetUnit()); }

    static std::unique_ptr<AirspacePolygon> Polygon(std::vector<Position> points) {
        auto polygon = std::make_unique<AirspacePolygon>();
        for (const Position& p : points) polygon->AddPoint(p.lat, p.lon);
        return polygon;
    }

    // Stores a triangle named "Box" whose bounds are the full rectangle: its corners south-west,
    // north-east and south-east already touch all four sides. Returns the record's offset, which
    // is also what the grid cells hold.
    static uint32_t StoreBox(AirspaceGeometry& geometry, int32_t south, int32_t north, int32_t west,
                             int32_t east) {
        // The same geometry is used for several boxes. Bounds already computed are kept by later
        // calls, so without clearing, the second box would be filed under the bounds of the first.
        geometry.Clear();
        geometry.elements.push_back(Polygon({{south, west}, {north, east}, {south, east}}));
        Airspace a = MakeAirspace(geometry, 2, "Box", 0, 0, 5000, 0);
        return StoreAirspace(a, AirspaceDatabase());
    }

    // Keeps the order in which the database holds its cells, so a comparison with the result
    // checks the order as well as the set of cells.
    static std::vector<std::pair<int, int>> CellKeys(const Database& db) {
        std::vector<std::pair<int, int>> keys;
        for (const auto& cell : db.cells) keys.emplace_back(cell->latDeg, cell->lonDeg);
        return keys;
    }
};

TEST_F(AirspaceModelTest, CircleOfFiveKilometresAtTheOrigin) {
    AirspaceCircle circle(Position{0, 0}, 500);
    EXPECT_EQ(circle.bounds(), (BoundsSNWE(-1619, 1619, -1619, 1619)));
}

TEST_F(AirspaceModelTest, ArcBoundsFollowTheDirectionOfTheArc) {
    // 1800000 / 36000 is 50 degrees north and 300000 / 36000 is about 8.3 degrees east, far enough
    // from the equator for latitude and longitude extents to differ.
    const Position centre{1800000, 300000};
    const double r = 10.0;
    const Position north = MovedBy(centre, r, 0.0f);
    const Position south = MovedBy(centre, r, 180.0f);
    const Position east = MovedBy(centre, r, 90.0f);
    const int32_t dLat = north.lat - centre.lat;
    // Taken separately from dLat because meridians converge: at 50 degrees north the same distance
    // spans about 1.56 times as many units of longitude as of latitude.
    const int32_t dLon = east.lon - centre.lon;
    struct Case {
        const char* what;
        Position start, end;
        bool clockwise;
        Bounds box;
    };
    // The ends lie on the axes, so each box side is either the centre's own coordinate or a full
    // extent. From north to east clockwise is one quarter and stays north-east of the centre;
    // counter-clockwise the arc runs through west and south and needs the whole circle's box.
    const Case cases[] = {
        {"north to south through the east", north, south, true,
         BoundsSNWE(centre.lat - dLat, centre.lat + dLat, centre.lon, centre.lon + dLon)},
        {"north to south through the west", north, south, false,
         BoundsSNWE(centre.lat - dLat, centre.lat + dLat, centre.lon - dLon, centre.lon)},
        {"quarter north to east", north, east, true,
         BoundsSNWE(centre.lat, centre.lat + dLat, centre.lon, centre.lon + dLon)},
        {"three quarters north to east", north, east, false,
         BoundsSNWE(centre.lat - dLat, centre.lat + dLat, centre.lon - dLon, centre.lon + dLon)},
    };
    for (const Case& c : cases) {
        Bounds box = AirspaceArc(c.start, c.end, centre, c.clockwise).bounds();
        // The circle's extremes are recomputed from the radius, which may lose a unit.
        EXPECT_NEAR(box.south, c.box.south, 1) << c.what;
        EXPECT_NEAR(box.north, c.box.north, 1) << c.what;
        EXPECT_NEAR(box.west, c.box.west, 1) << c.what;
        EXPECT_NEAR(box.east, c.box.east, 1) << c.what;
    }
}

// Arcs whose ends lie on one side of the centre, or in one quarter of the circle: the box holds
// both ends and exactly the extremes (north, south, east, west point) that the arc passes.
TEST_F(AirspaceModelTest, ArcBoundsHoldTheExtremesTheArcPasses) {
    const Position centre{1800000, 300000};
    const double r = 10.0;
    auto at = [&](float bearing) { return MovedBy(centre, r, bearing); };
    // The four extremes of the full circle. A box side takes one of these when the arc passes that
    // point, and otherwise the coordinate of whichever end lies further out.
    const int32_t n = at(0.0f).lat, s = at(180.0f).lat, e = at(90.0f).lon, w = at(270.0f).lon;
    struct Case {
        float from, to; // bearings of start and end seen from the centre
        bool clockwise;
        Bounds box;
    };
    // Example: 200 to 330 clockwise passes bearing 270 but not 0, 90 or 180. West is therefore w,
    // south and north come from the two ends, and east comes from 200, which lies closer to the
    // centre's meridian than 330. Swapping the ends together with the direction describes the same
    // arc and must give the same box. For 60 to 30 clockwise, the arc goes almost all the way
    // round and passes all four extremes.
    const Case cases[] = {
        // through the west point only
        {200, 330, true, BoundsSNWE(at(200).lat, at(330).lat, w, at(200).lon)},
        {330, 200, false, BoundsSNWE(at(200).lat, at(330).lat, w, at(200).lon)},
        {240, 300, true, BoundsSNWE(at(240).lat, at(300).lat, w, at(240).lon)},
        // through the east point only
        {20, 150, true, BoundsSNWE(at(150).lat, at(20).lat, at(20).lon, e)},
        {30, 160, true, BoundsSNWE(at(160).lat, at(30).lat, at(160).lon, e)},
        // ends east of the centre, the long way through south, west and north
        {150, 20, true, BoundsSNWE(s, n, w, at(150).lon)},
        {20, 150, false, BoundsSNWE(s, n, w, at(150).lon)},
        // ends west of the centre, the long way through north, east and south
        {330, 200, true, BoundsSNWE(s, n, at(330).lon, e)},
        // both ends in one quarter
        {30, 60, true, BoundsSNWE(at(60).lat, at(30).lat, at(30).lon, at(60).lon)},
        {60, 30, false, BoundsSNWE(at(60).lat, at(30).lat, at(30).lon, at(60).lon)},
        {60, 30, true, BoundsSNWE(s, n, w, e)},
        {210, 240, false, BoundsSNWE(s, n, w, e)},
    };
    for (const Case& c : cases) {
        Bounds box = AirspaceArc(at(c.from), at(c.to), centre, c.clockwise).bounds();
        // Names the failing row in the output, for example "200 cw 330".
        std::string what = std::to_string(int(c.from)) + (c.clockwise ? " cw " : " ccw ") +
                           std::to_string(int(c.to));
        // The radius is measured back from the start (mean-latitude distance), so the extremes
        // may differ by a few units (a few metres) from the points the test moved to.
        EXPECT_NEAR(box.south, c.box.south, 5) << what;
        EXPECT_NEAR(box.north, c.box.north, 5) << what;
        EXPECT_NEAR(box.west, c.box.west, 5) << what;
        EXPECT_NEAR(box.east, c.box.east, 5) << what;
    }
}

// The sides come from different points: north 10 and west -5 from the first, south -3 from the
// second, east 20 from the third.
TEST_F(AirspaceModelTest, PolygonBoundsAreItsExtremes) {
    auto polygon = Polygon({{10, -5}, {-3, 7}, {4, 20}});
    EXPECT_EQ(polygon->bounds(), (BoundsSNWE(-3, 10, -5, 20)));
}

TEST_F(AirspaceModelTest, ComputeBoundsJoinsTheElements) {
    AirspaceGeometry geometry;
    // The marker in the first field alone tells that the bounds are still to be computed; zeros
    // would be a valid position.
    EXPECT_EQ(geometry.bounds, (Bounds{kBoundsNotComputed, 0, 0, 0}));
    // Room for 20 elements is reserved when a geometry is created.
    EXPECT_GE(geometry.elements.capacity(), 20u);
    geometry.elements.push_back(Polygon({{100, 100}, {200, 300}}));
    geometry.elements.push_back(std::make_unique<AirspaceCircle>(Position{0, 0}, 500));
    geometry.elements.push_back(std::make_unique<AirspacePolygon>()); // no points
    ComputeBounds(geometry);
    // The polygon spans 100 to 300 at most and lies within the circle's box of 1619 either way, so
    // the join equals the circle's box. The polygon without points must not widen it. The brace
    // order differs from the south, north, west, east order of BoundsSNWE.
    EXPECT_EQ(geometry.bounds, (Bounds{1619, -1619, -1619, 1619}));
}

TEST_F(AirspaceModelTest, ComputeBoundsLeavesComputedBoundsAlone) {
    AirspaceGeometry geometry;
    geometry.elements.push_back(Polygon({{100, 100}, {200, 300}}));
    // Deliberately unrelated to the polygon, so a recomputation would show at once.
    geometry.bounds = Bounds{5, 6, 7, 8};
    ComputeBounds(geometry);
    EXPECT_EQ(geometry.bounds, (Bounds{5, 6, 7, 8}));
    Airspace a = MakeAirspace(geometry, 0, "x", 0, 0, 0, 0);
    // The airspace points to the caller's geometry instead of copying it, so the geometry must
    // outlive the airspace and stay unchanged until it has been stored.
    EXPECT_EQ(a.geometry, &geometry);
    EXPECT_EQ(geometry.bounds, (Bounds{5, 6, 7, 8}));
}

TEST_F(AirspaceModelTest, RecordIsStoredFieldByField) {
    AirspaceGeometry geometry;
    geometry.elements.push_back(Polygon({{1, 2}, {3, 4}}));
    geometry.elements.push_back(
        std::make_unique<AirspaceArc>(Position{5, 6}, Position{7, 8}, Position{9, 10}, false));
    // The two bytes of the radius differ, so a swapped byte order would be noticed.
    geometry.elements.push_back(std::make_unique<AirspaceCircle>(Position{11, 12}, 0x0102));
    Airspace a =
        MakeAirspace(geometry, 9, "CTR X", 1500, static_cast<uint32_t>(AltitudeReference::GND),
                     kUnlimited, static_cast<uint32_t>(AltitudeReference::STD));
    EXPECT_EQ(a.reserved, 0u);
    uint32_t offset = StoreAirspace(a, AirspaceDatabase());
    ASSERT_NE(offset, kNoRecord);
    const uint8_t* base = RecordBase();
    const Bounds& b = geometry.bounds;
    EXPECT_EQ(ReadAirspaceBounds(base, offset), (BoundsSNWE(b.south, b.north, b.west, b.east)));
    // The record begins with north, then west, each as four bytes.
    EXPECT_EQ(LoadI32(base, offset), b.north);
    EXPECT_EQ(LoadI32(base, offset + 4), b.west);
    EXPECT_EQ(ReadAirspaceClass(base, offset), 9);
    EXPECT_EQ(ReadLowerLimit(base, offset), 1500);
    EXPECT_EQ(ReadLowerReference(base, offset), 2);
    EXPECT_EQ(ReadUpperLimit(base, offset), -1);
    // The upper limit occupies bytes 22 to 25 of the record; unlimited is stored as -1, which is
    // 0xFF in each of them.
    for (uint32_t i = 22; i < 26; ++i) EXPECT_EQ(base[offset + i], 0xFF) << i;
    EXPECT_EQ(ReadUpperReference(base, offset), 1);
    EXPECT_EQ(ReadReserved(base, offset), 0u);
    EXPECT_EQ(ReadAirspaceNameLength(base, offset), 5);
    EXPECT_EQ(ReadAirspaceName(base, offset), "CTR X");
    EXPECT_EQ(ReadElementCount(base, offset), 3);

    uint32_t e = FirstElementOffset(base, offset);
    // The fixed fields take 34 bytes and the name adds just its own 5, with no terminator.
    EXPECT_EQ(e, offset + 34 + 5);
    EXPECT_EQ(ReadElementType(base, e), kPolygonElement);
    EXPECT_EQ(ReadPolygonPointCount(base, e), 2u);
    EXPECT_EQ(ReadPolygonPoint(base, e, 1), (Position{3, 4}));
    // Elements differ in size and a polygon's depends on its point count, so a reader has to step
    // from one to the next in order.
    e = NextElementOffset(base, e);
    EXPECT_EQ(ReadElementType(base, e), kArcElement);
    AirspaceArc arc = ReadArcElement(base, e);
    EXPECT_EQ(arc.start, (Position{5, 6}));
    EXPECT_EQ(arc.end, (Position{7, 8}));
    EXPECT_EQ(arc.centre, (Position{9, 10}));
    EXPECT_FALSE(arc.clockwise);
    e = NextElementOffset(base, e);
    EXPECT_EQ(ReadElementType(base, e), kCircleElement);
    AirspaceCircle circle = ReadCircleElement(base, e);
    EXPECT_EQ(circle.centre, (Position{11, 12}));
    EXPECT_EQ(circle.radius, 0x0102);
    e = NextElementOffset(base, e);
    // Each element starts with a type byte. The polygon adds a 4-byte count and two points of 8
    // bytes, the arc three positions and a direction byte, the circle a position and a 2-byte
    // radius: 39 + 21 + 26 + 11 = 97 bytes.
    EXPECT_EQ(e, offset + 34 + 5 + (1 + 4 + 16) + (1 + 25) + (1 + 10));
    EXPECT_EQ(RecordArea().writeOffset, e);
}

TEST_F(AirspaceModelTest, EmptyPolygonWritesNothingButIsCounted) {
    AirspaceGeometry geometry;
    geometry.elements.push_back(std::make_unique<AirspacePolygon>());
    geometry.elements.push_back(std::make_unique<AirspaceCircle>(Position{0, 0}, 500));
    uint32_t offset = StoreAirspace(MakeAirspace(geometry, 0, "E", 0, 0, 0, 0), AirspaceDatabase());
    EXPECT_EQ(ReadElementCount(RecordBase(), offset), 2);
    EXPECT_EQ(ReadElementType(RecordBase(), FirstElementOffset(RecordBase(), offset)),
              kCircleElement);
    // 34 fixed bytes, 1 for the name and 11 for the circle make 46; the polygon without points
    // adds none, although the element count reads 2.
    EXPECT_EQ(RecordArea().writeOffset, offset + 34 + 1 + 11);
}

TEST_F(AirspaceModelTest, LongNamesAreCutTo127Bytes) {
    AirspaceGeometry geometry;
    geometry.elements.push_back(std::make_unique<AirspaceCircle>(Position{0, 0}, 1));
    Airspace a = MakeAirspace(geometry, 0, std::string(200, 'N'), 0, 0, 0, 0);
    uint32_t offset = StoreAirspace(a, AirspaceDatabase());
    EXPECT_EQ(ReadAirspaceName(RecordBase(), offset), std::string(127, 'N'));
    EXPECT_EQ(ReadElementCount(RecordBase(), offset), 1);
}

TEST_F(AirspaceModelTest, AirspaceGoesIntoEveryCellItsBoundsTouch) {
    AirspaceGeometry geometry;
    // Cells are one degree square, 36000 units a side. Offsets 100 to 30000 stay within degree 50
    // north and 8 east, so one cell is enough.
    uint32_t inside = StoreBox(geometry, 50 * 36000 + 100, 50 * 36000 + 30000, 8 * 36000 + 100,
                               8 * 36000 + 30000);
    EXPECT_EQ(CellKeys(AirspaceDatabase()), (std::vector<std::pair<int, int>>{{50, 8}}));
    // Reaches 100 units into the next degree both ways, which gives two rows by two columns, four
    // cells. The record itself is written once and each cell lists the same offset.
    uint32_t across = StoreBox(geometry, 50 * 36000 + 30000, 51 * 36000 + 100, 8 * 36000 + 30000,
                               9 * 36000 + 100);
    EXPECT_EQ(CellKeys(AirspaceDatabase()),
              (std::vector<std::pair<int, int>>{{50, 8}, {50, 9}, {51, 8}, {51, 9}}));
    // Offsets within a cell stand in the order the airspaces were stored.
    EXPECT_EQ(FindCell(AirspaceDatabase(), 50, 8).offsets, (std::vector<uint32_t>{inside, across}));
    for (auto [lat, lon] : {std::pair{50, 9}, std::pair{51, 8}, std::pair{51, 9}})
        EXPECT_EQ(FindCell(AirspaceDatabase(), lat, lon).offsets, std::vector<uint32_t>{across});
}

TEST_F(AirspaceModelTest, RecordTooLargeForThePageBufferIsRefused) {
    AirspaceGeometry geometry;
    StoreBox(geometry, 0, 100, 0, 100);
    uint32_t used = RecordArea().writeOffset;
    geometry.Clear();
    auto polygon = std::make_unique<AirspacePolygon>();
    // The points alone need 2000 * 8 = 16000 bytes. They lie in the degree 1, 1, away from the
    // first box, so a cell made for the refused record would show up in the list.
    for (int i = 0; i < 2000; ++i) polygon->AddPoint(36000 + i, 36000 + i);
    geometry.elements.push_back(std::move(polygon));
    uint32_t offset =
        StoreAirspace(MakeAirspace(geometry, 0, "Big", 0, 0, 0, 0), AirspaceDatabase());
    EXPECT_EQ(offset, kNoRecord);
    // A refusal leaves the store as it was: the write offset does not move, no cell is added, and
    // the earlier record at offset 0 still reads correctly.
    EXPECT_EQ(RecordArea().writeOffset, used);
    EXPECT_EQ(CellKeys(AirspaceDatabase()), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(ReadAirspaceName(RecordBase(), 0), "Box");
}

TEST_F(AirspaceModelTest, ClassNames) {
    EXPECT_STREQ(AirspaceClassLetter(2), "D");
    EXPECT_STREQ(AirspaceClassText(3), "Class C");
    EXPECT_STREQ(AirspaceClassText(12), "glider prohibited");
    EXPECT_STREQ(AirspaceClassText(13), "glider");
    // The result for 14 is an empty string and not null, as the comparison would fail on a null
    // pointer.
    EXPECT_STREQ(AirspaceClassLetter(14), "");
}

} // namespace
