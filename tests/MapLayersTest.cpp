// The map on the kit without the running unit: the view's operations (zoom list, panning,
// following the aircraft, the symbol copies, fitting a box), the layers' rules (fill by class and
// lower limit, the class mask, one drawing per airspace, the bearing arcs) and the airspace
// outline and containment test.
#include "core/UnitReset.h"
#include "core/kit/DIALOG.h"
#include "map/Airspace.h"
#include "map/AirspaceShape.h"
#include "map/view/MapView.h"
#include "map/view/RenderMap.h"
#include "nav/Geodesy.h"
#include "store/RecordStore.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "tests/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The demo start position, where the map is centred.
constexpr int32_t kLat = 1793000;
constexpr int32_t kLon = 426250;

class MapFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GUI_Init();
        ASSERT_TRUE(ResetUnit());
        SetMapCentre(kLat, kLon);
        CreateMapWindow(400, 0, 240, 240);
        SetZoom(kStartZoomIndex);
        RedrawMap();
    }
    // A square airspace of half side `half` units around (lat, lon).
    static uint32_t Square(uint32_t cls, int32_t lower, int32_t lat, int32_t lon, int32_t half,
                           const std::string& name = "Box") {
        AirspaceGeometry geometry;
        auto polygon = std::make_unique<AirspacePolygon>();
        polygon->AddPoint(lat - half, lon - half);
        polygon->AddPoint(lat + half, lon - half);
        polygon->AddPoint(lat + half, lon + half);
        polygon->AddPoint(lat - half, lon + half);
        geometry.elements.push_back(std::move(polygon));
        return StoreAirspace(MakeAirspace(geometry, cls, name, lower, 0, 9500, 1),
                             AirspaceDatabase());
    }
    // The canvas pixel of a position.
    static MapPixel Pixel(int32_t lat, int32_t lon) {
        return ProjectToMap(GetMapView().projection, lat, lon);
    }
};

// --- zoom list ------------------------------------------------------------------------------

TEST_F(MapFixture, ZoomListStepsClampAndCancelRestoresWithoutRendering) {
    const int renders = MapRenderCount();
    OpenZoomList();
    ASSERT_NE(WM_GetFocussedWindow(), 0);
    StepZoomList(+2);
    EXPECT_EQ(GetMapView().zoomIndex, 6);
    StepZoomList(+5);
    EXPECT_EQ(GetMapView().zoomIndex, 7);
    CancelZoomList();
    EXPECT_EQ(GetMapView().zoomIndex, 4);
    EXPECT_EQ(MapRenderCount(), renders);

    OpenZoomList();
    StepZoomList(-9);
    EXPECT_EQ(GetMapView().zoomIndex, 0);
    StepZoomList(-1);
    EXPECT_EQ(GetMapView().zoomIndex, 0);
    StepZoomList(+4); // back where it was: confirming changes nothing
    ConfirmZoomList();
    EXPECT_EQ(MapRenderCount(), renders);

    OpenZoomList();
    StepZoomList(-2);
    ConfirmZoomList();
    EXPECT_EQ(MapRenderCount(), renders + 1);
    EXPECT_EQ(GetMapView().savedZoomIndex, 2);
    EXPECT_EQ(CurrentZoomKm(), 10);
    EXPECT_STREQ(GetMapView().label, "W: 10 km");
}

// --- panning --------------------------------------------------------------------------------

