// DROPDOWN: the field, and the list window it opens on the desktop.
#include "core/kit/DROPDOWN.h"
#include "core/kit/SCROLLBAR.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

struct DropObj : Widget {
    std::vector<std::string> items;
    Selection sel;
    ListLook look;
    bool up = false;
    bool autoScroll = false;
    int totalHeight = 0; // field and open list
    WM_HWIN list = 0;
    // Steps made by DROPDOWN_IncSel (+) or DecSel (-) that a following Down or
    // Up key confirms instead of repeating.
    int pending = 0;
    int Count() const { return static_cast<int>(items.size()); }
    int Sel() const { return sel.Get(Count()); }
    int FieldHeight() const { return look.RowHeight() + 2 * EffectSize(effect) + 2; }
    const char* Kind() const override { return "DROPDOWN"; }
    void Dump(std::string& out) const override {
        out += " items=" + QuoteList(items) + " sel=" + std::to_string(Sel());
        out += list ? " expanded=1" : " expanded=0";
    }
};

// The open list: shows the drop-down's entries.
struct DropListObj : Widget {
    WM_HWIN owner = 0;
    int top = 0;
    WM_HWIN vbar = 0;
    const char* Kind() const override { return "DROPDOWN_LIST"; }
    void Dump(std::string& out) const override { out += " top=" + std::to_string(top); }
};

DropObj* Get(WM_HWIN h) {
    return GetWidgetAs<DropObj>(h);
}

Rect ListArea(WM_HWIN list, const DropListObj& l) {
    Rect a = Inset(WindowRect(list), EffectSize(l.effect));
    if (l.vbar && WM_IsWindow(l.vbar)) {
        a.x1 = std::min(a.x1, WM_GetWindowOrgX(l.vbar) - WM_GetWindowOrgX(list) - 1);
    }
    return a;
}

// Brings the open list's view and scroll bar in line with the drop-down.
void UpdateList(DropObj& d) {
    auto* l = GetWidgetAs<DropListObj>(d.list);
    if (!l) return;
    Rect a = ListArea(d.list, *l);
    int rows = RowsIn(a.y1 - a.y0 + 1, d.look);
    int top = ScrollToShow(l->top, d.Sel(), d.Count(), rows);
    if (top != l->top) l->top = top;
    bool want = d.autoScroll && d.Count() > rows;
    if (want && !l->vbar) {
        l->vbar = SCROLLBAR_CreateAttached(d.list, SCROLLBAR_CF_VERTICAL);
    } else if (!want && l->vbar) {
        WM_HWIN bar = l->vbar;
        l->vbar = 0;
        WM_DeleteWindow(bar);
    }
    if (l->vbar) {
        SCROLLBAR_SetNumItems(l->vbar, d.Count());
        SCROLLBAR_SetPageSize(l->vbar, rows);
        SCROLLBAR_SetValue(l->vbar, l->top);
    }
    WM_InvalidateWindow(d.list);
}

void ListCallback(WM_MESSAGE* msg) {
    auto* l = GetWidgetAs<DropListObj>(msg->hWin);
    DropObj* d = l ? Get(l->owner) : nullptr;
    if (!l || !d) {
        WM_DefaultProc(msg);
        return;
    }
    switch (msg->MsgId) {
    case WM_PAINT:
        PaintRows(d->items, d->Sel(), l->top, ListArea(msg->hWin, *l), d->look, true);
        DrawEffect(l->effect, WindowRect(msg->hWin));
        return;
    case WM_NOTIFY_PARENT:
        if (msg->hWinSrc == l->vbar && msg->Data.v == WM_NOTIFICATION_VALUE_CHANGED) {
            l->top = SCROLLBAR_GetValue(l->vbar);
            WM_InvalidateWindow(msg->hWin);
        }
        return;
    case WM_DELETE:
        // Deleted by someone other than the drop-down (which forgets its list
        // before deleting it): the drop-down is closed from now on and can open again.
        if (d->list == msg->hWin) {
            d->list = 0;
            d->pending = 0;
            WM_InvalidateWindow(l->owner);
        }
        return;
    default: WM_DefaultProc(msg);
    }
}

void Select(WM_HWIN h, DropObj& d, int want) {
    int before = d.Sel();
    d.sel.Set(Selection::Clamp(want, d.Count(), false));
    if (d.Sel() == before) return;
    WM_InvalidateWindow(h);
    UpdateList(d);
    Notify(h, WM_NOTIFICATION_SEL_CHANGED);
}

