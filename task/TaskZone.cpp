#include "task/TaskZone.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "task/TaskData.h"

namespace {

using namespace taskrecord;

uint32_t ZoneParamsAt(const uint8_t* base, uint32_t handle) {
    return ReadZoneHeader(base, handle).paramsAt;
}

uint32_t AreaParamsAt(const uint8_t* base, uint32_t handle) {
    return ReadAreaHeader(base, handle).paramsAt;
}

// Angle in degrees brought into [0, 360).
double Normal360(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0.0) r += 360.0;
    return r >= 360.0 ? 0.0 : r;
}

// Smallest angle between two bearings, 0 ... 180.
double AngularDistance(double a, double b) {
    double d = Normal360(a - b);
    return d > 180.0 ? 360.0 - d : d;
}

// True when bearing c lies clockwise from `from` to `to`, both edges included.
bool ClockwiseBetween(double c, double from, double to) {
    return Normal360(c - from) <= Normal360(to - from);
}

// Grows a box (or starts it when `any` is false) to hold p.
void Include(Bounds& box, bool& any, const Position& p) {
    if (!any) {
        box = Bounds{p.lat, p.lon, p.lat, p.lon};
        any = true;
        return;
    }
    box.north = std::max(box.north, p.lat);
    box.south = std::min(box.south, p.lat);
    box.west = std::min(box.west, p.lon);
    box.east = std::max(box.east, p.lon);
}

void IncludeBox(Bounds& box, bool& any, const Bounds& other) {
    Include(box, any, Position{other.north, other.west});
    Include(box, any, Position{other.south, other.east});
}

// 2 x centre - edge, the point mirrored through the centre, formed in 64 bits and held at the
// coordinate range: a corrupt record can hold a centre far outside the world.
int32_t MirrorThrough(int32_t centre, int32_t edge) {
    const int64_t v = 2 * int64_t{centre} - edge;
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The box of a circle of radius r km around p: NW by moving west then north, SE by moving east
// then south.
Bounds CircleBounds(const Position& p, double r) {
    Position nw = MovedBy(MovedBy(p, r, 270.0f), r, 0.0f);
    Position se = MovedBy(MovedBy(p, r, 90.0f), r, 180.0f);
    return Bounds{nw.lat, nw.lon, se.lat, se.lon};
}

// A handle whose first byte lies in the written record area (records are read through the one
// record base shared by every database).
bool Readable(uint32_t handle) {
    return RecordBase() != nullptr && IsStoredOffset(handle);
}

// Number of handles of the list at `handle` that were actually written.
uint32_t WrittenHandles(const uint8_t* base, uint32_t handle) {
    uint32_t count = ListFullCount(base, handle);
    uint64_t first = uint64_t{handle} + kListHandles;
    uint64_t end = RecordArea().writeOffset;
    uint64_t room = end > first ? (end - first) / 4 : 0;
    return static_cast<uint32_t>(std::min<uint64_t>(count, room));
}

template <typename List> List ReadList(const uint8_t* base, uint32_t handle) {
    List list(LoadU32(base, handle + kListMemoryBase));
    uint32_t n = WrittenHandles(base, handle);
    list.handles.reserve(n);
    for (uint32_t i = 0; i < n; ++i) list.append(LoadU32(base, handle + kListHandles + 4 * i));
    return list;
}

uint32_t Commit(Database& db, const Bounds& box) {
    uint32_t handle = Flush(RecordArea());
    if (handle == kNoRecord) return kNoRecord;
    AddToCells(db, handle, box.north, box.west, box.south, box.east);
    return handle;
}

} // namespace

const char* PointKindLabel(int32_t kind) {
    static const char* const kLabels[kPointKindCount] = {"S/F-Line",  "S/F-Circle", "S-Arc",
                                                         "Turnpoint", "Circle",     "Segment"};
    return kind >= 0 && kind < kPointKindCount ? kLabels[kind] : "";
}

uint32_t StoreMemoryBase() {
    return RecordBase() != nullptr ? kRecordAreaStart : 0;
}

// --- zones ----------------------------------------------------------------------------------

TaskZone::TaskZone(Position position, int32_t elevation, std::string name)
    : position(position),
      elevation(elevation), bounds{position.lat, position.lon, position.lat, position.lon},
      name(std::move(name)) {}

