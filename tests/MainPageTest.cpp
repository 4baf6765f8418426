// The main page's numbers and pictures: the navigation line, the wind box's angles, the vario
// needle, the navigation box's lines, the reachable-field list with its margins and cells, the
// compass points and the infobox settings; and the vario and wind box drawn on the kit.
#include "core/DemoSource.h"
#include "config/Settings.h"
#include "core/KeyInput.h"
#include "core/MainTask.h"
#include "core/kit/DIALOG.h"
#include "core/state/FlightState.h"
#include "nav/Geodesy.h"
#include "store/RecordStore.h"
#include "task/DemoFlight.h"
#include "task/TaskMonitor.h"
#include "ui/EmergencyList.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "ui/NavBox.h"
#include "ui/SoftKeys.h"
#include "waypoints/Waypoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Test names: "minus35_7_km123_9" and the like.
std::string Name(double v) {
    // Six significant digits, a sign and an exponent fit easily in 32 characters. Two values that
    // agree in six digits would get the same name, and the names within one suite must differ.
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    std::string s;
    for (const char* c = text; *c; ++c) {
        if (*c == '-') {
            // Test names may hold only letters, digits and underscores. A sign in front becomes
            // "minus", one inside an exponent "m", and a plus is dropped: -35.7 gives "minus35_7",
            // 1e+12 gives "1e12".
            s += c == text ? "minus" : "m";
        } else if (*c == '.') {
            s += '_';
        } else if (*c != '+') {
            s += *c;
        }
    }
    return s;
}

// --- navigation line ---------------------------------------------------------------------

struct NavLineCase {
    // Degrees relative to the direction flown: below zero is left. Even -0.5 counts as left,
    // although its printed number is 0.
    float bearing;
    double km;
    const char* text;
};
void PrintTo(const NavLineCase& c, std::ostream* os) {
    *os << c.bearing << " deg, " << c.km << " km";
}
class NavLine : public ::testing::TestWithParam<NavLineCase> {};

TEST_P(NavLine, FormatsBearingAndDistance) {
    char text[kNavLineBufferSize];
    int n = FormatNavLine(GetParam().bearing, GetParam().km, text);
    EXPECT_STREQ(text, GetParam().text);
    // The returned count is the text length without the terminating zero.
    EXPECT_EQ(n, static_cast<int>(std::string(text).size()));
}

// "»" 0xBB right of the bearing for a target to the right, "«" 0xAB before it for one to the
// left; the 100-km switch is decided before the distance is rounded for printing.
INSTANTIATE_TEST_SUITE_P(Cases, NavLine,
                         ::testing::Values(NavLineCase{0.0f, 0.0, "  0\xB0\xBB    0.0km"},
                                           NavLineCase{-35.7f, 123.9, "\xAB 35\xB0  123km"},
                                           NavLineCase{12.0f, 99.95, " 12\xB0\xBB  100.0km"},
                                           NavLineCase{12.0f, 100.0, " 12\xB0\xBB  100km"},
                                           NavLineCase{179.9f, 99.94, "179\xB0\xBB   99.9km"},
                                           NavLineCase{-0.5f, 5.0, "\xAB  0\xB0    5.0km"},
                                           NavLineCase{-180.0f, 1234.5,
                                                       "\xAB"
                                                       "180\xB0 1234km"},
                                           NavLineCase{90.0f, 1e12, " 90\xB0\xBB 2147483647km"}),
                         [](const auto& info) {
                             return Name(info.param.bearing) + "_km" + Name(info.param.km);
                         });

// Feeds values that no int can hold, and NaN, for which every comparison is false, so a range
// check written the wrong way round would let it through to the conversion.
TEST(NavLine, NeverWritesPastItsBuffer) {
    // The eight extra characters lie behind the size the formatter may use. They are filled with
    // 'x', so a write just past the limit shows up as a changed character.
    char text[kNavLineBufferSize + 8];
    std::fill(std::begin(text), std::end(text), 'x');
    for (float r : {1e30f, -1e30f, NAN}) {
        for (double d : {1e300, -1e300, double(NAN), -5.0}) {
            int n = FormatNavLine(r, d, text);
            // Strictly less, because the terminating zero needs a place in the buffer too.
            EXPECT_LT(n, kNavLineBufferSize);
            EXPECT_EQ(text[kNavLineBufferSize], 'x');
        }
    }
}

