// An airspace's outline as the map draws it and the containment test of the airspace
// information: polygon points as stored, arcs re-approximated for the zoom width so that their
// chords stay about 20 pixels long at any zoom.
#pragma once

#include <cstdint>
#include <vector>

#include "nav/Position.h"

// True when the record is a single circle; its centre and radius (10 m units) are then set.
bool AirspaceIsCircle(const uint8_t* base, uint32_t offset, Position* centre, uint16_t* radius);

// Appends the outline of the record's polygon and arc elements, in element order, to `out`
// (circles among several elements are skipped). An arc gives its start point, the points
// between, then its end point; one whose start and end lie on the same bearing from its centre
// is taken as a full circle.
void AppendAirspaceOutline(const uint8_t* base, uint32_t offset, int32_t zoomKm,
                           std::vector<Position>& out);

// Appends the points of one arc (start, the points between, end). An arc keeps at most
// kMaxArcPoints points between its ends: only an arc far larger than the canvas reaches that,
// and its chords then still lie within a pixel of the arc.
inline constexpr int kMaxArcPoints = 4096;
void AppendArcPoints(Position start, Position end, Position centre, bool clockwise, int32_t zoomKm,
                     std::vector<Position>& out);

// The edge test of the airspace information: a single circle holds the point when its radius
// reaches it (boundary included); any other airspace when its outline (for this zoom width) has
// edges on all four sides of the point.
bool PointInAirspace(const uint8_t* base, int32_t lat, int32_t lon, uint32_t offset,
                     int32_t zoomKm);
// The four-sides test on an outline.
bool PointInOutline(const std::vector<Position>& outline, int32_t lat, int32_t lon);
