// EDIT: text, cursor, keys and the scrolled view.
#include "core/kit/EDIT.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

// Holds a line of Latin-1 text with a cursor for an edit window and turns keys into changes of it.
// Keys sent to the window arrive in EDIT_Callback and those from a program in EDIT_AddKey; both
// end in ApplyKey, which edits, asks for a repaint and notifies. The setters change the same
// object directly and notify nobody. Text and cursor must stay in step: 0 <= cursor <= Len() is
// what makes the erase and insert positions valid. Paint also writes to the object, because the
// scroll offset is worked out there.
struct EditObj : Widget {
    std::string text;
    int maxLen = EDIT_MAXLEN_DEFAULT;
    // Index of the character the cursor stands before; Len() means behind the last one. Code that
    // shortens the text has to pull it back.
    int cursor = 0;
    const GUI_FONT* font = nullptr;
    int align = GUI_TA_LEFT | GUI_TA_VCENTER;
    GUI_COLOR bk = GUI_BLACK;
    GUI_COLOR fg = GUI_WHITE;
    // Kept from one paint to the next, so that the view moves only when the cursor would leave it.
    int scroll = 0; // pixels of a long text scrolled out at the left
    int Len() const { return static_cast<int>(text.size()); }
    const char* Kind() const override { return "EDIT"; }
    void Dump(std::string& out) const override {
        out += " text=" + QuoteLatin1(text.c_str()) + " maxlen=" + std::to_string(maxLen) +
               " cursor=" + std::to_string(cursor);
    }
};

// Null when h is not an edit field; callers test for that and then do nothing or return 0.
EditObj* Get(WM_HWIN h) {
    return GetWidgetAs<EditObj>(h);
}

void Paint(WM_HWIN h, EditObj& e) {
    Rect r = WindowRect(h);
    Rect in = Inset(r, EffectSize(e.effect));
    Fill(in, e.bk);
    // Two pixels stay free at the left and right, so text does not touch the frame.
    Rect area{in.x0 + 2, in.y0, in.x1 - 2, in.y1};
    int areaW = area.x1 - area.x0 + 1;
    int width = StringWidth(e.font, e.text.c_str());
    int cursorX = StringWidth(e.font, e.text.c_str(), e.cursor);
    int x;
    // Strictly less: one pixel column must remain for a cursor behind the last character. A text
    // exactly as wide as the area already counts as too long.
    if (width < areaW) {
        e.scroll = 0;
        x = AlignedX(width, area, e.align);
    } else {
        // Too long: while focused, scroll just enough to keep the cursor (and room for it) in
        // view; a field that is not being edited shows the text's start, or its end when it is
        // aligned right (a number padded with blanks keeps its digits and unit in view).
        if (!WM_HasFocus(h))
            e.scroll = (e.align & GUI_TA_HORIZONTAL) == GUI_TA_RIGHT ? width - areaW + 1 : 0;
        else if (cursorX - e.scroll > areaW - 1)
            e.scroll = cursorX - areaW + 1;
        if (cursorX - e.scroll < 0) e.scroll = cursorX;
        // The upper limit leaves that one column for the cursor. With an area of 50 pixels and a
        // text of 80 it is 80 - 50 + 1 = 31; a cursor at the end then lands at 80 - 31 = 49, the
        // last column. This also pulls the view back after the text has become shorter. The limit
        // is at least 1 here, so the range is valid.
        e.scroll = std::clamp(e.scroll, 0, width - areaW + 1);
        x = area.x0 - e.scroll;
    }
    int fh = FontHeight(e.font);
    int y = AlignedY(fh, in, e.align);
    GUI_COLOR fg = Resolve(e.fg, e.bk);
    if (!e.text.empty()) {
        GUI_SetFont(e.font);
        GUI_SetColor(fg);
        GUI_SetTextMode(GUI_TM_TRANS);
        GUI_RECT clip{static_cast<I16>(area.x0), static_cast<I16>(area.y0),
                      static_cast<I16>(area.x1), static_cast<I16>(area.y1)};
        // A scrolled text starts left of the area and may run past its right side; the clip keeps
        // it off the margins and the frame. It is lifted again before the cursor is drawn, which
        // may stand one pixel outside the area.
        GUI_SetClipRect(&clip);
        DrawTextLine(e.text.c_str(), e.Len(), x, y);
        GUI_SetClipRect(nullptr);
    }
    if (WM_HasFocus(h)) {
        // A field too narrow for any text still gets a cursor at its left edge.
        int cx = std::clamp(x + cursorX, area.x0 - 1, std::max(area.x1, area.x0 - 1));
        // Cut to the inside of the frame, for a font higher than the field.
        Fill(Rect{cx, std::max(y, in.y0), cx, std::min(y + fh - 1, in.y1)}, fg);
    }
    DrawEffect(e.effect, r);
}

