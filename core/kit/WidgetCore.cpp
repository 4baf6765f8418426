// What the widgets share: window creation, drawing helpers, effects,
// notifications and the selection rules of the lists.
#include "core/kit/WidgetCore.h"
#include "core/kit/SCROLLBAR.h"

#include <algorithm>

namespace {

void DrawNone(int, int, int, int) {}

void DrawSimple(int x0, int y0, int x1, int y1) {
    GUI_SetColor(GUI_BLACK);
    GUI_DrawRect(x0, y0, x1, y1);
}

void Draw3D(int x0, int y0, int x1, int y1) {
    GUI_SetColor(GUI_BLACK);
    GUI_DrawRect(x0, y0, x1, y1);
    GUI_SetColor(GUI_WHITE);
    GUI_DrawRect(x0 + 1, y0 + 1, x1 - 1, y1 - 1);
}

} // namespace

// The first member is the frame's width in pixels, by which DrawEffect shrinks the rectangle. It
// has to match what the draw function paints: Draw3D draws two nested outlines, hence 2.
const WIDGET_EFFECT WIDGET_Effect_None = {0, DrawNone};
const WIDGET_EFFECT WIDGET_Effect_Simple = {1, DrawSimple};
const WIDGET_EFFECT WIDGET_Effect_3D = {2, Draw3D};

