// Where the straight leg between two fixes of a flown track reaches a task zone. A zone is
// reached when a fix lies in it or the leg between two consecutive fixes crosses it (the rule of
// the gliding sporting code for flight recorders), so a zone is found however far apart the
// fixes are and whatever pace the track is replayed at.
//
// What "reached" means per zone:
//   start circle   leaving it: the leg ends outside and was inside somewhere (the last exit);
//   finish circle  entering it (also an area's target: within 0.5 km of it);
//   line           crossing the line between its ends in its direction, from the approach side
//                  onto or beyond the line (a fix on the line has crossed it; the leg from there
//                  on does not cross again);
//   arc            crossing its circle inwards at a point of the arc (start and finish alike);
//   turnpoint      entering the cylinder or the 90-degree sector.
// The tests work in a plane of kilometres around the zone (the unit's flat earth with the cosine
// of the zone's latitude). A point within kBoundaryKm of a boundary counts as on it, and a point
// on the boundary counts as in the zone.
#pragma once

#include "nav/Position.h"

inline constexpr double kBoundaryKm = 1e-6;

class LegCrossing {
public:
    enum Kind { None, LeaveCircle, EnterCircle, Line, Arc, Turnpoint };

    LegCrossing() = default;
    static LegCrossing LeavingCircle(const Position& centre, double radiusKm);
    static LegCrossing EnteringCircle(const Position& centre, double radiusKm);
    // `directionDeg`: the course in which the line is crossed; `lengthKm` its full length.
    static LegCrossing CrossingLine(const Position& middle, double lengthKm, double directionDeg);
    // The arc of the circle around `centre` whose bearings from the centre lie within
    // `halfAngleDeg` of directionDeg + 180; it is crossed in `directionDeg`, towards the centre.
    static LegCrossing CrossingArc(const Position& centre, double radiusKm, double directionDeg,
                                   double halfAngleDeg);
    // A cylinder of r1Km and, when r2Km > r1Km, a sector of r2Km spanning 45 degrees on either
    // side of directionDeg (the bearing from the turnpoint, edges included).
    static LegCrossing EnteringTurnpoint(const Position& turnpoint, double r1Km, double r2Km,
                                         double directionDeg);

    Kind kind() const { return kind_; }
    // The first fraction f of the leg a -> b, from <= f <= 1, at which the leg reaches the zone;
    // -1 when it does not.
    double Reach(const Position& a, const Position& b, double from = 0.0) const;

    struct Xy {
        double x = 0.0; // km east of the zone's reference point
        double y = 0.0; // km north
    };
    Xy At(const Position& p) const;

private:
    bool InTurnpoint(const Xy& p) const;
    Kind kind_ = None;
    Position origin_;
    double cos_ = 1.0;
    double r1_ = 0.0, r2_ = 0.0; // radii (km): circle, arc, cylinder and sector
    double length_ = 0.0;        // line (km)
    double direction_ = 0.0;     // degrees
    double halfAngle_ = 0.0;     // arc, degrees
};
