// Task points and their zone geometry: the start and finish zones (line, circle, start arc), the
// racing turnpoint (cylinder with a 90-degree sector), the assigned areas (circle, annular
// segment) and the two point lists that hold a task's turnpoints or areas in flying order. Each
// object computes its bounding box when built, writes its stored byte form into the record
// store's page buffer, and is entered in its own grid when stored. Small record readers read
// single fields in place.
//
// Units: positions in 1/36000 degree; lengths and radii in 1/100 km; angles in 1/100 degree;
// elevations in metres.
//
// Stored forms (little endian, no gaps; a name is one length byte and up to 255 bytes):
//   zone (kinds 0-2):  0 kind, 1 lat, 5 lon, 9 elevation, 13 N, 14 name, then
//                      line: length, direction; circle: radius;
//                      arc: radius, halfAngle, direction, centre lat, centre lon
//                      (an arc's stored position is the middle of the arc).
//   turnpoint:         0 lat, 4 lon, 8 innerRadius, 12 outerRadius, 16 direction,
//                      20 elevation, 24 N, 25 name (no kind byte).
//   area (kinds 4, 5): 0 kind, 1 lat, 5 lon (a segment's middle), 9 N, 10 name, then
//                      circle: radius; segment: centre lat, centre lon, startAngle, endAngle,
//                      innerRadius, outerRadius.
//   point list:        0 list kind (0 turnpoints, 1 areas), 1 memoryBase, 5 count n (32 bit),
//                      9 the n handles.
//
// Record readers take the store base and a handle and read the bytes as they are; they do not
// check that the handle addresses a record of their kind. Every box they return is a Bounds
// (north, west, south, east by name). The offsets in taskrecord below are the only place that
// knows these layouts; the header readers read them and every other reader goes through those.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nav/Position.h"
#include "store/RecordStore.h"

// Kind code of zone, area and list records; also the order of the editor's point type list.
enum PointKind : uint8_t {
    kPointLine = 0,        // "S/F-Line", LineZone
    kPointCircle = 1,      // "S/F-Circle", CircleZone
    kPointArc = 2,         // "S-Arc", ArcZone
    kPointTurnpoint = 3,   // "Turnpoint", TurnpointZone
    kPointCircleArea = 4,  // "Circle", CircleArea
    kPointSegmentArea = 5, // "Segment", SegmentArea
};
inline constexpr int kPointKindCount = 6;
// The editor's label of a point kind, or "" for a code outside 0 ... 5.
const char* PointKindLabel(int32_t kind);

// Kind byte of a point list record.
inline constexpr uint8_t kTurnpointListKind = 0;
inline constexpr uint8_t kAreaListKind = 1;

// The memory base value that point lists and tasks record: the record area's place in the
// store's block (0 while no block is allocated). Records are always read through RecordBase();
// the recorded value is kept for the stored form only.
uint32_t StoreMemoryBase();

// Byte offsets of the four record kinds, from the record's handle; the parameters of a zone or
// an area count from the first byte after its name.
namespace taskrecord {
inline constexpr uint32_t kKind = 0; // zones, areas and lists
inline constexpr uint32_t kLatitude = 1;
inline constexpr uint32_t kLongitude = 5;
inline constexpr uint32_t kZoneElevation = 9;
inline constexpr uint32_t kZoneNameLength = 13;
inline constexpr uint32_t kLineLength = 0;
inline constexpr uint32_t kLineDirection = 4;
inline constexpr uint32_t kCircleRadius = 0;
inline constexpr uint32_t kArcRadius = 0;
inline constexpr uint32_t kArcHalfAngle = 4;
inline constexpr uint32_t kArcDirection = 8;
inline constexpr uint32_t kArcCentreLat = 12;
inline constexpr uint32_t kArcCentreLon = 16;
inline constexpr uint32_t kTurnpointLat = 0;
inline constexpr uint32_t kTurnpointLon = 4;
inline constexpr uint32_t kTurnpointInner = 8;
inline constexpr uint32_t kTurnpointOuter = 12;
inline constexpr uint32_t kTurnpointDirection = 16;
inline constexpr uint32_t kTurnpointElevation = 20;
inline constexpr uint32_t kTurnpointNameLength = 24;
inline constexpr uint32_t kAreaNameLength = 9;
inline constexpr uint32_t kAreaRadius = 0;
inline constexpr uint32_t kSegmentCentreLat = 0;
inline constexpr uint32_t kSegmentCentreLon = 4;
inline constexpr uint32_t kSegmentValues = 8; // start, end, inner, outer
inline constexpr uint32_t kListMemoryBase = 1;
inline constexpr uint32_t kListCount = 5;
inline constexpr uint32_t kListHandles = 9;
} // namespace taskrecord

