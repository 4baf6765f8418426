// RADIO: round buttons in a column.
#include "core/kit/RADIO.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

// Draws a column of round buttons and keeps track of the chosen one. The state of a widget sits in
// one object that Get finds from the window handle, and the setters do nothing when it finds none.
// Keys, RADIO_SetValue, RADIO_Inc and RADIO_Dec all end in SetValue, which clamps, stores,
// invalidates and then notifies. Nothing is drawn at that point: Paint reads the stored state when
// WM_PAINT arrives.
constexpr int kButton = 11; // diameter of a button

struct RadioObj : Widget {
    std::vector<std::string> items;
    int spacing = RADIO_SPACING_DEFAULT;
    int value = 0;
    const GUI_FONT* font = &GUI_Font13_1;
    GUI_COLOR bk = GUI_INVALID_COLOR;
    GUI_COLOR fg = GUI_BLACK;
    // The taller of font and button decides, so a 9 pixel font still gets a row of 11. Independent
    // of the spacing, which is only the distance between row tops.
    int ItemHeight() const { return std::max(FontHeight(font), kButton); }
    const char* Kind() const override { return "RADIO"; }
    void Dump(std::string& out) const override {
        out += " items=" + QuoteList(items) + " value=" + std::to_string(value);
    }
};

RadioObj* Get(WM_HWIN h) {
    return GetWidgetAs<RadioObj>(h);
}

void Paint(WM_HWIN h, const RadioObj& o) {
    Rect r = WindowRect(h);
    Fill(r, o.bk);
    // An unset background is not a colour to contrast with, so white stands in for it.
    GUI_COLOR fg = Resolve(o.fg, IsValid(o.bk) ? o.bk : GUI_WHITE);
    int ih = o.ItemHeight();
    for (int i = 0; i < static_cast<int>(o.items.size()); ++i) {
        int top = i * o.spacing;
        // With kButton 11 the centre is r.x0 + 6 and the circle spans r.x0 + 1 to r.x0 + 11. The
        // free column on the left is where the focus frame of an item without text goes.
        int cx = r.x0 + kButton / 2 + 1, cy = top + ih / 2;
        GUI_SetColor(GUI_WHITE);
        GUI_FillCircle(cx, cy, kButton / 2);
        GUI_SetColor(GUI_BLACK);
        GUI_DrawCircle(cx, cy, kButton / 2);
        // Relies on the black set for the outline just above.
        if (i == o.value) GUI_FillCircle(cx, cy, 2);
        const std::string& text = o.items[static_cast<size_t>(i)];
        Rect tr{r.x0 + kButton + 5, top, r.x1 - 1, top + ih - 1};
        DrawText(text, tr, GUI_TA_LEFT | GUI_TA_VCENTER, o.font, fg);
        if (i == o.value && WM_HasFocus(h)) {
            int w = StringWidth(o.font, text.c_str());
            // Without text there is nothing to frame but the button, so the frame goes one pixel
            // outside the circle. With text it encloses the words and stops at the window's right
            // edge.
            Rect focus = text.empty()
                             ? Rect{cx - kButton / 2 - 1, cy - kButton / 2 - 1,
                                    cx + kButton / 2 + 1, cy + kButton / 2 + 1}
                             : Rect{tr.x0 - 2, top, std::min(r.x1, tr.x0 + w + 1), top + ih - 1};
            DottedFrame(focus, fg);
        }
    }
}

void SetValue(WM_HWIN h, RadioObj& o, int v) {
    // With four items, 9 becomes 3 and -1 becomes 0. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    v = std::clamp(v, 0, std::max(0, static_cast<int>(o.items.size()) - 1));
    if (v == o.value) return;
    o.value = v;
    WM_InvalidateWindow(h);
    // Comes last so that a handler asking for the value gets the new one.
    Notify(h, WM_NOTIFICATION_VALUE_CHANGED);
}

} // namespace

