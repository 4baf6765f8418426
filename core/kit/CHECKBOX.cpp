// CHECKBOX: the box, the tick and the text.
#include "core/kit/CHECKBOX.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

constexpr int kBox = 11; // outer size of the box in pixels

struct CheckObj : Widget {
    std::string text;
    const GUI_FONT* font = &GUI_Font13_1;
    GUI_COLOR bk = GUI_INVALID_COLOR;
    GUI_COLOR fg = GUI_BLACK;
    bool checked = false;
    const char* Kind() const override { return "CHECKBOX"; }
    void Dump(std::string& out) const override {
        out += " text=" + QuoteLatin1(text.c_str());
        out += checked ? " checked=1" : " checked=0";
    }
};

CheckObj* Get(WM_HWIN h) {
    return GetWidgetAs<CheckObj>(h);
}

void Paint(WM_HWIN h, const CheckObj& c) {
    Rect r = WindowRect(h);
    Fill(r, c.bk);
    int y0 = AlignedY(kBox, r, GUI_TA_VCENTER);
    Rect box{r.x0 + 1, y0, r.x0 + kBox, y0 + kBox - 1};
    Fill(box, GUI_WHITE);
    Frame(box, GUI_BLACK);
    if (c.checked) {
        // A tick two pixels wide: down from the left, then up to the right.
        GUI_SetColor(GUI_BLACK);
        int x = box.x0, y = box.y0;
        for (int d = 0; d < 2; ++d) {
            GUI_DrawLine(x + 2, y + 5 + d, x + 4, y + 7 + d);
            GUI_DrawLine(x + 4, y + 7 + d, x + 8, y + 3 + d);
        }
    }
    GUI_COLOR fg = Resolve(c.fg, IsValid(c.bk) ? c.bk : GUI_WHITE);
    Rect focus = Inset(box, -1);
    if (!c.text.empty()) {
        int w = StringWidth(c.font, c.text.c_str());
        int th = FontHeight(c.font);
        int ty = AlignedY(th, r, GUI_TA_VCENTER);
        Rect text{box.x1 + 5, ty, r.x1 - 1, ty + th - 1};
        DrawText(c.text, text, GUI_TA_LEFT, c.font, fg);
        focus = Rect{text.x0 - 2, std::max(r.y0, ty - 1), std::min(r.x1, text.x0 + w + 1),
                     std::min(r.y1, ty + th)};
    }
    if (WM_HasFocus(h)) DottedFrame(focus, fg);
}

void SetChecked(WM_HWIN h, CheckObj& c, bool on) {
    if (c.checked == on) return;
    c.checked = on;
    WM_InvalidateWindow(h);
    Notify(h, WM_NOTIFICATION_VALUE_CHANGED);
}

} // namespace

void CHECKBOX_Callback(WM_MESSAGE* msg) {
    CheckObj* c = Get(msg->hWin);
    if (c) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *c); return;
        case WM_SET_FOCUS: WM_InvalidateWindow(msg->hWin); return;
        case WM_KEY: {
            const auto* k = static_cast<const WM_KEY_INFO*>(msg->Data.p);
            if (WM_IsEnabled(msg->hWin) && (k->Key == GUI_KEY_ENTER || k->Key == GUI_KEY_SPACE)) {
                if (k->PressedCnt > 0) SetChecked(msg->hWin, *c, !c->checked);
                return;
            }
            break;
        }
        default: break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN CHECKBOX_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                          int exFlags, int id) {
    (void)exFlags;
    return CreateWidgetWindow(x0, y0, xSize, ySize, parent,
                              static_cast<U32>(winFlags) | WM_CF_HASTRANS, id, CHECKBOX_Callback,
                              std::make_unique<CheckObj>());
}

WM_HWIN CHECKBOX_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    return CHECKBOX_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                             kIndirectFlags, info->Flags, info->Id);
}

void CHECKBOX_Check(WM_HWIN h) {
    if (CheckObj* c = Get(h)) SetChecked(h, *c, true);
}

void CHECKBOX_Uncheck(WM_HWIN h) {
    if (CheckObj* c = Get(h)) SetChecked(h, *c, false);
}

int CHECKBOX_IsChecked(WM_HWIN h) {
    CheckObj* c = Get(h);
    return c && c->checked ? 1 : 0;
}

void CHECKBOX_SetState(WM_HWIN h, int state) {
    if (CheckObj* c = Get(h)) SetChecked(h, *c, state != 0);
}

int CHECKBOX_GetState(WM_HWIN h) {
    return CHECKBOX_IsChecked(h);
}

void CHECKBOX_SetText(WM_HWIN h, const char* text) {
    CheckObj* c = Get(h);
    if (!c) return;
    c->text = text ? text : "";
    WM_InvalidateWindow(h);
}

int CHECKBOX_GetText(WM_HWIN h, char* buf, int size) {
    CheckObj* c = Get(h);
    return CopyOut(c ? &c->text : nullptr, buf, size);
}

void CHECKBOX_SetFont(WM_HWIN h, const GUI_FONT* font) {
    CheckObj* c = Get(h);
    if (!c || !font) return;
    c->font = font;
    WM_InvalidateWindow(h);
}

void CHECKBOX_SetTextColor(WM_HWIN h, GUI_COLOR color) {
    if (CheckObj* c = Get(h)) {
        c->fg = color;
        WM_InvalidateWindow(h);
    }
}

void CHECKBOX_SetBkColor(WM_HWIN h, GUI_COLOR color) {
    CheckObj* c = Get(h);
    if (!c) return;
    c->bk = color;
    SetTransparent(h, !IsValid(color));
    WM_InvalidateWindow(h);
}
