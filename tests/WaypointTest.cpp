// Waypoint and airfield records, their grids and name lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "core/UnitReset.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

namespace {

class WaypointTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ResetUnit()); }

    static std::vector<uint8_t> RecordBytes(uint32_t offset, uint32_t size) {
        return std::vector<uint8_t>(RecordBase() + offset, RecordBase() + offset + size);
    }

    static std::vector<std::string> Names(const NameList& list) {
        std::vector<std::string> names;
        for (const NameEntry& e : list.entries) names.push_back(e.name);
        return names;
    }
};

TEST_F(WaypointTest, WaypointRecordIsStoredByteForByte) {
    Waypoint point(Position{0x01020304, -2}, 500, 7, "ABC", "xyz");
    uint32_t offset = AddWaypoint(point);
    ASSERT_EQ(offset, 0u);
    std::vector<uint8_t> expected = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,
                                     0xF4, 0x01, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
                                     0x03, 'A',  'B',  'C',  0x03, 'x',  'y',  'z'};
    EXPECT_EQ(RecordArea().writeOffset, 24u);
    EXPECT_EQ(RecordBytes(offset, 24), expected);
    EXPECT_EQ(WaypointRecordSize(RecordBase(), offset), 24u);
    EXPECT_EQ(PointRecordSize(RecordBase(), offset, PointType::Waypoint), 24u);
}

TEST_F(WaypointTest, AirfieldWithEmptyTextsIsThirtyTwoBytes) {
    Airfield field(Waypoint(Position{1, 2}, 3, 4, "", ""),
                   static_cast<int32_t>(AirfieldKind::GliderField), 800, 122500, 0x0107);
    uint32_t offset = AddAirfield(field);
    EXPECT_EQ(RecordArea().writeOffset, 32u);
    EXPECT_EQ(AirfieldRecordSize(RecordBase(), offset), 32u);
    EXPECT_EQ(LoadU16(RecordBase(), offset + 30), 0x0107u);
    EXPECT_EQ(ReadRunwayDirection(RecordBase(), offset), 0x0107u);
    EXPECT_EQ(ReadAirfieldKind(RecordBase(), offset), 2);
    EXPECT_EQ(LoadI32(RecordBase(), offset + 18), 2);
    EXPECT_EQ(LoadI32(RecordBase(), offset + 22), 800);
    EXPECT_EQ(LoadI32(RecordBase(), offset + 26), 122500);
}

TEST_F(WaypointTest, RunwayDirectionAbove360Becomes90) {
    struct Case {
        int32_t given;
        uint16_t kept;
    };
    for (Case c : {Case{400, 90}, Case{360, 360}, Case{361, 90}, Case{0, 0}, Case{170, 170},
                   Case{-1, 90}, Case{65536 + 10, 90}}) {
        Airfield field(Waypoint(), 0, 0, 0, c.given);
        EXPECT_EQ(field.runwayDirection, c.kept) << c.given;
    }
}

TEST_F(WaypointTest, AirfieldReadsBackThroughEveryReader) {
    Airfield field(Waypoint(Position{-1795240, -443400}, 512, 42, "Hahnweide", "Kirchheim"),
                   static_cast<int32_t>(AirfieldKind::AirfieldGras), 1200, 123450, 70);
    uint32_t offset = AddAirfield(field);
    const uint8_t* base = RecordBase();
    EXPECT_EQ(ReadWaypointPosition(base, offset), (Position{-1795240, -443400}));
    EXPECT_EQ(ReadWaypointElevation(base, offset), 512);
    EXPECT_EQ(ReadWaypointId(base, offset), 42);
    EXPECT_EQ(ReadWaypointName(base, offset), "Hahnweide");
    EXPECT_EQ(ReadWaypointRemark(base, offset), "Kirchheim");
    EXPECT_EQ(ReadAirfieldKind(base, offset), 1);
    EXPECT_EQ(ReadRunwayLength(base, offset), 1200);
    EXPECT_EQ(ReadFrequency(base, offset), 123450);
    EXPECT_EQ(ReadRunwayDirection(base, offset), 70);
    EXPECT_EQ(AirfieldRecordSize(base, offset), 9u + 9u + 32u);
    Airfield back = ReadAirfield(base, offset);
    EXPECT_EQ(back.name, "Hahnweide");
    EXPECT_EQ(back.frequency, 123450);
    EXPECT_EQ(FindCell(AirfieldDatabase(), -49, -12).offsets, std::vector<uint32_t>{offset});
    EXPECT_TRUE(WaypointDatabase().cells.empty());
}

