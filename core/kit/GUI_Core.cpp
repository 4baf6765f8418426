// Kit set-up, time base, drawing context, targets, clipping and pixel writing.
#include "core/kit/KitCore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <thread>

namespace kit {

namespace {

U8 framebuffer[LCD_XSIZE * LCD_YSIZE];
bool pictureChanged = true;
GUI_PUBLISH_FUNC* publisher = nullptr;

Context context;

struct MemDev {
    int x0, y0, w, h;
    std::vector<U8> pixels;
    std::vector<DrawnString> strings; // in device pixel coordinates
};
std::map<GUI_MEMDEV_Handle, MemDev> memdevs;
GUI_MEMDEV_Handle nextMemdev = 1;

Target target{framebuffer, LCD_XSIZE, LCD_YSIZE, 0, 0};
std::vector<Rect> clipRects;
bool clipValid = false;
// The clip rectangle the last span or bitmap row was written into: the next one mostly lies in
// it too.
size_t lastClip = 0;

// Cursor.
const GUI_CURSOR* cursor = nullptr;
bool cursorVisible = false;
int cursorX = 0, cursorY = 0;

// Time base.
std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();
int SystemTime() {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - clockStart)
                                .count());
}
void SystemDelay(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
GUI_TIMEBASE timeBase{SystemTime, SystemDelay};

MemDev* FindMemdev(GUI_MEMDEV_Handle h) {
    auto it = memdevs.find(h);
    return it == memdevs.end() ? nullptr : &it->second;
}

void ComputeClip() {
    clipRects.clear();
    Context& c = context;
    if (MemDev* m = FindMemdev(c.memdev)) {
        target = Target{m->pixels.data(), m->w, m->h, -m->x0, -m->y0};
        Rect all{0, 0, m->w - 1, m->h - 1};
        if (c.userClipSet) {
            Rect u{c.userClip.x0 + target.orgX, c.userClip.y0 + target.orgY,
                   c.userClip.x1 + target.orgX, c.userClip.y1 + target.orgY};
            all = Intersect(all, u);
        }
        if (!all.Empty()) clipRects.push_back(all);
    } else {
        c.memdev = 0;
        Window* w = Find(c.selected);
        if (!w) {
            c.selected = WM_HBKWIN;
            w = Find(WM_HBKWIN);
        }
        target = Target{framebuffer, LCD_XSIZE, LCD_YSIZE, w ? w->rect.x0 : 0, w ? w->rect.y0 : 0};
        Rect limit{0, 0, LCD_XSIZE - 1, LCD_YSIZE - 1};
        if (c.paintWin && c.paintWin == c.selected) limit = Intersect(limit, c.paintClip);
        if (c.userClipSet) {
            Rect u{c.userClip.x0 + target.orgX, c.userClip.y0 + target.orgY,
                   c.userClip.x1 + target.orgX, c.userClip.y1 + target.orgY};
            limit = Intersect(limit, u);
        }
        if (!limit.Empty() && w) {
            for (const Rect& r : VisibleRegion(c.selected)) {
                Rect x = Intersect(r, limit);
                if (!x.Empty()) clipRects.push_back(x);
            }
        }
    }
    clipValid = true;
    lastClip = 0;
}

} // namespace

Rect Intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                std::min(a.y1, b.y1)};
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                std::max(a.y1, b.y1)};
}

void Subtract(const Rect& r, const Rect& cut, std::vector<Rect>& out) {
    Rect x = Intersect(r, cut);
    if (x.Empty()) {
        if (!r.Empty()) out.push_back(r);
        return;
    }
    if (r.y0 < x.y0) out.push_back(Rect{r.x0, r.y0, r.x1, x.y0 - 1});
    if (x.y1 < r.y1) out.push_back(Rect{r.x0, x.y1 + 1, r.x1, r.y1});
    if (r.x0 < x.x0) out.push_back(Rect{r.x0, x.y0, x.x0 - 1, x.y1});
    if (x.x1 < r.x1) out.push_back(Rect{x.x1 + 1, x.y0, r.x1, x.y1});
}

Context& Ctx() {
    return context;
}

const Target& CurrentTarget() {
    if (!clipValid) ComputeClip();
    return target;
}

