#include "task/AreaTargets.h"

#include "store/RecordStore.h"

namespace {

constexpr uint32_t kEntrySize = 64;
constexpr uint32_t kTaskAt = 40;      // within an entry
constexpr uint32_t kNextSlotAt = 576; // within the block
constexpr int32_t kFreeCoordinate = 255;

TargetTableAccess gTable;

void DetachWithTheStore();
// The table's block lies in the store's memory: when the store gets a new block or loses it,
// the table lets go of the old one.
[[maybe_unused]] const bool gDeclared = [] {
    RegisterStoreReset(DetachWithTheStore);
    return true;
}();

uint32_t EntryAt(int slot) {
    return static_cast<uint32_t>(slot) * kEntrySize;
}

uint32_t EntryTask(int slot) {
    return LoadU32(gTable.block, EntryAt(slot) + kTaskAt);
}

void PutU32At(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    at[2] = static_cast<uint8_t>(v >> 16);
    at[3] = static_cast<uint8_t>(v >> 24);
}

void WriteEntry(int slot, const AreaTargets& t) {
    uint8_t* entry = gTable.block + EntryAt(slot);
    for (int i = 0; i < kTargetsPerTask; ++i) {
        PutU32At(entry + 8 * i, static_cast<uint32_t>(t.targets[i].lat));
        PutU32At(entry + 8 * i + 4, static_cast<uint32_t>(t.targets[i].lon));
    }
    PutU32At(entry + kTaskAt, t.task);
}

AreaTargets FreeEntry() {
    AreaTargets t;
    t.task = kFreeTargetTask;
    t.targets.fill(Position{kFreeCoordinate, kFreeCoordinate});
    return t;
}

void SetNextSlot(uint8_t slot) {
    gTable.nextSlot = slot;
    gTable.block[kNextSlotAt] = slot;
}

} // namespace

const TargetTableAccess& TargetTable() {
    return gTable;
}

namespace {
void DetachWithTheStore() {
    DetachTargetTable();
}
} // namespace

void DetachTargetTable() {
    AttachTargetTable(nullptr);
    ResetTargetTable();
}

void AttachTargetTable(uint8_t* block) {
    gTable.block = block;
    gTable.foundSlot = kNoTargetSlot;
    const uint8_t stored = block != nullptr ? block[kNextSlotAt] : 0;
    // A corrupt ring position is never used to address an entry.
    gTable.nextSlot = stored < kTargetEntries ? stored : 0;
}

bool ValidateTargetTable(const Database& taskDatabase) {
    if (gTable.block == nullptr) return false;
    bool valid = true;
    if (gTable.block[kNextSlotAt] >= kTargetEntries) {
        SetNextSlot(0);
        valid = false;
    } else {
        gTable.nextSlot = gTable.block[kNextSlotAt];
    }
    for (int slot = 0; slot < kTargetEntries; ++slot) {
        const uint32_t task = EntryTask(slot);
        if (task != kFreeTargetTask && !ContainsRecord(taskDatabase, task)) {
            WriteEntry(slot, FreeEntry());
            valid = false;
        }
    }
    return valid;
}

void ResetTargetTable() {
    gTable.foundSlot = kNoTargetSlot;
    if (gTable.block == nullptr) {
        gTable.nextSlot = 0;
        return;
    }
    for (int slot = 0; slot < kTargetEntries; ++slot) WriteEntry(slot, FreeEntry());
    SetNextSlot(0);
}

uint8_t FindTargets(uint32_t taskHandle) {
    gTable.foundSlot = kNoTargetSlot;
    if (gTable.block == nullptr || taskHandle == kFreeTargetTask) return gTable.foundSlot;
    for (int slot = 0; slot < kTargetEntries; ++slot) {
        if (EntryTask(slot) == taskHandle) {
            gTable.foundSlot = static_cast<uint8_t>(slot);
            break;
        }
    }
    return gTable.foundSlot;
}

AreaTargets ReadTargets(int slot) {
    if (gTable.block == nullptr || slot < 0 || slot >= kTargetEntries) return FreeEntry();
    AreaTargets t;
    const uint32_t at = EntryAt(slot);
    for (int i = 0; i < kTargetsPerTask; ++i) {
        t.targets[i] =
            Position{LoadI32(gTable.block, at + 8 * i), LoadI32(gTable.block, at + 8 * i + 4)};
    }
    t.task = EntryTask(slot);
    return t;
}

uint8_t StoreTargets(const AreaTargets& targets) {
    if (gTable.block == nullptr || targets.task == kFreeTargetTask) return kNoTargetSlot;
    // The entry is looked up for this very task, so a lookup made for another task in between
    // can never make one task overwrite another's targets.
    if (FindTargets(targets.task) == kNoTargetSlot) {
        gTable.foundSlot = gTable.nextSlot;
        SetNextSlot(static_cast<uint8_t>((gTable.nextSlot + 1) % kTargetEntries));
    }
    WriteEntry(gTable.foundSlot, targets);
    return gTable.foundSlot;
}

uint8_t MoveTargets(uint32_t from, uint32_t to) {
    if (to == kFreeTargetTask) return kNoTargetSlot;
    const uint8_t slot = FindTargets(from);
    if (slot == kNoTargetSlot) return slot;
    AreaTargets t = ReadTargets(slot);
    t.task = to;
    WriteEntry(slot, t);
    return slot;
}

namespace {
AreaTargets gWorkingTargets;
bool gWorkingTargetsShown = false;
} // namespace

AreaTargets& WorkingTargets() {
    return gWorkingTargets;
}

bool WorkingTargetsShown() {
    return gWorkingTargetsShown;
}

void SetWorkingTargetsShown(bool shown) {
    gWorkingTargetsShown = shown;
}

void ResetWorkingTargets() {
    gWorkingTargets = AreaTargets{};
    gWorkingTargetsShown = false;
}
