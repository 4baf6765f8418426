// fontgen: turns a font that FreeType reads (PCF/BDF/OTB bitmap strikes, or TrueType/OpenType
// outlines rendered in 1-bit mode) into a compiled-in GUI_FONT source for the kit, covering
// the Latin-1 codes 32..255, and optionally writes a glyph sheet PNG to look at the result.
//
// The kit's panel has two levels only, so every glyph is rendered monochrome; glyphs that come
// out badly are replaced by hand-drawn ones from a fixes file (see ApplyFixes for the format).
//
// Run by hand through tools/fontgen/generate.sh; the generated sources are committed.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFirst = 32;
constexpr int kLast = 255;

[[noreturn]] void Die(const std::string& msg) {
    std::fprintf(stderr, "fontgen: %s\n", msg.c_str());
    std::exit(1);
}

// One glyph while it is being worked on. `top` is the number of rows of the first bitmap row
// above the baseline (FreeType's bitmap_top), `left` the x of the first column from the pen.
struct Glyph {
    bool present = false;
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ink; // width * height, 1 = ink

    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[y * width + x] != 0;
    }
    bool RowBlank(int y) const {
        for (int x = 0; x < width; ++x)
            if (At(x, y)) return false;
        return true;
    }
    bool ColBlank(int x) const {
        for (int y = 0; y < height; ++y)
            if (At(x, y)) return false;
        return true;
    }
    void RemoveRow(int r) {
        ink.erase(ink.begin() + r * width, ink.begin() + (r + 1) * width);
        --height;
    }
    // Drops blank rows and columns around the ink; a glyph without ink becomes 0 x 0.
    void Trim() {
        while (height > 0 && RowBlank(0)) {
            RemoveRow(0);
            --top;
        }
        while (height > 0 && RowBlank(height - 1)) RemoveRow(height - 1);
        if (height == 0) {
            width = 0;
            ink.clear();
            left = 0;
            top = 0;
            return;
        }
        int x0 = 0, x1 = width - 1;
        while (ColBlank(x0)) ++x0;
        while (ColBlank(x1)) --x1;
        const int w = x1 - x0 + 1;
        std::vector<uint8_t> out(w * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < w; ++x) out[y * w + x] = ink[y * width + x0 + x];
        ink.swap(out);
        width = w;
        left += x0;
    }
};

struct Variant {
    std::string name;
    int baseline = -1; // -1: the same as the main font
    int yMag = 1;
};

struct Options {
    std::string name;
    std::string face;
    double size = 0;
    int height = 0;
    int baseline = 0;
    int smear = 0;           // pixels added to every stroke width
    int condense = 0;        // glyphs at least this many pixels wide lose one column (0: none)
    bool tighten = false;    // one blank column less between letters where one stays
    bool evenDigits = false; // the digits 0-9 get the advance of the widest one
    int extraAdvance = 0;
    int fixedAdvance = 0; // monospace: every advance must be this
    bool controlBoxes = false;
    bool composeAccents = false;
    std::string hinting = "native";
    std::string fixes;
    std::string out;
    std::string sheetDir;
    std::string dump; // codes whose final glyphs are printed in the fixes format
    std::string description;
    std::string sourceNote;
    std::string licenceNote;
    std::vector<Variant> variants;
};

// ---------------------------------------------------------------------------------------------
// Loading glyphs through FreeType.

void SelectSize(FT_Face face, double size) {
    if (FT_IS_SCALABLE(face)) {
        if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64 + 0.5), 72, 72))
            Die("cannot set the size");
        return;
    }
    std::string avail;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& s = face->available_sizes[i];
        const int ppem = static_cast<int>((s.y_ppem + 32) >> 6);
        if (ppem == static_cast<int>(size) || s.height == static_cast<int>(size)) {
            if (FT_Select_Size(face, i)) Die("cannot select the strike");
            return;
        }
        avail += " " + std::to_string(ppem) + "/" + std::to_string(s.height);
    }
    Die("no strike of " + std::to_string(size) + " px; available (ppem/height):" + avail);
}

// Renders the glyph with the given index in 1-bit mode; an absent glyph has present == false.
Glyph LoadIndex(FT_Face face, FT_UInt index, const Options& opt) {
    Glyph g;
    if (index == 0) return g;
    FT_Int32 flags = FT_LOAD_DEFAULT;
    if (FT_IS_SCALABLE(face)) {
        flags |= FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO;
        if (opt.hinting == "auto") flags |= FT_LOAD_FORCE_AUTOHINT;
        if (opt.hinting == "none") flags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;
    }
    if (FT_Load_Glyph(face, index, flags)) return g;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO))
        return g;

    const FT_Bitmap& bm = slot->bitmap;
    g.present = true;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + opt.extraAdvance;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.ink.assign(g.width * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + y * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            bool on = false;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                on = (row[x >> 3] >> (7 - (x & 7))) & 1;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                on = row[x] >= 128;
            else
                Die("unsupported pixel mode");
            g.ink[y * g.width + x] = on ? 1 : 0;
        }
    }
    g.Trim();
    return g;
}

// Copies the ink of `part`, moved by (dx, dy) pixels (dy > 0 up), into `g`, growing it.
void Paste(Glyph& g, const Glyph& part, int dx, int dy) {
    if (part.height == 0) return;
    if (g.height == 0) {
        const int advance = g.advance;
        g = part;
        g.advance = advance;
        g.left += dx;
        g.top += dy;
        return;
    }
    const int left = std::min(g.left, part.left + dx);
    const int right = std::max(g.left + g.width, part.left + dx + part.width);
    const int top = std::max(g.top, part.top + dy);
    const int bottom = std::min(g.top - g.height, part.top + dy - part.height);
    Glyph out = g;
    out.left = left;
    out.top = top;
    out.width = right - left;
    out.height = top - bottom;
    out.ink.assign(out.width * out.height, 0);
    auto put = [&](const Glyph& src, int ox, int oy) {
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x)
                if (src.At(x, y))
                    out.ink[(top - (src.top + oy) + y) * out.width + src.left + ox - left + x] = 1;
    };
    put(g, 0, 0);
    put(part, dx, dy);
    g = out;
}

