// Inside of the widgets: the data every widget has, drawing helpers for the
// two-level panel, notifications and the selection rules of the list widgets.
// Nothing outside core/kit includes this header.
#pragma once

#include "core/kit/DIALOG.h"
#include "core/kit/KitCore.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// Data of every widget.
struct Widget : WidgetObj {
    const WIDGET_EFFECT* effect = nullptr; // null: no frame
};

// Creates the window of a widget at (x0, y0) of `parent` (or unattached) and
// attaches its data. Returns 0 when the window cannot be made.
WM_HWIN CreateWidgetWindow(int x0, int y0, int xSize, int ySize, WM_HWIN parent, U32 winFlags,
                           int id, WM_CALLBACK* cb, std::unique_ptr<WidgetObj> obj);

// The create flags of a widget made from a dialog row: shown.
constexpr U32 kIndirectFlags = WM_CF_SHOW;

// Shades of the two-level panel.
bool IsLight(GUI_COLOR c);
bool IsValid(GUI_COLOR c);
GUI_COLOR Opposite(GUI_COLOR c); // black for a light colour, white for a dark one
// `c`, or the shade opposite to `bg` when `c` is GUI_INVALID_COLOR.
GUI_COLOR Resolve(GUI_COLOR c, GUI_COLOR bg);

// Drawing in window coordinates of the window being painted.
Rect WindowRect(WM_HWIN h); // (0, 0) .. (width - 1, height - 1)
Rect Inset(const Rect& r, int n);
void Fill(const Rect& r, GUI_COLOR c);
void Frame(const Rect& r, GUI_COLOR c);
void DottedFrame(const Rect& r, GUI_COLOR c); // every other pixel: the focus mark
// Draws the effect along the inside of `r` and returns what lies inside it.
Rect DrawEffect(const WIDGET_EFFECT* e, const Rect& r);
int EffectSize(const WIDGET_EFFECT* e);
// Draws one line of text in `r` (clipped to it, and to `within` when given) with the alignment
// flags of GUI.h (horizontal and vertical), transparent, in colour `c`.
void DrawText(const std::string& s, const Rect& r, int align, const GUI_FONT* f, GUI_COLOR c,
              const Rect* within = nullptr);
// The x where a line of the given width starts in `r` under `align`.
int AlignedX(int width, const Rect& r, int align);
int AlignedY(int height, const Rect& r, int align);

// Sends WM_NOTIFY_PARENT with the code to the widget's parent. The parent may
// delete the widget while it handles the notification: the result is false
// then, and the caller must not touch the widget any more.
bool Notify(WM_HWIN h, int code);

// Marks a widget window as transparent (it paints no background of its own).
void SetTransparent(WM_HWIN h, bool on);

// The selection of a list of `count` entries. -1 is no selection. Right after
// the selected entry was deleted, `sel` may stand one past the end: the entry
// shown selected is then the last one, and an entry inserted at that position
// becomes the selected one (so that deleting and inserting at the same place
// replaces the selected entry).
struct Selection {
    int sel = -1;
    bool vacated = false; // the selected entry was deleted and nothing selected since
    void Set(int s);
    // The selected entry, within 0 .. count - 1, or -1.
    int Get(int count) const;
    // The entry `want` clamped to the list: beyond the last entry is the last
    // one; below 0 is -1 (no selection) when `allowNone`, else the first.
    static int Clamp(int want, int count, bool allowNone);
    // Entry `index` was inserted (count is the new count).
    void Inserted(int index, int count);
    // Entry `index` was deleted (count is the new count).
    void Erased(int index, int count);
};

// The first visible row so that `sel` is visible in `rows` rows of `count`.
int ScrollToShow(int top, int sel, int count, int rows);

// The look of list rows: colours by row state (0 not selected, 1 selected,
// 2 selected while the list has the focus).
struct ListLook {
    const GUI_FONT* font = nullptr;
    GUI_COLOR bk[3] = {GUI_WHITE, GUI_BLACK, GUI_BLACK};
    GUI_COLOR fg[3] = {GUI_BLACK, GUI_WHITE, GUI_WHITE};
    int RowHeight() const { return std::max(FontHeight(font), 1); }
};
// Paints the rows from `top` on into `area` (which it fills), the selected one
// inverted.
void PaintRows(const std::vector<std::string>& items, int sel, int top, const Rect& area,
               const ListLook& look, bool focus);
// Number of whole rows that fit into `height` pixels (at least 1).
int RowsIn(int height, const ListLook& look);

// What LISTBOX and LISTVIEW share: a selection over rows, the first row in
// view and the automatic vertical scroll bar.
struct ScrollList : Widget {
    Selection sel;
    int top = 0;
    ListLook look;
    bool autoScrollV = false;
    WM_HWIN vbar = 0;
    virtual int Count() const = 0;
    virtual int HeaderHeight() const { return 0; }
    int Sel() const { return sel.Get(Count()); }
};
// The inside of the list's effect, left of its scroll bar (window coordinates).
Rect ListInner(WM_HWIN h, const ScrollList& o);
// The part of the inside that holds the rows (below a header).
Rect ListRowArea(WM_HWIN h, const ScrollList& o);
// Brings the view and the scroll bar in line with rows and selection, and repaints.
void ListUpdate(WM_HWIN h, ScrollList& o);
// Selects row `want` (clamped; below 0 is none) and reports a change.
void ListSelect(WM_HWIN h, ScrollList& o, int want);
void ListIncSel(WM_HWIN h, ScrollList& o);
void ListDecSel(WM_HWIN h, ScrollList& o);
// Focus, size, scroll-bar moves and the Up/Down keys of a list; true when the
// message was handled.
bool ListMessage(WM_MESSAGE* msg, ScrollList& o);

// `["a","b"]` for the screen dump.
std::string QuoteList(const std::vector<std::string>& items);
// Copies `s` into `buf` of `size` bytes (terminated; cut when too long) and
// returns the number of characters copied. A null `s` (no such widget or
// entry) leaves an empty string, so that a caller never reads what the buffer
// held before.
int CopyOut(const std::string& s, char* buf, int size);
int CopyOut(const std::string* s, char* buf, int size);

} // namespace kit
