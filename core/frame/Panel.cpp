// The front panel picture: housing, LCD, soft keys, knob and off key.
#include "core/frame/FrameInternal.h"

#include <algorithm>
#include <cmath>

namespace frame {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kHousing{52, 55, 60};
constexpr Rgb kHousingEdge{88, 92, 98};
constexpr Rgb kBezel{22, 22, 24};
constexpr Rgb kLcdDark{28, 30, 34};
constexpr Rgb kSoftKey{172, 174, 178};
constexpr Rgb kSoftKeyTop{236, 196, 40};
constexpr Rgb kKnobRing{98, 101, 108};
constexpr Rgb kKnobCap{154, 157, 163};
constexpr Rgb kArrow{225, 228, 232};
constexpr Rgb kOffKey{204, 40, 34};
constexpr Rgb kText{178, 182, 188};

// Control geometry: the soft keys sit level with the label rows of the
// screen's soft-key column.
constexpr int kKeyX = 44;
constexpr int kSoftKeyY[4] = {45, 84, 129, 179};
constexpr int kSoftKeyRadius = 14;
constexpr int kKnobY = 236;
constexpr int kKnobRadius = 27;
constexpr int kPushRadius = 11;
constexpr int kOffY = 291;
constexpr int kOffRadius = 11;

Rgb Darker(Rgb c) {
    return Rgb{static_cast<uint8_t>(c.r * 3 / 5), static_cast<uint8_t>(c.g * 3 / 5),
               static_cast<uint8_t>(c.b * 3 / 5)};
}

struct Canvas {
    Picture& p;
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
        uint8_t* px = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
    }
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Set(x, y, c);
    }
    void Disc(int cx, int cy, int r, Rgb c) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r + r / 2) Set(cx + x, cy + y, c);
    }
    void Ring(int cx, int cy, int r, int width, Rgb c) {
        int inner = r - width;
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                int d = x * x + y * y;
                if (d <= r * r + r / 2 && d > inner * inner + inner / 2) Set(cx + x, cy + y, c);
            }
    }
    // A small arrow head pointing in direction (dx, dy), one of the four axes.
    void Arrow(int cx, int cy, int dx, int dy, Rgb c) {
        for (int i = 0; i < 5; ++i) {
            for (int j = -i; j <= i; ++j) {
                int along = 2 - i;
                Set(cx + dx * along + dy * j, cy + dy * along + dx * j, c);
            }
        }
    }
    void Text(const GUI_FONT& f, const char* s, int x, int y, Rgb c) {
        for (; *s; ++s) {
            unsigned ch = static_cast<unsigned char>(*s);
            if (ch < f.first || ch > f.last) continue;
            const GUI_GLYPH& g = f.glyphs[ch - f.first];
            int bpr = (g.bmWidth + 7) / 8;
            for (int row = 0; row < g.bmHeight; ++row)
                for (int col = 0; col < g.bmWidth; ++col)
                    if (f.bits[g.offset + row * bpr + col / 8] & (0x80 >> (col % 8)))
                        Set(x + g.xOff + col, y + g.yOff + row, c);
            x += g.advance;
        }
    }
};

int Dist2(int x, int y, int cx, int cy) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy);
}

} // namespace

// The control strip of a hand-flown glider: four buttons right of the LCD.
struct StripButton {
    int x, y;
    const char* label;
    int control, step;
};
constexpr int kStripW = 32, kStripH = 40;
constexpr StripButton kStrip[] = {
    {734, 40, "B <", SIM_CONTROL_BANK, -1},
    {734, 86, "B >", SIM_CONTROL_BANK, +1},
    {734, 160, "V +", SIM_CONTROL_AIRSPEED, +1},
    {734, 206, "V -", SIM_CONTROL_AIRSPEED, -1},
};

const char* const kWindowHint =
    "F1-F4 soft keys   Up/Down turn   Left/Right second axis   Enter/Space push   Ctrl+Q off";