void Paint(WM_HWIN h, const DropObj& d) {
    Rect r = WindowRect(h);
    Rect in = Inset(r, EffectSize(d.effect));
    int boxW = in.y1 - in.y0 + 2;
    Rect box{in.x1 - boxW + 1, in.y0, in.x1, in.y1};
    Rect field{in.x0, in.y0, box.x0 - 1, in.y1};
    Fill(field, d.look.bk[0]);
    GUI_COLOR fg = Resolve(d.look.fg[0], d.look.bk[0]);
    if (d.Sel() >= 0) {
        Rect text{field.x0 + 2, field.y0, field.x1 - 2, field.y1};
        DrawText(d.items[static_cast<size_t>(d.Sel())], text, GUI_TA_LEFT | GUI_TA_VCENTER,
                 d.look.font, fg);
    }
    if (WM_HasFocus(h) && !d.list) DottedFrame(Inset(field, 1), fg);
    // The arrow box: inverted while the list is open.
    GUI_COLOR boxBg = d.list ? GUI_BLACK : GUI_WHITE;
    Fill(box, boxBg);
    GUI_SetColor(GUI_BLACK);
    GUI_DrawVLine(box.x0, box.y0, box.y1);
    GUI_SetColor(Opposite(boxBg));
    int cx = (box.x0 + 1 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    bool pointUp = d.up;
    for (int i = 0; i < 4; ++i) {
        int y = pointUp ? cy - 2 + i : cy + 2 - i;
        GUI_DrawHLine(y, cx - i, cx + i);
    }
    DrawEffect(d.effect, r);
}

void Open(WM_HWIN h, DropObj& d) {
    d.pending = 0;
    if (d.list) return;
    int x = WM_GetWindowOrgX(h), y = WM_GetWindowOrgY(h);
    int w = WM_GetWindowSizeX(h), fieldH = WM_GetWindowSizeY(h);
    // Whole rows inside the list's frame, at least one, and no more than it has entries.
    int frame = 2 * EffectSize(&WIDGET_Effect_Simple);
    int avail = std::min(d.totalHeight - fieldH, LCD_GetYSize()) - frame;
    int rows = std::min(avail / d.look.RowHeight(), static_cast<int>(d.items.size()));
    int listH = std::max(rows, 1) * d.look.RowHeight() + frame;
    int below = y + fieldH, above = y - listH;
    int ly = d.up ? above : below;
    // Keep the list on the screen: open the other way when it does not fit.
    if (ly + listH > LCD_GetYSize()) ly = above;
    if (ly < 0) ly = below + listH <= LCD_GetYSize() ? below : 0;
    // The list is at least as wide as the field and as wide as its widest entry (with the row's
    // margins, the frame and room for a scroll bar), within the screen: an entry longer than the
    // field shows whole while the list is open.
    int widest = 0;
    for (const std::string& item : d.items)
        widest = std::max(widest, StringWidth(d.look.font, item.c_str()));
    const int needed = widest + 3 + frame + (d.autoScroll ? SCROLLBAR_GetDefaultWidth() : 0);
    w = std::min(std::max(w, needed), LCD_GetXSize());
    x = std::max(0, std::min(x, LCD_GetXSize() - w));
    auto obj = std::make_unique<DropListObj>();
    obj->owner = h;
    obj->effect = &WIDGET_Effect_Simple;
    d.list = CreateWidgetWindow(x, ly, w, listH, WM_HBKWIN, WM_CF_SHOW | WM_CF_STAYONTOP, 0,
                                ListCallback, std::move(obj));
    UpdateList(d);
    WM_InvalidateWindow(h);
    if (!WM_HasFocus(h)) WM_SetFocus(h);
}

void Close(WM_HWIN h, DropObj& d) {
    d.pending = 0;
    if (!d.list) return;
    WM_HWIN list = d.list;
    d.list = 0;
    WM_DeleteWindow(list);
    if (WM_IsWindow(h)) WM_InvalidateWindow(h);
}

bool OnKey(WM_HWIN h, DropObj& d, const WM_KEY_INFO& k) {
    switch (k.Key) {
    case GUI_KEY_UP:
    case GUI_KEY_DOWN: {
        // Also while closed: a list closed under the knob (by a message box
        // taking the focus) keeps following it.
        if (k.PressedCnt <= 0) return true;
        int dir = k.Key == GUI_KEY_DOWN ? 1 : -1;
        if (d.pending * dir > 0) {
            d.pending -= dir; // the step was made already
            return true;
        }
        d.pending = 0;
        Select(h, d, d.Sel() + dir);
        return true;
    }
    case GUI_KEY_ENTER:
        if (k.PressedCnt > 0) {
            if (d.list) {
                Close(h, d);
            } else {
                Open(h, d);
            }
        }
        return true;
    case GUI_KEY_ESCAPE:
        if (!d.list) return false;
        if (k.PressedCnt > 0) Close(h, d);
        return true;
    default: return false;
    }
}

} // namespace

