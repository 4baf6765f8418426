// The airspace model: an airspace is assembled during import as an Airspace with a geometry of
// polygon, arc and circle elements, written once as a variable-length record into the record
// store and entered into every one-degree cell of the airspace grid that its bounds touch.
// Afterwards it is only read in place, through the readers below.
//
// Stored record, little endian, no gaps:
//   0 bounds north, west, south, east (signed 32-bit each)   16 class (1 byte)
//   17 lower limit (signed 32-bit, feet)   21 lower reference (1 byte)
//   22 upper limit (signed 32-bit, feet, -1 unlimited)   26 upper reference (1 byte)
//   27 reserved (4 bytes, 0)   31 name length L   32 name (L bytes)
//   32+L element count (unsigned 16-bit)   34+L the elements, each starting with its type byte:
//   polygon 0: point count (unsigned 32-bit), then (lat, lon) pairs; a polygon without points
//              writes nothing at all
//   arc 1:     start, end, centre (lat, lon each), clockwise byte (1 or 0)
//   circle 2:  centre (lat, lon), radius (unsigned 16-bit, 10 m units)
// Names longer than 127 bytes are stored cut to their first 127 bytes.
//
// The offsets below are the only place that knows this layout; ReadAirspaceHeader and the
// element readers read it, and every other reader goes through them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nav/Position.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"

// Class codes 0 ... 13; the code is also the bit of the class in the map's class mask.
inline constexpr uint32_t kAirspaceClassCount = 14;
// The class's letters in the airspace file ("A", "B", "D", "C", "TRA", ...), or "".
const char* AirspaceClassLetter(uint32_t code);
// The class's display text ("Class A", ..., "glider prohibited", "glider"), or "".
const char* AirspaceClassText(uint32_t code);

enum class AltitudeReference : uint32_t {
    MSL = 0, // above mean sea level
    STD = 1, // standard pressure (flight levels, stored as feet)
    GND = 2, // above ground
};

// Upper limit meaning unlimited.
inline constexpr int32_t kUnlimited = -1;
// A geometry's north while its bounds have not been computed.
inline constexpr int32_t kBoundsNotComputed = 3300000;
// Longest name the record keeps.
inline constexpr size_t kMaxAirspaceName = 127;

enum AirspaceElementType : uint8_t {
    kPolygonElement = 0,
    kArcElement = 1,
    kCircleElement = 2,
};

class AirspaceElement {
public:
    // Appends the element's bytes to the page buffer.
    virtual void Write(PageBuffer& buffer) const = 0;
    // The element's box (south, north, west, east).
    virtual Bounds bounds() const = 0;
    // Appends a vertex; only polygons take one.
    virtual void AddPoint(int32_t lat, int32_t lon) {
        (void)lat;
        (void)lon;
    }
    virtual ~AirspaceElement() = default;
};

class AirspacePolygon : public AirspaceElement {
public:
    AirspacePolygon() { points.reserve(15); }
    void Write(PageBuffer& buffer) const override;
    // A polygon without points has an empty box (south > north, west > east), which leaves
    // the geometry's bounds to its other elements.
    Bounds bounds() const override;
    void AddPoint(int32_t lat, int32_t lon) override { points.push_back(Position{lat, lon}); }

    std::vector<Position> points;
};

class AirspaceArc : public AirspaceElement {
public:
    AirspaceArc() = default;
    AirspaceArc(Position start, Position end, Position centre, bool clockwise)
        : start(start), end(end), centre(centre), clockwise(clockwise) {}
    void Write(PageBuffer& buffer) const override;
    Bounds bounds() const override;

    Position start;
    Position end;
    Position centre;
    bool clockwise = true;
};

class AirspaceCircle : public AirspaceElement {
public:
    AirspaceCircle() = default;
    AirspaceCircle(Position centre, uint16_t radius) : centre(centre), radius(radius) {}
    void Write(PageBuffer& buffer) const override;
    Bounds bounds() const override;

    Position centre;
    uint16_t radius = 0; // 10 m units (0.01 km)
};

struct AirspaceGeometry {
    AirspaceGeometry() { elements.reserve(20); }
    // Deletes the elements and marks the bounds as not computed.
    void Clear();

    Bounds bounds{kBoundsNotComputed, 0, 0, 0};
    std::vector<std::unique_ptr<AirspaceElement>> elements;
};

struct Airspace {
    uint32_t airspaceClass = 0;
    int32_t lowerLimit = 0;
    uint32_t lowerReference = 0;
    int32_t upperLimit = 0;
    uint32_t upperReference = 0;
    uint32_t reserved = 0;
    std::string name;
    AirspaceGeometry* geometry = nullptr;
};

