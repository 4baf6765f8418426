#include "waypoints/PointEditor.h"

#include "store/NameList.h"
#include "store/RecordStore.h"

#include <string>

namespace {

uint32_t RecordRoom() {
    return AreaRoom(RecordArea());
}

NameList& NamesOf(PointType type) {
    return type == PointType::Waypoint ? WaypointNames() : AirfieldNames();
}

// The name is another point's: in the names of either type, with another record.
bool NameTaken(const std::string& name, uint32_t replaced) {
    for (const NameList* list : {&WaypointNames(), &AirfieldNames(), &PointNames()}) {
        auto it = list->names.find(name);
        if (it == list->names.end()) continue;
        if (it->second != replaced) return true;
    }
    return false;
}

} // namespace

const char* PointRefusalText(PointRefusal refusal) {
    switch (refusal) {
    case PointRefusal::None: return "";
    case PointRefusal::NoName: return "No name! Point not saved.";
    case PointRefusal::NameTaken: return "Name exists! Point not saved.";
    case PointRefusal::NoRoom: return "Memory full! Point not saved.";
    case PointRefusal::NotStored: return "Point not found! Point not saved.";
    }
    return "";
}

PointCommit CommitPoint(PointType type, const Airfield& point, uint32_t replaced) {
    PointCommit out;
    NameList& names = NamesOf(type);
    Airfield p = point;
    p.name = CleanName(p.name, kPointNameMax);
    // 1. Everything is checked before a byte is written.
    if (replaced != kNoRecord && FindValue(names, replaced) < 0) {
        out.refusal = PointRefusal::NotStored;
        return out;
    }
    if (p.name.empty()) {
        out.refusal = PointRefusal::NoName;
        return out;
    }
    if (NameTaken(p.name, replaced)) {
        out.refusal = PointRefusal::NameTaken;
        return out;
    }
    uint32_t bytes = type == PointType::Waypoint ? WaypointRecordBytes(p) : AirfieldRecordBytes(p);
    if (!RecordBase() || bytes > RecordRoom()) {
        out.refusal = PointRefusal::NoRoom;
        return out;
    }
    // 2. The new record (it fits, so it is not refused).
    uint32_t offset = type == PointType::Waypoint ? AddWaypoint(p) : AddAirfield(p);
    if (offset == kNoRecord) {
        out.refusal = PointRefusal::NoRoom;
        return out;
    }
    // 3. The old record goes, with its entries; then the new one is entered under its name.
    if (replaced != kNoRecord) {
        if (type == PointType::Waypoint)
            DeleteWaypoint(replaced);
        else
            DeleteAirfield(replaced);
    }
    out.offset = offset;
    out.index = InsertName(names, offset).index;
    InsertName(PointNames(), offset);
    return out;
}