TEST_F(WaypointTest, DegreesAndDecimalMinutes) {
    Waypoint w(49, 52.067, 12, 19.0, 0, 0, "W3", "");
    EXPECT_EQ(w.position, (Position{1795240, 443400}));
    Waypoint south(-0, -30.0, -1, -0.5, 0, 0, "S", "");
    EXPECT_EQ(south.position, (Position{-18000, -36300}));
}

TEST_F(WaypointTest, LongTextsAreCutTo255Bytes) {
    uint32_t offset = AddWaypoint(Waypoint(Position{}, 0, 0, std::string(300, 'n'), "r"));
    EXPECT_EQ(ReadWaypointName(RecordBase(), offset), std::string(255, 'n'));
    EXPECT_EQ(ReadWaypointRemark(RecordBase(), offset), "r");
    EXPECT_EQ(WaypointRecordSize(RecordBase(), offset), 255u + 1u + 18u);
}

TEST_F(WaypointTest, SameNameKeepsTheFirstRecordInTheList) {
    uint32_t first = AddWaypoint(Waypoint(Position{1800000, 300000}, 0, 0, "Same", ""));
    RebuildPointLists();
    uint32_t second = AddWaypoint(Waypoint(Position{1800000, 300000}, 0, 0, "Same", ""));
    NameInsertResult r = InsertName(WaypointNames(), second);
    EXPECT_FALSE(r.inserted);
    EXPECT_EQ(r.index, 0);
    ASSERT_EQ(WaypointNames().entries.size(), 1u);
    EXPECT_EQ(WaypointNames().entries[0].value, first);
    EXPECT_EQ(FindCell(WaypointDatabase(), 50, 8).offsets, (std::vector<uint32_t>{first, second}));
}

// A waypoint and an airfield of one name: the waypoint keeps it, the airfield is listed with a
// mark, in its own list and in the point names alike, so both stay reachable.
TEST_F(WaypointTest, PointNamesPreferTheWaypoint) {
    uint32_t field = AddAirfield(Airfield(Waypoint(Position{}, 0, 0, "Twin", ""), 0, 0, 0, 0));
    uint32_t wp = AddWaypoint(Waypoint(Position{}, 0, 0, "Twin", ""));
    AddAirfield(Airfield(Waypoint(Position{}, 0, 0, "Field", ""), 0, 0, 0, 0));
    RebuildPointLists();
    EXPECT_EQ(Names(PointNames()), (std::vector<std::string>{"Field", "Twin", "Twin~2"}));
    EXPECT_EQ(PointNames().entries[1].value, wp);
    EXPECT_EQ(PointNames().entries[2].value, field);
    EXPECT_EQ(Names(AirfieldNames()), (std::vector<std::string>{"Field", "Twin~2"}));
    EXPECT_EQ(AirfieldNames().entries[1].value, field);
    EXPECT_EQ(ListedPointName(field), "Twin~2");
    EXPECT_EQ(ReadWaypointName(RecordBase(), field), "Twin"); // the record keeps its name
    EXPECT_EQ(Names(WaypointNames()), std::vector<std::string>{"Twin"});
    EXPECT_EQ(PointNames().kind, kPointNamesKind);
    EXPECT_TRUE(UnusedNames().entries.empty());
    EXPECT_EQ(UnusedNames().kind, kUnusedNamesKind);
}

