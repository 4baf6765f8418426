/*
 * Builds and edits name lists with functions looked up in a registry by list kind. The map in a
 * list settles order and uniqueness, while the entries vector mirrors it for access by index.
 * BuildNameList runs the kind's collect function, which calls back into InsertGridNames or
 * InsertNamed, and copies the map to the vector once at the end; InsertName and EraseEntry keep
 * both in step themselves.
 */
#include "store/NameList.h"

#include <iterator>

#include "store/GridIndex.h"
#include "store/RecordStore.h"

namespace {

std::map<int32_t, NameKind>& Kinds() {
    // Created on first use, so a kind can be registered during static initialisation of another
    // source file, whatever the order.
    static std::map<int32_t, NameKind> kinds;
    return kinds;
}

const NameKind* KindOf(int32_t kind) {
    auto it = Kinds().find(kind);
    return it == Kinds().end() ? nullptr : &it->second;
}

NameReaderFn ReaderOf(int32_t kind) {
    const NameKind* k = KindOf(kind);
    return k ? k->reader : nullptr;
}

// The record offset behind a list value, or kNoRecord when it addresses no stored record.
uint32_t RecordOf(int32_t kind, uint32_t value) {
    const NameKind* k = KindOf(kind);
    if (k != nullptr && k->recordOf != nullptr) value = k->recordOf(value);
    return IsStoredOffset(value) ? value : kNoRecord;
}

void RebuildEntries(NameList& list) {
    list.entries.clear();
    list.entries.reserve(list.names.size());
    for (const auto& [name, value] : list.names) list.entries.push_back(NameEntry{name, value});
}

} // namespace

void RegisterNameKind(int32_t kind, const NameKind& description) {
    Kinds()[kind] = description;
}

void SetNameReader(int32_t kind, NameReaderFn reader) {
    auto it = Kinds().find(kind);
    if (it != Kinds().end()) it->second.reader = reader;
}

NameReaderFn GetNameReader(int32_t kind) {
    return ReaderOf(kind);
}

void InsertGridNames(NameList& list, const Database& db) {
    NameReaderFn reader = ReaderOf(list.kind);
    if (reader == nullptr || RecordBase() == nullptr) return;
    for (const auto& cell : db.cells) {
        for (uint32_t offset : cell->offsets) {
            // A record that touches several cells comes by once per cell; emplace ignores the
            // repeats.
            if (IsStoredOffset(offset)) list.names.emplace(reader(RecordBase(), offset), offset);
        }
    }
}

void InsertNamed(NameList& list, uint32_t offset, uint32_t value) {
    NameReaderFn reader = ReaderOf(list.kind);
    if (reader == nullptr || !IsStoredOffset(offset)) return;
    list.names.emplace(reader(RecordBase(), offset), value);
}

NameList BuildNameList(int32_t kind) {
    NameList list;
    list.kind = kind;
    const NameKind* k = KindOf(kind);
    if (k != nullptr && k->reader != nullptr && k->collect != nullptr && RecordBase() != nullptr)
        k->collect(list);
    RebuildEntries(list);
    return list;
}

NameInsertResult InsertName(NameList& list, uint32_t value) {
    NameReaderFn reader = ReaderOf(list.kind);
    uint32_t offset = RecordOf(list.kind, value);
    if (reader == nullptr || offset == kNoRecord) return {};
    // When the name exists, the iterator points at the old entry, whose value stays. With "Alpha"
    // and "Delta" listed, "Bravo" gives {1, true}, and a second "Bravo" gives {1, false}.
    auto [it, inserted] = list.names.emplace(reader(RecordBase(), offset), value);
    RebuildEntries(list);
    return NameInsertResult{static_cast<int>(std::distance(list.names.begin(), it)), inserted};
}

void EraseEntry(NameList& list, int index) {
    if (list.entries.empty() || index < 0 || static_cast<size_t>(index) >= list.entries.size())
        return;
    // The map goes first, because its key is read from the entry that the next step destroys.
    list.names.erase(list.entries[index].name);
    list.entries.erase(list.entries.begin() + index);
}

int FindValue(const NameList& list, uint32_t value) {
    for (size_t i = 0; i < list.entries.size(); ++i) {
        if (list.entries[i].value == value) return static_cast<int>(i);
    }
    return -1;
}
