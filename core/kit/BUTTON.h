// BUTTON: a push button with a centred text.
//
// Keys (while it has the focus): Space pressed presses the button and reports
// WM_NOTIFICATION_CLICKED (also when it is pressed already); Enter pressed
// presses a released button (CLICKED) and releases a pressed one
// (WM_NOTIFICATION_RELEASED); releasing Enter or Space releases a pressed
// button (RELEASED). A full key stroke (press and release) therefore clicks the
// button, while a press alone leaves it pressed until the next Enter.
// BUTTON_SetPressed changes the look only and reports nothing.
//
// Colours: index 0 unpressed, 1 pressed. The unpressed background is light
// grey; the pressed one, unless set, is the opposite shade of the unpressed
// one. Text without a colour of its own contrasts with the background.
#pragma once

#include "core/kit/WIDGET.h"

#define BUTTON_CI_UNPRESSED 0
#define BUTTON_CI_PRESSED 1

// Dialog row: the name is the text.
WM_HWIN BUTTON_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                              WM_CALLBACK* cb);
WM_HWIN BUTTON_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                        int exFlags, int id);
WM_HWIN BUTTON_Create(int x0, int y0, int xSize, int ySize, int id, int winFlags); // desktop
void BUTTON_Callback(WM_MESSAGE* msg);

void BUTTON_SetText(WM_HWIN h, const char* text);
int BUTTON_GetText(WM_HWIN h, char* buf, int size);
void BUTTON_SetFont(WM_HWIN h, const GUI_FONT* font);
void BUTTON_SetBkColor(WM_HWIN h, int index, GUI_COLOR color);
void BUTTON_SetTextColor(WM_HWIN h, int index, GUI_COLOR color);
void BUTTON_SetPressed(WM_HWIN h, int pressed);
int BUTTON_IsPressed(WM_HWIN h);

// Font of buttons created from now on (the kit starts with the 13-pixel font).
void BUTTON_SetDefaultFont(const GUI_FONT* font);
const GUI_FONT* BUTTON_GetDefaultFont(void);
