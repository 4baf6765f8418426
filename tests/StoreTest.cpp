// Record store, grid index, slot table and name lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/UnitReset.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "map/Airspace.h"
#include "task/TaskData.h"
#include "waypoints/Waypoint.h"

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ResetUnit()); }

    // Writes `size` bytes of `fill` into the page buffer and flushes them into the area.
    static uint32_t FlushBytes(StoreArea& area, uint32_t size, uint8_t fill = 0xAB) {
        std::vector<uint8_t> bytes(size, fill);
        PutBytes(*area.pageBuffer, bytes.data(), bytes.size());
        return Flush(area);
    }

    static std::string NumberedName(int i) {
        char name[32];
        std::snprintf(name, sizeof name, "WP%05d", i);
        return name;
    }

    static std::vector<uint8_t> IndexBytes(uint32_t offset, uint32_t size) {
        const uint8_t* p = StoreMemory().address + IndexArea().start + offset;
        return std::vector<uint8_t>(p, p + size);
    }

    static uint32_t AddNamed(const std::string& name, int32_t lat = 1800000, int32_t lon = 300000) {
        return AddWaypoint(Waypoint(Position{lat, lon}, 0, 0, name, ""));
    }
};

TEST_F(StoreTest, StartsWithTheAreasOfTheBlock) {
    EXPECT_EQ(StoreMemory().size, 0xC0000u);
    EXPECT_EQ(IndexArea().start, 0x00000u);
    EXPECT_EQ(IndexArea().end, 0x40000u);
    EXPECT_EQ(RecordArea().start, 0x80000u);
    EXPECT_EQ(RecordArea().end, 0xA0000u);
    EXPECT_EQ(IndexArea().writeOffset, 0u);
    EXPECT_EQ(RecordArea().writeOffset, 0u);
    EXPECT_EQ(RecordBase(), StoreMemory().address + 0x80000);
    EXPECT_EQ(WaypointDatabase().recordBase, RecordBase());
    EXPECT_EQ(TaskTable().recordBase, RecordBase());
    EXPECT_EQ(TargetTableBlock(), StoreMemory().address + kTargetTableOffset);
    for (uint32_t slot : TaskTable().slots) EXPECT_EQ(slot, kFreeSlot);
}

TEST_F(StoreTest, TwoFlushesFollowEachOther) {
    EXPECT_EQ(FlushBytes(RecordArea(), 10, 0x11), 0u);
    EXPECT_EQ(FlushBytes(RecordArea(), 20, 0x22), 10u);
    EXPECT_EQ(RecordArea().writeOffset, 30u);
    EXPECT_EQ(StorePageBuffer().fill, 0u);
    EXPECT_EQ(RecordBase()[9], 0x11);
    EXPECT_EQ(RecordBase()[10], 0x22);
    EXPECT_EQ(RecordBase()[29], 0x22);
}

TEST_F(StoreTest, FieldWritersAreLittleEndian) {
    PageBuffer buffer;
    PutU8(buffer, 0x01);
    PutU16(buffer, 0x1234);
    PutI16(buffer, -2);
    PutU32(buffer, 0xA1B2C3D4);
    PutI32(buffer, -1);
    PutText(buffer, "ab");
    std::vector<uint8_t> expected = {0x01, 0x34, 0x12, 0xFE, 0xFF, 0xD4, 0xC3, 0xB2,
                                     0xA1, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 'a',  'b'};
    ASSERT_EQ(buffer.fill, expected.size());
    EXPECT_EQ(std::vector<uint8_t>(buffer.bytes.begin(), buffer.bytes.begin() + buffer.fill),
              expected);
}

TEST_F(StoreTest, TextsAreCutToTheirLimit) {
    PageBuffer buffer;
    PutText(buffer, std::string(300, 'x'));
    EXPECT_EQ(buffer.bytes[0], 255);
    EXPECT_EQ(buffer.fill, 256u);
    PutText(buffer, std::string(200, 'y'), 127);
    EXPECT_EQ(buffer.bytes[256], 127);
    EXPECT_EQ(buffer.fill, 256u + 128u);
}