const std::vector<Rect>& CurrentClip() {
    if (!clipValid) ComputeClip();
    return clipRects;
}

void InvalidateClipCache() {
    clipValid = false;
}

int ColorIndex() {
    return LCD_Color2Index(context.color);
}
int BkColorIndex() {
    return LCD_Color2Index(context.bkColor);
}

void PutPixel(int tx, int ty, int index) {
    const std::vector<Rect>& clip = CurrentClip();
    if (lastClip < clip.size() && clip[lastClip].Contains(tx, ty)) {
        U8& p = target.pixels[ty * target.width + tx];
        p = index < 0 ? static_cast<U8>(p ^ 1) : static_cast<U8>(index);
        if (target.pixels == framebuffer) pictureChanged = true;
        return;
    }
    for (const Rect& r : clip) {
        if (r.Contains(tx, ty)) {
            U8& p = target.pixels[ty * target.width + tx];
            p = index < 0 ? static_cast<U8>(p ^ 1) : static_cast<U8>(index);
            if (target.pixels == framebuffer) pictureChanged = true;
            return;
        }
    }
}

namespace {

void WriteSpan(int ty, int a, int b, int index) {
    U8* row = target.pixels + ty * target.width;
    if (index < 0) {
        for (int x = a; x <= b; ++x) row[x] ^= 1;
    } else {
        std::memset(row + a, index, static_cast<size_t>(b - a + 1));
    }
    if (target.pixels == framebuffer) pictureChanged = true;
}

} // namespace

void FillSpan(int ty, int tx0, int tx1, int index) {
    if (tx1 < tx0) std::swap(tx0, tx1);
    const std::vector<Rect>& clip = CurrentClip();
    // Wholly inside one rectangle: the others, which do not overlap it, hold none of it.
    if (lastClip < clip.size()) {
        const Rect& r = clip[lastClip];
        if (ty >= r.y0 && ty <= r.y1 && tx0 >= r.x0 && tx1 <= r.x1) {
            WriteSpan(ty, tx0, tx1, index);
            return;
        }
    }
    for (size_t i = 0; i < clip.size(); ++i) {
        const Rect& r = clip[i];
        if (ty < r.y0 || ty > r.y1) continue;
        int a = std::max(tx0, r.x0), b = std::min(tx1, r.x1);
        if (a > b) continue;
        WriteSpan(ty, a, b, index);
        lastClip = i;
    }
}

namespace {

// The set bits of a bitmap byte (most significant bit first) as eight pixel bytes in memory
// order, 0xFF where a bit is set.
std::array<std::uint64_t, 256> ExpandBits() {
    std::array<std::uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        U8 bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = (b & (0x80 >> i)) ? 0xFF : 0;
        std::memcpy(&table[static_cast<size_t>(b)], bytes, sizeof bytes);
    }
    return table;
}
const std::array<std::uint64_t, 256> expandedBits = ExpandBits();
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// Writes the pixels of the set bits of `bits` (eight a byte) to the eight pixels at `to`.
inline void PutByte(U8* to, U8 bits, int index) {
    std::uint64_t pixels;
    std::memcpy(&pixels, to, sizeof pixels);
    const std::uint64_t mask = expandedBits[bits];
    if (index < 0) {
        pixels ^= mask & kOnes;
    } else {
        pixels = (pixels & ~mask) | (mask & (index ? kOnes : 0));
    }
    std::memcpy(to, &pixels, sizeof pixels);
}

} // namespace