// An accented letter built from its two components (base letter and accent), each rendered on
// its own, so that the accent keeps its shape and at least one blank row between it and the
// letter; hinting a composite glyph as a whole often lets the two touch at small sizes. Returns
// a glyph with present == false when the glyph is no such composite.
Glyph LoadComposed(FT_Face face, FT_UInt index, const Options& opt) {
    Glyph none;
    if (!FT_IS_SCALABLE(face) || FT_Load_Glyph(face, index, FT_LOAD_NO_RECURSE)) return none;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_COMPOSITE || slot->num_subglyphs != 2) return none;
    FT_Int parts[2];
    FT_Int dx[2], dy[2];
    for (FT_UInt i = 0; i < 2; ++i) {
        FT_UInt flags;
        FT_Matrix m;
        if (FT_Get_SubGlyph_Info(slot, i, &parts[i], &flags, &dx[i], &dy[i], &m) ||
            !(flags & FT_SUBGLYPH_FLAG_ARGS_ARE_XY_VALUES) ||
            (flags & (FT_SUBGLYPH_FLAG_SCALE | FT_SUBGLYPH_FLAG_XY_SCALE | FT_SUBGLYPH_FLAG_2X2)))
            return none;
    }
    // Component offsets are in font units; round them to whole pixels.
    auto px = [&](FT_Int units, FT_Fixed scale) {
        const FT_Long v = FT_MulFix(units, scale);
        return static_cast<int>((v + 32) >> 6);
    };
    Glyph base = LoadIndex(face, static_cast<FT_UInt>(parts[0]), opt);
    Glyph accent = LoadIndex(face, static_cast<FT_UInt>(parts[1]), opt);
    if (!base.present || !accent.present || base.height == 0 || accent.height == 0) return none;
    const int bx = px(dx[0], face->size->metrics.x_scale),
              by = px(dy[0], face->size->metrics.y_scale);
    const int ax = px(dx[1], face->size->metrics.x_scale),
              ay = px(dy[1], face->size->metrics.y_scale);
    int aTop = accent.top + ay;
    const int bTop = base.top + by;
    const int aBottom = aTop - accent.height; // the row just below the accent
    if (aBottom + accent.height / 2 >= bTop - 1 && aBottom < bTop + 1) aTop += bTop + 1 - aBottom;
    Glyph g;
    g.present = true;
    g.advance = LoadIndex(face, index, opt).advance;
    Paste(g, base, bx, by);
    Paste(g, accent, ax, aTop - accent.top);
    return g;
}

Glyph LoadGlyph(FT_Face face, int code, const Options& opt) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (opt.composeAccents && index != 0) {
        Glyph g = LoadComposed(face, index, opt);
        if (g.present) return g;
    }
    return LoadIndex(face, index, opt);
}

// Makes the strokes of a glyph one pixel wider by smearing it to the right, `times` times. A
// pixel that would close a one-pixel gap between two inked pixels stays blank, so the dots of a
// dieresis, the eye of an 'e' or the gap in a '%' stay open.
void Smear(Glyph& g, int times) {
    for (int t = 0; t < times && g.height > 0; ++t) {
        Glyph out = g;
        out.width = g.width + 1;
        out.ink.assign(out.width * out.height, 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const bool on = g.At(x, y) || (g.At(x - 1, y) && !g.At(x + 1, y));
                out.ink[y * out.width + x] = on ? 1 : 0;
            }
        out.advance = g.advance + 1;
        g = out;
    }
}

// Number of blank runs between inked pixels in row y (the counters and gaps of the row).
int GapsInRow(const Glyph& g, int y) {
    int gaps = 0;
    bool inked = false;
    for (int x = 0; x < g.width; ++x) {
        if (g.At(x, y)) {
            if (inked && x > 0 && !g.At(x - 1, y)) ++gaps;
            inked = true;
        }
    }
    return gaps;
}

// What merging columns x and x + 1 of rows [y0, y1) costs: the rows it changes, a little more
// for each gap it narrows or fills; -1 when it would spoil the shape (see CondenseGlyph). In each
// row the merge takes one pixel out of one run of ink or of blank: out of the ink run when both
// pixels are ink, else out of the blank run through the blank one.
int MergeCost(const Glyph& g, int x, int y0, int y1) {
    int cost = 0;
    for (int y = y0; y < y1; ++y) {
        const bool a = g.At(x, y), b = g.At(x + 1, y);
        if (a != b) cost += 1;
        const int at = a && !b ? x + 1 : x; // the pixel of the run that loses one
        const bool ink = g.At(at, y);
        int from = at, to = at;
        while (from > 0 && g.At(from - 1, y) == ink) --from;
        while (to + 1 < g.width && g.At(to + 1, y) == ink) ++to;
        const int length = to - from + 1;
        if (ink) {
            if (length == 2) return -1; // a stem or diagonal would lose its weight
            continue;
        }
        if (from == 0 || to == g.width - 1) continue; // blank beside the ink, not between
        if (length == 1) {
            // Two strokes would meet: only a notch in an outline (ink right above or below it,
            // as in the shoulder of an 'o' or 'n') may fill.
            if (!g.At(at, y - 1) && !g.At(at, y + 1)) return -1;
            cost += 4;
        } else if (length == 2) {
            if (GapsInRow(g, y) > 1) return -1; // one of several even gaps would shrink
            cost += 1;
        }
    }
    return cost;
}

