#include "import/Import.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "core/kit/WM.h"
#include "map/Airspace.h"
#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "ui/MessageBox.h"
#include "waypoints/Waypoint.h"

namespace {

// --- shared text helpers -------------------------------------------------------------------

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

// --- store-full report ---------------------------------------------------------------------

bool gStoreFull = false;

// --- waypoint line -------------------------------------------------------------------------

constexpr int kWaypointFields = 14;

// The 14 fields of a line: field n (1-based) is fields[n - 1]. Field n runs from after the
// (n-1)-th comma to the n-th comma; the last field present runs to the end of the line, and so
// does field 14 (later commas included). Fields beyond the line are empty.
struct WaypointFields {
    std::array<std::string_view, kWaypointFields> field;
    // Where field n starts in the line (line.size() for fields beyond the line).
    std::array<size_t, kWaypointFields> begin{};
};

WaypointFields SplitWaypointLine(std::string_view line) {
    WaypointFields f;
    size_t pos = 0;
    bool ended = false;
    for (int n = 0; n < kWaypointFields; ++n) {
        if (ended) {
            f.begin[n] = line.size();
            f.field[n] = line.substr(line.size());
            continue;
        }
        size_t comma = n + 1 < kWaypointFields ? line.find(',', pos) : std::string_view::npos;
        size_t end = comma == std::string_view::npos ? line.size() : comma;
        f.begin[n] = pos;
        f.field[n] = line.substr(pos, end - pos);
        if (comma == std::string_view::npos) {
            ended = true;
        } else {
            pos = comma + 1;
        }
    }
    return f;
}

// A group of a fixed-position coordinate: leading zeros and blanks skipped, the rest read as a
// decimal integer up to the first non-digit (nothing left reads 0).
int32_t ReadGroup(std::string_view field, size_t from, size_t to) {
    if (from >= field.size()) return 0;
    if (to > field.size()) to = field.size();
    std::string_view g = field.substr(from, to - from);
    size_t i = 0;
    while (i < g.size() && (g[i] == '0' || IsBlank(g[i]))) ++i;
    return static_cast<int32_t>(ReadDigits(g.substr(i)));
}

// A latitude (degree digits 2) or longitude (degree digits 3) field with its hemisphere field.
// Returns false when the field has no accepted form.
bool ReadFileCoordinate(std::string_view raw, std::string_view hemisphere, int degreeDigits,
                        char positiveLetter, int32_t& value) {
    const std::string_view t = TrimLeft(raw); // trailing blanks are kept
    const std::string_view hemi = TrimLeft(hemisphere);
    const size_t length = t.size();
    const size_t d = static_cast<size_t>(degreeDigits);
    int64_t units;
    if (length == d + 4 && !hemi.empty()) {
        // DDMMSS / DDDMMSS
        units = int64_t{ReadGroup(t, 0, d)} * 36000 + int64_t{ReadGroup(t, d, d + 2)} * 600 +
                int64_t{ReadGroup(t, d + 2, d + 4)} * 10;
    } else if (length >= 4 && t[length - 4] == '.') {
        // DDMM.mmm / DDDMM.mmm: always three digits of thousandths after the point
        const int64_t thousandths = ReadGroup(t, length - 3, length);
        units = int64_t{ReadGroup(t, 0, d)} * 36000 + int64_t{ReadGroup(t, d, d + 2)} * 600 +
                thousandths * 600 / 1000;
    } else {
        return false;
    }
    const bool positive = !hemi.empty() && hemi[0] == positiveLetter;
    value = static_cast<int32_t>(positive ? units : -units);
    return true;
}

// Elevation or runway length: the number from the field's first non-blank character up to the
// first unit letter found anywhere in the rest of the line; "M"/"m" metres, otherwise feet.
int32_t ReadLength(std::string_view line, size_t fieldBegin, std::string_view field) {
    size_t i = 0;
    while (i < field.size() && IsBlank(field[i])) ++i;
    if (i == field.size()) return 0;
    const size_t start = fieldBegin + i;
    const size_t unit = line.find_first_of("MmFf", start);
    const size_t end = unit == std::string_view::npos ? line.size() : unit;
    double value = ReadFloat(line.substr(start, end - start));
    const bool metres = unit != std::string_view::npos && (line[unit] == 'M' || line[unit] == 'm');
    if (!metres) value *= 0.3048;
    return TruncToInt32(value);
}

// Frequency in kHz from a field in MHz, rounded half away from zero.
int32_t ReadFrequency(std::string_view field) {
    return RoundToInt32(ReadFloat(TrimLeft(field)) * 1000.0);
}

// Runway direction: the number from the field's first digit 1-9 (after its leading blanks) to
// the end of the field, truncated; 0 when there is no such digit.
int32_t ReadRunwayDirection(std::string_view field) {
    const std::string_view t = TrimLeft(field);
    const size_t at = t.find_first_of("123456789");
    if (at == std::string_view::npos) return 0;
    return TruncToInt32(ReadFloat(t.substr(at)));
}

int32_t AirfieldKindOf(char letter) {
    switch (letter) {
    case 'F': return static_cast<int32_t>(AirfieldKind::AirfieldGras);
    case 'S': return static_cast<int32_t>(AirfieldKind::GliderField);
    case 'L': return static_cast<int32_t>(AirfieldKind::Outlanding);
    default: return static_cast<int32_t>(AirfieldKind::Airfield); // "A" and anything else
    }
}

// --- airspace line -------------------------------------------------------------------------

constexpr int kMaxAirspaceElements = 20;
constexpr uint32_t kDefaultClass = 10;
// Bytes of an airspace record before its elements, without the name.
constexpr uint32_t kAirspaceHeadBytes = 34;
// Coordinates of the world's edges; an airspace whose bounds pass them is refused.
constexpr int32_t kWorldLat = 90 * 36000;
constexpr int32_t kWorldLon = 180 * 36000;
// Largest number of grid cells one airspace may be entered into (a box of about 30 x 30
// degrees); bigger boxes come only from broken coordinates and would flood the grid.
constexpr int64_t kMaxAirspaceCells = 31 * 31;

enum ElementKind { kNoElementKind = 0, kPolygonKind = 1, kArcKind = 2, kCircleKind = 3 };

struct AirspaceReader {
    bool noAirspace = true;
    bool skip = false;
    uint32_t airspaceClass = kDefaultClass;
    std::string name;
    int32_t lower = 0;
    int32_t upper = 0;
    uint32_t lowerReference = static_cast<uint32_t>(AltitudeReference::STD);
    uint32_t upperReference = static_cast<uint32_t>(AltitudeReference::STD);
    Position centre{0, 0};
    bool clockwise = true;
    int elementKind = kNoElementKind;
    uint8_t elementCount = 0; // index of the element under construction
    bool noElement = true;