const char* const kReplayHint = "[ ]  replay speed   P  pause";

Picture RenderPanel(const PanelSetup& setup, const uint8_t* lcd, const bool* pressed,
                    const char* hint, const char* replayHint, bool controlStrip) {
    Picture p;
    p.width = kPanelWidth;
    p.height = kPanelHeight;
    p.rgb.assign(static_cast<size_t>(p.width) * p.height * 3, 0);
    Canvas c{p};
    auto isDown = [&](int key) { return pressed && pressed[key]; };

    c.Fill(0, 0, p.width - 1, p.height - 1, kHousing);
    c.Fill(0, 0, p.width - 1, 1, kHousingEdge);
    c.Fill(0, p.height - 2, p.width - 1, p.height - 1, Darker(kHousing));

    int lx = setup.lcdPlaced ? setup.lcdX : 89, ly = setup.lcdPlaced ? setup.lcdY : 36;
    c.Fill(lx - 6, ly - 6, lx + LCD_XSIZE + 5, ly + LCD_YSIZE + 5, kBezel);
    if (setup.lcdPlaced && lcd) {
        Rgb light{static_cast<uint8_t>(setup.lightShade & 0xFF),
                  static_cast<uint8_t>((setup.lightShade >> 8) & 0xFF),
                  static_cast<uint8_t>((setup.lightShade >> 16) & 0xFF)};
        for (int y = 0; y < LCD_YSIZE; ++y)
            for (int x = 0; x < LCD_XSIZE; ++x)
                c.Set(lx + x, ly + y, lcd[y * LCD_XSIZE + x] ? light : kLcdDark);
    }

    for (int k = 0; k < 4; ++k) {
        Rgb col = k == 0 ? kSoftKeyTop : kSoftKey;
        c.Disc(kKeyX, kSoftKeyY[k], kSoftKeyRadius + 2, Darker(kHousing));
        c.Disc(kKeyX, kSoftKeyY[k], kSoftKeyRadius, isDown(k) ? Darker(col) : col);
    }

    c.Disc(kKeyX, kKnobY, kKnobRadius + 2, Darker(kHousing));
    c.Disc(kKeyX, kKnobY, kKnobRadius, kKnobRing);
    bool any = isDown(SIM_KEY_TURN_A_MINUS) || isDown(SIM_KEY_TURN_A_PLUS) ||
               isDown(SIM_KEY_TURN_B_MINUS) || isDown(SIM_KEY_TURN_B_PLUS);
    if (any) c.Ring(kKeyX, kKnobY, kKnobRadius, 3, Darker(kKnobRing));
    c.Disc(kKeyX, kKnobY, kPushRadius, isDown(SIM_KEY_PUSH) ? Darker(kKnobCap) : kKnobCap);
    int a = kPushRadius + 8;
    c.Arrow(kKeyX, kKnobY - a, 0, -1, isDown(SIM_KEY_TURN_A_MINUS) ? kSoftKeyTop : kArrow);
    c.Arrow(kKeyX, kKnobY + a, 0, 1, isDown(SIM_KEY_TURN_A_PLUS) ? kSoftKeyTop : kArrow);
    c.Arrow(kKeyX - a, kKnobY, -1, 0, isDown(SIM_KEY_TURN_B_MINUS) ? kSoftKeyTop : kArrow);
    c.Arrow(kKeyX + a, kKnobY, 1, 0, isDown(SIM_KEY_TURN_B_PLUS) ? kSoftKeyTop : kArrow);

    c.Disc(kKeyX, kOffY, kOffRadius + 2, Darker(kHousing));
    c.Disc(kKeyX, kOffY, kOffRadius, isDown(SIM_KEY_OFF) ? Darker(kOffKey) : kOffKey);

    c.Text(GUI_Font13_1, "NX320", lx + LCD_XSIZE - 40, 10, kText);
    if (hint) c.Text(GUI_Font10_1, hint, lx, ly + LCD_YSIZE + 12, kText);
    // The glider's control strip right of the LCD, while the application flies one.
    if (SIM_ControlsShown()) {
        if (controlStrip) {
            for (const StripButton& b : kStrip) {
                c.Fill(b.x, b.y, b.x + kStripW - 1, b.y + kStripH - 1, Darker(kHousing));
                c.Fill(b.x + 1, b.y + 1, b.x + kStripW - 2, b.y + kStripH - 2, kKnobCap);
                c.Text(GUI_Font10_1, b.label, b.x + 4, b.y + kStripH / 2 - 5, kText);
            }
        }
        c.Text(GUI_Font10_1, "A D bank   W S speed", lx, ly + LCD_YSIZE + 24, kText);
    }
    // A replay's own keys, while they act.
    if (replayHint && SIM_StatusReplayKeys() && !SIM_ControlsShown())
        c.Text(GUI_Font10_1, replayHint, lx + LCD_XSIZE - 150, ly + LCD_YSIZE + 12, kText);
    return p;
}

