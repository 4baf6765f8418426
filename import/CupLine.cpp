#include "import/CupLine.h"

#include "store/NameRule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "import/ImportText.h"
#include "nav/Geodesy.h"

using namespace importtext;

namespace {

constexpr size_t kMaxCupFields = 64;

// Changes only A to Z, whatever the locale, so bytes above 0x7F compare exactly.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view t, std::string_view prefix) {
    return t.size() >= prefix.size() && EqualsNoCase(t.substr(0, prefix.size()), prefix);
}

// Cuts a Latin-1 text to `length` characters by the name rule: no blank is left at either end,
// also where the cut falls behind one (so an export read back gives the same text).
std::string Cut(const std::string& text, size_t length) {
    return CleanName(text, length);
}

// A latitude DDMM.mmm[N|S] (degreeDigits 2) or longitude DDDMM.mmm[E|W] (3) in 1/36000 degree.
bool ReadCupCoordinate(std::string_view field, size_t degreeDigits, char positive, char negative,
                       int32_t& value) {
    // Writes value only on success. For example "4807.500N" has 48 degrees, 7 minutes and 500000
    // millionths: 1728000 + 4200 + 300 = 1732500.
    const std::string_view t = Trim(field);
    // Room for the degrees, two minute digits and the letter; this also keeps back() off an empty
    // text.
    if (t.size() < degreeDigits + 3) return false;
    const char hemisphere = t.back();
    if (hemisphere != positive && hemisphere != negative &&
        LowerAscii(hemisphere) != LowerAscii(positive) &&
        LowerAscii(hemisphere) != LowerAscii(negative))
        return false;
    const std::string_view number = TrimRight(t.substr(0, t.size() - 1));
    // Checked again because blanks between the number and the letter have now been dropped, which
    // can leave too few digits.
    if (number.size() < degreeDigits + 2) return false;
    for (size_t i = 0; i < degreeDigits + 2; ++i) {
        if (!IsDigit(number[i])) return false;
    }
    const int64_t degrees = ReadDigits(number.substr(0, degreeDigits));
    const int64_t minutes = ReadDigits(number.substr(degreeDigits, 2));
    int64_t millionths = 0; // of a minute
    const std::string_view rest = number.substr(degreeDigits + 2);
    if (!rest.empty()) {
        if (rest[0] != '.') return false;
        // The first decimal counts 100000 millionths and the sixth counts 1. After that scale is
        // 0: further decimals must still be digits but add nothing, so a long fraction cannot
        // overflow.
        int64_t scale = 100000;
        for (size_t i = 1; i < rest.size(); ++i) {
            if (!IsDigit(rest[i])) return false;
            if (scale > 0) millionths += (rest[i] - '0') * scale;
            scale /= 10;
        }
    }
    if (minutes >= 60 || degrees > (degreeDigits == 2 ? 90 : 180)) return false;
    const int64_t units = degrees * 36000 + minutes * 600 + millionths * 600 / 1000000;
    const bool north = LowerAscii(hemisphere) == LowerAscii(positive);
    value = static_cast<int32_t>(north ? units : -units);
    return true;
}

// A length with its unit: m (or none), ft, km, NM, ml; whole metres, truncated.
int32_t ReadCupLength(std::string_view field) {
    std::string_view t = Trim(field);
    size_t i = 0;
    while (i < t.size() && (IsDigit(t[i]) || t[i] == '.' || t[i] == '-' || t[i] == '+')) ++i;
    // The number ends at the first character that cannot belong to it, and the rest is the unit:
    // "1.5km" gives 1500 and "1000ft" gives 304. An unknown unit counts as metres.
    const double number = ReadFloat(t.substr(0, i));
    const std::string_view unit = Trim(t.substr(i));
    double factor = 1.0;
    if (EqualsNoCase(unit, "ft")) {
        factor = 0.3048;
    } else if (EqualsNoCase(unit, "km")) {
        factor = 1000.0;
    } else if (EqualsNoCase(unit, "nm")) {
        factor = 1852.0;
    } else if (EqualsNoCase(unit, "ml")) {
        factor = 1609.344;
    }
    return TruncToInt32(number * factor);
}