    // The geometry holds the completed elements; `current` is the one under construction.
    AirspaceGeometry geometry;
    std::unique_ptr<AirspaceElement> current;
    // An element was refused because the table of 20 was full: the airspace's further element
    // lines are dropped.
    bool elementsRefused = false;
    // Record bytes of the elements collected so far; once they cannot fit the page buffer, no
    // further point is collected and the airspace is refused when it is finished.
    uint32_t elementBytes = 0;
    bool tooLarge = false;
};

AirspaceReader& Reader() {
    static AirspaceReader reader;
    return reader;
}

// Forgets the elements of the airspace (after it was finished, or when a new one starts).
void DropElements(AirspaceReader& r) {
    r.elementKind = kNoElementKind;
    r.elementCount = 0;
    r.noElement = true;
    r.current.reset();
    r.geometry.Clear();
    r.elementBytes = 0;
    r.tooLarge = false;
    r.elementsRefused = false;
}

// Counts `bytes` more record bytes; false (and the airspace marked too large) when the record
// could no longer fit the page buffer.
bool ReserveBytes(AirspaceReader& r, uint32_t bytes) {
    if (r.tooLarge) return false;
    if (kAirspaceHeadBytes + r.elementBytes + bytes > kPageBufferSize) {
        r.tooLarge = true;
        return false;
    }
    r.elementBytes += bytes;
    return true;
}

// Starts a new element: the one under construction is complete and joins the geometry. Returns
// false when the airspace already holds its 20 elements (the new one is dropped).
bool StartElement(AirspaceReader& r, std::unique_ptr<AirspaceElement> element, int kind,
                  uint32_t bytes) {
    r.elementKind = kind;
    if (r.elementsRefused) return false;
    if (!r.noElement) {
        if (r.elementCount + 1 >= kMaxAirspaceElements) {
            r.elementsRefused = true;
            return false;
        }
        if (r.current) r.geometry.elements.push_back(std::move(r.current));
        ++r.elementCount;
    }
    r.noElement = false;
    r.current = std::move(element);
    ReserveBytes(r, bytes);
    return true;
}

bool BoundsUsable(const Bounds& b) {
    if (b.south > b.north || b.west > b.east) return false;
    if (b.north > kWorldLat || b.south < -kWorldLat) return false;
    if (b.east > kWorldLon || b.west < -kWorldLon) return false;
    const int64_t cells = int64_t{CellKey(b.north) - CellKey(b.south) + 1} *
                          int64_t{CellKey(b.east) - CellKey(b.west) + 1};
    return cells <= kMaxAirspaceCells;
}

// Finishes the open airspace: the element under construction joins the geometry, and the
// airspace is stored when it has any element. Returns the line's answer.
int FinishAirspace(AirspaceReader& r) {
    if (r.current) r.geometry.elements.push_back(std::move(r.current));
    int result = kLineConsumed;
    if (!r.geometry.elements.empty()) {
        if (r.tooLarge) {
            gStoreFull = true;
            result = kLineFault;
        } else {
            Airspace airspace = MakeAirspace(r.geometry, r.airspaceClass, r.name, r.lower,
                                             r.lowerReference, r.upper, r.upperReference);
            if (!BoundsUsable(r.geometry.bounds)) {
                result = kLineFault;
            } else if (StoreAirspace(airspace, AirspaceDatabase()) == kNoRecord) {
                gStoreFull = true;
                result = kLineFault;
            } else {
                result = kLineData;
            }
        }
    }
    DropElements(r);
    return result;
}

bool AirspaceOpen(const AirspaceReader& r) {
    return !r.noAirspace && !r.skip;
}

uint32_t ClassCode(std::string_view text, uint32_t previous) {
    static constexpr std::pair<std::string_view, uint32_t> kCodes[] = {
        {"A", 0}, {"B", 1}, {"D", 2},   {"C", 3},  {"TRA", 4},  {"F", 5},   {"P", 6},
        {"R", 7}, {"Q", 8}, {"CTR", 9}, {"E", 10}, {"TMZ", 11}, {"GP", 12}, {"W", 13},
    };
    for (const auto& [letters, code] : kCodes) {
        if (text == letters) return code;
    }
    return previous;
}

uint32_t ReferenceOf(std::string_view word) {
    static constexpr std::string_view kStd[] = {"STD", "std"};
    static constexpr std::string_view kGnd[] = {"GND", "gnd", "AGL",  "agl",
                                                "SFC", "sfc", "ASFC", "asfc"};
    for (std::string_view w : kStd) {
        if (word == w) return static_cast<uint32_t>(AltitudeReference::STD);
    }
    for (std::string_view w : kGnd) {
        if (word == w) return static_cast<uint32_t>(AltitudeReference::GND);
    }
    // "MSL", "msl", "amsl", "AMSL", "alt", "ALT" and anything else
    return static_cast<uint32_t>(AltitudeReference::MSL);
}

// Index of the last character in t that satisfies pred, or npos.
template <typename Pred> size_t FindLast(std::string_view t, Pred pred) {
    for (size_t i = t.size(); i > 0; --i) {
        if (pred(t[i - 1])) return i - 1;
    }
    return std::string_view::npos;
}

// t[from, to], inclusive end; empty when `to` is npos or lies before `from`.
std::string_view SpanThrough(std::string_view t, size_t from, size_t to) {
    if (to == std::string_view::npos || to < from || from >= t.size()) return {};
    return t.substr(from, to - from + 1);
}

// The number after "FL": from the first digit after the word through the last digit of the line.
int32_t FlightLevelFeet(std::string_view line, size_t afterWord) {
    const size_t first = line.find_first_of("0123456789", afterWord);
    if (first == std::string_view::npos) return 0;
    const int64_t feet = ReadDigits(line.substr(first)) * 100;
    return feet > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(feet);
}

// Whether a limit's word is "FL". The lower limit's word runs to the line's last non-digit, so in
// "AL FL 65" it takes the blank before the number with it; read literally that is no "FL" and the
// limit 1 ft MSL, while the upper limit's "AH FL 65" is FL 65. The blanks are dropped so that both
// limits read a flight level the same way.
bool IsFlightLevelWord(std::string_view word) {
    return TrimRight(word) == "FL";
}

// An "AL" (lower) or "AH" (upper) line; `line` has its blanks at both ends removed.
void ReadAltitude(std::string_view line, bool lowerLimit, int32_t& limit, uint32_t& reference) {
    reference = static_cast<uint32_t>(AltitudeReference::MSL);
    size_t p = 2;
    while (p < line.size() && IsBlank(line[p])) ++p;

    if (p < line.size() && IsDigit(line[p])) {
        const size_t lastDigit = FindLast(line, IsDigit);
        const int64_t value = ReadDigits(line.substr(p));
        size_t q = lastDigit + 1;
        while (q < line.size() && IsBlank(line[q])) ++q;
        bool metres = false;
        std::string_view word;
        if (q < line.size()) {
            size_t wordEnd = q;
            while (wordEnd < line.size() && !IsBlank(line[wordEnd])) ++wordEnd;
            size_t next = wordEnd;
            while (next < line.size() && IsBlank(line[next])) ++next;
            const size_t lastLetter = FindLast(line, IsLetter);
            if (next == line.size()) {
                // one word: the reference word; the unit stays feet
                word = SpanThrough(line, q, lastLetter);
            } else {
                // a unit word, then the reference word; a unit other than metres is feet
                metres = line[q] == 'M' || line[q] == 'm';
                word = SpanThrough(line, next, lastLetter);
            }
            reference = ReferenceOf(word);
        }
        limit = metres ? TruncToInt32(static_cast<double>(value) * 3.280839895013123)
                       : static_cast<int32_t>(value);
        return;
    }

    // A word: "AL" takes it up to the last non-digit of the line, "AH" up to the last letter.
    const size_t wordEnd =
        lowerLimit ? FindLast(line, [](char c) { return !IsDigit(c); }) : FindLast(line, IsLetter);
    const std::string_view word = SpanThrough(line, p, wordEnd);
    if (IsFlightLevelWord(word)) {
        limit = FlightLevelFeet(line, p + word.size());
        reference = static_cast<uint32_t>(AltitudeReference::STD);
    } else if (lowerLimit && (word == "GND" || word == "SRF" || word == "SFC")) {
        limit = 0;
    } else if (!lowerLimit && (word == "UNL" || word == "UNLIMITED" || word == "UNLTD")) {
        limit = kUnlimited;
    } else {
        limit = 1;
    }
}

// The text of a "V X=" line: after the first "=" up to and including the last of N, S, W, E.
std::string_view CentreText(std::string_view line) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return {};
    const std::string_view rest = line.substr(eq + 1);
    const size_t last = rest.find_last_of("NSWE");
    return last == std::string_view::npos ? rest : rest.substr(0, last + 1);
}

