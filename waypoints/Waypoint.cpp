#include "waypoints/Waypoint.h"

#include <utility>

#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/NameRule.h"
#include "store/RecordStore.h"

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace {

Database gWaypoints;
Database gAirfields;
NameList gWaypointNames{kWaypointNamesKind, {}, {}};
NameList gAirfieldNames{kAirfieldNamesKind, {}, {}};
NameList gPointNames{kPointNamesKind, {}, {}};
NameList gUnusedNames{kUnusedNamesKind, {}, {}};
// Points listed under a marked name (their record keeps the name it was given), and the points
// that come first when two meet under one name (the pilot's own).
std::unordered_map<uint32_t, std::string> gListedNames;
std::set<uint32_t> gFirstPoints;

std::string ListedName(const uint8_t* base, uint32_t offset) {
    auto it = gListedNames.find(offset);
    return it != gListedNames.end() ? it->second : ReadWaypointName(base, offset);
}

void CollectWaypoints(NameList& list) {
    InsertGridNames(list, gWaypoints);
}
void CollectAirfields(NameList& list) {
    InsertGridNames(list, gAirfields);
}
void CollectPoints(NameList& list) {
    InsertGridNames(list, gWaypoints);
    InsertGridNames(list, gAirfields);
}

void ResetPointData() {
    ResetDatabase(gWaypoints);
    ResetDatabase(gAirfields);
    gWaypointNames = NameList{kWaypointNamesKind, {}, {}};
    gAirfieldNames = NameList{kAirfieldNamesKind, {}, {}};
    gPointNames = NameList{kPointNamesKind, {}, {}};
    gUnusedNames = NameList{kUnusedNamesKind, {}, {}};
    gListedNames.clear();
    gFirstPoints.clear();
}

// The points' place in the store: their grids with their directory slots, their name kinds
// and their reset, declared once when the program starts.
[[maybe_unused]] const bool gDeclared = [] {
    RegisterStoreReset(ResetPointData);
    RegisterIndexSlot(0, [] { return SaveIndex(gAirfields); });
    RegisterIndexSlot(2, [] { return SaveIndex(gWaypoints); });
    RegisterNameKind(kWaypointNamesKind, NameKind{ListedName, CollectWaypoints, nullptr});
    RegisterNameKind(kAirfieldNamesKind, NameKind{ListedName, CollectAirfields, nullptr});
    RegisterNameKind(kPointNamesKind, NameKind{ListedName, CollectPoints, nullptr});
    RegisterNameKind(kUnusedNamesKind, NameKind{});
    return true;
}();

int32_t FromDegreesMinutes(int32_t degrees, double minutes) {
    return TruncToInt32(degrees * 36000.0 + minutes * 600.0);
}

void WriteWaypointFields(PageBuffer& buffer, const Waypoint& point) {
    PutI32(buffer, point.position.lat);
    PutI32(buffer, point.position.lon);
    PutI32(buffer, point.elevation);
    PutI32(buffer, point.id);
    PutText(buffer, point.name);
    PutText(buffer, point.remark);
}

// Offset of the first byte after the remark (the airfield fields).
uint32_t AfterRemark(const uint8_t* base, uint32_t offset) {
    return ReadPointHeader(base, offset).airfieldAt;
}

uint32_t Commit(Database& db, const Position& position) {
    uint32_t offset = Flush(RecordArea());
    if (offset == kNoRecord) return kNoRecord;
    AddToCells(db, offset, position.lat, position.lon, position.lat, position.lon);
    return offset;
}

bool DeletePoint(Database& db, NameList& ownNames, uint32_t offset, PointType type) {
    if (RecordBase() == nullptr || !IsStoredOffset(offset) || !ContainsRecord(db, offset))
        return false;
    Position p = ReadWaypointPosition(RecordBase(), offset);
    uint32_t size = PointRecordSize(RecordBase(), offset, type);
    RemoveFromCells(db, offset, p.lat, p.lon, p.lat, p.lon);
    EraseEntry(ownNames, FindValue(ownNames, offset));
    EraseEntry(PointNames(), FindValue(PointNames(), offset));
    gListedNames.erase(offset);
    gFirstPoints.erase(offset);
    Free(RecordArea(), offset, size);
    return true;
}

} // namespace

Database& WaypointDatabase() {
    return gWaypoints;
}
Database& AirfieldDatabase() {
    return gAirfields;
}
NameList& WaypointNames() {
    return gWaypointNames;
}
NameList& AirfieldNames() {
    return gAirfieldNames;
}
NameList& PointNames() {
    return gPointNames;
}
NameList& UnusedNames() {
    return gUnusedNames;
}