// The common fields of a zone or area record, or of a turnpoint record, and where their name and
// parameters lie (record-area offsets).
struct TaskPointHeader {
    uint8_t kind = 0;      // zones and areas; a turnpoint has no kind byte (kPointTurnpoint)
    Position position;     // a segment's and an arc's middle
    int32_t elevation = 0; // zones and turnpoints
    uint32_t nameAt = 0;
    uint8_t nameLength = 0;
    uint32_t paramsAt = 0; // zones and areas: the first byte after the name
};
TaskPointHeader ReadZoneHeader(const uint8_t* base, uint32_t handle);
TaskPointHeader ReadAreaHeader(const uint8_t* base, uint32_t handle);
TaskPointHeader ReadTurnpointHeader(const uint8_t* base, uint32_t handle);

// True while a block is allocated and the handle addresses a byte already written in the record
// area: the test every reader of a handle from elsewhere (a task, a list) makes first.
bool ReadableRecord(uint32_t handle);
// A readable record whose kind byte is a start or finish zone (line, circle or arc).
bool ReadableZone(uint32_t handle);

// --- start and finish zones -----------------------------------------------------------------

class TaskZone {
public:
    Position position;     // reference point (line: middle; circle: centre; arc: middle of arc)
    int32_t elevation = 0; // metres
    Bounds bounds;         // the zone's box, set by the derived constructor
    std::string name;

    virtual PointKind kind() const = 0;
    virtual int32_t length() const = 0;    // 1/100 km; 0 for circles and arcs
    virtual int32_t direction() const = 0; // 1/100 degree; 0 for circles
    virtual int32_t size() const = 0;      // 1/100 km: a line's length, a circle's radius
    virtual ~TaskZone() = default;

    // Appends the zone record to the page buffer.
    void Write(PageBuffer& buffer) const;

protected:
    TaskZone(Position position, int32_t elevation, std::string name);
    TaskZone(const TaskZone&) = default;
    TaskZone& operator=(const TaskZone&) = default;

private:
    virtual void WriteParams(PageBuffer& buffer) const = 0;
};

// A line of `length`, crossed in `direction`; its position is the middle of the line.
class LineZone : public TaskZone {
public:
    LineZone(int32_t latitude, int32_t longitude, int32_t elevation, int32_t direction,
             int32_t length, std::string name);
    LineZone(const LineZone&) = default;

    PointKind kind() const override { return kPointLine; }
    int32_t length() const override { return length_; }
    int32_t direction() const override { return direction_; }
    int32_t size() const override { return length_; }

private:
    void WriteParams(PageBuffer& buffer) const override;
    int32_t length_ = 0;    // full length of the line
    int32_t direction_ = 0; // the course in which the line is crossed
};

class CircleZone : public TaskZone {
public:
    CircleZone(int32_t latitude, int32_t longitude, int32_t elevation, int32_t radius,
               std::string name);
    CircleZone(const CircleZone&) = default;

    PointKind kind() const override { return kPointCircle; }
    int32_t length() const override { return 0; }
    int32_t direction() const override { return 0; }
    int32_t size() const override { return radius; }

    int32_t radius = 0;

private:
    void WriteParams(PageBuffer& buffer) const override;
};

// The part of the circle of `radius` around `centre` whose bearings from the centre lie within
// halfAngle of direction + 180; it is crossed in `direction`, towards the centre.
class ArcZone : public TaskZone {
public:
    ArcZone(int32_t centreLatitude, int32_t centreLongitude, int32_t elevation, int32_t radius,
            int32_t direction, int32_t halfAngle, std::string name);
    ArcZone(const ArcZone&) = default;

    PointKind kind() const override { return kPointArc; }
    int32_t length() const override { return 0; }
    int32_t direction() const override { return direction_; }
    int32_t size() const override { return radius; }

    int32_t radius = 0;
    int32_t halfAngle = 0;
    Position centre;

private:
    void WriteParams(PageBuffer& buffer) const override;
    int32_t direction_ = 0;
};

// --- racing turnpoint -----------------------------------------------------------------------

// A cylinder of innerRadius with a 90-degree sector of outerRadius centred on `direction`.
struct TurnpointZone {
    Position position;
    int32_t innerRadius = 0; // R1
    int32_t outerRadius = 0; // R2
    int32_t direction = 0;   // central bearing of the sector, seen from the turnpoint
    int32_t elevation = 0;
    Position cornerNW; // the bounding box
    Position cornerSE;
    std::string name;

    TurnpointZone() = default;
    TurnpointZone(std::string name, int32_t latitude, int32_t longitude, int32_t innerRadius,
                  int32_t outerRadius, int32_t direction, int32_t elevation);

    Bounds bounds() const { return Bounds{cornerNW.lat, cornerNW.lon, cornerSE.lat, cornerSE.lon}; }
    void Write(PageBuffer& buffer) const;
};

