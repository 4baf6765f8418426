// Golden pictures: 1-bit PNGs of the LCD compared pixel for pixel. Most pictures hold only the
// rectangle of the window a test is about (the menu frame, a box, the map, the keyboard), taken
// from the window manager, so that a change elsewhere on the screen (the live main page beside a
// menu) leaves them alone; a few hold the whole LCD on purpose. The rectangle is kept beside the
// picture (NAME.rect) and compared too, so that a window opened in the wrong place fails. On a
// mismatch the test writes the actual picture and a difference picture into the failing test's
// own kept folder (nxtest::TestDir::FailureFolder) and names both and the differing area in
// screen coordinates; NX_BLESS=1 in the environment writes the references anew.
#pragma once

#include "core/frame/FrameInternal.h"
#include "core/kit/WM.h"
#include "tests/TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// The rectangle a reference was taken from, kept beside it in NAME.rect ("x0,y0,x1,y1"); false
// when there is none.
inline bool ReadRect(const std::string& path, GUI_RECT& r) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    int x0, y0, x1, y1;
    const bool ok = std::fscanf(f, "%d,%d,%d,%d", &x0, &y0, &x1, &y1) == 4;
    std::fclose(f);
    r = GUI_RECT{static_cast<I16>(x0), static_cast<I16>(y0), static_cast<I16>(x1),
                 static_cast<I16>(y1)};
    return ok;
}

inline bool WriteRect(const std::string& path, const GUI_RECT& r) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "%d,%d,%d,%d\n", r.x0, r.y0, r.x1, r.y1);
    return std::fclose(f) == 0;
}

inline bool SameRect(const GUI_RECT& a, const GUI_RECT& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Compares rectangle `r` (screen coordinates, both corners included) of a 640 x 240 LCD
// picture (1 light, 0 dark) with tests/golden/NAME.png, which holds that rectangle only, and `r`
// itself with the rectangle kept beside it (NAME.rect), so that a window in the wrong place fails
// even when it looks right. On any failure NAME.actual.png (the rectangle as it is now) and
// NAME.diff.png (light where the two pictures differ, over both rectangles when they are not the
// same) are written into the test's kept folder and named in the message.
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

    const std::string ref = Dir() + name + ".png";
    const std::string rectFile = Dir() + name + ".rect";
    // Where a failure leaves its pictures (the kept folder is made only then).
    std::string actual, diffFile;
    if (Blessing()) {
        if (!frame::WriteBitsPng(ref, shown.data(), width, height) || !WriteRect(rectFile, r))
            return ::testing::AssertionFailure() << "cannot write " << ref << " and its rectangle";
        return ::testing::AssertionSuccess();
    }
    auto writeActual = [&] {
        actual = Kept(name + ".actual.png");
        frame::WriteBitsPng(actual, shown.data(), width, height);
    };
    int w = 0, h = 0, ch = 0;
    std::vector<uint8_t> px;
    if (!frame::ReadPng(ref, w, h, ch, px) || ch != 1) {
        writeActual();
        return ::testing::AssertionFailure()
               << "no usable reference " << ref << " for the rectangle " << Describe(r) << "; see "
               << actual << " (run with NX_BLESS=1 to write it)";
    }
    GUI_RECT kept{0, 0, -1, -1};
    const bool hasRect = ReadRect(rectFile, kept);
    if (!hasRect) {
        // Without its rectangle the reference stands where it is now, if it has its size.
        kept = GUI_RECT{r.x0, r.y0, static_cast<I16>(r.x0 + w - 1), static_cast<I16>(r.y0 + h - 1)};
    }
    if (kept.x1 - kept.x0 + 1 != w || kept.y1 - kept.y0 + 1 != h) {
        writeActual();
        return ::testing::AssertionFailure()
               << ref << " is " << w << " x " << h << " pixels, not the size of its rectangle "
               << Describe(kept) << " in " << rectFile << "; see " << actual;
    }
    // The difference over both rectangles, on the screen: the reference where it was taken,
    // against the screen as it is now (light where the reference has no pixel).
    const int ux0 = std::min(r.x0, kept.x0), uy0 = std::min(r.y0, kept.y0);
    const int ux1 = std::max(r.x1, kept.x1), uy1 = std::max(r.y1, kept.y1);
    const int uw = ux1 - ux0 + 1, uh = uy1 - uy0 + 1;
    std::vector<uint8_t> diff(static_cast<size_t>(uw * uh), 0);
    int differing = 0;
    GUI_RECT where{static_cast<I16>(ux1), static_cast<I16>(uy1), static_cast<I16>(ux0),
                   static_cast<I16>(uy0)};
    for (int y = uy0; y <= uy1; ++y) {
        for (int x = ux0; x <= ux1; ++x) {
            const bool inKept = x >= kept.x0 && x <= kept.x1 && y >= kept.y0 && y <= kept.y1;
            const bool inNow = x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
            if (!inKept && !inNow) continue;
            const int expected =
                inKept ? (px[static_cast<size_t>((y - kept.y0) * w + x - kept.x0)] >= 128 ? 1 : 0)
                       : 1;
            const int seen = inNow ? lcd[y * LCD_XSIZE + x] : 1;
            if (expected == seen) continue;
            diff[static_cast<size_t>((y - uy0) * uw + x - ux0)] = 1;
            ++differing;
            where.x0 = static_cast<I16>(std::min<int>(where.x0, x));
            where.y0 = static_cast<I16>(std::min<int>(where.y0, y));
            where.x1 = static_cast<I16>(std::max<int>(where.x1, x));
            where.y1 = static_cast<I16>(std::max<int>(where.y1, y));
        }
    }
    const bool moved = !SameRect(kept, r);
    if (differing == 0 && !moved && hasRect) return ::testing::AssertionSuccess();
    writeActual();
    diffFile = Kept(name + ".diff.png");
    frame::WriteBitsPng(diffFile, diff.data(), uw, uh);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (!hasRect)
        failure << "no rectangle " << rectFile << " beside the reference (run with "
                << "NX_BLESS=1 to write it); ";
    if (moved)
        failure << "the window is at " << Describe(r) << ", the reference was taken at "
                << Describe(kept) << " (" << rectFile << "); ";
    if (differing)
        failure << differing << " pixels differ from " << ref << " within " << Describe(where)
                << " on the screen; ";
    return failure << "see " << actual << " and " << diffFile << " (light where they differ, over "
                   << ux0 << "," << uy0 << " .. " << ux1 << "," << uy1 << ")";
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