Waypoint::Waypoint(Position position, int32_t elevation, int32_t id, std::string name,
                   std::string remark)
    : position(position), elevation(elevation), id(id), name(std::move(name)),
      remark(std::move(remark)) {}

Waypoint::Waypoint(int32_t latDegrees, double latMinutes, int32_t lonDegrees, double lonMinutes,
                   int32_t elevation, int32_t id, std::string name, std::string remark)
    : Waypoint(Position{FromDegreesMinutes(latDegrees, latMinutes),
                        FromDegreesMinutes(lonDegrees, lonMinutes)},
               elevation, id, std::move(name), std::move(remark)) {}

const char* AirfieldKindLabel(int32_t kind) {
    static const char* const kLabels[kAirfieldKindCount] = {"Airfield", "Airfield gras",
                                                            "Glider field", "Outlanding"};
    return kind >= 0 && kind < kAirfieldKindCount ? kLabels[kind] : "";
}

uint16_t NormalRunwayDirection(int32_t direction) {
    return direction >= 0 && direction <= 360 ? static_cast<uint16_t>(direction) : 90;
}

Airfield::Airfield(const Waypoint& point, int32_t kind, int32_t runwayLength, int32_t frequency,
                   int32_t runwayDirection)
    : Waypoint(point), kind(kind), runwayLength(runwayLength), frequency(frequency),
      runwayDirection(NormalRunwayDirection(runwayDirection)) {}

uint32_t AddWaypoint(const Waypoint& point) {
    PageBuffer& buffer = StorePageBuffer();
    DiscardPageBuffer(buffer);
    WriteWaypointFields(buffer, point);
    return Commit(WaypointDatabase(), point.position);
}

namespace {

void WriteAirfieldFields(PageBuffer& buffer, const Airfield& field) {
    WriteWaypointFields(buffer, field);
    PutI32(buffer, field.kind);
    PutI32(buffer, field.runwayLength);
    PutI32(buffer, field.frequency);
    PutU16(buffer, field.runwayDirection);
}

} // namespace

uint32_t AddAirfield(const Airfield& field) {
    PageBuffer& buffer = StorePageBuffer();
    DiscardPageBuffer(buffer);
    WriteAirfieldFields(buffer, field);
    return Commit(AirfieldDatabase(), field.position);
}

uint32_t WaypointRecordBytes(const Waypoint& point) {
    PageBuffer& buffer = MeasuringBuffer();
    WriteWaypointFields(buffer, point);
    return buffer.fill;
}

uint32_t AirfieldRecordBytes(const Airfield& field) {
    PageBuffer& buffer = MeasuringBuffer();
    WriteAirfieldFields(buffer, field);
    return buffer.fill;
}

bool DeleteWaypoint(uint32_t offset) {
    return DeletePoint(WaypointDatabase(), WaypointNames(), offset, PointType::Waypoint);
}

bool DeleteAirfield(uint32_t offset) {
    return DeletePoint(AirfieldDatabase(), AirfieldNames(), offset, PointType::Airfield);
}

void ClearWaypoints() {
    ClearDatabase(WaypointDatabase(), WaypointRecordSize);
}

void ClearAirfields() {
    ClearDatabase(AirfieldDatabase(), AirfieldRecordSize);
}

void RebuildPointLists() {
    if (RecordBase() == nullptr) {
        WaypointNames() = NameList{kWaypointNamesKind, {}, {}};
        AirfieldNames() = NameList{kAirfieldNamesKind, {}, {}};
        PointNames() = NameList{kPointNamesKind, {}, {}};
        UnusedNames() = NameList{kUnusedNamesKind, {}, {}};
        return;
    }
    const uint8_t* base = RecordBase();
    struct Listed {
        uint32_t offset;
        bool airfield;
    };
    std::vector<Listed> first, rest;
    std::set<uint32_t> seen;
    for (const Database* db : {&gWaypoints, &gAirfields}) {
        for (const auto& cell : db->cells) {
            for (uint32_t offset : cell->offsets) {
                if (!seen.insert(offset).second) continue;
                (gFirstPoints.count(offset) ? first : rest).push_back({offset, db == &gAirfields});
            }
        }
    }
    NameList waypoints{kWaypointNamesKind, {}, {}};
    NameList airfields{kAirfieldNamesKind, {}, {}};
    NameList points{kPointNamesKind, {}, {}};
    gListedNames.clear();
    auto taken = [&points](const std::string& name) { return points.names.count(name) != 0; };
    for (const std::vector<Listed>* group : {&first, &rest}) {
        for (const Listed& p : *group) {
            std::string name = ReadWaypointName(base, p.offset);
            if (taken(name)) {
                std::string marked = FreeMarkedName(name, kPointNameMax, taken);
                if (marked.empty()) continue;
                name = marked;
                gListedNames[p.offset] = name;
            }
            points.names.emplace(name, p.offset);
            (p.airfield ? airfields : waypoints).names.emplace(name, p.offset);
        }
    }
    for (NameList* list : {&waypoints, &airfields, &points}) {
        list->entries.reserve(list->names.size());
        for (const auto& [name, value] : list->names) list->entries.push_back({name, value});
    }
    WaypointNames() = std::move(waypoints);
    AirfieldNames() = std::move(airfields);
    PointNames() = std::move(points);
    UnusedNames() = BuildNameList(kUnusedNamesKind);
}

