// LISTBOX: rows, selection, scrolling and the automatic scroll bar.
#include "core/kit/LISTBOX.h"
#include "core/kit/SCROLLBAR.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

struct ListboxObj : Widget {
    std::vector<std::string> items;
    Selection sel;
    int top = 0;
    ListLook look;
    bool autoScrollV = false;
    WM_HWIN vbar = 0;
    int Count() const { return static_cast<int>(items.size()); }
    int Sel() const { return sel.Get(Count()); }
    const char* Kind() const override { return "LISTBOX"; }
    void Dump(std::string& out) const override {
        out += " items=" + QuoteList(items) + " sel=" + std::to_string(Sel()) +
               " top=" + std::to_string(top);
    }
};

ListboxObj* Get(WM_HWIN h) {
    return GetWidgetAs<ListboxObj>(h);
}

// The area the rows are drawn in (window coordinates).
Rect RowArea(WM_HWIN h, const ListboxObj& o) {
    Rect a = Inset(WindowRect(h), EffectSize(o.effect));
    if (o.vbar && WM_IsWindow(o.vbar)) {
        a.x1 = std::min(a.x1, WM_GetWindowOrgX(o.vbar) - WM_GetWindowOrgX(h) - 1);
    }
    return a;
}

int Rows(WM_HWIN h, const ListboxObj& o) {
    Rect a = RowArea(h, o);
    return RowsIn(a.y1 - a.y0 + 1, o.look);
}

// Brings the view and the scroll bar in line with rows and selection.
void Update(WM_HWIN h, ListboxObj& o) {
    int rows = Rows(h, o);
    int top = ScrollToShow(o.top, o.Sel(), o.Count(), rows);
    if (top != o.top) {
        o.top = top;
        WM_InvalidateWindow(h);
    }
    bool want = o.autoScrollV && o.Count() > rows;
    if (want && !o.vbar) {
        o.vbar = SCROLLBAR_CreateAttached(h, SCROLLBAR_CF_VERTICAL);
        WM_InvalidateWindow(h);
    } else if (!want && o.vbar) {
        WM_HWIN bar = o.vbar;
        o.vbar = 0;
        WM_DeleteWindow(bar);
        WM_InvalidateWindow(h);
    }
    if (o.vbar) {
        SCROLLBAR_SetNumItems(o.vbar, o.Count());
        SCROLLBAR_SetPageSize(o.vbar, rows);
        SCROLLBAR_SetValue(o.vbar, o.top);
    }
}

void Select(WM_HWIN h, ListboxObj& o, int want) {
    int before = o.Sel();
    o.sel.Set(Selection::Clamp(want, o.Count(), true));
    Update(h, o);
    if (o.Sel() == before) return;
    WM_InvalidateWindow(h);
    Notify(h, WM_NOTIFICATION_SEL_CHANGED);
}

void Paint(WM_HWIN h, const ListboxObj& o) {
    Rect r = WindowRect(h);
    PaintRows(o.items, o.Sel(), o.top, RowArea(h, o), o.look, WM_HasFocus(h) != 0);
    DrawEffect(o.effect, r);
}

} // namespace

void LISTBOX_Callback(WM_MESSAGE* msg) {
    ListboxObj* o = Get(msg->hWin);
    if (o) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *o); return;
        case WM_SET_FOCUS: WM_InvalidateWindow(msg->hWin); return;
        case WM_SIZE: Update(msg->hWin, *o); return;
        case WM_NOTIFY_PARENT:
            // The scroll bar was moved: the view follows it.
            if (msg->hWinSrc == o->vbar && msg->Data.v == WM_NOTIFICATION_VALUE_CHANGED) {
                int top = SCROLLBAR_GetValue(o->vbar);
                if (top != o->top) {
                    o->top = top;
                    WM_InvalidateWindow(msg->hWin);
                }
            }
            return;
        case WM_KEY: {
            const auto* k = static_cast<const WM_KEY_INFO*>(msg->Data.p);
            if (WM_IsEnabled(msg->hWin) && (k->Key == GUI_KEY_UP || k->Key == GUI_KEY_DOWN)) {
                if (k->PressedCnt > 0) {
                    if (k->Key == GUI_KEY_DOWN) {
                        LISTBOX_IncSel(msg->hWin);
                    } else {
                        LISTBOX_DecSel(msg->hWin);
                    }
                }
                return;
            }
            break;
        }
        default: break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN LISTBOX_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                         int exFlags, int id, const GUI_ConstString* items) {
    (void)exFlags;
    auto obj = std::make_unique<ListboxObj>();
    obj->look.font = defaultListboxFont;
    obj->effect = defaultEffect;
    WM_HWIN h = CreateWidgetWindow(x0, y0, xSize, ySize, parent, static_cast<U32>(winFlags), id,
                                   LISTBOX_Callback, std::move(obj));
    if (h && items) LISTBOX_SetText(h, items);
    return h;
}