void PutBits(int ty, int tx, const U8* bits, int width, int index) {
    if (width <= 0) return;
    const std::vector<Rect>& clip = CurrentClip();
    bool wrote = false;
    // Wholly inside one rectangle: the others, which do not overlap it, hold none of it.
    size_t from = 0, to = clip.size();
    if (lastClip < clip.size()) {
        const Rect& r = clip[lastClip];
        if (ty >= r.y0 && ty <= r.y1 && tx >= r.x0 && tx + width - 1 <= r.x1) {
            from = lastClip;
            to = lastClip + 1;
        }
    }
    for (size_t i = from; i < to; ++i) {
        const Rect& r = clip[i];
        if (ty < r.y0 || ty > r.y1) continue;
        const int a = std::max(tx, r.x0), b = std::min(tx + width - 1, r.x1);
        if (a > b) continue;
        lastClip = i;
        U8* row = target.pixels + ty * target.width;
        for (int k = (a - tx) >> 3, last = (b - tx) >> 3; k <= last; ++k) {
            const int x = tx + 8 * k;
            // Only the bits of pixels a ... b.
            const int lo = std::max(a - x, 0), hi = std::min(b - x, 7);
            const U8 byte = bits[k] & static_cast<U8>((0xFF >> lo) & (0xFF << (7 - hi)));
            if (!byte) continue;
            wrote = true;
            if (x >= 0 && x + 8 <= target.width) {
                // The eight pixels lie in the row; those of clear bits keep their values.
                PutByte(row + x, byte, index);
                continue;
            }
            for (int j = lo; j <= hi; ++j) {
                if (!(byte & (0x80 >> j))) continue;
                U8& p = row[x + j];
                p = index < 0 ? static_cast<U8>(p ^ 1) : static_cast<U8>(index);
            }
        }
    }
    if (wrote && target.pixels == framebuffer) pictureChanged = true;
}

void PutBitmap(int ty, int tx, const U8* bits, int width, int height, int stride, int repeat,
               int index) {
    if (width <= 0 || height <= 0) return;
    const std::vector<Rect>& clip = CurrentClip();
    const Rect box{tx, ty, tx + width - 1, ty + height * repeat - 1};
    bool inside = false;
    if (tx >= 0 && tx + 8 * stride <= target.width) {
        for (size_t i = 0; i < clip.size() && !inside; ++i) {
            const size_t at = (lastClip + i) % clip.size();
            if (clip[at].Contains(box)) {
                inside = true;
                lastClip = at;
            }
        }
    }
    if (!inside) {
        for (int row = 0; row < height; ++row)
            for (int r = 0; r < repeat; ++r)
                PutBits(ty + row * repeat + r, tx, bits + row * stride, width, index);
        return;
    }
    // Wholly inside one rectangle, every byte's eight pixels in the row.
    const U8 lastMask = static_cast<U8>(0xFF << (8 * stride - width));
    bool wrote = false;
    U8* to = target.pixels + ty * target.width + tx;
    for (int row = 0; row < height; ++row, bits += stride) {
        for (int r = 0; r < repeat; ++r, to += target.width) {
            for (int k = 0; k < stride; ++k) {
                const U8 byte = k + 1 < stride ? bits[k] : static_cast<U8>(bits[k] & lastMask);
                if (!byte) continue;
                PutByte(to + 8 * k, byte, index);
                wrote = true;
            }
        }
    }
    if (wrote && target.pixels == framebuffer) pictureChanged = true;
}

void NoteTargetWritten() {
    if (target.pixels == framebuffer) pictureChanged = true;
}

void FillRectTarget(const Rect& r, int index) {
    // Only the rows of the target are walked, however far the rectangle reaches.
    const Target& t = CurrentTarget();
    Rect x = Intersect(r, Rect{0, 0, t.width - 1, t.height - 1});
    for (int y = x.y0; y <= x.y1; ++y) FillSpan(y, x.x0, x.x1, index);
}

int ClampCoord(long long v) {
    return static_cast<int>(std::clamp<long long>(v, -kFarAway, kFarAway));
}

U8* Framebuffer() {
    return framebuffer;
}

Rect DrawableArea() {
    const Target& t = CurrentTarget();
    Rect area{0, 0, t.width - 1, t.height - 1};
    if (!FindMemdev(context.memdev)) {
        Window* w = Find(context.selected);
        area = w ? EffectiveRect(w->handle) : Rect{};
    }
    if (context.userClipSet) {
        area = Intersect(area, Rect{context.userClip.x0 + t.orgX, context.userClip.y0 + t.orgY,
                                    context.userClip.x1 + t.orgX, context.userClip.y1 + t.orgY});
    }
    return area;
}

int textBoxHeight = 0;

void SetTextBoxHeight(int height) {
    textBoxHeight = height;
}

int TextBoxHeight() {
    if (textBoxHeight > 0) return textBoxHeight;
    if (context.userClipSet) return context.userClip.y1 - context.userClip.y0 + 1;
    const Rect a = DrawableArea();
    return a.y1 - a.y0 + 1;
}