// Fills the geometry's bounds from its elements when north is kBoundsNotComputed; computed
// bounds are left alone. A geometry without elements gets an empty box (south > north).
void ComputeBounds(AirspaceGeometry& geometry);
// Builds an airspace over the geometry (reserved 0) and computes the geometry's bounds.
Airspace MakeAirspace(AirspaceGeometry& geometry, uint32_t airspaceClass, const std::string& name,
                      int32_t lowerLimit, uint32_t lowerReference, int32_t upperLimit,
                      uint32_t upperReference);
// Appends the airspace's record to the page buffer.
void SerializeAirspace(const Airspace& airspace, PageBuffer& buffer);
// Writes the record into the database's record area and enters its offset into every cell its
// bounds touch (latitude outer, longitude inner). Returns the offset, or kNoRecord when the
// store refuses the record (too large for the page buffer, or the record area is full); nothing
// is stored or entered then.
uint32_t StoreAirspace(const Airspace& airspace, Database& db);

// The airspace grid (index directory slot 1); empty again with the record store.
Database& AirspaceDatabase();

// Byte offsets in an airspace record, from the record's offset (the element count and the
// elements follow the name), and in an element, from its type byte.
namespace airspacerecord {
inline constexpr uint32_t kNorth = 0;
inline constexpr uint32_t kWest = 4;
inline constexpr uint32_t kSouth = 8;
inline constexpr uint32_t kEast = 12;
inline constexpr uint32_t kClass = 16;
inline constexpr uint32_t kLowerLimit = 17;
inline constexpr uint32_t kLowerReference = 21;
inline constexpr uint32_t kUpperLimit = 22;
inline constexpr uint32_t kUpperReference = 26;
inline constexpr uint32_t kReserved = 27;
inline constexpr uint32_t kNameLength = 31;
inline constexpr uint32_t kName = 32;
inline constexpr uint32_t kHeadBytes = 34; // the fixed part, with the element count
inline constexpr uint32_t kElementType = 0;
inline constexpr uint32_t kPolygonCount = 1;
inline constexpr uint32_t kPolygonPoints = 5; // 8 bytes per point
inline constexpr uint32_t kArcStart = 1;
inline constexpr uint32_t kArcEnd = 9;
inline constexpr uint32_t kArcCentre = 17;
inline constexpr uint32_t kArcClockwise = 25;
inline constexpr uint32_t kArcBytes = 26;
inline constexpr uint32_t kCircleCentre = 1;
inline constexpr uint32_t kCircleRadius = 9;
inline constexpr uint32_t kCircleBytes = 11;
} // namespace airspacerecord

// The fixed fields of an airspace record and where its elements start (record-area offsets).
struct AirspaceHeader {
    Bounds bounds;
    uint8_t airspaceClass = 0;
    int32_t lowerLimit = 0;
    uint8_t lowerReference = 0;
    int32_t upperLimit = 0;
    uint8_t upperReference = 0;
    uint32_t reserved = 0;
    uint8_t nameLength = 0;
    uint32_t nameAt = 0;
    uint16_t elementCount = 0;
    uint32_t firstElementAt = 0;
};
AirspaceHeader ReadAirspaceHeader(const uint8_t* base, uint32_t offset);

// Record readers: the store base and the record offset, never checked.
Bounds ReadAirspaceBounds(const uint8_t* base, uint32_t offset);
uint8_t ReadAirspaceClass(const uint8_t* base, uint32_t offset);
int32_t ReadLowerLimit(const uint8_t* base, uint32_t offset);
uint8_t ReadLowerReference(const uint8_t* base, uint32_t offset);
int32_t ReadUpperLimit(const uint8_t* base, uint32_t offset);
uint8_t ReadUpperReference(const uint8_t* base, uint32_t offset);
uint32_t ReadReserved(const uint8_t* base, uint32_t offset);
uint8_t ReadAirspaceNameLength(const uint8_t* base, uint32_t offset);
std::string ReadAirspaceName(const uint8_t* base, uint32_t offset);
uint16_t ReadElementCount(const uint8_t* base, uint32_t offset);
// Offset of the first element: offset + 34 + L.
uint32_t FirstElementOffset(const uint8_t* base, uint32_t offset);

// Element readers, taking the offset of an element's type byte.
uint8_t ReadElementType(const uint8_t* base, uint32_t element);
uint32_t ReadPolygonPointCount(const uint8_t* base, uint32_t element);
Position ReadPolygonPoint(const uint8_t* base, uint32_t element, uint32_t index);
AirspaceArc ReadArcElement(const uint8_t* base, uint32_t element);
AirspaceCircle ReadCircleElement(const uint8_t* base, uint32_t element);
// Offset of the element after this one; an unknown type byte gives kNoRecord (stop reading).
uint32_t NextElementOffset(const uint8_t* base, uint32_t element);