TEST_F(StoreTest, RecordLargerThanThePageBufferIsRefused) {
    FlushBytes(RecordArea(), 8);
    std::vector<uint8_t> big(kPageBufferSize - 4, 0x55);
    PageBuffer& buffer = StorePageBuffer();
    PutBytes(buffer, big.data(), big.size());
    PutU32(buffer, 7); // fills the buffer exactly
    EXPECT_FALSE(buffer.overflowed);
    PutU8(buffer, 1); // one byte too many
    EXPECT_TRUE(buffer.overflowed);
    EXPECT_EQ(Flush(RecordArea()), kNoRecord);
    EXPECT_EQ(RecordArea().writeOffset, 8u);
    EXPECT_EQ(RecordBase()[8], 0x00);
    // The buffer is empty again and the next record is taken.
    EXPECT_EQ(buffer.fill, 0u);
    EXPECT_EQ(FlushBytes(RecordArea(), 4), 8u);
}

TEST_F(StoreTest, FlushPastTheAreaEndIsRefused) {
    uint32_t size = RecordArea().end - RecordArea().start;
    while (RecordArea().writeOffset + 10000 <= size) FlushBytes(RecordArea(), 10000);
    uint32_t room = size - RecordArea().writeOffset;
    uint32_t before = RecordArea().writeOffset;
    EXPECT_EQ(FlushBytes(RecordArea(), room + 1), kNoRecord);
    EXPECT_EQ(RecordArea().writeOffset, before);
    EXPECT_EQ(FlushBytes(RecordArea(), room), before);
    EXPECT_EQ(RecordArea().writeOffset, size);
    EXPECT_EQ(FlushBytes(RecordArea(), 1), kNoRecord);
}

TEST_F(StoreTest, FullRecordAreaRefusesTheNextRecordAndKeepsTheEarlierOnes) {
    std::vector<uint32_t> stored;
    std::string remark(200, 'r');
    for (int i = 0;; ++i) {
        Waypoint point(Position{1800000 + i, 300000 + i}, i, i, NumberedName(i), remark);
        uint32_t before = RecordArea().writeOffset;
        uint32_t offset = AddWaypoint(point);
        if (offset == kNoRecord) {
            ASSERT_GT(i, 100);
            EXPECT_EQ(RecordArea().writeOffset, before);
            EXPECT_LT(RecordArea().end - RecordArea().start - before, 7 + remark.size() + 18);
            break;
        }
        stored.push_back(offset);
    }
    const GridCell& cell = FindCell(WaypointDatabase(), 50, 8);
    EXPECT_EQ(cell.offsets, stored);
    for (size_t i = 0; i < stored.size(); ++i) {
        Waypoint back = ReadWaypoint(RecordBase(), stored[i]);
        EXPECT_EQ(back.name, NumberedName(int(i)));
        EXPECT_EQ(back.remark, remark);
        EXPECT_EQ(back.position, (Position{1800000 + int32_t(i), 300000 + int32_t(i)}));
        EXPECT_EQ(back.id, int32_t(i));
    }
}

TEST_F(StoreTest, RecordsGoToTheCellOfTheirTruncatedDegrees) {
    struct Case {
        int32_t lat, lon;
        int latKey, lonKey;
    };
    const Case cases[] = {
        {1799999, 0, 49, 0},       // 49 59' 59.9"
        {1800000, 0, 50, 0},       // 50 degrees
        {-18000, 0, 0, 0},         // -0 30' shares key 0 with +0 30'
        {18000, -18000, 0, 0},     //
        {-36000, -36001, -1, -1},  // whole negative degrees
        {-35999, 6479999, 0, 179}, //
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ResetRecordStore());
        uint32_t offset = AddNamed("p", c.lat, c.lon);
        const GridCell& cell = FindCell(WaypointDatabase(), c.latKey, c.lonKey);
        EXPECT_TRUE(IsRealCell(cell)) << c.lat << " " << c.lon;
        EXPECT_EQ(cell.offsets, std::vector<uint32_t>{offset}) << c.lat << " " << c.lon;
        EXPECT_EQ(WaypointDatabase().cells.size(), 1u);
    }
    ASSERT_TRUE(ResetRecordStore());
    AddNamed("minus", -18000, 0);
    AddNamed("plus", 18000, 0);
    ASSERT_EQ(WaypointDatabase().cells.size(), 1u);
    EXPECT_EQ(WaypointDatabase().cells.front()->offsets.size(), 2u);
}

