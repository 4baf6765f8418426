#include "nav/DecimalText.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
// Up to this many significant digits the mantissa is an exact double.
constexpr int kMaxExactDigits = 15;

} // namespace

std::errc ReadDecimalText(const char* first, const char* last, double& value) {
    // The mantissa's significant digits, where the decimal point falls among them, and the
    // exponent.
    uint64_t mantissa = 0;
    int significant = 0; // digits taken into the mantissa, after leading zeros
    int scale = 0;       // power of ten that the mantissa stands for
    bool nonZero = false;
    bool point = false;
    bool exact = true;
    const char* p = first;
    for (; p < last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        const int digit = *p - '0';
        if (digit != 0) nonZero = true;
        if (significant == 0 && digit == 0) {
            if (point) --scale;
            continue;
        }
        if (significant < kMaxExactDigits) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(digit);
            ++significant;
            if (point) --scale;
        } else {
            // A further digit: the mantissa stays exact only while the digits it leaves out
            // are zeros.
            if (digit != 0) exact = false;
            if (!point) ++scale;
        }
    }
    if (p < last) {
        // The exponent, held far beyond any double so that long digit runs cannot overflow.
        ++p;
        bool negative = false;
        if (p < last && (*p == '+' || *p == '-')) negative = *p++ == '-';
        int exponent = 0;
        for (; p < last; ++p) {
            if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
        }
        scale += negative ? -exponent : exponent;
    }
    if (!nonZero) {
        value = 0.0;
        return std::errc{};
    }
    if (exact && scale >= -kMaxExactPower && scale <= kMaxExactPower) {
        // Both the mantissa and the power of ten are exact doubles, so one correctly rounded
        // multiplication or division gives the nearest double.
        const double m = static_cast<double>(mantissa);
        value = scale < 0 ? m / kExactPowers[-scale] : m * kExactPowers[scale];
        return std::errc{};
    }
    // Any other number: strtod rounds correctly too. It reads the decimal point of the current
    // locale, so the text is handed over with that one.
    std::string text(first, last);
    const char* localePoint = std::localeconv()->decimal_point;
    const std::string pointText = localePoint && *localePoint ? localePoint : ".";
    if (const size_t at = text.find('.'); at != std::string::npos) text.replace(at, 1, pointText);
    const double v = std::strtod(text.c_str(), nullptr);
    if (std::isinf(v) || v == 0.0) return std::errc::result_out_of_range;
    value = v;
    return std::errc{};
}