// The merge of rows [y0, y1) with the lowest cost, nearest to column `near` (twice the column,
// so that a middle between two columns can be asked for); -1 when there is none.
int BestMerge(const Glyph& g, int y0, int y1, int xFrom, int xTo, int near2) {
    int best = -1, bestScore = 1 << 30;
    for (int x = xFrom; x <= xTo; ++x) {
        const int cost = MergeCost(g, x, y0, y1);
        if (cost < 0) continue;
        const int score = 4 * cost + std::abs(2 * x + 1 - near2);
        if (score < bestScore) {
            bestScore = score;
            best = x;
        }
    }
    return best;
}

// Makes a glyph one pixel narrower by merging two neighbouring inner columns into one (a pixel
// is ink when it was ink in either). Only merges that keep the shape are taken: no run of exactly
// two pixels becomes one (stems and diagonals keep their weight); a one-pixel gap between two
// inked pixels closes only where it is a notch in an outline (ink right above or below it, as
// inside the shoulder of an 'o' or 'n'), never where it parts two strokes (the dots of a
// dieresis, the strokes of an 'M'); and of two or more gaps in a row none shrinks alone (the
// counters of an 'm' stay even). Among those, the merge that changes the fewest rows and lies
// nearest the middle wins, so round letters lose a column of their bowls and straight ones a
// column between their stems. An accent, or anything else standing above a blank row, is
// condensed on its own, as near above the letter's merge as it allows (at its sides if need be),
// so that an accented letter comes out as narrow as the plain one. A glyph with no such merge
// keeps its width. Returns true when a column was removed.
bool CondenseGlyph(Glyph& g) {
    if (g.width < 4) return false;
    // Rows above the first blank row that has ink above and below it form the accent part.
    int split = 0;
    for (int y = 1; y + 1 < g.height && split == 0; ++y)
        if (g.RowBlank(y) && !g.RowBlank(y - 1)) split = y;
    const int body = BestMerge(g, split, g.height, 1, g.width - 3, g.width - 1);
    if (body < 0) return false;
    const int top = split > 0 ? BestMerge(g, 0, split, 0, g.width - 2, 2 * body + 1) : body;
    if (top < 0) return false;
    Glyph out = g;
    out.width = g.width - 1;
    out.ink.assign(out.width * out.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const int m = y < split ? top : body;
        for (int x = 0; x < out.width; ++x) {
            const bool on = x < m    ? g.At(x, y)
                            : x == m ? g.At(x, y) || g.At(x + 1, y)
                                     : g.At(x + 1, y);
            out.ink[y * out.width + x] = on ? 1 : 0;
        }
    }
    out.advance = g.advance - 1;
    g = out;
    return true;
}

// Tighter spacing: a glyph with blank columns beside its ink keeps exactly one of them, on its
// right, plus whatever else it had beyond one. The left bearing gives up a column (or moves to
// the right when the right bearing was none); a glyph without a left bearing gives up a column
// of a right bearing of two or more. Every such glyph then ends in a blank column, so letters set
// side by side never touch, and the usual pair of bearings (one each side) becomes one column.
// Glyphs whose ink fills their advance stay as they are.
// Gives the digits one advance, the widest one's, so that numbers keep their width as they
// change: a narrower digit is padded on both sides, the odd pixel on the left.
void EvenDigits(std::vector<Glyph>& glyphs) {
    int widest = 0;
    for (int c = '0'; c <= '9'; ++c) widest = std::max(widest, glyphs[c].advance);
    for (int c = '0'; c <= '9'; ++c) {
        Glyph& g = glyphs[c];
        const int pad = widest - g.advance;
        g.left += (pad + 1) / 2;
        g.advance = widest;
    }
}

void Tighten(Glyph& g) {
    if (g.height == 0) return;
    const int right = g.advance - g.left - g.width;
    if (g.left >= 1) {
        --g.left;
        if (right >= 1) --g.advance;
    } else if (right >= 2) {
        --g.advance;
    }
}

// ---------------------------------------------------------------------------------------------
// Fixes file. Lines starting with '#' are comments. Directives:
//
//   char <code> advance <n> left <n> top <n>    followed by the bitmap rows, '#' ink, '.' none;
//                                               top = rows of the first row above the baseline
//   copy <code> <from>                          glyph <code> becomes a copy of glyph <from>
//   mirror <code> <from>                        glyph <code> becomes <from> mirrored left-right
//   advance <code> <n>                          sets only the advance
//   shift <code> <dx> <dy>                      moves the bitmap (dy > 0 moves it down)
//
// Codes are decimal, 0x hex or a quoted character ('a').

int ParseCode(const std::string& s, const std::string& where) {
    if (s.size() == 3 && s[0] == '\'' && s[2] == '\'') return static_cast<unsigned char>(s[1]);
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 0);
    if (end == s.c_str() || *end != 0 || v < 0 || v > 255) Die(where + ": bad code " + s);
    return static_cast<int>(v);
}

int ParseInt(const std::string& s, const std::string& where) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 0);
    if (end == s.c_str() || *end != 0 || v < -255 || v > 255) Die(where + ": bad number " + s);
    return static_cast<int>(v);
}

