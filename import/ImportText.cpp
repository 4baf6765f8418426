#include "import/ImportText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "nav/Geodesy.h"

namespace importtext {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string_view TrimLeft(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && IsBlank(t[i])) ++i;
    return t.substr(i);
}

std::string_view TrimRight(std::string_view t) {
    size_t n = t.size();
    while (n > 0 && IsBlank(t[n - 1])) --n;
    return t.substr(0, n);
}

std::string_view Trim(std::string_view t) {
    return TrimRight(TrimLeft(t));
}

// Decimal floating-point number at the start of t: [sign] digits [. digits] [e [sign] digits],
// at least one digit in the mantissa; reading stops at the first character that cannot continue
// the number. No number reads as 0. Too large values give infinity, too small ones 0; the
// callers turn them into saturated integers.
double ReadFloat(std::string_view t) {
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    const size_t start = i;
    size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (j < t.size() && IsDigit(t[j])) {
            while (j < t.size() && IsDigit(t[j])) ++j;
            i = j;
        }
    }
    double v = 0.0;
    const auto r = std::from_chars(t.data() + start, t.data() + i, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Either far too large or far too small: strtod tells which (HUGE_VAL or 0).
        std::string copy(t.substr(start, i - start));
        v = std::strtod(copy.c_str(), nullptr);
    } else if (r.ec != std::errc{}) {
        v = 0.0;
    }
    return negative ? -v : v;
}

// Decimal integer of the digits at the start of t (none reads as 0), held at the int32 limit.
int64_t ReadDigits(std::string_view t) {
    int64_t v = 0;
    for (size_t i = 0; i < t.size() && IsDigit(t[i]); ++i) {
        v = v * 10 + (t[i] - '0');
        if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    }
    return v;
}

// Decimal integer with an optional leading sign, held at the int32 range.
int32_t ReadSignedInteger(std::string_view t) {
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    const int64_t v = ReadDigits(t);
    return static_cast<int32_t>(negative ? -v : v);
}

// Half away from zero, held at the int32 range; NaN gives 0.
int32_t RoundToInt32(double v) {
    return std::isnan(v) ? 0 : TruncToInt32(std::round(v));
}

} // namespace importtext