TEST_F(MapFixture, PanningClampsAtBothEndsAndShowsTheCanvasPart) {
    ShowPanBars();
    EXPECT_FALSE(PanBarsHidden());
    const int renders = MapRenderCount();
    PanMap(+1, 0);
    PanMap(+1, 0);
    PanMap(+1, 0);
    EXPECT_EQ(GetMapView().scrollX, 4);
    PanMap(0, -1);
    PanMap(0, -1);
    PanMap(0, -1);
    EXPECT_EQ(GetMapView().scrollY, 0);
    WM_HWIN barH = WM_GetFirstChild(MapWindow());
    ASSERT_NE(barH, 0);
    // The window shows canvas columns 200 ... 439 and rows 0 ... 239 now.
    GUI_Exec();
    for (int y = 20; y < 220; y += 37) {
        for (int x = 20; x < 220; x += 41) {
            EXPECT_EQ(LCD_GetPixel(400 + x, y), GUI_MEMDEV_GetPixel(MapCanvas(), 200 + x, y))
                << x << ", " << y;
        }
    }
    PanMap(-9, +9);
    EXPECT_EQ(GetMapView().scrollX, 0);
    EXPECT_EQ(GetMapView().scrollY, 4);
    EXPECT_EQ(MapRenderCount(), renders); // panning never renders
    HidePanBars();
    EXPECT_TRUE(PanBarsHidden());
    EXPECT_EQ(WM_GetFirstChild(MapWindow()), 0);
}

// --- following the aircraft -----------------------------------------------------------------

// The longitude whose window column is x on the centre row (the view as last rendered).
int32_t LongitudeAtWindowX(int x) {
    const MapProjection& p = GetMapView().projection;
    Position guess = MapPointToPosition(p, x + 100, 220);
    for (int32_t lon = guess.lon - 200; lon < guess.lon + 200; ++lon) {
        if (ProjectToMap(p, kLat, lon).x - 100 == x) return lon;
    }
    ADD_FAILURE() << "no longitude for x " << x;
    return guess.lon;
}

TEST_F(MapFixture, MapRecentresWhenTheAircraftLeavesTheCentralBox) {
    const int32_t inside = LongitudeAtWindowX(215);
    const int32_t outside = LongitudeAtWindowX(216);
    const double centreLon = GetMapView().projection.centreLon;
    const int renders = MapRenderCount();
    FollowAircraft(kLat, inside, 90);
    EXPECT_EQ(GetMapView().projection.centreLon, centreLon);
    EXPECT_EQ(MapRenderCount(), renders);
    EXPECT_EQ(GetMapView().symbolX, 215);

    PanMap(-1, +1); // the aircraft is then at 265: outside; the pan position goes back
    FollowAircraft(kLat, inside, 90);
    EXPECT_EQ(MapRenderCount(), renders + 1);
    EXPECT_EQ(GetMapView().scrollX, 2);
    EXPECT_EQ(GetMapView().scrollY, 2);
    EXPECT_NEAR(GetMapView().projection.centreLon, inside / 36000.0, 1e-9);

    SetMapCentre(kLat, kLon);
    RedrawMap();
    FollowAircraft(kLat, outside, 90);
    EXPECT_NEAR(GetMapView().projection.centreLon, outside / 36000.0, 1e-9);

    // Held, the view stays where a feature put it.
    HoldMapView(true);
    FollowAircraft(kLat + 36000, kLon, 0);
    EXPECT_NEAR(GetMapView().projection.centreLon, outside / 36000.0, 1e-9);
    HoldMapView(false);
}

struct HeadingCase {
    int32_t heading;
    int copy;
};
void PrintTo(const HeadingCase& c, std::ostream* os) {
    *os << "heading " << c.heading;
}
class SymbolCopy : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(SymbolCopy, HeadingChoosesTheTurnedCopy) {
    EXPECT_EQ(SymbolCopyForHeading(GetParam().heading), GetParam().copy);
}
INSTANTIATE_TEST_SUITE_P(Headings, SymbolCopy,
                         ::testing::Values(HeadingCase{0, 0}, HeadingCase{9, 0}, HeadingCase{10, 1},
                                           HeadingCase{18, 1}, HeadingCase{90, 5},
                                           HeadingCase{100, 6}, HeadingCase{180, 10},
                                           HeadingCase{359, 20}),
                         [](const auto& info) {
                             return "heading" + std::to_string(info.param.heading);
                         });

