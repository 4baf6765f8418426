// Name lists: sorted (name, value) vectors through which the user interface reaches records by
// name. Names compare byte by byte (case-sensitive, as unsigned bytes) and each name is listed
// once; the first record with a name keeps it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// List kinds and what their values are.
inline constexpr int32_t kWaypointNamesKind = 0; // waypoint record offsets
inline constexpr int32_t kAirfieldNamesKind = 1; // airfield record offsets
inline constexpr int32_t kTaskNamesKind = 4;     // task slot numbers 0 ... 49
inline constexpr int32_t kPointNamesKind = 7;    // waypoints, then airfields
inline constexpr int32_t kUnusedNamesKind = 8;   // stays empty

struct NameEntry {
    std::string name;
    uint32_t value = 0;

    friend bool operator==(const NameEntry&, const NameEntry&) = default;
};

struct NameList {
    int32_t kind = kUnusedNamesKind;
    std::map<std::string, uint32_t> names;
    std::vector<NameEntry> entries; // the map's content in ascending name order
};

struct NameInsertResult {
    int index = -1; // index of the entry with the name, -1 when the record could not be read
    bool inserted = false;
};

// Reads the name of the record at base + offset.
using NameReaderFn = std::string (*)(const uint8_t* base, uint32_t offset);
// The name reader of a list kind. Waypoint and airfield records (kinds 0, 1, 7) are read with
// the waypoint name reader from the start; the task code installs the reader of task records
// for kind 4. A kind without a reader lists nothing.
void SetNameReader(int32_t kind, NameReaderFn reader);
// The reader installed for a kind (nullptr when none).
NameReaderFn GetNameReader(int32_t kind);

// Builds a list from its source: the waypoint grid (kinds 0 and 7), then the airfield grid
// (kind 1, and kind 7 after the waypoints), or the occupied task slots (kind 4). Kind 8 and
// unknown kinds stay empty.
NameList BuildNameList(int32_t kind);
// Reads the name of the record given by value (a task slot for kind 4, a record offset
// otherwise) and inserts it unless the name is already listed. Returns the entry's index and
// whether it is new; a value that addresses no stored record gives {-1, false}.
NameInsertResult InsertName(NameList& list, uint32_t value);
// Removes the index-th entry; an empty list or an index outside the list is left alone.
void EraseEntry(NameList& list, int index);
// Index of the first entry holding the value, or -1.
int FindValue(const NameList& list, uint32_t value);

// The global lists, built at start-up and after each waypoint import.
NameList& WaypointNames();
NameList& AirfieldNames();
NameList& TaskNames();
NameList& PointNames();
NameList& UnusedNames();
// Empties the five global lists (their kinds stay set).
void ResetNameLists();
