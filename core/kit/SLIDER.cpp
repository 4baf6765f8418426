// SLIDER: track, ticks and thumb.
#include "core/kit/SLIDER.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

// Draws a slider and keeps its value between min and max. Keys and the public calls that can move
// the value end in SetValue, which takes a 64-bit request, clamps it and notifies only on a real
// change. Paint computes in coordinates along and across the track, so one set of formulas serves
// both directions. The thumb width and tick count are stored as set and fitted to the window only
// while painting.
struct SliderObj : Widget {
    bool vertical = false;
    int min = 0, max = 100, value = 0;
    int thumb = 7;
    int ticks = 0;
    GUI_COLOR bk = 0xD3D3D3;
    const char* Kind() const override { return "SLIDER"; }
    void Dump(std::string& out) const override {
        out += " value=" + std::to_string(value) + " min=" + std::to_string(min) +
               " max=" + std::to_string(max);
    }
};

SliderObj* Get(WM_HWIN h) {
    return GetWidgetAs<SliderObj>(h);
}

void Paint(WM_HWIN h, const SliderObj& s) {
    Rect r = WindowRect(h);
    Fill(r, s.bk);
    GUI_COLOR fg = Opposite(IsValid(s.bk) ? s.bk : GUI_WHITE);
    // Work in "along" (the track direction) and "across" coordinates.
    int len = s.vertical ? r.y1 - r.y0 + 1 : r.x1 - r.x0 + 1;
    int wide = s.vertical ? r.x1 - r.x0 + 1 : r.y1 - r.y0 + 1;
    // At least 3 pixels, and otherwise small enough to leave one free at each end. The inner max
    // keeps the bounds in order when the slider is shorter than 5.
    int thumb = std::clamp(s.thumb, 3, std::max(3, len - 2));
    int travel = std::max(0, len - 2 - thumb);
    // In 64 bits: the range may span every int.
    long long range = static_cast<long long>(s.max) - s.min;
    // With length 100 and thumb 7 the travel is 91, so value 50 of 0..100 gives 1 + 45 = 46. A
    // range of one single value would divide by zero and puts the thumb at the start instead.
    int pos =
        1 + (range > 0
                 ? static_cast<int>(travel * (static_cast<long long>(s.value) - s.min) / range)
                 : 0);
    // Mirrors the position: in the same example the minimum moves from 1 to 100 - 1 - 7 = 92.
    if (s.vertical) pos = len - pos - thumb; // the minimum is at the bottom
    int mid = wide / 2;
    // Turns along and across bounds into a Rect by swapping the axes for a vertical slider.
    auto box = [&](int a0, int a1, int c0, int c1) {
        return s.vertical ? Rect{c0, a0, c1, a1} : Rect{a0, c0, a1, c1};
    };
    // The track: a groove two pixels thick.
    Fill(box(1 + thumb / 2, len - 2 - thumb / 2, mid - 1, mid), fg);
    // Ticks below (or right of) the track, when they stand far enough apart.
    if (s.ticks > 1 && travel / (s.ticks - 1) >= 3) {
        for (int i = 0; i < s.ticks; ++i) {
            // Half a thumb is added so that the first and last tick line up with the thumb's
            // middle at the ends of its travel, here 4 and 95.
            int a = 1 + thumb / 2 + travel * i / (s.ticks - 1);
            Fill(box(a, a, mid + 3, wide - 3), fg);
        }
    }
    // The thumb: a solid block with a line of the background through it.
    Rect t = box(pos, pos + thumb - 1, 2, wide - 3);
    Fill(t, fg);
    Fill(box(pos + thumb / 2, pos + thumb / 2, 4, wide - 5), IsValid(s.bk) ? s.bk : GUI_WHITE);
    if (WM_HasFocus(h)) DottedFrame(r, fg);
}