void ApplyFixes(const std::string& path, std::vector<Glyph>& glyphs, int& fixCount) {
    std::ifstream in(path);
    if (!in) Die("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
        lines.push_back(l);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = path + ":" + std::to_string(i + 1);
        std::istringstream ss(lines[i]);
        std::string word;
        if (!(ss >> word) || word[0] == '#') continue;
        std::vector<std::string> args;
        for (std::string a; ss >> a;) args.push_back(a);
        if (word == "copy" && args.size() == 2) {
            const int to = ParseCode(args[0], where), from = ParseCode(args[1], where);
            glyphs[to] = glyphs[from];
        } else if (word == "mirror" && args.size() == 2) {
            const int to = ParseCode(args[0], where), from = ParseCode(args[1], where);
            Glyph g = glyphs[from];
            for (int y = 0; y < g.height; ++y)
                std::reverse(g.ink.begin() + y * g.width, g.ink.begin() + (y + 1) * g.width);
            g.left = g.advance - g.left - g.width;
            glyphs[to] = g;
        } else if (word == "advance" && args.size() == 2) {
            glyphs[ParseCode(args[0], where)].advance = ParseInt(args[1], where);
        } else if (word == "shift" && args.size() == 3) {
            Glyph& g = glyphs[ParseCode(args[0], where)];
            g.left += ParseInt(args[1], where);
            g.top -= ParseInt(args[2], where);
        } else if (word == "char" && args.size() == 7 && args[1] == "advance" &&
                   args[3] == "left" && args[5] == "top") {
            Glyph g;
            g.present = true;
            g.advance = ParseInt(args[2], where);
            g.left = ParseInt(args[4], where);
            g.top = ParseInt(args[6], where);
            const int code = ParseCode(args[0], where);
            while (i + 1 < lines.size() && !lines[i + 1].empty() &&
                   lines[i + 1].find_first_not_of(".#") == std::string::npos) {
                const std::string& row = lines[++i];
                if (g.height > 0 && static_cast<int>(row.size()) != g.width)
                    Die(path + ":" + std::to_string(i + 1) + ": row width differs");
                g.width = static_cast<int>(row.size());
                for (char c : row) g.ink.push_back(c == '#' ? 1 : 0);
                ++g.height;
            }
            g.Trim();
            glyphs[code] = g;
        } else {
            Die(where + ": cannot understand '" + lines[i] + "'");
        }
        ++fixCount;
    }
}

// ---------------------------------------------------------------------------------------------
// Control codes of the monospace font: a box with the code's two hex digits stacked inside, so
// that a stray control character is visible and identifiable.

const char* const kHexDigits[16][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
    {"###", "#.#", "###", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "##."},
    {"###", "#..", "#..", "#..", "###"}, {"##.", "#.#", "#.#", "#.#", "##."},
    {"###", "#..", "###", "#..", "###"}, {"###", "#..", "###", "#..", "#.."},
};

Glyph HexBox(int code, int advance, int height, int baseline) {
    Glyph g;
    g.present = true;
    g.advance = advance;
    g.width = std::min(advance - 1, 7);
    g.height = std::max(height - 1, 13); // from the row below the line top to the line bottom
    g.left = 0;
    g.top = baseline - 1;
    g.ink.assign(g.width * g.height, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1)
                g.ink[y * g.width + x] = 1;
    const int dx = (g.width - 3) / 2;
    const int dy = (g.height - 11) / 2;
    for (int d = 0; d < 2; ++d) {
        const int digit = d == 0 ? code >> 4 : code & 15;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x)
                if (kHexDigits[digit][y][x] == '#') g.ink[(dy + d * 6 + y) * g.width + dx + x] = 1;
    }
    return g;
}

// ---------------------------------------------------------------------------------------------
// Fitting glyphs into the line: nothing may stick out above the line top or below the line
// bottom, nor left of the pen or right of the advance.

// Removes one blank row from the topmost gap of two or more blank rows (the gap between an
// accent and its letter); returns false if there is none.
bool SqueezeGap(Glyph& g) {
    int runStart = -1;
    for (int y = 1; y < g.height; ++y) {
        if (g.RowBlank(y)) {
            if (runStart < 0) runStart = y;
            if (y - runStart + 1 >= 2) {
                g.RemoveRow(y);
                --g.top;
                return true;
            }
        } else {
            runStart = -1;
        }
    }
    return false;
}

std::string CharComment(int code);

bool RowsEqual(const Glyph& g, int a, int b) {
    for (int x = 0; x < g.width; ++x)
        if (g.At(x, a) != g.At(x, b)) return false;
    return true;
}

// Removes one inked row in [from, to) that repeats the row above it (a straight stretch of a
// stem or a bowl side), preferring the body of the letter below an accent and the middle of the
// range; returns the removed row or -1.
int RemoveRepeatedRow(Glyph& g, int from, int to) {
    int firstGap = -1;
    for (int y = 1; y < g.height && firstGap < 0; ++y)
        if (g.RowBlank(y) && !g.RowBlank(y - 1)) firstGap = y;
    int best = -1, bestScore = 1 << 30;
    const int mid = (std::max(from, firstGap) + to) / 2;
    for (int r = std::max(from, 1); r < to; ++r) {
        if (g.RowBlank(r) || !RowsEqual(g, r, r - 1)) continue;
        const int score = std::abs(r - mid) + (r < firstGap ? 1000 : 0);
        if (score < bestScore) {
            bestScore = score;
            best = r;
        }
    }
    if (best >= 0) g.RemoveRow(best);
    return best;
}

void FitGlyph(int code, Glyph& g, int maxAbove, int maxBelow, std::vector<std::string>& notes) {
    if (!g.present || g.height == 0) return;
    int squeezed = 0, repeated = 0, clipped = 0;
    while (g.top > maxAbove) {
        if (SqueezeGap(g)) {
            ++squeezed;
        } else if (RemoveRepeatedRow(g, 0, std::min(g.top, g.height)) >= 0) {
            --g.top;
            ++repeated;
        } else {
            g.RemoveRow(0);
            --g.top;
            ++clipped;
        }
    }
    while (g.height - g.top > maxBelow) {
        if (RemoveRepeatedRow(g, std::max(g.top, 1), g.height) >= 0) {
            ++repeated;
        } else {
            g.RemoveRow(g.height - 1);
            ++clipped;
        }
    }
    int widened = 0;
    if (g.left < 0) {
        widened = -g.left;
        g.advance += widened;
        g.left = 0;
    }
    if (g.left + g.width > g.advance) {
        widened += g.left + g.width - g.advance;
        g.advance = g.left + g.width;
    }
    char buf[200];
    if (squeezed || repeated || clipped || widened) {
        std::snprintf(buf, sizeof buf,
                      "0x%02X %s: %d accent gap row(s) and %d repeated row(s) removed, %d row(s) "
                      "clipped, advance widened by %d",
                      code, CharComment(code).c_str() + 5, squeezed, repeated, clipped, widened);
        notes.push_back(buf);
    }
}

