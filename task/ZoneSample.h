// Zone tests of the task monitor: each reduces one aircraft position to a ZoneSample code. The
// monitor keeps the last four codes and recognises a zone when they read 0, 0, 1, 1 from oldest
// to newest. Also the Auto Angle directions the task editor gives start and finish zones.
#pragma once

#include <cstdint>

#include "nav/Position.h"
#include "task/TaskZone.h"

enum ZoneSample : uint8_t {
    kSampleBefore = 0,  // before the zone (approach strip, outer band, inside a start circle)
    kSampleAfter = 1,   // after it (strip beyond the line, inner band, inside a turnpoint)
    kSampleNeither = 2, // neither; breaks the pattern
};

// The gate of a start or finish line: the line itself with a 1-km strip on each side, built
// once per target. The direction keeps its fractions of a degree here.
class LineGate {
public:
    // q: the line's middle; lengthKm: its full length; directionDeg: the course in which it is
    // crossed.
    LineGate(const Position& q, double lengthKm, double directionDeg);

    // 0 inside the approach strip (tested first), 1 inside the strip beyond the line, else 2.
    // Containment is decided on the raw coordinate grid; a point on a strip's edge counts as
    // inside it. A line whose ends fall on the same grid point (no length) is never crossed:
    // every point gives 2. A negative length is taken as its size.
    uint8_t Side(const Position& p) const;

    // The corners: P0, P1 the ends of the line; P2, P3 the far corners of the approach strip;
    // P4, P5 those of the strip beyond.
    const Position& Corner(int i) const { return corners_[i < 0 || i > 5 ? 0 : i]; }

private:
    Position corners_[6];
    bool degenerate_ = false;
};

// 1 when p lies farther than radius (1/100 km) from the centre, else 0: a circle start is made by
// leaving the circle.
uint8_t CircleStartSample(const Position& centre, int32_t radius, const Position& p);

// 0 in the 1-km band outside the arc, 1 in the 1-km band inside it, 2 elsewhere or when the
// centre is not seen within the arc's angle range from p (range bounds excluded).
uint8_t ArcStartSample(const ArcZone& arc, const Position& p);

// 1 when p lies in the cylinder (distance <= innerRadius) or, when outerRadius > innerRadius,
// in the 90-degree sector (distance <= outerRadius and the bearing of p from the turnpoint within
// 45 degrees of direction, modulo 360, edges included); else 0. Radii in 1/100 km, direction in
// 1/100 degree.
uint8_t TurnpointSample(const Position& turnpoint, int32_t innerRadius, int32_t outerRadius,
                        int32_t direction, const Position& p);

// Whether p lies in an assigned area: a circle area within its radius, a segment area between its
// two radii and clockwise from its start angle to its end angle (equal angles: all round), every
// edge included.
bool AreaHolds(const TaskArea& area, const Position& p);

// 1 when p lies within 0.5 km of the target point chosen in an area, else 0.
uint8_t AreaTargetSample(const Position& target, const Position& p);

// Auto Angle: the direction (1/100 degree, truncated toward zero) the editor gives a start or
// finish zone of `kind` at `zone` with its neighbour in the point list. Start line: the course
// from the start to the next point; start arc: the bearing of the start seen from the next
// point; finish line or arc: the course of the last leg (from the previous point). Every other
// kind keeps `current`.
int32_t AutoAngleDirection(int32_t kind, bool isStart, const Position& zone,
                           const Position& neighbour, int32_t current);
