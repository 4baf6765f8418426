/*
 * Exercises the global flight state through its free functions: the fix, wind and polar records,
 * the wind conversion and the infobox values with their slots. That state outlives a test, so the
 * fixture resets it before and after each one. Infobox data goes from the fixed demo table into
 * the live values and from there to a numbered slot, which is why the slot tests load the demo
 * values first.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "core/DemoSource.h"
#include "core/state/FlightState.h"

namespace {

class FlightStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFlightState(); }
    void TearDown() override { ResetFlightState(); }
};

TEST_F(FlightStateTest, RecordsStartAtZero) {
    ASSERT_NE(GetFix(), nullptr);
    EXPECT_EQ(GetFix(), GetFix()); // one global instance
    EXPECT_EQ(GetFix()->latitude, 0);
    EXPECT_EQ(GetFix()->track, 0);
    EXPECT_EQ(GetFix()->glidePath, 0);
    EXPECT_EQ(GetWind()->direction, 0);
    EXPECT_EQ(GetWind()->speed, 0);
    EXPECT_EQ(GetWind()->speedOffset, 0);
    // Writing through one call's pointer and reading through another's shows that callers share a
    // writable record.
    GetFix()->latitude = 1793000;
    EXPECT_EQ(GetFix()->latitude, 1793000);
}

TEST_F(FlightStateTest, PolarHasExactBitPatterns) {
    SetGliderPolar();
    const GliderPolar& p = *GetPolar();
    // Comparing raw bits makes a coefficient that is off by a single rounding step fail.
    EXPECT_EQ(std::bit_cast<uint32_t>(p.a), 0xBB28E252u);
    EXPECT_EQ(std::bit_cast<uint32_t>(p.b), 0x3DDFA39Fu);
    EXPECT_EQ(std::bit_cast<uint32_t>(p.c), 0xBFE48E8Au);
    EXPECT_EQ(p.glideSpeed, 30.0f);
    EXPECT_EQ(p.glideSink, -0.7f);
}

TEST_F(FlightStateTest, WindSpeedFromKmh) {
    struct Case {
        int32_t kmh;
        uint16_t tenthsMs;
    };
    // The result is in tenths of m/s, cut off rather than rounded: 36 km/h is 10 m/s, so 100,
    // while 100 km/h is 277.7 and gives 277. Negative input gives 0, and a result too large for 16
    // bits stops at 65535 instead of wrapping.
    const Case cases[] = {{36, 100}, {1, 2}, {0, 0}, {100, 277}, {-5, 0}, {1000000, 65535}};
    for (const Case& c : cases) EXPECT_EQ(WindSpeedFromKmh(c.kmh), c.tenthsMs) << c.kmh;
}

TEST_F(FlightStateTest, DemoInfoboxTable) {
    const int32_t expected[kInfoboxValueCount] = {
        0,    10,   8,    10,  5,      73, 75,    76,  -3,  1430, 1420, 1030, 3718,
        3692, 2687, 1410, 123, 142800, 6,  23800, 250, 124, 0,    0,    45,   0};
    for (int32_t e = 0; e < kInfoboxValueCount; ++e) {
        EXPECT_EQ(DemoInfoboxValue(e), expected[e]) << "entry " << e;
    }
    EXPECT_EQ(DemoInfoboxValue(-1), 0);
    EXPECT_EQ(DemoInfoboxValue(26), 0);
    // The live values hold nothing of a previous run until the unit loads the demo values.
    SetInfoboxValue(5, 999);
    // 999 is not in the demo table, so a value surviving the reset cannot pass for a loaded one.
    ResetFlightState();
    for (int32_t e = 0; e < kInfoboxValueCount; ++e) EXPECT_EQ(InfoboxValue(e), 0) << e;
    LoadDemoInfoboxValues();
    for (int32_t e = 0; e < kInfoboxValueCount; ++e) EXPECT_EQ(InfoboxValue(e), expected[e]) << e;
}

TEST_F(FlightStateTest, SlotsLoadFromTable) {
    LoadDemoInfoboxValues();
    struct Case {
        int32_t box, entry, usedEntry, value;
    };
    // Rows run in order on the same boxes: box 5 first shows entry 1, so its later row proves that
    // a refused entry replaces the old selection. Entries 0 and 25 both hold 0, so only the
    // returned entry number tells them apart.
    const Case cases[] = {
        {1, 17, 17, 142800}, {2, 18, 18, 6},    {3, 7, 7, 76},   {4, 11, 11, 1030},
        {5, 1, 1, 10},       {6, 13, 13, 3692}, {6, 24, 24, 45}, // last selectable entry
        {5, 25, 0, 0},   // entry 25 cannot be chosen: shows as entry 0
        {4, 1000, 0, 0}, // any stored selection above 24 as well
        {3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadInfoboxSlot(c.box, c.entry), c.usedEntry) << c.box << ":" << c.entry;
        EXPECT_EQ(InfoboxSlotEntry(c.box), c.usedEntry);
        EXPECT_EQ(InfoboxSlotValue(c.box), c.value);
    }
    // The other boxes keep their values.
    EXPECT_EQ(InfoboxSlotValue(1), 142800);
    EXPECT_EQ(InfoboxSlotValue(2), 6);
}

TEST_F(FlightStateTest, BoxNumbersOutsideOneToSixAreIgnored) {
    LoadDemoInfoboxValues();
    // Entry 9 holds 1430 and entry 5 holds 73, so a stray write from box 0 or 7 would show in the
    // last loop.
    for (int32_t box = 1; box <= kInfoboxCount; ++box) LoadInfoboxSlot(box, 9);
    EXPECT_EQ(LoadInfoboxSlot(0, 5), 0);
    EXPECT_EQ(LoadInfoboxSlot(7, 5), 0);
    EXPECT_EQ(InfoboxSlotValue(0), 0);
    EXPECT_EQ(InfoboxSlotValue(7), 0);
    for (int32_t box = 1; box <= kInfoboxCount; ++box) EXPECT_EQ(InfoboxSlotValue(box), 1430);
}

} // namespace
