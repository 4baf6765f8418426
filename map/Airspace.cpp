/*
 * Computes bounding boxes for airspace geometry, packs airspaces into byte records, stores them
 * and decodes them in place. On the way in, MakeAirspace computes the box, and StoreAirspace
 * serialises into the page buffer, flushes it and enters the returned offset into the grid cells
 * of the box. On the way out, the readers take a base pointer and that offset and step over the
 * variable parts by name length, point count and element type. The writers and readers must agree
 * byte for byte, and the box must be computed before storing, because it is written as it stands.
 */
#include "map/Airspace.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "nav/Geodesy.h"

namespace {

Database gAirspace;

// Runs during static initialisation and hooks the database into the store: one callback empties it
// on a store reset, the other saves its index for slot 1.
[[maybe_unused]] const bool gDeclared = [] {
    RegisterStoreReset([] { ResetDatabase(gAirspace); });
    RegisterIndexSlot(1, [] { return SaveIndex(gAirspace); });
    return true;
}();

} // namespace

Database& AirspaceDatabase() {
    return gAirspace;
}

namespace {

struct ClassNames {
    const char* letter;
    const char* text;
};

// The position in the table is the class code, which is stored in the records, so reordering rows
// would change what existing records mean. The order is not alphabetical: code 2 is D and code 3
// is C.
constexpr ClassNames kClasses[kAirspaceClassCount] = {
    {"A", "Class A"},
    {"B", "Class B"},
    {"D", "Class D"},
    {"C", "Class C"},
    {"TRA", "Class TRA"},
    {"F", "Class F"},
    {"P", "Class P"},
    {"R", "Class R"},
    {"Q", "Class Q"},
    {"CTR", "Class CTR"},
    {"E", "Class E"},
    {"TMZ", "Class TMZ"},
    {"GP", "glider prohibited"},
    {"W", "glider"},
};

constexpr int32_t kMaxCoord = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinCoord = std::numeric_limits<int32_t>::min();

// The box that contains nothing: any real box replaces it under min/max.
constexpr Bounds kEmptyBox = BoundsSNWE(kMaxCoord, kMinCoord, kMaxCoord, kMinCoord);

// 2 x centre - edge, the point mirrored through the centre; wraps rather than overflows on
// coordinates no real airspace has.
int32_t Mirror(int32_t centre, int32_t edge) {
    // A centre of 100 and an edge of 130 give 70. The doubling is done in 64 bits, and the result
    // is narrowed through an unsigned type.
    return static_cast<int32_t>(static_cast<uint32_t>(2 * static_cast<int64_t>(centre) - edge));
}

// Accepts the two ends in either order and includes them, so a value level with one end counts as
// between.
bool Between(int32_t v, int32_t a, int32_t b) {
    return (a <= v && v <= b) || (b <= v && v <= a);
}

// True when, seen from the centre, b lies anti-clockwise of a (less than half a turn away).
// The sign of the cross product does not change when longitudes are scaled by the latitude
// cosine, so raw units do. Formed in double: exact for any coordinate a real airspace has.
bool TurnsAntiClockwise(const Position& centre, const Position& a, const Position& b) {
    // With the centre at 0, a due east (lon 1, lat 0) and b due north (lon 0, lat 1), the product
    // is 1 x 1 - 0 x 0 = 1, so the result is true. Points on one line through the centre give 0
    // and false.
    double ax = static_cast<double>(a.lon) - centre.lon;
    double ay = static_cast<double>(a.lat) - centre.lat;
    double bx = static_cast<double>(b.lon) - centre.lon;
    double by = static_cast<double>(b.lat) - centre.lat;
    return ax * by - ay * bx > 0;
}

// The smallest and largest of a small set of values.
class Range {
public:
    void Add(int32_t v) {
        lo_ = std::min(lo_, v);
        hi_ = std::max(hi_, v);
    }
    int32_t lo() const { return lo_; }
    int32_t hi() const { return hi_; }

private:
    int32_t lo_ = kMaxCoord;
    int32_t hi_ = kMinCoord;
};

void PutPosition(PageBuffer& buffer, const Position& p) {
    PutI32(buffer, p.lat);
    PutI32(buffer, p.lon);
}

Position LoadPosition(const uint8_t* base, uint32_t offset) {
    return Position{LoadI32(base, offset), LoadI32(base, offset + 4)};
}

} // namespace