// Applies one key; true if the key is one an edit field uses.
bool ApplyKey(WM_HWIN h, EditObj& e, int key) {
    // For example -28 becomes 228. Without this, accented characters would fall below 32 and be
    // refused.
    if (key < 0 && key >= -128) key &= 0xFF; // a Latin-1 character passed as a signed char
    bool changed = false;
    switch (key) {
    case GUI_KEY_BACKSPACE:
        if (e.cursor > 0) {
            e.text.erase(static_cast<size_t>(e.cursor - 1), 1);
            --e.cursor;
            changed = true;
        }
        break;
    case GUI_KEY_DELETE:
        if (e.cursor < e.Len()) {
            e.text.erase(static_cast<size_t>(e.cursor), 1);
            changed = true;
        }
        break;
    case GUI_KEY_LEFT: e.cursor = std::max(e.cursor - 1, 0); break;
    case GUI_KEY_RIGHT: e.cursor = std::min(e.cursor + 1, e.Len()); break;
    case GUI_KEY_HOME: e.cursor = 0; break;
    case GUI_KEY_END: e.cursor = e.Len(); break;
    default:
        // Delete (127) has its own case above, so it never gets here to be inserted as text.
        if (key < 32 || key > 255) return false;
        if (e.Len() < e.maxLen) {
            e.text.insert(e.text.begin() + e.cursor, static_cast<char>(key));
            ++e.cursor;
            changed = true;
        }
        break;
    }
    // Reached also when nothing changed, such as backspace at the start or a character typed into
    // a full field: the key still counts as used and does not travel to the parent.
    WM_InvalidateWindow(h);
    if (changed) Notify(h, WM_NOTIFICATION_VALUE_CHANGED);
    return true;
}

} // namespace

void EDIT_Callback(WM_MESSAGE* msg) {
    EditObj* e = Get(msg->hWin);
    if (e) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *e); return;
        // Cursor and scroll position both depend on the focus, so gaining it needs a repaint.
        case WM_SET_FOCUS: WM_InvalidateWindow(msg->hWin); return;
        case WM_KEY: {
            const auto* k = static_cast<const WM_KEY_INFO*>(msg->Data.p);
            if (!WM_IsEnabled(msg->hWin)) break;
            if (k->PressedCnt <= 0) {
                // Releases of the keys an edit field uses end here too.
                int key = k->Key;
                // Delete needs no mention of its own, since 127 lies within 32 .. 255.
                if ((key >= 32 && key <= 255) || key == GUI_KEY_BACKSPACE || key == GUI_KEY_LEFT ||
                    key == GUI_KEY_RIGHT || key == GUI_KEY_HOME || key == GUI_KEY_END)
                    return;
                break;
            }
            if (ApplyKey(msg->hWin, *e, k->Key)) return;
            break;
        }
        default: break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN EDIT_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                      int exFlags, int id, int maxLen) {
    auto obj = std::make_unique<EditObj>();
    // Font and effect are taken over at creation; a later EDIT_SetDefaultFont leaves this field as
    // it is.
    obj->font = defaultEditFont;
    obj->effect = defaultEffect;
    obj->maxLen = maxLen > 0 ? maxLen : EDIT_MAXLEN_DEFAULT;
    // Only the horizontal bits of exFlags count; a vertical alignment can be set later with
    // EDIT_SetTextAlign.
    obj->align = (exFlags & GUI_TA_HORIZONTAL) | GUI_TA_VCENTER;
    return CreateWidgetWindow(x0, y0, xSize, ySize, parent, static_cast<U32>(winFlags), id,
                              EDIT_Callback, std::move(obj));
}

