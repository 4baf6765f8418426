// FRAMEWIN: a framed window with a title bar and a client window.
//
// The frame draws a dark border and the title bar (dark with light text while
// the frame is active, light with dark text otherwise). Everything inside is
// the client window: WM_GetClientWindow(frame) returns it, dialog rows are
// created in it, and the callback given at creation is the client window's
// callback (it receives WM_INIT_DIALOG, WM_PAINT after the client has been
// cleared in the client colour, WM_NOTIFY_PARENT from the widgets ...).
#pragma once

#include "core/kit/WIDGET.h"

#define FRAMEWIN_CF_ACTIVE (1 << 0) // exFlags: created active

WM_HWIN FRAMEWIN_Create(const char* title, WM_CALLBACK* cb, int winFlags, int x0, int y0, int xSize,
                        int ySize); // on the desktop
WM_HWIN FRAMEWIN_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                          int exFlags, int id, const char* title, WM_CALLBACK* cb);
// Dialog row: the name is the title.
WM_HWIN FRAMEWIN_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                WM_CALLBACK* cb);
void FRAMEWIN_Callback(WM_MESSAGE* msg);

void FRAMEWIN_SetText(WM_HWIN h, const char* title);
void FRAMEWIN_GetText(WM_HWIN h, char* buf, int size);
void FRAMEWIN_SetFont(WM_HWIN h, const GUI_FONT* font); // the title bar follows the font
void FRAMEWIN_SetTextAlign(WM_HWIN h, int align);
void FRAMEWIN_SetActive(WM_HWIN h, int active);
int FRAMEWIN_IsActive(WM_HWIN h);
void FRAMEWIN_SetClientColor(WM_HWIN h, GUI_COLOR color);
// Title bar colour: index 0 inactive, 1 active.
void FRAMEWIN_SetBarColor(WM_HWIN h, int index, GUI_COLOR color);
void FRAMEWIN_SetTextColor(WM_HWIN h, GUI_COLOR color); // GUI_INVALID_COLOR: contrasting
int FRAMEWIN_GetTitleHeight(WM_HWIN h);
void FRAMEWIN_SetTitleHeight(WM_HWIN h, int height); // 0: from the font
int FRAMEWIN_GetBorderSize(WM_HWIN h);