void LogString(const DrawnString& s) {
    if (s.text.empty()) return;
    if (MemDev* m = FindMemdev(context.memdev)) {
        m->strings.push_back(s);
        return;
    }
    if (Window* w = Find(context.selected)) {
        // Only strings that can be seen on the panel are worth recording.
        bool seen = false;
        for (const Rect& r : CurrentClip()) {
            if (!Intersect(r, s.rect).Empty()) seen = true;
        }
        if (!seen) return;
        // The same string drawn again at the same place (a transparent window repainted in
        // part, say) is one string on the panel and is listed once.
        std::erase_if(w->strings,
                      [&](const DrawnString& d) { return d.rect == s.rect && d.text == s.text; });
        w->strings.push_back(s);
    }
}

bool Covers(const std::vector<Rect>& area, const Rect& r) {
    for (const Rect& a : area) {
        if (a.Contains(r)) return true;
    }
    std::vector<Rect> rest{r}, next;
    for (const Rect& a : area) {
        next.clear();
        for (const Rect& x : rest) Subtract(x, a, next);
        rest.swap(next);
        if (rest.empty()) return true;
    }
    return rest.empty();
}

void ForgetStringsIn(const std::vector<Rect>& area) {
    if (area.empty()) return;
    if (MemDev* m = FindMemdev(context.memdev)) {
        Rect all{0, 0, m->w - 1, m->h - 1};
        std::erase_if(m->strings, [&](const DrawnString& d) {
            Rect part = Intersect(d.rect, all);
            return part.Empty() || Covers(area, part);
        });
        return;
    }
    Window* w = Find(context.selected);
    if (!w || w->strings.empty()) return;
    // A string is gone when every part of it that can be seen has been drawn
    // over; parts reaching past the window or lying under windows on top of it
    // do not keep it.
    const std::vector<Rect>& visible = VisibleRegion(w->handle);
    std::erase_if(w->strings, [&](const DrawnString& d) {
        for (const Rect& v : visible) {
            Rect part = Intersect(d.rect, v);
            if (!part.Empty() && !Covers(area, part)) return false;
        }
        return true;
    });
}

void Publish() {
    if (!pictureChanged) return;
    pictureChanged = false;
    if (!publisher) return;
    static U8 picture[LCD_XSIZE * LCD_YSIZE];
    GUI_X_Snapshot(picture);
    publisher(picture);
}

std::string QuoteLatin1(const char* s, int len) {
    std::string out = "\"";
    if (s) {
        for (int i = 0; len < 0 ? s[i] != 0 : i < len; ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == 0) break;
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == '\n') {
                out += "\\n";
            } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
                // Control codes (C0, DEL and C1) have no glyph of their own: written as escapes.
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", c);
                out += buf;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
    out += '"';
    return out;
}

} // namespace kit

using namespace kit;

int GUI_Init(void) {
    memdevs.clear();
    nextMemdev = 1;
    context = Context{};
    context.font = &GUI_Font13_1;
    cursor = nullptr;
    cursorVisible = false;
    cursorX = cursorY = 0;
    std::memset(framebuffer, 0, sizeof framebuffer);
    pictureChanged = true;
    WMReset();
    ResetWidgetDefaults();
    clipValid = false;
    return 0;
}

void GUI_Exit(void) {
    memdevs.clear();
    WMReset();
}

int GUI_Exec1(void) {
    int did = WMExecOnce();
    Publish();
    return did;
}

int GUI_Exec(void) {
    int did = 0;
    // Painting may invalidate further windows; a bounded number of rounds keeps
    // a window that invalidates itself on every paint from hanging the kit.
    for (int round = 0; round < 16 && WMHasWork(); ++round) did |= WMExecOnce();
    Publish();
    return did;
}

void GUI_Delay(int ms) {
    int end = GUI_GetTime() + std::max(ms, 0);
    for (;;) {
        GUI_Exec();
        int now = GUI_GetTime();
        if (now >= end) break;
        timeBase.delay(std::min(end - now, 10));
    }
}

int GUI_GetTime(void) {
    return timeBase.getTime();
}