// A column the header lacks (-1) or a line too short for it reads as an empty field, so callers
// need no range checks. The static string keeps the returned reference valid.
const std::string& FieldAt(const std::vector<std::string>& fields, int column) {
    static const std::string kEmpty;
    return column >= 0 && static_cast<size_t>(column) < fields.size() ? fields[column] : kEmpty;
}

// The column a header field names, in either naming of the format (the short names of today's
// files, or the long ones of the older exports: "Title,Code,Country,Latitude,Longitude,
// Elevation,Style,Direction,Length,Frequency,Description"); nullptr for a column the reader
// does not read.
int CupColumns::*ColumnOf(std::string_view f) {
    struct Name {
        const char* text;
        int CupColumns::*column;
    };
    static constexpr Name kNames[] = {
        {"name", &CupColumns::name},        {"title", &CupColumns::name},
        {"code", &CupColumns::code},        {"lat", &CupColumns::lat},
        {"latitude", &CupColumns::lat},     {"lon", &CupColumns::lon},
        {"long", &CupColumns::lon},         {"longitude", &CupColumns::lon},
        {"elev", &CupColumns::elev},        {"elevation", &CupColumns::elev},
        {"style", &CupColumns::style},      {"rwdir", &CupColumns::rwdir},
        {"rwydir", &CupColumns::rwdir},     {"direction", &CupColumns::rwdir},
        {"rwlen", &CupColumns::rwlen},      {"rwylen", &CupColumns::rwlen},
        {"length", &CupColumns::rwlen},     {"freq", &CupColumns::freq},
        {"frequency", &CupColumns::freq},   {"desc", &CupColumns::desc},
        {"description", &CupColumns::desc},
    };
    for (const Name& n : kNames) {
        if (EqualsNoCase(f, n.text)) return n.column;
    }
    return nullptr;
}

// The columns of a header line; false when the line is no header (it must name the name, the
// latitude and the longitude columns).
bool ReadHeader(const std::vector<std::string>& fields, CupColumns& c) {
    CupColumns read{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (size_t i = 0; i < fields.size(); ++i) {
        int CupColumns::*column = ColumnOf(fields[i]);
        if (column != nullptr && read.*column < 0) read.*column = static_cast<int>(i);
    }
    if (read.name < 0 || read.lat < 0 || read.lon < 0) return false;
    c = read;
    return true;
}

// "key=value" parameters of an ObsZone line.
void ReadZoneField(std::string_view f, CupZone& zone) {
    // Fields without "=" and unknown keys leave the zone as it was.
    const size_t eq = f.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view key = Trim(f.substr(0, eq));
    const std::string_view value = Trim(f.substr(eq + 1));
    if (EqualsNoCase(key, "Style"))
        zone.style = ReadSignedInteger(value);
    else if (EqualsNoCase(key, "R1"))
        zone.r1 = ReadCupLength(value);
    else if (EqualsNoCase(key, "A1"))
        zone.a1 = ReadFloat(value);
    else if (EqualsNoCase(key, "R2"))
        zone.r2 = ReadCupLength(value);
    else if (EqualsNoCase(key, "A2"))
        zone.a2 = ReadFloat(value);
    else if (EqualsNoCase(key, "A12"))
        zone.a12 = ReadFloat(value);
    else if (EqualsNoCase(key, "Line"))
        zone.line = ReadSignedInteger(value) == 1;
}

// Completes the open task: resolves its points and hands it to the sink.
int CloseTask(CupReader& r, const CupSink& sink) {
    // With no task open there is nothing to hand over, and that is no fault.
    if (!r.taskOpen) return kLineConsumed;
    r.taskOpen = false;
    CupTask& task = r.task;
    // Names are resolved only now because the "Point=" lines that may define them follow the task
    // line.
    task.points.clear();
    task.missing.clear();
    for (size_t i = 0; i < task.pointNames.size(); ++i) {
        // A point given inside the task goes before one of the same name from the file's point
        // list.
        auto inline_ = r.taskPoints.find(static_cast<int>(i)); // numbered as ObsZone
        if (inline_ != r.taskPoints.end()) {
            task.points.push_back(inline_->second);
            continue;
        }
        auto it = r.pointsByName.find(task.pointNames[i]);
        if (it == r.pointsByName.end()) {
            task.missing.push_back(task.pointNames[i]);
            // The empty point holds the place, so points, pointNames and zones keep the same
            // index.
            task.points.emplace_back();
        } else {
            task.points.push_back(it->second);
        }
    }
    const bool kept = sink.task != nullptr && sink.task(task);
    // The next task line appends to pointNames, so it must find a fresh task; left-over inline
    // points would replace that task's own.
    r.task = CupTask();
    r.taskPoints.clear();
    return kept ? kLineConsumed : kLineFault;
}

} // namespace