namespace kit {

WM_HWIN CreateWidgetWindow(int x0, int y0, int xSize, int ySize, WM_HWIN parent, U32 winFlags,
                           int id, WM_CALLBACK* cb, std::unique_ptr<WidgetObj> obj) {
    WM_HWIN h = WM_CreateWindowAsChild(x0, y0, xSize, ySize, parent, winFlags, cb, 0);
    // On failure obj still owns the widget's data and frees it on return.
    if (!h) return 0;
    SetWidget(h, std::move(obj));
    WM_SetId(h, id);
    return h;
}

bool IsLight(GUI_COLOR c) {
    return LCD_Color2Index(c) == 1;
}

bool IsValid(GUI_COLOR c) {
    return c != GUI_INVALID_COLOR;
}

GUI_COLOR Opposite(GUI_COLOR c) {
    return IsLight(c) ? GUI_BLACK : GUI_WHITE;
}

GUI_COLOR Resolve(GUI_COLOR c, GUI_COLOR bg) {
    return IsValid(c) ? c : Opposite(bg);
}

Rect WindowRect(WM_HWIN h) {
    return Rect{0, 0, WM_GetWindowSizeX(h) - 1, WM_GetWindowSizeY(h) - 1};
}

Rect Inset(const Rect& r, int n) {
    return Rect{r.x0 + n, r.y0 + n, r.x1 - n, r.y1 - n};
}

void Fill(const Rect& r, GUI_COLOR c) {
    // GUI_INVALID_COLOR as a background means that nothing is painted and the pixels below stay.
    if (r.Empty() || !IsValid(c)) return;
    GUI_SetColor(c);
    GUI_FillRect(r.x0, r.y0, r.x1, r.y1);
}

void Frame(const Rect& r, GUI_COLOR c) {
    if (r.Empty()) return;
    GUI_SetColor(c);
    GUI_DrawRect(r.x0, r.y0, r.x1, r.y1);
}

void DottedFrame(const Rect& r, GUI_COLOR c) {
    if (r.Empty()) return;
    GUI_SetColor(c);
    // The pen size is global drawing state, so the caller's size is put back at the end.
    int old = GUI_SetPenSize(1);
    for (int x = r.x0; x <= r.x1; x += 2) {
        GUI_DrawPoint(x, r.y0);
        GUI_DrawPoint(x, r.y1);
    }
    for (int y = r.y0; y <= r.y1; y += 2) {
        GUI_DrawPoint(r.x0, y);
        GUI_DrawPoint(r.x1, y);
    }
    GUI_SetPenSize(old);
}

int EffectSize(const WIDGET_EFFECT* e) {
    return e ? e->size : 0;
}

Rect DrawEffect(const WIDGET_EFFECT* e, const Rect& r) {
    if (!e || !e->draw) return r;
    e->draw(r.x0, r.y0, r.x1, r.y1);
    return Inset(r, e->size);
}

// Both edges of r belong to it, hence the + 1. With r from 0 to 99 and a width of 30, right gives
// 70 and centre 35; a width of 120 centres at -10, so the text overhangs both sides equally.
int AlignedX(int width, const Rect& r, int align) {
    switch (align & GUI_TA_HORIZONTAL) {
    case GUI_TA_RIGHT: return r.x1 + 1 - width;
    case GUI_TA_HCENTER: return r.x0 + (r.x1 - r.x0 + 1 - width) / 2;
    default: return r.x0;
    }
}

int AlignedY(int height, const Rect& r, int align) {
    switch (align & GUI_TA_VERTICAL) {
    case GUI_TA_BOTTOM: return r.y1 + 1 - height;
    case GUI_TA_VCENTER: return r.y0 + (r.y1 - r.y0 + 1 - height) / 2;
    default: return r.y0;
    }
}

void DrawText(const std::string& s, const Rect& r, int align, const GUI_FONT* f, GUI_COLOR c,
              const Rect* within) {
    if (s.empty() || r.Empty()) return;
    GUI_SetFont(f);
    GUI_SetColor(c);
    GUI_SetTextMode(GUI_TM_TRANS);
    int len = static_cast<int>(s.size());
    // The position comes from the whole of r, not from the part left by within, so a partly hidden
    // line is cut instead of shifted.
    int x = AlignedX(StringWidth(f, s.c_str(), len), r, align);
    int y = AlignedY(FontHeight(f), r, align);
    const Rect area = within ? Intersect(r, *within) : r;
    if (area.Empty()) return;
    GUI_RECT clip{static_cast<I16>(area.x0), static_cast<I16>(area.y0), static_cast<I16>(area.x1),
                  static_cast<I16>(area.y1)};
    GUI_SetClipRect(&clip);
    // The box height and the clip rectangle outlast this call, so both are reset after drawing.
    // The return for an empty area comes before either is set.
    SetTextBoxHeight(r.y1 - r.y0 + 1);
    DrawTextLine(s.c_str(), len, x, y);
    SetTextBoxHeight(0);
    GUI_SetClipRect(nullptr);
}

bool Notify(WM_HWIN h, int code) {
    WM_NotifyParent(h, code);
    return WM_IsWindow(h) != 0;
}

void SetTransparent(WM_HWIN h, bool on) {
    if (on) {
        WM_SetHasTrans(h);
    } else {
        WM_ClrHasTrans(h);
    }
}

int Selection::Get(int count) const {
    if (count <= 0 || sel < 0) return -1;
    // After the last entry was erased, sel may equal count: with sel 3 and 3 entries left, entry 2
    // is reported.
    return std::min(sel, count - 1);
}

int Selection::Clamp(int want, int count, bool allowNone) {
    if (count <= 0) return -1;
    if (want < 0) return allowNone ? -1 : 0;
    return std::min(want, count - 1);
}

void Selection::Inserted(int index, int count) {
    if (count == 1) {
        sel = 0; // the first entry of a list is selected
    } else if (sel >= 0 && (index < sel || (index == sel && !vacated))) {
        ++sel; // the selected entry stays selected
    }
    // A vacated position past the end stands for the last entry. When an entry
    // is inserted before it, that last entry becomes the selected one outright,
    // so that an entry appended later does not take the selection.
    if (sel >= count) sel = count - 1;
    vacated = false;
}

// An explicit choice ends the vacated state, so a later insertion at this position moves the
// selection along with its entry.
void Selection::Set(int s) {
    sel = s;
    vacated = false;
}

void Selection::Erased(int index, int count) {
    if (count <= 0) {
        sel = -1;
        vacated = false;
        return;
    }
    // The selection follows its entry: erasing entry 1 while 3 is selected leaves 2. Erasing the
    // selected entry keeps sel, and Inserted then leaves it in place for a new entry at the same
    // index.
    if (index < sel) {
        --sel;
    } else if (index == sel) {
        vacated = true; // the position stays; the entry after it is shown selected
    }
}

int ScrollToShow(int top, int sel, int count, int rows) {
    if (rows < 1) rows = 1;
    // The view never starts beyond the last full page: 10 entries in 4 rows allow a top of 6 at
    // most. A list shorter than the view starts at 0.
    top = std::clamp(top, 0, std::max(0, count - rows));
    if (sel >= 0) {
        if (sel < top) top = sel;
        // Scrolls just far enough to make sel the bottom row: with top 2, 4 rows and sel 7, top
        // becomes 4.
        if (sel >= top + rows) top = sel - rows + 1;
    }
    return std::max(top, 0);
}

void PaintRows(const std::vector<std::string>& items, int sel, int top, const Rect& area,
               const ListLook& look, bool focus) {
    Fill(area, look.bk[0]);
    int rowH = look.RowHeight();
    int n = static_cast<int>(items.size());
    for (int i = std::max(top, 0), y = area.y0; i < n && y <= area.y1; ++i, y += rowH) {
        // Only the selected row has a state other than 0, so the other rows rely on the background
        // filled above.
        int state = i == sel ? (focus ? 2 : 1) : 0;
        Rect row{area.x0, y, area.x1, std::min(y + rowH - 1, area.y1)};
        if (state) Fill(row, look.bk[state]);
        // The text's box is the whole row, also for a row half below the list's end; what
        // lies past the area is not drawn.
        Rect text{row.x0 + 2, y, row.x1 - 1, y + rowH - 1};
        DrawText(items[static_cast<size_t>(i)], text, GUI_TA_LEFT, look.font,
                 Resolve(look.fg[state], look.bk[state]), &area);
    }
}

int RowsIn(int height, const ListLook& look) {
    // RowHeight is at least 1, so the division is defined. A height of 50 with rows of 13 gives 3;
    // a height below one row still gives 1.
    return std::max(1, height / look.RowHeight());
}

std::string QuoteList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += QuoteLatin1(items[i].c_str());
    }
    return out + "]";
}

