// FRAMEWIN: border, title bar and a client window that carries the user callback.
#include "core/kit/FRAMEWIN.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

// Builds a framed window out of two windows: the frame, which paints border and title bar, and a
// client window inside it, which runs the user's callback. FRAMEWIN_CreateEx makes the frame
// first, since the client is its child, and stores the client's handle in the frame object, from
// where WM_GET_CLIENT_WINDOW hands it out. Whatever can change the space inside (window size,
// title font, title height) has to go through Layout to move the client along; colours and texts
// only need a repaint.
constexpr int kBorder = 2;
const GUI_FONT* const kTitleFont = &GUI_Font13_1;

struct FrameObj : Widget {
    std::string title;
    const GUI_FONT* font = kTitleFont;
    int align = GUI_TA_LEFT;
    int titleHeight = 0; // 0: the font height
    bool active = false;
    // Indexed by the active state: 0 inactive, 1 active.
    GUI_COLOR bar[2] = {GUI_WHITE, GUI_BLACK};
    GUI_COLOR text = GUI_INVALID_COLOR;
    // 0 until FRAMEWIN_CreateEx has created the client window.
    WM_HWIN client = 0;

    // Worked out on each call, so a height of 0 follows a change of the font by itself.
    int TitleHeight() const { return titleHeight > 0 ? titleHeight : FontHeight(font); }
    const char* Kind() const override { return "FRAMEWIN"; }
    void Dump(std::string& out) const override {
        out += " title=" + QuoteLatin1(title.c_str());
        out += active ? " active=1" : " active=0";
    }
};

struct ClientObj : WidgetObj {
    WM_CALLBACK* user = nullptr;
    // Shows light on the panel: 3 * 211 = 633, above the limit of 382.
    GUI_COLOR bk = 0xD3D3D3;
    const char* Kind() const override { return "CLIENT"; }
};

void ClientCallback(WM_MESSAGE* msg) {
    auto* c = GetWidgetAs<ClientObj>(msg->hWin);
    if (!c) {
        WM_DefaultProc(msg);
        return;
    }
    // Cleared before the user callback runs, so that the callback draws on a clean background.
    if (msg->MsgId == WM_PAINT) Fill(WindowRect(msg->hWin), c->bk);
    if (c->user) {
        // The user callback gets every message in place of WM_DefaultProc and must pass on what it
        // does not handle. It may end the dialog and so delete this window, which is why c is not
        // used afterwards.
        c->user(msg);
    } else {
        WM_DefaultProc(msg);
    }
}

// Fits the client below the title bar and inside the border. A frame of 200 x 100 with a title of
// 20 puts it at (2, 22) with a size of 196 x 76. FRAMEWIN_CreateEx computes the same geometry for
// the first placement; keep the two alike.
void Layout(WM_HWIN h, FrameObj& f) {
    int w = WM_GetWindowSizeX(h), ht = WM_GetWindowSizeY(h);
    int t = f.TitleHeight();
    WM_MoveTo(f.client, kBorder, kBorder + t);
    WM_SetSize(f.client, w - 2 * kBorder, ht - 2 * kBorder - t);
}

void Paint(WM_HWIN h, const FrameObj& f) {
    Rect r = WindowRect(h);
    // The whole border, both pixels: nothing beneath the frame shows along its inside.
    for (int i = 0; i < kBorder; ++i)
        Frame(Rect{r.x0 + i, r.y0 + i, r.x1 - i, r.y1 - i}, GUI_BLACK);
    int t = f.TitleHeight();
    // The last row is kBorder + t - 1, directly above the client's first row.
    Rect bar{kBorder, kBorder, r.x1 - kBorder, kBorder + t - 1};
    GUI_COLOR bg = f.bar[f.active ? 1 : 0];
    Fill(bar, bg);
    // A light bar would run into a light client area, so its last row becomes a dark dividing
    // line. It lies within the title height and takes nothing from the client.
    if (IsLight(bg)) {
        GUI_SetColor(GUI_BLACK);
        GUI_DrawHLine(bar.y1, bar.x0, bar.x1);
    }
    Rect textArea{bar.x0 + 4, bar.y0, bar.x1 - 4, bar.y1};
    DrawText(f.title, textArea, f.align | GUI_TA_VCENTER, f.font, Resolve(f.text, bg));
}

FrameObj* Get(WM_HWIN h) {
    return GetWidgetAs<FrameObj>(h);
}

} // namespace

void FRAMEWIN_Callback(WM_MESSAGE* msg) {
    FrameObj* f = Get(msg->hWin);
    if (!f) {
        WM_DefaultProc(msg);
        return;
    }
    switch (msg->MsgId) {
    case WM_PAINT: Paint(msg->hWin, *f); return;
    case WM_GET_CLIENT_WINDOW: msg->Data.v = f->client; return;
    case WM_SIZE: Layout(msg->hWin, *f); return;
    default: WM_DefaultProc(msg);
    }
}