// A style outside these four gives -1, which ReadCupPoint takes to mean a plain waypoint.
int32_t CupPointType(int32_t style) {
    switch (style) {
    case 5: return static_cast<int32_t>(AirfieldKind::Airfield);
    case 2: return static_cast<int32_t>(AirfieldKind::AirfieldGras);
    case 4: return static_cast<int32_t>(AirfieldKind::GliderField);
    case 3: return static_cast<int32_t>(AirfieldKind::Outlanding);
    default: return -1;
    }
}

// Returns at least one field, empty for an empty line, and a trailing comma adds an empty last
// field. Text after the 64th field is dropped. Blanks around unquoted fields are removed, while
// those inside quotes stay.
std::vector<std::string> SplitCupLine(std::string_view line) {
    std::vector<std::string> fields;
    size_t i = 0;
    for (;;) {
        if (fields.size() == kMaxCupFields) break;
        while (i < line.size() && IsBlank(line[i])) ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                // A quote that is never closed takes in the rest of the line.
                if (i >= line.size()) break;
                if (line[i] != '"') {
                    field += line[i++];
                    continue;
                }
                if (i + 1 < line.size() && line[i + 1] == '"') { // doubled quote
                    field += '"';
                    i += 2;
                    continue;
                }
                size_t j = i + 1;
                while (j < line.size() && IsBlank(line[j])) ++j;
                // A quote closes the field only if a comma or the line's end follows, apart from
                // blanks. In "12" grass" the quote after 12 is thus kept as text.
                if (j >= line.size() || line[j] == ',') { // the field's closing quote
                    i = j;
                    break;
                }
                field += line[i++]; // a stray quote inside the text
            }
            fields.push_back(std::move(field));
        } else {
            const size_t comma = line.find(',', i);
            const size_t end = comma == std::string_view::npos ? line.size() : comma;
            fields.emplace_back(TrimRight(line.substr(i, end - i)));
            i = end;
        }
        if (i >= line.size() || line[i] != ',') break;
        ++i; // past the comma
    }
    return fields;
}

std::string CupText(std::string_view text, bool utf8) {
    return utf8 ? Utf8ToLatin1(text) : Cp1252ToLatin1(text);
}

std::string CupText(std::string_view text) {
    return CupText(text, IsUtf8(text));
}

int32_t CupRunwayDirection(double degrees) {
    const int32_t d = TruncToInt32(degrees);
    // The unit keeps a runway as the lower heading of its pair (27 is 09 / 27).
    return d >= 180 && d <= 360 ? d % 180 : d;
}