TEST_F(StoreTest, AbsentCellIsTheEmptyCell) {
    FindOrCreateCell(WaypointDatabase(), 50, 8);
    const GridCell& cell = FindCell(WaypointDatabase(), 49, 8);
    EXPECT_EQ(cell.latDeg, 200);
    EXPECT_EQ(cell.lonDeg, 200);
    EXPECT_TRUE(cell.offsets.empty());
    EXPECT_FALSE(IsRealCell(cell));
    EXPECT_TRUE(IsRealCell(FindCell(WaypointDatabase(), 50, 8)));
}

TEST_F(StoreTest, KeysOutsideTheWorldAreNotCreated) {
    GridCell& cell = FindOrCreateCell(AirspaceDatabase(), 200, 200);
    EXPECT_FALSE(IsRealCell(cell));
    EXPECT_EQ(AddToCell(cell, 5), 0u);
    EXPECT_TRUE(FindCell(AirspaceDatabase(), 7, 7).offsets.empty());
    EXPECT_TRUE(AirspaceDatabase().cells.empty());
    // A box reaching beyond the poles lands in the edge cells instead of looping over
    // millions of keys.
    AddToCells(AirspaceDatabase(), 12, INT32_MAX, 0, 89 * 36000, 0);
    ASSERT_EQ(AirspaceDatabase().cells.size(), 2u);
    EXPECT_EQ(FindCell(AirspaceDatabase(), 90, 0).offsets, std::vector<uint32_t>{12});
}

TEST_F(StoreTest, CellsAreCreatedOnceInCreationOrder) {
    Database& db = AirfieldDatabase();
    GridCell& a = FindOrCreateCell(db, 3, 4);
    GridCell& b = FindOrCreateCell(db, -3, 4);
    EXPECT_EQ(&FindOrCreateCell(db, 3, 4), &a);
    ASSERT_EQ(db.cells.size(), 2u);
    EXPECT_EQ(db.cells[0].get(), &a);
    EXPECT_EQ(db.cells[1].get(), &b);
    EXPECT_EQ(AddToCell(a, 9), 1u);
    EXPECT_EQ(AddToCell(a, 9), 2u); // duplicates are kept
    EXPECT_TRUE(ContainsRecord(db, 9));
    EXPECT_FALSE(ContainsRecord(db, 10));
}

// A box as wide as the world makes every cell once, latitude outer and longitude inner; each is
// then found by its key, and a cleared grid finds none and makes them afresh.
TEST_F(StoreTest, WorldWideBoxMakesEveryCellOnce) {
    Database& db = AirspaceDatabase();
    AddToCells(db, 7, 90 * 36000, -180 * 36000, -90 * 36000, 180 * 36000);
    ASSERT_EQ(db.cells.size(), 181u * 361u);
    EXPECT_EQ(db.cells.front()->latDeg, -90);
    EXPECT_EQ(db.cells.front()->lonDeg, -180);
    EXPECT_EQ(db.cells[361]->latDeg, -89);
    EXPECT_EQ(db.cells[361]->lonDeg, -180);
    EXPECT_EQ(db.cells.back()->latDeg, 90);
    EXPECT_EQ(db.cells.back()->lonDeg, 180);
    size_t found = 0;
    for (int lat = -90; lat <= 90; ++lat)
        for (int lon = -180; lon <= 180; ++lon) {
            const GridCell& cell = FindCell(db, lat, lon);
            found += cell.latDeg == lat && cell.lonDeg == lon && cell.offsets.size() == 1;
        }
    EXPECT_EQ(found, db.cells.size());
    AddToCells(db, 8, 90 * 36000, -180 * 36000, -90 * 36000, 180 * 36000);
    EXPECT_EQ(db.cells.size(), 181u * 361u);
    EXPECT_EQ(FindCell(db, 47, 11).offsets, (std::vector<uint32_t>{7, 8}));
    EXPECT_FALSE(IsRealCell(FindCell(db, 91, 0)));
    ClearDatabase(db, nullptr);
    EXPECT_FALSE(IsRealCell(FindCell(db, 47, 11)));
    GridCell& again = FindOrCreateCell(db, 47, 11);
    EXPECT_TRUE(again.offsets.empty());
    EXPECT_EQ(&FindCell(db, 47, 11), &again);
    EXPECT_EQ(db.cells.size(), 1u);
}

