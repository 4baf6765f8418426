/*
 * Pins down the display text of numbers and the step sizes of the input knob, both chosen by an
 * integer kind. Tables of kind, value and expected text go through the Format helper, which also
 * checks the length FormatValue returns. One test calls FormatValue directly, since it needs a
 * buffer with room behind it to notice a write past the end. KnobStep reports two step sizes per
 * kind, and KnobChange combines them with the counts of both axes, so the last tests check one
 * against the other. The tests share no changing state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "ui/Format.h"

namespace {

// INT32_MIN has no positive counterpart in 32 bits. Code that splits off a sign and negates the
// value has to cope with exactly this input, so it is tested next to the ordinary negative
// numbers.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The arguments are value first, then kind, as in FormatValue, while the case tables list the kind
// first. The length check is an EXPECT because a GoogleTest ASSERT returns without a value and
// does not compile in a function that returns a string. strlen excludes the terminator, so the
// returned count has to exclude it too.
std::string Format(int32_t value, int32_t kind) {
    char buffer[kFormatBufferSize];
    const int n = FormatValue(value, kind, buffer);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
    return std::string(buffer);
}

TEST(FormatValue, TypicalValuesAndEdgeCases) {
    struct Case {
        int32_t kind;
        int32_t value;
        const char* text;
    };
    // The number is scaled or split differently by kind. For kind 19, 290700 at 36000 per degree
    // is 8 degrees with 2700 left, and at 600 per minute that is 4 minutes with 300 left, or 30
    // seconds. Kind 29 reads decimal digit pairs, so 142800 gives 14 and 28, while kind 28 divides
    // by 60, so 150 gives 02:30. Kind 18 shows a tenth of the value and that number plus 18,
    // without wrapping at 36: 260 gives 26 and 44.
    const Case cases[] = {
        {0, 0, "TEXT"},
        {0, 12345, "TEXT"}, // the value is ignored
        {1, 1234, "    1234"},
        {2, 1234, "      1234"},
        {3, 0, "  0%"},
        {3, 45, " 45%"},
        {4, 10, "     1.0"},
        {4, -3, "    -0.3"},
        {5, 1234, "   12.34"},
        {6, 1500, "  1500 m"},
        {7, 75, "   75 km"},
        {8, 123, "   12.3 km"},
        {9, 12345, "  123.45 km"},
        {10, 120, "120 km/h"},
        {11, 123450, "123.450 MHz"},
        {12, 1013, "1013 hPa"},
        {13, 270, "270 \xB0"},
        {14, 270, "270 \xB0 M"},
        {15, 4550, " 45.5 \xB0"},
        {16, 1200, " 2.00 '"},
        {17, 1800, "03' 00\""},
        {17, -1835, "03' 03\""},
        {18, 80, "08 / 26"},
        {18, 260, "26 / 44"},
        {19, 290700, "008\xB0 04.30' E"},
        {19, -290700, "008\xB0 04.30' W"},
        {20, 1793000, "49\xB0 48.20' N"},
        {20, -1793123, "49\xB0 48.32' S"}, // seconds, not hundredths of a minute
        {21, 49, "N 49\xB0"},
        {21, -5, "S 05\xB0"},
        {22, 49, "N 049\xB0"},
        {23, -8, "W 008\xB0"},
        {24, 290700, "04.30' E"},
        {25, -1793123, "48.32' S"},
        {26, 30, " 30 s"},
        {27, 2, "+2 h"},
        {27, -1, "-1 h"},
        {28, 150, "02:30"},
        {29, 142800, "14:28"},
        {29, 23800, "02:38"},
        {30, 123, " +1:23"},
        {30, -123, " -1:23"},
        {30, 0, " +0:00"},
        {31, 142800, "14:28:00"},
        {32, 150625, "15.06-25"},
        {33, 0, "0.0"},
        {33, 10, "1.0"},
        {34, 350, "35.0"},
        {35, 0, " +0"},
        {35, -10, "-10"},
        {36, 0, "GT:"},
        {36, 1, "TA:"},
        {36, 2, "EM:"},
        {36, 5, "NN"},
        {36, -1, "NN"},
        {37, 5, "         5"}, // kinds outside 0..36 take the default row
        {-1, -5, "        -5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.value, c.kind), c.text) << "kind " << c.kind << " value " << c.value;
    }
}

// Values whose text by the plain format would be wrong or too long for the buffer.
TEST(FormatValue, GuardedValues) {
    struct Case {
        int32_t kind;
        int32_t value;
        const char* text;
    };
    // A sign carried by the leading number is lost when that number is zero: -23 in kind 30 splits
    // into 0 and 23, so the minus has to be written on its own. In kind 18 the first number is
    // limited before 18 is added. 1000000 / 10 is 100000, held at 99999, and the second number
    // becomes 100017, one digit longer than the limit.
    const Case cases[] = {
        {30, -23, " -0:23"}, // keeps the minus sign of a time under one hour
        {30, -100, " -1:00"},
        {28, -90, "-01:30"}, // negative times show a minus sign, not unsigned wrap-around
        {29, -142800, "-14:28"},
        {31, -142800, "-14:28:00"},
        {32, -10101, "-01.01-01"},
        {18, -10, "00 / 18"}, // runway numbers are held within 0..99999
        {18, 1000000, "99999 / 100017"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.value, c.kind), c.text) << "kind " << c.kind << " value " << c.value;
    }
}

TEST(FormatValue, ExtremeValuesPerKind) {
    struct Case {
        int32_t kind;
        const char* atMin; // INT32_MIN
        const char* atMax; // INT32_MAX
    };
    // The longest text here is kind 11 at INT32_MIN, "-2147483.648 MHz", with 16 characters. A new
    // unit or a wider field has to be measured at these two values, not at typical ones. The
    // degree sign is the single byte 0xB0 and counts as one character; in UTF-8 it would take two.
    const Case cases[] = {
        {0, "TEXT", "TEXT"},
        {1, "-2147483648", "2147483647"},
        {2, "-2147483648", "2147483647"},
        {3, "2147483648%", "2147483647%"},
        {4, "-214748364.8", "214748364.7"},
        {5, "-21474836.48", "21474836.47"},
        {6, "-2147483648 m", "2147483647 m"},
        {7, "2147483648 km", "2147483647 km"},
        {8, "-214748364.8 km", "214748364.7 km"},
        {9, "-21474836.48 km", "21474836.47 km"},
        {10, "2147483648 km/h", "2147483647 km/h"},
        {11, "-2147483.648 MHz", "2147483.647 MHz"},
        {12, "2147483648 hPa", "2147483647 hPa"},
        {13, "2147483648 \xB0", "2147483647 \xB0"},
        {14, "2147483648 \xB0 M", "2147483647 \xB0 M"},
        {15, "-21474836.5 \xB0", "21474836.5 \xB0"},
        {16, "-3579139.41 '", "3579139.41 '"},
        {17, "3579139' 24\"", "3579139' 24\""},
        {18, "00 / 18", "99999 / 100017"},
        {19, "59652\xB0 19.24' W", "59652\xB0 19.24' E"},
        {20, "59652\xB0 19.24' S", "59652\xB0 19.24' N"},
        {21, "S 2147483648\xB0", "N 2147483647\xB0"},
        {22, "S 2147483648\xB0", "N 2147483647\xB0"},
        {23, "W 2147483648\xB0", "E 2147483647\xB0"},
        {24, "19.24' W", "19.24' E"},
        {25, "19.24' S", "19.24' N"},
        {26, "2147483648 s", "2147483647 s"},
        {27, "-2147483648 h", "+2147483647 h"},
        {28, "-35791394:08", "35791394:07"},
        {29, "-214748:36", "214748:36"},
        {30, "-21474836:48", "+21474836:47"},
        {31, "-214748:36:48", "214748:36:47"},
        {32, "-214748.36-48", "214748.36-47"},
        {33, "-214748364.8", "214748364.7"},
        {34, "-214748364.8", "214748364.7"},
        {35, "-2147483648", "+2147483647"},
        {36, "NN", "NN"},
        {99, "-2147483648", "2147483647"},
    };
    for (const Case& c : cases) {
        const std::string atMin = Format(kMin, c.kind);
        const std::string atMax = Format(kMax, c.kind);
        EXPECT_EQ(atMin, c.atMin) << "kind " << c.kind;
        EXPECT_EQ(atMax, c.atMax) << "kind " << c.kind;
        // The length limit is checked apart from the text, so a longer expected string entered in
        // the table still fails if it exceeds kFormatMaxLength.
        EXPECT_LE(atMin.size(), static_cast<size_t>(kFormatMaxLength)) << "kind " << c.kind;
        EXPECT_LE(atMax.size(), static_cast<size_t>(kFormatMaxLength)) << "kind " << c.kind;
    }
}

TEST(FormatValue, NeverWritesPastTheBufferOrSixteenCharacters) {
    const int32_t values[] = {kMin,    kMin + 1, -1000000000, -359999,  -100000, -36000, -600,
                              -101,    -99,      -61,         -10,      -1,      0,      1,
                              9,       99,       599,         35999,    99999,   999999, 9999999,
                              9999999, 99999999, 999999999,   kMax - 1, kMax};
    // The range reaches past both ends of the known kinds 0 to 36, so the default row is held to
    // the same limits.
    for (int32_t kind = -2; kind <= 40; ++kind) {
        for (const int32_t value : values) {
            // The 12 spare bytes belong to the test's own array. A small overrun lands there and
            // can be detected, instead of damaging the stack.
            char buffer[kFormatBufferSize + 12];
            // 0x7F is positive whether char is signed or not, so the later comparison with the int
            // 0x7F works on either kind of platform; 0xFF would read back as -1 where char is
            // signed. The fill also means that a zero found at buffer[n] was written by the call.
            std::memset(buffer, 0x7F, sizeof buffer);
            const int n = FormatValue(value, kind, buffer);
            // This has to come before buffer[n] is read, because the assertion leaves the test
            // when n is too large to be used as an index.
            ASSERT_LE(n, kFormatMaxLength) << "kind " << kind << " value " << value;
            ASSERT_EQ(buffer[n], '\0');
            for (size_t i = kFormatBufferSize; i < sizeof buffer; ++i) {
                ASSERT_EQ(buffer[i], 0x7F) << "kind " << kind << " value " << value;
            }
        }
    }
}

TEST(KnobStep, StepsPerKind) {
    struct Case {
        int32_t kind;
        bool editable;
        int32_t firstAxis;  // per first-axis count (fine)
        int32_t secondAxis; // per second-axis count (coarse)
    };
    const Case cases[] = {
        {0, true, 1, 100},   {1, true, 1, 100},   {2, true, 1, 1000}, {3, true, 1, 0},
        {4, true, 10, 1},    {5, false, 0, 0},    {6, true, 1, 100},  {7, true, 1, 100},
        {8, true, 10, 1},    {9, true, 100, 1},   {10, true, 1, 10},  {11, true, 1000, 25},
        {12, true, 1, 100},  {13, true, 1, 10},   {14, false, 0, 0},  {15, true, 100, 10},
        {16, true, 600, 10}, {17, true, 600, 10}, {18, true, 10, 0},  {19, false, 0, 0},
        {20, false, 0, 0},   {21, true, 1, 10},   {22, true, 1, 10},  {23, true, 1, 10},
        {24, false, 0, 0},   {25, false, 0, 0},   {26, true, 1, 100}, {27, true, 1, 10},
        {28, true, 1, 60},   {29, false, 0, 0},   {30, false, 0, 0},  {31, false, 0, 0},
        {32, false, 0, 0},   {33, true, 5, 0},    {34, true, 5, 0},   {35, true, 1, 0},
        {36, true, 1, 0},    {37, false, 0, 0},   {-1, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -7, which is no step in the table, shows that both outputs are written even
        // when the kind is not editable; they must then be 0, so a caller that ignores the result
        // changes nothing.
        int32_t first = -7, second = -7;
        // KnobChange takes the second-axis count before the first-axis count, the reverse of the
        // order in which KnobStep returns the steps. For kind 2, counts of 3 and 2 give 3 x 1000 +
        // 2 x 1 = 3002; swapped, they would give 2003.
        EXPECT_EQ(KnobStep(c.kind, first, second), c.editable) << "kind " << c.kind;
        EXPECT_EQ(first, c.firstAxis) << "kind " << c.kind;
        EXPECT_EQ(second, c.secondAxis) << "kind " << c.kind;
        // Three second-axis and two first-axis counts.
        EXPECT_EQ(KnobChange(c.kind, 3, 2), int64_t{3} * c.secondAxis + int64_t{2} * c.firstAxis)
            << "kind " << c.kind;
    }
}

TEST(KnobStep, LargeCountsDoNotOverflow) {
    // The expected value is 2149631130647, about a thousand times what int32_t holds. The int64_t
    // factor makes the test's own multiplication 64 bits wide, and KnobChange has to widen before
    // it multiplies as well.
    EXPECT_EQ(KnobChange(2, kMax, kMax), int64_t{1000} * kMax + kMax);
    EXPECT_EQ(KnobChange(11, kMin, kMin), int64_t{25} * kMin + int64_t{1000} * kMin);
}

} // namespace
