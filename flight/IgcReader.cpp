#include "flight/IgcReader.h"

#include "flight/SourceFile.h"

#include <cctype>

namespace {

// The digits s[at .. at + n), or -1 when they are not all digits.
int32_t Digits(std::string_view s, size_t at, size_t n) {
    if (at + n > s.size()) return -1;
    int32_t v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// A signed altitude of five characters ("01234", "-0012"); false when it does not read.
bool Altitude(std::string_view s, size_t at, double& out) {
    if (at + 5 > s.size()) return false;
    const bool negative = s[at] == '-';
    const int32_t v = negative ? Digits(s, at + 1, 4) : Digits(s, at, 5);
    if (v < 0) return false;
    out = negative ? -v : v;
    return true;
}

// Latitude DDMMmmmN at `at` (8 characters) and longitude DDDMMmmmE after it (9 characters), on
// the unit's grid and, when asked, in degrees at the record's own precision.
bool ReadPosition(std::string_view s, size_t at, Position& p, double* latOut = nullptr,
                  double* lonOut = nullptr) {
    const int32_t latDeg = Digits(s, at, 2), latMin = Digits(s, at + 2, 5);
    const int32_t lonDeg = Digits(s, at + 8, 3), lonMin = Digits(s, at + 11, 5);
    if (latDeg < 0 || latMin < 0 || lonDeg < 0 || lonMin < 0 || s.size() < at + 17) return false;
    const char ns = s[at + 7], ew = s[at + 16];
    if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) return false;
    // Loggers round 59.9996 minutes up to "60000"; that is the next whole degree.
    if (latDeg > 90 || lonDeg > 180 || latMin > 60000 || lonMin > 60000) return false;
    p.lat = IgcCoordinate(latDeg, latMin, ns == 'S');
    p.lon = IgcCoordinate(lonDeg, lonMin, ew == 'W');
    if (latOut && lonOut) {
        *latOut = (latDeg + latMin / 60000.0) * (ns == 'S' ? -1.0 : 1.0);
        *lonOut = (lonDeg + lonMin / 60000.0) * (ew == 'W' ? -1.0 : 1.0);
    }
    return p.lat >= -90 * 36000 && p.lat <= 90 * 36000 && p.lon >= -180 * 36000 &&
           p.lon <= 180 * 36000;
}

IgcLine ReadFix(std::string_view s, const std::vector<IgcExtension>& extensions) {
    IgcLine out;
    out.kind = IgcLine::Bad;
    const int32_t hh = Digits(s, 1, 2), mm = Digits(s, 3, 2), ss = Digits(s, 5, 2);
    if (hh < 0 || mm < 0 || ss < 0 || hh > 23 || mm > 59 || ss > 59) return out;
    TrackFix& f = out.fix;
    if (!ReadPosition(s, 7, f.position, &f.latDeg, &f.lonDeg)) return out;
    f.precise = true;
    if (s.size() < 35 || (s[24] != 'A' && s[24] != 'V')) return out;
    if (!Altitude(s, 25, f.pressureAltitude) || !Altitude(s, 30, f.gnssAltitude)) return out;
    f.hasPressure = f.hasGnss = true;
    f.timeMs = (hh * 3600 + mm * 60 + ss) * 1000LL;
    for (const IgcExtension& e : extensions) {
        // Bytes are counted from 1, the "B" being byte 1.
        const size_t at = static_cast<size_t>(e.first - 1);
        const int32_t v = Digits(s, at, static_cast<size_t>(e.last - e.first + 1));
        if (v < 0) continue;
        if (e.code == "TAS") f.tasKmh = v;
        if (e.code == "SIU") f.satellites = v;
    }
    out.kind = s[24] == 'A' ? IgcLine::Fix : IgcLine::Invalid;
    return out;
}

IgcLine ReadExtensions(std::string_view s) {
    IgcLine out;
    out.kind = IgcLine::Bad;
    const int32_t n = Digits(s, 1, 2);
    if (n < 0 || s.size() < 3 + static_cast<size_t>(n) * 7) return out;
    for (int32_t i = 0; i < n; ++i) {
        const size_t at = 3 + static_cast<size_t>(i) * 7;
        const int32_t first = Digits(s, at, 2), last = Digits(s, at + 2, 2);
        // Extensions follow the 35 bytes of the fix and are at most 9 digits long.
        if (first < 36 || last < first || last - first > 8) return out;
        out.extensions.push_back({std::string(s.substr(at + 4, 3)), first, last});
    }
    out.kind = IgcLine::Extensions;
    return out;
}

IgcLine ReadTaskPoint(std::string_view s) {
    IgcLine out;
    // The declaration's first line (date, time, number of points) is digits only.
    if (s.size() < 18 || (s[8] != 'N' && s[8] != 'S')) return out;
    if (!ReadPosition(s, 1, out.point)) {
        out.kind = IgcLine::Bad;
        return out;
    }
    if (out.point.lat == 0 && out.point.lon == 0) return out;
    std::string_view name = s.substr(18);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) {
        out.kind = IgcLine::Bad;
        return out;
    }
    out.name.assign(name);
    out.kind = IgcLine::TaskPoint;
    return out;
}

