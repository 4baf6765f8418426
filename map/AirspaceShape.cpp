/*
 * Expands stored airspace records into outline points and tests whether a position lies inside
 * them. PointInAirspace first asks AirspaceIsCircle and compares a distance with the radius; other
 * records go through AppendAirspaceOutline, which leaves arcs to AppendArcPoints, and then through
 * PointInOutline. The zoom value sets how finely arcs are divided, so it affects the containment
 * test as well as the outline.
 */
#include "map/AirspaceShape.h"

#include "map/Airspace.h"
#include "nav/Geodesy.h"

#include <algorithm>
#include <cmath>

// Both outputs are optional and stay untouched when the result is false.
bool AirspaceIsCircle(const uint8_t* base, uint32_t offset, Position* centre, uint16_t* radius) {
    AirspaceHeader head = ReadAirspaceHeader(base, offset);
    // The count is tested first, so no type byte is read from a record without elements.
    if (head.elementCount != 1 || ReadElementType(base, head.firstElementAt) != kCircleElement)
        return false;
    AirspaceCircle circle = ReadCircleElement(base, head.firstElementAt);
    if (centre) *centre = circle.centre;
    if (radius) *radius = circle.radius;
    return true;
}

void AppendArcPoints(Position start, Position end, Position centre, bool clockwise, int32_t zoomKm,
                     std::vector<Position>& out) {
    out.push_back(start);
    const double a1 = Bearing(start, centre);
    const double a2 = Bearing(end, centre);
    // Going clockwise from 6.0 to 0.5 radians gives -5.5, and adding a full turn makes it about
    // 0.78.
    double sweep = clockwise ? a2 - a1 : a1 - a2;
    if (sweep < 0.0) sweep += kTwoPi;
    // Start and end on one bearing: the file describes the whole circle.
    if (sweep == 0.0) sweep = kTwoPi;
    const double r = Distance(centre, start);
    // The step grows with the zoom value and shrinks with the radius. A zoom of 12 and a radius of
    // 10 give atan(0.1), about 0.0997, so a quarter circle gets 15 points between its ends, or
    // kMaxArcPoints if that is less.
    double step = std::atan2(static_cast<double>(zoomKm), 12.0 * r);
    const int n = step > 0.0 ? std::min(TruncToInt32(sweep / step), kMaxArcPoints) : 0;
    // The sign is applied only now, because the point count above needs a positive step.
    if (!clockwise) step = -step;
    for (int k = 1; k <= n; ++k) {
        out.push_back(MovedBy(centre, r, static_cast<float>((k * step + a1) * kRadianToDegree)));
    }
    out.push_back(end);
}

void AppendAirspaceOutline(const uint8_t* base, uint32_t offset, int32_t zoomKm,
                           std::vector<Position>& out) {
    AirspaceHeader head = ReadAirspaceHeader(base, offset);
    uint32_t element = head.firstElementAt;
    // The walk also stops when an element's successor cannot be found, whatever the count says.
    for (uint32_t i = 0; i < head.elementCount && element != kNoRecord; ++i) {
        switch (ReadElementType(base, element)) {
        case kPolygonElement: {
            uint32_t count = ReadPolygonPointCount(base, element);
            for (uint32_t k = 0; k < count; ++k) out.push_back(ReadPolygonPoint(base, element, k));
            break;
        }
        case kArcElement: {
            AirspaceArc arc = ReadArcElement(base, element);
            AppendArcPoints(arc.start, arc.end, arc.centre, arc.clockwise, zoomKm, out);
            break;
        }
        default: break;
        }
        element = NextElementOffset(base, element);
    }
}

// Notes on which sides of the point edges are found and reports inside only when all four sides
// have one.
bool PointInOutline(const std::vector<Position>& outline, int32_t lat, int32_t lon) {
    const size_t n = outline.size();
    if (n == 0) return false;
    bool north = false, south = false, east = false, west = false;
    for (size_t i = 0; i < n; ++i) {
        const Position& a = outline[i];
        // The remainder joins the last point back to the first, so the outline need not repeat its
        // start.
        const Position& b = outline[(i + 1) % n];
        const bool latBetween = (a.lat <= lat && lat <= b.lat) || (b.lat <= lat && lat <= a.lat);
        const bool lonBetween = (a.lon <= lon && lon <= b.lon) || (b.lon <= lon && lon <= a.lon);
        if (latBetween && a.lon > lon && b.lon > lon) {
            east = true;
        } else if (latBetween && a.lon < lon && b.lon < lon) {
            west = true;
        } else if (lonBetween && a.lat > lat && b.lat > lat) {
            north = true;
        } else if (lonBetween && a.lat < lat && b.lat < lat) {
            south = true;
        } else if (latBetween && lonBetween) {
            const Position& left = a.lon <= b.lon ? a : b;
            const Position& right = a.lon <= b.lon ? b : a;
            // A vertical edge through the point has an infinite (or undefined) slope; the
            // comparison below then fails and the edge counts as north of the point.
            const double s = (static_cast<double>(right.lat) - left.lat) /
                             (static_cast<double>(right.lon) - left.lon);
            // The edge's latitude at the point's longitude decides the side. For an edge from (lat
            // 0, lon 0) to (lat 10, lon 10) and a point at lat 2, lon 5, y is 5, so the edge lies
            // north of the point and, as it rises eastwards, also west.
            const double y = left.lat + (static_cast<double>(lon) - left.lon) * s;
            if (lat - y > 0.0) {
                south = true;
                (s > 0.0 ? east : west) = true;
            } else {
                north = true;
                (s > 0.0 ? west : east) = true;
            }
        }
    }
    return north && south && east && west;
}

bool PointInAirspace(const uint8_t* base, int32_t lat, int32_t lon, uint32_t offset,
                     int32_t zoomKm) {
    Position centre;
    uint16_t radius = 0;
    if (AirspaceIsCircle(base, offset, &centre, &radius)) {
        // A position exactly on the circle counts as inside, and the zoom value plays no part
        // here.
        return radius * 0.01 >= Distance(centre, Position{lat, lon});
    }
    std::vector<Position> outline;
    AppendAirspaceOutline(base, offset, zoomKm, outline);
    return PointInOutline(outline, lat, lon);
}
