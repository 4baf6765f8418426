// LISTVIEW: header, rows of cells, selection and scrolling.
#include "core/kit/LISTVIEW.h"
#include "core/kit/SCROLLBAR.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

// Draws a table of text cells under a header and lets one row be selected. Columns and cell texts
// sit in one object per window; functions given a handle fetch it with Get, and without one they
// change nothing and return 0, -1 or an empty result. Selection, keys and scrolling are left to
// the shared list helpers. Changes to rows, font or scroll mode go through ListUpdate, while
// changes of cells, columns or colours only ask for a repaint. AddColumn and AddRow keep each row
// as long as the column list, which SetItemText relies on.
struct Column {
    std::string title;
    int width;
    int align;
};

struct ViewObj : ScrollList {
    std::vector<Column> cols;
    std::vector<std::vector<std::string>> rows;
    bool grid = false;
    int Count() const override { return static_cast<int>(rows.size()); }
    // Paint gives the two lowest pixel rows to the double line and the rest to the titles. A row
    // height of 13 makes a header of 16: titles in offsets 0 to 13, lines at 14 and 15.
    int HeaderHeight() const override { return look.RowHeight() + 3; }
    const char* Kind() const override { return "LISTVIEW"; }
    void Dump(std::string& out) const override {
        std::vector<std::string> titles;
        for (const Column& c : cols) titles.push_back(c.title);
        out += " columns=" + QuoteList(titles) + " rows=[";
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i) out += ',';
            out += QuoteList(rows[i]);
        }
        out += "] sel=" + std::to_string(Sel()) + " top=" + std::to_string(top);
    }
};

ViewObj* Get(WM_HWIN h) {
    return GetWidgetAs<ViewObj>(h);
}

void Paint(WM_HWIN h, const ViewObj& v) {
    Rect r = WindowRect(h);
    Rect in = ListInner(h, v);
    Fill(Inset(r, EffectSize(v.effect)), v.look.bk[0]);
    int hh = v.HeaderHeight(), rh = v.look.RowHeight();
    // Header: titles over a double line.
    Rect head{in.x0, in.y0, in.x1, in.y0 + hh - 1};
    Fill(head, GUI_WHITE);
    GUI_SetColor(GUI_BLACK);
    GUI_DrawHLine(head.y1, head.x0, head.x1);
    GUI_DrawHLine(head.y1 - 1, head.x0, head.x1);
    bool focus = WM_HasFocus(h) != 0;
    int x = in.x0;
    for (size_t c = 0; c < v.cols.size() && x <= in.x1; ++c) {
        const Column& col = v.cols[c];
        // With x at 0 and a width of 50, the title gets pixels 2 to 47, the divider stands at 49
        // and the next column starts at 50. The right edge is held inside the table, so a column
        // that sticks out is cut rather than dropped.
        Rect cell{x + 2, head.y0, std::min(x + col.width - 3, in.x1), head.y1 - 2};
        DrawText(col.title, cell, col.align | GUI_TA_VCENTER, v.look.font, GUI_BLACK);
        x += col.width;
        if (x - 1 <= in.x1) {
            GUI_SetColor(GUI_BLACK);
            GUI_DrawVLine(x - 1, head.y0, head.y1);
        }
    }
    Rect area = ListRowArea(h, v);
    int sel = v.Sel();
    // A row is drawn if its first pixel lies in the area, so the last one may be cut: 13-pixel
    // rows in an area 30 high give two full rows and 4 pixels of a third.
    for (int i = std::max(v.top, 0), y = area.y0; i < v.Count() && y <= area.y1; ++i, y += rh) {
        // The values equal the LISTVIEW_CI_ indices, so state selects both colours directly.
        int state = i == sel ? (focus ? 2 : 1) : 0;
        Rect row{area.x0, y, area.x1, std::min(y + rh - 1, area.y1)};
        // Unselected rows need no fill of their own, because the whole inside already has bk[0].
        if (state) Fill(row, v.look.bk[state]);
        GUI_COLOR fg = Resolve(v.look.fg[state], v.look.bk[state]);
        const std::vector<std::string>& cells = v.rows[static_cast<size_t>(i)];
        int cx = area.x0;
        for (size_t c = 0; c < v.cols.size() && cx <= area.x1; ++c) {
            const Column& col = v.cols[c];
            if (c < cells.size()) {
                Rect cell{cx + 2, row.y0, std::min(cx + col.width - 3, area.x1), row.y1};
                DrawText(cells[c], cell, col.align, v.look.font, fg);
            }
            cx += col.width;
        }
    }
    // The lines come after the rows, since the fill of a selected row spans the full width and
    // would cover them.
    if (v.grid) {
        GUI_SetColor(GUI_BLACK);
        int gx = area.x0;
        for (const Column& col : v.cols) {
            gx += col.width;
            if (gx - 1 > area.x1) break;
            GUI_DrawVLine(gx - 1, area.y0, area.y1);
        }
    }
    DrawEffect(v.effect, r);
}

} // namespace

void LISTVIEW_Callback(WM_MESSAGE* msg) {
    ViewObj* v = Get(msg->hWin);
    if (v) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *v); return;
        default:
            // ListMessage is asked first about everything except painting; what it declines goes
            // on to WM_DefaultProc.
            if (ListMessage(msg, *v)) return;
            break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN LISTVIEW_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                          int exFlags, int id) {
    (void)exFlags;
    auto obj = std::make_unique<ViewObj>();
    obj->look.font = &GUI_Font13_1;
    obj->effect = defaultEffect;
    return CreateWidgetWindow(x0, y0, xSize, ySize, parent, static_cast<U32>(winFlags), id,
                              LISTVIEW_Callback, std::move(obj));
}

