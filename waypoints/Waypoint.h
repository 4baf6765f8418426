// Waypoint and airfield records: the two point types, their stored byte form, the waypoint and
// airfield grids over the record store, and the operations that add, delete, clear and read
// them. The three name lists (waypoint names, kind 0; airfield names, kind 1; point names,
// kind 7) are the store's name lists; InsertName, EraseEntry and FindValue work on them.
//
// Waypoint record, little endian, no gaps (N + R + 18 bytes):
//   0 latitude, 4 longitude, 8 elevation, 12 id (signed 32-bit each),
//   16 N, 17 name (N bytes), 17+N R, 18+N remark (R bytes).
// Airfield record: the waypoint record, then kind, runway length, frequency (signed 32-bit
// each) and runway direction (unsigned 16-bit): N + R + 32 bytes.
// Texts longer than 255 bytes are stored cut to their first 255 bytes.
//
// The offsets below are the only place that knows this layout; ReadPointHeader reads it and
// every reader of the file goes through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nav/Position.h"

struct Database;
struct NameList;

// Name-list kinds of the points and what their values are (record offsets in every case).
inline constexpr int32_t kWaypointNamesKind = 0; // waypoints
inline constexpr int32_t kAirfieldNamesKind = 1; // airfields
inline constexpr int32_t kPointNamesKind = 7;    // waypoints, then airfields
inline constexpr int32_t kUnusedNamesKind = 8;   // stays empty

// The two grids of the points (index directory slots 2 and 0) and the four global name lists,
// built at start-up and after each waypoint import. All of them return to their start-up state
// with the record store.
Database& WaypointDatabase();
Database& AirfieldDatabase();
NameList& WaypointNames();
NameList& AirfieldNames();
NameList& PointNames();
NameList& UnusedNames();

struct Waypoint {
    Position position;
    int32_t elevation = 0; // metres above sea level
    int32_t id = 0;        // the user's identification number, 0 when none
    std::string name;
    std::string remark;

    Waypoint() = default;
    Waypoint(Position position, int32_t elevation, int32_t id, std::string name,
             std::string remark);
    // From degrees and decimal minutes: degrees x 36000 + minutes x 600, in double precision,
    // truncated toward zero (for the southern and western halves both parts are negative).
    Waypoint(int32_t latDegrees, double latMinutes, int32_t lonDegrees, double lonMinutes,
             int32_t elevation, int32_t id, std::string name, std::string remark);
};

enum class AirfieldKind : int32_t {
    Airfield = 0,
    AirfieldGras = 1,
    GliderField = 2,
    Outlanding = 3,
};
inline constexpr int kAirfieldKindCount = 4;
// The editor's label of a kind ("Airfield", "Airfield gras", "Glider field", "Outlanding"),
// or "" for a value outside 0 ... 3.
const char* AirfieldKindLabel(int32_t kind);

struct Airfield : Waypoint {
    int32_t kind = 0;             // AirfieldKind
    int32_t runwayLength = 0;     // metres
    int32_t frequency = 0;        // kHz: 122.500 MHz is 122500
    uint16_t runwayDirection = 0; // degrees

    Airfield() = default;
    // A runway direction outside 0 ... 360 becomes 90.
    Airfield(const Waypoint& point, int32_t kind, int32_t runwayLength, int32_t frequency,
             int32_t runwayDirection);
};

// The runway direction an airfield keeps: 0 ... 360 unchanged, anything else 90.
uint16_t NormalRunwayDirection(int32_t direction);

// Byte offsets in a point record, from the record's offset; the airfield fields count from the
// first byte after the remark.
namespace pointrecord {
inline constexpr uint32_t kLatitude = 0;
inline constexpr uint32_t kLongitude = 4;
inline constexpr uint32_t kElevation = 8;
inline constexpr uint32_t kId = 12;
inline constexpr uint32_t kNameLength = 16; // the name follows; then the remark's length byte
inline constexpr uint32_t kKind = 0;
inline constexpr uint32_t kRunwayLength = 4;
inline constexpr uint32_t kFrequency = 8;
inline constexpr uint32_t kRunwayDirection = 12;
} // namespace pointrecord

