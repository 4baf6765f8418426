// Glyph sheets: every font's printable Latin-1 characters drawn on the panel and
// compared with committed pictures, so that a changed glyph is seen.
#include "core/kit/GUI.h"
#include "tests/Golden.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The parameter is an index into GUI_AllFonts.
class FontSheet : public ::testing::TestWithParam<int> {};

bool Printable(int c) {
    return (c >= 32 && c <= 126) || (c >= 160 && c <= 255);
}

TEST_P(FontSheet, MatchesTheReference) {
    const GUI_FONT* font = GUI_AllFonts[GetParam()];
    GUI_Init();
    GUI_SetFont(font);
    // The widest advance sets one cell width for the whole font, so columns line up. With a widest
    // advance of 8, cells are 12 wide and a panel of 240 would take 20 per row.
    int cellW = 0;
    for (int c = 32; c <= 255; ++c) {
        if (Printable(c)) cellW = std::max(cellW, GUI_GetCharDistX(static_cast<U16>(c)));
    }
    cellW += 4;
    int lineH = GUI_GetFontSizeY() + 4;
    int perRow = std::min(32, LCD_GetXSize() / cellW);
    int sheet = 0, x = 0, y = 0;
    auto begin = [&] {
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
        GUI_SetColor(GUI_BLACK);
        x = y = 0;
    };
    // The counter gives each full screen its own picture name, starting at _0.
    auto finish = [&] {
        std::string name = std::string("fonts/") + font->name + "_" + std::to_string(sheet++);
        std::vector<uint8_t> lcd = golden::Screen();
        EXPECT_TRUE(golden::MatchesLcd(name, lcd.data()));
    };
    begin();
    for (int c = 32; c <= 255; ++c) {
        // Skipped codes take no cell, so 160 directly follows 126.
        if (!Printable(c)) continue;
        // The character's own glyph, not the replacement drawn for a missing one.
        ASSERT_TRUE(c >= font->first && c <= font->last &&
                    font->glyphs[c - font->first].advance > 0)
            << font->name << " has no glyph " << c;
        if (x == perRow) {
            x = 0;
            y += lineH;
        }
        // Tested after the row wrap and before drawing, so no glyph row is cut at the bottom edge.
        // The screen must be compared before begin() clears it.
        if (y + lineH > LCD_GetYSize()) {
            finish();
            begin();
        }
        GUI_DispCharAt(static_cast<U16>(c), 2 + x * cellW, 2 + y);
        ++x;
    }
    // The last sheet, often only partly filled, is still on the panel and not yet compared.
    finish();
}

INSTANTIATE_TEST_SUITE_P(AllFonts, FontSheet, ::testing::Range(0, GUI_NumFonts),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Font names become part of the test names, so they must be unique
                             // and use only letters, digits and underscores.
                             return std::string(GUI_AllFonts[info.param]->name);
                         });

} // namespace