// --- assigned areas -------------------------------------------------------------------------

class TaskArea {
public:
    Position position; // reference point, to which task distances are measured
    Bounds bounds;     // zero until the derived constructor sets it
    std::string name;

    virtual PointKind kind() const = 0;
    virtual int32_t radius() const = 0;
    virtual Position centre() const = 0;
    virtual int32_t startAngle() const = 0;
    virtual int32_t endAngle() const = 0;
    virtual int32_t innerRadius() const = 0;
    virtual int32_t outerRadius() const = 0;
    virtual ~TaskArea() = default;

    // Appends the area record to the page buffer.
    void Write(PageBuffer& buffer) const;

protected:
    TaskArea(Position position, std::string name);
    TaskArea(const TaskArea&) = default;
    TaskArea& operator=(const TaskArea&) = default;

private:
    virtual void WriteParams(PageBuffer& buffer) const = 0;
};

class CircleArea : public TaskArea {
public:
    CircleArea(std::string name, int32_t latitude, int32_t longitude, int32_t radius);
    CircleArea(const CircleArea&) = default;

    PointKind kind() const override { return kPointCircleArea; }
    int32_t radius() const override { return radius_; }
    Position centre() const override { return Position{}; }
    int32_t startAngle() const override { return 0; }
    int32_t endAngle() const override { return 0; }
    int32_t innerRadius() const override { return 0; }
    int32_t outerRadius() const override { return 0; }

private:
    void WriteParams(PageBuffer& buffer) const override;
    int32_t radius_ = 0;
};

// The ring between innerRadius and outerRadius around centre, clockwise from startAngle to
// endAngle; its position is the middle of that region.
class SegmentArea : public TaskArea {
public:
    SegmentArea(std::string name, int32_t centreLatitude, int32_t centreLongitude,
                int32_t startAngle, int32_t endAngle, int32_t innerRadius, int32_t outerRadius);
    SegmentArea(const SegmentArea&) = default;

    PointKind kind() const override { return kPointSegmentArea; }
    int32_t radius() const override { return 0; }
    Position centre() const override { return centre_; }
    int32_t startAngle() const override { return startAngle_; }
    int32_t endAngle() const override { return endAngle_; }
    int32_t innerRadius() const override { return innerRadius_; }
    int32_t outerRadius() const override { return outerRadius_; }

private:
    void WriteParams(PageBuffer& buffer) const override;
    Position centre_;
    int32_t startAngle_ = 0;
    int32_t endAngle_ = 0;
    int32_t innerRadius_ = 0;
    int32_t outerRadius_ = 0;
};

// --- point lists ----------------------------------------------------------------------------

// The handles of a task's turnpoints or areas in flying order. Positions and boxes are read from
// the records through RecordBase(); a handle that addresses no stored record reads as (0, 0) and
// adds nothing to the box.
class PointList {
public:
    uint32_t memoryBase = 0;
    std::vector<uint32_t> handles;

    explicit PointList(uint32_t memoryBase);
    PointList(const PointList&) = default;
    PointList& operator=(const PointList&) = default;
    virtual ~PointList() = default;

    std::vector<uint32_t>& items() { return handles; }
    const std::vector<uint32_t>& items() const { return handles; }
    uint32_t count() const { return static_cast<uint32_t>(handles.size()); }
    void append(uint32_t handle) { handles.push_back(handle); }
    // The i-th handle, or kNoRecord when i is past the end.
    uint32_t item(size_t i) const { return i < handles.size() ? handles[i] : kNoRecord; }
    // The stored position of the i-th point (a turnpoint, or an area's reference point);
    // (0, 0) when i is past the end.
    virtual Position itemPosition(size_t i) const = 0;
    // Computes the box, keeps it (lastBounds) and returns it. A list without readable points
    // has no box: all four values are 0 and hasBounds() is false.
    virtual Bounds bounds() = 0;
    virtual uint8_t kind() const = 0;
    void clear() { handles.clear(); }

    // The box the last bounds() call computed (zero before the first), and whether that call
    // found any readable point.
    const Bounds& lastBounds() const { return bounds_; }
    bool hasBounds() const { return hasBounds_; }

    // Appends the list record to the page buffer.
    void Write(PageBuffer& buffer) const;

protected:
    Bounds bounds_;
    bool hasBounds_ = false;
};

// Turnpoint records; the box spans the turnpoints' positions (not their sectors).
class TurnpointList : public PointList {
public:
    explicit TurnpointList(uint32_t memoryBase = 0) : PointList(memoryBase) {}
    Position itemPosition(size_t i) const override;
    Bounds bounds() override;
    uint8_t kind() const override { return kTurnpointListKind; }
};