WM_HWIN LISTVIEW_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    return LISTVIEW_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                             kIndirectFlags, info->Flags, info->Id);
}

void LISTVIEW_AddColumn(WM_HWIN h, int width, const char* title, int align) {
    ViewObj* v = Get(h);
    if (!v) return;
    // Only the horizontal bits are kept, as Paint adds the vertical centring of titles itself. A
    // negative width becomes 0, so the next column can never start to the left of this one.
    v->cols.push_back(Column{title ? title : "", std::max(width, 0), align & GUI_TA_HORIZONTAL});
    // Rows that exist already get an empty cell for the new column.
    for (auto& row : v->rows) row.resize(v->cols.size());
    WM_InvalidateWindow(h);
}

void LISTVIEW_AddRow(WM_HWIN h, const GUI_ConstString* texts) {
    ViewObj* v = Get(h);
    if (!v) return;
    std::vector<std::string> row(v->cols.size());
    // Cells after the first null pointer stay empty: with three columns, {"a", null} gives "a",
    // "", "". Texts beyond the number of columns are not read.
    for (size_t c = 0; texts && c < row.size() && texts[c]; ++c) row[c] = texts[c];
    v->rows.push_back(std::move(row));
    // The row must be stored first: the index and the count passed here both include it.
    v->sel.Inserted(v->Count() - 1, v->Count());
    ListUpdate(h, *v);
}

void LISTVIEW_DeleteRow(WM_HWIN h, unsigned index) {
    ViewObj* v = Get(h);
    if (!v || index >= v->rows.size()) return;
    v->rows.erase(v->rows.begin() + static_cast<long>(index));
    // Here the count is the one after the removal, so the row has to be gone from rows before the
    // selection is adjusted.
    v->sel.Erased(static_cast<int>(index), v->Count());
    ListUpdate(h, *v);
}

void LISTVIEW_DeleteAllRows(WM_HWIN h) {
    // Taking the last row each time means that no other row has to move. A handle without a table
    // reports 0 rows, which ends the loop at once.
    while (LISTVIEW_GetNumRows(h) > 0) {
        LISTVIEW_DeleteRow(h, static_cast<unsigned>(LISTVIEW_GetNumRows(h) - 1));
    }
}

int LISTVIEW_GetNumRows(WM_HWIN h) {
    ViewObj* v = Get(h);
    return v ? v->Count() : 0;
}

int LISTVIEW_GetNumColumns(WM_HWIN h) {
    ViewObj* v = Get(h);
    return v ? static_cast<int>(v->cols.size()) : 0;
}

void LISTVIEW_SetItemText(WM_HWIN h, unsigned column, unsigned row, const char* text) {
    ViewObj* v = Get(h);
    if (!v || row >= v->rows.size() || column >= v->cols.size()) return;
    v->rows[row][column] = text ? text : "";
    WM_InvalidateWindow(h);
}

int LISTVIEW_GetItemText(WM_HWIN h, unsigned column, unsigned row, char* buf, int size) {
    ViewObj* v = Get(h);
    bool valid = v && row < v->rows.size() && column < v->cols.size();
    return CopyOut(valid ? &v->rows[row][column] : nullptr, buf, size);
}

void LISTVIEW_SetSel(WM_HWIN h, int sel) {
    if (ViewObj* v = Get(h)) ListSelect(h, *v, sel);
}

int LISTVIEW_GetSel(WM_HWIN h) {
    ViewObj* v = Get(h);
    return v ? v->Sel() : -1;
}

void LISTVIEW_IncSel(WM_HWIN h) {
    ViewObj* v = Get(h);
    if (v) ListIncSel(h, *v);
}

void LISTVIEW_DecSel(WM_HWIN h) {
    ViewObj* v = Get(h);
    if (v) ListDecSel(h, *v);
}

void LISTVIEW_SetColumnWidth(WM_HWIN h, unsigned column, int width) {
    ViewObj* v = Get(h);
    if (!v || column >= v->cols.size()) return;
    v->cols[column].width = std::max(width, 0);
    WM_InvalidateWindow(h);
}

void LISTVIEW_SetTextAlign(WM_HWIN h, unsigned column, int align) {
    ViewObj* v = Get(h);
    if (!v || column >= v->cols.size()) return;
    v->cols[column].align = align & GUI_TA_HORIZONTAL;
    WM_InvalidateWindow(h);
}

void LISTVIEW_SetGridVis(WM_HWIN h, int show) {
    if (ViewObj* v = Get(h)) {
        v->grid = show != 0;
        WM_InvalidateWindow(h);
    }
}

void LISTVIEW_SetAutoScrollV(WM_HWIN h, int on) {
    if (ViewObj* v = Get(h)) {
        v->autoScrollV = on != 0;
        ListUpdate(h, *v);
    }
}

void LISTVIEW_SetFont(WM_HWIN h, const GUI_FONT* font) {
    ViewObj* v = Get(h);
    if (!v || !font) return;
    v->look.font = font;
    // The font decides the row height and so how many rows fit, which is why a repaint alone is
    // not enough.
    ListUpdate(h, *v);
}

void LISTVIEW_SetBkColor(WM_HWIN h, int index, GUI_COLOR color) {
    ViewObj* v = Get(h);
    if (!v || index < 0 || index > 2) return;
    v->look.bk[index] = color;
    WM_InvalidateWindow(h);
}

void LISTVIEW_SetTextColor(WM_HWIN h, int index, GUI_COLOR color) {
    ViewObj* v = Get(h);
    if (!v || index < 0 || index > 2) return;
    v->look.fg[index] = color;
    WM_InvalidateWindow(h);
}
