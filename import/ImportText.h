// Text helpers shared by the line readers of the data files: blanks, trimming and the number
// readers, all on string views and all bounded (no exceptions, no locale).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a line reader answers for a line, as the import driver counts it: the line became data,
// it is a fault, or it is only consumed (not counted).
inline constexpr int kLineData = 0;
inline constexpr int kLineFault = 1;
inline constexpr int kLineConsumed = 2;

namespace importtext {

bool IsBlank(char c);
bool IsDigit(char c);
bool IsLetter(char c);
std::string_view TrimLeft(std::string_view t);
std::string_view TrimRight(std::string_view t);
std::string_view Trim(std::string_view t);
// Decimal floating-point number at the start of t: [sign] digits [. digits] [e [sign] digits],
// at least one digit in the mantissa; reading stops at the first character that cannot continue
// the number. No number reads as 0. Too large values give infinity, too small ones 0; the
// callers turn them into saturated integers.
double ReadFloat(std::string_view t);
// Decimal integer of the digits at the start of t (none reads as 0), held at the int32 limit.
int64_t ReadDigits(std::string_view t);
// Decimal integer with an optional leading sign, held at the int32 range.
int32_t ReadSignedInteger(std::string_view t);
// Half away from zero, held at the int32 range; NaN gives 0.
int32_t RoundToInt32(double v);

// Whether the text is UTF-8 throughout (plain ASCII is).
bool IsUtf8(std::string_view t);
// A UTF-8 text in the unit's character set, Latin-1: Latin-1 characters are kept, letters beyond
// it (Latin Extended-A, S and T with comma below, the hooked f) become their closest ASCII letter,
// typographic quotes, dashes and the other punctuation of Windows-1252 their ASCII forms,
// anything else '?'; a byte-order mark is dropped.
std::string Utf8ToLatin1(std::string_view text);
// A Windows-1252 text (the legacy encoding of waypoint files) in the unit's Latin-1: the bytes
// 0xA0 and up are Latin-1 already, the letters and signs of 0x80 ... 0x9F (Š, Œ, Ž, €, ’, “ ”,
// –, …) are taken as Utf8ToLatin1 takes the same characters, the five unassigned bytes become
// '?'.
std::string Cp1252ToLatin1(std::string_view text);
void Cp1252ToLatin1InPlace(std::string& text);

// UTF-16 text (of either byte order) as UTF-8, chunk by chunk: a character split between two
// chunks is completed by the next one; an unpaired surrogate becomes U+FFFD. A byte-order mark
// at the start is dropped.
class Utf16ToUtf8 {
public:
    explicit Utf16ToUtf8(bool bigEndian) : bigEndian_(bigEndian) {}
    // Appends the UTF-8 of `n` more bytes to `out`.
    void Feed(const unsigned char* bytes, size_t n, std::string& out);
    // The end of the text: an odd byte or a lone high surrogate left over becomes U+FFFD.
    void Finish(std::string& out);

private:
    bool bigEndian_;
    bool started_ = false;
    int pendingByte_ = -1; // the first byte of a unit whose second is still to come
    uint32_t highSurrogate_ = 0;
};

} // namespace importtext
