// The record store: one memory block holding an index area and a record area. Records and
// index images are assembled field by field in the shared page buffer and then flushed to the
// end of an area; a record's byte offset in the record area is its handle everywhere else.
//
// Capacity: a record or image that does not fit the page buffer, or a flush that would pass the
// end of its area, is refused. Nothing is written, the buffer is emptied for the next record,
// and the caller receives kNoRecord; everything stored before stays as it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Size of the allocated memory block and the size its descriptor declares.
inline constexpr uint32_t kMemoryBlockSize = 0x100000;
inline constexpr uint32_t kMemoryDeclaredSize = 0xC0000;

// The two areas on the block.
inline constexpr uint32_t kIndexAreaStart = 0x00000;
inline constexpr uint32_t kIndexAreaEnd = 0x40000;
inline constexpr uint32_t kRecordAreaStart = 0x80000;
inline constexpr uint32_t kRecordAreaEnd = 0xA0000;

// The area target table's block (577 bytes) lies in the block behind the record area.
inline constexpr uint32_t kTargetTableOffset = 0xA0000;
inline constexpr uint32_t kTargetTableSize = 577;

// Capacity of the page buffer in bytes.
inline constexpr uint32_t kPageBufferSize = 12292;

// The handle value that means "no record": returned when a record or image is refused.
inline constexpr uint32_t kNoRecord = 0xFFFFFFFF;

// Longest text a one-byte length can describe.
inline constexpr size_t kMaxStoredText = 255;

struct MemoryBlock {
    uint8_t* address = nullptr;
    uint32_t size = 0; // the declared size, kMemoryDeclaredSize while allocated
};

struct PageBuffer {
    std::array<uint8_t, kPageBufferSize> bytes{};
    uint32_t fill = 0;
    // Set when a field did not fit; the next Flush refuses the whole record.
    bool overflowed = false;
};

// Space given back by Free; it is recorded but never reused.
struct FreedExtent {
    uint32_t offset = 0;
    uint32_t size = 0;
};

struct StoreArea {
    MemoryBlock* memory = nullptr;
    uint32_t start = 0;
    uint32_t writeOffset = 0; // next free byte, relative to start
    uint32_t end = 0;         // first byte after the area
    PageBuffer* pageBuffer = nullptr;
    std::vector<FreedExtent> freed;
    // Bytes at the end of the area held back: a flush that would reach into them is refused
    // (the kept state holds room for the pilot's own items while the data files are read).
    uint32_t reserved = 0;
};

// Bytes a flush can still write into the area (its reserve not counted).
inline uint32_t AreaRoom(const StoreArea& area) {
    const uint64_t limit = area.end > area.reserved ? area.end - area.reserved : 0;
    const uint64_t at = static_cast<uint64_t>(area.start) + area.writeOffset;
    return limit > at ? static_cast<uint32_t>(limit - at) : 0;
}

// Owners of stored data (their grids, slot tables and name lists) register a function that
// brings their part back to its start-up state. The store calls every registered function,
// in registration order, whenever the block is allocated or released, since everything the
// owners keep refers to offsets in the block. Registering a function twice has no effect.
using StoreResetFn = void (*)();
void RegisterStoreReset(StoreResetFn reset);

// Allocates the 1 MiB block (zero-filled) and brings the whole store to its start-up state:
// both areas empty, the page buffer empty, the index directory empty, the record base computed,
// and every registered owner reset. Called before the application task runs; calling it again
// starts the store afresh (the old block is released first). Returns false when the block
// cannot be allocated (the store then refuses every record).
bool AllocateMemoryBlock();
// Releases the block when the application task ends; the owners' resets run with it, since
// their offsets refer to the block.
void FreeMemoryBlock();
// Empties both areas, the page buffer and the index directory and runs every owner reset, but
// keeps the block as it is (cheaper than a new block where only the start-up state matters).
void EmptyStore();
// Starts the store afresh (tests use it to begin from the start-up state).
inline bool ResetRecordStore() {
    return AllocateMemoryBlock();
}

MemoryBlock& StoreMemory();
StoreArea& IndexArea();
StoreArea& RecordArea();
PageBuffer& StorePageBuffer();
// A page buffer of its own, empty, in which a writer measures a record before it is written (its
// bytes are counted, never flushed). It is the same buffer at every call: a measure ends before
// the next begins.
PageBuffer& MeasuringBuffer();

// The base address of every record: block address + record-area start, computed once when the
// block is allocated (nullptr while no block is allocated). A record's bytes are at base + offset.
const uint8_t* RecordBase();
// The area target table's 577 bytes inside the block (nullptr while no block is allocated).
uint8_t* TargetTableBlock();

// The index directory: the index-area offsets of the saved grid images, one slot per image. An
// owner claims its slots with the function that saves the image and answers its offset.
inline constexpr int kIndexDirectorySlots = 10;
using IndexSaveFn = uint32_t (*)();
void RegisterIndexSlot(int slot, IndexSaveFn save);
std::array<uint32_t, kIndexDirectorySlots>& IndexDirectory();
// Saves every claimed image in slot order into its directory slot (kNoRecord when refused).
void SaveAllIndexes();

// True when offset addresses a byte already written in the record area.
bool IsStoredOffset(uint32_t offset);

// Copies the page buffer of the area to the end of the area and empties the buffer. Returns the
// offset at which the bytes landed (the write offset before the flush), or kNoRecord when the
// buffer overflowed or the bytes would pass the area's end; a refused flush writes nothing and
// discards the buffer's content.
uint32_t Flush(StoreArea& area);
// Records (offset, size) as given back.
void Free(StoreArea& area, uint32_t offset, uint32_t size);

// Empties the page buffer without writing it anywhere.
void DiscardPageBuffer(PageBuffer& buffer);
// Bytes still free in the page buffer.
inline uint32_t PageBufferRoom(const PageBuffer& buffer) {
    return buffer.overflowed ? 0 : kPageBufferSize - buffer.fill;
}

// Field writers: each appends its value as little-endian bytes. A field that does not fit is not
// written and marks the buffer as overflowed.
void PutBytes(PageBuffer& buffer, const void* data, size_t size);
void PutU8(PageBuffer& buffer, uint8_t value);
void PutU16(PageBuffer& buffer, uint16_t value);
void PutI16(PageBuffer& buffer, int16_t value);
void PutU32(PageBuffer& buffer, uint32_t value);
void PutI32(PageBuffer& buffer, int32_t value);
// A text as one length byte and its bytes, no terminator; texts longer than maxLength (at most
// 255) are cut to their first maxLength bytes.
void PutText(PageBuffer& buffer, std::string_view text, size_t maxLength = kMaxStoredText);

// Field readers for records read in place: the little-endian value at base + offset.
inline uint8_t LoadU8(const uint8_t* base, uint32_t offset) {
    return base[offset];
}
inline uint16_t LoadU16(const uint8_t* base, uint32_t offset) {
    const uint8_t* p = base + offset;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t LoadI16(const uint8_t* base, uint32_t offset) {
    return static_cast<int16_t>(LoadU16(base, offset));
}
inline uint32_t LoadU32(const uint8_t* base, uint32_t offset) {
    const uint8_t* p = base + offset;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t LoadI32(const uint8_t* base, uint32_t offset) {
    return static_cast<int32_t>(LoadU32(base, offset));
}
// A text of `length` bytes starting at base + offset.
inline std::string LoadText(const uint8_t* base, uint32_t offset, uint32_t length) {
    return std::string(reinterpret_cast<const char*>(base + offset), length);
}
