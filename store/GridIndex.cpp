#include "store/GridIndex.h"

#include <algorithm>

namespace {

GridCell gEmptyCell{kEmptyCellKey, kEmptyCellKey, {}};

bool InWorld(int latKey, int lonKey) {
    return latKey >= -kMaxLatKey && latKey <= kMaxLatKey && lonKey >= -kMaxLonKey &&
           lonKey <= kMaxLonKey;
}

// The index of a key pair in the world, for the cells' lookup table.
constexpr size_t kWorldKeys = (2 * kMaxLatKey + 1) * (2 * kMaxLonKey + 1);
size_t KeyIndex(int latKey, int lonKey) {
    return static_cast<size_t>((latKey + kMaxLatKey) * (2 * kMaxLonKey + 1) +
                               (lonKey + kMaxLonKey));
}

// Empties the grid's cells and their lookup entries.
void DropCells(Database& db) {
    if (!db.byKey.empty()) {
        for (const auto& cell : db.cells) db.byKey[KeyIndex(cell->latDeg, cell->lonDeg)] = 0;
    }
    db.cells.clear();
}

int Clamp(int key, int limit) {
    return std::clamp(key, -limit, limit);
}

// Bytes of a grid image: the cell count, then per cell its header and offsets.
uint64_t GridImageSize(const Database& db) {
    uint64_t size = 2;
    // A cell costs a 16-bit count and two 16-bit keys, then 4 bytes per offset: cells with 3 and 1
    // offsets give 2 + 18 + 10 = 30 bytes. The sum must match WriteGridImage field by field, since
    // the fit check relies on it.
    for (const auto& cell : db.cells) size += 6 + 4 * static_cast<uint64_t>(cell->offsets.size());
    return size;
}

bool ImageFits(const StoreArea& area, uint64_t size) {
    if (area.memory == nullptr || area.memory->address == nullptr) return false;
    return static_cast<uint64_t>(area.start) + area.writeOffset + size <= area.end;
}

// Writes a field into the page buffer, first flushing what is there when the field would not
// fit; the image stays contiguous because every flush lands right behind the previous one.
// Returns the offset of the first flush of the image (kNoRecord until one has happened).
class ImageWriter {
public:
    // An image starts on an empty buffer, so that its first flush is the image's start.
    explicit ImageWriter(StoreArea& area) : area_(area), buffer_(*area.pageBuffer) {
        DiscardPageBuffer(buffer_);
    }

    void U16(uint16_t v) {
        Make(2);
        PutU16(buffer_, v);
    }
    void I16(int16_t v) {
        Make(2);
        PutI16(buffer_, v);
    }
    void U32(uint32_t v) {
        Make(4);
        PutU32(buffer_, v);
    }

    uint32_t Finish() {
        Take(Flush(area_));
        return first_;
    }

private:
    void Make(uint32_t size) {
        if (PageBufferRoom(buffer_) < size) Take(Flush(area_));
    }
    void Take(uint32_t offset) {
        // Only the first flush marks the image's start; the offsets of later ones point into its
        // middle.
        if (first_ == kNoRecord) first_ = offset;
    }

    StoreArea& area_;
    PageBuffer& buffer_;
    uint32_t first_ = kNoRecord;
};

void WriteGridImage(ImageWriter& out, const Database& db) {
    // Cells made by FindOrCreateCell have unique keys inside the world, so there are at most 181 x
    // 361 = 65341 of them, which fits the 16-bit count.
    out.U16(static_cast<uint16_t>(db.cells.size()));
    for (const auto& cell : db.cells) {
        out.U16(static_cast<uint16_t>(cell->offsets.size()));
        out.I16(cell->latDeg);
        out.I16(cell->lonDeg);
        for (uint32_t offset : cell->offsets) out.U32(offset);
    }
}

} // namespace

const GridCell& FindCell(const Database& db, int latKey, int lonKey) {
    // Cells are made inside the world only.
    if (!InWorld(latKey, lonKey) || db.byKey.empty()) return gEmptyCell;
    const uint32_t place = db.byKey[KeyIndex(latKey, lonKey)];
    return place != 0 ? *db.cells[place - 1] : gEmptyCell;
}

bool IsRealCell(const GridCell& cell) {
    return !(cell.latDeg == kEmptyCellKey && cell.lonDeg == kEmptyCellKey);
}

GridCell& FindOrCreateCell(Database& db, int latKey, int lonKey) {
    if (!InWorld(latKey, lonKey)) return gEmptyCell;
    if (db.byKey.empty()) db.byKey.assign(kWorldKeys, 0);
    uint32_t& place = db.byKey[KeyIndex(latKey, lonKey)];
    if (place == 0) {
        auto cell = std::make_unique<GridCell>();
        cell->latDeg = static_cast<int16_t>(latKey);
        cell->lonDeg = static_cast<int16_t>(lonKey);
        db.cells.push_back(std::move(cell));
        place = static_cast<uint32_t>(db.cells.size());
    }
    return *db.cells[place - 1];
}