CupPoint ReadCupPoint(const std::vector<std::string>& fields, const CupColumns& c, int32_t id,
                      bool utf8) {
    CupPoint result;
    int32_t lat = 0;
    int32_t lon = 0;
    if (!ReadCupCoordinate(FieldAt(fields, c.lat), 2, 'N', 'S', lat) ||
        !ReadCupCoordinate(FieldAt(fields, c.lon), 3, 'E', 'W', lon))
        return result;
    result.valid = true;
    const std::string name =
        Cut(std::string(Trim(CupText(FieldAt(fields, c.name), utf8))), kCupNameLength);
    std::string remark(Trim(CupText(FieldAt(fields, c.desc), utf8)));
    if (remark.empty()) remark = Trim(CupText(FieldAt(fields, c.code), utf8));
    const int32_t elevation = ReadCupLength(FieldAt(fields, c.elev));
    const Waypoint point(Position{lat, lon}, elevation, id, name, Cut(remark, kCupRemarkLength));
    const int32_t kind = CupPointType(ReadSignedInteger(Trim(FieldAt(fields, c.style))));
    if (kind < 0) {
        static_cast<Waypoint&>(result.point) = point;
        return result;
    }
    result.isAirfield = true;
    const int32_t frequency = RoundToInt32(ReadFloat(Trim(FieldAt(fields, c.freq))) * 1000.0);
    const int32_t direction = CupRunwayDirection(ReadFloat(Trim(FieldAt(fields, c.rwdir))));
    result.point =
        Airfield(point, kind, ReadCupLength(FieldAt(fields, c.rwlen)), frequency, direction);
    return result;
}

namespace {

// A line of the task section that sets something ("Options,...", "ObsZone=...", "Point=...",
// "STARTS=...", "STx=..."): its first field, unquoted, is a word with "=" or is "Options".
bool IsOptionLine(std::string_view trimmed) {
    if (trimmed.empty() || trimmed[0] == '"') return false;
    if (StartsWithNoCase(trimmed, "Options")) return true;
    size_t i = 0;
    while (i < trimmed.size() && IsLetter(trimmed[i])) ++i;
    while (i < trimmed.size() && IsDigit(trimmed[i])) ++i;
    return i > 0 && i < trimmed.size() && trimmed[i] == '=';
}

} // namespace

int ReadCupLine(CupReader& r, std::string_view line, const CupSink& sink) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty()) return kLineConsumed;
    if (trimmed[0] == '*') return kLineConsumed; // a comment
    const bool first = r.firstLine; // the first line that is neither empty nor a comment
    r.firstLine = false;
    if (!r.inTasks && trimmed == kCupTaskMarker) {
        r.inTasks = true;
        return kLineConsumed;
    }
    // Split first, then each field is taken in the line's encoding: a quote of the text (“, ”)
    // is a letter of a field and never a field's quote.
    const bool utf8 = IsUtf8(line);
    std::vector<std::string> fields = SplitCupLine(line);
    if (r.inTasks) {
        if (IsOptionLine(trimmed)) {
            if (!r.taskOpen) return kLineConsumed;
            if (StartsWithNoCase(trimmed, "Options")) {
                for (size_t i = 1; i < fields.size(); ++i) {
                    if (EqualsNoCase(fields[i], "AAT=True")) r.task.areaTask = true;
                }
            } else if (StartsWithNoCase(trimmed, "ObsZone=")) {
                const int32_t n = ReadSignedInteger(Trim(trimmed.substr(8)));
                if (n < 0 || static_cast<size_t>(n) >= r.task.zones.size()) return kLineFault;
                CupZone& zone = r.task.zones[n];
                zone.given = true;
                for (size_t i = 1; i < fields.size(); ++i) ReadZoneField(fields[i], zone);
            } else if (StartsWithNoCase(trimmed, "Point=")) {
                const int32_t n = ReadSignedInteger(Trim(trimmed.substr(6)));
                fields.erase(fields.begin());
                const CupPoint p = ReadCupPoint(fields, CupColumns{}, 0, utf8);
                if (!p.valid || n < 0 || n > 64) return kLineFault;
                r.taskPoints[n] = p.point;
            }
            // Any other option ("STARTS=", "STx=", ...) sets nothing the unit keeps.
            return kLineConsumed;
        }
        // A task line: name, take-off, the flown points, landing.
        const int closed = CloseTask(r, sink);
        if (fields.size() < 5) return kLineFault; // needs a start and a finish
        r.taskOpen = true;
        r.task.name = Cut(CupText(fields[0], utf8), kTaskNameMax);
        for (size_t i = 2; i + 1 < fields.size(); ++i) {
            r.task.pointNames.push_back(Cut(CupText(fields[i], utf8), kCupNameLength));
        }
        r.task.zones.resize(r.task.pointNames.size());
        return closed;
    }
    if (first && ReadHeader(fields, r.columns)) return kLineConsumed;
    ++r.pointNumber;
    const CupPoint p = ReadCupPoint(fields, r.columns, r.pointNumber, utf8);
    if (!p.valid) return kLineFault;
    if (sink.point != nullptr && !sink.point(p.point, p.isAirfield)) return kLineFault;
    if (r.pointsByName.size() < 100000) r.pointsByName.emplace(p.point.name, p.point);
    return kLineData;
}

