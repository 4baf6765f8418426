// The logbook in local time: each line moves the take-off and landing hours by dUTC and the
// take-off date with the take-off hour, over the ends of days, months (February of leap and
// common years) and years in both directions.
#include "logger/Logbook.h"
#include "tests/CaseName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LineCase {
    const char* name;
    int index;
    LogbookEntry entry;
    int offset;
    const char* line;
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LogbookLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogbookLineTable, ShowsTheFlightInLocalTime) {
    const LineCase& c = GetParam();
    EXPECT_EQ(LogbookLine(c.index, c.entry, c.offset), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogbookLineTable,
    ::testing::Values(
        // The two sample flights.
        LineCase{"first sample UTC", 0, {70905, 1112, 1213}, 0, " 1  07/09/05  11:12  12:13"},
        LineCase{"second sample UTC", 1, {70906, 1412, 1613}, 0, " 2  07/09/06  14:12  16:13"},
        LineCase{"plus two hours", 0, {70905, 1112, 1213}, 2, " 1  07/09/05  13:12  14:13"},
        // Take-off moved to the day before; the landing keeps the take-off date.
        LineCase{"minus twelve", 0, {70905, 1112, 1213}, -12, " 1  07/09/04  23:12  00:13"},
        LineCase{"plus fourteen", 1, {70906, 1412, 1613}, 14, " 2  07/09/07  04:12  06:13"},
        // Month ends forward.
        LineCase{"31 January forward", 0, {80131, 2330, 2350}, 1, " 1  08/02/01  00:30  00:50"},
        LineCase{"30 April forward", 0, {80430, 2330, 2350}, 1, " 1  08/05/01  00:30  00:50"},
        LineCase{"30 January stays", 0, {80130, 2330, 2350}, 1, " 1  08/01/31  00:30  00:50"},
        LineCase{"28 February leap", 0, {80228, 2330, 2350}, 1, " 1  08/02/29  00:30  00:50"},
        LineCase{"29 February leap", 0, {80229, 2330, 2350}, 1, " 1  08/03/01  00:30  00:50"},
        LineCase{"28 February common", 0, {70228, 2330, 2350}, 1, " 1  07/03/01  00:30  00:50"},
        LineCase{"31 December forward", 0, {71231, 2330, 2350}, 1, " 1  08/01/01  00:30  00:50"},
        LineCase{"year 99 forward", 0, {991231, 2330, 2350}, 1, " 1  00/01/01  00:30  00:50"},
        // Month ends back.
        LineCase{"1 March leap back", 0, {80301, 30, 100}, -1, " 1  08/02/29  23:30  00:00"},
        LineCase{"1 March common back", 0, {70301, 30, 100}, -1, " 1  07/02/28  23:30  00:00"},
        LineCase{"1 January back", 0, {80101, 30, 100}, -1, " 1  07/12/31  23:30  00:00"},
        LineCase{"1 May back", 0, {80501, 30, 100}, -1, " 1  08/04/30  23:30  00:00"},
        LineCase{"1 August back", 0, {80801, 30, 100}, -1, " 1  08/07/31  23:30  00:00"},
        LineCase{"year 00 back", 0, {101, 30, 100}, -1, " 1  99/12/31  23:30  00:00"},
        // Values that name no hour, minute or month stay within two digits.
        LineCase{"minute above 59", 0, {70905, 1175, 1299}, 0, " 1  07/09/05  11:00  12:00"},
        LineCase{"hour above 99", 0, {70905, 65535, 65535}, 0, " 1  07/09/05  00:35  00:35"},
        LineCase{"month above 12", 0, {71505, 1112, 1213}, 0, " 1  07/00/05  11:12  12:13"},
        LineCase{"twelfth line", 11, {70905, 1112, 1213}, 0, "12  07/09/05  11:12  12:13"}),
    [](const auto& info) { return casename::Ident(info.param.name); });

// The page writes the two samples at every creation; "Reset 310" empties the logbook.
TEST(Logbook, SamplesAndClearing) {
    ResetLogbookData();
    EXPECT_EQ(LogbookCount(), 0);
    WriteSampleLogbook();
    ASSERT_EQ(LogbookCount(), 2);
    EXPECT_EQ(Logbook()[1].date, 70906u);
    WriteSampleLogbook();
    EXPECT_EQ(LogbookCount(), 2);
    ClearLogbook();
    EXPECT_EQ(LogbookCount(), 0);
}

// Every offset of the dUTC range over every hour of a day gives a line of the same length with
// a date that exists.
TEST(Logbook, EveryOffsetGivesAValidDate) {
    for (uint32_t date : {80101u, 80228u, 80229u, 80301u, 71231u, 70630u, 70701u}) {
        for (int offset = -12; offset <= 14; ++offset) {
            for (uint16_t hour = 0; hour < 24; ++hour) {
                LogbookEntry e{date, static_cast<uint16_t>(hour * 100 + 5), 0};
                LocalDate d = LocalTakeoffDate(e, offset);
                SCOPED_TRACE(std::to_string(date) + " " + std::to_string(offset));
                EXPECT_GE(d.month, 1u);
                EXPECT_LE(d.month, 12u);
                EXPECT_GE(d.day, 1u);
                unsigned days = d.month == 2 ? (d.year % 4 == 0 ? 29 : 28)
                                : (d.month == 4 || d.month == 6 || d.month == 9 || d.month == 11)
                                    ? 30
                                    : 31;
                EXPECT_LE(d.day, days);
                EXPECT_EQ(LogbookLine(0, e, offset).size(), 26u);
            }
        }
    }
}

} // namespace