void GUI_X_SetTimeBase(const GUI_TIMEBASE* tb) {
    if (tb && tb->getTime && tb->delay) {
        timeBase = *tb;
    } else {
        clockStart = std::chrono::steady_clock::now();
        timeBase = GUI_TIMEBASE{SystemTime, SystemDelay};
    }
}

void GUI_X_SetPublisher(GUI_PUBLISH_FUNC* publish) {
    publisher = publish;
    pictureChanged = true;
}

void GUI_X_Snapshot(U8* pixels) {
    std::memcpy(pixels, framebuffer, sizeof framebuffer);
    if (!cursor || !cursorVisible) return;
    for (int row = 0; row < cursor->ySize; ++row) {
        const char* line = cursor->rows[row];
        for (int col = 0; col < cursor->xSize && line[col]; ++col) {
            int x = cursorX - cursor->xHot + col, y = cursorY - cursor->yHot + row;
            if (x < 0 || y < 0 || x >= LCD_XSIZE || y >= LCD_YSIZE) continue;
            if (line[col] == '#') pixels[y * LCD_XSIZE + x] = 0;
            if (line[col] == 'o') pixels[y * LCD_XSIZE + x] = 1;
        }
    }
}

// Colours and modes.
void GUI_SetColor(GUI_COLOR color) {
    context.color = color & 0xFFFFFFu;
}
void GUI_SetBkColor(GUI_COLOR color) {
    context.bkColor = color & 0xFFFFFFu;
}
GUI_COLOR GUI_GetColor(void) {
    return context.color;
}
GUI_COLOR GUI_GetBkColor(void) {
    return context.bkColor;
}
int GUI_SetPenSize(int size) {
    int old = context.penSize;
    context.penSize = std::clamp(size, 1, 64);
    return old;
}
int GUI_GetPenSize(void) {
    return context.penSize;
}
int GUI_SetLineStyle(int style) {
    int old = context.lineStyle;
    context.lineStyle = style;
    return old;
}
int GUI_GetLineStyle(void) {
    return context.lineStyle;
}
int GUI_SetTextMode(int mode) {
    int old = context.textMode;
    context.textMode = mode;
    return old;
}
int GUI_GetTextMode(void) {
    return context.textMode;
}
int GUI_SetTextAlign(int align) {
    int old = context.textAlign;
    context.textAlign = align;
    return old;
}

int LCD_GetXSize(void) {
    return LCD_XSIZE;
}
int LCD_GetYSize(void) {
    return LCD_YSIZE;
}
int LCD_GetPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= LCD_XSIZE || y >= LCD_YSIZE) return 0;
    return framebuffer[y * LCD_XSIZE + x];
}
int LCD_Color2Index(GUI_COLOR color) {
    int sum = static_cast<int>(color & 0xFF) + static_cast<int>((color >> 8) & 0xFF) +
              static_cast<int>((color >> 16) & 0xFF);
    return sum >= 382 ? 1 : 0;
}

// Areas.
static Rect ToTarget(int x0, int y0, int x1, int y1) {
    const Target& t = CurrentTarget();
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return Rect{ClampCoord(0LL + x0 + t.orgX), ClampCoord(0LL + y0 + t.orgY),
                ClampCoord(0LL + x1 + t.orgX), ClampCoord(0LL + y1 + t.orgY)};
}

static void FillAndForget(const Rect& r, int index) {
    FillRectTarget(r, index);
    // Strings completely covered by the fill are gone from the picture.
    std::vector<Rect> covered;
    for (const Rect& c : CurrentClip()) {
        Rect x = Intersect(c, r);
        if (!x.Empty()) covered.push_back(x);
    }
    ForgetStringsIn(covered);
}

void GUI_Clear(void) {
    const Target& t = CurrentTarget();
    Rect all{0, 0, t.width - 1, t.height - 1};
    if (t.pixels == framebuffer) {
        if (Window* w = Find(context.selected)) all = Intersect(all, w->rect);
    }
    FillAndForget(all, BkColorIndex());
    context.dispPosX = context.dispPosY = context.lineStartX = 0;
}

void GUI_ClearRect(int x0, int y0, int x1, int y1) {
    FillAndForget(ToTarget(x0, y0, x1, y1), BkColorIndex());
}