TEST_F(MapFixture, SymbolIsDrawnTurnedIntoTheWindowNotTheCanvas) {
    // Copy 20 is copy 0 again.
    for (int i = 0; i < kSymbolPoints; ++i) {
        EXPECT_EQ(AircraftSymbol(20)[i].x, AircraftSymbol(0)[i].x);
        EXPECT_EQ(AircraftSymbol(20)[i].y, AircraftSymbol(0)[i].y);
    }
    // Heading 0: the tail plane lies across below the centre; heading 90: the nose points east
    // and the tail plane stands upright west of the centre.
    FollowAircraft(kLat, kLon, 0);
    const int x = 400 + GetMapView().symbolX, y = GetMapView().symbolY;
    EXPECT_EQ(LCD_GetPixel(x - 5, y + 7), 0);
    EXPECT_EQ(LCD_GetPixel(x + 6, y - 6), 1);
    FollowAircraft(kLat, kLon, 90);
    EXPECT_EQ(LCD_GetPixel(x - 7, y - 5), 0);
    EXPECT_EQ(LCD_GetPixel(x - 5, y + 7), 1);
    EXPECT_EQ(LCD_GetPixel(x + 6, y), 0);
    // The canvas under it is untouched, and a repaint removes the symbol.
    EXPECT_EQ(GUI_MEMDEV_GetPixel(MapCanvas(), 100 + GetMapView().symbolX + 6, 100 + y), 1);
    WM_InvalidateWindow(MapWindow());
    GUI_Exec();
    EXPECT_EQ(LCD_GetPixel(x + 6, y), 1);
}

// --- fitting a box --------------------------------------------------------------------------

struct FitCase {
    double km;
    int index;
};
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.km << " km";
}
class FitBox : public MapFixture, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitBox, SmallestZoomThatHoldsTheBoxWithMargin) {
    const int32_t side = static_cast<int32_t>(GetParam().km / kKmPerUnit);
    FitMapToBox(kLat, kLat + side, kLon, kLon + 100);
    EXPECT_EQ(GetMapView().zoomIndex, GetParam().index);
    EXPECT_NEAR(GetMapView().projection.centreLat, (kLat + side / 2) / 36000.0, 1e-9);
}
INSTANTIATE_TEST_SUITE_P(Boxes, FitBox,
                         ::testing::Values(FitCase{9.5, 2}, FitCase{20.0, 4}, FitCase{600.0, 7},
                                           FitCase{1.0, 0}),
                         [](const auto& info) {
                             return "km" + std::to_string(static_cast<int>(info.param.km * 10));
                         });

// --- airspace layer -------------------------------------------------------------------------

struct FillCase {
    uint32_t cls;
    int32_t lower;
    bool filled;
    int shade; // of the fill on the panel: 1 light, 0 dark
};
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << "class " << c.cls << " lower " << c.lower;
}
class AirspaceFill : public MapFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(AirspaceFill, FilledByClassUpToSixThousandFeet) {
    Square(GetParam().cls, GetParam().lower, kLat, kLon, 600);
    RedrawMap();
    EXPECT_EQ(LastRenderStats().filled, GetParam().filled ? 1 : 0);
    EXPECT_EQ(LastRenderStats().outlined, 1);
    MapPixel c = Pixel(kLat, kLon);
    EXPECT_EQ(GUI_MEMDEV_GetPixel(MapCanvas(), c.x, c.y), GetParam().filled ? GetParam().shade : 1);
}
INSTANTIATE_TEST_SUITE_P(Classes, AirspaceFill,
                         ::testing::Values(FillCase{6, 6000, true, 0}, FillCase{6, 6001, false, 1},
                                           FillCase{9, 0, true, 1}, FillCase{3, 2000, true, 1},
                                           FillCase{4, 0, true, 1}, FillCase{7, 0, true, 0},
                                           FillCase{0, 0, false, 1}, FillCase{10, 0, false, 1},
                                           FillCase{13, 0, false, 1}),
                         [](const auto& info) {
                             return "class" + std::to_string(info.param.cls) + "_lower" +
                                    std::to_string(info.param.lower);
                         });