TEST_F(StoreTest, RemoveFromCellsTakesOnlyTheFirstCopy) {
    Database& db = WaypointDatabase();
    GridCell& cell = FindOrCreateCell(db, 50, 8);
    GridCell& other = FindOrCreateCell(db, 51, 8);
    for (uint32_t v : {5u, 7u, 5u, 9u}) AddToCell(cell, v);
    AddToCell(other, 5);
    int32_t lat = 50 * 36000 + 100, lon = 8 * 36000 + 100;
    RemoveFromCells(db, 5, lat, lon, lat, lon);
    EXPECT_EQ(cell.offsets, (std::vector<uint32_t>{7, 5, 9}));
    EXPECT_EQ(other.offsets, std::vector<uint32_t>{5}); // outside the box
    RemoveFromCells(db, 5, lat, lon, lat, lon);
    EXPECT_EQ(cell.offsets, (std::vector<uint32_t>{7, 9}));
}

TEST_F(StoreTest, ClearDatabaseFreesEveryOffsetWithItsSize) {
    uint32_t a = AddWaypoint(Waypoint(Position{1800000, 300000}, 0, 0, "ABC", "xyz"));
    uint32_t b = AddWaypoint(Waypoint(Position{-1800000, 300000}, 0, 0, "", ""));
    uint32_t written = RecordArea().writeOffset;
    ClearDatabase(WaypointDatabase(), WaypointRecordSize);
    EXPECT_TRUE(WaypointDatabase().cells.empty());
    ASSERT_EQ(RecordArea().freed.size(), 2u);
    EXPECT_EQ(RecordArea().freed[0].offset, a);
    EXPECT_EQ(RecordArea().freed[0].size, 24u);
    EXPECT_EQ(RecordArea().freed[1].offset, b);
    EXPECT_EQ(RecordArea().freed[1].size, 18u);
    // The space is not reused.
    EXPECT_EQ(AddNamed("next"), written);
}

TEST_F(StoreTest, ClaimSlotProbesCyclicallyFromTheCursor) {
    SlotTable& table = TaskTable();
    EXPECT_EQ(ClaimSlot(table, 100), 0);
    EXPECT_EQ(ClaimSlot(table, 200), 1);
    EXPECT_EQ(table.cursor, 1u);
    EXPECT_TRUE(HasSlotOffset(table, 200));
    EXPECT_FALSE(HasSlotOffset(table, 300));
    for (int i = 2; i < kSlotCount; ++i) EXPECT_EQ(ClaimSlot(table, 1000 + i), i);

    // Full: refused, nothing changes.
    table.cursor = 20;
    auto before = table.slots;
    EXPECT_EQ(ClaimSlot(table, 555), -1);
    EXPECT_EQ(table.slots, before);
    EXPECT_EQ(table.cursor, 20u);

    // Slot 7 freed: probes 20 ... 49, 0 ... 7.
    table.slots[7] = kFreeSlot;
    EXPECT_EQ(ClaimSlot(table, 777), 7);
    EXPECT_EQ(table.slots[7], 777u);
    EXPECT_EQ(table.cursor, 7u);
}

TEST_F(StoreTest, FreeMarkIsNeverClaimed) {
    EXPECT_EQ(ClaimSlot(TaskTable(), kFreeSlot), -1);
    EXPECT_EQ(TaskTable().cursor, 0u);
}

TEST_F(StoreTest, SaveIndexWritesTheGridImage) {
    FlushBytes(IndexArea(), 6); // the image need not start at 0
    Database& db = WaypointDatabase();
    AddToCell(FindOrCreateCell(db, 50, -8), 0x01020304);
    AddToCell(FindOrCreateCell(db, 50, -8), 0x10);
    FindOrCreateCell(db, -1, 2);
    uint32_t offset = SaveIndex(db);
    EXPECT_EQ(offset, 6u);
    std::vector<uint8_t> expected = {
        2,    0,                                  // cells
        2,    0,    50,   0,    0xF8, 0xFF,       // 2 offsets, 50, -8
        0x04, 0x03, 0x02, 0x01, 0x10, 0,    0, 0, //
        0,    0,    0xFF, 0xFF, 2,    0,          // 0 offsets, -1, 2
    };
    EXPECT_EQ(IndexBytes(offset, expected.size()), expected);
    EXPECT_EQ(IndexArea().writeOffset, 6 + expected.size());
}