// Area records; the box is the union of the areas' boxes.
class AreaList : public PointList {
public:
    explicit AreaList(uint32_t memoryBase = 0) : PointList(memoryBase) {}
    Position itemPosition(size_t i) const override;
    Bounds bounds() override;
    uint8_t kind() const override { return kAreaListKind; }
};

// --- sizes ----------------------------------------------------------------------------------

// The widest zone a task takes: a radius, or a line's length, of 100 km (1/100 km), the most the
// task page's fields take. A wider one (a file's or a kept state's circle of 20 000 km) means no
// task, and its box would reach round the world.
inline constexpr int32_t kMaxZoneSize = 10000;
// Whether every radius and length of the zone lies within 0 ... kMaxZoneSize.
bool ZoneSizeFits(const TaskZone& zone);
bool ZoneSizeFits(const TurnpointZone& turnpoint);
bool ZoneSizeFits(const TaskArea& area);

// --- storing --------------------------------------------------------------------------------
// Each writes the record, commits it and enters the handle in the kind's grid: a zone in the
// cell of its position, a turnpoint in every cell of its box, an area in every cell of its box,
// a list (after computing bounds()) in every cell of its box. Returns the handle, or kNoRecord
// when the store refuses the record or the zone is wider than a task takes (ZoneSizeFits):
// nothing is written or entered then.
uint32_t StoreZone(const TaskZone& zone);
uint32_t StoreTurnpoint(const TurnpointZone& turnpoint);
uint32_t StoreTaskArea(const TaskArea& area);
uint32_t StorePointList(PointList& list);

// --- record readers -------------------------------------------------------------------------

// Byte 0 of a zone, area or list record.
uint8_t RecordKind(const uint8_t* base, uint32_t handle);
// Bytes 1-8 of a zone or area record.
Position RecordPosition(const uint8_t* base, uint32_t handle);

std::string ZoneName(const uint8_t* base, uint32_t handle);
int32_t ZoneElevation(const uint8_t* base, uint32_t handle);
// The first, second and third 4-byte values after the name (line: length, direction;
// circle: radius; arc: radius, halfAngle, direction).
int32_t ZoneParam1(const uint8_t* base, uint32_t handle);
int32_t ZoneParam2(const uint8_t* base, uint32_t handle);
int32_t ZoneParam3(const uint8_t* base, uint32_t handle);
// The full zone of the kind in byte 0 (an arc is rebuilt from its centre); nullptr for any
// other kind byte.
std::unique_ptr<TaskZone> ReadZone(const uint8_t* base, uint32_t handle);
// The zone's box; all four 0 for a kind byte other than 0, 1, 2.
Bounds ZoneBounds(const uint8_t* base, uint32_t handle);

// Bytes 0-7 (also the position of a waypoint or airfield record).
Position TurnpointPosition(const uint8_t* base, uint32_t handle);
std::string TurnpointName(const uint8_t* base, uint32_t handle);
int32_t TurnpointInnerRadius(const uint8_t* base, uint32_t handle);
int32_t TurnpointOuterRadius(const uint8_t* base, uint32_t handle);
int32_t TurnpointDirection(const uint8_t* base, uint32_t handle);
int32_t TurnpointElevation(const uint8_t* base, uint32_t handle);
TurnpointZone ReadTurnpoint(const uint8_t* base, uint32_t handle);
Bounds TurnpointBounds(const uint8_t* base, uint32_t handle);

std::string AreaName(const uint8_t* base, uint32_t handle);
int32_t AreaRadius(const uint8_t* base, uint32_t handle);
Position AreaCentre(const uint8_t* base, uint32_t handle);
struct SegmentValues {
    int32_t startAngle = 0;
    int32_t endAngle = 0;
    int32_t innerRadius = 0;
    int32_t outerRadius = 0;
};
SegmentValues AreaSegmentValues(const uint8_t* base, uint32_t handle);
// Kind byte 4 reads as a circle, every other kind as a segment.
std::unique_ptr<TaskArea> ReadArea(const uint8_t* base, uint32_t handle);
Bounds AreaBounds(const uint8_t* base, uint32_t handle);

// Byte 5 alone: the low byte of the count.
uint8_t ListCount(const uint8_t* base, uint32_t handle);
// The full 32-bit count of bytes 5-8.
uint32_t ListFullCount(const uint8_t* base, uint32_t handle);
// The list with its memoryBase and handles. A count that runs past the written record area is
// cut to the handles that were written.
TurnpointList ReadTurnpointList(const uint8_t* base, uint32_t handle);
AreaList ReadAreaList(const uint8_t* base, uint32_t handle);
// Byte 0 decides: 0 reads a turnpoint list, anything else an area list; then its bounds().
Bounds ListBounds(const uint8_t* base, uint32_t handle);
// 9 + 4n bytes.
uint32_t PointListRecordSize(const uint8_t* base, uint32_t handle);