// The copyright notice the font file carries (BDF/PCF property COPYRIGHT, or the sfnt name
// table's copyright entry), as one line of ASCII.
std::string CopyrightOf(FT_Face face) {
    std::string text;
    BDF_PropertyRec prop;
    if (FT_Get_BDF_Property(face, "COPYRIGHT", &prop) == 0 && prop.type == BDF_PROPERTY_TYPE_ATOM &&
        prop.u.atom)
        text = prop.u.atom;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count && text.empty(); ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) || name.name_id != TT_NAME_ID_COPYRIGHT) continue;
        if (name.platform_id == TT_PLATFORM_MICROSOFT) {
            for (FT_UInt j = 0; j + 1 < name.string_len; j += 2)
                if (name.string[j] == 0) text += static_cast<char>(name.string[j + 1]);
        } else if (name.platform_id == TT_PLATFORM_MACINTOSH) {
            text.assign(reinterpret_cast<const char*>(name.string), name.string_len);
        }
    }
    std::string clean;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127 && !(c == ' ' && !clean.empty() && clean.back() == ' '))
            clean += c;
        else if ((c == '\n' || c == '\r') && !clean.empty() && clean.back() != ' ')
            clean += ' ';
    }
    return clean;
}

// Breaks `text` into comment lines of at most 96 columns.
std::string CommentLines(const std::string& text) {
    std::istringstream ss(text);
    std::string out, line = "//", word;
    while (ss >> word) {
        if (line.size() + 1 + word.size() > 96 && line != "//") {
            out += line + "\n";
            line = "//";
        }
        line += " " + word;
    }
    if (line != "//") out += line + "\n";
    return out;
}

// ---------------------------------------------------------------------------------------------
// Output.

std::string CharComment(int code) {
    char buf[32];
    if (code == '\\')
        std::snprintf(buf, sizeof buf, "0x%02X backslash", code);
    else if (code == '\'')
        std::snprintf(buf, sizeof buf, "0x%02X apostrophe", code);
    else if (code < 127)
        std::snprintf(buf, sizeof buf, "0x%02X '%c'", code, code);
    else if (code >= 0xA1 && code != 0xAD) // UTF-8 of the Latin-1 character
        std::snprintf(buf, sizeof buf, "0x%02X '%c%c'", code, 0xC0 | (code >> 6),
                      0x80 | (code & 0x3F));
    else
        std::snprintf(buf, sizeof buf, "0x%02X", code);
    return buf;
}

std::vector<uint8_t> PackRows(const Glyph& g) {
    std::vector<uint8_t> out;
    const int bytes = (g.width + 7) / 8;
    for (int y = 0; y < g.height; ++y)
        for (int b = 0; b < bytes; ++b) {
            uint8_t v = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (g.At(b * 8 + bit, y)) v |= static_cast<uint8_t>(0x80 >> bit);
            out.push_back(v);
        }
    return out;
}

void WriteCpp(const Options& opt, const std::vector<Glyph>& glyphs, int fallback,
              const std::string& copyright) {
    std::ostringstream o;
    std::string head = opt.name + ": " + opt.description + ".";
    for (const Variant& v : opt.variants) head += " Also " + v.name + " over the same bitmaps.";
    o << CommentLines(head) << "//\n";
    o << CommentLines(
        "Generated by tools/fontgen from " + opt.face +
        (opt.sourceNote.empty() ? "" : " (" + opt.sourceNote + ")") +
        (opt.fixes.empty() ? ", without glyph fixes" : ", glyph fixes from " + opt.fixes) +
        ". Do not edit: regenerate with tools/fontgen/generate.sh.");
    o << "//\n";
    if (!copyright.empty()) o << CommentLines("Source font notice: " + copyright);
    o << CommentLines("Licence: " + opt.licenceNote);
    o << "#include \"core/kit/GUI.h\"\n\nnamespace {\n\n";

    // Bits.
    std::vector<uint8_t> bits;
    std::vector<uint32_t> offsets(256, 0);
    for (int c = kFirst; c <= kLast; ++c) {
        offsets[c] = static_cast<uint32_t>(bits.size());
        if (glyphs[c].present) {
            const std::vector<uint8_t> rows = PackRows(glyphs[c]);
            bits.insert(bits.end(), rows.begin(), rows.end());
        }
    }
    if (bits.empty()) bits.push_back(0);
    o << "// clang-format off\n";
    o << "constexpr U8 kBits[" << bits.size() << "] = {\n";
    for (size_t i = 0; i < bits.size(); i += 16) {
        o << "   ";
        for (size_t j = i; j < std::min(bits.size(), i + 16); ++j) {
            char buf[8];
            std::snprintf(buf, sizeof buf, " 0x%02X,", bits[j]);
            o << buf;
        }
        o << "\n";
    }
    o << "};\n\n";

    // Glyph tables, one per distinct baseline.
    std::vector<int> baselines{opt.baseline};
    for (const Variant& v : opt.variants)
        if (v.baseline >= 0 &&
            std::find(baselines.begin(), baselines.end(), v.baseline) == baselines.end())
            baselines.push_back(v.baseline);
    auto tableName = [&](int baseline) {
        return baseline == opt.baseline ? std::string("kGlyphs")
                                        : "kGlyphsBaseline" + std::to_string(baseline);
    };
    for (int baseline : baselines) {
        o << "// advance, bmWidth, bmHeight, xOff, yOff, offset (baseline " << baseline << ")\n";
        o << "constexpr GUI_GLYPH " << tableName(baseline) << "[" << (kLast - kFirst + 1)
          << "] = {\n";
        for (int c = kFirst; c <= kLast; ++c) {
            const Glyph& g = glyphs[c];
            char buf[96];
            if (!g.present)
                std::snprintf(buf, sizeof buf, "    {0, 0, 0, 0, 0, %u},", offsets[c]);
            else
                std::snprintf(buf, sizeof buf, "    {%d, %d, %d, %d, %d, %u},", g.advance, g.width,
                              g.height, g.height ? g.left : 0, g.height ? baseline - g.top : 0,
                              offsets[c]);
            o << buf << std::string(std::max<int>(1, 36 - static_cast<int>(std::strlen(buf))), ' ')
              << "// " << CharComment(c) << "\n";
        }
        o << "};\n\n";
        o << "static_assert([] {\n"
          << "    for (const GUI_GLYPH& g : " << tableName(baseline) << ")\n"
          << "        if (g.offset + g.bmHeight * ((g.bmWidth + 7u) / 8u) > sizeof kBits) return "
             "false;\n"
          << "    return true;\n"
          << "}(), \"glyph bitmaps lie inside the bit array\");\n\n";
    }
    o << "} // namespace\n\n";

    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "extern const GUI_FONT %s = {\"%s\", %d, %d, 1, 1, %d, %d, '%c', %s, kBits};\n",
                  opt.name.c_str(), opt.name.c_str(), opt.height, opt.baseline, kFirst, kLast,
                  fallback, tableName(opt.baseline).c_str());
    o << buf;
    for (const Variant& v : opt.variants) {
        const int baseline = v.baseline >= 0 ? v.baseline : opt.baseline;
        std::snprintf(
            buf, sizeof buf,
            "extern const GUI_FONT %s = {\"%s\", %d, %d, 1, %d, %d, %d, '%c', %s, kBits};\n",
            v.name.c_str(), v.name.c_str(), opt.height, baseline, v.yMag, kFirst, kLast, fallback,
            tableName(baseline).c_str());
        o << buf;
    }
    o << "// clang-format on\n";

    std::ofstream f(opt.out, std::ios::binary);
    if (!f) Die("cannot write " + opt.out);
    f << o.str();
}