TEST_F(StoreTest, SaveSlotTableWritesCursorSlotsAndGrid) {
    SlotTable& table = TaskTable();
    ClaimSlot(table, 0x44);
    ClaimSlot(table, 0x88);
    AddToCell(FindOrCreateCell(table, 1, 1), 0x88);
    uint32_t offset = SaveSlotTable(table);
    ASSERT_EQ(offset, 0u);
    const uint8_t* p = StoreMemory().address + IndexArea().start;
    EXPECT_EQ(LoadU32(p, 0), 1u); // cursor
    EXPECT_EQ(LoadU32(p, 4), 0x44u);
    EXPECT_EQ(LoadU32(p, 8), 0x88u);
    EXPECT_EQ(LoadU32(p, 12), kFreeSlot);
    EXPECT_EQ(LoadU16(p, 204), 1u); // grid image behind the 50 slots
    EXPECT_EQ(LoadU16(p, 206), 1u);
    EXPECT_EQ(LoadU32(p, 212), 0x88u);
    EXPECT_EQ(IndexArea().writeOffset, 204u + 2 + 6 + 4);
}

TEST_F(StoreTest, ImageLargerThanTheIndexAreaIsRefused) {
    GridCell& cell = FindOrCreateCell(AirspaceDatabase(), 1, 1);
    cell.offsets.assign(70000, 3); // 280 000 bytes
    FlushBytes(IndexArea(), 4);
    EXPECT_EQ(SaveIndex(AirspaceDatabase()), kNoRecord);
    EXPECT_EQ(IndexArea().writeOffset, 4u);
    // An image larger than the page buffer but within the area is written whole.
    cell.offsets.assign(5000, 3);
    uint32_t offset = SaveIndex(AirspaceDatabase());
    EXPECT_EQ(offset, 4u);
    EXPECT_EQ(IndexArea().writeOffset, 4u + 2 + 6 + 20000);
    EXPECT_EQ(LoadU16(StoreMemory().address, offset + 2), 5000u);
}

TEST_F(StoreTest, SaveAllIndexesFillsTheDirectoryInOrder) {
    AddToCell(FindOrCreateCell(AirfieldDatabase(), 1, 1), 1);
    AddToCell(FindOrCreateCell(AirspaceDatabase(), 1, 1), 2);
    SaveAllIndexes();
    const auto& dir = IndexDirectory();
    uint32_t grid1 = 2 + 6 + 4, empty = 2;
    std::vector<uint32_t> expected = {0,
                                      grid1,
                                      2 * grid1,
                                      2 * grid1 + empty,
                                      2 * grid1 + 2 * empty,
                                      2 * grid1 + 3 * empty,
                                      2 * grid1 + 4 * empty,
                                      2 * grid1 + 5 * empty};
    EXPECT_EQ(std::vector<uint32_t>(dir.begin(), dir.begin() + 8), expected);
    EXPECT_EQ(dir[8], kNoRecord);
    EXPECT_EQ(dir[9], kNoRecord);
    EXPECT_EQ(IndexArea().writeOffset, 2 * grid1 + 5 * empty + 204 + empty);
}

TEST_F(StoreTest, NamesSortBytewise) {
    // "\xC4rger" is a name with a Latin-1 umlaut: its first byte is above every ASCII letter.
    for (const char* name : {"alpha", "\xC4rger", "Zulu", "z", "ABC", "A", "AB", "Ab"})
        AddNamed(name);
    NameList list = BuildNameList(kWaypointNamesKind);
    std::vector<std::string> names;
    for (const NameEntry& e : list.entries) names.push_back(e.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"A", "AB", "ABC", "Ab", "Zulu", "alpha", "z", "\xC4rger"}));
    EXPECT_EQ(list.kind, kWaypointNamesKind);
}

