// The waypoint line parser: field splitting, both coordinate forms, lengths with their unit
// letter, frequency, runway direction, id and the record type.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/UnitReset.h"
#include "ImportTestUtil.h"
#include "import/Import.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

namespace {

using importtest::Offsets;

class ImportWaypointTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ResetUnit()); }

    // Parses the line and expects exactly one new record of the given type; returns it.
    static Airfield ParseOne(const std::string& line, bool airfield) {
        const size_t waypoints = Offsets(WaypointDatabase()).size();
        const size_t airfields = Offsets(AirfieldDatabase()).size();
        EXPECT_EQ(ParseWaypointLine(line), kLineData) << line;
        const auto w = Offsets(WaypointDatabase());
        const auto a = Offsets(AirfieldDatabase());
        EXPECT_EQ(w.size(), waypoints + (airfield ? 0 : 1)) << line;
        EXPECT_EQ(a.size(), airfields + (airfield ? 1 : 0)) << line;
        if (airfield) return a.empty() ? Airfield() : ReadAirfield(RecordBase(), a.back());
        Airfield result;
        if (!w.empty()) static_cast<Waypoint&>(result) = ReadWaypoint(RecordBase(), w.back());
        return result;
    }
};

TEST_F(ImportWaypointTest, CompleteAirfieldLineGivesTheListedValues) {
    const Airfield f =
        ParseOne("name,remark,A,4952.067,N,01219.000,E,491M,122.500,any,090,800M,any,17", true);
    EXPECT_EQ(f.name, "name");
    EXPECT_EQ(f.remark, "remark");
    EXPECT_EQ(f.position.lat, 1795240);
    EXPECT_EQ(f.position.lon, 443400);
    EXPECT_EQ(f.elevation, 491);
    EXPECT_EQ(f.frequency, 122500);
    EXPECT_EQ(f.runwayDirection, 90);
    EXPECT_EQ(f.runwayLength, 800);
    EXPECT_EQ(f.id, 17);
    EXPECT_EQ(f.kind, 0);

    const Airfield w =
        ParseOne("name,remark,,4952.067,N,01219.000,E,491M,122.500,any,090,800M,any,17", false);
    EXPECT_EQ(w.name, "name");
    EXPECT_EQ(w.remark, "remark");
    EXPECT_EQ(w.position.lat, 1795240);
    EXPECT_EQ(w.position.lon, 443400);
    EXPECT_EQ(w.elevation, 491);
    EXPECT_EQ(w.id, 17);
}

