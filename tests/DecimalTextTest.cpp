// The decimal reader gives exactly what the standard library's floating-point from_chars gives
// on the texts its callers hand it.
#include "nav/DecimalText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

namespace {

// Parses one text with std::from_chars and again with ReadDecimalText, and requires the same error
// code and the same double from both. The table feeds it hand-picked texts at the edges of
// rounding, range and syntax, and the random test feeds it generated digit strings. The library
// result serves as the reference, so the tests hold no expected values of their own.
void ExpectAsFromChars(const std::string& text) {
    // from_chars leaves its output untouched when the value is out of range, so for "1e400" the
    // reader has to leave -1.0 in place too. None of the texts has a minus sign, so -1.0 cannot be
    // a parsed result.
    double expected = -1.0, actual = -1.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
    const std::errc ec = ReadDecimalText(text.data(), text.data() + text.size(), actual);
    EXPECT_EQ(ec, r.ec) << text;
    // Comparing bytes allows no tolerance: a result one unit off in the last place fails, and so
    // does -0.0 in place of 0.0.
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0)
        << text << ": " << actual << " instead of " << expected;
}

// Several texts sit right at a limit. 9007199254740993 is 2^53 + 1, halfway between two doubles,
// and ties go to the even one. 3e-324 rounds up to the smallest subnormal, while 2e-324 lies below
// half of it.
TEST(DecimalText, TableOfCases) {
    for (const char* text : {"0",
                             "0.0",
                             "000.000",
                             "1",
                             "1.",
                             "1.5",
                             ".5",
                             "12.34",
                             "4916.317",
                             "00012.50",
                             "0.1",
                             "0.2",
                             "0.3",
                             "123456789012345",
                             "1234567890123456",
                             "12345678901234567890",
                             "100000000000000000000000",
                             "0.000000000000000000000001",
                             "9007199254740993",
                             "1e0",
                             "1E5",
                             "1e+22",
                             "1e23",
                             "1e-22",
                             "1e-23",
                             "2.5e-3",
                             "1e308",
                             "1.7976931348623157e308",
                             "1.7976931348623159e308",
                             "1e309",
                             "1e400",
                             "1e-307",
                             "2.2250738585072011e-308",
                             "1e-310",
                             "4.9e-324",
                             "3e-324",
                             "2e-324",
                             "1e-400",
                             "0e999999",
                             "0.0e-999999",
                             "1e99999999999",
                             "1e-99999999999",
                             "3.14159265358979323846264338327950288",
                             "0.30000000000000004",
                             "123.456e-7",
                             "999999999999999.9",
                             "1000000000000000.0"}) {
        ExpectAsFromChars(text);
    }
}

TEST(DecimalText, RandomNumbers) {
    std::mt19937 rng(1234);
    for (int n = 0; n < 200000; ++n) {
        std::string text;
        const int before = static_cast<int>(rng() % 22), after = static_cast<int>(rng() % 22);
        for (int i = 0; i < before; ++i) text += static_cast<char>('0' + rng() % 10);
        if (after > 0 || before == 0) text += '.';
        // The size condition guarantees a digit: with both counts 0 the text is "." and becomes
        // something like ".7".
        for (int i = 0; i < after || text.size() < 2; ++i)
            text += static_cast<char>('0' + rng() % 10);
        if (rng() % 3 == 0) {
            text += rng() % 2 ? 'e' : 'E';
            const int sign = static_cast<int>(rng() % 3);
            if (sign) text += sign == 1 ? '+' : '-';
            text += std::to_string(rng() % 340);
        }
        ExpectAsFromChars(text);
        // A fatal assertion in the helper returns only from the helper, so the loop has to stop
        // itself.
        if (HasFailure()) return;
    }
}

} // namespace
