// Text drawing with the bitmap fonts.
#include "core/kit/KitCore.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

using namespace kit;

namespace {

const GUI_FONT* CurrentFont() {
    Context& c = Ctx();
    if (!c.font) c.font = &GUI_Font13_1;
    return c.font;
}

const GUI_GLYPH* Glyph(const GUI_FONT* f, unsigned c) {
    if (!f || !f->glyphs) return nullptr;
    if (c >= f->first && c <= f->last && f->glyphs[c - f->first].advance) {
        return &f->glyphs[c - f->first];
    }
    unsigned fb = f->fallback;
    if (fb >= f->first && fb <= f->last && f->glyphs[fb - f->first].advance) {
        return &f->glyphs[fb - f->first];
    }
    return nullptr;
}

int Mag(U8 m) {
    return m ? m : 1;
}

// How the glyphs of one line are drawn: pixel indices of the ink and the cell's background
// (-1 inverts), and whether the background is filled.
struct GlyphPen {
    int fg, bg;
    bool fillBackground;
};

GlyphPen PenOfContext() {
    Context& c = Ctx();
    GlyphPen pen{ColorIndex(), BkColorIndex(), false};
    if (c.textMode & GUI_TM_REV) std::swap(pen.fg, pen.bg);
    const bool trans = (c.textMode & GUI_TM_TRANS) != 0;
    const bool xorMode = (c.textMode & GUI_TM_XOR) != 0;
    pen.fillBackground = !trans && !xorMode;
    if (xorMode) pen.fg = -1;
    return pen;
}

// The box of a glyph's set bits in its bitmap (empty for a blank glyph).
struct GlyphInk {
    int firstCol = 0, lastCol = -1, firstRow = 0, lastRow = -1;
};

GlyphInk InkOfGlyph(const GUI_FONT* f, const GUI_GLYPH& g) {
    GlyphInk ink;
    const int bytesPerRow = (g.bmWidth + 7) / 8;
    const U8* bits = f->bits + g.offset;
    for (int row = 0; row < g.bmHeight; ++row) {
        for (int k = 0; k < bytesPerRow; ++k) {
            U8 byte = bits[row * bytesPerRow + k];
            if (g.bmWidth - 8 * k < 8) byte &= static_cast<U8>(0xFF << (8 - (g.bmWidth - 8 * k)));
            if (!byte) continue;
            const int first = 8 * k + std::countl_zero(byte);
            const int last = 8 * k + 7 - std::countr_zero(byte);
            if (ink.lastRow < 0) {
                ink = GlyphInk{first, last, row, row};
            } else {
                ink.firstCol = std::min(ink.firstCol, first);
                ink.lastCol = std::max(ink.lastCol, last);
                ink.lastRow = row;
            }
        }
    }
    return ink;
}

// The ink boxes of a font's glyphs, worked out once per font (fonts are constant tables; a font
// met again at the same place with other tables is worked out anew).
const std::vector<GlyphInk>& InksOfFont(const GUI_FONT* f) {
    struct Inks {
        const GUI_GLYPH* glyphs;
        const U8* bits;
        std::vector<GlyphInk> boxes;
    };
    static std::map<const GUI_FONT*, Inks> fonts;
    static const GUI_FONT* lastFont = nullptr;
    static Inks* last = nullptr;
    if (f == lastFont && last->glyphs == f->glyphs && last->bits == f->bits) return last->boxes;
    Inks& inks = fonts[f];
    if (inks.glyphs != f->glyphs || inks.bits != f->bits || inks.boxes.empty()) {
        inks = Inks{f->glyphs, f->bits, {}};
        for (unsigned c = f->first; f->glyphs && c <= f->last; ++c)
            inks.boxes.push_back(InkOfGlyph(f, f->glyphs[c - f->first]));
    }
    lastFont = f;
    last = &inks;
    return inks.boxes;
}

// Draws one glyph with its cell's top-left at target pixel (tx, ty), widens `ink` to the
// pixels it sets (clipped or not) and returns the advance in pixels.
int DrawGlyph(const GUI_FONT* f, unsigned ch, int tx, int ty, const GlyphPen& pen, Rect& ink) {
    const GUI_GLYPH* g = Glyph(f, ch);
    if (!g) return 0;
    int xm = Mag(f->xMag), ym = Mag(f->yMag);
    int adv = g->advance * xm;
    if (pen.fillBackground) {
        for (int y = 0; y < f->height * ym; ++y) FillSpan(ty + y, tx, tx + adv - 1, pen.bg);
    }
    const GlyphInk& box = InksOfFont(f)[static_cast<size_t>(g - f->glyphs)];
    if (box.lastRow < 0) return adv;
    const int bytesPerRow = (g->bmWidth + 7) / 8;
    const U8* bits = f->bits + g->offset;
    const int px = tx + g->xOff * xm, py = ty + g->yOff * ym;
    ink = Union(ink, Rect{px + box.firstCol * xm, py + box.firstRow * ym,
                          px + box.lastCol * xm + xm - 1, py + box.lastRow * ym + ym - 1});
    if (xm == 1) {
        PutBitmap(py + box.firstRow * ym, px, bits + box.firstRow * bytesPerRow, g->bmWidth,
                  box.lastRow - box.firstRow + 1, bytesPerRow, ym, pen.fg);
        return adv;
    }
    for (int row = box.firstRow; row <= box.lastRow; ++row) {
        const U8* rowBits = bits + row * bytesPerRow;
        for (int col = box.firstCol; col <= box.lastCol; ++col) {
            if (!(rowBits[col / 8] & (0x80 >> (col % 8)))) continue;
            for (int my = 0; my < ym; ++my)
                FillSpan(py + row * ym + my, px + col * xm, px + col * xm + xm - 1, pen.fg);
        }
    }
    return adv;
}

} // namespace