void TaskZone::Write(PageBuffer& buffer) const {
    PutU8(buffer, kind());
    PutI32(buffer, position.lat);
    PutI32(buffer, position.lon);
    PutI32(buffer, elevation);
    PutText(buffer, name);
    WriteParams(buffer);
}

LineZone::LineZone(int32_t latitude, int32_t longitude, int32_t elevation, int32_t direction,
                   int32_t length, std::string name)
    : TaskZone(Position{latitude, longitude}, elevation, std::move(name)), length_(length),
      direction_(direction) {
    // The box uses whole degrees of the direction; the gate keeps the fractions.
    const double half = length * 0.005;
    const float b = static_cast<float>(direction / 100);
    Position e1 = MovedBy(position, half, b - 90.0f);
    Position e2 = MovedBy(position, half, b + 90.0f);
    bounds = Bounds{std::max(e1.lat, e2.lat), std::min(e1.lon, e2.lon), std::min(e1.lat, e2.lat),
                    std::max(e1.lon, e2.lon)};
}

void LineZone::WriteParams(PageBuffer& buffer) const {
    PutI32(buffer, length_);
    PutI32(buffer, direction_);
}

CircleZone::CircleZone(int32_t latitude, int32_t longitude, int32_t elevation, int32_t radius,
                       std::string name)
    : TaskZone(Position{latitude, longitude}, elevation, std::move(name)), radius(radius) {
    bounds = CircleBounds(position, radius * 0.01);
}

void CircleZone::WriteParams(PageBuffer& buffer) const {
    PutI32(buffer, radius);
}

ArcZone::ArcZone(int32_t centreLatitude, int32_t centreLongitude, int32_t elevation, int32_t radius,
                 int32_t direction, int32_t halfAngle, std::string name)
    : TaskZone(Position{centreLatitude, centreLongitude}, elevation, std::move(name)),
      radius(radius), halfAngle(halfAngle), centre{centreLatitude, centreLongitude},
      direction_(direction) {
    const double r = radius * 0.01;
    const double a = direction * 0.01;
    const double h = halfAngle * 0.01;
    const double middle = a + 180.0;
    position = MovedBy(centre, r, static_cast<float>(middle));
    bool any = false;
    Include(bounds, any, MovedBy(centre, r, static_cast<float>(middle - h)));
    Include(bounds, any, MovedBy(centre, r, static_cast<float>(middle + h)));
    // The arc's extreme points in the directions its bearings reach.
    const int32_t northLat = MovedBy(centre, r, 0.0f).lat;
    const int32_t eastLon = MovedBy(centre, r, 90.0f).lon;
    auto onArc = [&](double bearing) { return AngularDistance(bearing, middle) <= h; };
    if (onArc(0.0)) bounds.north = std::max(bounds.north, northLat);
    if (onArc(180.0)) bounds.south = std::min(bounds.south, MirrorThrough(centre.lat, northLat));
    if (onArc(90.0)) bounds.east = std::max(bounds.east, eastLon);
    if (onArc(270.0)) bounds.west = std::min(bounds.west, MirrorThrough(centre.lon, eastLon));
}

void ArcZone::WriteParams(PageBuffer& buffer) const {
    PutI32(buffer, radius);
    PutI32(buffer, halfAngle);
    PutI32(buffer, direction_);
    PutI32(buffer, centre.lat);
    PutI32(buffer, centre.lon);
}

// --- turnpoint ------------------------------------------------------------------------------

