// The airspace line parser: keywords, classes, altitude syntax, geometry elements and the
// reader state that runs from line to line.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/UnitReset.h"
#include "ImportTestUtil.h"
#include "import/Import.h"
#include "map/Airspace.h"
#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"

namespace {

using importtest::Airspaces;
using importtest::ElementTypes;

constexpr const char* kPoint = "DP 49:00:00 N 011:00:00 E";

class ImportAirspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ResetUnit());
        ParseAirspaceLine("Z1");
    }

    // Feeds the lines and returns the parser's answers.
    static std::vector<int> Feed(const std::vector<std::string>& lines) {
        std::vector<int> results;
        for (const std::string& line : lines) results.push_back(ParseAirspaceLine(line));
        return results;
    }

    // The last stored airspace.
    static uint32_t Last() {
        const auto all = Airspaces();
        EXPECT_FALSE(all.empty());
        return all.empty() ? kNoRecord : all.back();
    }
};

TEST_F(ImportAirspaceTest, AltitudeSyntax) {
    struct Case {
        const char* line;
        int32_t limit;
        uint8_t reference;
    };
    const Case cases[] = {
        // the worked examples
        {"AL GND", 0, 2}, // the ground: 0 ft above it
        {"AL 2000 ft AGL", 2000, 2},
        {"AL 1500 MSL", 1500, 0},
        {"AL 1000 m MSL", 3280, 0},
        {"AH FL95", 9500, 1},
        {"AH FL 95", 9500, 1},
        // A blank between "FL" and the number reads for the lower limit as for the upper one;
        // read literally the word would be "FL " and the limit 1 ft MSL, which real files (30
        // airspaces of the Czech one) would have drawn and reported as starting at the ground.
        {"AL FL 95", 9500, 1},
        {"AL FL\t65", 6500, 1},
        {"AL FL   125", 12500, 1},
        {"AL FLX 95", 1, 0},
        {"AH UNLTD", -1, 0},
        {"AH 1500 m", 1500, 0},
        // more of the syntax
        {"AL FL95", 9500, 1},
        {"AL FL95   ", 9500, 1}, // blanks at the end of the line are not part of the word
        {"AL SFC", 0, 2},        // the ground: 0 ft above it
        {"AL SRF", 0, 2},
        {"AL sfc", 1, 0},
        {"AH UNL", -1, 0},
        {"AH UNLIMITED", -1, 0},
        {"AH Nothing", 1, 0},
        {"AL", 1, 0},
        {"AH 3000ft AMSL", 3000, 0},
        {"AL 1000 ft agl", 1000, 2},
        {"AL 500 ft STD", 500, 1},
        {"AL 300 M SFC", 984, 2},
        {"AL 2000 AGL", 2000, 2},
        {"AL 9500 ft", 9500, 0},       // one word is the reference word
        {"AL 1000 xx GND", 1000, 2},   // a unit word other than m / ft: feet
        {"AL 2000 ft AGL 2", 2000, 0}, // the number runs to the line's last digit
        {"AL 99999999999 ft MSL", std::numeric_limits<int32_t>::max(), 0},
        {"AL 99999999999 m MSL", std::numeric_limits<int32_t>::max(), 0},
        {"  AL   FL 100", 10000, 1},
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        const bool lower = line.substr(line.find_first_not_of(' '), 2) == "AL";
        Feed({"AC A", "AN T", "AL 7 ft STD", "AH 7 ft STD", c.line, kPoint, "ZZ"});
        const uint32_t a = Last();
        ASSERT_NE(a, kNoRecord);
        const uint8_t* base = RecordBase();
        EXPECT_EQ(lower ? ReadLowerLimit(base, a) : ReadUpperLimit(base, a), c.limit) << c.line;
        EXPECT_EQ(lower ? ReadLowerReference(base, a) : ReadUpperReference(base, a), c.reference)
            << c.line;
        // the other limit is untouched
        EXPECT_EQ(lower ? ReadUpperLimit(base, a) : ReadLowerLimit(base, a), 7) << c.line;
    }
}