namespace kit {

int FontHeight(const GUI_FONT* f) {
    return f ? f->height * Mag(f->yMag) : 0;
}

int StringWidth(const GUI_FONT* f, const char* s, int len) {
    if (!s) return 0;
    int w = 0;
    for (int i = 0; len < 0 ? s[i] != 0 : i < len; ++i) {
        if (s[i] == 0 || s[i] == '\n') break;
        const GUI_GLYPH* g = Glyph(f, static_cast<unsigned char>(s[i]));
        if (g) w += g->advance * Mag(f->xMag);
    }
    return w;
}

void DrawTextLine(const char* s, int len, int x, int y) {
    const GUI_FONT* f = CurrentFont();
    const Target& t = CurrentTarget();
    int tx = x + t.orgX, ty = y + t.orgY;
    int start = tx;
    Rect ink;
    const GlyphPen pen = PenOfContext();
    for (int i = 0; i < len; ++i) {
        tx += DrawGlyph(f, static_cast<unsigned char>(s[i]), tx, ty, pen, ink);
    }
    if (len > 0) {
        DrawnString d;
        d.text.assign(s, static_cast<size_t>(len));
        d.rect = Rect{start, ty, std::max(start, tx - 1), ty + FontHeight(f) - 1};
        d.ink = ink;
        d.client = DrawableArea();
        // Cut: ink past the left or right edge of the area, or past its top or bottom when the
        // text's own box is lower than the line (a list row half scrolled out of its list has a
        // whole row for its box and is not a cut text).
        const Rect& a = d.client;
        const bool across = ink.x0 < a.x0 || ink.x1 > a.x1;
        const bool down = (ink.y0 < a.y0 || ink.y1 > a.y1) && TextBoxHeight() < FontHeight(f);
        d.clipped = !ink.Empty() && (a.Empty() || across || down);
        LogString(d);
    }
    Ctx().dispPosX = x + (tx - start);
    Ctx().dispPosY = y;
}

} // namespace kit

const GUI_FONT* GUI_SetFont(const GUI_FONT* font) {
    const GUI_FONT* old = CurrentFont();
    if (font) Ctx().font = font;
    return old;
}

const GUI_FONT* GUI_GetFont(void) {
    return CurrentFont();
}
int GUI_GetFontSizeY(void) {
    return FontHeight(CurrentFont());
}
int GUI_GetYSizeOfFont(const GUI_FONT* font) {
    return FontHeight(font);
}

int GUI_GetCharDistX(U16 c) {
    const GUI_FONT* f = CurrentFont();
    const GUI_GLYPH* g = Glyph(f, c);
    return g ? g->advance * Mag(f->xMag) : 0;
}

int GUI_GetStringDistX(const char* s) {
    return StringWidth(CurrentFont(), s);
}

void GUI_GotoXY(int x, int y) {
    Ctx().dispPosX = Ctx().lineStartX = x;
    Ctx().dispPosY = y;
}
int GUI_GetDispPosX(void) {
    return Ctx().dispPosX;
}
int GUI_GetDispPosY(void) {
    return Ctx().dispPosY;
}

