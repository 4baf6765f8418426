#include "nav/Geodesy.h"

#include "nav/DecimalText.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kInt32Max = 2147483647.0;
constexpr double kInt32Min = -2147483648.0;

int32_t ClampToInt32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Cosine of the mean latitude of two positions; the sum is formed in integers.
double MeanLatitudeCosine(const Position& a, const Position& b) {
    const double mean = static_cast<double>(int64_t{a.lat} + int64_t{b.lat}) * 0.5;
    return std::cos(mean * kUnitToDegree * kDegreeToRadian);
}

// Projected pixels and coordinates are whole numbers in intent, but the rounded constants can
// leave an exact value a hair short of it (the view centre comes out as 219.99999999999997).
// A value within 1e-6 of the next whole number away from zero is taken as that number before
// truncating toward zero.
int32_t TruncProjected(double v) {
    return TruncToInt32(v + std::copysign(1e-6, v));
}

int16_t ClampToInt16(int32_t v) {
    if (v > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (v < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(v);
}

// --- coordinate text ---------------------------------------------------------------------

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void SkipBlanksAndZeros(std::string_view t, size_t& i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '0')) ++i;
}

// Base-10 integer of the digits at i (none reads as 0); stops growing far beyond any
// coordinate so that long digit runs cannot overflow.
int64_t ReadInteger(std::string_view t, size_t& i) {
    int64_t v = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
        if (v < 1000000000000) v = v * 10 + (t[i] - '0');
    }
    return v;
}

// Decimal number "digits[.digits]" at i (none reads as 0).
double ReadDecimal(std::string_view t, size_t& i) {
    const size_t start = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i;
    }
    double v = 0.0;
    if (i > start && !(i == start + 1 && t[start] == '.')) {
        if (ReadDecimalText(t.data() + start, t.data() + i, v) != std::errc{}) v = 0.0;
    }
    return v;
}

// Consumes the ':' or '.' ending a field (blanks before it allowed). A field that is not
// followed by a separator leaves the following fields of the half empty.
bool ReadSeparator(std::string_view t, size_t& i) {
    size_t j = i;
    while (j < t.size() && t[j] == ' ') ++j;
    if (j < t.size() && (t[j] == ':' || t[j] == '.')) {
        i = j + 1;
        return true;
    }
    return false;
}

// Finds the hemisphere letter after the last field of a half. The search ends at a number that
// starts after a blank, which belongs to the following half: a half without a letter then does
// not take the other half's letter. Returns 0 when there is no letter.
char ReadHemisphere(std::string_view t, size_t& i) {
    bool afterBlank = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == 'N' || c == 'S' || c == 'W' || c == 'E') {
            ++i;
            return c;
        }
        if (IsDigit(c) && afterBlank) break;
        afterBlank = c == ' ';
    }
    return 0;
}

// One half of a coordinate pair, in coordinate units, with the sign of its hemisphere letter.
int32_t ReadCoordinate(std::string_view t, size_t& i, bool decimalMinutes, char positiveLetter) {
    SkipBlanksAndZeros(t, i);
    const int64_t degrees = ReadInteger(t, i);
    int64_t units = degrees * kUnitsPerDegree;
    if (ReadSeparator(t, i)) {
        SkipBlanksAndZeros(t, i);
        if (decimalMinutes) {
            units += TruncToInt32(ReadDecimal(t, i) * kUnitsPerMinute);
        } else {
            units += ReadInteger(t, i) * kUnitsPerMinute;
            if (ReadSeparator(t, i)) {
                SkipBlanksAndZeros(t, i);
                units += ReadInteger(t, i) * kUnitsPerSecond;
            }
        }
    }
    const int32_t value = ClampToInt32(units);
    // The fields hold no sign, so value is never negative and negating it is safe.
    return ReadHemisphere(t, i) == positiveLetter ? value : -value;
}

} // namespace

int32_t TruncToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= kInt32Max) return std::numeric_limits<int32_t>::max();
    if (v <= kInt32Min) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

double Distance(const Position& a, const Position& b) {
    const double c = MeanLatitudeCosine(a, b);
    const double dx = static_cast<double>(int64_t{a.lon} - int64_t{b.lon}) * c * kKmPerUnit;
    const double dy = static_cast<double>(int64_t{a.lat} - int64_t{b.lat}) * kKmPerUnit;
    return std::sqrt(dx * dx + dy * dy);
}

double Bearing(const Position& to, const Position& from) {
    const double dLat = static_cast<double>(int64_t{to.lat} - int64_t{from.lat});
    const double dLon =
        static_cast<double>(int64_t{to.lon} - int64_t{from.lon}) * MeanLatitudeCosine(to, from);
    if (dLon == 0.0 && dLat == 0.0) return 0.0;
    if (dLon > 0.0) return kHalfPi - std::atan2(dLat, dLon);
    return kThreeHalfPi + std::atan2(dLat, -dLon);
}

