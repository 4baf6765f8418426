// SCROLLBAR: arrow boxes, track and thumb; attached bars keep to their edge.
#include "core/kit/SCROLLBAR.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

// Draws a scroll bar and keeps its value between 0 and numItems less pageSize. Keys and the public
// calls that change the value or the counts end in SetValue, whose report flag tells a requested
// change from a mere correction after the counts changed. Paint works out the thumb from the
// counts and the value each time, so no geometry is stored. Bars made by SCROLLBAR_CreateAttached
// are also placed by LayoutAttached, which runs when such a bar is added or deleted and takes the
// parent's other bar into account.
struct BarObj : Widget {
    bool vertical = false;
    bool attached = false;
    // Set while WM_DELETE is handled, so that the layout leaves out a bar that may still be among
    // the parent's children.
    bool dying = false;
    int numItems = 100;
    int pageSize = 10;
    int value = 0;
    // 100 items with a page of 10 give 90. A page that holds all items gives 0, which pins the
    // value there.
    int MaxValue() const { return std::max(0, numItems - pageSize); }
    const char* Kind() const override { return "SCROLLBAR"; }
    void Dump(std::string& out) const override {
        out += " value=" + std::to_string(value) + " numitems=" + std::to_string(numItems) +
               " pagesize=" + std::to_string(pageSize);
        out += vertical ? " vertical=1" : " vertical=0";
    }
};

BarObj* Get(WM_HWIN h) {
    return GetWidgetAs<BarObj>(h);
}

// Places the attached bars of `parent` along its edges.
void LayoutAttached(WM_HWIN parent) {
    WM_HWIN v = 0, hz = 0;
    for (WM_HWIN c = WM_GetFirstChild(parent); c; c = WM_GetNextSibling(c)) {
        BarObj* b = Get(c);
        if (!b || !b->attached || b->dying) continue;
        (b->vertical ? v : hz) = c;
    }
    int w = WM_GetWindowSizeX(parent), ht = WM_GetWindowSizeY(parent);
    int bw = SCROLLBAR_DEFAULT_WIDTH;
    // In a parent of 100 by 80 with both bars, the vertical one gets x 90 and height 70, the
    // horizontal one y 70 and width 90. A lone vertical bar gets the full 80.
    if (v) {
        WM_MoveTo(v, w - bw, 0);
        WM_SetSize(v, bw, hz ? ht - bw : ht);
    }
    if (hz) {
        WM_MoveTo(hz, 0, ht - bw);
        WM_SetSize(hz, v ? w - bw : w, bw);
    }
}

void Arrow(int cx, int cy, int dir, bool vertical) {
    // A small filled triangle pointing back (dir -1) or on (dir +1).
    GUI_SetColor(GUI_BLACK);
    // Three strokes of 1, 3 and 5 pixels. The first is the tip, one pixel from the centre in
    // direction dir; the last is the base on the other side.
    for (int i = 0; i < 3; ++i) {
        int along = dir * (1 - i), across = i;
        if (vertical) {
            GUI_DrawHLine(cy + along, cx - across, cx + across);
        } else {
            GUI_DrawVLine(cx + along, cy - across, cy + across);
        }
    }
}

void Paint(WM_HWIN h, const BarObj& b) {
    Rect r = WindowRect(h);
    Fill(r, GUI_WHITE);
    Frame(r, GUI_BLACK);
    int len = b.vertical ? r.y1 - r.y0 + 1 : r.x1 - r.x0 + 1;
    int thick = b.vertical ? r.x1 - r.x0 + 1 : r.y1 - r.y0 + 1;
    // The arrow boxes are square unless the bar is short: at length 20 and thickness 10 each gets
    // 20 / 3 = 6, which leaves 8 for the track.
    int box = std::min(thick, len / 3);
    int track0 = box, track1 = len - box - 1; // along the bar
    GUI_SetColor(GUI_BLACK);
    if (b.vertical) {
        GUI_DrawHLine(box - 1, r.x0, r.x1);
        GUI_DrawHLine(len - box, r.x0, r.x1);
        Arrow((r.x0 + r.x1) / 2, box / 2, -1, true);
        Arrow((r.x0 + r.x1) / 2, len - 1 - box / 2, 1, true);
    } else {
        GUI_DrawVLine(box - 1, r.y0, r.y1);
        GUI_DrawVLine(len - box, r.y0, r.y1);
        Arrow(box / 2, (r.y0 + r.y1) / 2, -1, false);
        Arrow(len - 1 - box / 2, (r.y0 + r.y1) / 2, 1, false);
    }
    int track = track1 - track0 + 1;
    // Too short for a thumb; the frame and arrows drawn so far remain.
    if (track < 3) return;
    // The thumb fills the track when all items fit on the page or there are none.
    int thumb = track;
    if (b.numItems > 0 && b.pageSize < b.numItems) {
        // In 64 bits: the counts may be as large as an int holds.
        long long share = static_cast<long long>(track) * std::max(b.pageSize, 1) / b.numItems;
        // On a track of 80, a page of 10 in 100 items gives 8 pixels; a page of 5 would give 4 and
        // is raised to 6. The min keeps the lower bound within a track shorter than 6.
        thumb = static_cast<int>(std::clamp<long long>(share, std::min(6, track), track));
    }
    // The thumb travels over what it leaves free of the track: with track 80, thumb 8 and value 45
    // of 90, pos is 72 * 45 / 90 = 36. The test also prevents a division by zero.
    int pos = b.MaxValue() > 0
                  ? static_cast<int>(static_cast<long long>(track - thumb) * b.value / b.MaxValue())
                  : 0;
    // Leaves one pixel free at each end of the thumb's share, so it doesn't touch the arrow boxes.
    int a = track0 + pos + 1, z = track0 + pos + thumb - 2;
    if (z < a) z = a;
    if (b.vertical) {
        Fill(Rect{r.x0 + 2, a, r.x1 - 2, z}, GUI_BLACK);
    } else {
        Fill(Rect{a, r.y0 + 2, z, r.y1 - 2}, GUI_BLACK);
    }
}