int ParseVariable(AirspaceReader& r, std::string_view line) {
    const size_t at = line.find_first_of("XZDW", 1);
    if (at == std::string_view::npos) return kLineConsumed;
    if (line[at] == 'X') {
        if (line.find('=') != std::string_view::npos)
            r.centre = ParseCoordinatePair(CentreText(line));
    } else if (line[at] == 'D') {
        const size_t eq = line.find('=');
        bool clockwise = false;
        if (eq != std::string_view::npos) {
            const size_t sign = line.find_first_of("+-", eq + 1);
            clockwise = sign != std::string_view::npos && line[sign] == '+';
        }
        r.clockwise = clockwise;
    }
    return kLineConsumed;
}

int ParsePolygonPoint(AirspaceReader& r, std::string_view line) {
    if (r.elementKind != kPolygonKind) {
        if (!StartElement(r, std::make_unique<AirspacePolygon>(), kPolygonKind, 5)) {
            return kLineFault;
        }
    } else if (r.elementsRefused) {
        return kLineFault;
    }
    if (!ReserveBytes(r, 8)) return kLineConsumed; // the airspace is refused as a whole
    const Position p = ParseCoordinatePair(TrimLeft(line.substr(2)));
    r.current->AddPoint(p.lat, p.lon);
    return kLineConsumed;
}