TEST_F(MapFixture, AirspaceInFourCellsIsDrawnOncePerPass) {
    // Across a whole degree of latitude and of longitude.
    Square(6, 0, 50 * 36000, 12 * 36000, 1000);
    SetMapCentre(50 * 36000, 12 * 36000);
    RedrawMap();
    EXPECT_EQ(LastRenderStats().collected, 1);
    EXPECT_EQ(LastRenderStats().filled, 1);
    EXPECT_EQ(LastRenderStats().outlined, 1);
}

TEST_F(MapFixture, ClassMaskDecidesWhatIsDrawn) {
    static uint32_t mask = 0;
    SetMapSettingsSource([] {
        MapDisplaySettings s;
        s.classMask = mask;
        return s;
    });
    Square(6, 0, kLat, kLon, 600);
    Square(10, 0, kLat, kLon, 900);
    mask = 0;
    RedrawMap();
    EXPECT_EQ(LastRenderStats().collected, 0);
    mask = 1u << 10;
    RedrawMap();
    EXPECT_EQ(LastRenderStats().collected, 2);
    EXPECT_EQ(LastRenderStats().sorted, 1);
    EXPECT_EQ(LastRenderStats().filled, 0);
    SetMapSettingsSource(nullptr);
}

// --- bearing arcs ---------------------------------------------------------------------------

struct ArcAngleCase {
    int bearing;
    int angle;
};
void PrintTo(const ArcAngleCase& c, std::ostream* os) {
    *os << "bearing " << c.bearing;
}
class ArcAngle : public ::testing::TestWithParam<ArcAngleCase> {};
TEST_P(ArcAngle, CompassBearingBecomesKitAngle) {
    EXPECT_EQ(KitArcAngle(GetParam().bearing), GetParam().angle);
}
INSTANTIATE_TEST_SUITE_P(Bearings, ArcAngle,
                         ::testing::Values(ArcAngleCase{0, 90}, ArcAngleCase{90, 0},
                                           ArcAngleCase{180, -90}, ArcAngleCase{270, -180},
                                           ArcAngleCase{271, 179}, ArcAngleCase{359, 91},
                                           ArcAngleCase{360, 90}, ArcAngleCase{-45, 135},
                                           ArcAngleCase{405, 45}),
                         [](const auto& info) {
                             int b = info.param.bearing;
                             return (b < 0 ? "minus" : "") + std::to_string(std::abs(b));
                         });

TEST_F(MapFixture, BearingArcRunsCounterClockwiseFromFirstToSecondBearing) {
    // Counter-clockwise on the compass from bearing 135 to 45: the quarter round the east.
    GUI_MEMDEV_Select(MapCanvas());
    GUI_SetBkColor(GUI_WHITE);
    GUI_Clear();
    GUI_SetColor(GUI_BLACK);
    GUI_SetPenSize(1);
    DrawBearingArc(220, 220, 100, 135, 45);
    GUI_MEMDEV_Select(0);
    EXPECT_EQ(GUI_MEMDEV_GetPixel(MapCanvas(), 320, 220), 0); // east, bearing 90
    EXPECT_EQ(GUI_MEMDEV_GetPixel(MapCanvas(), 220, 120), 1); // north
    EXPECT_EQ(GUI_MEMDEV_GetPixel(MapCanvas(), 220, 320), 1); // south
    EXPECT_EQ(GUI_MEMDEV_GetPixel(MapCanvas(), 120, 220), 1); // west
}

// --- task layer ---------------------------------------------------------------------------