TEST_F(ImportAirspaceTest, ClassTextsAndUnknownClassKeepsThePrevious) {
    struct Case {
        const char* text;
        uint8_t code;
    };
    const Case cases[] = {
        {"A", 0},   {"B", 1},  {"D", 2},    {"C", 3},   {"TRA", 4}, {"F", 5},
        {"P", 6},   {"R", 7},  {"RMZ", 7},  {"Q", 8},   {"CTR", 9}, {"  CTR  ", 9},
        {"ctr", 9}, {"E", 10}, {"TMZ", 11}, {"GP", 12}, {"W", 13},  {"UNC", 13},
    };
    for (const Case& c : cases) {
        Feed({std::string("AC ") + c.text, kPoint, "ZZ"});
        EXPECT_EQ(ReadAirspaceClass(RecordBase(), Last()), c.code) << c.text;
    }
}

TEST_F(ImportAirspaceTest, TheFirstBlockWithoutAKnownClassIsClassE) {
    Feed({"AC RMZ", kPoint, "ZZ"});
    EXPECT_EQ(ReadAirspaceClass(RecordBase(), Last()), 10);
}

TEST_F(ImportAirspaceTest, ThreeBlocksCompleteOnTheNextBlockAndOnZZ) {
    const std::vector<int> results =
        Feed({"* comment", "", "AC D", "AN One", "AL GND", "AH FL65", kPoint, "AC C", "AN Two",
              kPoint, "SP 0,1,0,0,0", "AC R", "AN Three", "DC 2", "ZZ"});
    const std::vector<int> expected = {2, 2, 2, 2, 2, 2, 2, 0, 2, 2, 2, 0, 2, 2, 0};
    EXPECT_EQ(results, expected);
    const auto all = Airspaces();
    ASSERT_EQ(all.size(), 3u);
    const uint8_t* base = RecordBase();
    EXPECT_EQ(ReadAirspaceName(base, all[0]), "One");
    EXPECT_EQ(ReadAirspaceName(base, all[1]), "Two");
    EXPECT_EQ(ReadAirspaceName(base, all[2]), "Three");
    // limits carry over to blocks without AL and AH lines
    for (uint32_t a : all) {
        EXPECT_EQ(ReadLowerLimit(base, a), 0);
        EXPECT_EQ(ReadUpperLimit(base, a), 6500);
        EXPECT_EQ(ReadUpperReference(base, a), 1);
    }
    EXPECT_EQ(ElementTypes(all[2]), std::vector<uint8_t>{kCircleElement});
}

TEST_F(ImportAirspaceTest, ABlockWithoutGeometryIsNotStored) {
    EXPECT_EQ(Feed({"AC Q", "AN Style only", "SP 0,1,0,0,0", "SB 255,0,0", "AC R", "AN Real",
                    kPoint, "AC D", "ZZ"}),
              (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 0, 2}));
    const auto all = Airspaces();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(ReadAirspaceName(RecordBase(), all[0]), "Real");
}

TEST_F(ImportAirspaceTest, ElementsInFileOrder) {
    Feed({"AC D", "V X=49:00:00 N 011:00:00 E", "DP 49:10:00 N 011:00:00 E",
          "DP 49:10:00 N 011:10:00 E", "DB 49:10:00 N 011:10:00 E, 48:50:00 N 011:10:00 E",
          "DP 48:50:00 N 011:00:00 E", "V X=48:00:00 N 011:00:00 E", "DP 48:50:00 N 010:50:00 E",
          "ZZ"});
    const uint32_t a = Last();
    // the arc separates two polygons; a "V" line does not end a polygon
    EXPECT_EQ(ElementTypes(a),
              (std::vector<uint8_t>{kPolygonElement, kArcElement, kPolygonElement}));
    const uint8_t* base = RecordBase();
    const uint32_t first = FirstElementOffset(base, a);
    EXPECT_EQ(ReadPolygonPointCount(base, first), 2u);
    const uint32_t second = NextElementOffset(base, first);
    const AirspaceArc arc = ReadArcElement(base, second);
    EXPECT_EQ(arc.centre, (Position{49 * 36000, 11 * 36000}));
    EXPECT_EQ(arc.start, (Position{49 * 36000 + 6000, 11 * 36000 + 6000}));
    EXPECT_EQ(arc.end, (Position{48 * 36000 + 30000, 11 * 36000 + 6000}));
    EXPECT_TRUE(arc.clockwise);
    EXPECT_EQ(ReadPolygonPointCount(base, NextElementOffset(base, second)), 2u);
}