int ParseArc(AirspaceReader& r, std::string_view line) {
    const std::string_view text = line.size() > 3 ? line.substr(3) : std::string_view{};
    const size_t comma = text.find(',');
    const std::string_view from = text.substr(0, comma);
    const std::string_view to =
        comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    auto arc = std::make_unique<AirspaceArc>(ParseCoordinatePair(from), ParseCoordinatePair(to),
                                             r.centre, r.clockwise);
    return StartElement(r, std::move(arc), kArcKind, 26) ? kLineConsumed : kLineFault;
}

int ParseCircle(AirspaceReader& r, std::string_view line) {
    // The number may stand after further blanks ("DC  2.5").
    const std::string_view text = line.size() > 3 ? TrimLeft(line.substr(3)) : std::string_view{};
    const double radius = std::trunc(ReadFloat(text) * 185.2);
    // A radius the record cannot hold (above 655.35 km, or negative) is a fault. The line still
    // ends a run of "DP" lines, as a circle would: the next point starts a new polygon.
    if (!(radius >= 0.0 && radius <= 65535.0)) {
        r.elementKind = kCircleKind;
        return kLineFault;
    }
    auto circle = std::make_unique<AirspaceCircle>(r.centre, static_cast<uint16_t>(radius));
    return StartElement(r, std::move(circle), kCircleKind, 11) ? kLineConsumed : kLineFault;
}