TEST_F(ImportWaypointTest, Coordinates) {
    struct Case {
        const char* lat;
        const char* latHemisphere;
        const char* lon;
        bool ok;
        int32_t expectLat;
        int32_t expectLon;
    };
    const Case cases[] = {
        // six-digit form needs the hemisphere field
        {"495200", "N", "0121900", true, 1795200, 443400},
        {"495200", "", "01219.000", false, 0, 0},
        // six characters with a hemisphere: the six-digit form, third group ".1" reads 0
        {"4952.1", "N", "01219.000", true, 1795200, 443400},
        // thousandths of a minute, truncated to units
        {"4952.067", "N", "01219.000", true, 1795240, 443400},
        {"4952.167", "N", "01219.000", true, 1795300, 443400},
        {"4952.007", "N", "01219.000", true, 1795204, 443400},
        // an eight-character longitude is read by the fixed positions
        {"4952.067", "N", "1219.000", true, 1795240, 121 * 36000 + 9 * 600},
        // the seven-digit longitude form
        {"4952.067", "N", "0121930", true, 1795240, 443400 + 300},
        // "n" is not "N": southern
        {"4952.067", "n", "01219.000", true, -1795240, 443400},
        {"4952.067", " N", "01219.000", true, 1795240, 443400},
        // a trailing blank moves the point away from index L - 4
        {"4952.067 ", "N", "01219.000", false, 0, 0},
        // leading blanks are skipped
        {"  4952.067", "N", "01219.000", true, 1795240, 443400},
        // groups: leading zeros skipped, reading stops at a non-digit
        {"0500.000", "N", "00000.000", true, 5 * 36000, 0},
        {"4x52.000", "N", "01219.000", true, 4 * 36000 + 52 * 600, 443400},
        {"", "N", "01219.000", false, 0, 0},
        {"4952", "N", "01219.000", false, 0, 0},
        {"4952.067", "N", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string line =
            std::string("P,r,,") + c.lat + "," + c.latHemisphere + "," + c.lon + ",E,100M,,,,,,1";
        if (!c.ok) {
            EXPECT_EQ(ParseWaypointLine(line), kLineFault) << line;
            continue;
        }
        const Airfield p = ParseOne(line, false);
        EXPECT_EQ(p.position.lat, c.expectLat) << line;
        EXPECT_EQ(p.position.lon, c.expectLon) << line;
    }
    // Longitude hemisphere: only "E" is east.
    EXPECT_EQ(ParseOne("P,r,,4952.067,N,01219.000,W,1M", false).position.lon, -443400);
    EXPECT_EQ(ParseOne("P,r,,4952.067,N,01219.000,e,1M", false).position.lon, -443400);
    EXPECT_EQ(ParseOne("P,r,,4952.067,N,01219.000,,1M", false).position.lon, -443400);
    EXPECT_EQ(Offsets(WaypointDatabase()).size(), 15u);
    EXPECT_TRUE(Offsets(AirfieldDatabase()).empty());
}

TEST_F(ImportWaypointTest, LinesWithoutCoordinatesAreFaults) {
    const char* lines[] = {
        "",
        "   \t ",
        "name,remark,A,",
        "name,remark,A,4952.067,N,",
        "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc",
        "\x01\x02\xff,,,,,,,,,,,,,",
    };
    for (const char* line : lines) EXPECT_EQ(ParseWaypointLine(line), kLineFault) << line;
    EXPECT_TRUE(Offsets(WaypointDatabase()).empty());
    EXPECT_TRUE(Offsets(AirfieldDatabase()).empty());
    EXPECT_EQ(RecordArea().writeOffset, 0u);
}

TEST_F(ImportWaypointTest, LengthsAndTheirUnitLetter) {
    struct Case {
        const char* tail; // fields 8 to 14
        int32_t elevation;
        int32_t runwayLength;
    };
    const Case cases[] = {
        {"450,,,,,,1", 137, 0},  // no letter anywhere after it: feet
        {"450M,,,,,,1", 450, 0}, // metres
        {"450m,,,,,,1", 450, 0},
        {"1601F,,,,,,1", 487, 0}, // feet, truncated
        {"450 f,,,,,,1", 137, 0},
        {"450,,xm,,,,1", 450, 0},           // the letter search runs on into field 10
        {"450,,xF,,800M,,1", 137, 800},     // the first letter found decides
        {"  491.9M,,,,2000F,,1", 491, 609}, // leading blanks, decimals truncated
        {",,,,800M,,1", 0, 800},            // empty field: 0
        {"M,,,,,,1", 0, 0},                 // letter without number
        {"1e3M,,,,,,1", 1000, 0},           // a decimal number with exponent
        {"1e400M,,,,,,1", std::numeric_limits<int32_t>::max(), 0}, // held at the range
        {"-20M,,,,,,1", -20, 0},
    };
    for (const Case& c : cases) {
        const std::string line = std::string("P,r,A,4952.067,N,01219.000,E,") + c.tail;
        const Airfield f = ParseOne(line, true);
        EXPECT_EQ(f.elevation, c.elevation) << line;
        EXPECT_EQ(f.runwayLength, c.runwayLength) << line;
    }
}

TEST_F(ImportWaypointTest, FrequencyRunwayDirectionAndId) {
    struct Case {
        const char* tail; // fields 9 to 14
        int32_t frequency;
        uint16_t direction;
        int32_t id;
    };
    const Case cases[] = {
        {"122.5,,090,,,17", 122500, 90, 17},
        {" 118.0625,,270,,,17", 118063, 90, 17}, // half a kHz goes away from zero; 27 is 09/27
        {"-118.0625,,0,,,17", -118063, 0, 17},
        {"0,,,,,17", 0, 0, 17},
        {",,09/27,,,17", 0, 9, 17}, // from the first digit 1-9 to the field's end
        {",, R27,,,17", 0, 27, 17},
        {",,400,,,17", 0, 90, 17}, // above 360: 90
        {",,360,,,17", 0, 0, 17},  // a runway is kept as its lower heading: 36 is 00/18
        {",,180,,,17", 0, 0, 17},
        {",,179,,,17", 0, 179, 17},
        {",,359,,,17", 0, 179, 17},
        {",,00,,, -5 ", 0, 0, -5}, // id: sign allowed, blanks around
        {",,,,,17,18", 0, 0, 17},  // further commas belong to the id text
        {",,,,,x17", 0, 0, 0},
        {",,,,,99999999999", 0, 0, std::numeric_limits<int32_t>::max()},
        {",,,,", 0, 0, 0}, // exactly 13 fields: id 0
    };
    for (const Case& c : cases) {
        const std::string line = std::string("P,r,S,4952.067,N,01219.000,E,1M,") + c.tail;
        const Airfield f = ParseOne(line, true);
        EXPECT_EQ(f.frequency, c.frequency) << line;
        EXPECT_EQ(f.runwayDirection, c.direction) << line;
        EXPECT_EQ(f.id, c.id) << line;
    }
}

TEST_F(ImportWaypointTest, FieldThreeDecidesTypeAndKind) {
    struct Case {
        const char* type;
        bool airfield;
        int32_t kind;
    };
    const Case cases[] = {
        {"A", true, 0}, {"F", true, 1},    {"S", true, 2},
        {"L", true, 3}, {"  L", true, 3},  {"Field", true, 1}, // the first letter counts
        {"X", true, 0}, {"a", true, 0}, // no kind letter: an airfield of kind 0
        {"", false, 0}, {"   ", false, 0},
    };
    for (const Case& c : cases) {
        const std::string line =
            std::string("P,r,") + c.type + ",4952.067,N,01219.000,E,1M,122.5,,090,800M,,1";
        const Airfield f = ParseOne(line, c.airfield);
        if (c.airfield) {
            EXPECT_EQ(f.kind, c.kind) << line;
        }
    }
}

TEST_F(ImportWaypointTest, NameAndRemarkAreTrimmedAndShortLinesKeepZeros) {
    const Airfield f = ParseOne("  Bay reuth \t,\t EDQD  ,A,4952.067,N,01219.000,E,491M", true);
    EXPECT_EQ(f.name, "Bay reuth");
    EXPECT_EQ(f.remark, "EDQD");
    EXPECT_EQ(f.elevation, 491);
    EXPECT_EQ(f.frequency, 0);
    EXPECT_EQ(f.runwayDirection, 0);
    EXPECT_EQ(f.runwayLength, 0);
    EXPECT_EQ(f.id, 0);

    // Texts longer than a record can hold are cut to 255 bytes.
    const std::string longName(300, 'n');
    const Airfield w = ParseOne(longName + ",r,,4952.067,N,01219.000,E,1M", false);
    EXPECT_EQ(w.name, std::string(255, 'n'));
}

TEST_F(ImportWaypointTest, FullRecordAreaMakesTheLineAFaultAndKeepsEarlierRecords) {
    const std::string line = std::string(200, 'x') + ",remark,,4952.067,N,01219.000,E,1M,,,,,,1";
    int stored = 0;
    int result;
    while ((result = ParseWaypointLine(line)) == kLineData) ++stored;
    EXPECT_EQ(result, kLineFault);
    EXPECT_TRUE(ImportStoreFull());
    const uint32_t written = RecordArea().writeOffset;
    EXPECT_LE(written, kRecordAreaEnd - kRecordAreaStart);
    // A smaller record still fits where a big one did not.
    EXPECT_EQ(ParseWaypointLine("S,,,4952.067,N,01219.000,E,1M"), kLineData);
    const auto offsets = Offsets(WaypointDatabase());
    ASSERT_EQ(offsets.size(), static_cast<size_t>(stored) + 1);
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        EXPECT_EQ(ReadWaypointName(RecordBase(), offsets[i]), std::string(200, 'x'));
    }
    EXPECT_EQ(ReadWaypointName(RecordBase(), offsets.back()), "S");
}

} // namespace
