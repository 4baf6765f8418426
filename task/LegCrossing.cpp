#include "task/LegCrossing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "nav/Geodesy.h"

namespace {

using Xy = LegCrossing::Xy;

Xy Lerp(const Xy& a, const Xy& b, double t) {
    return Xy{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double Length(const Xy& p) {
    return std::hypot(p.x, p.y);
}

// The fractions t (ascending) at which the line a + t (b - a) meets the circle of radius r
// around the origin; false when it does not (or a and b coincide).
bool CircleRoots(const Xy& a, const Xy& b, double r, double t[2]) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double qa = dx * dx + dy * dy;
    if (!(qa > 0.0)) return false;
    const double qb = 2.0 * (a.x * dx + a.y * dy);
    const double qc = a.x * a.x + a.y * a.y - r * r;
    const double disc = qb * qb - 4.0 * qa * qc;
    if (disc < 0.0) return false;
    const double s = std::sqrt(disc);
    t[0] = (-qb - s) / (2.0 * qa);
    t[1] = (-qb + s) / (2.0 * qa);
    return true;
}

// The fraction of the leg a -> b nearest to the origin, held to [from, 1].
double Closest(const Xy& a, const Xy& b, double from) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double qa = dx * dx + dy * dy;
    if (!(qa > 0.0)) return from;
    return std::clamp(-(a.x * dx + a.y * dy) / qa, from, 1.0);
}

// Bearing of p from the origin, degrees clockwise from north, 0 ... 360.
double BearingOf(const Xy& p) {
    double b = std::atan2(p.x, p.y) * kRadianToDegree;
    return b < 0.0 ? b + 360.0 : b;
}

// The angle between two bearings, 0 ... 180 degrees.
double AngleBetween(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return std::fabs(d);
}

constexpr double kAngleSlack = 1e-9; // degrees: an edge bearing counts as inside

} // namespace

LegCrossing LegCrossing::LeavingCircle(const Position& centre, double radiusKm) {
    LegCrossing c;
    c.kind_ = LeaveCircle;
    c.origin_ = centre;
    c.r1_ = radiusKm;
    c.cos_ = std::cos(centre.lat * kUnitToDegree * kDegreeToRadian);
    return c;
}

LegCrossing LegCrossing::EnteringCircle(const Position& centre, double radiusKm) {
    LegCrossing c = LeavingCircle(centre, radiusKm);
    c.kind_ = EnterCircle;
    return c;
}

LegCrossing LegCrossing::CrossingLine(const Position& middle, double lengthKm,
                                      double directionDeg) {
    LegCrossing c = LeavingCircle(middle, 0.0);
    c.kind_ = Line;
    c.length_ = std::fabs(lengthKm);
    c.direction_ = directionDeg;
    return c;
}

LegCrossing LegCrossing::CrossingArc(const Position& centre, double radiusKm, double directionDeg,
                                     double halfAngleDeg) {
    LegCrossing c = LeavingCircle(centre, radiusKm);
    c.kind_ = Arc;
    c.direction_ = directionDeg;
    c.halfAngle_ = halfAngleDeg;
    return c;
}

LegCrossing LegCrossing::EnteringTurnpoint(const Position& turnpoint, double r1Km, double r2Km,
                                           double directionDeg) {
    LegCrossing c = LeavingCircle(turnpoint, r1Km);
    c.kind_ = Turnpoint;
    c.r2_ = r2Km;
    c.direction_ = directionDeg;
    return c;
}

LegCrossing::Xy LegCrossing::At(const Position& p) const {
    return Xy{(static_cast<double>(p.lon) - origin_.lon) * cos_ * kKmPerUnit,
              (static_cast<double>(p.lat) - origin_.lat) * kKmPerUnit};
}

bool LegCrossing::InTurnpoint(const Xy& p) const {
    const double d = Length(p);
    if (d <= r1_ + kBoundaryKm) return true;
    if (!(r1_ < r2_) || d > r2_ + kBoundaryKm) return false;
    return AngleBetween(BearingOf(p), direction_) <= 45.0 + kAngleSlack;
}

