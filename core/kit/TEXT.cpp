// TEXT: aligned static text.
#include "core/kit/TEXT.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

// Shows static text of one or more lines, split at newline characters. The setters store a
// property and invalidate the window; Paint splits and places the text anew each time, so no line
// layout has to be kept in step with the text or font. The widget handles WM_PAINT itself and
// leaves every other message to WM_DefaultProc.
struct TextObj : Widget {
    std::string text;
    const GUI_FONT* font = &GUI_Font13_1;
    int align = GUI_TA_LEFT;
    GUI_COLOR bk = GUI_INVALID_COLOR;
    GUI_COLOR fg = GUI_BLACK;
    const char* Kind() const override { return "TEXT"; }
    void Dump(std::string& out) const override { out += " text=" + QuoteLatin1(text.c_str()); }
};

TextObj* Get(WM_HWIN h) {
    return GetWidgetAs<TextObj>(h);
}

void Paint(WM_HWIN h, const TextObj& t) {
    Rect r = WindowRect(h);
    Fill(r, t.bk);
    std::vector<std::string> lines;
    size_t start = 0;
    // Yields at least one line, even for empty text. A newline at the end adds an empty last line,
    // which counts in the height: "a\n" gives two lines.
    while (true) {
        size_t end = t.text.find('\n', start);
        // For "ab\ncd" the first pass takes 2 characters from 0 and the second starts at 3. There
        // find returns npos, which substr takes as "up to the end".
        lines.push_back(t.text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    int lineH = FontHeight(t.font);
    // The lines are aligned vertically as one block, so y is the top of the first line.
    int y = AlignedY(lineH * static_cast<int>(lines.size()), r, t.align);
    GUI_COLOR fg = Resolve(t.fg, IsValid(t.bk) ? t.bk : GUI_WHITE);
    for (const std::string& line : lines) {
        // Passes on only the horizontal part, because the vertical one is already contained in y.
        DrawText(line, Rect{r.x0, y, r.x1, y + lineH - 1}, t.align & GUI_TA_HORIZONTAL, t.font, fg);
        y += lineH;
    }
}

} // namespace

void TEXT_Callback(WM_MESSAGE* msg) {
    TextObj* t = Get(msg->hWin);
    if (t && msg->MsgId == WM_PAINT) {
        Paint(msg->hWin, *t);
        return;
    }
    WM_DefaultProc(msg);
}

WM_HWIN TEXT_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                      int exFlags, int id, const char* text) {
    auto obj = std::make_unique<TextObj>();
    obj->text = text ? text : "";
    // Keeps just the alignment bits; anything else in exFlags is dropped.
    obj->align = exFlags & (GUI_TA_HORIZONTAL | GUI_TA_VERTICAL);
    return CreateWidgetWindow(x0, y0, xSize, ySize, parent,
                              static_cast<U32>(winFlags) | WM_CF_HASTRANS, id, TEXT_Callback,
                              std::move(obj));
}

WM_HWIN TEXT_Create(int x0, int y0, int xSize, int ySize, int id, int winFlags, const char* text,
                    int align) {
    // The alignment travels in the exFlags argument, and the parent is the background window.
    return TEXT_CreateEx(x0, y0, xSize, ySize, WM_HBKWIN, winFlags, align, id, text);
}

WM_HWIN TEXT_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                            WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    // In a dialog row the flags hold the alignment and the name is the text to show.
    return TEXT_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                         kIndirectFlags, info->Flags, info->Id, info->pName);
}

void TEXT_SetText(WM_HWIN h, const char* text) {
    TextObj* t = Get(h);
    if (!t) return;
    std::string s = text ? text : "";
    // Equal text causes no repaint, so a caller may set it repeatedly at little cost. Null counts
    // as empty text.
    if (s == t->text) return;
    t->text = std::move(s);
    WM_InvalidateWindow(h);
}

int TEXT_GetText(WM_HWIN h, char* buf, int size) {
    TextObj* t = Get(h);
    return CopyOut(t ? &t->text : nullptr, buf, size);
}

void TEXT_SetFont(WM_HWIN h, const GUI_FONT* font) {
    TextObj* t = Get(h);
    // A null font is refused, so Paint can count on having one.
    if (!t || !font) return;
    t->font = font;
    WM_InvalidateWindow(h);
}

const GUI_FONT* TEXT_GetFont(WM_HWIN h) {
    TextObj* t = Get(h);
    return t ? t->font : nullptr;
}

void TEXT_SetTextAlign(WM_HWIN h, int align) {
    if (TextObj* t = Get(h)) {
        t->align = align & (GUI_TA_HORIZONTAL | GUI_TA_VERTICAL);
        WM_InvalidateWindow(h);
    }
}

void TEXT_SetBkColor(WM_HWIN h, GUI_COLOR color) {
    TextObj* t = Get(h);
    if (!t) return;
    t->bk = color;
    // Keeps the window's transparency in step with whether there is a colour to fill with.
    SetTransparent(h, !IsValid(color));
    WM_InvalidateWindow(h);
}

void TEXT_SetTextColor(WM_HWIN h, GUI_COLOR color) {
    if (TextObj* t = Get(h)) {
        t->fg = color;
        WM_InvalidateWindow(h);
    }
}