uint32_t AddToCell(GridCell& cell, uint32_t offset) {
    if (&cell == &gEmptyCell || !IsRealCell(cell)) return 0;
    cell.offsets.push_back(offset);
    return static_cast<uint32_t>(cell.offsets.size());
}

void AddToCells(Database& db, uint32_t offset, int32_t north, int32_t west, int32_t south,
                int32_t east) {
    // A box from 49.7 to 50.3 degrees north and 10.9 to 11.1 east gives latitude keys 49 and 50
    // and longitude keys 10 and 11, so the offset goes into (49,10), (49,11), (50,10) and (50,11).
    int latFrom = Clamp(CellKey(south), kMaxLatKey);
    int latTo = Clamp(CellKey(north), kMaxLatKey);
    int lonFrom = Clamp(CellKey(west), kMaxLonKey);
    int lonTo = Clamp(CellKey(east), kMaxLonKey);
    for (int lat = latFrom; lat <= latTo; ++lat) {
        for (int lon = lonFrom; lon <= lonTo; ++lon) {
            AddToCell(FindOrCreateCell(db, lat, lon), offset);
        }
    }
}

bool ContainsRecord(const Database& db, uint32_t offset) {
    for (const auto& cell : db.cells) {
        if (std::find(cell->offsets.begin(), cell->offsets.end(), offset) != cell->offsets.end())
            return true;
    }
    return false;
}

void RemoveFromCells(Database& db, uint32_t offset, int32_t north, int32_t west, int32_t south,
                     int32_t east) {
    // Each cell with a key in the range loses one copy; cells exist only inside the world, so
    // visiting the cells instead of every key pair gives the same result at bounded cost.
    int latFrom = Clamp(CellKey(south), kMaxLatKey);
    int latTo = Clamp(CellKey(north), kMaxLatKey);
    int lonFrom = Clamp(CellKey(west), kMaxLonKey);
    int lonTo = Clamp(CellKey(east), kMaxLonKey);
    for (auto& cell : db.cells) {
        if (cell->latDeg < latFrom || cell->latDeg > latTo || cell->lonDeg < lonFrom ||
            cell->lonDeg > lonTo)
            continue;
        auto it = std::find(cell->offsets.begin(), cell->offsets.end(), offset);
        // A cell that loses its last offset stays in the grid and still takes 6 bytes in a saved
        // image.
        if (it != cell->offsets.end()) cell->offsets.erase(it);
    }
}

void ClearDatabase(Database& db, RecordSizeFn recordSize) {
    if (db.recordArea != nullptr) {
        for (const auto& cell : db.cells) {
            for (uint32_t offset : cell->offsets) {
                uint32_t size = 0;
                if (recordSize != nullptr && db.recordBase != nullptr && IsStoredOffset(offset))
                    size = recordSize(db.recordBase, offset);
                Free(*db.recordArea, offset, size);
            }
        }
    }
    DropCells(db);
}

uint32_t SaveIndex(Database& db) {
    if (db.indexArea == nullptr || db.indexArea->pageBuffer == nullptr) return kNoRecord;
    if (!ImageFits(*db.indexArea, GridImageSize(db))) return kNoRecord;
    ImageWriter out(*db.indexArea);
    WriteGridImage(out, db);
    return out.Finish();
}

int ClaimSlot(SlotTable& table, uint32_t offset) {
    if (offset == kFreeSlot) return -1;
    for (int probe = 0; probe < kSlotCount; ++probe) {
        // The search begins at the cursor itself, so a slot freed there is taken again first. With
        // the cursor at 49 and that slot taken, the next probe is (49 + 1) % 50 = 0. A failed
        // search leaves the cursor as it was.
        uint32_t slot = (table.cursor + probe) % kSlotCount;
        if (table.slots[slot] == kFreeSlot) {
            table.slots[slot] = offset;
            table.cursor = slot;
            return static_cast<int>(slot);
        }
    }
    return -1;
}

bool HasSlotOffset(const SlotTable& table, uint32_t offset) {
    return std::find(table.slots.begin(), table.slots.end(), offset) != table.slots.end();
}

uint32_t SaveSlotTable(SlotTable& table) {
    if (table.indexArea == nullptr || table.indexArea->pageBuffer == nullptr) return kNoRecord;
    if (!ImageFits(*table.indexArea, 4 + 4 * kSlotCount + GridImageSize(table))) return kNoRecord;
    ImageWriter out(*table.indexArea);
    out.U32(table.cursor);
    for (uint32_t slot : table.slots) out.U32(slot);
    WriteGridImage(out, table);
    return out.Finish();
}

void ResetDatabase(Database& db) {
    db.indexArea = &IndexArea();
    db.recordArea = &RecordArea();
    DropCells(db);
    db.recordBase = RecordBase();
}

void ResetSlotTable(SlotTable& table) {
    ResetDatabase(table);
    // Needed before the first claim: a fresh table holds zeros, which differ from the free mark,
    // so ClaimSlot would find every slot taken.
    table.slots.fill(kFreeSlot);
    table.cursor = 0;
}