// A task from a start line west of (kLat, kLon) to a finish line east of it, through the one
// point list given; shown in task mode at zoom index 2 (10 km) centred on (kLat, kLon).
void ShowTask(int32_t kind, PointList& list) {
    const int32_t away = 36000 / 2;
    uint32_t start = StoreZone(LineZone(kLat, kLon - away, 0, 9000, 100, "Start"));
    uint32_t finish = StoreZone(LineZone(kLat, kLon + away, 0, 9000, 100, "Finish"));
    uint32_t handle = StorePointList(list);
    ASSERT_NE(handle, kNoRecord);
    Task task(kind, StoreMemoryBase(), start, finish, handle, "Test", 0, 0, 0, 0, 0);
    ASSERT_EQ(SaveTask(task).result, TaskResult::Ok);
    SetCurrentTaskIndex(0);
    SetNavTargetMode(kNavModeTask);
    SetMapCentre(kLat, kLon);
    SetZoom(2);
    RedrawMap();
}

int CanvasAt(int x, int y) {
    return GUI_MEMDEV_GetPixel(MapCanvas(), x, y);
}

TEST_F(MapFixture, KeyholeHasItsSectorOutsideAndItsCylinderInside) {
    // Sector towards north: R2 5 km over bearings 315 ... 45, R1 0.5 km over the other 270.
    TurnpointList list(StoreMemoryBase());
    list.append(StoreTurnpoint(TurnpointZone("TP", kLat, kLon, 50, 500, 0, 0)));
    ShowTask(kTaskRacing, list);
    const MapPixel c = Pixel(kLat, kLon);
    EXPECT_EQ(CanvasAt(c.x, c.y - 120), 0); // the sector's arc, north
    EXPECT_EQ(CanvasAt(c.x, c.y + 120), 1); // no sector south
    EXPECT_EQ(CanvasAt(c.x, c.y + 12), 0);  // the cylinder, south
    EXPECT_EQ(CanvasAt(c.x, c.y - 12), 1);  // open towards the sector
}

TEST_F(MapFixture, SegmentAreaRunsClockwiseFromStartToEndAngle) {
    AreaList list(StoreMemoryBase());
    list.append(StoreTaskArea(SegmentArea("Seg", kLat, kLon, 4500, 13500, 100, 400)));
    ShowTask(kTaskSaa, list);
    const MapPixel c = Pixel(kLat, kLon);
    EXPECT_EQ(CanvasAt(c.x + 96, c.y), 0);      // outer arc, bearing 90
    EXPECT_EQ(CanvasAt(c.x + 24, c.y), 0);      // inner arc, bearing 90
    EXPECT_EQ(CanvasAt(c.x, c.y - 96), 1);      // not north
    EXPECT_EQ(CanvasAt(c.x, c.y + 96), 1);      // not south
    EXPECT_EQ(CanvasAt(c.x - 68, c.y + 68), 1); // not south-west
}

// --- outline and containment ----------------------------------------------------------------

TEST(AirspaceOutline, HalfCircleArcAtFiftyKmGetsSevenPointsBetween) {
    const Position centre{0, 0};
    const int32_t r = static_cast<int32_t>(10.0 / kKmPerUnit);
    std::vector<Position> points;
    AppendArcPoints(Position{r, 0}, Position{-r, 0}, centre, true, 50, points);
    EXPECT_EQ(points.size(), 9u);
    // Clockwise from north: through the east.
    EXPECT_GT(points[4].lon, 0);
    points.clear();
    AppendArcPoints(Position{r, 0}, Position{-r, 0}, centre, false, 50, points);
    EXPECT_LT(points[4].lon, 0);
}

