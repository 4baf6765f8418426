// The compiled-in bitmap fonts: metrics, coverage of Latin-1, glyph bounds and the shapes that
// must survive 1-bit rendering (separate dieresis dots, comma tails, open degree rings, two-part
// guillemets).
#include "core/kit/GUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FontSpec {
    const GUI_FONT* font;
    const char* name;
    int height;
    int baseline;
    int yMag;
    bool monospace;
};

const FontSpec kFonts[] = {
    {&GUI_Font10_1, "GUI_Font10_1", 10, 8, 1, false},
    {&GUI_Font13_1, "GUI_Font13_1", 13, 10, 1, false},
    {&GUI_Font16_1, "GUI_Font16_1", 16, 13, 1, false},
    {&GUI_Font16B_1, "GUI_Font16B_1", 16, 13, 1, false},
    {&GUI_FontRounded18B, "GUI_FontRounded18B", 18, 14, 1, false},
    {&GUI_Font20B_1, "GUI_Font20B_1", 20, 16, 1, false},
    {&GUI_Font20B_Info, "GUI_Font20B_Info", 20, 15, 1, false},
    {&GUI_FontRounded24, "GUI_FontRounded24", 24, 19, 1, false},
    {&GUI_Font32Heavy, "GUI_Font32Heavy", 32, 25, 1, false},
    {&GUI_Font8x16, "GUI_Font8x16", 16, 12, 1, true},
    {&GUI_Font8x16x1x2, "GUI_Font8x16x1x2", 16, 12, 2, true},
};

bool Printable(int c) {
    return (c >= 32 && c <= 126) || (c >= 160 && c <= 255);
}

const GUI_GLYPH& Glyph(const GUI_FONT& f, int c) {
    return f.glyphs[c - f.first];
}

bool Ink(const GUI_FONT& f, const GUI_GLYPH& g, int x, int y) {
    if (x < 0 || y < 0 || x >= g.bmWidth || y >= g.bmHeight) return false;
    const U8 byte = f.bits[g.offset + y * ((g.bmWidth + 7) / 8) + x / 8];
    return (byte >> (7 - x % 8)) & 1;
}

// Connected groups of ink pixels, counting diagonal neighbours as connected: two strokes that
// only touch at a corner read as one blob on the panel.
int InkComponents(const GUI_FONT& f, const GUI_GLYPH& g) {
    std::vector<int> seen(g.bmWidth * g.bmHeight, 0);
    int count = 0;
    for (int y0 = 0; y0 < g.bmHeight; ++y0)
        for (int x0 = 0; x0 < g.bmWidth; ++x0) {
            if (!Ink(f, g, x0, y0) || seen[y0 * g.bmWidth + x0]) continue;
            ++count;
            std::vector<std::pair<int, int>> stack{{x0, y0}};
            seen[y0 * g.bmWidth + x0] = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (Ink(f, g, nx, ny) && !seen[ny * g.bmWidth + nx]) {
                            seen[ny * g.bmWidth + nx] = 1;
                            stack.push_back({nx, ny});
                        }
                    }
            }
        }
    return count;
}

// Whether some blank pixel of the bitmap is enclosed by ink (cannot reach the border through
// blank pixels), as the hole of a ring.
bool HasHole(const GUI_FONT& f, const GUI_GLYPH& g) {
    const int w = g.bmWidth + 2, h = g.bmHeight + 2; // with a blank frame around the bitmap
    std::vector<int> outside(w * h, 0);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    outside[0] = 1;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : nb) {
            const int nx = x + d[0], ny = y + d[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || outside[ny * w + nx]) continue;
            if (Ink(f, g, nx - 1, ny - 1)) continue;
            outside[ny * w + nx] = 1;
            stack.push_back({nx, ny});
        }
    }
    for (int y = 0; y < g.bmHeight; ++y)
        for (int x = 0; x < g.bmWidth; ++x)
            if (!Ink(f, g, x, y) && !outside[(y + 1) * w + x + 1]) return true;
    return false;
}

bool RowBlank(const GUI_FONT& f, const GUI_GLYPH& g, int y) {
    for (int x = 0; x < g.bmWidth; ++x)
        if (Ink(f, g, x, y)) return false;
    return true;
}