void SetFirstPoint(uint32_t offset, bool first) {
    if (first)
        gFirstPoints.insert(offset);
    else
        gFirstPoints.erase(offset);
}

bool IsFirstPoint(uint32_t offset) {
    return gFirstPoints.count(offset) != 0;
}

std::string ListedPointName(uint32_t offset) {
    const uint8_t* base = RecordBase();
    return base ? ListedName(base, offset) : std::string();
}

PointHeader ReadPointHeader(const uint8_t* base, uint32_t offset) {
    using namespace pointrecord;
    PointHeader h;
    h.position = Position{LoadI32(base, offset + kLatitude), LoadI32(base, offset + kLongitude)};
    h.elevation = LoadI32(base, offset + kElevation);
    h.id = LoadI32(base, offset + kId);
    h.nameLength = LoadU8(base, offset + kNameLength);
    h.nameAt = offset + kNameLength + 1;
    const uint32_t remarkLengthAt = h.nameAt + h.nameLength;
    h.remarkLength = LoadU8(base, remarkLengthAt);
    h.remarkAt = remarkLengthAt + 1;
    h.airfieldAt = h.remarkAt + h.remarkLength;
    return h;
}

Position ReadWaypointPosition(const uint8_t* base, uint32_t offset) {
    return ReadPointHeader(base, offset).position;
}

int32_t ReadWaypointElevation(const uint8_t* base, uint32_t offset) {
    return ReadPointHeader(base, offset).elevation;
}

int32_t ReadWaypointId(const uint8_t* base, uint32_t offset) {
    return ReadPointHeader(base, offset).id;
}

std::string ReadWaypointName(const uint8_t* base, uint32_t offset) {
    const PointHeader h = ReadPointHeader(base, offset);
    return LoadText(base, h.nameAt, h.nameLength);
}

std::string ReadWaypointRemark(const uint8_t* base, uint32_t offset) {
    const PointHeader h = ReadPointHeader(base, offset);
    return LoadText(base, h.remarkAt, h.remarkLength);
}

int32_t ReadAirfieldKind(const uint8_t* base, uint32_t offset) {
    return LoadI32(base, AfterRemark(base, offset) + pointrecord::kKind);
}

int32_t ReadRunwayLength(const uint8_t* base, uint32_t offset) {
    return LoadI32(base, AfterRemark(base, offset) + pointrecord::kRunwayLength);
}

int32_t ReadFrequency(const uint8_t* base, uint32_t offset) {
    return LoadI32(base, AfterRemark(base, offset) + pointrecord::kFrequency);
}

uint16_t ReadRunwayDirection(const uint8_t* base, uint32_t offset) {
    return LoadU16(base, AfterRemark(base, offset) + pointrecord::kRunwayDirection);
}

Waypoint ReadWaypoint(const uint8_t* base, uint32_t offset) {
    return Waypoint(ReadWaypointPosition(base, offset), ReadWaypointElevation(base, offset),
                    ReadWaypointId(base, offset), ReadWaypointName(base, offset),
                    ReadWaypointRemark(base, offset));
}

Airfield ReadAirfield(const uint8_t* base, uint32_t offset) {
    Airfield field;
    static_cast<Waypoint&>(field) = ReadWaypoint(base, offset);
    field.kind = ReadAirfieldKind(base, offset);
    field.runwayLength = ReadRunwayLength(base, offset);
    field.frequency = ReadFrequency(base, offset);
    field.runwayDirection = ReadRunwayDirection(base, offset);
    return field;
}

uint32_t WaypointRecordSize(const uint8_t* base, uint32_t offset) {
    return AfterRemark(base, offset) - offset;
}

uint32_t AirfieldRecordSize(const uint8_t* base, uint32_t offset) {
    return WaypointRecordSize(base, offset) + (kAirfieldFixedSize - kWaypointFixedSize);
}

uint32_t PointRecordSize(const uint8_t* base, uint32_t offset, PointType type) {
    return type == PointType::Airfield ? AirfieldRecordSize(base, offset)
                                       : WaypointRecordSize(base, offset);
}