void GUI_FillRect(int x0, int y0, int x1, int y1) {
    FillAndForget(ToTarget(x0, y0, x1, y1), ColorIndex());
}

void GUI_FillRectEx(const GUI_RECT* r) {
    if (r) GUI_FillRect(r->x0, r->y0, r->x1, r->y1);
}

void GUI_DrawRect(int x0, int y0, int x1, int y1) {
    Rect r = ToTarget(x0, y0, x1, y1);
    int c = ColorIndex();
    FillSpan(r.y0, r.x0, r.x1, c);
    FillSpan(r.y1, r.x0, r.x1, c);
    int rows = CurrentTarget().height;
    for (int y = std::max(r.y0 + 1, 0); y < std::min(r.y1, rows); ++y) {
        PutPixel(r.x0, y, c);
        PutPixel(r.x1, y, c);
    }
}

void GUI_DrawRectEx(const GUI_RECT* r) {
    if (r) GUI_DrawRect(r->x0, r->y0, r->x1, r->y1);
}

void GUI_InvertRect(int x0, int y0, int x1, int y1) {
    FillRectTarget(ToTarget(x0, y0, x1, y1), -1);
}

const GUI_RECT* GUI_SetClipRect(const GUI_RECT* r) {
    static GUI_RECT last;
    if (r) {
        context.userClipSet = true;
        context.userClip = Rect{r->x0, r->y0, r->x1, r->y1};
        last = *r;
    } else {
        context.userClipSet = false;
    }
    InvalidateClipCache();
    return r ? &last : nullptr;
}

// Memory devices.
GUI_MEMDEV_Handle GUI_MEMDEV_Create(int x0, int y0, int xSize, int ySize) {
    if (xSize <= 0 || ySize <= 0 || xSize > 4096 || ySize > 4096) return 0;
    GUI_MEMDEV_Handle h = nextMemdev++;
    MemDev m{x0, y0, xSize, ySize, std::vector<U8>(static_cast<size_t>(xSize) * ySize, 0), {}};
    memdevs.emplace(h, std::move(m));
    return h;
}

void GUI_MEMDEV_Delete(GUI_MEMDEV_Handle h) {
    if (context.memdev == h) {
        context.memdev = 0;
        InvalidateClipCache();
    }
    memdevs.erase(h);
}

GUI_MEMDEV_Handle GUI_MEMDEV_Select(GUI_MEMDEV_Handle h) {
    GUI_MEMDEV_Handle old = context.memdev;
    context.memdev = FindMemdev(h) ? h : 0;
    InvalidateClipCache();
    return old;
}

int GUI_MEMDEV_GetXSize(GUI_MEMDEV_Handle h) {
    MemDev* m = FindMemdev(h);
    return m ? m->w : 0;
}

int GUI_MEMDEV_GetYSize(GUI_MEMDEV_Handle h) {
    MemDev* m = FindMemdev(h);
    return m ? m->h : 0;
}

int GUI_MEMDEV_GetPixel(GUI_MEMDEV_Handle h, int x, int y) {
    MemDev* m = FindMemdev(h);
    if (!m || x < 0 || y < 0 || x >= m->w || y >= m->h) return -1;
    return m->pixels[static_cast<size_t>(y) * m->w + x];
}

int GUI_MEMDEV_IsRectPlain(GUI_MEMDEV_Handle h, int x0, int y0, int x1, int y1) {
    MemDev* m = FindMemdev(h);
    if (!m || x0 < 0 || y0 < 0 || x1 >= m->w || y1 >= m->h || x1 < x0 || y1 < y0) return 0;
    const U8 shade = m->pixels[static_cast<size_t>(y0) * m->w + x0];
    for (int y = y0; y <= y1; ++y) {
        const U8* row = m->pixels.data() + static_cast<size_t>(y) * m->w;
        for (int x = x0; x <= x1; ++x)
            if (row[x] != shade) return 0;
    }
    return 1;
}