int RunsInRow(const GUI_FONT& f, const GUI_GLYPH& g, int y) {
    int runs = 0;
    for (int x = 0; x < g.bmWidth; ++x)
        if (Ink(f, g, x, y) && !Ink(f, g, x - 1, y)) ++runs;
    return runs;
}

TEST(FontTest, TableListsEveryFontOnceWithItsMetrics) {
    ASSERT_EQ(GUI_NumFonts, static_cast<int>(std::size(kFonts)));
    std::set<const GUI_FONT*> listed(GUI_AllFonts, GUI_AllFonts + GUI_NumFonts);
    EXPECT_EQ(listed.size(), std::size(kFonts));
    for (const FontSpec& s : kFonts) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(listed.count(s.font));
        EXPECT_EQ(std::string(s.font->name), s.name);
        EXPECT_EQ(s.font->height, s.height);
        EXPECT_EQ(s.font->baseline, s.baseline);
        EXPECT_EQ(s.font->xMag, 1);
        EXPECT_EQ(s.font->yMag, s.yMag);
        EXPECT_LE(s.font->first, 32);
        EXPECT_GE(s.font->last, 255);
        ASSERT_GE(s.font->fallback, s.font->first);
        ASSERT_LE(s.font->fallback, s.font->last);
        EXPECT_GT(Glyph(*s.font, s.font->fallback).advance, 0);
    }
}

TEST(FontTest, EveryPrintableLatin1CharacterHasAGlyphInsideTheLine) {
    for (const FontSpec& s : kFonts) {
        const GUI_FONT& f = *s.font;
        for (int c = f.first; c <= f.last; ++c) {
            SCOPED_TRACE(std::string(s.name) + " code " + std::to_string(c));
            const GUI_GLYPH& g = Glyph(f, c);
            if (Printable(c)) {
                EXPECT_GT(g.advance, 0);
            }
            if (g.bmWidth == 0 || g.bmHeight == 0) {
                // Only the spaces, and the empty control codes of the proportional fonts, are
                // without ink.
                EXPECT_TRUE(c == 32 || c == 160 || (!s.monospace && c >= 127 && c < 160));
                continue;
            }
            EXPECT_GE(g.xOff, 0);
            EXPECT_LE(g.xOff + g.bmWidth, g.advance);
            EXPECT_GE(g.yOff, 0);
            EXPECT_LE((g.yOff + g.bmHeight) * f.yMag, f.height * f.yMag);
            // Every byte of the bitmap is read (a sanitizer build catches reads past the array);
            // the bits right of bmWidth are zero, and the bitmap is trimmed to its ink.
            const int bytes = (g.bmWidth + 7) / 8;
            for (int y = 0; y < g.bmHeight; ++y)
                for (int b = 0; b < bytes; ++b) {
                    const int used = std::min(8, g.bmWidth - 8 * b);
                    const U8 spare = static_cast<U8>(0xFF >> used);
                    EXPECT_EQ(f.bits[g.offset + y * bytes + b] & spare, 0);
                }
            EXPECT_FALSE(RowBlank(f, g, 0));
            EXPECT_FALSE(RowBlank(f, g, g.bmHeight - 1));
        }
    }
}

TEST(FontTest, GlyphBitmapsDoNotOverlap) {
    for (const FontSpec& s : kFonts) {
        SCOPED_TRACE(s.name);
        std::vector<std::pair<U32, U32>> ranges;
        for (int c = s.font->first; c <= s.font->last; ++c) {
            const GUI_GLYPH& g = Glyph(*s.font, c);
            const U32 size = g.bmHeight * ((g.bmWidth + 7u) / 8u);
            if (size) ranges.push_back({g.offset, g.offset + size});
        }
        std::sort(ranges.begin(), ranges.end());
        for (size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first);
    }
}

TEST(FontTest, MonospaceFontAdvancesEightForEveryCode) {
    for (const GUI_FONT* f : {&GUI_Font8x16, &GUI_Font8x16x1x2}) {
        for (int c = 32; c <= 255; ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(Glyph(*f, c).advance, 8);
            // The keyboard's codes 127..129 and the other control codes show a box.
            if (c >= 127 && c < 160) {
                EXPECT_TRUE(HasHole(*f, Glyph(*f, c)));
            }
        }
    }
}

