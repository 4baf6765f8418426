// WINDOW: background, then the user callback.
#include "core/kit/WINDOW.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

// Makes a widget that fills itself with its background colour and passes messages on to a user
// callback. Creation stores a WindowObj with the window; WINDOW_Callback fetches it by handle for
// each message, fills on WM_PAINT, then calls the user callback, so the user's drawing lands on
// top of the fill. With no user callback, the default handling runs.
struct WindowObj : Widget {
    std::string name;
    WM_CALLBACK* user = nullptr;
    GUI_COLOR bk = GUI_WHITE;
    const char* Kind() const override { return "WINDOW"; }
    void Dump(std::string& out) const override {
        if (!name.empty()) out += " name=" + QuoteLatin1(name.c_str());
    }
};

} // namespace

void WINDOW_Callback(WM_MESSAGE* msg) {
    auto* w = GetWidgetAs<WindowObj>(msg->hWin);
    if (!w) {
        WM_DefaultProc(msg);
        return;
    }
    if (msg->MsgId == WM_PAINT) Fill(WindowRect(msg->hWin), w->bk);
    if (w->user) {
        w->user(msg);
    } else {
        WM_DefaultProc(msg);
    }
}

WM_HWIN WINDOW_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                        int exFlags, int id, WM_CALLBACK* cb) {
    (void)exFlags;
    auto obj = std::make_unique<WindowObj>();
    obj->user = cb;
    return CreateWidgetWindow(x0, y0, xSize, ySize, parent, static_cast<U32>(winFlags), id,
                              WINDOW_Callback, std::move(obj));
}

WM_HWIN WINDOW_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                              WM_CALLBACK* cb) {
    if (!info) return 0;
    WM_HWIN h = WINDOW_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                                kIndirectFlags, 0, info->Id, cb);
    // A null name is stored as empty, which Dump leaves out.
    if (auto* w = GetWidgetAs<WindowObj>(h)) w->name = info->pName ? info->pName : "";
    return h;
}

void WINDOW_SetBkColor(WM_HWIN h, GUI_COLOR color) {
    auto* w = GetWidgetAs<WindowObj>(h);
    if (!w) return;
    w->bk = color;
    // Transparency follows the colour both ways: setting a valid colour later switches it off
    // again.
    SetTransparent(h, !IsValid(color));
    WM_InvalidateWindow(h);
}
