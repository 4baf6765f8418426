#include "store/RecordStore.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

MemoryBlock gMemory;
PageBuffer gPageBuffer;
StoreArea gIndexArea;
StoreArea gRecordArea;
const uint8_t* gRecordBase = nullptr;

void InitArea(StoreArea& area, uint32_t start, uint32_t end) {
    area.memory = &gMemory;
    area.start = start;
    area.writeOffset = 0;
    area.end = end;
    area.pageBuffer = &gPageBuffer;
    area.freed.clear();
    area.reserved = 0;
}

std::vector<StoreResetFn>& ResetHooks() {
    static std::vector<StoreResetFn> hooks;
    return hooks;
}

std::array<uint32_t, kIndexDirectorySlots> gDirectory;
std::array<IndexSaveFn, kIndexDirectorySlots> gIndexSavers{};

void ResetOwners() {
    gDirectory.fill(kNoRecord);
    for (StoreResetFn reset : ResetHooks()) reset();
}

void ReleaseBlock() {
    delete[] gMemory.address;
    gMemory.address = nullptr;
    gMemory.size = 0;
}

} // namespace

bool AllocateMemoryBlock() {
    ReleaseBlock();
    gMemory.address = new (std::nothrow) uint8_t[kMemoryBlockSize]();
    gMemory.size = gMemory.address ? kMemoryDeclaredSize : 0;
    InitArea(gIndexArea, kIndexAreaStart, kIndexAreaEnd);
    InitArea(gRecordArea, kRecordAreaStart, kRecordAreaEnd);
    DiscardPageBuffer(gPageBuffer);
    gRecordBase = gMemory.address ? gMemory.address + gRecordArea.start : nullptr;
    ResetOwners();
    return gMemory.address != nullptr;
}

void FreeMemoryBlock() {
    ReleaseBlock();
    gRecordBase = nullptr;
    InitArea(gIndexArea, kIndexAreaStart, kIndexAreaEnd);
    InitArea(gRecordArea, kRecordAreaStart, kRecordAreaEnd);
    DiscardPageBuffer(gPageBuffer);
    ResetOwners();
}

void EmptyStore() {
    for (StoreArea* area : {&gIndexArea, &gRecordArea}) {
        area->writeOffset = 0;
        area->freed.clear();
        area->reserved = 0;
    }
    DiscardPageBuffer(gPageBuffer);
    ResetOwners();
}

void RegisterStoreReset(StoreResetFn reset) {
    auto& hooks = ResetHooks();
    if (reset != nullptr && std::find(hooks.begin(), hooks.end(), reset) == hooks.end())
        hooks.push_back(reset);
}

void RegisterIndexSlot(int slot, IndexSaveFn save) {
    if (slot >= 0 && slot < kIndexDirectorySlots) gIndexSavers[slot] = save;
}

std::array<uint32_t, kIndexDirectorySlots>& IndexDirectory() {
    return gDirectory;
}

void SaveAllIndexes() {
    for (int slot = 0; slot < kIndexDirectorySlots; ++slot) {
        if (gIndexSavers[slot] != nullptr) gDirectory[slot] = gIndexSavers[slot]();
    }
}

MemoryBlock& StoreMemory() {
    return gMemory;
}
StoreArea& IndexArea() {
    return gIndexArea;
}
StoreArea& RecordArea() {
    return gRecordArea;
}
PageBuffer& StorePageBuffer() {
    return gPageBuffer;
}
PageBuffer& MeasuringBuffer() {
    static PageBuffer* const buffer = new PageBuffer();
    DiscardPageBuffer(*buffer);
    return *buffer;
}
const uint8_t* RecordBase() {
    return gRecordBase;
}

uint8_t* TargetTableBlock() {
    return gMemory.address ? gMemory.address + kTargetTableOffset : nullptr;
}

bool IsStoredOffset(uint32_t offset) {
    return gRecordBase != nullptr && offset < gRecordArea.writeOffset;
}

uint32_t Flush(StoreArea& area) {
    PageBuffer* buffer = area.pageBuffer;
    if (buffer == nullptr) return kNoRecord;
    uint32_t count = buffer->fill;
    bool refused = buffer->overflowed || area.memory == nullptr ||
                   area.memory->address == nullptr || count > kPageBufferSize;
    if (!refused) {
        // 64-bit sums: the area's end is the limit, and nothing may wrap around.
        uint64_t from = static_cast<uint64_t>(area.start) + area.writeOffset;
        const uint64_t limit = area.end > area.reserved ? area.end - area.reserved : 0;
        refused = from + count > limit || area.end > kMemoryBlockSize;
    }
    if (refused) {
        DiscardPageBuffer(*buffer);
        return kNoRecord;
    }
    uint32_t offset = area.writeOffset;
    if (count > 0) {
        std::memcpy(area.memory->address + area.start + offset, buffer->bytes.data(), count);
    }
    area.writeOffset += count;
    buffer->fill = 0;
    return offset;
}

void Free(StoreArea& area, uint32_t offset, uint32_t size) {
    area.freed.push_back(FreedExtent{offset, size});
}

void DiscardPageBuffer(PageBuffer& buffer) {
    buffer.fill = 0;
    buffer.overflowed = false;
}

void PutBytes(PageBuffer& buffer, const void* data, size_t size) {
    if (buffer.overflowed || size > kPageBufferSize - buffer.fill) {
        buffer.overflowed = true;
        return;
    }
    if (size > 0) std::memcpy(buffer.bytes.data() + buffer.fill, data, size);
    buffer.fill += static_cast<uint32_t>(size);
}

void PutU8(PageBuffer& buffer, uint8_t value) {
    PutBytes(buffer, &value, 1);
}

void PutU16(PageBuffer& buffer, uint16_t value) {
    uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    PutBytes(buffer, b, sizeof b);
}

void PutI16(PageBuffer& buffer, int16_t value) {
    PutU16(buffer, static_cast<uint16_t>(value));
}

void PutU32(PageBuffer& buffer, uint32_t value) {
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                    static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    PutBytes(buffer, b, sizeof b);
}

void PutI32(PageBuffer& buffer, int32_t value) {
    PutU32(buffer, static_cast<uint32_t>(value));
}

void PutText(PageBuffer& buffer, std::string_view text, size_t maxLength) {
    if (maxLength > kMaxStoredText) maxLength = kMaxStoredText;
    size_t length = text.size() < maxLength ? text.size() : maxLength;
    // Length byte and text go in together or not at all.
    if (buffer.overflowed || length + 1 > kPageBufferSize - buffer.fill) {
        buffer.overflowed = true;
        return;
    }
    PutU8(buffer, static_cast<uint8_t>(length));
    PutBytes(buffer, text.data(), length);
}
