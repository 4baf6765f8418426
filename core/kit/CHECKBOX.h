// CHECKBOX: a square box, ticked or not, with an optional text right of it.
//
// Enter or Space pressed toggles the tick. Every change of the tick, by key or
// by CHECKBOX_Check / Uncheck / SetState, is reported with
// WM_NOTIFICATION_VALUE_CHANGED; setting the state it already has reports
// nothing. With the focus, a dotted frame surrounds the text (or the box).
// Transparent background unless one is set; default font 13-pixel regular.
#pragma once

#include "core/kit/WIDGET.h"

// Dialog row: the name is not shown (set the text with CHECKBOX_SetText).
WM_HWIN CHECKBOX_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                WM_CALLBACK* cb);
WM_HWIN CHECKBOX_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                          int exFlags, int id);
void CHECKBOX_Callback(WM_MESSAGE* msg);

void CHECKBOX_Check(WM_HWIN h);
void CHECKBOX_Uncheck(WM_HWIN h);
int CHECKBOX_IsChecked(WM_HWIN h);
void CHECKBOX_SetState(WM_HWIN h, int state); // 0 unticked, otherwise ticked
int CHECKBOX_GetState(WM_HWIN h);
void CHECKBOX_SetText(WM_HWIN h, const char* text);
int CHECKBOX_GetText(WM_HWIN h, char* buf, int size);
void CHECKBOX_SetFont(WM_HWIN h, const GUI_FONT* font);
void CHECKBOX_SetTextColor(WM_HWIN h, GUI_COLOR color);
void CHECKBOX_SetBkColor(WM_HWIN h, GUI_COLOR color); // GUI_INVALID_COLOR: transparent
