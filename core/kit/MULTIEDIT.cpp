// MULTIEDIT: word wrap, the view and editing.
#include "core/kit/MULTIEDIT.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

// Shows and edits a text of several lines, held as one string with the cursor as a byte offset
// into it. The division into lines is not stored: Wrap works it out again for the present width
// whenever painting, scrolling or cursor movement needs it, and topLine is an index into that
// result. Keys from MULTIEDIT_Callback and MULTIEDIT_AddKey meet in ApplyKey, which edits the
// text, brings the cursor into view, asks for a repaint and reports a changed text. A read-only
// field branches off there and only scrolls.
struct Line {
    // Byte offset and length in the text. The '\n' or blank at which a line was broken belongs to
    // no line, so the next start may be one more than start + len.
    int start, len;
};

struct MultiObj : Widget {
    std::string text;
    bool readOnly = false;
    bool wrap = true;
    int maxChars = 0;
    // Kept within 0 .. Len(), where Len() is the place after the last character; code that
    // shortens the text has to pull it back.
    int cursor = 0;
    int topLine = 0;
    const GUI_FONT* font = &GUI_Font13_1;
    GUI_COLOR bk[2] = {GUI_WHITE, GUI_WHITE};
    GUI_COLOR fg[2] = {GUI_BLACK, GUI_BLACK};
    int Len() const { return static_cast<int>(text.size()); }
    const char* Kind() const override { return "MULTIEDIT"; }
    void Dump(std::string& out) const override {
        out += " text=" + QuoteLatin1(text.c_str());
        out += readOnly ? " readonly=1" : " readonly=0";
        out += " cursor=" + std::to_string(cursor) + " top=" + std::to_string(topLine);
    }
};

MultiObj* Get(WM_HWIN h) {
    return GetWidgetAs<MultiObj>(h);
}

Rect TextArea(WM_HWIN h, const MultiObj& m) {
    return Inset(Inset(WindowRect(h), EffectSize(m.effect)), 2);
}

int Width(const MultiObj& m, int start, int len) {
    return StringWidth(m.font, m.text.c_str() + start, len);
}

// Splits the text at each '\n' into paragraphs and fills lines from each one. The result has at
// least one line and its starts ascend, which LineOf depends on. If five equally wide characters
// fit, "ab cdef" gives {0,2} and {3,4}: the blank at offset 2 is dropped.
std::vector<Line> Wrap(const MultiObj& m, int width) {
    std::vector<Line> lines;
    int n = m.Len();
    int pos = 0;
    while (true) {
        int end = pos;
        while (end < n && m.text[static_cast<size_t>(end)] != '\n') ++end;
        // The paragraph pos .. end.
        int p = pos;
        // The test stands at the end so that an empty paragraph still yields a line: "a\n\nb"
        // gives {0,1}, {2,0} and {3,1}.
        do {
            // k ends up as the first character that no longer fits, or as end. The search for a
            // blank starts at k itself, so a blank just past the edge also serves as a break:
            // "abcde fg" at five characters breaks at offset 5 and keeps "abcde" whole.
            int k = p;
            if (m.wrap) {
                while (k < end && Width(m, p, k + 1 - p) <= width) ++k;
            } else {
                k = end;
            }
            if (k >= end) {
                lines.push_back(Line{p, end - p});
                p = end;
                break;
            }
            // Break after the last blank that fits, else where the line is full.
            int b = k;
            while (b > p && m.text[static_cast<size_t>(b)] != ' ') --b;
            if (b > p) {
                lines.push_back(Line{p, b - p});
                p = b + 1;
            } else {
                // In a field narrower than one character k is still p. Taking at least one
                // character moves p on; without that the loop would never end.
                int cut = std::max(k, p + 1);
                lines.push_back(Line{p, cut - p});
                p = cut;
            }
        } while (p < end);
        if (end >= n) break;
        pos = end + 1;
        // A '\n' at the very end opens an empty last line, where the cursor can stand: "a\n" gives
        // {0,1} and {2,0}.
        if (pos == n) {
            lines.push_back(Line{n, 0});
            break;
        }
    }
    if (lines.empty()) lines.push_back(Line{0, 0});
    return lines;
}

int LineOf(const std::vector<Line>& lines, int offset) {
    int found = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[static_cast<size_t>(i)].start <= offset) found = i;
    }
    return found;
}

