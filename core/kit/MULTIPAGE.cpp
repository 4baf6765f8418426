// MULTIPAGE: tabs, client window and page switching.
#include "core/kit/MULTIPAGE.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

// Keeps a stack of page windows in one client window and shows the selected one under a row of
// tabs. Tab texts and page handles lie in two lists with the same indices, so both must be changed
// together; sel points into them and is -1 while they are empty. Adding, deleting and selecting
// all set sel first, then let Show match the windows to it and ask for a repaint of the tabs. Only
// MULTIPAGE_SelectPage reports the change.
struct PagesObj : Widget {
    std::vector<std::string> tabs;
    std::vector<WM_HWIN> pages;
    int sel = -1;
    const GUI_FONT* font = &GUI_Font13_1;
    WM_HWIN client = 0;
    int TabHeight() const { return FontHeight(font) + 4; }
    const char* Kind() const override { return "MULTIPAGE"; }
    void Dump(std::string& out) const override {
        out += " pages=" + QuoteList(tabs) + " sel=" + std::to_string(sel);
    }
};

struct PageAreaObj : WidgetObj {
    const char* Kind() const override { return "CLIENT"; }
};

PagesObj* Get(WM_HWIN h) {
    return GetWidgetAs<PagesObj>(h);
}

void AreaCallback(WM_MESSAGE* msg) {
    if (msg->MsgId == WM_PAINT) {
        Fill(WindowRect(msg->hWin), GUI_WHITE);
        return;
    }
    WM_DefaultProc(msg);
}

// Leaves one pixel free at the left, right and bottom for the frame that Paint draws. A window of
// 100 by 80 with tabs 17 high puts the client at (1, 17) with a size of 98 by 62.
// MULTIPAGE_CreateEx uses the same sums. The pages themselves are not resized here.
void Layout(WM_HWIN h, PagesObj& p) {
    int th = p.TabHeight();
    WM_MoveTo(p.client, 1, th);
    WM_SetSize(p.client, WM_GetWindowSizeX(h) - 2, WM_GetWindowSizeY(h) - th - 1);
}

void Paint(WM_HWIN h, const PagesObj& p) {
    Rect r = WindowRect(h);
    int th = p.TabHeight();
    Fill(Rect{r.x0, r.y0, r.x1, th - 1}, GUI_WHITE);
    // The page area's frame; the line under the tabs is broken at the selected one.
    Frame(Rect{r.x0, th - 1, r.x1, r.y1}, GUI_BLACK);
    int x = 0;
    for (int i = 0; i < static_cast<int>(p.tabs.size()); ++i) {
        const std::string& t = p.tabs[static_cast<size_t>(i)];
        // Five pixels on each side of the text: a text 30 wide gives a tab of 40, with the text
        // starting at 5.
        int w = StringWidth(p.font, t.c_str()) + 10;
        Rect tab{x, 0, x + w - 1, th - 1};
        if (i == p.sel) {
            Fill(Rect{tab.x0, tab.y0 + 1, tab.x1, tab.y1}, GUI_BLACK);
            GUI_SetColor(GUI_BLACK);
            // The top line is one pixel shorter at each end, which rounds the corners. The other
            // tabs start two pixels lower, so the selected one stands out in height as well as in
            // colour.
            GUI_DrawHLine(tab.y0, tab.x0 + 1, tab.x1 - 1);
        } else {
            GUI_SetColor(GUI_BLACK);
            GUI_DrawHLine(tab.y0 + 2, tab.x0 + 1, tab.x1 - 1);
            GUI_DrawVLine(tab.x0, tab.y0 + 3, tab.y1);
            GUI_DrawVLine(tab.x1, tab.y0 + 3, tab.y1);
        }
        DrawText(t, Rect{tab.x0 + 5, tab.y0 + 2, tab.x1 - 4, tab.y1}, GUI_TA_LEFT | GUI_TA_VCENTER,
                 p.font, i == p.sel ? GUI_WHITE : GUI_BLACK);
        x += w;
        if (x > r.x1) break;
    }
}

// Sets the state of each page anew instead of tracking the previous one, so it can be called after
// any change of the list. With sel at -1 there is nothing left to show.
void Show(PagesObj& p) {
    for (int i = 0; i < static_cast<int>(p.pages.size()); ++i) {
        WM_HWIN page = p.pages[static_cast<size_t>(i)];
        if (i == p.sel) {
            WM_ShowWindow(page);
        } else {
            WM_HideWindow(page);
        }
    }
}

void EmptyPage(WM_MESSAGE* msg) {
    if (msg->MsgId == WM_PAINT) {
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
        return;
    }
    WM_DefaultProc(msg);
}

} // namespace

