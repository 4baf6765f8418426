// The golden pictures' own check: a window drawn as its reference shows it passes only where the
// reference was taken; the same picture 20 pixels to the left fails, names both rectangles and
// leaves the picture shown and a difference over both rectangles to look at.
#include "tests/Golden.h"
#include "tests/TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A screen that shows reference `name` at (x0, y0), light elsewhere.
std::vector<uint8_t> ScreenWith(const std::vector<uint8_t>& picture, int w, int h, int x0, int y0) {
    std::vector<uint8_t> lcd(LCD_XSIZE * LCD_YSIZE, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lcd[static_cast<size_t>((y0 + y) * LCD_XSIZE + x0 + x)] =
                picture[static_cast<size_t>(y * w + x)] >= 128 ? 1 : 0;
    return lcd;
}

TEST(GoldenCheck, AWindowInTheWrongPlaceFails) {
    if (golden::Blessing()) GTEST_SKIP() << "blessing writes references, it compares none";
    const std::string name = "map-asinfo";
    GUI_RECT kept{};
    ASSERT_TRUE(golden::ReadRect(golden::Dir() + name + ".rect", kept));
    int w = 0, h = 0, ch = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(frame::ReadPng(golden::Dir() + name + ".png", w, h, ch, px));
    ASSERT_EQ(w, kept.x1 - kept.x0 + 1);
    ASSERT_GE(kept.x0, 20);
    EXPECT_TRUE(golden::MatchesRect(name, ScreenWith(px, w, h, kept.x0, kept.y0).data(), kept));
    const GUI_RECT moved{static_cast<I16>(kept.x0 - 20), kept.y0, static_cast<I16>(kept.x1 - 20),
                         kept.y1};
    const ::testing::AssertionResult r =
        golden::MatchesRect(name, ScreenWith(px, w, h, moved.x0, moved.y0).data(), moved);
    EXPECT_FALSE(r);
    const std::string message = r.message();
    EXPECT_NE(message.find("the window is at " + golden::Describe(moved) +
                           ", the reference was taken at " + golden::Describe(kept)),
              std::string::npos)
        << message;
    const std::filesystem::path folder = nxtest::TestDir::FailureFolder();
    for (const char* file : {"map-asinfo.actual.png", "map-asinfo.diff.png"}) {
        EXPECT_NE(message.find((folder / file).string()), std::string::npos) << message;
        EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
    }
    // The difference covers both rectangles.
    int dw = 0, dh = 0, dch = 0;
    std::vector<uint8_t> diff;
    ASSERT_TRUE(frame::ReadPng((folder / "map-asinfo.diff.png").string(), dw, dh, dch, diff));
    EXPECT_EQ(dw, w + 20);
    EXPECT_EQ(dh, h);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec); // the failure was the test's own
}

} // namespace