// --- wind box ----------------------------------------------------------------------------

struct WindCase {
    int32_t wind;
    // Already relative to the track, so the expected course angle does not change with the track:
    // a bearing of 20 gives 20 at track 229.
    float bearing;
    int32_t track;
    int16_t windAngle;
    int16_t courseAngle;
};
void PrintTo(const WindCase& c, std::ostream* os) {
    *os << "wind " << c.wind << ", bearing " << c.bearing << ", track " << c.track;
}
class WindArrows : public ::testing::TestWithParam<WindCase> {};

TEST_P(WindArrows, AnglesRelativeToTheTrack) {
    WindArrowAngles a = WindBoxAngles(GetParam().wind, GetParam().bearing, GetParam().track);
    EXPECT_EQ(a.wind, GetParam().windAngle);
    EXPECT_EQ(a.course, GetParam().courseAngle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindArrows,
    ::testing::Values(WindCase{350, 0.0f, 10, 340, 0}, WindCase{10, 0.0f, 350, 20, 0},
                      WindCase{0, 20.0f, 229, 131, 20}, WindCase{180, -20.0f, 0, 180, 340},
                      WindCase{90, -0.5f, 90, 0, 359}, WindCase{0, 35.9f, 0, 0, 35},
                      WindCase{270, 179.9f, 45, 225, 179}),
    [](const auto& info) {
        return "wind" + std::to_string(info.param.wind) + "_bearing" + Name(info.param.bearing) +
               "_track" + std::to_string(info.param.track);
    });

// --- vario needle ------------------------------------------------------------------------

struct NeedleCase {
    int32_t n;
    int32_t clamped;
};
void PrintTo(const NeedleCase& c, std::ostream* os) {
    *os << c.n;
}
class Needle : public ::testing::TestWithParam<NeedleCase> {};

// The cases take both sides of each limit (80 and 81, -81) and the two ends of int32_t, where an
// implementation that negates or takes the absolute value would overflow.
TEST_P(Needle, IsHeldToEightyEitherWay) {
    EXPECT_EQ(ClampNeedle(GetParam().n), GetParam().clamped);
}

INSTANTIATE_TEST_SUITE_P(Cases, Needle,
                         ::testing::Values(NeedleCase{0, 0}, NeedleCase{37, 37}, NeedleCase{-7, -7},
                                           NeedleCase{80, 80}, NeedleCase{81, 80},
                                           NeedleCase{-81, -80}, NeedleCase{INT32_MAX, 80},
                                           NeedleCase{INT32_MIN, -80}),
                         [](const auto& info) {
                             // Widened to 64 bits before the sign is turned, since -INT32_MIN does
                             // not fit in 32 bits.
                             return info.param.n < 0
                                        ? "minus" + std::to_string(-int64_t{info.param.n})
                                        : std::to_string(info.param.n);
                         });

// The angle comes back in radians and runs against the sign of the value: 10 units give -30
// degrees. With the clamp applied first, 1000 becomes 80 and 80 * 3 = 240, which is the end of the
// travel on either side.
TEST(Needle, ThreeDegreesPerUnitAndNeverPastTwoHundredForty) {
    EXPECT_NEAR(NeedleAngle(10) * kRadianToDegree, -30.0, 1e-3);
    EXPECT_NEAR(NeedleAngle(ClampNeedle(1000)) * kRadianToDegree, -240.0, 1e-3);
    EXPECT_NEAR(NeedleAngle(ClampNeedle(-1000)) * kRadianToDegree, 240.0, 1e-3);
}

// --- navigation box lines ----------------------------------------------------------------

struct LineCase {
    const char* name;
    // A plain function pointer, so formatters with different argument types share one table: each
    // case is a lambda without captures that carries its own value and takes only the buffer.
    void (*format)(char*);
    const char* text;
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}
class NavBoxLines : public ::testing::TestWithParam<LineCase> {};

// Glide path: up to 9999 m either way in metres, from 10000 m in km with one decimal. Runway: the
// direction in tens and its opposite, smaller number first, so 80 and 260 both read "08/26"; 0 and
// 180 read "00/18", but 360 reads "18/36". A speed or time of -1 means unknown and prints dashes.
// Speeds and minutes are cut: 0.0999 h is 5.994 minutes and reads 0:05.
TEST_P(NavBoxLines, ReadAsShown) {
    char text[kNavBoxTextSize];
    GetParam().format(text);
    EXPECT_STREQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavBoxLines,
    ::testing::Values(
        LineCase{"gp9999", [](char* t) { FormatGlidePath(9999, t); }, "GP +9999 m"},
        LineCase{"gp10000", [](char* t) { FormatGlidePath(10000, t); }, "GP +10.0 km"},
        LineCase{"gpMinus10000", [](char* t) { FormatGlidePath(-10000, t); }, "GP -10.0 km"},
        LineCase{"gpMinus9999", [](char* t) { FormatGlidePath(-9999, t); }, "GP -9999 m"},
        LineCase{"gpIntMin", [](char* t) { FormatGlidePath(INT32_MIN, t); }, "GP -2147483.6 km"},
        LineCase{"runway80", [](char* t) { FormatRunway(80, t); }, "R 08/26"},
        LineCase{"runway260", [](char* t) { FormatRunway(260, t); }, "R 08/26"},
        LineCase{"runway180", [](char* t) { FormatRunway(180, t); }, "R 00/18"},
        LineCase{"runway250", [](char* t) { FormatRunway(250, t); }, "R 07/25"},
        LineCase{"runway0", [](char* t) { FormatRunway(0, t); }, "R 00/18"},
        LineCase{"runway360", [](char* t) { FormatRunway(360, t); }, "R 18/36"},
        LineCase{"speedUnknown", [](char* t) { FormatTaskSpeed(-1.0, t); }, "S -- km/h"},
        LineCase{"speed87", [](char* t) { FormatTaskSpeed(87.9, t); }, "S  87km/h"},
        LineCase{"speed0", [](char* t) { FormatTaskSpeed(0.0, t); }, "S   0km/h"},
        LineCase{"timeUnknown", [](char* t) { FormatRemainingTime(-1.0, t); }, "eT --:-- h"},
        LineCase{"time1h30", [](char* t) { FormatRemainingTime(1.5, t); }, "eT  1:30h"},
        LineCase{"time0h05", [](char* t) { FormatRemainingTime(0.0999, t); }, "eT  0:05h"},
        LineCase{"time12h59", [](char* t) { FormatRemainingTime(12.999, t); }, "eT 12:59h"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- compass points ----------------------------------------------------------------------

struct CompassCase {
    double bearing;
    const char* point;
};
void PrintTo(const CompassCase& c, std::ostream* os) {
    *os << c.bearing;
}
class Compass : public ::testing::TestWithParam<CompassCase> {};

// The sectors are 45 degrees wide and centred on their points. Each bound is tested with the value
// just above it: 22.5 is still "N", 22.6 is "NE". North is split over the two ends of the range,
// up to 22.5 and above 337.5, so 0 and 360 give the same point.
TEST_P(Compass, EachSectorIncludesItsUpperBound) {
    EXPECT_STREQ(CompassPoint(GetParam().bearing), GetParam().point);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Compass,
    ::testing::Values(CompassCase{0.0, "N"}, CompassCase{22.5, "N"}, CompassCase{22.6, "NE"},
                      CompassCase{67.5, "NE"}, CompassCase{67.6, "E"}, CompassCase{112.5, "E"},
                      CompassCase{112.6, "SE"}, CompassCase{157.5, "SE"}, CompassCase{157.6, "S"},
                      CompassCase{202.5, "S"}, CompassCase{202.6, "SW"}, CompassCase{247.5, "SW"},
                      CompassCase{247.6, "W"}, CompassCase{292.5, "W"}, CompassCase{292.6, "NW"},
                      CompassCase{337.5, "NW"}, CompassCase{337.6, "N"}, CompassCase{360.0, "N"}),
    [](const auto& info) { return Name(info.param.bearing); });

// --- reachable fields --------------------------------------------------------------------

struct CellCase {
    const char* name;
    // Latitude and longitude in units of 1/36000 degree, so a cell key is the whole degrees, cut
    // towards zero.
    Position fix;
    CellKeyPair cells[4];
};
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name;
}
class EmergencyCellKeys : public ::testing::TestWithParam<CellCase> {};

// The order is own cell, latitude neighbour, longitude neighbour, then both. The half of the
// degree in which the fix lies chooses the neighbour: 1793000 = 49 * 36000 + 29000, and 29000 is
// at least 18000, so 50 is next; 1765000 leaves 1000, so 48 is. Exactly 18000 counts as the upper
// half. For -370800 the key is -10 with remainder -10800, which gives -11.
TEST_P(EmergencyCellKeys, OwnCellThenTheNearestNeighbours) {
    CellKeyPair cells[4];
    EmergencyCells(GetParam().fix, cells);
    for (int i = 0; i < 4; ++i) {
        // The index is printed on failure, because the order of the cells matters and not just the
        // set: it also decides the order of list rows with equal margins.
        EXPECT_EQ(cells[i], GetParam().cells[i]) << i;
    }
}

// South of the equator and west of the zero meridian the remainder is never positive, so the
// second key is always the fix key - 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmergencyCellKeys,
    ::testing::Values(
        CellCase{"northEastUpperHalf", {1793000, 426250}, {{49, 11}, {50, 11}, {49, 12}, {50, 12}}},
        CellCase{"northEastLowerHalf", {1765000, 400000}, {{49, 11}, {48, 11}, {49, 10}, {48, 10}}},
        CellCase{"exactlyHalf", {1782000, 414000}, {{49, 11}, {50, 11}, {49, 12}, {50, 12}}},
        CellCase{"southWest", {-370800, -745200}, {{-10, -20}, {-11, -20}, {-10, -21}, {-11, -21}}},
        CellCase{"southWestNearZero", {-100, -35900}, {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The arguments are altitude, safety height, elevation and glide height; a fixed reserve of 40
// comes off as well: 1000 - 0 - 400 - 300 - 40 = 260. The last two cases leave the range of
// int32_t and must stop at its ends instead of wrapping, since a wrapped sum would turn a hopeless
// field into the best one.
TEST(ArrivalMargin, AltitudeLessSafetyElevationReserveAndGlide) {
    EXPECT_EQ(ArrivalMargin(1000, 0, 400, 300), 260);
    EXPECT_EQ(ArrivalMargin(1000, 100, 400, 300), 160);
    EXPECT_EQ(ArrivalMargin(1000, 0, 0, 10000), -9040);
    EXPECT_EQ(ArrivalMargin(1000, 0, INT32_MAX, INT32_MAX), INT32_MIN);
    EXPECT_EQ(ArrivalMargin(1000, 0, INT32_MIN, 0), INT32_MAX);
}

class EmergencyFields : public ::testing::Test {
protected:
    // The altitude is not set here. The rows expected below rest on the one ResetFlightState
    // leaves: a field at the fix with elevation 0 shows +960, which is 1000 less the reserve of
    // 40.
    void SetUp() override {
        ASSERT_TRUE(ResetRecordStore());
        ResetFlightState();
        ResetEmergencyList();
        // A polar that needs a tenth of the distance in height: 10 m/s forward, 1 m/s sink.
        *GetPolar() = GliderPolar{0.0f, 0.0f, -1.0f, 10.0f, -1.0f};
        GetFix()->latitude = fix.lat;
        GetFix()->longitude = fix.lon;
    }
    // Runs even when an assertion ended the test early, so no list entries are carried over to the
    // next test.
    void TearDown() override { ResetEmergencyList(); }
    // ASSERT_NE needs a function that returns void. When it fails it leaves only this helper; the
    // calling test goes on and is reported as failed.
    static void Field(const Position& at, int32_t elevation, const std::string& name) {
        ASSERT_NE(AddAirfield(Airfield(Waypoint(at, elevation, 0, name, "remark " + name), 0, 800,
                                       122500, 90)),
                  kNoRecord);
    }
    const Position fix{1793000, 426250}; // 49.8 N, 11.8 E: cells 49/11, 50/11, 49/12, 50/12
};

// A field 1000 units (3.087 km) north: it needs 308 m of glide; at 392 m the margin is 260.
TEST_F(EmergencyFields, RowShowsTheMarginThenTheName) {
    // 1000 units are 3087 m, and a tenth of that, cut to whole metres, is 308. So the margin is
    // 1000 - 392 - 308 - 40 = 260.
    Field(Position{fix.lat + 1000, fix.lon}, 392, "North field");
    ASSERT_EQ(BuildEmergencyList(), 1);
    // The margin always carries its sign and is padded to five characters, which keeps the names
    // in one column.
    EXPECT_EQ(EmergencyList()[0].text, " +260 North field");
}

// More than 20 fields: the 20 with the largest margins, largest first; equal margins keep the
// order in which the grid holds them.
TEST_F(EmergencyFields, TwentyLargestMarginsFirst) {
    // Elevation 30 stands twice, at F1 and F9, to test that equal margins stay in the order of
    // entry. The five highest fields, 200 to 240 m, are the ones that must drop out.
    const int elevations[25] = {120, 30,  240, 0,   90,  210, 60,  180, 150, 30, 200, 10, 230,
                                40,  170, 80,  220, 110, 130, 190, 20,  160, 70, 100, 50};
    // Every field lies at the fix itself, so there is no glide height and the margin is simply 960
    // less the elevation: 960 for F3, 770 for F19, the last one kept.
    for (int i = 0; i < 25; ++i) Field(fix, elevations[i], "F" + std::to_string(i));
    ASSERT_EQ(BuildEmergencyList(), kEmergencyListMax);
    std::vector<std::string> rows;
    for (const EmergencyEntry& e : EmergencyList()) rows.push_back(e.text);
    const std::vector<std::string> expected = {
        " +960 F3",  " +950 F11", " +940 F20", " +930 F1",  " +930 F9",  " +920 F13", " +910 F24",
        " +900 F6",  " +890 F22", " +880 F15", " +870 F4",  " +860 F23", " +850 F17", " +840 F0",
        " +830 F18", " +810 F8",  " +800 F21", " +790 F14", " +780 F7",  " +770 F19"};
    EXPECT_EQ(rows, expected);
}

// Only the fix's cell and its three nearest neighbours are searched; a field that cannot be
// reached is still listed, far below zero.
TEST_F(EmergencyFields, NearestCellsOnlyAndUnreachableFieldsToo) {
    // A quarter of a degree north takes the latitude from 49.8 to 50.05 and so into the next cell;
    // half a degree east takes the longitude from 11.84 to 12.34.
    Field(Position{fix.lat + 36000 / 4, fix.lon}, 0, "Cell 50/11");
    Field(Position{fix.lat, fix.lon + 36000 / 2}, 0, "Cell 49/12");
    Field(Position{fix.lat + 36000 / 4, fix.lon + 36000 / 2}, 0, "Cell 50/12");
    // One whole degree south is cell 48. It borders on the fix's cell too, but the fix lies in the
    // upper half, so this side is not searched. The same holds for cell 49/10 to the west.
    Field(Position{fix.lat - 36000, fix.lon}, 0, "Cell 48/11");
    Field(Position{fix.lat, fix.lon - 36000}, 0, "Cell 49/10");
    GetPolar()->glideSpeed = 0.0f; // no ground speed: every field is out of reach
    // An unreachable field counts with a glide height of 10000 m: 1000 - 0 - 10000 - 40 = -9040.
    // All three margins are equal, so the rows keep the order in which the cells are searched.
    ASSERT_EQ(BuildEmergencyList(), 3);
    std::vector<std::string> rows;
    for (const EmergencyEntry& e : EmergencyList()) rows.push_back(e.text);
    EXPECT_EQ(rows, (std::vector<std::string>{"-9040 Cell 50/11", "-9040 Cell 49/12",
                                              "-9040 Cell 50/12"}));
}

TEST_F(EmergencyFields, SafetyHeightComesFromItsSource) {
    Field(fix, 0, "Here");
    // The braces fix the lambda's return type to int32_t. The 300 m come off the margin: 1000 -
    // 300 - 40 = 660.
    SetSafetyHeightSource([] { return int32_t{300}; });
    ASSERT_EQ(BuildEmergencyList(), 1);
    EXPECT_EQ(EmergencyList()[0].text, " +660 Here");
}

// --- the page on the kit -----------------------------------------------------------------

class MainPageKit : public ::testing::Test {
protected:
    // The order counts: the kit must be initialised before a window is created, and the state
    // behind the page is reset before the page is built, so that each test starts from the same
    // values. The closing GUI_Exec paints everything, since the tests read pixels and window texts
    // straight away.
    void SetUp() override {
        ASSERT_TRUE(ResetRecordStore());
        GUI_Init();
        ResetSoftKeys();
        ResetMessageBoxes();
        ResetFlightState();
        LoadDemoInfoboxValues(); // as the unit does at start
        ResetTaskMonitor();
        ResetDemoFlight();
        ResetMainPage();
        ResetEmergencyList();
        ResetSettings();
        CreateSoftKeyColumn();
        CreateMainPage(45, 0);
        RegisterMainFocusList();
        GUI_Exec();
    }
    void TearDown() override { ResetEmergencyList(); }

    // The vario window's pixels.
    static std::vector<int> VarioPixels() {
        std::vector<int> px;
        WM_HWIN v = VarioWindow();
        // LCD_GetPixel takes screen coordinates, so the window's origin is added to each point.
        // The pixels are gathered row by row, and two pictures can then be compared as plain
        // vectors.
        int x0 = WM_GetWindowOrgX(v), y0 = WM_GetWindowOrgY(v);
        for (int y = 0; y < WM_GetWindowSizeY(v); ++y)
            for (int x = 0; x < WM_GetWindowSizeX(v); ++x)
                px.push_back(LCD_GetPixel(x0 + x, y0 + y));
        return px;
    }
    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        // The search resumes one character after the last hit, so overlapping hits count as well.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

// Values beyond 80 draw the needle exactly where 80 does.
TEST_F(MainPageKit, NeedleBeyondEightyIsDrawnAtEighty) {
    SendVarioNeedle(80);
    GUI_Exec();
    std::vector<int> at80 = VarioPixels();
    // Moves the value away from 80 first, so that 500 arrives as a change and the picture cannot
    // match merely because nothing was sent on.
    SendVarioNeedle(0);
    SendVarioNeedle(500);
    GUI_Exec();
    EXPECT_EQ(VarioPixels(), at80);
    SendVarioNeedle(40);
    GUI_Exec();
    // The counter-check: without it the test would also pass if the needle were never drawn at
    // all.
    EXPECT_NE(VarioPixels(), at80);
}

// A repaint of the dial (a box closed over it) keeps the needle, the average mark and the
// number; the number is listed once however often it changed.
TEST_F(MainPageKit, VarioRepaintKeepsItsValuesAndListsTheNumberOnce) {
    for (int i = 1; i <= 12; ++i) {
        // After the last round the needle stands at 36 and the average at 1200, shown as "12.0";
        // the round before left "11.0", which must be gone from the window list.
        SendVarioNeedle(3 * i);
        SendVarioAverage(100 * i, 100 * i);
    }
    GUI_Exec();
    std::vector<int> before = VarioPixels();
    // Marks the whole window for repainting, so the picture built up by single updates is compared
    // with one painted afresh.
    WM_InvalidateWindow(VarioWindow());
    GUI_Exec();
    EXPECT_EQ(VarioPixels(), before);
    std::string dump = WM_DumpScreen();
    EXPECT_EQ(Count(dump, "\"12.0\""), 1) << dump;
    EXPECT_EQ(Count(dump, "\"11.0\""), 0) << dump;
}

// The average pair: each its low 16 bits, divided by 10, in tenths as the needle.
TEST_F(MainPageKit, AverageTakesTheLowSixteenBitsOverTen) {
    // 150 + 65536 has the low 16 bits of 150; divided by 10 that is 15 tenths, shown as " 1.5"
    // padded to four characters.
    SendVarioAverage(150 + 65536, 150);
    GUI_Exec();
    std::string dump = WM_DumpScreen();
    EXPECT_EQ(Count(dump, "\" 1.5\""), 1) << dump;
    // The division cuts towards zero: -75 / 10 is -7, hence "-0.7" and not "-0.8". The sign must
    // survive the cut to 16 bits.
    SendVarioAverage(-75, -75);
    GUI_Exec();
    EXPECT_EQ(Count(WM_DumpScreen(), "\"-0.7\""), 1) << WM_DumpScreen();
}

// The wind box shows its two values from the start and follows SetWindFields.
TEST_F(MainPageKit, WindFieldsShowTheirValues) {
    std::string dump = WM_DumpScreen();
    // The dump holds UTF-8, so the degree sign is the two bytes C2 B0 here.
    EXPECT_NE(dump.find("text=\"0 \xC2\xB0\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"0 km/h\""), std::string::npos) << dump;
    // The kind adds a suffix to the direction: with 14 the text ends in " M", while the text at
    // start has none.
    SetWindDirectionKind(14);
    SetWindFields(250, 36);
    GUI_Exec();
    dump = WM_DumpScreen();
    EXPECT_NE(dump.find("text=\"250 \xC2\xB0 M\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"36 km/h\""), std::string::npos) << dump;
}

// The page at start: mode "GT:", the navigation line at zero, the glide values, the list
// hidden; the ten records in three runs of the focus list.
TEST_F(MainPageKit, StartsAsLaidOut) {
    std::string dump = WM_DumpScreen();
    EXPECT_NE(dump.find("id=0x160 rect=49,6,80,27"), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"GT:\""), std::string::npos) << dump;
    // The same line that FormatNavLine writes with the single bytes B0 and BB; in the dump each of
    // them appears as two UTF-8 bytes.
    EXPECT_NE(dump.find("text=\"  0\xC2\xB0\xC2\xBB    0.0km\" maxlen=20"), std::string::npos)
        << dump;
    for (const char* v : {"\"0.0\"", "\"35.0\"", "\"  0%\"", "\" +0\""}) {
        EXPECT_NE(dump.find(std::string("text=") + v), std::string::npos) << v;
    }
    EXPECT_EQ(dump.find("LISTBOX"), std::string::npos) << dump;
    int n = 0;
    while (n < kFocusListSize && focusList[n]) ++n;
    // Must end the test when it fails, because the lines below follow the pointers up to index 7,
    // and an entry past the last record is null.
    ASSERT_EQ(n, 10);
    EXPECT_EQ(focusList[0]->formatKind, 36);
    EXPECT_EQ(focusList[3]->type, kFieldListbox);
    EXPECT_EQ(focusList[3]->focusable, 0);
    EXPECT_EQ(focusList[5]->maxValue, 20);
    EXPECT_EQ(focusList[7]->value, 350);
}

// The start-up image chooses the six boxes; an entry past the catalogue shows an empty box.
TEST_F(MainPageKit, InfoboxSettingsLabelTheBoxes) {
    ApplyInfoboxSettings(kStartupSettingsImage);
    RefreshInfoboxes();
    GUI_Exec();
    const int entries[6] = {17, 18, 7, 11, 1, 13}; // boxes 1 ... 6
    for (int box = 1; box <= 6; ++box) EXPECT_EQ(InfoboxSlotEntry(box), entries[box - 1]);
    std::string dump = WM_DumpScreen();
    for (const char* s : {"\"UTC h:m\"", "\"14:28\"", "\"n Sat\"", "\"TAS km/h\"", "\"climb m/s\"",
                          "\"     1.0\"", "\"alt QNH ft\"", "\"    3692\""}) {
        EXPECT_NE(dump.find(std::string("text=") + s), std::string::npos) << s << dump;
    }
    // A copy, so the start-up image itself stays as it is for other tests.
    SettingsImage image = kStartupSettingsImage;
    // Byte 4 of the info block belongs to box 1 and to infoRecords[4], so the order of the records
    // is not the order of the boxes. Entry 30 lies past the catalogue and is stored as 0, the
    // empty entry, which takes the "UTC h:m" label off the screen.
    image[kImageInfoOffset + 4] = 30; // Info 1
    ApplyInfoboxSettings(image);
    RefreshInfoboxes();
    GUI_Exec();
    EXPECT_EQ(infoRecords[4].value, 0);
    EXPECT_EQ(InfoboxSlotEntry(1), 0);
    EXPECT_EQ(WM_DumpScreen().find("UTC h:m"), std::string::npos);
}

// Opening the information box twice keeps one box.
TEST_F(MainPageKit, InformationBoxOpensOnce) {
    OpenEmergencyInfo();
    OpenEmergencyInfo();
    GUI_Exec();
    EXPECT_EQ(Count(WM_DumpScreen(), "title=\"Emergency\""), 1);
    CloseEmergencyInfo();
    GUI_Exec();
    EXPECT_EQ(Count(WM_DumpScreen(), "title=\"Emergency\""), 0);
    // Nothing is checked afterwards: the call passes by returning without a window to work on.
    ShowEmergencyInfo(0); // closed: nothing to show, nothing happens
}

// The loop hands the vario the smoothed climb: the number shows it in m/s.
int virtualNow = 0;

TEST(MainLoopVario, AverageNumberShowsTheSmoothedClimb) {
    // A virtual clock: the first function tells the time, the second "waits" by moving the counter
    // on, so delays in the unit cost no real time and every run sees the same times.
    GUI_TIMEBASE tb{[] { return virtualNow; }, [](int ms) { virtualNow += ms; }};
    GUI_X_SetTimeBase(&tb);
    ASSERT_TRUE(AllocateMemoryBlock());
    StartUnit();
    while (PendingMessages() > 0) CloseMessage();
    // One counter object serves all seven passes, because the smoothed climb builds up in it from
    // pass to pass.
    PassCounters c;
    for (int pass = 1; pass <= 7; ++pass) RunPass(c, 0);
    GUI_Exec();
    char expected[16];
    // The climb is cut to a whole number before it is scaled by a tenth, as the number on the dial
    // is: 12.7 becomes 12 and reads " 1.2".
    std::snprintf(expected, sizeof expected, "\"%4.1f\"", static_cast<int>(c.smoothedClimb) * 0.1);
    std::string dump = WM_DumpScreen();
    EXPECT_NE(dump.find(expected), std::string::npos) << expected << dump;
    StopUnit();
    // The kit holds a pointer to the local time base, so it must be taken back before the test
    // returns, and only after StopUnit, which may still need the clock.
    GUI_X_SetTimeBase(nullptr);
}

} // namespace