int VisibleLines(WM_HWIN h, const MultiObj& m) {
    Rect a = TextArea(h, m);
    // Counts whole lines only: 40 pixels at a font height of 13 give 3. The inner max prevents a
    // division by zero, the outer one keeps the count at 1 or more in a very low field.
    return std::max(1, (a.y1 - a.y0 + 1) / std::max(FontHeight(m.font), 1));
}

void KeepCursorVisible(WM_HWIN h, MultiObj& m) {
    Rect a = TextArea(h, m);
    std::vector<Line> lines = Wrap(m, a.x1 - a.x0 + 1);
    int line = LineOf(lines, m.cursor);
    int rows = VisibleLines(h, m);
    m.topLine = ScrollToShow(m.topLine, line, static_cast<int>(lines.size()), rows);
}

void Paint(WM_HWIN h, const MultiObj& m) {
    Rect r = WindowRect(h);
    int state = m.readOnly ? 1 : 0;
    Fill(Inset(r, EffectSize(m.effect)), m.bk[state]);
    Rect a = TextArea(h, m);
    GUI_COLOR fg = Resolve(m.fg[state], m.bk[state]);
    std::vector<Line> lines = Wrap(m, a.x1 - a.x0 + 1);
    int lh = FontHeight(m.font);
    int cursorLine = LineOf(lines, m.cursor);
    for (int i = std::max(m.topLine, 0), y = a.y0; i < static_cast<int>(lines.size()) && y <= a.y1;
         ++i, y += lh) {
        const Line& l = lines[static_cast<size_t>(i)];
        Rect row{a.x0, y, a.x1, std::min(y + lh - 1, a.y1)};
        std::string shown = m.text.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.len));
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        DrawText(shown, row, GUI_TA_LEFT, m.font, fg);
        if (!m.readOnly && WM_HasFocus(h) && i == cursorLine) {
            // Measured on the stored text, not on the trimmed copy, so the cursor moves on as
            // blanks are typed. It may lie beyond l.len when the blank before it was used up by a
            // line break, hence the limit at the right edge below.
            int cx = a.x0 + Width(m, l.start, m.cursor - l.start);
            Fill(Rect{std::min(cx, a.x1), row.y0, std::min(cx, a.x1), row.y1}, fg);
        }
    }
    DrawEffect(m.effect, r);
}

void MoveLine(WM_HWIN h, MultiObj& m, int dir) {
    Rect a = TextArea(h, m);
    std::vector<Line> lines = Wrap(m, a.x1 - a.x0 + 1);
    int line = LineOf(lines, m.cursor);
    int target = std::clamp(line + dir, 0, static_cast<int>(lines.size()) - 1);
    if (target == line) return;
    const Line& from = lines[static_cast<size_t>(line)];
    const Line& to = lines[static_cast<size_t>(target)];
    // The column is kept in characters, not pixels, and is cut to the target line: from column 6
    // to a line of length 3, the cursor lands at its end. The old column is not remembered for the
    // next move.
    m.cursor = to.start + std::min(m.cursor - from.start, to.len);
}