double LegCrossing::Reach(const Position& a, const Position& b, double from) const {
    from = std::clamp(from, 0.0, 1.0);
    const Xy pa = At(a), pb = At(b);
    const Xy p0 = Lerp(pa, pb, from);
    auto inCircle = [this](const Xy& p) { return Length(p) <= r1_ + kBoundaryKm; };
    double t[2] = {0.0, 0.0};
    switch (kind_) {
    case None: return -1.0;
    case EnterCircle: {
        if (inCircle(p0)) return from;
        if (CircleRoots(pa, pb, r1_, t) && t[0] >= from && t[0] <= 1.0) return t[0];
        // A leg that only touches the circle (within the boundary's slack).
        const double c = Closest(pa, pb, from);
        return inCircle(Lerp(pa, pb, c)) ? c : -1.0;
    }
    case LeaveCircle: {
        if (inCircle(pb)) return -1.0; // still inside
        if (CircleRoots(pa, pb, r1_, t) && t[1] >= from && t[1] <= 1.0) return std::max(t[1], from);
        return inCircle(p0) ? from : -1.0;
    }
    case Line: {
        const double th = direction_ * kDegreeToRadian;
        const Xy u{std::sin(th), std::cos(th)};  // the crossing direction
        const Xy v{std::cos(th), -std::sin(th)}; // along the line
        const double s0 = p0.x * u.x + p0.y * u.y;
        const double s1 = pb.x * u.x + pb.y * u.y;
        if (!(s0 < -kBoundaryKm) || s1 < -kBoundaryKm) return -1.0;
        const double f = std::clamp(-s0 / (s1 - s0), 0.0, 1.0);
        const Xy q = Lerp(p0, pb, f);
        if (std::fabs(q.x * v.x + q.y * v.y) > length_ / 2.0 + kBoundaryKm) return -1.0;
        return from + (1.0 - from) * f;
    }
    case Arc: {
        if (inCircle(p0)) return -1.0; // no inward crossing from inside
        double entry = -1.0;
        if (CircleRoots(pa, pb, r1_, t) && t[0] >= from && t[0] <= 1.0)
            entry = t[0];
        else if (inCircle(pb))
            entry = 1.0;
        if (entry < 0.0) return -1.0;
        const double arcMiddle = direction_ + 180.0;
        return AngleBetween(BearingOf(Lerp(pa, pb, entry)), arcMiddle) <= halfAngle_ + kAngleSlack
                   ? entry
                   : -1.0;
    }
    case Turnpoint: {
        // The leg is cut where it meets a boundary (the two circles, the sector's edges); between
        // two cuts it lies wholly inside or wholly outside. The first cut that is inside, or that
        // begins a piece that is, is where the leg enters.
        std::array<double, 10> cuts{};
        size_t n = 0;
        cuts[n++] = from;
        cuts[n++] = 1.0;
        auto add = [&](double f) {
            if (f > from && f < 1.0 && n < cuts.size()) cuts[n++] = f;
        };
        for (double r : {r1_, r2_}) {
            if (CircleRoots(pa, pb, r, t)) {
                add(t[0]);
                add(t[1]);
            }
        }
        if (r1_ < r2_) {
            const Xy d{pb.x - pa.x, pb.y - pa.y};
            for (double edge : {direction_ - 45.0, direction_ + 45.0}) {
                const double e = edge * kDegreeToRadian;
                const Xy end{r2_ * std::sin(e), r2_ * std::cos(e)};
                const double denom = d.x * end.y - d.y * end.x;
                if (std::fabs(denom) < 1e-15) continue;
                // pa + f d = s end: f = ((0 - pa) x end) / (d x end), s = ((0 - pa) x d) / (d x
                // end).
                const double f = (-pa.x * end.y + pa.y * end.x) / denom;
                const double s = (-pa.x * d.y + pa.y * d.x) / denom;
                if (s >= 0.0 && s <= 1.0) add(f);
            }
        }
        std::sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(n));
        for (size_t i = 0; i < n; ++i) {
            if (InTurnpoint(Lerp(pa, pb, cuts[i]))) return cuts[i];
            if (i + 1 < n && InTurnpoint(Lerp(pa, pb, (cuts[i] + cuts[i + 1]) / 2.0)))
                return cuts[i];
        }
        return -1.0;
    }
    }
    return -1.0;
}
