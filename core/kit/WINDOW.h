// WINDOW: a plain window for dialogs and pages. It clears itself in its
// background colour (white unless set) and then hands every message to the
// callback given at creation, which is the dialog's callback.
#pragma once

#include "core/kit/WIDGET.h"

// Dialog row: the name is kept for the screen dump; flags are not used.
WM_HWIN WINDOW_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                              WM_CALLBACK* cb);
WM_HWIN WINDOW_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                        int exFlags, int id, WM_CALLBACK* cb);
void WINDOW_Callback(WM_MESSAGE* msg);
// GUI_INVALID_COLOR: the window paints no background (what lies below shows).
void WINDOW_SetBkColor(WM_HWIN h, GUI_COLOR color);