TEST(FontTest, VariantsShareTheirBaseFontsGlyphs) {
    EXPECT_EQ(GUI_Font8x16x1x2.glyphs, GUI_Font8x16.glyphs);
    EXPECT_EQ(GUI_Font8x16x1x2.bits, GUI_Font8x16.bits);
    // The info font is the 20 px bold font set one row higher in the line.
    EXPECT_EQ(GUI_Font20B_Info.bits, GUI_Font20B_1.bits);
    for (int c = 33; c <= 255; ++c) {
        const GUI_GLYPH& a = Glyph(GUI_Font20B_1, c);
        const GUI_GLYPH& b = Glyph(GUI_Font20B_Info, c);
        if (a.bmHeight == 0) continue;
        SCOPED_TRACE(c);
        EXPECT_EQ(b.offset, a.offset);
        EXPECT_EQ(b.advance, a.advance);
        EXPECT_EQ(b.yOff, a.yOff - 1);
    }
}

// The Helvetica faces, the condensed bold one included, keep one advance for all ten digits, so
// that a number does not change its width with its value.
TEST(FontTest, DigitsShareOneAdvanceInTheHelveticaFaces) {
    for (const GUI_FONT* f :
         {&GUI_Font10_1, &GUI_Font13_1, &GUI_Font16_1, &GUI_Font16B_1, &GUI_Font20B_1}) {
        SCOPED_TRACE(f->name);
        for (int c = '1'; c <= '9'; ++c) EXPECT_EQ(Glyph(*f, c).advance, Glyph(*f, '0').advance);
    }
}

// The shapes that thresholded outlines lose at small sizes.
TEST(FontTest, DieresisDotsStaySeparateAndApartFromTheLetter) {
    const int codes[] = {0xA8, 0xC4, 0xCB, 0xCF, 0xD6, 0xDC, 0xE4, 0xEB, 0xEF, 0xF6, 0xFC, 0xFF};
    for (const FontSpec& s : kFonts)
        for (int c : codes) {
            SCOPED_TRACE(std::string(s.name) + " code " + std::to_string(c));
            const GUI_GLYPH& g = Glyph(*s.font, c);
            EXPECT_EQ(RunsInRow(*s.font, g, 0), 2);
            if (c == 0xA8) continue;
            int y = 0;
            while (y < g.bmHeight && !RowBlank(*s.font, g, y)) ++y;
            EXPECT_LT(y, g.bmHeight) << "no blank row between the dots and the letter";
        }
}

TEST(FontTest, CommaHasATailBelowTheFullStop) {
    for (const FontSpec& s : kFonts) {
        SCOPED_TRACE(s.name);
        const GUI_GLYPH& comma = Glyph(*s.font, ',');
        const GUI_GLYPH& stop = Glyph(*s.font, '.');
        EXPECT_GT(comma.yOff + comma.bmHeight, stop.yOff + stop.bmHeight);
        EXPECT_GT(comma.yOff + comma.bmHeight, s.font->baseline);
        // The semicolon is a colon with a comma's tail.
        const GUI_GLYPH& semi = Glyph(*s.font, ';');
        const GUI_GLYPH& colon = Glyph(*s.font, ':');
        EXPECT_GT(semi.yOff + semi.bmHeight, colon.yOff + colon.bmHeight);
    }
}

TEST(FontTest, DegreeSignIsAnOpenRing) {
    for (const FontSpec& s : kFonts) {
        SCOPED_TRACE(s.name);
        const GUI_GLYPH& g = Glyph(*s.font, 0xB0);
        EXPECT_TRUE(HasHole(*s.font, g));
        // It sits high: its bottom is in the upper half of the x-height or above.
        const GUI_GLYPH& x = Glyph(*s.font, 'x');
        EXPECT_LE(g.yOff + g.bmHeight, x.yOff + x.bmHeight / 2);
    }
}

TEST(FontTest, GuillemetsAreTwoSeparateChevrons) {
    for (const FontSpec& s : kFonts)
        for (int c : {0xAB, 0xBB}) {
            SCOPED_TRACE(std::string(s.name) + " code " + std::to_string(c));
            EXPECT_EQ(InkComponents(*s.font, Glyph(*s.font, c)), 2);
        }
}

} // namespace
