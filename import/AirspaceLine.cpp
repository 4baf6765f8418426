#include "import/AirspaceLine.h"

#include <cmath>
#include <limits>
#include <utility>

#include "import/ImportText.h"
#include "nav/Geodesy.h"

using namespace importtext;

namespace {

constexpr int kMaxAirspaceElements = 20;
// Bytes of an airspace record before its elements, without the name.
constexpr uint32_t kAirspaceHeadBytes = airspacerecord::kHeadBytes;
// Coordinates of the world's edges; an airspace whose bounds pass them is refused.
constexpr int32_t kWorldLat = 90 * 36000;
constexpr int32_t kWorldLon = 180 * 36000;
// Largest number of grid cells one airspace may be entered into (a box of about 30 x 30
// degrees); bigger boxes come only from broken coordinates and would flood the grid.
constexpr int64_t kMaxAirspaceCells = 31 * 31;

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
    // The grid keeps one-degree cells, keyed by the coordinate truncated to whole degrees.
    const int64_t cells = int64_t{b.north / kUnitsPerDegree - b.south / kUnitsPerDegree + 1} *
                          int64_t{b.east / kUnitsPerDegree - b.west / kUnitsPerDegree + 1};
    return cells <= kMaxAirspaceCells;
}

// Finishes the open airspace: the element under construction joins the geometry, and the
// airspace is stored when it has any element. Returns the line's answer.
int FinishAirspace(AirspaceReader& r, const AirspaceSink& sink) {
    if (r.current) r.geometry.elements.push_back(std::move(r.current));
    int result = kLineConsumed;
    if (!r.geometry.elements.empty()) {
        if (r.tooLarge) {
            if (sink.tooLarge) sink.tooLarge();
            result = kLineFault;
        } else {
            Airspace airspace = MakeAirspace(r.geometry, r.airspaceClass, r.name, r.lower,
                                             r.lowerReference, r.upper, r.upperReference);
            if (!BoundsUsable(r.geometry.bounds)) {
                result = kLineFault;
            } else if (sink.keep == nullptr || !sink.keep(airspace)) {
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
        // The ground itself: 0 ft above the ground, not sea level.
        limit = 0;
        reference = static_cast<uint32_t>(AltitudeReference::GND);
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
        if (!StartElement(r, std::make_unique<AirspacePolygon>(), kPolygonKind,
                          airspacerecord::kPolygonPoints)) {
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
    return StartElement(r, std::move(arc), kArcKind, airspacerecord::kArcBytes) ? kLineConsumed
                                                                                : kLineFault;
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
    return StartElement(r, std::move(circle), kCircleKind, airspacerecord::kCircleBytes)
               ? kLineConsumed
               : kLineFault;
}

} // namespace

int ReadAirspaceLine(AirspaceReader& r, std::string_view raw, const AirspaceSink& sink) {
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
        return AirspaceOpen(r) ? FinishAirspace(r, sink) : kLineConsumed;
    }
    if (key == "AC" || key == "TO" || key == "TC") {
        int result = AirspaceOpen(r) ? FinishAirspace(r, sink) : kLineConsumed;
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
