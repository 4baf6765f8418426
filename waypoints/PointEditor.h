// The waypoint editor's model, below the screens: storing a new or changed waypoint or airfield
// by the editors' commit rule (the task editor keeps the same one): everything is checked first
// (the name, and the exact bytes of the record against the room left); then the new record is
// written and entered; only then is the old record given up. A refused commit changes nothing
// stored, and the caller shows the stored point again.
#pragma once

#include "store/NameRule.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

#include <cstdint>

enum class PointRefusal {
    None,
    NoName,    // "No name! Point not saved."
    NameTaken, // "Name exists! Point not saved."
    NoRoom,    // "Memory full! Point not saved."
    NotStored, // the point to replace is no longer stored
};
const char* PointRefusalText(PointRefusal refusal);

struct PointCommit {
    PointRefusal refusal = PointRefusal::None;
    uint32_t offset = kNoRecord; // the stored record
    int index = -1;              // its entry in the names of its type
};

// The mechanism below the catalogue (catalogue/Catalogue.h), which applies the name rule and is
// the only caller. Stores `point` (the waypoint part alone for PointType::Waypoint) under its
// name, cut to 24 characters, as a new point (`replaced` kNoRecord) or in place of the stored point
// `replaced` of the same type. A name that another point of either type already has is refused, so
// that every point keeps its own entry in its name list and in the point names. Raises the
// points-changed flag when it stored.
PointCommit CommitPoint(PointType type, const Airfield& point, uint32_t replaced);
