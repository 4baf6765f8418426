#include "task/ZoneSample.h"

#include <cmath>

#include "nav/Geodesy.h"

namespace {

// Cross product of (b - a) and (p - a) on the raw coordinate grid, longitude as x and latitude
// as y. Differences of 32-bit coordinates and their products are exact enough in double for the
// sign that matters here; a point on an edge gives about 0.
double Cross(const Position& a, const Position& b, const Position& p) {
    const double bx = static_cast<double>(b.lon) - a.lon;
    const double by = static_cast<double>(b.lat) - a.lat;
    const double px = static_cast<double>(p.lon) - a.lon;
    const double py = static_cast<double>(p.lat) - a.lat;
    return bx * py - by * px;
}

// True when p lies inside or on the edge of the convex quadrilateral q0, q1, q2, q3 (either
// orientation).
bool InQuad(const Position& q0, const Position& q1, const Position& q2, const Position& q3,
            const Position& p) {
    const double c[4] = {Cross(q0, q1, p), Cross(q1, q2, p), Cross(q2, q3, p), Cross(q3, q0, p)};
    bool anyPositive = false, anyNegative = false;
    for (double v : c) {
        if (v > 0.0) anyPositive = true;
        if (v < 0.0) anyNegative = true;
    }
    return !(anyPositive && anyNegative);
}

} // namespace

LineGate::LineGate(const Position& q, double lengthKm, double directionDeg) {
    const double half = lengthKm / 2.0;
    Position& p0 = corners_[0];
    Position& p1 = corners_[1];
    p0 = MovedBy(q, half, static_cast<float>(directionDeg + 90.0));
    p1 = MovedBy(q, half, static_cast<float>(directionDeg + 270.0));
    corners_[2] = MovedBy(p0, 1.0, static_cast<float>(directionDeg + 180.0));
    corners_[3] = MovedBy(p1, 1.0, static_cast<float>(directionDeg + 180.0));
    corners_[4] = MovedBy(p0, 1.0, static_cast<float>(directionDeg));
    corners_[5] = MovedBy(p1, 1.0, static_cast<float>(directionDeg));
    // Only a line whose ends coincide has no gate. A negative length swaps the ends, which
    // leaves both strips where they are.
    degenerate_ = p0 == p1;
}

uint8_t LineGate::Side(const Position& p) const {
    if (degenerate_) return kSampleNeither;
    const Position* c = corners_;
    if (InQuad(c[0], c[1], c[3], c[2], p)) return kSampleBefore;
    if (InQuad(c[0], c[1], c[5], c[4], p)) return kSampleAfter;
    return kSampleNeither;
}

uint8_t CircleStartSample(const Position& centre, int32_t radius, const Position& p) {
    return Distance(centre, p) > radius * 0.01 ? kSampleAfter : kSampleBefore;
}

uint8_t ArcStartSample(const ArcZone& arc, const Position& p) {
    const double r = arc.radius * 0.01;
    const double a = arc.direction() * 0.01;
    const double h = arc.halfAngle * 0.01;
    const double d = Distance(arc.centre, p);
    // The bearing of the centre as seen from the aircraft.
    const double beta = Bearing(arc.centre, p) * kRadianToDegree;
    double lo = a - h;
    if (lo < 0.0) lo += 360.0;
    double hi = h + a;
    if (hi > 360.0) hi -= 360.0;
    if (!InAngleRange(static_cast<float>(beta), static_cast<float>(lo), static_cast<float>(hi)))
        return kSampleNeither;
    if (r < d && d < r + 1.0) return kSampleBefore;
    if (r - 1.0 < d && d < r) return kSampleAfter;
    return kSampleNeither;
}

uint8_t TurnpointSample(const Position& turnpoint, int32_t innerRadius, int32_t outerRadius,
                        int32_t direction, const Position& p) {
    const double r1 = innerRadius * 0.01;
    const double r2 = outerRadius * 0.01;
    const double d = Distance(turnpoint, p);
    bool inside = d <= r1;
    if (!inside && r1 < r2 && d <= r2) {
        // The bearing of the aircraft from the turnpoint, against the sector's centre line.
        const double beta = Bearing(p, turnpoint) * kRadianToDegree;
        double diff = std::fmod(beta - direction * 0.01, 360.0);
        if (diff > 180.0) diff -= 360.0;
        if (diff < -180.0) diff += 360.0;
        inside = std::fabs(diff) <= 45.0;
    }
    return inside ? kSampleAfter : kSampleBefore;
}

bool AreaHolds(const TaskArea& area, const Position& p) {
    if (area.kind() == kPointCircleArea) return Distance(area.position, p) <= area.radius() * 0.01;
    if (area.kind() != kPointSegmentArea) return false;
    const double d = Distance(area.centre(), p);
    if (d < area.innerRadius() * 0.01 || d > area.outerRadius() * 0.01) return false;
    const int32_t start = ((area.startAngle() % 36000) + 36000) % 36000;
    const int32_t end = ((area.endAngle() % 36000) + 36000) % 36000;
    if (start == end) return true;
    double b = Bearing(p, area.centre()) * kRadianToDegree * 100.0;
    b = std::fmod(b, 36000.0);
    if (b < 0.0) b += 36000.0;
    return start < end ? (start <= b && b <= end) : (b >= start || b <= end);
}

uint8_t AreaTargetSample(const Position& target, const Position& p) {
    return Distance(target, p) <= 0.5 ? kSampleAfter : kSampleBefore;
}

int32_t AutoAngleDirection(int32_t kind, bool isStart, const Position& zone,
                           const Position& neighbour, int32_t current) {
    double bearing = 0.0;
    if (isStart && kind == kPointLine) {
        bearing = Bearing(neighbour, zone);
    } else if (isStart && kind == kPointArc) {
        bearing = Bearing(zone, neighbour);
    } else if (!isStart && (kind == kPointLine || kind == kPointArc)) {
        bearing = Bearing(zone, neighbour);
    } else {
        return current;
    }
    return TruncToInt32(bearing * kRadianToDegree * 100.0);
}