// ---------------------------------------------------------------------------------------------
// Glyph sheet PNG: the 14 x 16 grid of codes 0x20..0xFF magnified, each cell showing the line
// (grey frame), the baseline (blue) and the advance (red tick), then sample lines at 2x and 1x.

struct Canvas {
    int w, h;
    std::vector<uint32_t> px; // 0xRRGGBB
    Canvas(int w_, int h_) : w(w_), h(h_), px(w_ * h_, 0xFFFFFF) {}
    void Set(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[y * w + x] = c;
    }
    void Fill(int x, int y, int cw, int ch, uint32_t c) {
        for (int j = 0; j < ch; ++j)
            for (int i = 0; i < cw; ++i) Set(x + i, y + j, c);
    }
    void Save(const std::string& path) const {
        FILE* fp = std::fopen(path.c_str(), "wb");
        if (!fp) Die("cannot write " + path);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) Die("libpng failed on " + path);
        png_init_io(png, fp);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<uint8_t> row(w * 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t c = px[y * w + x];
                row[x * 3] = c >> 16;
                row[x * 3 + 1] = (c >> 8) & 0xFF;
                row[x * 3 + 2] = c & 0xFF;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
    }
};

void DrawHex(Canvas& cv, int x, int y, int value, int digits, int scale, uint32_t color) {
    for (int d = 0; d < digits; ++d) {
        const int digit = (value >> (4 * (digits - 1 - d))) & 15;
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 3; ++i)
                if (kHexDigits[digit][j][i] == '#')
                    cv.Fill(x + (d * 4 + i) * scale, y + j * scale, scale, scale, color);
    }
}

// Draws text as the kit would: glyph at (pen + xOff, top + yOff), yMag rows per bitmap row.
int DrawText(Canvas& cv, const std::vector<Glyph>& glyphs, int fallback, int baseline, int yMag,
             int x, int y, int scale, const std::string& latin1) {
    for (unsigned char ch : latin1) {
        int c = ch;
        if (c < kFirst || !glyphs[c].present || glyphs[c].advance == 0) c = fallback;
        const Glyph& g = glyphs[c];
        for (int j = 0; j < g.height; ++j)
            for (int i = 0; i < g.width; ++i)
                if (g.At(i, j))
                    cv.Fill(x + (g.left + i) * scale, y + (baseline - g.top + j) * yMag * scale,
                            scale, scale * yMag, 0x000000);
        x += g.advance * scale;
    }
    return x;
}

std::string Latin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = utf8[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            out += static_cast<char>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
            ++i;
        }
    }
    return out;
}