IgcLine ReadDate(std::string_view s) {
    IgcLine out;
    if (s.substr(0, 5) != "HFDTE") return out;
    const size_t at = s.substr(5, 5) == "DATE:" ? 10 : 5;
    const int32_t dd = Digits(s, at, 2), mm = Digits(s, at + 2, 2), yy = Digits(s, at + 4, 2);
    if (dd < 1 || dd > 31 || mm < 1 || mm > 12 || yy < 0) {
        out.kind = IgcLine::Bad;
        return out;
    }
    out.date = (yy >= 80 ? 1900 + yy : 2000 + yy) * 10000 + mm * 100 + dd;
    out.kind = IgcLine::Date;
    return out;
}

} // namespace

int32_t IgcCoordinate(int32_t degrees, int32_t thousandthsOfMinutes, bool negative) {
    const int64_t thousandths = static_cast<int64_t>(degrees) * 60000 + thousandthsOfMinutes;
    const auto units = static_cast<int32_t>(thousandths * 3 / 5);
    return negative ? -units : units;
}

IgcLine ReadIgcLine(std::string_view line, const std::vector<IgcExtension>& extensions) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty()) return IgcLine{};
    switch (line[0]) {
    case 'B': return ReadFix(line, extensions);
    case 'I': return ReadExtensions(line);
    case 'C': return ReadTaskPoint(line);
    case 'H': return ReadDate(line);
    default: return IgcLine{};
    }
}

IgcFlight ReadIgcFlight(std::string_view text) {
    IgcFlight flight;
    std::vector<IgcExtension> extensions;
    FixClock clock;
    const bool lineFeeds = TextHasLineFeeds(text);
    while (!text.empty()) {
        const std::string_view line = TakeLine(text, lineFeeds);
        IgcLine l = ReadIgcLine(line, extensions);
        switch (l.kind) {
        case IgcLine::Bad: ++flight.counts.bad; break;
        case IgcLine::Invalid: ++flight.counts.invalid; break;
        case IgcLine::Extensions: extensions = std::move(l.extensions); break;
        case IgcLine::TaskPoint:
            // Only the declaration before the first fix is the task.
            if (flight.fixes.empty()) flight.task.push_back({l.name, l.point});
            break;
        case IgcLine::Date:
            if (flight.fixes.empty()) flight.date = l.date;
            break;
        case IgcLine::Fix:
            l.fix.date = flight.date;
            clock.Take(l.fix, flight.counts, flight.fixes);
            break;
        case IgcLine::Other: break;
        }
    }
    clock.Flush(flight.counts, flight.fixes);
    return flight;
}