int CopyOut(const std::string& s, char* buf, int size) {
    if (!buf || size <= 0) return 0;
    // One byte is kept for the terminator: "hello" into a buffer of 4 gives "hel" and returns 3.
    size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
    s.copy(buf, n);
    buf[n] = 0;
    return static_cast<int>(n);
}

int CopyOut(const std::string* s, char* buf, int size) {
    static const std::string empty;
    return CopyOut(s ? *s : empty, buf, size);
}

Rect ListInner(WM_HWIN h, const ScrollList& o) {
    Rect a = Inset(WindowRect(h), EffectSize(o.effect));
    if (o.vbar && WM_IsWindow(o.vbar)) {
        // The difference of the two window origins is the bar's x inside the list. With the list
        // at 100 and the bar at 190, the rows end at 89 at the latest.
        a.x1 = std::min(a.x1, WM_GetWindowOrgX(o.vbar) - WM_GetWindowOrgX(h) - 1);
    }
    return a;
}

Rect ListRowArea(WM_HWIN h, const ScrollList& o) {
    Rect a = ListInner(h, o);
    a.y0 += o.HeaderHeight();
    return a;
}

void ListUpdate(WM_HWIN h, ScrollList& o) {
    Rect area = ListRowArea(h, o);
    // The row count is taken before the bar is made or removed. It stays right, because a vertical
    // bar narrows the area but leaves its height alone.
    int rows = RowsIn(area.y1 - area.y0 + 1, o.look);
    o.top = ScrollToShow(o.top, o.Sel(), o.Count(), rows);
    bool want = o.autoScrollV && o.Count() > rows;
    if (want && !o.vbar) {
        o.vbar = SCROLLBAR_CreateAttached(h, SCROLLBAR_CF_VERTICAL);
    } else if (!want && o.vbar) {
        WM_HWIN bar = o.vbar;
        // The handle is cleared before the deletion, so code that runs during WM_DeleteWindow
        // already sees a list without a bar.
        o.vbar = 0;
        WM_DeleteWindow(bar);
    }
    if (o.vbar) {
        SCROLLBAR_SetNumItems(o.vbar, o.Count());
        SCROLLBAR_SetPageSize(o.vbar, rows);
        SCROLLBAR_SetValue(o.vbar, o.top);
    }
    WM_InvalidateWindow(h);
}