TEST(AirspaceOutline, ArcWithStartAndEndOnOneBearingIsAFullCircle) {
    const Position centre{0, 0};
    const int32_t r = static_cast<int32_t>(10.0 / kKmPerUnit);
    std::vector<Position> points;
    AppendArcPoints(Position{r, 0}, Position{r, 0}, centre, true, 50, points);
    // 2 pi / atan2(50, 120) = 15.9: fifteen points between, round the whole circle.
    ASSERT_EQ(points.size(), 17u);
    bool east = false, south = false, west = false;
    for (const Position& p : points) {
        east = east || p.lon > r / 2;
        west = west || p.lon < -r / 2;
        south = south || p.lat < -r / 2;
    }
    EXPECT_TRUE(east && south && west);
}

TEST(AirspaceOutline, HugeArcKeepsABoundedNumberOfPoints) {
    // A whole circle of 5000 km at the 2 km zoom would want 94000 points.
    const int32_t r = static_cast<int32_t>(5000.0 / kKmPerUnit);
    std::vector<Position> points;
    AppendArcPoints(Position{r, 0}, Position{r, 0}, Position{0, 0}, true, 2, points);
    EXPECT_EQ(points.size(), static_cast<size_t>(kMaxArcPoints + 2));
}

TEST(AirspaceOutline, FourSidesTestOnASquare) {
    const std::vector<Position> square = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    EXPECT_TRUE(PointInOutline(square, 0, 0));
    EXPECT_FALSE(PointInOutline(square, 0, 101));
    EXPECT_FALSE(PointInOutline(square, -101, 0));
    // A sloping edge: the triangle's inside and outside beside its hypotenuse.
    const std::vector<Position> triangle = {{0, 0}, {0, 100}, {100, 0}};
    EXPECT_TRUE(PointInOutline(triangle, 20, 20));
    EXPECT_FALSE(PointInOutline(triangle, 60, 60));
    EXPECT_FALSE(PointInOutline({}, 0, 0));
}

TEST_F(MapFixture, CircleHoldsItsBoundary) {
    AirspaceGeometry geometry;
    geometry.elements.push_back(std::make_unique<AirspaceCircle>(Position{0, 0}, 500));
    uint32_t offset = StoreAirspace(MakeAirspace(geometry, 6, "C", 0, 0, 0, 0), AirspaceDatabase());
    ASSERT_NE(offset, kNoRecord);
    const int32_t edge = static_cast<int32_t>(5.0 / kKmPerUnit); // 1619: 4.998 km
    EXPECT_TRUE(PointInAirspace(RecordBase(), edge, 0, offset, 50));
    EXPECT_FALSE(PointInAirspace(RecordBase(), edge + 1, 0, offset, 50));
}

} // namespace

// --- text over dark fills -------------------------------------------------------------------

namespace {

int LightIn(int x0, int y0, int x1, int y1, int (*at)(int, int)) {
    int light = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) light += at(x, y);
    return light;
}

// An airspace's name over a dark fill stays readable: it is drawn inverted there.
TEST_F(MapFixture, AirspaceNameOverADarkFillIsReadable) {
    Square(7, 0, kLat, kLon, 6000, "WWWWWW");
    RedrawMap();
    const MapPixel nw = Pixel(kLat + 6000, kLon - 6000), ne = Pixel(kLat + 6000, kLon + 6000);
    ASSERT_GT(ne.x, nw.x + 70);
    ASSERT_EQ(CanvasAt(nw.x + 60, nw.y + 8), 0) << "the fill is not dark";
    // The name's lower half lies inside the fill, right of the corner.
    EXPECT_GT(LightIn(nw.x + 16, nw.y + 1, nw.x + 60, nw.y + 4, CanvasAt), 0);
}

// The zoom label at the window's top stays readable over a dark fill.
TEST_F(MapFixture, ZoomLabelOverADarkFillIsReadable) {
    Square(7, 0, kLat, kLon, 36000, "");
    RedrawMap();
    GUI_Exec();
    const int light = LightIn(400 + 160, 5, 639, 18, LCD_GetPixel);
    EXPECT_GT(light, 0);
    EXPECT_LT(light, (639 - 560 + 1) * 14) << "no dark fill under the label";
}

} // namespace