// A code outside the table gives an empty string rather than a null pointer, so the result can be
// used as text without a test.
const char* AirspaceClassLetter(uint32_t code) {
    return code < kAirspaceClassCount ? kClasses[code].letter : "";
}

const char* AirspaceClassText(uint32_t code) {
    return code < kAirspaceClassCount ? kClasses[code].text : "";
}

void AirspacePolygon::Write(PageBuffer& buffer) const {
    if (points.empty()) return;
    PutU8(buffer, kPolygonElement);
    PutU32(buffer, static_cast<uint32_t>(points.size()));
    for (const Position& p : points) PutPosition(buffer, p);
}

Bounds AirspacePolygon::bounds() const {
    if (points.empty()) return kEmptyBox;
    Range lat, lon;
    for (const Position& p : points) {
        lat.Add(p.lat);
        lon.Add(p.lon);
    }
    return BoundsSNWE(lat.lo(), lat.hi(), lon.lo(), lon.hi());
}

void AirspaceArc::Write(PageBuffer& buffer) const {
    PutU8(buffer, kArcElement);
    PutPosition(buffer, start);
    PutPosition(buffer, end);
    PutPosition(buffer, centre);
    PutU8(buffer, clockwise ? 1 : 0);
}

// Starts with the box of the two end points and widens it by those of the circle's north, south,
// east and west points that the arc passes. Which ones it passes follows from the direction of
// travel and from whether the centre lies between the ends in latitude, in longitude, in both or
// in neither. Swapping the ends of a counter-clockwise arc lets the cases below deal with
// clockwise travel only.
Bounds AirspaceArc::bounds() const {
    // A counter-clockwise arc covers the clockwise arc from its end to its start.
    Position from = clockwise ? start : end;
    Position to = clockwise ? end : start;

    // Only the north and east points are calculated; south and west are their mirror images
    // through the centre.
    double r = Distance(centre, from);
    int32_t n = MovedBy(centre, r, 0.0f).lat;
    int32_t s = Mirror(centre.lat, n);
    int32_t ea = MovedBy(centre, r, 90.0f).lon;
    int32_t wa = Mirror(centre.lon, ea);

    Range lat, lon;
    lat.Add(from.lat);
    lat.Add(to.lat);
    lon.Add(from.lon);
    lon.Add(to.lon);

    // Start and end on one bearing from the centre: the outline draws the whole circle
    // (AppendArcPoints), so the bounds are the whole circle's.
    if (Bearing(start, centre) == Bearing(end, centre)) {
        lat.Add(n);
        lat.Add(s);
        lon.Add(ea);
        lon.Add(wa);
        return BoundsSNWE(lat.lo(), lat.hi(), lon.lo(), lon.hi());
    }

    // Both tests include the ends, so an end exactly level with the centre also counts as between.
    bool fLat = Between(centre.lat, from.lat, to.lat);
    bool fLon = Between(centre.lon, from.lon, to.lon);
    bool sN = from.lat >= to.lat;
    bool sE = from.lon >= to.lon;

    // The ends lie in opposite quarters, so the arc passes exactly two neighbouring extremes. With
    // the centre at 0, going from (lat 5, lon -5) to (lat -5, lon 5) runs south and east, which
    // adds the east and north points.
    if (fLat && fLon) {
        lon.Add(sN ? ea : wa);
        lat.Add(sE ? s : n);
    } else if (fLat) {
        // Both ends on one side of the centre's meridian. Running south, a clockwise arc passes
        // the east point, and when its ends lie west of the centre it goes round through the
        // north and south points too; running north it passes the west point, and the north
        // and south points when its ends lie east of the centre.
        if (sN) {
            lon.Add(ea);
            if (centre.lon >= from.lon) {
                lat.Add(n);
                lat.Add(s);
            }
        } else {
            lon.Add(wa);
            if (centre.lon <= from.lon) {
                lat.Add(n);
                lat.Add(s);
            }
        }
    } else if (fLon) {
        // Both ends lie on one side of the centre's parallel. Running east, a clockwise arc passes
        // the north point, and the east and west points too when its ends lie south of the centre.
        // Running west it passes the south point, and east and west when its ends lie north of the
        // centre.
        if (!sE) {
            lat.Add(n);
            if (centre.lat >= from.lat) {
                lon.Add(ea);
                lon.Add(wa);
            }
        }
        if (sE) {
            lat.Add(s);
            if (centre.lat <= from.lat) {
                lon.Add(ea);
                lon.Add(wa);
            }
        }
    } else if (TurnsAntiClockwise(centre, from, to)) {
        // Both ends in one quarter of the circle, the end anti-clockwise of the start: the
        // clockwise arc runs the long way round and passes all four extremes.
        lat.Add(n);
        lat.Add(s);
        lon.Add(ea);
        lon.Add(wa);
    }
    // A short arc within one quarter gets here with no extreme added, because its end points alone
    // bound it.
    return BoundsSNWE(lat.lo(), lat.hi(), lon.lo(), lon.hi());
}

