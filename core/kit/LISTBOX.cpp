// LISTBOX: rows, selection, scrolling and the automatic scroll bar.
#include "core/kit/LISTBOX.h"
#include "core/kit/SCROLLBAR.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

// Implements a list box of text rows on top of the shared scrolling-list code. The object holds
// the strings, while selection, top row and look come from its base, and the window owns it.
// Public calls look it up by handle and do nothing, or return a neutral value, when the window is
// not a list box. Calls that add or remove rows change the strings first, then tell the selection,
// then run ListUpdate and invalidate the window.
struct ListboxObj : ScrollList {
    std::vector<std::string> items;
    int Count() const override { return static_cast<int>(items.size()); }
    const char* Kind() const override { return "LISTBOX"; }
    void Dump(std::string& out) const override {
        out += " items=" + QuoteList(items) + " sel=" + std::to_string(Sel()) +
               " top=" + std::to_string(top);
    }
};

ListboxObj* Get(WM_HWIN h) {
    return GetWidgetAs<ListboxObj>(h);
}

// The frame effect goes on after the rows and over the whole window rectangle, so rows cannot
// cover it.
void Paint(WM_HWIN h, const ListboxObj& o) {
    Rect r = WindowRect(h);
    PaintRows(o.items, o.Sel(), o.top, ListRowArea(h, o), o.look, WM_HasFocus(h) != 0);
    DrawEffect(o.effect, r);
}

} // namespace

void LISTBOX_Callback(WM_MESSAGE* msg) {
    ListboxObj* o = Get(msg->hWin);
    if (o) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *o); return;
        default:
            // The shared list code sees every message but WM_PAINT first; what it does not take
            // goes on to the default procedure.
            if (ListMessage(msg, *o)) return;
            break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN LISTBOX_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                         int exFlags, int id, const GUI_ConstString* items) {
    (void)exFlags;
    auto obj = std::make_unique<ListboxObj>();
    // Defaults are read once, at creation, so changing them later leaves existing list boxes
    // alone. They must be set before the object is moved into the window.
    obj->look.font = defaultListboxFont;
    obj->effect = defaultEffect;
    WM_HWIN h = CreateWidgetWindow(x0, y0, xSize, ySize, parent, static_cast<U32>(winFlags), id,
                                   LISTBOX_Callback, std::move(obj));
    // Rows are added through the handle, so the window has to exist first.
    if (h && items) LISTBOX_SetText(h, items);
    return h;
}

WM_HWIN LISTBOX_Create(const GUI_ConstString* items, int x0, int y0, int xSize, int ySize,
                       int winFlags) {
    return LISTBOX_CreateEx(x0, y0, xSize, ySize, WM_HBKWIN, winFlags, 0, 0, items);
}

// Positions in `info` are relative to (x0, y0). The list starts empty, and null `info` gives
// handle 0.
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
    // An index past the end appends: 10 with three rows becomes 3. Clamping before the cast to int
    // lets LISTBOX_AddString pass the largest unsigned value without it turning negative.
    int at = static_cast<int>(std::min(static_cast<size_t>(index), o->items.size()));
    o->items.insert(o->items.begin() + at, s ? s : "");
    // Runs after the insertion because it takes the new row count.
    o->sel.Inserted(at, o->Count());
    ListUpdate(h, *o);
    WM_InvalidateWindow(h);
}

void LISTBOX_AddString(WM_HWIN h, const char* s) {
    LISTBOX_InsertString(h, s, static_cast<unsigned>(-1));
}

void LISTBOX_DeleteItem(WM_HWIN h, unsigned index) {
    ListboxObj* o = Get(h);
    // Unlike insertion, an index past the end is ignored and not clamped.
    if (!o || index >= o->items.size()) return;
    o->items.erase(o->items.begin() + static_cast<long>(index));
    o->sel.Erased(static_cast<int>(index), o->Count());
    ListUpdate(h, *o);
    WM_InvalidateWindow(h);
}

void LISTBOX_SetString(WM_HWIN h, const char* s, unsigned index) {
    ListboxObj* o = Get(h);
    if (!o || index >= o->items.size()) return;
    // The row count stays the same, so a repaint is enough and ListUpdate is not called.
    o->items[index] = s ? s : "";
    WM_InvalidateWindow(h);
}

void LISTBOX_SetText(WM_HWIN h, const GUI_ConstString* items) {
    ListboxObj* o = Get(h);
    if (!o) return;
    while (!o->items.empty()) LISTBOX_DeleteItem(h, static_cast<unsigned>(o->items.size() - 1));
    // The array must end with a null pointer. A null array just leaves the list empty.
    for (; items && *items; ++items) LISTBOX_AddString(h, *items);
}

int LISTBOX_GetNumItems(WM_HWIN h) {
    ListboxObj* o = Get(h);
    return o ? o->Count() : 0;
}

int LISTBOX_GetItemText(WM_HWIN h, unsigned index, char* buf, int size) {
    ListboxObj* o = Get(h);
    // A bad handle or index reaches CopyOut as a null string. Being unsigned, an index of -1 is
    // out of range as well.
    return CopyOut(o && index < o->items.size() ? &o->items[index] : nullptr, buf, size);
}

void LISTBOX_SetSel(WM_HWIN h, int sel) {
    if (ListboxObj* o = Get(h)) ListSelect(h, *o, sel);
}

int LISTBOX_GetSel(WM_HWIN h) {
    ListboxObj* o = Get(h);
    // -1 also stands for a handle that is not a list box.
    return o ? o->Sel() : -1;
}

void LISTBOX_IncSel(WM_HWIN h) {
    ListboxObj* o = Get(h);
    if (o) ListIncSel(h, *o);
}

void LISTBOX_DecSel(WM_HWIN h) {
    ListboxObj* o = Get(h);
    if (o) ListDecSel(h, *o);
}

int LISTBOX_GetTopIndex(WM_HWIN h) {
    ListboxObj* o = Get(h);
    return o ? o->top : 0;
}

void LISTBOX_SetAutoScrollV(WM_HWIN h, int on) {
    ListboxObj* o = Get(h);
    if (!o) return;
    o->autoScrollV = on != 0;
    ListUpdate(h, *o);
}

void LISTBOX_SetFont(WM_HWIN h, const GUI_FONT* font) {
    ListboxObj* o = Get(h);
    if (!o || !font) return;
    // Only the pointer is kept, so the font must outlive the list box.
    o->look.font = font;
    ListUpdate(h, *o);
    WM_InvalidateWindow(h);
}

const GUI_FONT* LISTBOX_GetFont(WM_HWIN h) {
    ListboxObj* o = Get(h);
    return o ? o->look.font : nullptr;
}

void LISTBOX_SetBkColor(WM_HWIN h, int index, GUI_COLOR color) {
    ListboxObj* o = Get(h);
    // Each colour table is used with indexes 0 to 2; others are ignored.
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
    // Null is ignored, so this call cannot clear the default.
    if (font) defaultListboxFont = font;
}

const GUI_FONT* LISTBOX_GetDefaultFont(void) {
    return defaultListboxFont;
}