// Applies one key; true if the key is one the field uses.
bool ApplyKey(WM_HWIN h, MultiObj& m, int key) {
    // Characters above 127 may arrive as negative values from a signed char; -28 becomes 228.
    if (key < 0 && key >= -128) key &= 0xFF;
    if (m.readOnly) {
        if (key != GUI_KEY_UP && key != GUI_KEY_DOWN) return false;
        Rect a = TextArea(h, m);
        int count = static_cast<int>(Wrap(m, a.x1 - a.x0 + 1).size());
        int maxTop = std::max(0, count - VisibleLines(h, m));
        // The key counts as used even when the view already stands at its first or last position,
        // so it does not travel on.
        m.topLine = std::clamp(m.topLine + (key == GUI_KEY_DOWN ? 1 : -1), 0, maxTop);
        WM_InvalidateWindow(h);
        return true;
    }
    bool changed = false;
    switch (key) {
    case GUI_KEY_BACKSPACE:
        if (m.cursor > 0) {
            m.text.erase(static_cast<size_t>(--m.cursor), 1);
            changed = true;
        }
        break;
    case GUI_KEY_DELETE:
        if (m.cursor < m.Len()) {
            m.text.erase(static_cast<size_t>(m.cursor), 1);
            changed = true;
        }
        break;
    case GUI_KEY_LEFT: m.cursor = std::max(m.cursor - 1, 0); break;
    case GUI_KEY_RIGHT: m.cursor = std::min(m.cursor + 1, m.Len()); break;
    case GUI_KEY_UP: MoveLine(h, m, -1); break;
    case GUI_KEY_DOWN: MoveLine(h, m, 1); break;
    default: {
        // Keys that are neither printable nor handled above are refused before anything has
        // changed, which leaves them to the caller.
        if (key != GUI_KEY_ENTER && (key < 32 || key > 255)) return false;
        // A full field still uses the key, but the text stays as it is and no change is reported.
        if (m.maxChars > 0 && m.Len() >= m.maxChars) break;
        char c = key == GUI_KEY_ENTER ? '\n' : static_cast<char>(key);
        m.text.insert(m.text.begin() + m.cursor, c);
        ++m.cursor;
        changed = true;
        break;
    }
    }
    KeepCursorVisible(h, m);
    WM_InvalidateWindow(h);
    // Comes last, so that whoever receives the report finds text, cursor and view already settled.
    if (changed) Notify(h, WM_NOTIFICATION_VALUE_CHANGED);
    return true;
}

} // namespace

void MULTIEDIT_Callback(WM_MESSAGE* msg) {
    MultiObj* m = Get(msg->hWin);
    if (m) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *m); return;
        // The cursor is drawn only while the field has the focus, so gaining or losing it needs a
        // repaint.
        case WM_SET_FOCUS: WM_InvalidateWindow(msg->hWin); return;
        case WM_KEY: {
            const auto* k = static_cast<const WM_KEY_INFO*>(msg->Data.p);
            if (!WM_IsEnabled(msg->hWin)) break;
            if (k->PressedCnt <= 0) {
                // Releases are held back like the presses they belong to. While editable, the
                // field keeps all of them except Escape and Tab; while read-only, just those of Up
                // and Down.
                if (!m->readOnly || k->Key == GUI_KEY_UP || k->Key == GUI_KEY_DOWN) {
                    if (k->Key == GUI_KEY_ESCAPE || k->Key == GUI_KEY_TAB) break;
                    return;
                }
                break;
            }
            if (ApplyKey(msg->hWin, *m, k->Key)) return;
            break;
        }
        default: break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN MULTIEDIT_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                           int exFlags, int id, int bufferSize, const char* text) {
    auto obj = std::make_unique<MultiObj>();
    obj->effect = defaultEffect;
    obj->readOnly = (exFlags & MULTIEDIT_CF_READONLY) != 0;
    // The buffer size counts the terminator: 100 allows 99 characters. Sizes of 1 or less mean no
    // limit.
    obj->maxChars = bufferSize > 1 ? bufferSize - 1 : 0;
    WM_HWIN h = CreateWidgetWindow(x0, y0, xSize, ySize, parent, static_cast<U32>(winFlags), id,
                                   MULTIEDIT_Callback, std::move(obj));
    // The text is set only now because placing the cursor needs the window's size; the limit set
    // above already applies to it.
    if (h && text) MULTIEDIT_SetText(h, text);
    return h;
}

WM_HWIN MULTIEDIT_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                 WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    return MULTIEDIT_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                              kIndirectFlags, info->Flags, info->Id, 0, nullptr);
}

void MULTIEDIT_SetText(WM_HWIN h, const char* text) {
    MultiObj* m = Get(h);
    if (!m) return;
    m->text = text ? text : "";
    if (m->maxChars > 0 && m->Len() > m->maxChars) m->text.resize(static_cast<size_t>(m->maxChars));
    m->cursor = m->Len();
    m->topLine = 0;
    // With the cursor at the end, an editable field is scrolled to the cursor again, while a
    // read-only one stays at its first line.
    if (!m->readOnly) KeepCursorVisible(h, *m);
    WM_InvalidateWindow(h);
}

void MULTIEDIT_GetText(WM_HWIN h, char* buf, int size) {
    MultiObj* m = Get(h);
    CopyOut(m ? &m->text : nullptr, buf, size);
}