void GUI_DispString(const char* s) {
    if (!s) return;
    Context& c = Ctx();
    int x = c.dispPosX, y = c.dispPosY;
    int lineX = c.lineStartX;
    while (*s) {
        const char* end = std::strchr(s, '\n');
        int len = end ? static_cast<int>(end - s) : static_cast<int>(std::strlen(s));
        DrawTextLine(s, len, x, y);
        x = c.dispPosX;
        if (!end) break;
        x = lineX;
        y += GUI_GetFontSizeY();
        s = end + 1;
    }
    c.dispPosX = x;
    c.dispPosY = y;
    c.lineStartX = lineX;
}

void GUI_DispStringAt(const char* s, int x, int y) {
    GUI_GotoXY(x, y);
    GUI_DispString(s);
}

void GUI_DispStringAtCEOL(const char* s, int x, int y) {
    GUI_DispStringAt(s, x, y);
    // Clear to the end of the line in the background colour.
    GUI_RECT r{static_cast<I16>(Ctx().dispPosX), static_cast<I16>(y), 4095,
               static_cast<I16>(y + GUI_GetFontSizeY() - 1)};
    GUI_ClearRect(r.x0, r.y0, r.x1, r.y1);
}

void GUI_DispStringHCenterAt(const char* s, int x, int y) {
    if (!s) return;
    int lineY = y;
    const char* p = s;
    while (*p) {
        const char* end = std::strchr(p, '\n');
        int len = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
        int w = StringWidth(CurrentFont(), p, len);
        DrawTextLine(p, len, x - w / 2, lineY);
        if (!end) break;
        lineY += GUI_GetFontSizeY();
        p = end + 1;
    }
    Ctx().dispPosY = lineY;
}

void GUI_DispStringInRect(const char* s, GUI_RECT* r, int align) {
    if (!s || !r) return;
    int lines = 1;
    for (const char* p = s; *p; ++p) lines += *p == '\n';
    int h = GUI_GetFontSizeY();
    int y = r->y0;
    if ((align & GUI_TA_VERTICAL) == GUI_TA_VCENTER) {
        y = r->y0 + (r->y1 - r->y0 + 1 - lines * h) / 2;
    } else if ((align & GUI_TA_VERTICAL) == GUI_TA_BOTTOM) {
        y = r->y1 + 1 - lines * h;
    }
    const GUI_RECT* oldClip = nullptr;
    (void)oldClip;
    const char* p = s;
    while (true) {
        const char* end = std::strchr(p, '\n');
        int len = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
        int w = StringWidth(CurrentFont(), p, len);
        int x = r->x0;
        if ((align & GUI_TA_HORIZONTAL) == GUI_TA_HCENTER) {
            x = r->x0 + (r->x1 - r->x0 + 1 - w) / 2;
        } else if ((align & GUI_TA_HORIZONTAL) == GUI_TA_RIGHT) {
            x = r->x1 + 1 - w;
        }
        DrawTextLine(p, len, x, y);
        if (!end) break;
        y += h;
        p = end + 1;
    }
}

void GUI_DispChar(U16 c) {
    char s[2] = {static_cast<char>(c), 0};
    if (c == '\n') {
        Ctx().dispPosX = Ctx().lineStartX;
        Ctx().dispPosY += GUI_GetFontSizeY();
        return;
    }
    DrawTextLine(s, 1, Ctx().dispPosX, Ctx().dispPosY);
}

void GUI_DispCharAt(U16 c, int x, int y) {
    GUI_GotoXY(x, y);
    GUI_DispChar(c);
}

void GUI_DispDec(I32 v, U8 len) {
    // At most 20 digits are padded; the buffer also holds what the compiler
    // cannot see is limited.
    char buf[300];
    std::snprintf(buf, sizeof buf, "%0*ld", static_cast<int>(std::min<U8>(len, 20)),
                  static_cast<long>(v));
    GUI_DispString(buf);
}

void GUI_DispDecAt(I32 v, int x, int y, U8 len) {
    GUI_GotoXY(x, y);
    GUI_DispDec(v, len);
}

// Shows the value with one decimal, right-aligned in `len` characters.
void GUI_DispFloat(float v, char len) {
    char buf[48];
    int width = std::clamp(static_cast<int>(len), 0, 20);
    std::snprintf(buf, sizeof buf, "%*.1f", width, static_cast<double>(v));
    GUI_DispString(buf);
}