void AirspaceCircle::Write(PageBuffer& buffer) const {
    PutU8(buffer, kCircleElement);
    PutPosition(buffer, centre);
    PutU16(buffer, radius);
}

// The radius is turned into kilometres, so 250 becomes 2.5 km. South and west are calculated,
// north and east mirrored from them.
Bounds AirspaceCircle::bounds() const {
    double r = radius * 0.01;
    int32_t south = MovedBy(centre, r, 180.0f).lat;
    int32_t west = MovedBy(centre, r, 270.0f).lon;
    return BoundsSNWE(south, Mirror(centre.lat, south), west, Mirror(centre.lon, west));
}

// Resetting the mark matters when a geometry is filled again: without it ComputeBounds would keep
// the box of the old elements. An Airspace that still points to this geometry sees the change too.
void AirspaceGeometry::Clear() {
    elements.clear();
    bounds = Bounds{kBoundsNotComputed, 0, 0, 0};
}

// Elements added after the box has been computed are not included until Clear resets the mark.
// Merging starts from the empty box, so an element whose own box is empty changes nothing.
void ComputeBounds(AirspaceGeometry& geometry) {
    if (geometry.bounds.north != kBoundsNotComputed) return;
    Bounds box = kEmptyBox;
    for (const auto& element : geometry.elements) {
        if (!element) continue;
        Bounds e = element->bounds();
        box.south = std::min(box.south, e.south);
        box.north = std::max(box.north, e.north);
        box.west = std::min(box.west, e.west);
        box.east = std::max(box.east, e.east);
    }
    geometry.bounds = box;
}

// The airspace copies the name but only points to the geometry, which must outlive it and must not
// be cleared before the airspace is stored.
Airspace MakeAirspace(AirspaceGeometry& geometry, uint32_t airspaceClass, const std::string& name,
                      int32_t lowerLimit, uint32_t lowerReference, int32_t upperLimit,
                      uint32_t upperReference) {
    Airspace airspace;
    airspace.airspaceClass = airspaceClass;
    airspace.lowerLimit = lowerLimit;
    airspace.lowerReference = lowerReference;
    airspace.upperLimit = upperLimit;
    airspace.upperReference = upperReference;
    airspace.reserved = 0;
    airspace.name = name;
    airspace.geometry = &geometry;
    ComputeBounds(geometry);
    return airspace;
}