// No later line closes the file's last task, so without this call it would be lost. Gives a fault
// when the sink does not keep that task.
int FinishCupFile(CupReader& reader, const CupSink& sink) {
    return CloseTask(reader, sink);
}

bool LooksLikeCup(std::string_view firstLine) {
    const std::vector<std::string> fields = SplitCupLine(firstLine);
    if (fields.empty()) return false;
    CupColumns columns;
    if (ReadHeader(fields, columns)) return true;
    int32_t lat = 0;
    return fields.size() > 4 && ReadCupCoordinate(fields[3], 2, 'N', 'S', lat);
}

// --- long lines --------------------------------------------------------------------------------

namespace {

// Where a quoted field stands after a byte, as SplitCupLine reads it: inside the quotes, just
// after a quote, or after a quote and blanks (a comma then closes the field).
enum QuoteState : uint8_t { kInQuotes, kAfterQuote, kAfterQuoteBlanks };

QuoteState NextQuoteState(QuoteState s, char c) {
    if (c == '"') return s == kAfterQuote ? kInQuotes : kAfterQuote; // "" is a quote
    if (s != kInQuotes && IsBlank(c)) return kAfterQuoteBlanks;
    return kInQuotes; // text (a quote that did not close the field was text too)
}

} // namespace

void CupLineBuilder::Append(const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (fields_ >= kMaxCupFields) return; // the reader reads no further field
        if (atStart_ && !IsBlank(c)) {
            atStart_ = false;
            if (c == '"') { // the opening quote
                quoted_ = true;
                state_ = keptState_ = kInQuotes;
                Keep(c, false);
                continue;
            }
        }
        const bool ends = c == ',' && (!quoted_ || state_ != kInQuotes);
        if (ends) {
            CloseField();
            line_ += ',';
            ++fields_;
            continue;
        }
        if (quoted_) state_ = NextQuoteState(static_cast<QuoteState>(state_), c);
        Keep(c, quoted_);
    }
}

void CupLineBuilder::Keep(char c, bool inQuotedField) {
    if (kept_ < kCupFieldKeep && !cut_) {
        line_ += c;
        ++kept_;
        if (inQuotedField) keptState_ = NextQuoteState(static_cast<QuoteState>(keptState_), c);
    } else if (!cut_) {
        cut_ = true;
        DropPartialCharacter();
    }
}

// A field cut inside its quotes gets its closing quote, so that the next field stays a field.
void CupLineBuilder::CloseField() {
    if (cut_ && quoted_ && keptState_ == kInQuotes) line_ += '"';
    atStart_ = true;
    quoted_ = cut_ = false;
    state_ = keptState_ = kInQuotes;
    kept_ = 0;
}