int ParseAirspaceLineWith(AirspaceReader& r, std::string_view raw) {
    // Blanks at both ends are not part of the content (a limit such as "AL FL95 " reads as
    // FL95); empty lines and lines starting with "*" are comments.
    const std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '*') return kLineConsumed;
    const std::string_view key = line.substr(0, 2);

    if (key == "Z1") {
        r.noAirspace = true;
        return kLineConsumed;
    }
    if (key == "ZZ") {
        return AirspaceOpen(r) ? FinishAirspace(r) : kLineConsumed;
    }
    if (key == "AC" || key == "TO" || key == "TC") {
        int result = AirspaceOpen(r) ? FinishAirspace(r) : kLineConsumed;
        DropElements(r);
        r.noAirspace = false;
        r.clockwise = true;
        if (key == "AC") {
            r.skip = false;
            r.airspaceClass = ClassCode(Trim(line.substr(2)), r.airspaceClass);
        } else {
            r.skip = true;
            r.name = std::string(TrimLeft(line.substr(2)));
        }
        return result;
    }
    if (r.skip) return kLineConsumed;
    if (key == "AN") {
        const std::string_view name = Trim(line.substr(2));
        r.name = name.empty() ? std::string(" ") : std::string(name);
        return kLineConsumed;
    }
    if (key == "AL") {
        ReadAltitude(line, true, r.lower, r.lowerReference);
        return kLineConsumed;
    }
    if (key == "AH") {
        ReadAltitude(line, false, r.upper, r.upperReference);
        return kLineConsumed;
    }
    if (key == "DP") return ParsePolygonPoint(r, line);
    if (key == "DB") return ParseArc(r, line);
    if (key == "DC") return ParseCircle(r, line);
    if (line[0] == 'V') return ParseVariable(r, line);
    return kLineConsumed;
}

// --- driver --------------------------------------------------------------------------------

using LineParser = int (*)(std::string_view);

ImportOutcome gLastImport;
uint32_t gProgress = 0;

// Shows the text in the message box, or queues it behind the box that is open.
void ShowImportMessage(const std::string& text) {
    ShowMessage(text.c_str());
}

void Count(ImportOutcome& outcome, int result) {
    if (result == kLineFault) {
        ++outcome.faults;
    } else if (result != kLineConsumed) {
        ++outcome.loaded;
    }
}

// Length of a UTF-8 byte-order mark at the start of the bytes (0 when there is none). Editors
// put one before the first line of a file; it is not part of that line.
size_t ByteOrderMarkLength(const char* bytes, size_t n) {
    return n >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

// Reads the lines of `file` and hands each to the parser. A line is the text up to a line feed
// (a last line without one counts too); a carriage return before the line feed is not part of
// it, nor is a byte-order mark at the start of the file. Lines longer than kMaxImportLine are
// counted as faults without being parsed.
void ReadLines(std::FILE* file, LineParser parser, bool showProgress, uint64_t step, uint64_t size,
               ImportOutcome& outcome) {
    std::string line;
    line.reserve(kMaxImportLine + 1);
    bool overlong = false;
    bool any = false; // bytes of a line not yet handed on
    uint64_t accumulator = 0;
    std::array<char, 16384> chunk;

    auto endLine = [&]() {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxImportLine) overlong = true;
        const int result = overlong ? kLineFault : parser(line);
        if (showProgress) {
            accumulator += step;
            const uint64_t percent = size > 0 ? accumulator / size : 100;
            gProgress = percent > std::numeric_limits<uint32_t>::max()
                            ? std::numeric_limits<uint32_t>::max()
                            : static_cast<uint32_t>(percent);
            WM_Exec();
        }
        Count(outcome, result);
        line.clear();
        overlong = false;
        any = false;
    };

    bool first = true;
    for (;;) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        if (got == 0) break;
        size_t i = first ? ByteOrderMarkLength(chunk.data(), got) : 0; // skip a leading mark
        first = false;
        while (i < got) {
            const char* start = chunk.data() + i;
            const void* lf = std::memchr(start, '\n', got - i);
            const size_t n =
                lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : got - i;
            if (n > 0) any = true;
            if (!overlong) {
                // One byte beyond the limit is room for a carriage return before the feed.
                if (line.size() + n > kMaxImportLine + 1) {
                    overlong = true;
                    line.clear();
                } else {
                    line.append(start, n);
                }
            }
            i += n;
            if (lf) {
                endLine();
                ++i;
            }
        }
    }
    if (any) endLine();
}

} // namespace

