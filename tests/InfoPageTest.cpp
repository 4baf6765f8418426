// The lines of the "Info" page: the position in the four hemispheres and the two identification
// lines of the units.
#include "config/InfoPage.h"
#include "tests/CaseName.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct PositionCase {
    const char* name;
    int32_t latitude, longitude;
    const char* line;
};
void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.name;
}

class PositionLineTable : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionLineTable, ShowsDegreesMinutesSecondsAndHemisphere) {
    const PositionCase& c = GetParam();
    EXPECT_EQ(PositionLine(c.latitude, c.longitude), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Hemispheres, PositionLineTable,
    ::testing::Values(PositionCase{"north east", 1793123, 311532, "GPS: 49:48:32 N, 008:39:13 E"},
                      PositionCase{"south east", -1793123, 311532, "GPS: 49:48:32 S, 008:39:13 E"},
                      PositionCase{"north west", 1793123, -311532, "GPS: 49:48:32 N, 008:39:13 W"},
                      PositionCase{"south west", -1793123, -311532, "GPS: 49:48:32 S, 008:39:13 W"},
                      PositionCase{"origin", 0, 0, "GPS: 00:00:00 N, 000:00:00 E"},
                      PositionCase{"demo start", 1793000, 426250, "GPS: 49:48:20 N, 011:50:25 E"},
                      PositionCase{"poles and date line", -3240000, 6479999,
                                   "GPS: 90:00:00 S, 179:59:59 E"}),
    [](const auto& info) { return casename::Ident(info.param.name); });

// The line of a real position has at most 29 characters; no 32-bit value breaks the format.
TEST(PositionLine, LengthAndExtremes) {
    EXPECT_LE(PositionLine(-3240000, -6480000).size(), 29u);
    EXPECT_EQ(PositionLine(INT32_MIN, INT32_MIN), "GPS: 59652:19:24 S, 59652:19:24 W");
    EXPECT_EQ(PositionLine(INT32_MAX, INT32_MAX), "GPS: 59652:19:24 N, 59652:19:24 E");
}

TEST(InfoPage, IdentificationLines) {
    EXPECT_EQ(DisplayUnitLine(), "NX320: SN 070015, HW 10, FW 01.00.07, Update 2007-12");
    EXPECT_EQ(VarioUnitLine(), "NX310: SN 070015, HW 11, FW 01.00.07, Update 2007-12");
}

} // namespace