// The cut may fall inside a UTF-8 character: its first bytes go too, so that the line's
// encoding is still told right.
void CupLineBuilder::DropPartialCharacter() {
    size_t back = 0;
    while (back < 4 && back < line_.size()) {
        const auto c = static_cast<unsigned char>(line_[line_.size() - 1 - back]);
        if ((c & 0xC0) != 0x80) break;
        ++back;
    }
    if (back >= line_.size()) return;
    const auto lead = static_cast<unsigned char>(line_[line_.size() - 1 - back]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead >= 0xC0 && back + 1 < length) line_.resize(line_.size() - 1 - back);
}

std::string CupLineBuilder::Take() {
    CloseField();
    std::string line = std::move(line_);
    line_.clear();
    fields_ = 0;
    return line;
}

namespace {

// A Latin-1 text as a quoted CUP field in UTF-8 (quotes doubled).
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"') {
            out += "\"\"";
        } else if (c < 0x20) {
            // A line break inside the text would otherwise split the record in two.
            out += ' ';
        } else if (c < 0x80) {
            out += ch;
        } else {
            // Latin-1 codes equal the Unicode ones, so two bytes are enough: 0xE9 becomes 0xC3
            // 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out + "\"";
}

// For 1732501 the rest is 4501, written as 07.502, which reads back as 4501; rounded down to
// 07.501 it would read as 4500. The value is widened before the sign change because the lowest
// int32_t has no positive counterpart.
std::string CoordinateText(int32_t value, int degreeDigits, char positive, char negative) {
    const int64_t units = value < 0 ? -int64_t{value} : value;
    const int64_t degrees = units / 36000;
    const int64_t rest = units % 36000; // 1/600 minute
    // Thousandths of a minute, rounded up so that reading truncates back to the same unit.
    const int64_t thousandths = (rest * 1000 + 599) / 600;
    char buffer[32];
    // Degrees and minutes are padded with zeros because the reader takes them by position: 9
    // degrees east starts with "009".
    std::snprintf(buffer, sizeof buffer, "%0*lld%02lld.%03lld%c", degreeDigits,
                  static_cast<long long>(degrees), static_cast<long long>(thousandths / 1000),
                  static_cast<long long>(thousandths % 1000), value < 0 ? negative : positive);
    return buffer;
}

// A kind outside 0 to 3 is written as style 5.
int32_t StyleOf(int32_t kind) {
    switch (kind) {
    case 0: return 5;
    case 1: return 2;
    case 2: return 4;
    case 3: return 3;
    default: return 5;
    }
}

} // namespace

// The code is written empty, so an empty remark also reads back empty and not as the code. The
// line has no line break at its end.
std::string CupLineOf(const Airfield& p, bool isAirfield) {
    std::string line = Quoted(p.name) + ",\"\",," + CoordinateText(p.position.lat, 2, 'N', 'S') +
                       "," + CoordinateText(p.position.lon, 3, 'E', 'W') + ",";
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%dm,%d,", p.elevation, isAirfield ? StyleOf(p.kind) : 1);
    line += buffer;
    if (isAirfield) {
        std::snprintf(buffer, sizeof buffer, "%03u,%dm,", static_cast<unsigned>(p.runwayDirection),
                      p.runwayLength);
        line += buffer;
        // A frequency of 0 is written as an empty field, others with three decimals: 123500 gives
        // "123.500".
        if (p.frequency != 0) {
            std::snprintf(buffer, sizeof buffer, "%d.%03d", p.frequency / 1000,
                          std::abs(p.frequency % 1000));
            line += buffer;
        }
        line += ",";
    } else {
        // Stands for the empty runway direction, runway length and frequency, so the remark keeps
        // its column.
        line += ",,,";
    }
    return line + Quoted(p.remark);
}