// --- far points at every zoom ---------------------------------------------------------------

namespace {

// The canvas point of a position by the projection's formula, in floating point and unheld.
struct ExactPoint {
    double x, y;
};
ExactPoint Independent(int32_t lat, int32_t lon) {
    const MapProjection& v = GetMapView().projection;
    const double k = 26671.896 / v.zoomKm;
    const double cosLat = std::cos(v.centreLat * 3.14159265358979323846 / 180.0);
    return {cosLat * (lon / 36000.0 - v.lonMin) * k, (v.latMax - lat / 36000.0) * k};
}

// Walks the straight line a-b where it crosses the canvas (a pixel in from its edge) and answers
// the share of its points that have a dark canvas pixel within one pixel; -1 when the line does
// not cross the canvas at all.
double DarkShareAlong(ExactPoint a, ExactPoint b) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    int samples = 0, dark = 0;
    for (double s = 0.0; s <= length; s += 1.0) {
        const double x = a.x + (b.x - a.x) * s / length, y = a.y + (b.y - a.y) * s / length;
        if (x < 2 || y < 2 || x > kCanvasSize - 3 || y > kCanvasSize - 3) continue;
        ++samples;
        bool hit = false;
        for (int dy = -1; dy <= 1 && !hit; ++dy)
            for (int dx = -1; dx <= 1 && !hit; ++dx)
                hit = CanvasAt(static_cast<int>(x) + dx, static_cast<int>(y) + dy) == 0;
        dark += hit ? 1 : 0;
    }
    return samples < 40 ? -1.0 : static_cast<double>(dark) / samples;
}

class FarPoints : public MapFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        SetMapSettingsSource(nullptr); // every layer shown
    }
};

// A go-to target 400 km away: the dashed line runs from the aircraft towards it at every zoom.
TEST_P(FarPoints, GotoLineRunsTowardsAFarTarget) {
    GotoTarget& target = GetGotoTarget();
    target.fixPosition = Position{kLat, kLon};
    target.targetPosition = Position{kLat + 100000, kLon + 130000};
    target.targetHandle = 1;
    SetNavTargetMode(kNavModeGoto);
    SetMapCentre(kLat, kLon);
    SetZoom(GetParam());
    RedrawMap();
    const double share =
        DarkShareAlong(Independent(kLat, kLon), Independent(kLat + 100000, kLon + 130000));
    ASSERT_GE(share, 0.0) << "the line does not cross the canvas";
    EXPECT_GT(share, 0.3);
    target = GotoTarget{};
}

// A large class D airspace whose corners lie hundreds of km away: its edge across the canvas is
// drawn where the projection puts it, at every zoom.
TEST_P(FarPoints, LargeAirspaceEdgeIsDrawnInPlace) {
    const Position a{kLat - 3 * 36000, kLon - 5 * 36000},
        b{kLat + 3 * 36000 + 900, kLon + 5 * 36000};
    const Position c{kLat - 3 * 36000, kLon + 5 * 36000};
    AirspaceGeometry geometry;
    auto polygon = std::make_unique<AirspacePolygon>();
    for (const Position& p : {a, b, c}) polygon->AddPoint(p.lat, p.lon);
    geometry.elements.push_back(std::move(polygon));
    StoreAirspace(MakeAirspace(geometry, 3, "Large D", 2000, 0, 9500, 1), AirspaceDatabase());
    SetMapCentre(kLat, kLon);
    SetZoom(GetParam());
    RedrawMap();
    const double share = DarkShareAlong(Independent(a.lat, a.lon), Independent(b.lat, b.lon));
    ASSERT_GE(share, 0.0) << "the edge does not cross the canvas";
    EXPECT_GT(share, 0.95);
}

INSTANTIATE_TEST_SUITE_P(Zooms, FarPoints, ::testing::Range(0, 8),
                         [](const auto& info) { return "zoom" + std::to_string(info.param); });

} // namespace
