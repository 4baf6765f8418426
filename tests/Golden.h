// Golden pictures: 1-bit PNGs of the LCD compared pixel for pixel. On a
// mismatch the test writes the actual picture and an XOR difference beside the
// reference; NX_BLESS=1 in the environment writes the references anew.
#pragma once

#include "core/frame/FrameInternal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace golden {

inline std::string Dir() {
    return std::string(NX_SOURCE_DIR) + "/tests/golden/";
}

inline bool Blessing() {
    const char* b = std::getenv("NX_BLESS");
    return b && *b && std::string(b) != "0";
}

// Compares a 640 x 240 LCD picture (1 light, 0 dark) with tests/golden/NAME.png.
inline ::testing::AssertionResult MatchesLcd(const std::string& name, const uint8_t* lcd) {
    std::string ref = Dir() + name + ".png";
    if (Blessing()) {
        if (!frame::WriteLcdPng(ref, lcd))
            return ::testing::AssertionFailure() << "cannot write " << ref;
        return ::testing::AssertionSuccess();
    }
    int w = 0, h = 0, ch = 0;
    std::vector<uint8_t> px;
    if (!frame::ReadPng(ref, w, h, ch, px) || w != LCD_XSIZE || h != LCD_YSIZE || ch != 1) {
        frame::WriteLcdPng(Dir() + name + ".actual.png", lcd);
        return ::testing::AssertionFailure()
               << "no usable reference " << ref << " (run with NX_BLESS=1 to create it)";
    }
    std::vector<uint8_t> diff(LCD_XSIZE * LCD_YSIZE, 0);
    int differing = 0;
    for (int i = 0; i < LCD_XSIZE * LCD_YSIZE; ++i) {
        int expected = px[static_cast<size_t>(i)] >= 128 ? 1 : 0;
        if (expected != lcd[i]) {
            diff[static_cast<size_t>(i)] = 1;
            ++differing;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    frame::WriteLcdPng(Dir() + name + ".actual.png", lcd);
    frame::WriteLcdPng(Dir() + name + ".diff.png", diff.data());
    return ::testing::AssertionFailure()
           << differing << " pixels differ from " << ref << "; see " << name << ".actual.png and "
           << name << ".diff.png beside it";
}

// The panel as it is now, cursor included.
inline std::vector<uint8_t> Screen() {
    std::vector<uint8_t> lcd(LCD_XSIZE * LCD_YSIZE);
    GUI_X_Snapshot(lcd.data());
    return lcd;
}

} // namespace golden