int ControlAt(int x, int y, int* step) {
    for (const StripButton& b : kStrip) {
        if (x >= b.x && x < b.x + kStripW && y >= b.y && y < b.y + kStripH) {
            *step = b.step;
            return b.control;
        }
    }
    return 0;
}

std::vector<PanelControl> PanelControls() {
    std::vector<PanelControl> controls;
    // The round keys: the box of the disc with its dark rim.
    auto disc = [&](int key, int cy, int r) {
        controls.push_back({key, kKeyX - r, cy - r, 2 * r + 1, 2 * r + 1});
    };
    for (int k = 0; k < 4; ++k) disc(k, kSoftKeyY[k], kSoftKeyRadius + 2);
    // The knob's box cut in a cross: the centre as wide as the push disc, the arrows around it.
    const int r = kKnobRadius + 2, p = kPushRadius;
    const int left = kKeyX - r, top = kKnobY - r, size = 2 * r + 1;
    const int inner = 2 * p + 1, outer = (size - inner) / 2;
    controls.push_back({SIM_KEY_TURN_A_MINUS, kKeyX - p, top, inner, outer});
    controls.push_back({SIM_KEY_TURN_A_PLUS, kKeyX - p, kKnobY + p + 1, inner, outer});
    controls.push_back({SIM_KEY_TURN_B_MINUS, left, kKnobY - p, outer, inner});
    controls.push_back({SIM_KEY_TURN_B_PLUS, kKeyX + p + 1, kKnobY - p, outer, inner});
    controls.push_back({SIM_KEY_PUSH, kKeyX - p, kKnobY - p, inner, inner});
    disc(SIM_KEY_OFF, kOffY, kOffRadius + 2);
    return controls;
}

int HardkeyAt(int x, int y) {
    for (int k = 0; k < 4; ++k) {
        if (Dist2(x, y, kKeyX, kSoftKeyY[k]) <= (kSoftKeyRadius + 2) * (kSoftKeyRadius + 2))
            return k;
    }
    int d = Dist2(x, y, kKeyX, kKnobY);
    if (d <= kPushRadius * kPushRadius) return SIM_KEY_PUSH;
    if (d <= (kKnobRadius + 2) * (kKnobRadius + 2)) {
        int dx = x - kKeyX, dy = y - kKnobY;
        if (std::abs(dy) >= std::abs(dx))
            return dy < 0 ? SIM_KEY_TURN_A_MINUS : SIM_KEY_TURN_A_PLUS;
        return dx < 0 ? SIM_KEY_TURN_B_MINUS : SIM_KEY_TURN_B_PLUS;
    }
    if (Dist2(x, y, kKeyX, kOffY) <= (kOffRadius + 2) * (kOffRadius + 2)) return SIM_KEY_OFF;
    return -1;
}

} // namespace frame