void DROPDOWN_Callback(WM_MESSAGE* msg) {
    DropObj* d = Get(msg->hWin);
    if (d) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *d); return;
        case WM_SET_FOCUS:
            if (!msg->Data.v) Close(msg->hWin, *d);
            WM_InvalidateWindow(msg->hWin);
            return;
        case WM_DELETE: Close(msg->hWin, *d); return;
        case WM_KEY:
            if (WM_IsEnabled(msg->hWin) &&
                OnKey(msg->hWin, *d, *static_cast<const WM_KEY_INFO*>(msg->Data.p)))
                return;
            break;
        default: break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN DROPDOWN_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                          int exFlags, int id) {
    auto obj = std::make_unique<DropObj>();
    obj->look.font = defaultDropdownFont;
    obj->effect = defaultEffect;
    obj->up = (exFlags & DROPDOWN_CF_UP) != 0;
    obj->autoScroll = (exFlags & DROPDOWN_CF_AUTOSCROLLBAR) != 0;
    obj->totalHeight = ySize;
    int fieldH = obj->FieldHeight();
    return CreateWidgetWindow(x0, y0, xSize, fieldH, parent, static_cast<U32>(winFlags), id,
                              DROPDOWN_Callback, std::move(obj));
}

WM_HWIN DROPDOWN_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    return DROPDOWN_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                             kIndirectFlags, info->Flags, info->Id);
}

void DROPDOWN_InsertString(WM_HWIN h, const char* s, unsigned index) {
    DropObj* d = Get(h);
    if (!d) return;
    int at = static_cast<int>(std::min(static_cast<size_t>(index), d->items.size()));
    d->items.insert(d->items.begin() + at, s ? s : "");
    d->sel.Inserted(at, d->Count());
    WM_InvalidateWindow(h);
    UpdateList(*d);
}

void DROPDOWN_AddString(WM_HWIN h, const char* s) {
    DROPDOWN_InsertString(h, s, static_cast<unsigned>(-1));
}

void DROPDOWN_DeleteItem(WM_HWIN h, unsigned index) {
    DropObj* d = Get(h);
    if (!d || index >= d->items.size()) return;
    d->items.erase(d->items.begin() + static_cast<long>(index));
    d->sel.Erased(static_cast<int>(index), d->Count());
    WM_InvalidateWindow(h);
    UpdateList(*d);
}

int DROPDOWN_GetNumItems(WM_HWIN h) {
    DropObj* d = Get(h);
    return d ? d->Count() : 0;
}

int DROPDOWN_GetItemText(WM_HWIN h, unsigned index, char* buf, int size) {
    DropObj* d = Get(h);
    return CopyOut(d && index < d->items.size() ? &d->items[index] : nullptr, buf, size);
}

void DROPDOWN_SetSel(WM_HWIN h, int sel) {
    if (DropObj* d = Get(h)) {
        d->pending = 0;
        Select(h, *d, sel);
    }
}

int DROPDOWN_GetSel(WM_HWIN h) {
    DropObj* d = Get(h);
    return d ? d->Sel() : -1;
}

void DROPDOWN_IncSel(WM_HWIN h) {
    DropObj* d = Get(h);
    if (!d) return;
    d->pending = std::max(d->pending, 0) + 1;
    if (d->Count() > 0) Select(h, *d, d->Sel() + 1);
}

void DROPDOWN_DecSel(WM_HWIN h) {
    DropObj* d = Get(h);
    if (!d) return;
    d->pending = std::min(d->pending, 0) - 1;
    if (d->Sel() > 0) Select(h, *d, d->Sel() - 1);
}

void DROPDOWN_Expand(WM_HWIN h) {
    if (DropObj* d = Get(h)) Open(h, *d);
}

void DROPDOWN_Collapse(WM_HWIN h) {
    if (DropObj* d = Get(h)) Close(h, *d);
}

WM_HWIN DROPDOWN_GetListbox(WM_HWIN h) {
    DropObj* d = Get(h);
    return d ? d->list : 0;
}

void DROPDOWN_SetAutoScroll(WM_HWIN h, int on) {
    DropObj* d = Get(h);
    if (!d) return;
    d->autoScroll = on != 0;
    UpdateList(*d);
}

void DROPDOWN_SetFont(WM_HWIN h, const GUI_FONT* font) {
    DropObj* d = Get(h);
    if (!d || !font) return;
    d->look.font = font;
    WM_SetSize(h, WM_GetWindowSizeX(h), d->FieldHeight());
    WM_InvalidateWindow(h);
    UpdateList(*d);
}

void DROPDOWN_SetBkColor(WM_HWIN h, int index, GUI_COLOR color) {
    DropObj* d = Get(h);
    if (!d || index < 0 || index > 2) return;
    d->look.bk[index] = color;
    WM_InvalidateWindow(h);
    UpdateList(*d);
}

void DROPDOWN_SetTextColor(WM_HWIN h, int index, GUI_COLOR color) {
    DropObj* d = Get(h);
    if (!d || index < 0 || index > 2) return;
    d->look.fg[index] = color;
    WM_InvalidateWindow(h);
    UpdateList(*d);
}

void DROPDOWN_SetDefaultFont(const GUI_FONT* font) {
    if (font) defaultDropdownFont = font;
}

const GUI_FONT* DROPDOWN_GetDefaultFont(void) {
    return defaultDropdownFont;
}