TEST_F(ImportAirspaceTest, ArcDirectionAndCentre) {
    Feed({"AC D", "V X=49:00.000 N 011:00.000 E", "V D=-",
          "DB 49:10:00 N 011:00:00 E, 48:50:00 N 011:00:00 E", "AC D",
          "DB 49:10:00 N 011:00:00 E, 48:50:00 N 011:00:00 E", "AC D", "V D=+",
          "V D=", "DB 49:10:00 N 011:00:00 E, 48:50:00 N 011:00:00 E", "AC D", "V D=-", "V Z=100",
          "V W=2", "V x=50:00:00 N 012:00:00 E", "V D=+",
          "DB 49:10:00 N 011:00:00 E, 48:50:00 N 011:00:00 E", "ZZ"});
    const auto all = Airspaces();
    ASSERT_EQ(all.size(), 4u);
    const uint8_t* base = RecordBase();
    const bool expected[] = {false, true, false, true};
    for (size_t i = 0; i < all.size(); ++i) {
        const AirspaceArc arc = ReadArcElement(base, FirstElementOffset(base, all[i]));
        EXPECT_EQ(arc.clockwise, expected[i]) << i;
        // the centre stays from block to block; lower-case "x" sets nothing
        EXPECT_EQ(arc.centre, (Position{49 * 36000, 11 * 36000})) << i;
    }
}