TurnpointZone::TurnpointZone(std::string name, int32_t latitude, int32_t longitude,
                             int32_t innerRadius, int32_t outerRadius, int32_t direction,
                             int32_t elevation)
    : position{latitude, longitude}, innerRadius(innerRadius), outerRadius(outerRadius),
      direction(direction), elevation(elevation), name(std::move(name)) {
    const double r1 = innerRadius * 0.01;
    const double r2 = outerRadius * 0.01;
    const double alpha = direction * 0.01;
    auto sinDeg = [](double d) { return std::sin(d * kDegreeToRadian); };
    auto cosDeg = [](double d) { return std::cos(d * kDegreeToRadian); };
    constexpr float kNorth = 0.0f, kEast = 90.0f, kSouth = 180.0f, kWest = 270.0f;
    // The two moves of each corner, in order: the box reaches R2 in the quadrant the sector
    // points to, R1 in the opposite direction and at least R1 sideways.
    struct Move {
        float bearing;
        double km;
    };
    Move nw[2], se[2];
    const int32_t a = direction;
    if ((a >= 0 && a < 4500) || (a >= 31500 && a <= 36000)) {
        nw[0] = {kNorth, r2};
        nw[1] = {kWest, std::max(r1, -r2 * sinDeg(alpha - 45.0))};
        se[0] = {kSouth, r1};
        se[1] = {kEast, std::max(r1, r2 * sinDeg(alpha + 45.0))};
    } else if (a >= 4500 && a < 13500) {
        nw[0] = {kWest, r1};
        nw[1] = {kNorth, std::max(r1, r2 * cosDeg(alpha - 45.0))};
        se[0] = {kEast, r2};
        se[1] = {kSouth, std::max(r1, -r2 * cosDeg(alpha + 45.0))};
    } else if (a >= 13500 && a < 22500) {
        nw[0] = {kNorth, r1};
        nw[1] = {kWest, std::max(r1, -r2 * sinDeg(alpha + 45.0))};
        se[0] = {kSouth, r2};
        se[1] = {kEast, std::max(r1, r2 * sinDeg(alpha - 45.0))};
    } else {
        nw[0] = {kWest, r2};
        nw[1] = {kNorth, std::max(r1, r2 * cosDeg(alpha + 45.0))};
        se[0] = {kEast, r1};
        se[1] = {kSouth, std::max(r1, -r2 * cosDeg(alpha - 45.0))};
    }
    cornerNW = MovedBy(MovedBy(position, nw[0].km, nw[0].bearing), nw[1].km, nw[1].bearing);
    cornerSE = MovedBy(MovedBy(position, se[0].km, se[0].bearing), se[1].km, se[1].bearing);
}

void TurnpointZone::Write(PageBuffer& buffer) const {
    PutI32(buffer, position.lat);
    PutI32(buffer, position.lon);
    PutI32(buffer, innerRadius);
    PutI32(buffer, outerRadius);
    PutI32(buffer, direction);
    PutI32(buffer, elevation);
    PutText(buffer, name);
}

// --- areas ----------------------------------------------------------------------------------

TaskArea::TaskArea(Position position, std::string name)
    : position(position), name(std::move(name)) {}

void TaskArea::Write(PageBuffer& buffer) const {
    PutU8(buffer, kind());
    PutI32(buffer, position.lat);
    PutI32(buffer, position.lon);
    PutText(buffer, name);
    WriteParams(buffer);
}

CircleArea::CircleArea(std::string name, int32_t latitude, int32_t longitude, int32_t radius)
    : TaskArea(Position{latitude, longitude}, std::move(name)), radius_(radius) {
    bounds = CircleBounds(position, radius * 0.01);
}

void CircleArea::WriteParams(PageBuffer& buffer) const {
    PutI32(buffer, radius_);
}

SegmentArea::SegmentArea(std::string name, int32_t centreLatitude, int32_t centreLongitude,
                         int32_t startAngle, int32_t endAngle, int32_t innerRadius,
                         int32_t outerRadius)
    : TaskArea(Position{centreLatitude, centreLongitude}, std::move(name)),
      centre_{centreLatitude, centreLongitude}, startAngle_(startAngle), endAngle_(endAngle),
      innerRadius_(innerRadius), outerRadius_(outerRadius) {
    const double a1 = startAngle * 0.01;
    const double a2 = endAngle * 0.01;
    const double ri = innerRadius * 0.01;
    const double ro = outerRadius * 0.01;
    double sum = a1 + a2;
    if (a1 > a2) sum += 360.0;
    double m = sum / 2.0;
    if (m >= 360.0) m -= 360.0;
    position = MovedBy(centre_, (ri + ro) / 2.0, static_cast<float>(m));
    bool any = false;
    for (double r : {ri, ro}) {
        Include(bounds, any, MovedBy(centre_, r, static_cast<float>(a1)));
        Include(bounds, any, MovedBy(centre_, r, static_cast<float>(a2)));
    }
    for (float cardinal : {0.0f, 90.0f, 180.0f, 270.0f}) {
        if (ClockwiseBetween(cardinal, a1, a2))
            Include(bounds, any, MovedBy(centre_, ro, cardinal));
    }
}