WM_HWIN LISTBOX_Create(const GUI_ConstString* items, int x0, int y0, int xSize, int ySize,
                       int winFlags) {
    return LISTBOX_CreateEx(x0, y0, xSize, ySize, WM_HBKWIN, winFlags, 0, 0, items);
}

WM_HWIN LISTBOX_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                               WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    return LISTBOX_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                            kIndirectFlags, info->Flags, info->Id, nullptr);
}

void LISTBOX_InsertString(WM_HWIN h, const char* s, unsigned index) {
    ListboxObj* o = Get(h);
    if (!o) return;
    int at = static_cast<int>(std::min(static_cast<size_t>(index), o->items.size()));
    o->items.insert(o->items.begin() + at, s ? s : "");
    o->sel.Inserted(at, o->Count());
    Update(h, *o);
    WM_InvalidateWindow(h);
}

void LISTBOX_AddString(WM_HWIN h, const char* s) {
    LISTBOX_InsertString(h, s, static_cast<unsigned>(-1));
}

void LISTBOX_DeleteItem(WM_HWIN h, unsigned index) {
    ListboxObj* o = Get(h);
    if (!o || index >= o->items.size()) return;
    o->items.erase(o->items.begin() + static_cast<long>(index));
    o->sel.Erased(static_cast<int>(index), o->Count());
    Update(h, *o);
    WM_InvalidateWindow(h);
}

void LISTBOX_SetString(WM_HWIN h, const char* s, unsigned index) {
    ListboxObj* o = Get(h);
    if (!o || index >= o->items.size()) return;
    o->items[index] = s ? s : "";
    WM_InvalidateWindow(h);
}

void LISTBOX_SetText(WM_HWIN h, const GUI_ConstString* items) {
    ListboxObj* o = Get(h);
    if (!o) return;
    while (!o->items.empty()) LISTBOX_DeleteItem(h, static_cast<unsigned>(o->items.size() - 1));
    for (; items && *items; ++items) LISTBOX_AddString(h, *items);
}

int LISTBOX_GetNumItems(WM_HWIN h) {
    ListboxObj* o = Get(h);
    return o ? o->Count() : 0;
}

int LISTBOX_GetItemText(WM_HWIN h, unsigned index, char* buf, int size) {
    ListboxObj* o = Get(h);
    return CopyOut(o && index < o->items.size() ? &o->items[index] : nullptr, buf, size);
}

void LISTBOX_SetSel(WM_HWIN h, int sel) {
    if (ListboxObj* o = Get(h)) Select(h, *o, sel);
}

int LISTBOX_GetSel(WM_HWIN h) {
    ListboxObj* o = Get(h);
    return o ? o->Sel() : -1;
}

void LISTBOX_IncSel(WM_HWIN h) {
    ListboxObj* o = Get(h);
    if (o && o->Count() > 0) Select(h, *o, o->Sel() + 1);
}

void LISTBOX_DecSel(WM_HWIN h) {
    ListboxObj* o = Get(h);
    if (o && o->Sel() > 0) Select(h, *o, o->Sel() - 1);
}

int LISTBOX_GetTopIndex(WM_HWIN h) {
    ListboxObj* o = Get(h);
    return o ? o->top : 0;
}

void LISTBOX_SetAutoScrollV(WM_HWIN h, int on) {
    ListboxObj* o = Get(h);
    if (!o) return;
    o->autoScrollV = on != 0;
    Update(h, *o);
}

void LISTBOX_SetFont(WM_HWIN h, const GUI_FONT* font) {
    ListboxObj* o = Get(h);
    if (!o || !font) return;
    o->look.font = font;
    Update(h, *o);
    WM_InvalidateWindow(h);
}

const GUI_FONT* LISTBOX_GetFont(WM_HWIN h) {
    ListboxObj* o = Get(h);
    return o ? o->look.font : nullptr;
}

void LISTBOX_SetBkColor(WM_HWIN h, int index, GUI_COLOR color) {
    ListboxObj* o = Get(h);
    if (!o || index < 0 || index > 2) return;
    o->look.bk[index] = color;
    WM_InvalidateWindow(h);
}

void LISTBOX_SetTextColor(WM_HWIN h, int index, GUI_COLOR color) {
    ListboxObj* o = Get(h);
    if (!o || index < 0 || index > 2) return;
    o->look.fg[index] = color;
    WM_InvalidateWindow(h);
}

void LISTBOX_SetDefaultFont(const GUI_FONT* font) {
    if (font) defaultListboxFont = font;
}

const GUI_FONT* LISTBOX_GetDefaultFont(void) {
    return defaultListboxFont;
}