TEST_F(ImportAirspaceTest, CircleRadiusInNauticalMiles) {
    struct Case {
        const char* line;
        int result;
        uint16_t radius;
    };
    const Case cases[] = {
        {"DC 2", 2, 370},       {"DC 2.5", 2, 463},   {"DC 2 *NM", 2, 370},
        {"DC   2.5", 2, 463},   {"DC\t \t2", 2, 370},                   // blanks before the number
        {"DC 353.8", 2, 65523}, {"DC", 2, 0},         {"DC 354", 1, 0}, // above 655.35 km
        {"DC -1", 1, 0},        {"DC 1e999", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t before = Airspaces().size();
        EXPECT_EQ(Feed({"AC D", "V X=49:00:00 N 011:00:00 E", c.line, "ZZ"}),
                  (std::vector<int>{2, 2, c.result, c.result == 2 ? 0 : 2}));
        if (c.result != 2) {
            EXPECT_EQ(Airspaces().size(), before);
            continue;
        }
        const AirspaceCircle circle =
            ReadCircleElement(RecordBase(), FirstElementOffset(RecordBase(), Last()));
        EXPECT_EQ(circle.radius, c.radius);
        EXPECT_EQ(circle.centre, (Position{49 * 36000, 11 * 36000}));
    }
}

TEST_F(ImportAirspaceTest, ARefusedCircleStillEndsThePolygonBeforeIt) {
    EXPECT_EQ(Feed({"AC D", "V X=49:00:00 N 011:00:00 E", "DP 49:10:00 N 011:00:00 E",
                    "DP 49:10:00 N 011:10:00 E", "DC 9999", "DP 48:50:00 N 011:00:00 E", "ZZ"}),
              (std::vector<int>{2, 2, 2, 2, 1, 2, 0}));
    const uint32_t a = Last();
    EXPECT_EQ(ElementTypes(a), (std::vector<uint8_t>{kPolygonElement, kPolygonElement}));
    const uint8_t* base = RecordBase();
    const uint32_t first = FirstElementOffset(base, a);
    EXPECT_EQ(ReadPolygonPointCount(base, first), 2u);
    EXPECT_EQ(ReadPolygonPointCount(base, NextElementOffset(base, first)), 1u);
}

TEST_F(ImportAirspaceTest, NamesBlanksAndCommentLines) {
    EXPECT_EQ(Feed({"   AC D", "\tAN   Spaced Name  ", kPoint, "AC D", "AN", kPoint, "AC D",
                    "AN Named", "ac d", "an lower", "AN Renamed", kPoint, "ZZ"}),
              (std::vector<int>{2, 2, 2, 0, 2, 2, 0, 2, 2, 2, 2, 2, 0}));
    const auto all = Airspaces();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(ReadAirspaceName(RecordBase(), all[0]), "Spaced Name");
    EXPECT_EQ(ReadAirspaceName(RecordBase(), all[1]), " ");
    // lower-case keywords are no keywords: the block goes on and takes the later name
    EXPECT_EQ(ReadAirspaceName(RecordBase(), all[2]), "Renamed");
}

TEST_F(ImportAirspaceTest, SkippedBlocksAreNotStoredAndTheirNameLingers) {
    EXPECT_EQ(Feed({"AC D", "AN Before", kPoint, "TO  Airshow", "AN Ignored", kPoint, "DC 2", "ZZ",
                    "TC Closed", kPoint, "AC R", kPoint, "ZZ"}),
              (std::vector<int>{2, 2, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 0}));
    const auto all = Airspaces();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(ReadAirspaceName(RecordBase(), all[0]), "Before");
    EXPECT_EQ(ReadAirspaceName(RecordBase(), all[1]), "Closed");
}

TEST_F(ImportAirspaceTest, Z1DropsAnUnfinishedBlockButKeepsTheReaderState) {
    Feed({"AC R", "AN Unfinished", "AL 1000 ft AGL", kPoint, "Z1", "AC Q", kPoint, "ZZ"});
    const auto all = Airspaces();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(ReadAirspaceName(RecordBase(), all[0]), "Unfinished");
    EXPECT_EQ(ReadAirspaceClass(RecordBase(), all[0]), 8);
    EXPECT_EQ(ReadLowerLimit(RecordBase(), all[0]), 1000);
    EXPECT_EQ(ElementTypes(all[0]), std::vector<uint8_t>{kPolygonElement});
}

TEST_F(ImportAirspaceTest, GeometryBeforeTheFirstBlockDoesNotJoinIt) {
    EXPECT_EQ(
        Feed({"DP 40:00:00 N 001:00:00 E", "DB 40:00:00 N 001:00:00 E, 40:00:00 N 001:00:00 W",
              "DP 40:00:00 N 001:00:00 W", "ZZ", "Z1", "DC 5", "AC D", kPoint, "ZZ"}),
        (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 0}));
    const auto all = Airspaces();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(ElementTypes(all[0]), std::vector<uint8_t>{kPolygonElement});
    EXPECT_EQ(ReadPolygonPointCount(RecordBase(), FirstElementOffset(RecordBase(), all[0])), 1u);
}

TEST_F(ImportAirspaceTest, ElementsBeyondTwentyAreFaultsAndTheAirspaceIsKept) {
    std::vector<std::string> lines = {"AC D", "V X=49:00:00 N 011:00:00 E"};
    for (int i = 0; i < 21; ++i)
        lines.push_back("DB 49:10:00 N 011:00:00 E, 48:50:00 N 011:00:00 E");
    lines.push_back(kPoint);
    lines.push_back(kPoint);
    lines.push_back("DC 1");
    lines.push_back("ZZ");
    std::vector<int> expected(lines.size(), 2);
    expected[22] = expected[23] = expected[24] = expected[25] = 1;
    expected.back() = 0;
    EXPECT_EQ(Feed(lines), expected);
    EXPECT_EQ(ElementTypes(Last()), std::vector<uint8_t>(20, kArcElement));
    EXPECT_FALSE(ImportStoreFull());

    // the next block has its full table again
    lines = {"AC D"};
    for (int i = 0; i < 20; ++i) lines.push_back(i % 2 ? "DC 1" : kPoint);
    lines.push_back("ZZ");
    expected.assign(lines.size(), 2);
    expected.back() = 0;
    EXPECT_EQ(Feed(lines), expected);
    EXPECT_EQ(ElementTypes(Last()).size(), 20u);
}