void SegmentArea::WriteParams(PageBuffer& buffer) const {
    PutI32(buffer, centre_.lat);
    PutI32(buffer, centre_.lon);
    PutI32(buffer, startAngle_);
    PutI32(buffer, endAngle_);
    PutI32(buffer, innerRadius_);
    PutI32(buffer, outerRadius_);
}

// --- point lists ----------------------------------------------------------------------------

PointList::PointList(uint32_t memoryBase) : memoryBase(memoryBase) {
    handles.reserve(10);
}

void PointList::Write(PageBuffer& buffer) const {
    PutU8(buffer, kind());
    PutU32(buffer, memoryBase);
    PutU32(buffer, count());
    for (uint32_t h : handles) PutU32(buffer, h);
}

Position TurnpointList::itemPosition(size_t i) const {
    uint32_t h = item(i);
    return Readable(h) ? TurnpointPosition(RecordBase(), h) : Position{};
}

Bounds TurnpointList::bounds() {
    Bounds box;
    bool any = false;
    for (uint32_t h : handles) {
        if (Readable(h)) Include(box, any, TurnpointPosition(RecordBase(), h));
    }
    bounds_ = box;
    hasBounds_ = any;
    return bounds_;
}

Position AreaList::itemPosition(size_t i) const {
    uint32_t h = item(i);
    return Readable(h) ? RecordPosition(RecordBase(), h) : Position{};
}

Bounds AreaList::bounds() {
    Bounds box;
    bool any = false;
    for (uint32_t h : handles) {
        if (Readable(h)) IncludeBox(box, any, AreaBounds(RecordBase(), h));
    }
    bounds_ = box;
    hasBounds_ = any;
    return bounds_;
}

// --- sizes ----------------------------------------------------------------------------------

namespace {

bool SizeFits(int32_t size) {
    return size >= 0 && size <= kMaxZoneSize;
}

} // namespace

bool ZoneSizeFits(const TaskZone& zone) {
    return SizeFits(zone.size());
}

bool ZoneSizeFits(const TurnpointZone& turnpoint) {
    return SizeFits(turnpoint.innerRadius) && SizeFits(turnpoint.outerRadius);
}

bool ZoneSizeFits(const TaskArea& area) {
    return SizeFits(area.radius()) && SizeFits(area.innerRadius()) && SizeFits(area.outerRadius());
}

// --- storing --------------------------------------------------------------------------------

uint32_t StoreZone(const TaskZone& zone) {
    if (!ZoneSizeFits(zone)) return kNoRecord;
    DiscardPageBuffer(StorePageBuffer());
    zone.Write(StorePageBuffer());
    const Position& p = zone.position;
    return Commit(ZoneDatabase(), Bounds{p.lat, p.lon, p.lat, p.lon});
}

uint32_t StoreTurnpoint(const TurnpointZone& turnpoint) {
    if (!ZoneSizeFits(turnpoint)) return kNoRecord;
    DiscardPageBuffer(StorePageBuffer());
    turnpoint.Write(StorePageBuffer());
    return Commit(TurnpointDatabase(), turnpoint.bounds());
}

uint32_t StoreTaskArea(const TaskArea& area) {
    if (!ZoneSizeFits(area)) return kNoRecord;
    DiscardPageBuffer(StorePageBuffer());
    area.Write(StorePageBuffer());
    return Commit(AreaDatabase(), area.bounds);
}

uint32_t StorePointList(PointList& list) {
    Bounds box = list.bounds();
    DiscardPageBuffer(StorePageBuffer());
    list.Write(StorePageBuffer());
    return Commit(PointListDatabase(), box);
}

// --- readers --------------------------------------------------------------------------------

