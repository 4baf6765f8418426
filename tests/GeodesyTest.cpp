/*
 * Tests the navigation arithmetic from the ground up: distance, bearing and movement between
 * positions, wind and glide height built on them, coordinate text, and the conversion between
 * positions and map pixels. Positions are integer latitude and longitude at 36000 units per
 * degree, a tenth of an arc second each, with north and east positive. Expected values are worked
 * out by hand or from the flat-earth figure of 111.1329 km per degree. A map view has to get its
 * centre and zoom first and then go through ViewExtents before it is used to project.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "nav/Geodesy.h"

namespace {

constexpr int32_t kDeg = kUnitsPerDegree;

TEST(GeodesyDistance, FlatEarthCases) {
    struct Case {
        Position a, b;
        double km;
        double tolerance;
    };
    // Tolerances follow how the expected value was written. Identical points must give exactly 0,
    // the case at 60 degrees allows 1e-4 because 55.5664 is 111.1329 x 0.5 rounded to four places,
    // and the rest allow only rounding noise.
    const Case cases[] = {
        {{1782150, 290700}, {1782150, 290700}, 0.0, 0.0},
        {{kDeg, 0}, {0, 0}, 111.1329, 1e-9},                // one degree of latitude
        {{0, 0}, {kDeg, 0}, 111.1329, 1e-9},                // symmetric
        {{60 * kDeg, kDeg}, {60 * kDeg, 0}, 55.5664, 1e-4}, // longitude shrinks by cos 60
        {{-45 * kDeg, 0}, {-45 * kDeg, kDeg}, 111.1329 * std::cos(45 * kDegreeToRadian), 1e-6},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Distance(c.a, c.b), c.km, c.tolerance) << c.a.lat << "," << c.a.lon;
    }
}

TEST(GeodesyDistance, ExtremeCoordinatesStayFinite) {
    // The difference of these two coordinates is 4294967295, which does not fit in 32 bits, so the
    // subtraction must be done in a wider type. The latitudes also lie far beyond the poles, and
    // the cosine still has to give a usable result.
    const Position a{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()};
    const Position b{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
    EXPECT_TRUE(std::isfinite(Distance(a, b)));
    EXPECT_TRUE(std::isfinite(Bearing(a, b)));
}

TEST(GeodesyBearing, CompassPoints) {
    const Position centre{1782150, 290700};
    struct Case {
        Position to;
        double radians;
    };
    // Due north comes back as a full turn so that 0 can stand for two identical points. Code that
    // treats 0 as north would mistake "no bearing" for a direction.
    const Case cases[] = {
        {{centre.lat + 1000, centre.lon}, kTwoPi},       // north: 2 pi, not 0
        {{centre.lat, centre.lon + 1000}, kHalfPi},      // east
        {{centre.lat - 1000, centre.lon}, kHalfPi * 2},  // south
        {{centre.lat, centre.lon - 1000}, kThreeHalfPi}, // west
        {centre, 0.0},                                   // itself
    };
    for (const Case& c : cases) {
        // The target comes first and the point it is seen from second. Swapping the arguments
        // turns the result by half a circle.
        EXPECT_NEAR(Bearing(c.to, centre), c.radians, 1e-9) << c.to.lat << "," << c.to.lon;
    }
    // North-east at latitude 0: 45 degrees.
    EXPECT_NEAR(Bearing({1000, 1000}, {0, 0}) * kRadianToDegree, 45.0, 1e-6);
}

TEST(GeodesyMove, MovesAndTruncation) {
    struct Case {
        Position from;
        double km;
        float bearing;
        Position expected;
    };
    // The step is truncated before it is added. 0.0045 km is 0.0045 / 111.1329 x 36000 = 1.46
    // units, so moving south from 100 gives 100 - 1 = 99; truncating the sum 98.54 would give 98.
    // This makes steps north and south the same length.
    const Case cases[] = {
        {{1782150, 290700}, 111.1329, 0.0f, {1782150 + kDeg, 290700}}, // exactly one degree
        {{0, 0}, 111.1329, 90.0f, {0, kDeg}},                          // along the equator
        {{0, 0}, 111.1329, 180.0f, {-kDeg, 0}},
        {{0, 0}, 111.1329, 270.0f, {0, -kDeg}},
        // 0.0045 km south is -1.46 units: truncated toward zero to -1, not -2.
        {{100, 100}, 0.0045, 180.0f, {99, 100}},
        {{100, 100}, 0.0045, 0.0f, {101, 100}},
        {{100, 100}, 0.0, 45.0f, {100, 100}},
    };
    for (const Case& c : cases) {
        Position p = c.from;
        // MoveBy changes its argument and MovedBy returns a new position. Both run on the same
        // case so they cannot drift apart, and the last check shows that MovedBy leaves its input
        // alone.
        MoveBy(p, c.km, c.bearing);
        EXPECT_EQ(p, c.expected) << c.km << " km at " << c.bearing;
        const Position arg = c.from;
        EXPECT_EQ(MovedBy(arg, c.km, c.bearing), c.expected);
        EXPECT_EQ(arg, c.from);
    }
}

TEST(GeodesyMove, LongitudeScaleAtPole) {
    // The latitude cosine vanishes at the pole; the move must still give a defined position.
    const Position pole{90 * kDeg, 0};
    // Only the latitude is compared: an eastward move must not leave the pole, while the longitude
    // comes from dividing by a cosine close to zero and has no meaningful value.
    EXPECT_EQ(MovedBy(pole, 10.0, 90.0f).lat, pole.lat);
    // 1e12 km is about 2e14 units on each axis, far above the int32_t limit of roughly 2.1e9, so
    // both coordinates have to stop at the maximum instead of wrapping.
    const Position far = MovedBy({0, 0}, 1e12, 45.0f);
    EXPECT_EQ(far.lat, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(far.lon, std::numeric_limits<int32_t>::max());
}

TEST(GeodesyAngles, InAngleRange) {
    struct Case {
        float x, lo, hi;
        bool inside;
    };
    // Both limits are excluded, and a low limit above the high one means the range runs through
    // north: 355 lies within 350 to 10, while 180 does not. Equal limits stand for the whole
    // circle except the limit itself, so 91 is inside 90 to 90 but 90 is not.
    const Case cases[] = {
        {0, 350, 10, true},    {350, 350, 10, false}, {10, 350, 10, false}, {355, 350, 10, true},
        {180, 350, 10, false}, {180, 10, 350, true},  {5, 10, 350, false},  {10, 10, 350, false},
        {90, 90, 90, false},   {91, 90, 90, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InAngleRange(c.x, c.lo, c.hi), c.inside) << c.x << " in " << c.lo << ".." << c.hi;
    }
}

TEST(GeodesyWind, TailwindComponent) {
    struct Case {
        uint16_t direction, speed, course;
        double expected;
    };
    const double cos20 = std::cos(20 * kDegreeToRadian);
    // Direction is where the wind comes from, and speed is in tenths of a metre per second, so 100
    // means 10. The result is minus the speed times the cosine of the angle between wind and
    // course: positive pushes, negative holds back. At 20 degrees, 10 m/s gives about -9.4.
    const Case cases[] = {
        {10, 100, 350, -10.0 * cos20}, // difference 20 degrees, not 340
        {350, 100, 10, -10.0 * cos20},
        {90, 100, 90, -10.0}, // wind from the course direction: headwind
        {270, 100, 90, 10.0}, // from behind
        {0, 100, 90, 0.0},    // crosswind
        {123, 0, 45, 0.0},    // calm
    };
    for (const Case& c : cases) {
        WindRecord w;
        w.direction = c.direction;
        w.speed = c.speed;
        EXPECT_NEAR(TailwindComponent(w, c.course), c.expected, 1e-6)
            << c.direction << "/" << c.speed << " course " << c.course;
    }
}

TEST(GeodesyGlide, RequiredGlideHeight) {
    GliderPolar polar;
    polar.glideSpeed = 30.0f;
    polar.glideSink = -0.7f;
    const Position from{1782150, 290700};
    // A course due north makes the wind cases easy to read: wind from 180 pushes, wind from 0
    // opposes. 3240 units are 0.09 degrees.
    const Position to{from.lat + 3240, from.lon}; // 10.002 km due north

    struct Case {
        uint16_t direction, speed;
        int16_t offset;
        int32_t expected;
    };
    // Height is sink rate times distance over ground speed, cut to whole metres. With a 10 m/s
    // tailwind, 0.7 x 10000 / 40 is 175. With a 40 m/s headwind the ground speed would be 30 - 40
    // = -10, and the formula would give a negative height; 10000 is returned in its place and
    // marks a goal that cannot be reached.
    const Case cases[] = {
        {0, 0, 0, 233},     // calm: trunc(0.7 x 10000 / 30)
        {180, 100, 0, 175}, // 10 m/s tailwind: ground speed 40
        {0, 100, 0, 350},   // 10 m/s headwind: ground speed 20
        {0, 400, 0, 10000}, // headwind stronger than the glide speed: unreachable
        {0, 0, 36, 175},    // speed offset of 36 km/h adds 10 m/s
    };
    for (const Case& c : cases) {
        WindRecord w;
        w.direction = c.direction;
        w.speed = c.speed;
        w.speedOffset = c.offset;
        EXPECT_EQ(RequiredGlideHeight(from, to, polar, w), c.expected)
            << c.direction << "/" << c.speed << "+" << c.offset;
    }
    // Same point: no distance, no height.
    EXPECT_EQ(RequiredGlideHeight(from, from, polar, WindRecord{}), 0);
    // A polar without glide speed cannot reach anything.
    EXPECT_EQ(RequiredGlideHeight(from, to, GliderPolar{}, WindRecord{}), 10000);
}

TEST(GeodesyText, ParseCoordinatePair) {
    struct Case {
        const char* text;
        Position expected;
    };
    // A degree is 36000 units, a minute 600 and a second 10: 49:30:15 is 1764000 + 18000 + 150 =
    // 1782150. With decimal minutes, 52:30.500 is 1872000 + 30.5 x 600 = 1890300. The sign is
    // positive only when the N or E is found, and text without numbers gives 0,0, which cannot be
    // told apart from a real position there.
    const Case cases[] = {
        {"49:30:15 N 008:04:30 E", {1782150, 290700}},
        {"49:30:15 S 008:04:30 W", {-1782150, -290700}},
        {"49:30:15 N 008:04:30 W", {1782150, -290700}},
        {"52:30.500 N 013:20.250 E", {1890300, 480150}},
        {"52:30.500 S 013:20.250 W", {-1890300, -480150}},
        {"  49:30:15N 8:4:30E", {1782150, 290700}}, // blanks, no leading zeros
        {"00:00:05 N 000:00:00 E", {50, 0}},        // all-zero fields
        {"00:00.500 N 000:00.000 E", {300, 0}},
        {"49:30 N 008:04 E", {1782000, 290400}},      // missing seconds read as 0
        {"49:30:15 008:04:30", {-1782150, -290700}},  // no hemisphere letters: negative
        {"49:30:15 008:04:30 E", {-1782150, 290700}}, // only the latitude lacks its letter
        {"", {0, 0}},
        {"garbage", {0, 0}},
        // A '.' anywhere selects decimal minutes; the seconds are then not read.
        {"48:47:27 N 016:53:33 E *OKL 10.5 N", {48 * kDeg + 47 * 600, 16 * kDeg + 53 * 600}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCoordinatePair(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(GeodesyText, OverlongNumbersSaturate) {
    const Position p = ParseCoordinatePair("99999999999999999999999:99:99 N 1:0:0 E");
    // The magnitude is limited before the hemisphere sign is applied. The southern case further
    // down therefore ends at minus INT32_MAX, not at INT32_MIN. The overlong number must also be
    // read to its end, so that the longitude after it is still found.
    EXPECT_EQ(p.lat, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(p.lon, kDeg);
    const Position q = ParseCoordinatePair("1:99999999999999999999999.5 S 1:0.0 E");
    EXPECT_EQ(q.lat, -std::numeric_limits<int32_t>::max());
}

TEST(GeodesyProjection, ExtentsAndCentre) {
    MapProjection view;
    view.centreLat = 1793000 / 36000.0;
    view.centreLon = 426250 / 36000.0;
    view.zoomKm = 50;
    ViewExtents(view);
    // Half the height of the canvas in degrees. At zoom 50 it is about 0.4124 degrees or 45.8 km,
    // which is the 220 pixels from the centre to the edge at 240 pixels per 50 km.
    const double h = 50 * 0.00824838249219328;
    // A degree of longitude is shorter by the cosine of the latitude, so the same distance on the
    // ground covers more degrees from west to east.
    const double k = h / std::cos(view.centreLat * kDegreeToRadian);
    // Compared for exact equality, so ViewExtents has to reach bit for bit the same doubles as the
    // expressions here; rearranging its arithmetic can fail these lines through rounding alone.
    EXPECT_EQ(view.latMin, view.centreLat - h);
    EXPECT_EQ(view.latMax, view.centreLat + h);
    EXPECT_EQ(view.lonMin, view.centreLon - k);
    EXPECT_EQ(view.lonMax, view.centreLon + k);
    EXPECT_EQ(ProjectToMap(view, 1793000, 426250), (MapPixel{220, 220}));
    EXPECT_EQ(MapPointToPosition(view, 220, 220), (Position{1793000, 426250}));
    // The 240-pixel window spans Z km: 25 km north of the centre is 120 pixels up.
    const Position north = MovedBy({1793000, 426250}, 25.0, 0.0f);
    // Pixel y grows downward, so north is a smaller number: 220 - 120 = 100. One pixel of slack
    // covers the truncation to whole units and pixels.
    EXPECT_NEAR(ProjectToMap(view, north.lat, north.lon).y, 100, 1);
}

TEST(GeodesyProjection, FarPointsHeldAtPixelLimits) {
    MapProjection view;
    view.centreLat = 49.0;
    view.centreLon = 8.0;
    view.zoomKm = 2;
    ViewExtents(view);
    // This point lies south-east of the centre, so both pixels run off the positive end. Nine
    // degrees south at 120 pixels per km is about 120000 pixels, well above the int16_t maximum of
    // 32767; an unlimited conversion could wrap and draw the point on the opposite side. The
    // second point lies north-west and tests the negative end.
    const MapPixel p = ProjectToMap(view, 40 * kDeg, 20 * kDeg);
    EXPECT_EQ(p.x, std::numeric_limits<int16_t>::max());
    EXPECT_EQ(p.y, std::numeric_limits<int16_t>::max());
    const MapPixel q = ProjectToMap(view, 60 * kDeg, -10 * kDeg);
    EXPECT_EQ(q.x, std::numeric_limits<int16_t>::min());
    EXPECT_EQ(q.y, std::numeric_limits<int16_t>::min());
}

TEST(GeodesyProjection, RoundTripWithinOnePixelAtEveryZoom) {
    const int32_t zooms[] = {2, 5, 10, 20, 50, 100, 200, 500};
    // The centres include the equator, a southern and western one, and one near 67 degrees north,
    // so truncation of negative values and a strong stretch in longitude are both covered.
    const Position centres[] = {{1793000, 426250}, {0, 0}, {-1200000, -2500000}, {2400000, 36000}};
    for (const int32_t z : zooms) {
        for (const Position& c : centres) {
            MapProjection view;
            view.centreLat = c.lat / 36000.0;
            view.centreLon = c.lon / 36000.0;
            view.zoomKm = z;
            ViewExtents(view);
            const double cosLat = std::cos(view.centreLat * kDegreeToRadian);
            // Latitude units covered by one pixel, the most a trip through whole pixels may lose.
            // At zoom 50 that is 50 km / 240, about 67 units.
            const double unitsPerPixel = z * kMapUnitsPerPixelKm;
            // A grid of positions across the whole canvas.
            for (int32_t i = 0; i <= 10; ++i) {
                for (int32_t j = 0; j <= 10; ++j) {
                    const double fy = i / 10.0, fx = j / 10.0;
                    // Latitude counts down from the top edge and longitude up from the left one,
                    // matching the pixel axes. Steps of a tenth, ends included, place points
                    // exactly on the borders, where an error in the extents would show first.
                    const Position p{
                        TruncToInt32((view.latMax - fy * (view.latMax - view.latMin)) * 36000),
                        TruncToInt32((view.lonMin + fx * (view.lonMax - view.lonMin)) * 36000)};
                    const MapPixel px = ProjectToMap(view, p.lat, p.lon);
                    const Position back = MapPointToPosition(view, px.x, px.y);
                    EXPECT_LE(std::abs(back.lat - p.lat), unitsPerPixel + 1)
                        << "zoom " << z << " at " << p.lat << "," << p.lon;
                    // The longitude allowance is divided by the cosine because a pixel spans more
                    // units there away from the equator. The extra 1 in both limits covers the
                    // truncation to whole units.
                    EXPECT_LE(std::abs(back.lon - p.lon), unitsPerPixel / cosLat + 1)
                        << "zoom " << z << " at " << p.lat << "," << p.lon;
                }
            }
        }
    }
}

TEST(GeodesyProjection, BoxSpanTakesTheLongerSide) {
    // One degree of latitude by one degree of longitude at 60 degrees north.
    EXPECT_NEAR(BoxSpan(59 * kDeg, 60 * kDeg, 0, kDeg), 111.1329, 1e-9);
    // Wide and flat at the equator.
    EXPECT_NEAR(BoxSpan(3600, 0, 0, 2 * kDeg), 222.2658, 1e-9);
    // The arguments are two latitudes followed by two longitudes, not two positions. A box without
    // extent has to give exactly 0, so callers that divide by the span must allow for it.
    EXPECT_EQ(BoxSpan(5, 5, 7, 7), 0.0);
}

TEST(GeodesyConversion, TruncToInt32) {
    struct Case {
        double v;
        int32_t expected;
    };
    // Converting a double outside the int32_t range, or a NaN, with a plain cast is undefined in
    // C++. The function limits such values to the nearest end of the range and turns NaN into 0,
    // which is what the saturating results in the movement tests call for.
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {1e20, std::numeric_limits<int32_t>::max()},
        {-1e20, std::numeric_limits<int32_t>::min()},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncToInt32(c.v), c.expected) << c.v;
}

} // namespace