void WriteSheet(const std::string& path, const std::vector<Glyph>& glyphs, int fallback, int height,
                int baseline, int yMag) {
    int maxW = 1;
    for (int c = kFirst; c <= kLast; ++c)
        if (glyphs[c].present)
            maxW = std::max({maxW, glyphs[c].advance, glyphs[c].left + glyphs[c].width});
    const int lineH = height * yMag;
    // Magnify so that the grid is about 1300 pixels wide.
    const int scale = std::clamp(1300 / (16 * (maxW + 2)), 2, 8);
    const int cellW = (maxW + 2) * scale, cellH = (lineH + 2) * scale;
    const int labelW = 16, labelH = 12;
    const std::vector<std::string> samples = {
        Latin1("Höhe 1234 m, 23° «Wind» 12.5 km/h; -0,7 m/s"),
        Latin1("äöü ÄÖÜ ß ´` °C (a) [b] {c} <> @ § ± µ ½ ¼ ¾ ² ³ × ÷ ¿ ¡ é è ê à ç ñ"),
        Latin1("The quick brown fox jumps over the lazy dog: 0123456789"),
        Latin1("ÄÖÜ Müller Straße Gruß «OK» 'x' \"y\" 1/2 ~ ^ | \\ # $ % & * _ = +"),
    };
    const int sampleTop = labelH + 14 * cellH + 8;
    const int sampleLine = (lineH + 2);
    int textW = 0;
    for (const std::string& str : samples) {
        int w = 0;
        for (unsigned char ch : str) {
            const int c = glyphs[ch].present && glyphs[ch].advance > 0 ? ch : fallback;
            w += glyphs[c].advance;
        }
        textW = std::max(textW, 2 * w + 8);
    }
    const int W = std::max(labelW + 16 * cellW + 4, textW);
    const int H = sampleTop + static_cast<int>(samples.size()) * sampleLine * 3 + 8;
    Canvas cv(W, H);
    for (int col = 0; col < 16; ++col)
        DrawHex(cv, labelW + col * cellW + 2, 2, col, 1, 2, 0x606060);
    for (int row = 0; row < 14; ++row) {
        DrawHex(cv, 0, labelH + row * cellH + 2, row + 2, 1, 2, 0x606060);
        for (int col = 0; col < 16; ++col) {
            const int code = 32 + row * 16 + col;
            const int x0 = labelW + col * cellW, y0 = labelH + row * cellH;
            const int ox = x0 + scale, oy = y0 + scale; // line top-left
            cv.Fill(x0, y0, cellW, 1, 0xC0C0C0);
            cv.Fill(x0, y0, 1, cellH, 0xC0C0C0);
            cv.Fill(ox, oy, maxW * scale, lineH * scale, 0xF4F4F4);
            cv.Fill(ox, oy + baseline * yMag * scale, maxW * scale, 1, 0x4080FF);
            const Glyph& g = glyphs[code];
            if (!g.present || g.advance == 0) {
                cv.Fill(ox, oy, maxW * scale, lineH * scale, 0xFFE0E0);
                continue;
            }
            cv.Fill(ox + g.advance * scale, oy, 1, lineH * scale, 0xFF2020);
            for (int j = 0; j < g.height; ++j)
                for (int i = 0; i < g.width; ++i)
                    if (g.At(i, j))
                        cv.Fill(ox + (g.left + i) * scale,
                                oy + (baseline - g.top + j) * yMag * scale, scale, scale * yMag,
                                0x000000);
        }
    }
    int y = sampleTop;
    for (const std::string& s : samples) {
        DrawText(cv, glyphs, fallback, baseline, yMag, 4, y, 2, s);
        y += sampleLine * 2;
    }
    for (const std::string& s : samples) {
        DrawText(cv, glyphs, fallback, baseline, yMag, 4, y, 1, s);
        y += sampleLine;
    }
    cv.Save(path);
}

// ---------------------------------------------------------------------------------------------

void Usage() {
    std::fprintf(
        stderr,
        "usage: fontgen --name NAME --face FILE --size PX --height H --baseline B\n"
        "               --out FILE.cpp [--description TEXT] [--source-note TEXT]\n"
        "               [--licence-note TEXT] [--fixes FILE] [--smear N]\n"
        "               [--condense MINWIDTH] [--tighten] [--even-digits] [--extra-advance N]\n"
        "               [--fixed-advance N] [--control-boxes]\n"
        "               [--compose-accents]\n"
        "               [--hinting native|auto|none] [--sheet-dir DIR]\n"
        "               [--dump all|CODE,CODE...]\n"
        "               [--variant NAME[,baseline=B][,ymag=M]]...\n");
    std::exit(2);
}

Options ParseArgs(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) Usage();
            return argv[++i];
        };
        if (a == "--name")
            opt.name = next();
        else if (a == "--face")
            opt.face = next();
        else if (a == "--size")
            opt.size = std::atof(next().c_str());
        else if (a == "--height")
            opt.height = std::atoi(next().c_str());
        else if (a == "--baseline")
            opt.baseline = std::atoi(next().c_str());
        else if (a == "--smear")
            opt.smear = std::atoi(next().c_str());
        else if (a == "--condense")
            opt.condense = std::atoi(next().c_str());
        else if (a == "--tighten")
            opt.tighten = true;
        else if (a == "--even-digits")
            opt.evenDigits = true;
        else if (a == "--extra-advance")
            opt.extraAdvance = std::atoi(next().c_str());
        else if (a == "--fixed-advance")
            opt.fixedAdvance = std::atoi(next().c_str());
        else if (a == "--control-boxes")
            opt.controlBoxes = true;
        else if (a == "--compose-accents")
            opt.composeAccents = true;
        else if (a == "--hinting")
            opt.hinting = next();
        else if (a == "--fixes")
            opt.fixes = next();
        else if (a == "--out")
            opt.out = next();
        else if (a == "--sheet-dir")
            opt.sheetDir = next();
        else if (a == "--dump")
            opt.dump = next();
        else if (a == "--description")
            opt.description = next();
        else if (a == "--source-note")
            opt.sourceNote = next();
        else if (a == "--licence-note")
            opt.licenceNote = next();
        else if (a == "--variant") {
            Variant v;
            std::istringstream ss(next());
            std::string part;
            std::getline(ss, v.name, ',');
            while (std::getline(ss, part, ',')) {
                if (part.rfind("baseline=", 0) == 0)
                    v.baseline = std::atoi(part.c_str() + 9);
                else if (part.rfind("ymag=", 0) == 0)
                    v.yMag = std::atoi(part.c_str() + 5);
                else
                    Usage();
            }
            opt.variants.push_back(v);
        } else
            Usage();
    }
    if (opt.name.empty() || opt.face.empty() || opt.size <= 0 || opt.height <= 0 ||
        opt.baseline <= 0 || opt.baseline > opt.height || opt.out.empty())
        Usage();
    if (opt.hinting != "native" && opt.hinting != "auto" && opt.hinting != "none") Usage();
    for (const Variant& v : opt.variants)
        if (v.name.empty() || v.yMag < 1 || v.baseline > opt.height) Usage();
    return opt;
}

} // namespace