namespace {

// A zone or area record: kind, position, then (zones) the elevation, then the name.
TaskPointHeader ReadKindPositionName(const uint8_t* base, uint32_t handle, uint32_t nameLengthAt) {
    TaskPointHeader h;
    h.kind = LoadU8(base, handle + kKind);
    h.position = Position{LoadI32(base, handle + kLatitude), LoadI32(base, handle + kLongitude)};
    h.nameLength = LoadU8(base, handle + nameLengthAt);
    h.nameAt = handle + nameLengthAt + 1;
    h.paramsAt = h.nameAt + h.nameLength;
    return h;
}

} // namespace

TaskPointHeader ReadZoneHeader(const uint8_t* base, uint32_t handle) {
    TaskPointHeader h = ReadKindPositionName(base, handle, kZoneNameLength);
    h.elevation = LoadI32(base, handle + kZoneElevation);
    return h;
}

TaskPointHeader ReadAreaHeader(const uint8_t* base, uint32_t handle) {
    return ReadKindPositionName(base, handle, kAreaNameLength);
}

TaskPointHeader ReadTurnpointHeader(const uint8_t* base, uint32_t handle) {
    TaskPointHeader h;
    h.kind = kPointTurnpoint;
    h.position =
        Position{LoadI32(base, handle + kTurnpointLat), LoadI32(base, handle + kTurnpointLon)};
    h.elevation = LoadI32(base, handle + kTurnpointElevation);
    h.nameLength = LoadU8(base, handle + kTurnpointNameLength);
    h.nameAt = handle + kTurnpointNameLength + 1;
    h.paramsAt = handle + kTurnpointInner;
    return h;
}

bool ReadableRecord(uint32_t handle) {
    return Readable(handle);
}

bool ReadableZone(uint32_t handle) {
    if (!Readable(handle)) return false;
    const uint8_t kind = RecordKind(RecordBase(), handle);
    return kind == kPointLine || kind == kPointCircle || kind == kPointArc;
}

uint8_t RecordKind(const uint8_t* base, uint32_t handle) {
    return LoadU8(base, handle + kKind);
}

Position RecordPosition(const uint8_t* base, uint32_t handle) {
    return Position{LoadI32(base, handle + kLatitude), LoadI32(base, handle + kLongitude)};
}

std::string ZoneName(const uint8_t* base, uint32_t handle) {
    const TaskPointHeader h = ReadZoneHeader(base, handle);
    return LoadText(base, h.nameAt, h.nameLength);
}

int32_t ZoneElevation(const uint8_t* base, uint32_t handle) {
    return LoadI32(base, handle + kZoneElevation);
}

int32_t ZoneParam1(const uint8_t* base, uint32_t handle) {
    return LoadI32(base, ZoneParamsAt(base, handle));
}

int32_t ZoneParam2(const uint8_t* base, uint32_t handle) {
    return LoadI32(base, ZoneParamsAt(base, handle) + 4);
}

int32_t ZoneParam3(const uint8_t* base, uint32_t handle) {
    return LoadI32(base, ZoneParamsAt(base, handle) + 8);
}

std::unique_ptr<TaskZone> ReadZone(const uint8_t* base, uint32_t handle) {
    const TaskPointHeader h = ReadZoneHeader(base, handle);
    const Position p = h.position;
    const uint32_t at = h.paramsAt;
    const std::string name = LoadText(base, h.nameAt, h.nameLength);
    switch (h.kind) {
    case kPointLine:
        return std::make_unique<LineZone>(p.lat, p.lon, h.elevation,
                                          LoadI32(base, at + kLineDirection),
                                          LoadI32(base, at + kLineLength), name);
    case kPointCircle:
        return std::make_unique<CircleZone>(p.lat, p.lon, h.elevation,
                                            LoadI32(base, at + kCircleRadius), name);
    case kPointArc:
        // Rebuilt from its centre; the stored middle of the arc is not used.
        return std::make_unique<ArcZone>(
            LoadI32(base, at + kArcCentreLat), LoadI32(base, at + kArcCentreLon), h.elevation,
            LoadI32(base, at + kArcRadius), LoadI32(base, at + kArcDirection),
            LoadI32(base, at + kArcHalfAngle), name);
    default: return nullptr;
    }
}

Bounds ZoneBounds(const uint8_t* base, uint32_t handle) {
    std::unique_ptr<TaskZone> zone = ReadZone(base, handle);
    return zone ? zone->bounds : Bounds{};
}