// The order of the calls is the record layout, so a change here needs the same change in
// airspacerecord and in ReadAirspaceHeader. An airspace without geometry still gives a complete
// head, with an element count of 0.
void SerializeAirspace(const Airspace& airspace, PageBuffer& buffer) {
    const AirspaceGeometry* geometry = airspace.geometry;
    Bounds b = geometry ? geometry->bounds : Bounds{};
    PutI32(buffer, b.north);
    PutI32(buffer, b.west);
    PutI32(buffer, b.south);
    PutI32(buffer, b.east);
    // Class and references are cut to one byte each; the class codes up to 13 and the references 0
    // to 2 fit.
    PutU8(buffer, static_cast<uint8_t>(airspace.airspaceClass));
    PutI32(buffer, airspace.lowerLimit);
    PutU8(buffer, static_cast<uint8_t>(airspace.lowerReference));
    PutI32(buffer, airspace.upperLimit);
    PutU8(buffer, static_cast<uint8_t>(airspace.upperReference));
    PutU32(buffer, airspace.reserved);
    // The limit of 127 fits the single length byte from which the reader finds everything behind
    // the name.
    PutText(buffer, airspace.name, kMaxAirspaceName);
    if (geometry == nullptr) {
        PutU16(buffer, 0);
        return;
    }
    PutU16(buffer, static_cast<uint16_t>(geometry->elements.size()));
    for (const auto& element : geometry->elements) {
        if (element) element->Write(buffer);
    }
}

uint32_t StoreAirspace(const Airspace& airspace, Database& db) {
    if (db.recordArea == nullptr || db.recordArea->pageBuffer == nullptr) return kNoRecord;
    PageBuffer& buffer = *db.recordArea->pageBuffer;
    // Bytes left over from earlier writing would end up in front of this record and shift its
    // fields.
    DiscardPageBuffer(buffer);
    SerializeAirspace(airspace, buffer);
    uint32_t offset = Flush(*db.recordArea);
    // The grid is touched only after the flush has given a valid offset, so no cell can point to a
    // refused record.
    if (offset == kNoRecord) return kNoRecord;
    // Without geometry there is no box to enter: the record is stored, but only the returned
    // offset leads to it.
    if (airspace.geometry != nullptr) {
        const Bounds& b = airspace.geometry->bounds;
        AddToCells(db, offset, b.north, b.west, b.south, b.east);
    }
    return offset;
}

// Reads the fixed fields at constant offsets, then uses the name length to find what follows.
// Fields such as the lower limit at byte 17 are not aligned, so they are read through the Load
// functions.
AirspaceHeader ReadAirspaceHeader(const uint8_t* base, uint32_t offset) {
    using namespace airspacerecord;
    AirspaceHeader h;
    h.bounds = Bounds{LoadI32(base, offset + kNorth), LoadI32(base, offset + kWest),
                      LoadI32(base, offset + kSouth), LoadI32(base, offset + kEast)};
    h.airspaceClass = LoadU8(base, offset + kClass);
    h.lowerLimit = LoadI32(base, offset + kLowerLimit);
    h.lowerReference = LoadU8(base, offset + kLowerReference);
    h.upperLimit = LoadI32(base, offset + kUpperLimit);
    h.upperReference = LoadU8(base, offset + kUpperReference);
    h.reserved = LoadU32(base, offset + kReserved);
    h.nameLength = LoadU8(base, offset + kNameLength);
    h.nameAt = offset + kName;
    // For a record at 1000 with a name of 5 bytes, the name is at 1032, the element count at 1037
    // and the first element at 1039.
    h.elementCount = LoadU16(base, h.nameAt + h.nameLength);
    h.firstElementAt = offset + kHeadBytes + h.nameLength;
    return h;
}

// This and the other single-field readers decode the whole head on each call, so code that needs
// several fields does better to call ReadAirspaceHeader once.
Bounds ReadAirspaceBounds(const uint8_t* base, uint32_t offset) {
    return ReadAirspaceHeader(base, offset).bounds;
}

