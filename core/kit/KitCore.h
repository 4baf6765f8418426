// Inside of the GUI kit, shared by the kit's own sources and the widgets.
// Nothing outside core/kit includes this header.
#pragma once

#include "core/kit/GUI.h"
#include "core/kit/WM.h"

#include <memory>
#include <string>
#include <vector>

struct WIDGET_EFFECT;

namespace kit {

// An inclusive rectangle in some pixel space.
struct Rect {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < x0 || y1 < y0; }
    bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool Contains(const Rect& r) const {
        return !r.Empty() && r.x0 >= x0 && r.x1 <= x1 && r.y0 >= y0 && r.y1 <= y1;
    }
    bool operator==(const Rect& o) const = default;
};
Rect Intersect(const Rect& a, const Rect& b);
Rect Union(const Rect& a, const Rect& b); // bounding box; an empty operand is ignored
// Appends the parts of `r` that lie outside `cut` to `out`.
void Subtract(const Rect& r, const Rect& cut, std::vector<Rect>& out);

// A string drawn into a window, kept for the screen dump and the cut-text check.
struct DrawnString {
    std::string text;     // Latin-1
    Rect rect;            // screen coordinates of the text's box (advance width by font height)
    Rect ink;             // screen coordinates of the pixels the glyphs set (empty for blanks)
    Rect client;          // the area the string was allowed to draw into, screen coordinates
    bool clipped = false; // some ink fell outside `client`
};

// Per-widget data. Each widget kind derives from it; the window owns it.
struct WidgetObj {
    virtual ~WidgetObj() = default;
    virtual const char* Kind() const = 0;
    // Appends the widget's state for the screen dump, e.g. ` text="OK" sel=2`.
    virtual void Dump(std::string& out) const { (void)out; }
};

struct Window {
    WM_HWIN handle = 0;
    WM_HWIN parent = 0;
    std::vector<WM_HWIN> children; // painting order: first is painted first (bottom)
    Rect rect;                     // screen coordinates
    WM_CALLBACK* cb = nullptr;
    U32 status = 0;
    int id = 0;
    bool enabled = true;
    std::vector<U8> userData;
    Rect invalid; // screen coordinates; empty when valid
    std::unique_ptr<WidgetObj> widget;
    std::vector<DrawnString> strings;
    bool deleting = false;
    // What the window manager worked out from the window tree, kept until the tree changes
    // (TreeChanged): whether the window is shown, its rectangle inside its ancestors, its place
    // in the painting order and its visible region.
    mutable unsigned long long treeSeen = 0;
    mutable bool shown = false;
    mutable Rect effective;
    mutable int orderIndex = -1;
    mutable unsigned long long regionSeen = 0;
    mutable std::vector<Rect> visible;
};

Window* Find(WM_HWIN h);
// Calls the window's callback (or the default procedure) with the message.
void Deliver(Window* w, WM_MESSAGE* msg);
// The widget object of a window, or null.
WidgetObj* GetWidget(WM_HWIN h);
void SetWidget(WM_HWIN h, std::unique_ptr<WidgetObj> obj);
template <class T> T* GetWidgetAs(WM_HWIN h) {
    return dynamic_cast<T*>(GetWidget(h));
}

// Called by the window manager when the window tree or a window's geometry or
// visibility changes, so that cached clip regions are recomputed.
void TreeChanged();

// The drawing context.
struct Context {
    GUI_COLOR color = GUI_WHITE;
    GUI_COLOR bkColor = GUI_BLACK;
    int penSize = 1;
    int lineStyle = GUI_LS_SOLID;
    int textMode = GUI_TM_NORMAL;
    int textAlign = GUI_TA_LEFT;
    const GUI_FONT* font = nullptr;
    int dispPosX = 0, dispPosY = 0; // window coordinates of the text position
    int lineStartX = 0;             // x where a '\n' continues
    int penX = 0, penY = 0;         // GUI_MoveTo position
    WM_HWIN selected = WM_HBKWIN;
    GUI_MEMDEV_Handle memdev = 0;
    bool userClipSet = false;
    Rect userClip;        // window coordinates
    WM_HWIN paintWin = 0; // the window being painted in response to WM_PAINT
    Rect paintClip;       // screen coordinates of the region being repainted
};
Context& Ctx();

