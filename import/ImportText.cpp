#include "import/ImportText.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "nav/DecimalText.h"
#include "nav/Geodesy.h"

namespace importtext {

namespace {

// Latin Extended-A (U+0100 ... U+017F) by its base letter.
constexpr std::string_view kExtendedA = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkk"
                                        "LlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUu"
                                        "UuWwYyYZzZzZzs";
static_assert(kExtendedA.size() == 0x80);

// Decodes the UTF-8 sequence at t[i]; answers its length (0 when it is not valid UTF-8).
size_t DecodeUtf8(std::string_view t, size_t i, uint32_t& cp) {
    const auto b = static_cast<unsigned char>(t[i]);
    size_t n = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        n = 2;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        n = 3;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        n = 4;
    } else {
        return 0;
    }
    if (i + n > t.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(t[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

} // namespace

bool IsUtf8(std::string_view t) {
    uint32_t cp = 0;
    for (size_t i = 0; i < t.size();) {
        const size_t n = DecodeUtf8(t, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

namespace {

// The closest ASCII letter of a character beyond Latin-1, or '?'.
char NearestAscii(uint32_t cp) {
    if (cp >= 0x100 && cp < 0x180) return kExtendedA[cp - 0x100];
    switch (cp) {
    case 0x0218:
    case 0x015E: return 'S'; // S with comma below
    case 0x0219: return 's';
    case 0x021A: return 'T';
    case 0x021B: return 't';
    case 0x0192: return 'f'; // hooked f
    case 0x02C6: return '^';
    case 0x02DC: return '~';
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2039:
    case 0x203A: return '\'';
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F: return '"';
    case 0x2013:
    case 0x2014: return '-';
    case 0x2020:
    case 0x2021: return '+';
    case 0x2022: return '*';
    case 0x2026: return '.';
    case 0x2030: return '%';
    default: return '?';
    }
}

// The characters of the Windows-1252 bytes 0x80 ... 0x9F (0 where the byte is unassigned).
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr uint32_t kReplacement = 0xFFFD;

} // namespace

std::string Utf8ToLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    uint32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t n = DecodeUtf8(text, i, cp);
        if (n == 0) {
            out += '?'; // a byte that is not part of a UTF-8 character
            ++i;
            continue;
        }
        i += n;
        if (cp == 0xFEFF) continue; // a byte-order mark is invisible
        out += cp < 0x100 ? static_cast<char>(cp) : NearestAscii(cp);
    }
    return out;
}

void Cp1252ToLatin1InPlace(std::string& text) {
    for (char& ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 || c >= 0xA0) continue;
        const uint32_t cp = kCp1252High[c - 0x80];
        ch = cp == 0 ? '?' : NearestAscii(cp);
    }
}

std::string Cp1252ToLatin1(std::string_view text) {
    std::string out(text);
    Cp1252ToLatin1InPlace(out);
    return out;
}

void Utf16ToUtf8::Feed(const unsigned char* bytes, size_t n, std::string& out) {
    for (size_t i = 0; i < n; ++i) {
        if (pendingByte_ < 0) {
            pendingByte_ = bytes[i];
            continue;
        }
        const uint32_t first = static_cast<uint32_t>(pendingByte_);
        pendingByte_ = -1;
        const uint32_t unit = bigEndian_ ? (first << 8) | bytes[i] : first | (bytes[i] << 8);
        if (!started_) {
            started_ = true;
            if (unit == 0xFEFF) continue; // the byte-order mark
        }
        if (highSurrogate_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                AppendUtf8(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00), out);
                highSurrogate_ = 0;
                continue;
            }
            AppendUtf8(kReplacement, out);
            highSurrogate_ = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            AppendUtf8(kReplacement, out);
        } else {
            AppendUtf8(unit, out);
        }
    }
}

void Utf16ToUtf8::Finish(std::string& out) {
    if (highSurrogate_ != 0 || pendingByte_ >= 0) AppendUtf8(kReplacement, out);
    highSurrogate_ = 0;
    pendingByte_ = -1;
}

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
    const std::errc ec = ReadDecimalText(t.data() + start, t.data() + i, v);
    if (ec == std::errc::result_out_of_range) {
        // Either far too large or far too small: strtod tells which (HUGE_VAL or 0).
        std::string copy(t.substr(start, i - start));
        v = std::strtod(copy.c_str(), nullptr);
    } else if (ec != std::errc{}) {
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