void ListSelect(WM_HWIN h, ScrollList& o, int want) {
    // Compares the selection as shown, not the raw sel: going from a vacated position past the end
    // to the last entry reports no change. Notify comes last because the parent may delete the
    // list, and o with it.
    int before = o.Sel();
    o.sel.Set(Selection::Clamp(want, o.Count(), true));
    ListUpdate(h, o);
    if (o.Sel() != before) Notify(h, WM_NOTIFICATION_SEL_CHANGED);
}

void ListIncSel(WM_HWIN h, ScrollList& o) {
    // With nothing selected, Sel() is -1 and the first entry is chosen. On the last entry the
    // clamp keeps the selection, and no change is reported.
    if (o.Count() > 0) ListSelect(h, o, o.Sel() + 1);
}

void ListDecSel(WM_HWIN h, ScrollList& o) {
    // Stops at entry 0, since passing -1 on to ListSelect would clear the selection.
    if (o.Sel() > 0) ListSelect(h, o, o.Sel() - 1);
}

bool ListMessage(WM_MESSAGE* msg, ScrollList& o) {
    switch (msg->MsgId) {
    // The selected row's colours depend on the focus, so it has to be repainted.
    case WM_SET_FOCUS: WM_InvalidateWindow(msg->hWin); return true;
    case WM_SIZE: ListUpdate(msg->hWin, o); return true;
    case WM_NOTIFY_PARENT:
        // The scroll bar was moved: the view follows it.
        if (msg->hWinSrc == o.vbar && msg->Data.v == WM_NOTIFICATION_VALUE_CHANGED) {
            int top = SCROLLBAR_GetValue(o.vbar);
            // Only the view moves here. ListUpdate is not called, as it would scroll back to the
            // selected row.
            if (top != o.top) {
                o.top = top;
                WM_InvalidateWindow(msg->hWin);
            }
        }
        return true;
    case WM_KEY: {
        const auto* k = static_cast<const WM_KEY_INFO*>(msg->Data.p);
        // Other keys, and all keys of a disabled list, are left to the caller.
        if (!WM_IsEnabled(msg->hWin) || (k->Key != GUI_KEY_UP && k->Key != GUI_KEY_DOWN)) {
            return false;
        }
        // A release also counts as handled but moves nothing. After a press the parent may have
        // deleted the list while being notified, so the caller must not touch o again without
        // checking the window.
        if (k->PressedCnt > 0) {
            if (k->Key == GUI_KEY_DOWN) {
                ListIncSel(msg->hWin, o);
            } else {
                ListDecSel(msg->hWin, o);
            }
        }
        return true;
    }
    default: return false;
    }
}

} // namespace kit

using namespace kit;

void WIDGET_SetEffect(WM_HWIN h, const WIDGET_EFFECT* effect) {
    if (auto* w = GetWidgetAs<Widget>(h)) {
        // The pointer is stored, not the effect's data, so the effect must outlive its use by the
        // widget. Null is replaced by the empty effect.
        w->effect = effect ? effect : &WIDGET_Effect_None;
        WM_InvalidateWindow(h);
    }
}

const WIDGET_EFFECT* WIDGET_GetEffect(WM_HWIN h) {
    auto* w = GetWidgetAs<Widget>(h);
    return w ? w->effect : nullptr;
}

const WIDGET_EFFECT* WIDGET_SetDefaultEffect(const WIDGET_EFFECT* effect) {
    const WIDGET_EFFECT* old = defaultEffect;
    // Null keeps the current default, so such a call only reads it.
    if (effect) defaultEffect = effect;
    return old;
}

const WIDGET_EFFECT* WIDGET_GetDefaultEffect(void) {
    return defaultEffect;
}