TEST_F(ImportAirspaceTest, AnAirspaceLargerThanThePageBufferIsAFault) {
    for (int points : {1531, 1532}) {
        SCOPED_TRACE(points);
        ResetImportStoreFull();
        const size_t before = Airspaces().size();
        Feed({"AC D", "AN T"});
        for (int i = 0; i < points; ++i) {
            const std::string line = "DP 49:" + std::to_string(i / 60 % 60) + ":" +
                                     std::to_string(i % 60) + " N 011:00:00 E";
            ASSERT_EQ(ParseAirspaceLine(line), 2);
        }
        const bool fits = points == 1531;
        EXPECT_EQ(ParseAirspaceLine("ZZ"), fits ? 0 : 1);
        EXPECT_EQ(Airspaces().size(), before + (fits ? 1 : 0));
        EXPECT_EQ(ImportStoreFull(), !fits);
    }
    // the largest polygon with a longer name does not fit either; the record is refused whole
    const uint32_t written = RecordArea().writeOffset;
    Feed({"AC D", std::string("AN ") + std::string(100, 'n')});
    for (int i = 0; i < 1531; ++i) ParseAirspaceLine(kPoint);
    EXPECT_EQ(ParseAirspaceLine("ZZ"), 1);
    EXPECT_EQ(RecordArea().writeOffset, written);
}

TEST_F(ImportAirspaceTest, BoundsOutsideTheWorldAreAFault) {
    EXPECT_EQ(Feed({"AC D", "DP 95:00:00 N 011:00:00 E", "DP 89:00:00 N 011:00:00 E", "ZZ"}),
              (std::vector<int>{2, 2, 2, 1}));
    EXPECT_EQ(Feed({"AC D", "DP 99999999 N 011:00:00 E", "ZZ"}), (std::vector<int>{2, 2, 1}));
    // a half circle of 4400 km radius spans far too many grid cells
    EXPECT_EQ(Feed({"AC D", "V X=00:00:00 N 000:00:00 E",
                    "DB 40:00:00 N 000:00:00 E, 40:00:00 S 000:00:00 E", "ZZ"}),
              (std::vector<int>{2, 2, 2, 1}));
    EXPECT_TRUE(Airspaces().empty());
    EXPECT_FALSE(ImportStoreFull());
    EXPECT_EQ(RecordArea().writeOffset, 0u);
}

TEST_F(ImportAirspaceTest, FullRecordAreaKeepsEveryEarlierAirspaceReadable) {
    int stored = 0;
    int result = 0;
    for (int i = 0; i < 10000 && result != 1; ++i) {
        Feed({"AC R", "AN R" + std::to_string(i)});
        for (int k = 0; k < 40; ++k) ParseAirspaceLine(kPoint);
        result = ParseAirspaceLine("AC D");
        if (result == 0) ++stored;
    }
    ASSERT_EQ(result, 1);
    EXPECT_TRUE(ImportStoreFull());
    const auto all = Airspaces();
    ASSERT_EQ(all.size(), static_cast<size_t>(stored));
    for (int i = 0; i < stored; ++i) {
        EXPECT_EQ(ReadAirspaceName(RecordBase(), all[i]), "R" + std::to_string(i));
        EXPECT_EQ(ElementTypes(all[i]), std::vector<uint8_t>{kPolygonElement});
    }
    // a small airspace may still fit into the rest
    EXPECT_LE(RecordArea().writeOffset, kRecordAreaEnd - kRecordAreaStart);
}

} // namespace