int ImportFile(const std::string& fileName, int32_t type, bool showProgress, bool keep) {
    ImportOutcome outcome;
    gStoreFull = false;
    gProgress = 0;

    LineParser parser = nullptr;
    uint64_t estimate = 0;
    const char* text = nullptr;
    if (type == kWaypointFileType) {
        parser = ParseWaypointLine;
        estimate = 60;
        text = "Waypoints loaded";
        if (!keep) {
            ClearWaypoints();
            ClearAirfields();
        }
    } else if (type == kAirspaceFileType) {
        parser = ParseAirspaceLine;
        estimate = 19;
        text = "Airspaces loaded";
        ParseAirspaceLine("Z1");
    }

    if (parser != nullptr) {
        if (std::FILE* file = std::fopen(fileName.c_str(), "rb")) {
            uint64_t size = 0;
            if (std::fseek(file, 0, SEEK_END) == 0) {
                const long end = std::ftell(file);
                if (end > 0) size = static_cast<uint64_t>(end);
            }
            std::rewind(file);
            ReadLines(file, parser, showProgress, estimate * 100, size, outcome);
            if (type == kAirspaceFileType) Count(outcome, ParseAirspaceLine("ZZ"));
            std::fclose(file);
        }
    }

    if (type == kWaypointFileType) RebuildPointLists();
    SaveAllIndexes();
    if (showProgress) gProgress = 100;

    if (parser == nullptr) {
        outcome.summary = kInvalidFileTypeText;
    } else {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%u %s; %u faults", outcome.loaded, text,
                      outcome.faults);
        outcome.summary = buffer;
    }
    outcome.storeFull = gStoreFull;
    gLastImport = outcome;
    ShowImportMessage(outcome.summary);
    if (outcome.storeFull) ShowImportMessage(kMemoryFullText);
    return 0;
}

const ImportOutcome& LastImport() {
    return gLastImport;
}

const std::string& LastImportSummary() {
    return gLastImport.summary;
}

uint32_t ImportProgress() {
    return gProgress;
}

bool ImportStoreFull() {
    return gStoreFull;
}

void ResetImportStoreFull() {
    gStoreFull = false;
}

int ParseWaypointLine(std::string_view line) {
    const WaypointFields f = SplitWaypointLine(line);
    // Every field is read, also after a fault has been found.
    const std::string name(Trim(f.field[0]));
    const std::string remark(Trim(f.field[1]));
    const std::string_view type = TrimLeft(f.field[2]);
    int32_t lat = 0;
    int32_t lon = 0;
    const bool latOk = ReadFileCoordinate(f.field[3], f.field[4], 2, 'N', lat);
    const bool lonOk = ReadFileCoordinate(f.field[5], f.field[6], 3, 'E', lon);
    const int32_t elevation = ReadLength(line, f.begin[7], f.field[7]);
    const int32_t frequency = ReadFrequency(f.field[8]);
    const int32_t runwayDirection = ReadRunwayDirection(f.field[10]);
    const int32_t runwayLength = ReadLength(line, f.begin[11], f.field[11]);
    const int32_t id = ReadSignedInteger(TrimRight(TrimLeft(f.field[13])));
    if (!latOk || !lonOk) return kLineFault;

    const Waypoint point(Position{lat, lon}, elevation, id, name, remark);
    uint32_t offset;
    if (!type.empty()) {
        offset = AddAirfield(
            Airfield(point, AirfieldKindOf(type[0]), runwayLength, frequency, runwayDirection));
    } else {
        offset = AddWaypoint(point);
    }
    if (offset == kNoRecord) {
        gStoreFull = true;
        return kLineFault;
    }
    return kLineData;
}

int ParseAirspaceLine(std::string_view line) {
    return ParseAirspaceLineWith(Reader(), line);
}

void ResetAirspaceReader() {
    Reader() = AirspaceReader();
}