void GUI_MEMDEV_CopyRectToLCDAt(GUI_MEMDEV_Handle h, int sx, int sy, int w, int hgt, int x, int y) {
    MemDev* m = FindMemdev(h);
    if (!m || h == context.memdev) return;
    const Target& t = CurrentTarget();
    Rect src = Intersect(Rect{sx, sy, sx + w - 1, sy + hgt - 1}, Rect{0, 0, m->w - 1, m->h - 1});
    if (src.Empty()) return;
    int dx = x + t.orgX - sx, dy = y + t.orgY - sy; // device pixel -> target pixel
    for (const Rect& c : CurrentClip()) {
        Rect d = Intersect(Rect{src.x0 + dx, src.y0 + dy, src.x1 + dx, src.y1 + dy}, c);
        for (int ty = d.y0; ty <= d.y1; ++ty) {
            const U8* from = m->pixels.data() + static_cast<size_t>(ty - dy) * m->w + (d.x0 - dx);
            if (d.x1 >= d.x0) {
                std::memcpy(t.pixels + ty * t.width + d.x0, from,
                            static_cast<size_t>(d.x1 - d.x0 + 1));
            }
        }
        if (!d.Empty() && t.pixels == framebuffer) pictureChanged = true;
    }
    // The device's strings that land on the visible part go with the picture.
    std::vector<Rect> landed;
    Rect dest{src.x0 + dx, src.y0 + dy, src.x1 + dx, src.y1 + dy};
    for (const Rect& c : CurrentClip()) {
        Rect x = Intersect(dest, c);
        if (!x.Empty()) landed.push_back(x);
    }
    if (landed.empty()) return;
    ForgetStringsIn(landed);
    // A device is a canvas the window shows part of: a string is cut where it was cut on the
    // device, and where the part copied or the window ends before its ink does (the pilot sees
    // it cut there).
    auto move = [&](const Rect& r) {
        return r.Empty() ? r : Rect{r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy};
    };
    const Rect window = Intersect(dest, EffectiveRect(context.selected));
    for (const DrawnString& s : m->strings) {
        DrawnString moved{s.text, move(s.rect), move(s.ink), move(s.client), s.clipped};
        if (Intersect(moved.rect, dest).Empty()) continue;
        if (!moved.ink.Empty() && Intersect(moved.ink, window) != moved.ink) moved.clipped = true;
        LogString(moved);
    }
}

void GUI_MEMDEV_CopyToLCDAt(GUI_MEMDEV_Handle h, int x, int y) {
    MemDev* m = FindMemdev(h);
    if (m) GUI_MEMDEV_CopyRectToLCDAt(h, 0, 0, m->w, m->h, x, y);
}

void GUI_MEMDEV_CopyToLCD(GUI_MEMDEV_Handle h) {
    MemDev* m = FindMemdev(h);
    if (!m) return;
    const Target& t = CurrentTarget();
    GUI_MEMDEV_CopyToLCDAt(h, m->x0 - t.orgX, m->y0 - t.orgY);
}

// Cursor.
const GUI_CURSOR* GUI_CURSOR_Select(const GUI_CURSOR* c) {
    const GUI_CURSOR* old = cursor;
    cursor = c;
    pictureChanged = true;
    return old;
}
void GUI_CURSOR_Show(void) {
    if (!cursor) cursor = &GUI_CursorArrowM;
    cursorVisible = true;
    pictureChanged = true;
}
void GUI_CURSOR_Hide(void) {
    cursorVisible = false;
    pictureChanged = true;
}
void GUI_CURSOR_SetPosition(int x, int y) {
    cursorX = x;
    cursorY = y;
    pictureChanged = true;
}
int GUI_CURSOR_IsVisible(void) {
    return cursorVisible && cursor ? 1 : 0;
}
void GUI_CURSOR_GetPosition(int* x, int* y) {
    if (x) *x = cursorX;
    if (y) *y = cursorY;
}

static const char* const arrowRows[20] = {
    "#           ", "##          ", "#o#         ", "#oo#        ", "#ooo#       ",
    "#oooo#      ", "#ooooo#     ", "#oooooo#    ", "#ooooooo#   ", "#oooooooo#  ",
    "#ooooooooo# ", "#oooooo#####", "#ooo#oo#    ", "#oo# #oo#   ", "#o#  #oo#   ",
    "##    #oo#  ", "#     #oo#  ", "       #oo# ", "       #oo# ", "        ##  ",
};
const GUI_CURSOR GUI_CursorArrowM = {12, 20, 0, 0, arrowRows};
