// Name lists: sorted (name, value) vectors through which the user interface reaches records by
// name. Names compare byte by byte (case-sensitive, as unsigned bytes) and each name is listed
// once; the first record with a name keeps it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Database;

struct NameEntry {
    std::string name;
    uint32_t value = 0;

    friend bool operator==(const NameEntry&, const NameEntry&) = default;
};

struct NameList {
    int32_t kind = -1; // the kind registered by the list's owner; -1 lists nothing
    std::map<std::string, uint32_t> names;
    std::vector<NameEntry> entries; // the map's content in ascending name order
};

struct NameInsertResult {
    int index = -1; // index of the entry with the name, -1 when the record could not be read
    bool inserted = false;
};

// Reads the name of the record at base + offset.
using NameReaderFn = std::string (*)(const uint8_t* base, uint32_t offset);

// What the owner of a list kind tells the store about it: the name reader, the function that
// inserts every stored record of the kind into a list being built (through InsertGridNames or
// InsertNamed), and, when a list value is not itself a record offset, the function that turns a
// value into the record's offset (kNoRecord when it leads to none).
struct NameKind {
    NameReaderFn reader = nullptr;
    void (*collect)(NameList& list) = nullptr;
    uint32_t (*recordOf)(uint32_t value) = nullptr;
};
// Registers a kind; owners call it once when their code is loaded. A kind nobody registered
// lists nothing.
void RegisterNameKind(int32_t kind, const NameKind& description);
// Swaps the name reader of a registered kind (tests use it); an unregistered kind is ignored.
void SetNameReader(int32_t kind, NameReaderFn reader);
// The reader of a kind (nullptr when none).
NameReaderFn GetNameReader(int32_t kind);

// Builds a list of a kind from its owner's records (empty for a kind without reader or while
// no memory block is allocated).
NameList BuildNameList(int32_t kind);
// For collect functions: inserts the name of every stored record of the grid, with its offset
// as the value, unless the name is listed already.
void InsertGridNames(NameList& list, const Database& db);
// For collect functions: inserts the name of the record at `offset` under `value`.
void InsertNamed(NameList& list, uint32_t offset, uint32_t value);
// Reads the name of the record given by value (through the kind's recordOf, else the value is
// the record offset) and inserts it unless the name is already listed. Returns the entry's index
// and whether it is new; a value that addresses no stored record gives {-1, false}.
NameInsertResult InsertName(NameList& list, uint32_t value);
// Removes the index-th entry; an empty list or an index outside the list is left alone.
void EraseEntry(NameList& list, int index);
// Index of the first entry holding the value, or -1.
int FindValue(const NameList& list, uint32_t value);
