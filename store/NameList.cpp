#include "store/NameList.h"

#include <iterator>

#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

namespace {

NameReaderFn gTaskReader = nullptr;
NameReaderFn gUnusedReader = nullptr;

NameList gWaypointNames;
NameList gAirfieldNames;
NameList gTaskNames;
NameList gPointNames;
NameList gUnusedNames;

NameReaderFn gWaypointReader = ReadWaypointName;
NameReaderFn gAirfieldReader = ReadWaypointName;
NameReaderFn gPointReader = ReadWaypointName;

NameReaderFn* ReaderSlot(int32_t kind) {
    switch (kind) {
    case kWaypointNamesKind: return &gWaypointReader;
    case kAirfieldNamesKind: return &gAirfieldReader;
    case kTaskNamesKind: return &gTaskReader;
    case kPointNamesKind: return &gPointReader;
    case kUnusedNamesKind: return &gUnusedReader;
    default: return nullptr;
    }
}

NameReaderFn ReaderOf(int32_t kind) {
    NameReaderFn* slot = ReaderSlot(kind);
    return slot ? *slot : nullptr;
}

// The record offset behind a list value, or kNoRecord when it addresses no stored record.
uint32_t RecordOf(int32_t kind, uint32_t value) {
    if (kind == kTaskNamesKind) {
        if (value >= static_cast<uint32_t>(kSlotCount)) return kNoRecord;
        value = TaskTable().slots[value];
    }
    return IsStoredOffset(value) ? value : kNoRecord;
}

void RebuildEntries(NameList& list) {
    list.entries.clear();
    list.entries.reserve(list.names.size());
    for (const auto& [name, value] : list.names) list.entries.push_back(NameEntry{name, value});
}

void InsertGrid(NameList& list, const Database& db, NameReaderFn reader) {
    for (const auto& cell : db.cells) {
        for (uint32_t offset : cell->offsets) {
            if (IsStoredOffset(offset)) list.names.emplace(reader(RecordBase(), offset), offset);
        }
    }
}

} // namespace

void SetNameReader(int32_t kind, NameReaderFn reader) {
    if (NameReaderFn* slot = ReaderSlot(kind)) *slot = reader;
}

NameReaderFn GetNameReader(int32_t kind) {
    return ReaderOf(kind);
}

NameList BuildNameList(int32_t kind) {
    NameList list;
    list.kind = kind;
    NameReaderFn reader = ReaderOf(kind);
    if (reader != nullptr && RecordBase() != nullptr) {
        switch (kind) {
        case kWaypointNamesKind: InsertGrid(list, WaypointDatabase(), reader); break;
        case kAirfieldNamesKind: InsertGrid(list, AirfieldDatabase(), reader); break;
        case kPointNamesKind:
            InsertGrid(list, WaypointDatabase(), reader);
            InsertGrid(list, AirfieldDatabase(), reader);
            break;
        case kTaskNamesKind:
            for (uint32_t slot = 0; slot < static_cast<uint32_t>(kSlotCount); ++slot) {
                uint32_t offset = RecordOf(kind, slot);
                if (offset != kNoRecord) list.names.emplace(reader(RecordBase(), offset), slot);
            }
            break;
        default: break;
        }
    }
    RebuildEntries(list);
    return list;
}

NameInsertResult InsertName(NameList& list, uint32_t value) {
    NameReaderFn reader = ReaderOf(list.kind);
    uint32_t offset = RecordOf(list.kind, value);
    if (reader == nullptr || offset == kNoRecord) return {};
    auto [it, inserted] = list.names.emplace(reader(RecordBase(), offset), value);
    RebuildEntries(list);
    return NameInsertResult{static_cast<int>(std::distance(list.names.begin(), it)), inserted};
}

void EraseEntry(NameList& list, int index) {
    if (list.entries.empty() || index < 0 || static_cast<size_t>(index) >= list.entries.size())
        return;
    list.names.erase(list.entries[index].name);
    list.entries.erase(list.entries.begin() + index);
}

int FindValue(const NameList& list, uint32_t value) {
    for (size_t i = 0; i < list.entries.size(); ++i) {
        if (list.entries[i].value == value) return static_cast<int>(i);
    }
    return -1;
}

NameList& WaypointNames() {
    return gWaypointNames;
}
NameList& AirfieldNames() {
    return gAirfieldNames;
}
NameList& TaskNames() {
    return gTaskNames;
}
NameList& PointNames() {
    return gPointNames;
}
NameList& UnusedNames() {
    return gUnusedNames;
}

void ResetNameLists() {
    gWaypointNames = NameList{kWaypointNamesKind, {}, {}};
    gAirfieldNames = NameList{kAirfieldNamesKind, {}, {}};
    gTaskNames = NameList{kTaskNamesKind, {}, {}};
    gPointNames = NameList{kPointNamesKind, {}, {}};
    gUnusedNames = NameList{kUnusedNamesKind, {}, {}};
}