Position MovedBy(const Position& p, double distKm, float bearingDeg) {
    const double b = bearingDeg * kDegreeToRadian;
    const double latCos = std::cos(p.lat * kUnitToDegree * kDegreeToRadian);
    const int32_t dLat = TruncToInt32(std::cos(b) * distKm / kKmPerUnit);
    const int32_t dLon = TruncToInt32(std::sin(b) * distKm / (latCos * kKmPerUnit));
    return Position{ClampToInt32(int64_t{p.lat} + dLat), ClampToInt32(int64_t{p.lon} + dLon)};
}

void MoveBy(Position& p, double distKm, float bearingDeg) {
    p = MovedBy(p, distKm, bearingDeg);
}

bool InAngleRange(float x, float lo, float hi) {
    if (lo < hi) return lo < x && x < hi;
    return x > lo || x < hi;
}

double TailwindComponent(const WindRecord& wind, uint16_t courseDeg) {
    int32_t diff = int32_t{wind.direction} - int32_t{courseDeg};
    if (diff > 180 || diff < -180) diff += wind.direction > courseDeg ? -360 : 360;
    return std::cos(diff * kDegreeToRadian) * wind.speed * -0.1;
}

int32_t RequiredGlideHeight(const Position& from, const Position& to, const GliderPolar& polar,
                            const WindRecord& wind) {
    constexpr int32_t kUnreachable = 10000;
    const double d = Distance(from, to) * 1000.0;
    const int32_t course = TruncToInt32(Bearing(to, from) * kRadianToDegree);
    const double v = TailwindComponent(wind, static_cast<uint16_t>(course)) +
                     wind.speedOffset * 0.2777777777777778 + polar.glideSpeed;
    if (!(v > 0.0)) return kUnreachable; // also a polar that is not a number
    const double h = -(polar.glideSink * d / v);
    if (std::isnan(h)) return kUnreachable;
    return TruncToInt32(h);
}

Position ParseCoordinatePair(std::string_view text) {
    const bool decimalMinutes = text.find('.') != std::string_view::npos;
    size_t i = 0;
    Position p;
    p.lat = ReadCoordinate(text, i, decimalMinutes, 'N');
    p.lon = ReadCoordinate(text, i, decimalMinutes, 'E');
    return p;
}

void ViewExtents(MapProjection& view) {
    const double h = view.zoomKm * kMapHalfHeightPerKm;
    view.latMin = view.centreLat - h;
    view.latMax = view.centreLat + h;
    const double k = h / std::cos(view.centreLat * kDegreeToRadian);
    view.lonMin = view.centreLon - k;
    view.lonMax = view.centreLon + k;
}

MapPixel ProjectToMap(const MapProjection& view, int32_t lat, int32_t lon) {
    return MapProjector(view)(lat, lon);
}

MapProjector::MapProjector(const MapProjection& view)
    : scale_(kMapPixelsPerDegreeKm / view.zoomKm),
      cosLat_(std::cos(view.centreLat * kDegreeToRadian)), latMax_(view.latMax),
      lonMin_(view.lonMin) {}

MapPointF MapProjector::Exact(int32_t lat, int32_t lon) const {
    const double y = (latMax_ - lat * kUnitToDegree) * scale_;
    const double x = cosLat_ * (lon * kUnitToDegree - lonMin_) * scale_;
    return MapPointF{x, y};
}

MapPixel MapProjector::operator()(int32_t lat, int32_t lon) const {
    return ToMapPixel(Exact(lat, lon));
}

MapPixel ToMapPixel(MapPointF p) {
    return MapPixel{ClampToInt16(TruncProjected(p.x)), ClampToInt16(TruncProjected(p.y))};
}

Position MapPointToPosition(const MapProjection& view, int32_t x, int32_t y) {
    const double k = view.zoomKm * kMapUnitsPerPixelKm;
    const double lon =
        x * k / std::cos(view.centreLat * kDegreeToRadian) + view.lonMin * kUnitsPerDegree;
    const double lat = view.latMax * kUnitsPerDegree - y * k;
    return Position{TruncProjected(lat), TruncProjected(lon)};
}

double BoxSpan(int32_t lat1, int32_t lat2, int32_t lon1, int32_t lon2) {
    const Position corner{lat2, lon2};
    const double northSouth = Distance(corner, Position{lat1, lon2});
    const double eastWest = Distance(corner, Position{lat2, lon1});
    return northSouth > eastWest ? northSouth : eastWest;
}