TEST_F(StoreTest, InsertNameOfAnExistingNameLeavesTheListAlone) {
    uint32_t b = AddNamed("B");
    AddNamed("D");
    NameList list = BuildNameList(kWaypointNamesKind);
    uint32_t c = AddNamed("C");
    NameInsertResult r = InsertName(list, c);
    EXPECT_EQ(r.index, 1);
    EXPECT_TRUE(r.inserted);
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[1], (NameEntry{"C", c}));

    auto before = list.entries;
    uint32_t again = AddNamed("B");
    r = InsertName(list, again);
    EXPECT_EQ(r.index, 0);
    EXPECT_FALSE(r.inserted);
    EXPECT_EQ(list.entries, before);
    EXPECT_EQ(list.entries[0].value, b);
    EXPECT_EQ(list.names.size(), list.entries.size());
}

TEST_F(StoreTest, InsertNameOfAnUnstoredOffsetIsRefused) {
    NameList list = BuildNameList(kWaypointNamesKind);
    NameInsertResult r = InsertName(list, 0x10000);
    EXPECT_EQ(r.index, -1);
    EXPECT_FALSE(r.inserted);
    EXPECT_TRUE(list.entries.empty());
}

TEST_F(StoreTest, FindValueAndEraseEntry) {
    NameList list = BuildNameList(kWaypointNamesKind);
    EraseEntry(list, 0); // empty: nothing happens
    EXPECT_TRUE(list.entries.empty());
    uint32_t x = AddNamed("X");
    uint32_t y = AddNamed("Y");
    list = BuildNameList(kWaypointNamesKind);
    EXPECT_EQ(FindValue(list, y), 1);
    EXPECT_EQ(FindValue(list, 12345), -1);
    EraseEntry(list, 5); // outside the list: nothing happens
    EXPECT_EQ(list.entries.size(), 2u);
    EraseEntry(list, 0);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].name, "Y");
    EXPECT_EQ(list.names.count("X"), 0u);
    EXPECT_EQ(FindValue(list, x), -1);
}

// Task records keep their name behind a length byte at byte 50.
std::string TestTaskName(const uint8_t* base, uint32_t offset) {
    return LoadText(base, offset + 51, LoadU8(base, offset + 50));
}

TEST_F(StoreTest, TaskNamesComeFromTheOccupiedSlots) {
    NameReaderFn saved = GetNameReader(kTaskNamesKind);
    SetNameReader(kTaskNamesKind, TestTaskName);
    auto storeTask = [](const std::string& name) {
        PageBuffer& buffer = StorePageBuffer();
        std::vector<uint8_t> head(50, 0);
        PutBytes(buffer, head.data(), head.size());
        PutText(buffer, name);
        return ClaimSlot(TaskTable(), Flush(RecordArea()));
    };
    EXPECT_EQ(storeTask("Zwei"), 0);
    EXPECT_EQ(storeTask("Eins"), 1);
    NameList list = BuildNameList(kTaskNamesKind);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0], (NameEntry{"Eins", 1}));
    EXPECT_EQ(list.entries[1], (NameEntry{"Zwei", 0}));
    EXPECT_EQ(storeTask("Drei"), 2);
    EXPECT_EQ(InsertName(list, 2).index, 0);
    EXPECT_FALSE(InsertName(list, 3).inserted); // a free slot
    EXPECT_FALSE(InsertName(list, 50).inserted);
    SetNameReader(kTaskNamesKind, saved);
}

TEST_F(StoreTest, ResetStartsAfresh) {
    AddNamed("A");
    WaypointNames() = BuildNameList(kWaypointNamesKind);
    ClaimSlot(TaskTable(), 0);
    ASSERT_TRUE(ResetRecordStore());
    EXPECT_TRUE(WaypointDatabase().cells.empty());
    EXPECT_TRUE(WaypointNames().entries.empty());
    EXPECT_EQ(WaypointNames().kind, kWaypointNamesKind);
    EXPECT_EQ(TaskTable().slots[0], kFreeSlot);
    EXPECT_EQ(RecordArea().writeOffset, 0u);
}

TEST_F(StoreTest, ReleasedBlockRefusesRecords) {
    FreeMemoryBlock();
    EXPECT_EQ(RecordBase(), nullptr);
    EXPECT_EQ(AddNamed("A"), kNoRecord);
    EXPECT_TRUE(WaypointDatabase().cells.empty());
    EXPECT_TRUE(BuildNameList(kWaypointNamesKind).entries.empty());
}

} // namespace