int main(int argc, char** argv) {
    const Options opt = ParseArgs(argc, argv);

    FT_Library lib;
    if (FT_Init_FreeType(&lib)) Die("cannot start FreeType");
    FT_Face face;
    if (FT_New_Face(lib, opt.face.c_str(), 0, &face)) Die("cannot open " + opt.face);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE)) Die(opt.face + " has no Unicode charmap");
    SelectSize(face, opt.size);

    std::vector<Glyph> glyphs(256);
    for (int c = kFirst; c <= kLast; ++c)
        if (c < 127 || c >= 160) {
            glyphs[c] = LoadGlyph(face, c, opt);
            Smear(glyphs[c], opt.smear);
            if (opt.condense > 0 && glyphs[c].width >= opt.condense) CondenseGlyph(glyphs[c]);
            if (opt.tighten) Tighten(glyphs[c]);
        }

    if (opt.evenDigits) EvenDigits(glyphs);

    // Codes FreeType had nothing for but that have an obvious stand-in.
    if (!glyphs[0xA0].present) glyphs[0xA0] = glyphs[' '];
    if (!glyphs[0xAD].present) glyphs[0xAD] = glyphs['-'];

    int fixCount = 0;
    if (!opt.fixes.empty()) ApplyFixes(opt.fixes, glyphs, fixCount);

    if (opt.controlBoxes)
        for (int c = 127; c < 160; ++c)
            if (!glyphs[c].present)
                glyphs[c] = HexBox(c, opt.fixedAdvance > 0 ? opt.fixedAdvance : 8, opt.height,
                                   opt.baseline);

    {
        // The ink extent before fitting, for choosing sizes and baselines.
        int above = 0, below = 0, aboveAscii = 0, belowAscii = 0;
        for (int c = kFirst; c <= kLast; ++c) {
            const Glyph& g = glyphs[c];
            if (!g.present || g.height == 0) continue;
            above = std::max(above, g.top);
            below = std::max(below, g.height - g.top);
            if (c < 127) {
                aboveAscii = std::max(aboveAscii, g.top);
                belowAscii = std::max(belowAscii, g.height - g.top);
            }
        }
        std::fprintf(stderr,
                     "fontgen: %s: ink above/below the baseline: %d/%d (ASCII %d/%d), "
                     "'H' %d high, 'x' %d high\n",
                     opt.name.c_str(), above, below, aboveAscii, belowAscii, glyphs['H'].height,
                     glyphs['x'].height);
    }

    // Every variant's baseline must fit too.
    int minBaseline = opt.baseline, maxBaseline = opt.baseline;
    for (const Variant& v : opt.variants)
        if (v.baseline >= 0) {
            minBaseline = std::min(minBaseline, v.baseline);
            maxBaseline = std::max(maxBaseline, v.baseline);
        }
    std::vector<std::string> notes;
    for (int c = kFirst; c <= kLast; ++c)
        FitGlyph(c, glyphs[c], minBaseline, opt.height - maxBaseline, notes);

    int missing = 0;
    for (int c = kFirst; c <= kLast; ++c) {
        if ((c < 127 || c >= 160) && (!glyphs[c].present || glyphs[c].advance <= 0)) {
            std::fprintf(stderr, "fontgen: %s: no glyph for 0x%02X\n", opt.name.c_str(), c);
            ++missing;
        }
        if (opt.fixedAdvance > 0 && glyphs[c].present && glyphs[c].advance != opt.fixedAdvance) {
            std::fprintf(stderr, "fontgen: %s: 0x%02X has advance %d, not %d\n", opt.name.c_str(),
                         c, glyphs[c].advance, opt.fixedAdvance);
            ++missing;
        }
    }
    if (missing) Die("glyphs missing or malformed; add them to the fixes file");
    for (const std::string& n : notes)
        std::fprintf(stderr, "fontgen: %s: %s\n", opt.name.c_str(), n.c_str());

    if (!opt.dump.empty()) {
        std::vector<bool> want(256, opt.dump == "all");
        std::istringstream ss(opt.dump);
        for (std::string part; opt.dump != "all" && std::getline(ss, part, ',');)
            want[ParseCode(part, "--dump")] = true;
        for (int c = kFirst; c <= kLast; ++c) {
            const Glyph& g = glyphs[c];
            if (!want[c] || !g.present) continue;
            std::printf("# %s\nchar 0x%02X advance %d left %d top %d\n", CharComment(c).c_str(), c,
                        g.advance, g.left, g.top);
            for (int y = 0; y < g.height; ++y) {
                for (int x = 0; x < g.width; ++x) std::putchar(g.At(x, y) ? '#' : '.');
                std::putchar('\n');
            }
            std::putchar('\n');
        }
    }

    const int fallback = '?';
    WriteCpp(opt, glyphs, fallback, CopyrightOf(face));
    if (!opt.sheetDir.empty()) {
        WriteSheet(opt.sheetDir + "/" + opt.name + ".png", glyphs, fallback, opt.height,
                   opt.baseline, 1);
        for (const Variant& v : opt.variants)
            WriteSheet(opt.sheetDir + "/" + v.name + ".png", glyphs, fallback, opt.height,
                       v.baseline >= 0 ? v.baseline : opt.baseline, v.yMag);
    }
    std::fprintf(stderr, "fontgen: %s: %d fix(es) applied, %zu fitting note(s) -> %s\n",
                 opt.name.c_str(), fixCount, notes.size(), opt.out.c_str());
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return 0;
}