// The fixed fields of a point record and where its variable parts lie (record-area offsets).
struct PointHeader {
    Position position;
    int32_t elevation = 0;
    int32_t id = 0;
    uint32_t nameAt = 0;
    uint8_t nameLength = 0;
    uint32_t remarkAt = 0;
    uint8_t remarkLength = 0;
    uint32_t airfieldAt = 0; // first byte after the remark: an airfield's fields
};
PointHeader ReadPointHeader(const uint8_t* base, uint32_t offset);

// Fixed part of the record sizes (plus the two text lengths).
inline constexpr uint32_t kWaypointFixedSize = 18;
inline constexpr uint32_t kAirfieldFixedSize = 32;

// Write the record, flush it into the record area and enter its offset into the grid cell of
// its position. Return the offset, or kNoRecord when the store refuses the record (the record
// area is full); nothing is stored or entered then. The name lists are not touched.
uint32_t AddWaypoint(const Waypoint& point);
uint32_t AddAirfield(const Airfield& field);
// The bytes AddWaypoint and AddAirfield would write for the point.
uint32_t WaypointRecordBytes(const Waypoint& point);
uint32_t AirfieldRecordBytes(const Airfield& field);

// Deletes a point: removes the offset from its grid cell, erases its entries from its own name
// list and from the point names, hands its extent to Free and raises the points-changed flag.
// An offset that the grid does not hold is left alone and answers false.
bool DeleteWaypoint(uint32_t offset);
bool DeleteAirfield(uint32_t offset);

// Empty the waypoint or airfield grid (ClearDatabase); the name lists keep their entries until
// RebuildPointLists.
void ClearWaypoints();
void ClearAirfields();
// Rebuilds the waypoint, airfield, point and unused (kind 8) name lists from the grids. Every
// stored point is listed (store/NameRule.h): where two points meet under one name, the first in
// order (a point marked first, then the waypoints and the airfields in grid order) keeps the name
// and the other is listed under a marked name, the same in its own list and in the point names.
void RebuildPointLists();
// The points that keep their name when another meets them under it (the catalogue marks the
// pilot's own points); a point deleted leaves the set.
void SetFirstPoint(uint32_t offset, bool first);
bool IsFirstPoint(uint32_t offset);
// The name a point is listed under: its marked name, or its record's name.
std::string ListedPointName(uint32_t offset);
// The points listed under a marked name (their record offsets), in no order.
std::vector<uint32_t> MarkedPoints();

// Record readers: the store base and the record offset, never checked. The common readers serve
// both types.
Position ReadWaypointPosition(const uint8_t* base, uint32_t offset);
int32_t ReadWaypointElevation(const uint8_t* base, uint32_t offset);
int32_t ReadWaypointId(const uint8_t* base, uint32_t offset);
std::string ReadWaypointName(const uint8_t* base, uint32_t offset);
std::string ReadWaypointRemark(const uint8_t* base, uint32_t offset);
int32_t ReadAirfieldKind(const uint8_t* base, uint32_t offset);
int32_t ReadRunwayLength(const uint8_t* base, uint32_t offset);
int32_t ReadFrequency(const uint8_t* base, uint32_t offset);
uint16_t ReadRunwayDirection(const uint8_t* base, uint32_t offset);
// The whole record as an object.
Waypoint ReadWaypoint(const uint8_t* base, uint32_t offset);
Airfield ReadAirfield(const uint8_t* base, uint32_t offset);

enum class PointType { Waypoint, Airfield };
uint32_t WaypointRecordSize(const uint8_t* base, uint32_t offset);
uint32_t AirfieldRecordSize(const uint8_t* base, uint32_t offset);
uint32_t PointRecordSize(const uint8_t* base, uint32_t offset, PointType type);
