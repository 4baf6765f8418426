// Golden pictures: 1-bit PNGs of the LCD compared pixel for pixel. Most pictures hold only the
// rectangle of the window a test is about (the menu frame, a box, the map, the keyboard), taken
// from the window manager, so that a change elsewhere on the screen (the live main page beside a
// menu) leaves them alone; a few hold the whole LCD on purpose. On a mismatch the test writes the
// actual picture and an XOR difference into the failing test's own kept folder
// (nxtest::TestDir::FailureFolder) and names the differing area in screen coordinates;
// NX_BLESS=1 in the environment writes the references anew.
#pragma once

#include "core/frame/FrameInternal.h"
#include "core/kit/WM.h"
#include "tests/TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace golden {

inline std::string Dir() {
    return std::string(NX_SOURCE_DIR) + "/tests/golden/";
}

// Where a mismatch leaves the picture shown and the difference: the failing test's kept folder
// (a name with folders, "fonts/x", keeps them apart there).
inline std::string Kept(const std::string& file) {
    const std::filesystem::path path = nxtest::TestDir::FailureFolder() / file;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return path.string();
}

inline bool Blessing() {
    const char* b = std::getenv("NX_BLESS");
    return b && *b && std::string(b) != "0";
}

inline GUI_RECT WholeLcd() {
    return GUI_RECT{0, 0, LCD_XSIZE - 1, LCD_YSIZE - 1};
}

// A window's own rectangle (its frame and title included), in screen coordinates and cut to the
// LCD; an empty rectangle (x1 < x0) when there is no such window.
inline GUI_RECT WindowRect(WM_HWIN h) {
    GUI_RECT r{0, 0, -1, -1};
    if (!h) return r;
    WM_GetWindowRectEx(h, &r);
    r.x0 = static_cast<I16>(std::max<int>(r.x0, 0));
    r.y0 = static_cast<I16>(std::max<int>(r.y0, 0));
    r.x1 = static_cast<I16>(std::min<int>(r.x1, LCD_XSIZE - 1));
    r.y1 = static_cast<I16>(std::min<int>(r.y1, LCD_YSIZE - 1));
    return r;
}

inline std::string Describe(const GUI_RECT& r) {
    return std::to_string(r.x0) + "," + std::to_string(r.y0) + " .. " + std::to_string(r.x1) + "," +
           std::to_string(r.y1);
}

// Compares rectangle `r` (screen coordinates, both corners included) of a 640 x 240 LCD
// picture (1 light, 0 dark) with tests/golden/NAME.png, which holds that rectangle only.
inline ::testing::AssertionResult MatchesRect(const std::string& name, const uint8_t* lcd,
                                              const GUI_RECT& r) {
    const int width = r.x1 - r.x0 + 1;
    const int height = r.y1 - r.y0 + 1;
    if (width <= 0 || height <= 0)
        return ::testing::AssertionFailure() << "no window to compare for " << name;
    std::vector<uint8_t> shown(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shown[static_cast<size_t>(y * width + x)] = lcd[(r.y0 + y) * LCD_XSIZE + r.x0 + x];

    std::string ref = Dir() + name + ".png";
    if (Blessing()) {
        if (!frame::WriteBitsPng(ref, shown.data(), width, height))
            return ::testing::AssertionFailure() << "cannot write " << ref;
        return ::testing::AssertionSuccess();
    }
    int w = 0, h = 0, ch = 0;
    std::vector<uint8_t> px;
    if (!frame::ReadPng(ref, w, h, ch, px) || w != width || h != height || ch != 1) {
        const std::string actual = Kept(name + ".actual.png");
        frame::WriteBitsPng(actual, shown.data(), width, height);
        return ::testing::AssertionFailure()
               << "no usable reference " << ref << " of " << width << " x " << height
               << " pixels for the rectangle " << Describe(r) << " (it has " << w << " x " << h
               << "; run with NX_BLESS=1 to write it); the picture shown is " << actual;
    }
    std::vector<uint8_t> diff(shown.size(), 0);
    int differing = 0;
    GUI_RECT where{static_cast<I16>(r.x1), static_cast<I16>(r.y1), static_cast<I16>(r.x0),
                   static_cast<I16>(r.y0)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y * width + x);
            int expected = px[i] >= 128 ? 1 : 0;
            if (expected == shown[i]) continue;
            diff[i] = 1;
            ++differing;
            where.x0 = static_cast<I16>(std::min(where.x0 + 0, r.x0 + x));
            where.y0 = static_cast<I16>(std::min(where.y0 + 0, r.y0 + y));
            where.x1 = static_cast<I16>(std::max(where.x1 + 0, r.x0 + x));
            where.y1 = static_cast<I16>(std::max(where.y1 + 0, r.y0 + y));
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const std::string actual = Kept(name + ".actual.png");
    const std::string xored = Kept(name + ".diff.png");
    frame::WriteBitsPng(actual, shown.data(), width, height);
    frame::WriteBitsPng(xored, diff.data(), width, height);
    return ::testing::AssertionFailure() << differing << " pixels differ from " << ref << " within "
                                         << Describe(where) << " on the screen (the picture covers "
                                         << Describe(r) << "); see " << actual << " and " << xored;
}

// The whole LCD: for the few pictures that are about the whole screen.
inline ::testing::AssertionResult MatchesLcd(const std::string& name, const uint8_t* lcd) {
    return MatchesRect(name, lcd, WholeLcd());
}

// Only the rectangle of window `h`, as the window manager has it now.
inline ::testing::AssertionResult MatchesWindow(const std::string& name, WM_HWIN h,
                                                const uint8_t* lcd) {
    if (!h) return ::testing::AssertionFailure() << "no window is open for " << name;
    return MatchesRect(name, lcd, WindowRect(h));
}

// The panel as it is now, cursor included.
inline std::vector<uint8_t> Screen() {
    std::vector<uint8_t> lcd(LCD_XSIZE * LCD_YSIZE);
    GUI_X_Snapshot(lcd.data());
    return lcd;
}

} // namespace golden
