// The area target table: for the six area tasks used last, the target point the pilot chose in
// each of a task's (at most five) areas. One 577-byte block in the database memory:
//   64k ... 64k+39 (k = 0 ... 5)  entry k: 5 targets (latitude, longitude, signed 32-bit each)
//   64k + 40                      entry k: task handle, 0xFFFFFFFF = free
//   64k + 44 ... 64k + 63          reserved, not written
//   576                           nextSlot, the ring position 0 ... 5
// A free entry has all ten coordinates 255. A task without an entry takes the next ring slot,
// overwriting the entry of the task used six tasks before.
#pragma once

#include <array>
#include <cstdint>

#include "nav/Position.h"
#include "store/GridIndex.h"

inline constexpr int kTargetEntries = 6;
inline constexpr int kTargetsPerTask = 5;
inline constexpr uint32_t kTargetTableBytes = 577;
inline constexpr uint8_t kNoTargetSlot = 255;
inline constexpr uint32_t kFreeTargetTask = 0xFFFFFFFF;

// The unit the operations exchange: the task's handle and its targets in area order.
struct AreaTargets {
    uint32_t task = kFreeTargetTask;
    std::array<Position, kTargetsPerTask> targets{};
};

// The accessor: the block, a copy of nextSlot and the entry found by the last lookup.
struct TargetTableAccess {
    uint8_t* block = nullptr;
    uint8_t nextSlot = 0;
    uint8_t foundSlot = kNoTargetSlot;
};
const TargetTableAccess& TargetTable();

// Points the accessor at a 577-byte block (nullptr detaches it) and copies nextSlot from byte 576;
// a ring position of 6 or more is taken as 0 until ValidateTargetTable repairs the byte. Attach
// again whenever the store's block is allocated anew. Without a block, lookups find nothing and
// nothing is stored.
void AttachTargetTable(uint8_t* block);
// Repairs the table against the task grid: a ring position of 6 or more becomes 0, and every
// entry whose task the grid does not hold is freed. Answers whether the table was intact.
bool ValidateTargetTable(const Database& taskDatabase);
// Detaches the table (its block goes with the store's memory) and forgets the ring position and
// the last lookup, without writing anywhere.
void DetachTargetTable();
// Frees all six entries; nextSlot := 0, foundSlot := 255.
void ResetTargetTable();
// foundSlot := the entry holding the task handle, or 255; returns it. The free mark itself is
// never found.
uint8_t FindTargets(uint32_t taskHandle);
// Entry `slot` (0 ... 5); any other slot reads as a free entry.
AreaTargets ReadTargets(int slot);
// Writes the targets into the entry of targets.task (looked up again here), or, when the task
// has none, into the next ring slot, which moves the ring on. Returns the entry written, or 255
// when there is no block or the handle is the free mark.
uint8_t StoreTargets(const AreaTargets& targets);
// Hands the entry of task `from` to task `to` (a task stored anew with the same areas keeps the
// targets the pilot picked); the ring does not move. Returns the entry, or 255 when `from` has
// none.
uint8_t MoveTargets(uint32_t from, uint32_t to);

// The task manager's working targets: the targets of the current area task while the manager
// shows them (filled from the task's entry, or from the areas' reference points when it has none),
// and whether they are shown; the map then draws the task through them.
AreaTargets& WorkingTargets();
bool WorkingTargetsShown();
void SetWorkingTargetsShown(bool shown);
// No working targets, not shown.
void ResetWorkingTargets();