void SetValue(WM_HWIN h, BarObj& b, int v, bool report) {
    v = std::clamp(v, 0, b.MaxValue());
    // Returns without a repaint, so callers that changed something else must invalidate the window
    // themselves.
    if (v == b.value) return;
    b.value = v;
    WM_InvalidateWindow(h);
    if (report) Notify(h, WM_NOTIFICATION_VALUE_CHANGED);
}

} // namespace

void SCROLLBAR_Callback(WM_MESSAGE* msg) {
    BarObj* b = Get(msg->hWin);
    if (b) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *b); return;
        case WM_DELETE:
            if (b->attached) {
                // Must precede the layout, which would otherwise still reserve the corner for this
                // bar. The remaining bar then grows to the full edge.
                b->dying = true;
                LayoutAttached(WM_GetParent(msg->hWin));
            }
            return;
        case WM_KEY: {
            const auto* k = static_cast<const WM_KEY_INFO*>(msg->Data.p);
            int step = 0;
            if (k->Key == GUI_KEY_UP || k->Key == GUI_KEY_LEFT) step = -1;
            if (k->Key == GUI_KEY_DOWN || k->Key == GUI_KEY_RIGHT) step = 1;
            if (step && WM_IsEnabled(msg->hWin)) {
                if (k->PressedCnt > 0) SetValue(msg->hWin, *b, b->value + step, true);
                return;
            }
            break;
        }
        default: break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN SCROLLBAR_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                           int exFlags, int id) {
    auto obj = std::make_unique<BarObj>();
    // The direction is read only here; no call changes it later.
    obj->vertical = (exFlags & SCROLLBAR_CF_VERTICAL) != 0;
    return CreateWidgetWindow(x0, y0, xSize, ySize, parent, static_cast<U32>(winFlags), id,
                              SCROLLBAR_Callback, std::move(obj));
}

WM_HWIN SCROLLBAR_Create(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int id, int winFlags,
                         int specialFlags) {
    return SCROLLBAR_CreateEx(x0, y0, xSize, ySize, parent, winFlags, specialFlags, id);
}

WM_HWIN SCROLLBAR_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                 WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    return SCROLLBAR_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                              kIndirectFlags, info->Flags, info->Id);
}

WM_HWIN SCROLLBAR_CreateAttached(WM_HWIN parent, int specialFlags) {
    if (!WM_IsWindow(parent)) return 0;
    WM_HWIN h = SCROLLBAR_CreateEx(0, 0, SCROLLBAR_DEFAULT_WIDTH, SCROLLBAR_DEFAULT_WIDTH, parent,
                                   WM_CF_SHOW, specialFlags, 0);
    if (BarObj* b = Get(h)) {
        // Must be set before the layout, which skips bars that are not attached. The size given at
        // creation is only provisional, and a bar attached earlier is shortened in the same pass
        // if the two now meet.
        b->attached = true;
        LayoutAttached(parent);
    }
    return h;
}

void SCROLLBAR_SetNumItems(WM_HWIN h, int numItems) {
    BarObj* b = Get(h);
    if (!b) return;
    b->numItems = std::max(numItems, 0);
    // Clamps the old value into the new range without a report: with a page of 10, going from 100
    // to 50 items turns 70 into 40.
    SetValue(h, *b, b->value, false);
    // Needed even if the value stayed the same, because the thumb's size depends on the counts.
    WM_InvalidateWindow(h);
}

int SCROLLBAR_GetNumItems(WM_HWIN h) {
    BarObj* b = Get(h);
    return b ? b->numItems : 0;
}

void SCROLLBAR_SetPageSize(WM_HWIN h, int pageSize) {
    BarObj* b = Get(h);
    if (!b) return;
    // A page of 0 is allowed: the value may then reach numItems, and Paint sizes the thumb as for
    // a page of 1.
    b->pageSize = std::max(pageSize, 0);
    SetValue(h, *b, b->value, false);
    WM_InvalidateWindow(h);
}

int SCROLLBAR_GetPageSize(WM_HWIN h) {
    BarObj* b = Get(h);
    return b ? b->pageSize : 0;
}

void SCROLLBAR_SetValue(WM_HWIN h, int value) {
    if (BarObj* b = Get(h)) SetValue(h, *b, value, true);
}

int SCROLLBAR_GetValue(WM_HWIN h) {
    BarObj* b = Get(h);
    return b ? b->value : 0;
}

void SCROLLBAR_AddValue(WM_HWIN h, int add) {
    BarObj* b = Get(h);
    if (!b) return;
    // The sum is clamped into the range anyway; do it in 64 bits so that it cannot overflow.
    long long v = std::clamp<long long>(static_cast<long long>(b->value) + add, 0, b->MaxValue());
    // The value now lies within the range, so the narrowing cast loses nothing.
    SetValue(h, *b, static_cast<int>(v), true);
}

void SCROLLBAR_Inc(WM_HWIN h) {
    SCROLLBAR_AddValue(h, 1);
}

void SCROLLBAR_Dec(WM_HWIN h) {
    SCROLLBAR_AddValue(h, -1);
}

int SCROLLBAR_GetDefaultWidth(void) {
    return SCROLLBAR_DEFAULT_WIDTH;
}