uint8_t ReadAirspaceClass(const uint8_t* base, uint32_t offset) {
    return ReadAirspaceHeader(base, offset).airspaceClass;
}

int32_t ReadLowerLimit(const uint8_t* base, uint32_t offset) {
    return ReadAirspaceHeader(base, offset).lowerLimit;
}

uint8_t ReadLowerReference(const uint8_t* base, uint32_t offset) {
    return ReadAirspaceHeader(base, offset).lowerReference;
}

int32_t ReadUpperLimit(const uint8_t* base, uint32_t offset) {
    return ReadAirspaceHeader(base, offset).upperLimit;
}

uint8_t ReadUpperReference(const uint8_t* base, uint32_t offset) {
    return ReadAirspaceHeader(base, offset).upperReference;
}

uint32_t ReadReserved(const uint8_t* base, uint32_t offset) {
    return ReadAirspaceHeader(base, offset).reserved;
}

uint8_t ReadAirspaceNameLength(const uint8_t* base, uint32_t offset) {
    return ReadAirspaceHeader(base, offset).nameLength;
}

std::string ReadAirspaceName(const uint8_t* base, uint32_t offset) {
    const AirspaceHeader h = ReadAirspaceHeader(base, offset);
    return LoadText(base, h.nameAt, h.nameLength);
}

uint16_t ReadElementCount(const uint8_t* base, uint32_t offset) {
    return ReadAirspaceHeader(base, offset).elementCount;
}

uint32_t FirstElementOffset(const uint8_t* base, uint32_t offset) {
    return ReadAirspaceHeader(base, offset).firstElementAt;
}

uint8_t ReadElementType(const uint8_t* base, uint32_t element) {
    return LoadU8(base, element + airspacerecord::kElementType);
}

uint32_t ReadPolygonPointCount(const uint8_t* base, uint32_t element) {
    return LoadU32(base, element + airspacerecord::kPolygonCount);
}

// The index is not checked against the point count. Point 2 starts 5 + 2 x 8 = 21 bytes after the
// type byte.
Position ReadPolygonPoint(const uint8_t* base, uint32_t element, uint32_t index) {
    return LoadPosition(base, element + airspacerecord::kPolygonPoints + 8 * index);
}

AirspaceArc ReadArcElement(const uint8_t* base, uint32_t element) {
    using namespace airspacerecord;
    return AirspaceArc(
        LoadPosition(base, element + kArcStart), LoadPosition(base, element + kArcEnd),
        LoadPosition(base, element + kArcCentre), LoadU8(base, element + kArcClockwise) != 0);
}

AirspaceCircle ReadCircleElement(const uint8_t* base, uint32_t element) {
    using namespace airspacerecord;
    return AirspaceCircle(LoadPosition(base, element + kCircleCentre),
                          LoadU16(base, element + kCircleRadius));
}

// Derives the element's size from its type: a polygon of 3 points takes 5 + 3 x 8 = 29 bytes,
// while arcs and circles have fixed sizes.
uint32_t NextElementOffset(const uint8_t* base, uint32_t element) {
    uint64_t next;
    switch (ReadElementType(base, element)) {
    case kPolygonElement:
        // Added up in 64 bits, because a large point count times 8 would wrap in 32 bits and could
        // send the reader back to an earlier offset.
        next = uint64_t{element} + airspacerecord::kPolygonPoints +
               8 * uint64_t{ReadPolygonPointCount(base, element)};
        break;
    case kArcElement: next = uint64_t{element} + airspacerecord::kArcBytes; break;
    case kCircleElement: next = uint64_t{element} + airspacerecord::kCircleBytes; break;
    default: return kNoRecord;
    }
    // A result that does not fit below kNoRecord ends the walk in the same way as an unknown type.
    return next < kNoRecord ? static_cast<uint32_t>(next) : kNoRecord;
}