// The drawing target: the panel or a memory device.
struct Target {
    U8* pixels;
    int width, height;
    int orgX, orgY; // target pixel of drawing coordinate (0, 0)
};
// Current target and the clip rectangles in target pixels.
const Target& CurrentTarget();
const std::vector<Rect>& CurrentClip();
void InvalidateClipCache();

// The visible region of a window on the panel (its rectangle inside its
// ancestors, minus the opaque windows painted after it), screen coordinates. The
// rectangles do not overlap. The answer is kept until the window tree changes; the
// reference holds until then.
const std::vector<Rect>& VisibleRegion(WM_HWIN h);
// The window's rectangle inside the screen and its ancestors, screen coordinates.
Rect EffectiveRect(WM_HWIN h);

// Pixel writing through the clip. `index` 1 light, 0 dark; -1 inverts.
void PutPixel(int tx, int ty, int index); // target pixel coordinates
void FillSpan(int ty, int tx0, int tx1, int index);
// Writes the pixels of the set bits of a bitmap row, `width` bits from the most significant bit
// of `bits[0]` on, to target row `ty` from `tx` on. Bits past `width` are not looked at.
void PutBits(int ty, int tx, const U8* bits, int width, int index);
// PutBits for `height` rows of a bitmap `stride` bytes apart, each written to `repeat` target
// rows one below the other, from target row `ty` on.
void PutBitmap(int ty, int tx, const U8* bits, int width, int height, int stride, int repeat,
               int index);
void FillRectTarget(const Rect& r, int index);
// Tells the kit that drawing wrote pixels of the current target itself (inside the clip).
void NoteTargetWritten();
// Coordinates further than this from the target are all equally outside it;
// clamping to it keeps sums of coordinates and origins from overflowing.
constexpr long long kFarAway = 1 << 24;
int ClampCoord(long long v);
int ColorIndex();   // of the current colour
int BkColorIndex(); // of the current background colour

// Records a string drawn into the selected window (or device), in target pixels.
void LogString(const DrawnString& s);
// The area drawing into the selected window or device may reach, in target pixels: the
// window inside its ancestors (or the device), narrowed by the user clip rectangle. Windows
// lying on top do not narrow it.
Rect DrawableArea();
// The height of the box the current text is drawn in: the one a widget names for its text (a
// list row, whole even where the list ends inside it), else the clip rectangle's, else the
// drawable area's. SetTextBoxHeight(0) forgets the widget's.
void SetTextBoxHeight(int height);
int TextBoxHeight();
// Forgets strings of the selected window (or device) that lie wholly inside
// the area, given as rectangles in target pixels.
void ForgetStringsIn(const std::vector<Rect>& area);
bool Covers(const std::vector<Rect>& area, const Rect& r);

// The framebuffer.
U8* Framebuffer();
void Publish();

// Text helpers used by widgets.
int StringWidth(const GUI_FONT* font, const char* s, int len = -1);
int FontHeight(const GUI_FONT* font);
// Draws one line of text (no '\n' handling) with its top-left at window (x, y).
void DrawTextLine(const char* s, int len, int x, int y);

// Window manager internals.
void WMReset();
bool WMHasWork();
int WMExecOnce();
void WMForEachVisible(void (*fn)(Window* w, void* ctx), void* ctx);

// Widgets: the default fonts and frame effect given to widgets when they are
// created. GUI_Init sets them back to the kit's own defaults.
extern const GUI_FONT* defaultButtonFont;
extern const GUI_FONT* defaultEditFont;
extern const GUI_FONT* defaultListboxFont;
extern const GUI_FONT* defaultDropdownFont;
extern const ::WIDGET_EFFECT* defaultEffect;
void ResetWidgetDefaults();

// Converts Latin-1 text to UTF-8 with `"` and `\` escaped, for the dump.
std::string QuoteLatin1(const char* s, int len = -1);

} // namespace kit