WM_HWIN EDIT_Create(int x0, int y0, int xSize, int ySize, int id, int maxLen, int winFlags) {
    return EDIT_CreateEx(x0, y0, xSize, ySize, WM_HBKWIN, winFlags, 0, id, maxLen);
}

// The row's position is relative to (x0, y0). The callback is ignored: the window always runs
// EDIT_Callback.
WM_HWIN EDIT_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                            WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    return EDIT_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                         kIndirectFlags, info->Flags, info->Id, static_cast<int>(info->Para));
}

void EDIT_SetText(WM_HWIN h, const char* text) {
    EditObj* e = Get(h);
    if (!e) return;
    std::string s = text ? text : "";
    if (static_cast<int>(s.size()) > e->maxLen) s.resize(static_cast<size_t>(e->maxLen));
    // Setting the same text again costs no repaint, unless the cursor has to move to the end.
    if (s == e->text && e->cursor == e->Len()) return;
    e->text = std::move(s);
    e->cursor = e->Len();
    WM_InvalidateWindow(h);
}

void EDIT_GetText(WM_HWIN h, char* buf, int size) {
    EditObj* e = Get(h);
    CopyOut(e ? &e->text : nullptr, buf, size);
}

int EDIT_GetNumChars(WM_HWIN h) {
    EditObj* e = Get(h);
    return e ? e->Len() : 0;
}

void EDIT_SetMaxLen(WM_HWIN h, int maxLen) {
    EditObj* e = Get(h);
    if (!e || maxLen < 1) return;
    e->maxLen = maxLen;
    if (e->Len() > maxLen) e->text.resize(static_cast<size_t>(maxLen));
    // With 10 characters, the cursor at 8 and a new maximum of 5, the cursor moves to 5, the new
    // end.
    e->cursor = std::min(e->cursor, e->Len());
    WM_InvalidateWindow(h);
}

int EDIT_GetMaxLen(WM_HWIN h) {
    EditObj* e = Get(h);
    return e ? e->maxLen : 0;
}

// Works without the focus and on a disabled field too, as those conditions apply only to WM_KEY.
// Changes are notified as for a typed key.
void EDIT_AddKey(WM_HWIN h, int key) {
    if (EditObj* e = Get(h)) ApplyKey(h, *e, key);
}

void EDIT_SetCursorAtChar(WM_HWIN h, int pos) {
    EditObj* e = Get(h);
    if (!e) return;
    e->cursor = std::clamp(pos, 0, e->Len());
    WM_InvalidateWindow(h);
}

int EDIT_GetCursorCharPos(WM_HWIN h) {
    EditObj* e = Get(h);
    return e ? e->cursor : 0;
}

void EDIT_SetTextAlign(WM_HWIN h, int align) {
    EditObj* e = Get(h);
    if (!e) return;
    e->align = align & (GUI_TA_HORIZONTAL | GUI_TA_VERTICAL);
    // GUI_TA_TOP is 0 and cannot be told from a missing vertical flag, so it gives a centred text
    // as well.
    if (!(align & GUI_TA_VERTICAL)) e->align |= GUI_TA_VCENTER;
    WM_InvalidateWindow(h);
}

void EDIT_SetFont(WM_HWIN h, const GUI_FONT* font) {
    EditObj* e = Get(h);
    if (!e || !font) return;
    e->font = font;
    WM_InvalidateWindow(h);
}

void EDIT_SetBkColor(WM_HWIN h, int index, GUI_COLOR color) {
    EditObj* e = Get(h);
    if (!e || index < 0 || index > 1) return;
    e->bk = color;
    WM_InvalidateWindow(h);
}

void EDIT_SetTextColor(WM_HWIN h, int index, GUI_COLOR color) {
    EditObj* e = Get(h);
    if (!e || index < 0 || index > 1) return;
    e->fg = color;
    WM_InvalidateWindow(h);
}

void EDIT_SetDefaultFont(const GUI_FONT* font) {
    if (font) defaultEditFont = font;
}

const GUI_FONT* EDIT_GetDefaultFont(void) {
    return defaultEditFont;
}
