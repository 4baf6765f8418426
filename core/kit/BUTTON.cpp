// BUTTON: press, release and the two looks.
#include "core/kit/BUTTON.h"
#include "core/kit/WidgetCore.h"

using namespace kit;

namespace {

struct ButtonObj : Widget {
    std::string text;
    const GUI_FONT* font = nullptr;
    GUI_COLOR bk[2] = {0xD3D3D3, GUI_INVALID_COLOR};
    GUI_COLOR fg[2] = {GUI_INVALID_COLOR, GUI_INVALID_COLOR};
    bool pressed = false;
    const char* Kind() const override { return "BUTTON"; }
    void Dump(std::string& out) const override {
        out += " text=" + QuoteLatin1(text.c_str());
        out += pressed ? " pressed=1" : " pressed=0";
    }
};

ButtonObj* Get(WM_HWIN h) {
    return GetWidgetAs<ButtonObj>(h);
}

// A rectangle with its four corner pixels left out.
void RoundedFrame(const Rect& r) {
    GUI_SetColor(GUI_BLACK);
    GUI_DrawHLine(r.y0, r.x0 + 1, r.x1 - 1);
    GUI_DrawHLine(r.y1, r.x0 + 1, r.x1 - 1);
    GUI_DrawVLine(r.x0, r.y0 + 1, r.y1 - 1);
    GUI_DrawVLine(r.x1, r.y0 + 1, r.y1 - 1);
}

void Paint(WM_HWIN h, const ButtonObj& b) {
    Rect r = WindowRect(h);
    GUI_COLOR bg = b.pressed ? (IsValid(b.bk[1]) ? b.bk[1] : Opposite(b.bk[0])) : b.bk[0];
    // The corners show what lies below: the parent is repainted there first.
    Fill(Inset(r, 1), bg);
    RoundedFrame(r);
    Rect text = Inset(r, 2);
    GUI_COLOR fg = Resolve(b.fg[b.pressed ? 1 : 0], bg);
    if (b.pressed) {
        // Pressed in: a line in the text colour just inside the frame, so that a
        // pressed button differs from a released one of the same colour.
        Frame(Inset(r, 2), fg);
        text.x0 += 1;
        text.y0 += 1;
    } else {
        // Standing out: a shadow along the right and bottom edges.
        GUI_SetColor(GUI_BLACK);
        GUI_DrawHLine(r.y1 - 1, r.x0 + 1, r.x1 - 1);
        GUI_DrawVLine(r.x1 - 1, r.y0 + 1, r.y1 - 1);
        text.x1 -= 1;
        text.y1 -= 1;
    }
    DrawText(b.text, text, GUI_TA_HCENTER | GUI_TA_VCENTER, b.font, fg);
}

// Changes the state and reports it; false when the parent deleted the button.
bool Press(WM_HWIN h, ButtonObj& b, bool pressed, int code) {
    if (b.pressed != pressed) {
        b.pressed = pressed;
        WM_InvalidateWindow(h);
    }
    return Notify(h, code);
}

bool OnKey(WM_HWIN h, ButtonObj& b, const WM_KEY_INFO& k) {
    if (k.Key != GUI_KEY_ENTER && k.Key != GUI_KEY_SPACE) return false;
    if (k.PressedCnt > 0) {
        if (k.Key == GUI_KEY_SPACE || !b.pressed) {
            Press(h, b, true, WM_NOTIFICATION_CLICKED);
        } else {
            Press(h, b, false, WM_NOTIFICATION_RELEASED);
        }
    } else if (b.pressed) {
        Press(h, b, false, WM_NOTIFICATION_RELEASED);
    }
    return true;
}

} // namespace

void BUTTON_Callback(WM_MESSAGE* msg) {
    ButtonObj* b = Get(msg->hWin);
    if (b) {
        switch (msg->MsgId) {
        case WM_PAINT: Paint(msg->hWin, *b); return;
        case WM_KEY:
            if (WM_IsEnabled(msg->hWin) &&
                OnKey(msg->hWin, *b, *static_cast<const WM_KEY_INFO*>(msg->Data.p)))
                return;
            break;
        default: break;
        }
    }
    WM_DefaultProc(msg);
}

WM_HWIN BUTTON_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                        int exFlags, int id) {
    (void)exFlags;
    auto obj = std::make_unique<ButtonObj>();
    obj->font = defaultButtonFont;
    // Transparent: the rounded corners let the parent show.
    return CreateWidgetWindow(x0, y0, xSize, ySize, parent,
                              static_cast<U32>(winFlags) | WM_CF_HASTRANS, id, BUTTON_Callback,
                              std::move(obj));
}

WM_HWIN BUTTON_Create(int x0, int y0, int xSize, int ySize, int id, int winFlags) {
    return BUTTON_CreateEx(x0, y0, xSize, ySize, WM_HBKWIN, winFlags, 0, id);
}

WM_HWIN BUTTON_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                              WM_CALLBACK* cb) {
    (void)cb;
    if (!info) return 0;
    WM_HWIN h = BUTTON_CreateEx(info->x0 + x0, info->y0 + y0, info->xSize, info->ySize, parent,
                                kIndirectFlags, info->Flags, info->Id);
    BUTTON_SetText(h, info->pName);
    return h;
}

void BUTTON_SetText(WM_HWIN h, const char* text) {
    ButtonObj* b = Get(h);
    if (!b) return;
    b->text = text ? text : "";
    WM_InvalidateWindow(h);
}

int BUTTON_GetText(WM_HWIN h, char* buf, int size) {
    ButtonObj* b = Get(h);
    return CopyOut(b ? &b->text : nullptr, buf, size);
}

void BUTTON_SetFont(WM_HWIN h, const GUI_FONT* font) {
    ButtonObj* b = Get(h);
    if (!b || !font) return;
    b->font = font;
    WM_InvalidateWindow(h);
}

void BUTTON_SetBkColor(WM_HWIN h, int index, GUI_COLOR color) {
    ButtonObj* b = Get(h);
    if (!b || index < 0 || index > 1) return;
    b->bk[index] = color;
    WM_InvalidateWindow(h);
}

void BUTTON_SetTextColor(WM_HWIN h, int index, GUI_COLOR color) {
    ButtonObj* b = Get(h);
    if (!b || index < 0 || index > 1) return;
    b->fg[index] = color;
    WM_InvalidateWindow(h);
}

void BUTTON_SetPressed(WM_HWIN h, int pressed) {
    ButtonObj* b = Get(h);
    if (!b || b->pressed == (pressed != 0)) return;
    b->pressed = pressed != 0;
    WM_InvalidateWindow(h);
}

int BUTTON_IsPressed(WM_HWIN h) {
    ButtonObj* b = Get(h);
    return b && b->pressed ? 1 : 0;
}

void BUTTON_SetDefaultFont(const GUI_FONT* font) {
    if (font) defaultButtonFont = font;
}

const GUI_FONT* BUTTON_GetDefaultFont(void) {
    return defaultButtonFont;
}
