// Grid indexes over the record store: each kind of data keeps a list of one-degree cells, each
// cell holding the offsets of the records that touch it. A slot table adds 50 slots to a grid
// (the tasks use one). The owners of the data declare their grids and save them as images into
// the index area after an import.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "store/RecordStore.h"

struct GridCell {
    int16_t latDeg = 0;
    int16_t lonDeg = 0;
    std::vector<uint32_t> offsets; // in insertion order, duplicates allowed
};

struct Database {
    StoreArea* indexArea = nullptr;
    StoreArea* recordArea = nullptr;
    std::deque<std::unique_ptr<GridCell>> cells; // in creation order
    const uint8_t* recordBase = nullptr;
    // The same cells by their key, so that a cell is found without searching the list (a box
    // as wide as the world makes every one of the 65 341 cells): per key of the world the cell's
    // place in `cells` plus one, 0 for none; made with the first cell and emptied cell by cell.
    // Kept by the functions below, which are the only ones that add or remove cells.
    std::vector<uint32_t> byKey;
};

inline constexpr int kSlotCount = 50;
inline constexpr uint32_t kFreeSlot = 0xFFFFFFFF;

// The task database: a grid plus the 50 task slots.
struct SlotTable : Database {
    std::array<uint32_t, kSlotCount> slots{};
    uint32_t cursor = 0; // the slot last claimed
};

// Key of the empty cell; no valid key reaches it.
inline constexpr int kEmptyCellKey = 200;
// Keys of real cells: latitude -90 ... 90, longitude -180 ... 180.
inline constexpr int kMaxLatKey = 90;
inline constexpr int kMaxLonKey = 180;

// Size in bytes of the record at base + offset, supplied by each data kind to ClearDatabase.
using RecordSizeFn = uint32_t (*)(const uint8_t* base, uint32_t offset);

// Cell key of a coordinate: coordinate / 36000, truncated toward zero (so -0.5 degree is key 0).
inline int CellKey(int32_t coordinate) {
    return coordinate / 36000;
}

// The first cell with that key in creation order, or the empty cell (200, 200).
const GridCell& FindCell(const Database& db, int latKey, int lonKey);
// False only for a cell whose key is (200, 200).
bool IsRealCell(const GridCell& cell);
// The cell with that key, created empty at the back when there is none. A key outside the
// world (latitude beyond +-90, longitude beyond +-180) is refused with the empty cell.
GridCell& FindOrCreateCell(Database& db, int latKey, int lonKey);
// Appends the offset to the cell and returns the cell's new number of offsets. The empty cell
// takes nothing (returns 0).
uint32_t AddToCell(GridCell& cell, uint32_t offset);
// Enters a flushed record into every cell its box touches, latitude outer, longitude inner.
// The key ranges are held to the world, so a box beyond the poles or the date line lands in
// the edge cells.
void AddToCells(Database& db, uint32_t offset, int32_t north, int32_t west, int32_t south,
                int32_t east);
// True when any cell holds the offset.
bool ContainsRecord(const Database& db, uint32_t offset);
// Every cell whose key lies in the box's key range loses the first occurrence of the offset.
void RemoveFromCells(Database& db, uint32_t offset, int32_t north, int32_t west, int32_t south,
                     int32_t east);
// Frees every offset of every cell (with its record size) and deletes all cells.
void ClearDatabase(Database& db, RecordSizeFn recordSize);
// Writes the grid image into the index area; returns its offset, or kNoRecord when the image
// does not fit the area (nothing is written then).
uint32_t SaveIndex(Database& db);

// Claims the first free slot from the cursor on, cyclically; returns the slot 0 ... 49 (now the
// cursor) or -1 when every slot is taken. The free mark itself is never stored.
int ClaimSlot(SlotTable& table, uint32_t offset);
bool HasSlotOffset(const SlotTable& table, uint32_t offset);
// Writes the cursor, the 50 slots and the grid image into the index area; returns the offset of
// the cursor, or kNoRecord when the image does not fit.
uint32_t SaveSlotTable(SlotTable& table);

// Brings a grid to its start-up state on the current block: no cells, the store's index and
// record areas, the current record base. Owners call it from their store reset.
void ResetDatabase(Database& db);
// The same for a slot table, whose slots all become free and whose cursor returns to 0.
void ResetSlotTable(SlotTable& table);