void RADIO_Callback(WM_MESSAGE* msg) {
    RadioObj* o = Get(msg->hWin);
    if (o) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *o); return;
        // The dotted frame depends on the focus, so a change of focus needs a repaint.
        case WM_SET_FOCUS: WM_InvalidateWindow(msg->hWin); return;
        case WM_KEY: {
            const auto* k = static_cast<const WM_KEY_INFO*>(msg->Data.p);
            int step = 0;
            if (k->Key == GUI_KEY_UP || k->Key == GUI_KEY_LEFT) step = -1;
            if (k->Key == GUI_KEY_DOWN || k->Key == GUI_KEY_RIGHT) step = 1;
            if (step && WM_IsEnabled(msg->hWin)) {
                // A message with a count of 0 or less is still consumed, but only a press moves
                // the value. On a disabled widget the key goes to WM_DefaultProc instead.
                if (k->PressedCnt > 0) SetValue(msg->hWin, *o, o->value + step);
                return;
            }
            break;
        }
        default: break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN RADIO_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                       int exFlags, int id, int numItems, int spacing) {
    (void)exFlags;
    auto obj = std::make_unique<RadioObj>();
    obj->items.assign(static_cast<size_t>(std::clamp(numItems > 0 ? numItems : 2, 1, 255)), "");
    obj->spacing = spacing > 0 ? spacing : RADIO_SPACING_DEFAULT;
    // The last item needs its own height, not a full spacing: four items 15 apart with 13 pixel
    // rows need 3 * 15 + 13 = 58.
    int needed = (static_cast<int>(obj->items.size()) - 1) * obj->spacing + obj->ItemHeight();
    return CreateWidgetWindow(x0, y0, xSize, std::max(ySize, needed), parent,
                              static_cast<U32>(winFlags) | WM_CF_HASTRANS, id, RADIO_Callback,
                              std::move(obj));
}

WM_HWIN RADIO_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                             WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    int items = info->Para & 0xFF, spacing = (info->Para >> 8) & 0xFF;
    return RADIO_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                          kIndirectFlags, info->Flags, info->Id, items, spacing);
}

void RADIO_SetText(WM_HWIN h, const char* text, unsigned index) {
    RadioObj* o = Get(h);
    // The index is unsigned, so a negative argument turns into a huge one and is rejected here
    // too.
    if (!o || index >= o->items.size()) return;
    o->items[index] = text ? text : "";
    WM_InvalidateWindow(h);
}

int RADIO_GetText(WM_HWIN h, unsigned index, char* buf, int size) {
    RadioObj* o = Get(h);
    return CopyOut(o && index < o->items.size() ? &o->items[index] : nullptr, buf, size);
}

void RADIO_SetValue(WM_HWIN h, int value) {
    if (RadioObj* o = Get(h)) SetValue(h, *o, value);
}

int RADIO_GetValue(WM_HWIN h) {
    RadioObj* o = Get(h);
    return o ? o->value : 0;
}

void RADIO_Inc(WM_HWIN h) {
    // Does not wrap: at the last item the clamp gives the same value back and nothing is reported.
    if (RadioObj* o = Get(h)) SetValue(h, *o, o->value + 1);
}

void RADIO_Dec(WM_HWIN h) {
    if (RadioObj* o = Get(h)) SetValue(h, *o, o->value - 1);
}

int RADIO_GetNumItems(WM_HWIN h) {
    RadioObj* o = Get(h);
    return o ? static_cast<int>(o->items.size()) : 0;
}

void RADIO_SetFont(WM_HWIN h, const GUI_FONT* font) {
    RadioObj* o = Get(h);
    if (!o || !font) return;
    o->font = font;
    WM_InvalidateWindow(h);
}

void RADIO_SetTextColor(WM_HWIN h, GUI_COLOR color) {
    if (RadioObj* o = Get(h)) {
        o->fg = color;
        WM_InvalidateWindow(h);
    }
}

void RADIO_SetBkColor(WM_HWIN h, GUI_COLOR color) {
    RadioObj* o = Get(h);
    if (!o) return;
    o->bk = color;
    // The window's transparency must change together with the colour, since an invalid colour
    // means that the background shows through.
    SetTransparent(h, !IsValid(color));
    WM_InvalidateWindow(h);
}