TEST_F(WaypointTest, ClearingLeavesTheListsUntilTheyAreRebuilt) {
    AddWaypoint(Waypoint(Position{}, 0, 0, "W", ""));
    AddAirfield(Airfield(Waypoint(Position{}, 0, 0, "F", ""), 0, 0, 0, 0));
    RebuildPointLists();
    ClearWaypoints();
    ClearAirfields();
    EXPECT_TRUE(WaypointDatabase().cells.empty());
    EXPECT_TRUE(AirfieldDatabase().cells.empty());
    ASSERT_EQ(RecordArea().freed.size(), 2u);
    EXPECT_EQ(RecordArea().freed[0].size, 19u);
    EXPECT_EQ(RecordArea().freed[1].size, 33u);
    EXPECT_EQ(Names(WaypointNames()), std::vector<std::string>{"W"});
    EXPECT_EQ(Names(AirfieldNames()), std::vector<std::string>{"F"});
    EXPECT_EQ(Names(PointNames()), (std::vector<std::string>{"F", "W"}));
    RebuildPointLists();
    EXPECT_TRUE(WaypointNames().entries.empty());
    EXPECT_TRUE(AirfieldNames().entries.empty());
    EXPECT_TRUE(PointNames().entries.empty());
}

TEST_F(WaypointTest, DeleteRemovesCellEntriesAndFreesTheRecord) {
    uint32_t keep = AddWaypoint(Waypoint(Position{1800000, 300000}, 0, 0, "Keep", ""));
    uint32_t gone = AddWaypoint(Waypoint(Position{1800000, 300000}, 0, 0, "Gone", "rm"));
    RebuildPointLists();
    // The pilot deletes it through the catalogue, which announces it.
    const uint32_t notices = CatalogueNoticeCount();
    EXPECT_TRUE(DeletePilotPoint(PointType::Waypoint, gone));
    EXPECT_EQ(CatalogueNoticeCount(), notices + 1);
    EXPECT_EQ(FindCell(WaypointDatabase(), 50, 8).offsets, std::vector<uint32_t>{keep});
    EXPECT_EQ(Names(WaypointNames()), std::vector<std::string>{"Keep"});
    EXPECT_EQ(Names(PointNames()), std::vector<std::string>{"Keep"});
    ASSERT_EQ(RecordArea().freed.size(), 1u);
    EXPECT_EQ(RecordArea().freed[0].offset, gone);
    EXPECT_EQ(RecordArea().freed[0].size, 4u + 2u + 18u);

    EXPECT_FALSE(DeleteWaypoint(gone)); // no longer in the grid
    EXPECT_FALSE(DeleteAirfield(keep)); // not an airfield
    EXPECT_FALSE(DeleteWaypoint(0x1FFFF));
    // A refused deletion is not announced.
    EXPECT_FALSE(DeletePilotPoint(PointType::Waypoint, gone));
    EXPECT_FALSE(DeletePilotPoint(PointType::Airfield, keep));
    EXPECT_FALSE(DeletePilotPoint(PointType::Waypoint, 0x1FFFF));
    EXPECT_EQ(CatalogueNoticeCount(), notices + 1);
    EXPECT_EQ(RecordArea().freed.size(), 1u);
}

TEST_F(WaypointTest, DeletingAnUnlistedDuplicateKeepsTheListedName) {
    uint32_t listed = AddAirfield(Airfield(Waypoint(Position{}, 0, 0, "Dup", ""), 0, 0, 0, 0));
    uint32_t twin = AddAirfield(Airfield(Waypoint(Position{}, 0, 0, "Dup", ""), 0, 0, 0, 0));
    RebuildPointLists();
    EXPECT_TRUE(DeleteAirfield(twin));
    ASSERT_EQ(AirfieldNames().entries.size(), 1u);
    EXPECT_EQ(AirfieldNames().entries[0].value, listed);
    EXPECT_EQ(PointNames().entries[0].value, listed);
}

TEST_F(WaypointTest, KindLabels) {
    EXPECT_STREQ(AirfieldKindLabel(0), "Airfield");
    EXPECT_STREQ(AirfieldKindLabel(1), "Airfield gras");
    EXPECT_STREQ(AirfieldKindLabel(2), "Glider field");
    EXPECT_STREQ(AirfieldKindLabel(3), "Outlanding");
    EXPECT_STREQ(AirfieldKindLabel(4), "");
}

} // namespace