void SetValue(WM_HWIN h, SliderObj& s, long long want) {
    // Clamping before the cast lets one step beyond the largest int end at max instead of
    // overflowing.
    int v = static_cast<int>(std::clamp<long long>(want, s.min, s.max));
    if (v == s.value) return;
    s.value = v;
    WM_InvalidateWindow(h);
    Notify(h, WM_NOTIFICATION_VALUE_CHANGED);
}

} // namespace

void SLIDER_Callback(WM_MESSAGE* msg) {
    SliderObj* s = Get(msg->hWin);
    if (s) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *s); return;
        case WM_SET_FOCUS: WM_InvalidateWindow(msg->hWin); return;
        case WM_KEY: {
            const auto* k = static_cast<const WM_KEY_INFO*>(msg->Data.p);
            int step = 0;
            if (k->Key == GUI_KEY_LEFT || k->Key == GUI_KEY_DOWN) step = -1;
            if (k->Key == GUI_KEY_RIGHT || k->Key == GUI_KEY_UP) step = 1;
            if (step && WM_IsEnabled(msg->hWin)) {
                // Other counts are consumed without a step, so a release doesn't move the thumb
                // again.
                if (k->PressedCnt > 0)
                    SetValue(msg->hWin, *s, static_cast<long long>(s->value) + step);
                return;
            }
            break;
        }
        default: break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN SLIDER_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                        int exFlags, int id) {
    auto obj = std::make_unique<SliderObj>();
    obj->vertical = (exFlags & SLIDER_CF_VERTICAL) != 0;
    return CreateWidgetWindow(x0, y0, xSize, ySize, parent, static_cast<U32>(winFlags), id,
                              SLIDER_Callback, std::move(obj));
}

WM_HWIN SLIDER_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                              WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    return SLIDER_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                           kIndirectFlags, info->Flags, info->Id);
}

void SLIDER_SetRange(WM_HWIN h, int min, int max) {
    SliderObj* s = Get(h);
    if (!s) return;
    // Paint and std::clamp both rely on min not being above max.
    if (min > max) std::swap(min, max);
    s->min = min;
    s->max = max;
    // The thumb's place depends on the range, so it must be redrawn even if the value stays.
    WM_InvalidateWindow(h);
    // Runs after both bounds are stored, so a handler meets the new range. A value of 80 under a
    // new range 0..50 becomes 50 and is reported.
    SetValue(h, *s, s->value);
}

void SLIDER_SetValue(WM_HWIN h, int value) {
    if (SliderObj* s = Get(h)) SetValue(h, *s, value);
}

int SLIDER_GetValue(WM_HWIN h) {
    SliderObj* s = Get(h);
    return s ? s->value : 0;
}

void SLIDER_Inc(WM_HWIN h) {
    if (SliderObj* s = Get(h)) SetValue(h, *s, static_cast<long long>(s->value) + 1);
}

void SLIDER_Dec(WM_HWIN h) {
    if (SliderObj* s = Get(h)) SetValue(h, *s, static_cast<long long>(s->value) - 1);
}

void SLIDER_SetBkColor(WM_HWIN h, GUI_COLOR color) {
    SliderObj* s = Get(h);
    if (!s) return;
    s->bk = color;
    // An invalid colour makes the window transparent; Paint then takes white as the base for its
    // contrast colour.
    SetTransparent(h, !IsValid(color));
    WM_InvalidateWindow(h);
}

void SLIDER_SetWidth(WM_HWIN h, int width) {
    SliderObj* s = Get(h);
    // Widths below 1 are ignored; 1 and 2 are stored but drawn as 3.
    if (!s || width < 1) return;
    s->thumb = width;
    WM_InvalidateWindow(h);
}

void SLIDER_SetNumTicks(WM_HWIN h, int numTicks) {
    SliderObj* s = Get(h);
    if (!s) return;
    // Negative counts become 0. A single tick is kept but not drawn, since Paint needs two to
    // space them.
    s->ticks = std::max(numTicks, 0);
    WM_InvalidateWindow(h);
}
