// The settings records, the pilot profiles and the start-up image, without the screen.
#include "config/Settings.h"
#include "core/UnitReset.h"
#include "logger/pages/LoggerPage.h"
#include "tests/CaseName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the values that a unit reset puts into the settings records, the pilot list and the
// profiles, and how a settings image changes the current profile. The records, the list and the
// current pilot are global, so the reset in SetUp is what keeps one test from seeing another's
// pilots. If it fails, the fatal assertion keeps the test body from running. The MapImage cases
// use the same reset, then create pilots, apply an image and read the profiles back.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ResetUnit()); }
};

// The image's element bits go to the four profile bytes: bit 0 airfields, bit 1 waypoints,
// bit 2 task, bit 3 track; the 16-bit mask is widened.
struct MapImageCase {
    // The mask's low byte comes first: 0x34 and 0x12 give 0x1234.
    uint8_t maskLow, maskHigh, elements;
    uint32_t mask;
    uint8_t airfields, waypoints, task, track;
};
class MapImage : public Settings, public ::testing::WithParamInterface<MapImageCase> {};

TEST_P(MapImage, WritesMaskAndElementsIntoTheCurrentProfileOnly) {
    const MapImageCase& c = GetParam();
    // The pilots must exist before the image is applied, because it is written into the current
    // profile.
    CreateSamplePilots();
    SettingsImage image = kStartupSettingsImage;
    image[0] = c.maskLow;
    image[1] = c.maskHigh;
    image[2] = c.elements;
    ApplyMapSettings(image);
    const PilotProfile& p = *CurrentProfile();
    EXPECT_EQ(p.classMask, c.mask);
    EXPECT_EQ(p.showAirfields, c.airfields);
    EXPECT_EQ(p.showWaypoints, c.waypoints);
    EXPECT_EQ(p.showTask, c.task);
    EXPECT_EQ(p.showTrack, c.track);
    // Pilot 0 is current, so the others must keep their start values. No case uses 0x2FFF as its
    // mask, so a write into the wrong profile shows.
    for (size_t i = 1; i < PilotList().size(); ++i) {
        EXPECT_EQ(PilotList()[i]->classMask, 0x2FFFu);
        EXPECT_EQ(PilotList()[i]->showTrack, 0);
    }
}

// Elements 10 is bits 1 and 3: waypoints and track. 0xF0 has none of the four bits and clears all
// four bytes.
INSTANTIATE_TEST_SUITE_P(Images, MapImage,
                         ::testing::Values(MapImageCase{0xFF, 0xFF, 7, 0xFFFF, 1, 1, 1, 0},
                                           MapImageCase{0x34, 0x12, 10, 0x1234, 0, 1, 0, 1},
                                           MapImageCase{0x00, 0x00, 0xF0, 0, 0, 0, 0, 0},
                                           MapImageCase{0x01, 0x80, 15, 0x8001, 1, 1, 1, 1}),
                         [](const auto& info) {
                             const MapImageCase& c = info.param;
                             return "mask" + std::to_string(c.mask) + "_elements" +
                                    casename::Num(c.elements);
                         });

TEST_F(Settings, SamplePilotsAndTheListAppend) {
    EXPECT_EQ(CurrentProfile(), nullptr);
    ApplyMapSettings(kStartupSettingsImage); // no pilot yet: nothing to write, nothing breaks
    CreateSamplePilots();
    ASSERT_EQ(PilotList().size(), 3u);
    EXPECT_EQ(CurrentProfile(), PilotList()[0].get());
    PilotProfile* added = AppendPilot("Novak P.");
    EXPECT_EQ(PilotList().back().get(), added);
    EXPECT_EQ(added->classMask, 0x2FFFu);
    // Indexes start at 0: after three sample pilots the appended one is number 3.
    SelectPilot(3);
    EXPECT_EQ(CurrentProfile(), added);
    SelectPilot(7); // outside the list: the current pilot stays
    EXPECT_EQ(CurrentProfile(), added);
    // The list holds the profiles by smart pointer, so `added` must not be used after this reset.
    ASSERT_TRUE(ResetUnit());
    EXPECT_TRUE(PilotList().empty());
}

TEST_F(Settings, StartValuesListsAndTexts) {
    EXPECT_EQ(TaskDefaultValue(kRadius1), 5);
    EXPECT_EQ(TaskDefaultValue(kRadius2), 100);
    EXPECT_EQ(TaskDefaultValue(kHalfAngle), 4500);
    EXPECT_EQ(TaskDefaultValue(kStartHMax), 1000);
    EXPECT_EQ(TaskDefaultValue(kFinishHMin), 100);
    EXPECT_EQ(TaskDefaultValue(kFinishHMax), 200);
    EXPECT_EQ(loggerRecords[kLogInterval].value, 10);
    EXPECT_EQ(loggerRecords[kLogIntervalTp].value, 1);
    EXPECT_EQ(SafetyHeight(), 0);
    EXPECT_EQ(PointerFlag(), 1);
    int n = 0;
    while (kGliderTypes[n]) ++n;
    EXPECT_EQ(n, kGliderTypeCount);
    EXPECT_STREQ(kGliderTypes[0], "DG 100Club");
    // The literal is split because a hex escape takes in every hex digit after it, and the "b" of
    // "bus" is one.
    EXPECT_STREQ(kGliderTypes[111], "Ph\xF6"
                                    "bus B3");
    EXPECT_STREQ(kGliderTypes[kGliderTypeCount - 1], "Ximango");
    EXPECT_STREQ(kCompetitionClasses[kCompetitionClassCount - 1], "World Class");
    EXPECT_LE(std::strlen(gliderId), 10u);
    EXPECT_EQ(std::strlen(competitionId), 2u);
    // If kInfoRecordCount grows, the entries not given here are expected to be 0.
    const int32_t info[kInfoRecordCount] = {1, 13, 7, 11, 17, 18};
    for (int i = 0; i < kInfoRecordCount; ++i) EXPECT_EQ(infoRecords[i].value, info[i]);
    EXPECT_EQ(nx310Records[kNxCaption].focusable, 0);
}

} // namespace
