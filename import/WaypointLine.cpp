#include "import/WaypointLine.h"

#include <array>

#include "import/ImportText.h"
#include "nav/Geodesy.h"

using namespace importtext;

namespace {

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
// the end of the field, truncated; 0 when there is no such digit. A direction of 180 ... 360 is
// kept as the lower heading of its runway (270 as 90), the pair the unit shows ("09 / 27").
int32_t ReadRunwayDirection(std::string_view field) {
    const std::string_view t = TrimLeft(field);
    const size_t at = t.find_first_of("123456789");
    if (at == std::string_view::npos) return 0;
    const int32_t d = TruncToInt32(ReadFloat(t.substr(at)));
    return d >= 180 && d <= 360 ? d % 180 : d;
}

int32_t AirfieldKindOf(char letter) {
    switch (letter) {
    case 'F': return static_cast<int32_t>(AirfieldKind::AirfieldGras);
    case 'S': return static_cast<int32_t>(AirfieldKind::GliderField);
    case 'L': return static_cast<int32_t>(AirfieldKind::Outlanding);
    default: return static_cast<int32_t>(AirfieldKind::Airfield); // "A" and anything else
    }
}

} // namespace

WaypointLine ReadWaypointLine(std::string_view line) {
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
    WaypointLine result;
    if (!latOk || !lonOk) return result;
    result.valid = true;
    const Waypoint point(Position{lat, lon}, elevation, id, name, remark);
    if (type.empty()) {
        static_cast<Waypoint&>(result.point) = point;
    } else {
        result.isAirfield = true;
        result.point =
            Airfield(point, AirfieldKindOf(type[0]), runwayLength, frequency, runwayDirection);
    }
    return result;
}