WM_HWIN FRAMEWIN_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                          int exFlags, int id, const char* title, WM_CALLBACK* cb) {
    auto obj = std::make_unique<FrameObj>();
    obj->title = title ? title : "";
    obj->active = (exFlags & FRAMEWIN_CF_ACTIVE) != 0;
    WM_HWIN h = CreateWidgetWindow(x0, y0, xSize, ySize, parent, static_cast<U32>(winFlags), id,
                                   FRAMEWIN_Callback, std::move(obj));
    if (!h) return 0;
    // The object was moved into the window, so obj is empty now and the frame is fetched again by
    // its handle.
    FrameObj* f = Get(h);
    int t = f->TitleHeight();
    auto client = std::make_unique<ClientObj>();
    client->user = cb;
    f->client =
        CreateWidgetWindow(kBorder, kBorder + t, xSize - 2 * kBorder, ySize - 2 * kBorder - t, h,
                           WM_CF_SHOW, 0, ClientCallback, std::move(client));
    return h;
}

WM_HWIN FRAMEWIN_Create(const char* title, WM_CALLBACK* cb, int winFlags, int x0, int y0, int xSize,
                        int ySize) {
    return FRAMEWIN_CreateEx(x0, y0, xSize, ySize, WM_HBKWIN, winFlags, 0, 0, title, cb);
}

// Unlike in an edit row, the callback is used here: it goes to the client window.
WM_HWIN FRAMEWIN_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                WM_CALLBACK* cb) {
    if (!info) return 0;
    return FRAMEWIN_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                             kIndirectFlags, info->Flags, info->Id, info->pName, cb);
}

void FRAMEWIN_SetText(WM_HWIN h, const char* title) {
    if (FrameObj* f = Get(h)) {
        f->title = title ? title : "";
        WM_InvalidateWindow(h);
    }
}

void FRAMEWIN_GetText(WM_HWIN h, char* buf, int size) {
    FrameObj* f = Get(h);
    CopyOut(f ? &f->title : nullptr, buf, size);
}

void FRAMEWIN_SetFont(WM_HWIN h, const GUI_FONT* font) {
    FrameObj* f = Get(h);
    if (!f || !font) return;
    f->font = font;
    // With a title height of 0 the bar grows or shrinks with the font and the client has to
    // follow; with a fixed height the client stays in place.
    Layout(h, *f);
    WM_InvalidateWindow(h);
}

void FRAMEWIN_SetTextAlign(WM_HWIN h, int align) {
    if (FrameObj* f = Get(h)) {
        // Vertical bits are dropped, since Paint always centres the title vertically in the bar.
        f->align = align & GUI_TA_HORIZONTAL;
        WM_InvalidateWindow(h);
    }
}

void FRAMEWIN_SetActive(WM_HWIN h, int active) {
    FrameObj* f = Get(h);
    // Any non-zero value counts as active; an unchanged state causes no repaint.
    if (!f || f->active == (active != 0)) return;
    f->active = active != 0;
    WM_InvalidateWindow(h);
}

int FRAMEWIN_IsActive(WM_HWIN h) {
    FrameObj* f = Get(h);
    return f && f->active ? 1 : 0;
}

void FRAMEWIN_SetClientColor(WM_HWIN h, GUI_COLOR color) {
    FrameObj* f = Get(h);
    if (!f) return;
    // The colour belongs to the client object, so only the client window is repainted.
    if (auto* c = GetWidgetAs<ClientObj>(f->client)) {
        c->bk = color;
        WM_InvalidateWindow(f->client);
    }
}

void FRAMEWIN_SetBarColor(WM_HWIN h, int index, GUI_COLOR color) {
    FrameObj* f = Get(h);
    if (!f || index < 0 || index > 1) return;
    f->bar[index] = color;
    WM_InvalidateWindow(h);
}

void FRAMEWIN_SetTextColor(WM_HWIN h, GUI_COLOR color) {
    if (FrameObj* f = Get(h)) {
        f->text = color;
        WM_InvalidateWindow(h);
    }
}

// Gives the height in effect, so the font's height rather than 0 when none was set.
int FRAMEWIN_GetTitleHeight(WM_HWIN h) {
    FrameObj* f = Get(h);
    return f ? f->TitleHeight() : 0;
}

void FRAMEWIN_SetTitleHeight(WM_HWIN h, int height) {
    FrameObj* f = Get(h);
    if (!f) return;
    // Negative heights become 0 and so return to the font's height.
    f->titleHeight = std::max(height, 0);
    Layout(h, *f);
    WM_InvalidateWindow(h);
}

int FRAMEWIN_GetBorderSize(WM_HWIN h) {
    return Get(h) ? kBorder : 0;
}