Position TurnpointPosition(const uint8_t* base, uint32_t handle) {
    return ReadTurnpointHeader(base, handle).position;
}

std::string TurnpointName(const uint8_t* base, uint32_t handle) {
    const TaskPointHeader h = ReadTurnpointHeader(base, handle);
    return LoadText(base, h.nameAt, h.nameLength);
}

int32_t TurnpointInnerRadius(const uint8_t* base, uint32_t handle) {
    return LoadI32(base, handle + kTurnpointInner);
}

int32_t TurnpointOuterRadius(const uint8_t* base, uint32_t handle) {
    return LoadI32(base, handle + kTurnpointOuter);
}

int32_t TurnpointDirection(const uint8_t* base, uint32_t handle) {
    return LoadI32(base, handle + kTurnpointDirection);
}

int32_t TurnpointElevation(const uint8_t* base, uint32_t handle) {
    return ReadTurnpointHeader(base, handle).elevation;
}

TurnpointZone ReadTurnpoint(const uint8_t* base, uint32_t handle) {
    const Position p = TurnpointPosition(base, handle);
    return TurnpointZone(TurnpointName(base, handle), p.lat, p.lon,
                         TurnpointInnerRadius(base, handle), TurnpointOuterRadius(base, handle),
                         TurnpointDirection(base, handle), TurnpointElevation(base, handle));
}

Bounds TurnpointBounds(const uint8_t* base, uint32_t handle) {
    return ReadTurnpoint(base, handle).bounds();
}

std::string AreaName(const uint8_t* base, uint32_t handle) {
    const TaskPointHeader h = ReadAreaHeader(base, handle);
    return LoadText(base, h.nameAt, h.nameLength);
}

int32_t AreaRadius(const uint8_t* base, uint32_t handle) {
    return LoadI32(base, AreaParamsAt(base, handle) + kAreaRadius);
}

Position AreaCentre(const uint8_t* base, uint32_t handle) {
    const uint32_t at = AreaParamsAt(base, handle);
    return Position{LoadI32(base, at + kSegmentCentreLat), LoadI32(base, at + kSegmentCentreLon)};
}

SegmentValues AreaSegmentValues(const uint8_t* base, uint32_t handle) {
    const uint32_t at = AreaParamsAt(base, handle) + kSegmentValues;
    return SegmentValues{LoadI32(base, at), LoadI32(base, at + 4), LoadI32(base, at + 8),
                         LoadI32(base, at + 12)};
}

std::unique_ptr<TaskArea> ReadArea(const uint8_t* base, uint32_t handle) {
    if (RecordKind(base, handle) == kPointCircleArea) {
        const Position p = RecordPosition(base, handle);
        return std::make_unique<CircleArea>(AreaName(base, handle), p.lat, p.lon,
                                            AreaRadius(base, handle));
    }
    const Position c = AreaCentre(base, handle);
    const SegmentValues s = AreaSegmentValues(base, handle);
    return std::make_unique<SegmentArea>(AreaName(base, handle), c.lat, c.lon, s.startAngle,
                                         s.endAngle, s.innerRadius, s.outerRadius);
}

Bounds AreaBounds(const uint8_t* base, uint32_t handle) {
    return ReadArea(base, handle)->bounds;
}

uint8_t ListCount(const uint8_t* base, uint32_t handle) {
    return LoadU8(base, handle + kListCount);
}

uint32_t ListFullCount(const uint8_t* base, uint32_t handle) {
    return LoadU32(base, handle + kListCount);
}

TurnpointList ReadTurnpointList(const uint8_t* base, uint32_t handle) {
    return ReadList<TurnpointList>(base, handle);
}

AreaList ReadAreaList(const uint8_t* base, uint32_t handle) {
    return ReadList<AreaList>(base, handle);
}

Bounds ListBounds(const uint8_t* base, uint32_t handle) {
    if (RecordKind(base, handle) == kTurnpointListKind)
        return ReadTurnpointList(base, handle).bounds();
    return ReadAreaList(base, handle).bounds();
}

uint32_t PointListRecordSize(const uint8_t* base, uint32_t handle) {
    return kListHandles + 4 * ListFullCount(base, handle);
}