void MULTIPAGE_Callback(WM_MESSAGE* msg) {
    PagesObj* p = Get(msg->hWin);
    if (p) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *p); return;
        case WM_GET_CLIENT_WINDOW: msg->Data.v = p->client; return;
        // The client does not follow the window by itself; its place and size are worked out again
        // from the new size.
        case WM_SIZE: Layout(msg->hWin, *p); return;
        default: break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN MULTIPAGE_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                           int exFlags, int id) {
    (void)exFlags;
    WM_HWIN h = CreateWidgetWindow(x0, y0, xSize, ySize, parent, static_cast<U32>(winFlags), id,
                                   MULTIPAGE_Callback, std::make_unique<PagesObj>());
    PagesObj* p = Get(h);
    if (!p) return h;
    int th = p->TabHeight();
    // Made after the outer window because it needs that handle as its parent.
    p->client = CreateWidgetWindow(1, th, xSize - 2, ySize - th - 1, h, WM_CF_SHOW, 0, AreaCallback,
                                   std::make_unique<PageAreaObj>());
    return h;
}

WM_HWIN MULTIPAGE_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                 WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    return MULTIPAGE_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                              kIndirectFlags, info->Flags, info->Id);
}

void MULTIPAGE_AddPage(WM_HWIN h, WM_HWIN page, const char* text) {
    PagesObj* p = Get(h);
    if (!p) return;
    // A null page gets a blank white window that fills the client. An existing window is moved
    // into the client at its top left corner with its size left alone, and an invalid handle adds
    // neither page nor tab.
    if (!page) {
        page =
            WM_CreateWindowAsChild(0, 0, WM_GetWindowSizeX(p->client), WM_GetWindowSizeY(p->client),
                                   p->client, WM_CF_SHOW, EmptyPage, 0);
    } else if (WM_IsWindow(page)) {
        WM_AttachWindowAt(page, p->client, 0, 0);
    } else {
        return;
    }
    p->tabs.push_back(text ? text : "");
    p->pages.push_back(page);
    // The new page is selected at once, without a report.
    p->sel = static_cast<int>(p->pages.size()) - 1;
    Show(*p);
    WM_InvalidateWindow(h);
}

void MULTIPAGE_DeletePage(WM_HWIN h, unsigned index, int deleteWindow) {
    PagesObj* p = Get(h);
    if (!p || index >= p->pages.size()) return;
    WM_HWIN page = p->pages[index];
    // The entry leaves both lists before its window is deleted or detached, so Show below no
    // longer touches that handle.
    p->pages.erase(p->pages.begin() + static_cast<long>(index));
    p->tabs.erase(p->tabs.begin() + static_cast<long>(index));
    if (deleteWindow) {
        WM_DeleteWindow(page);
    } else {
        WM_DetachWindow(page);
    }
    int n = static_cast<int>(p->pages.size());
    // Keeps the same page selected when one before it goes: with sel 2, deleting page 0 gives 1.
    // Deleting the selected page itself leaves sel in place, on the page that follows, or on the
    // new last page if there is none; without pages it becomes -1.
    if (static_cast<int>(index) < p->sel) --p->sel;
    p->sel = n ? std::min(p->sel, n - 1) : -1;
    Show(*p);
    WM_InvalidateWindow(h);
}

void MULTIPAGE_SelectPage(WM_HWIN h, unsigned index) {
    PagesObj* p = Get(h);
    // Selecting the current page again does nothing, so no report is sent for it.
    if (!p || index >= p->pages.size() || static_cast<int>(index) == p->sel) return;
    p->sel = static_cast<int>(index);
    Show(*p);
    WM_InvalidateWindow(h);
    Notify(h, WM_NOTIFICATION_VALUE_CHANGED);
}

int MULTIPAGE_GetSelection(WM_HWIN h) {
    PagesObj* p = Get(h);
    return p ? p->sel : -1;
}

WM_HWIN MULTIPAGE_GetWindow(WM_HWIN h, unsigned index) {
    PagesObj* p = Get(h);
    return p && index < p->pages.size() ? p->pages[index] : 0;
}

int MULTIPAGE_GetNumPages(WM_HWIN h) {
    PagesObj* p = Get(h);
    return p ? static_cast<int>(p->pages.size()) : 0;
}

void MULTIPAGE_SetText(WM_HWIN h, const char* text, unsigned index) {
    PagesObj* p = Get(h);
    if (!p || index >= p->tabs.size()) return;
    p->tabs[index] = text ? text : "";
    WM_InvalidateWindow(h);
}

void MULTIPAGE_SetFont(WM_HWIN h, const GUI_FONT* font) {
    PagesObj* p = Get(h);
    if (!p || !font) return;
    p->font = font;
    // The tab height follows the font, so the client has to move and change its height with it.
    Layout(h, *p);
    WM_InvalidateWindow(h);
}