int MULTIEDIT_GetTextSize(WM_HWIN h) {
    MultiObj* m = Get(h);
    return m ? m->Len() + 1 : 0;
}

void MULTIEDIT_AddText(WM_HWIN h, const char* text) {
    MultiObj* m = Get(h);
    if (!m || !text) return;
    // Goes through SetText, so the limit applies to the joined text, the cursor moves to the end
    // and a read-only view returns to the top.
    std::string s = m->text + text;
    MULTIEDIT_SetText(h, s.c_str());
}

void MULTIEDIT_AddKey(WM_HWIN h, int key) {
    // Takes the same path as a key press, including the report of a change, but does not ask
    // whether the window is enabled.
    if (MultiObj* m = Get(h)) ApplyKey(h, *m, key);
}

void MULTIEDIT_SetReadOnly(WM_HWIN h, int on) {
    MultiObj* m = Get(h);
    if (!m) return;
    m->readOnly = on != 0;
    WM_InvalidateWindow(h);
}

void MULTIEDIT_SetMaxNumChars(WM_HWIN h, int maxNumChars) {
    MultiObj* m = Get(h);
    if (!m) return;
    m->maxChars = std::max(maxNumChars, 0);
    if (m->maxChars > 0 && m->Len() > m->maxChars) {
        m->text.resize(static_cast<size_t>(m->maxChars));
        // A cursor left beyond the shortened text would make the next insertion or deletion use an
        // offset outside the string.
        m->cursor = std::min(m->cursor, m->Len());
    }
    WM_InvalidateWindow(h);
}

void MULTIEDIT_SetWrapWord(WM_HWIN h) {
    if (MultiObj* m = Get(h)) {
        m->wrap = true;
        WM_InvalidateWindow(h);
    }
}

void MULTIEDIT_SetWrapNone(WM_HWIN h) {
    if (MultiObj* m = Get(h)) {
        m->wrap = false;
        WM_InvalidateWindow(h);
    }
}

void MULTIEDIT_SetFont(WM_HWIN h, const GUI_FONT* font) {
    MultiObj* m = Get(h);
    if (!m || !font) return;
    m->font = font;
    WM_InvalidateWindow(h);
}

void MULTIEDIT_SetBkColor(WM_HWIN h, int index, GUI_COLOR color) {
    MultiObj* m = Get(h);
    if (!m || index < 0 || index > 1) return;
    m->bk[index] = color;
    WM_InvalidateWindow(h);
}

void MULTIEDIT_SetTextColor(WM_HWIN h, int index, GUI_COLOR color) {
    MultiObj* m = Get(h);
    if (!m || index < 0 || index > 1) return;
    m->fg[index] = color;
    WM_InvalidateWindow(h);
}

void MULTIEDIT_SetCursorOffset(WM_HWIN h, int offset) {
    MultiObj* m = Get(h);
    if (!m) return;
    m->cursor = std::clamp(offset, 0, m->Len());
    KeepCursorVisible(h, *m);
    WM_InvalidateWindow(h);
}

int MULTIEDIT_GetCursorCharPos(WM_HWIN h) {
    MultiObj* m = Get(h);
    return m ? m->cursor : 0;
}

int MULTIEDIT_GetNumLines(WM_HWIN h) {
    MultiObj* m = Get(h);
    if (!m) return 0;
    Rect a = TextArea(h, *m);
    return static_cast<int>(Wrap(*m, a.x1 - a.x0 + 1).size());
}

int MULTIEDIT_GetNumVisibleLines(WM_HWIN h) {
    MultiObj* m = Get(h);
    return m ? VisibleLines(h, *m) : 0;
}

int MULTIEDIT_ScrollLines(WM_HWIN h, int n) {
    MultiObj* m = Get(h);
    if (!m) return 0;
    // With 10 lines of which 4 fit, the top can reach 6; from 5, a scroll by 3 stops there and
    // returns 6.
    int maxTop = std::max(0, MULTIEDIT_GetNumLines(h) - VisibleLines(h, *m));
    int top = std::clamp(m->topLine + n, 0, maxTop);
    if (top != m->topLine) {
        m->topLine = top;
        WM_InvalidateWindow(h);
    }
    return top;
}

int MULTIEDIT_GetTopLine(WM_HWIN h) {
    MultiObj* m = Get(h);
    return m ? m->topLine : 0;
}
