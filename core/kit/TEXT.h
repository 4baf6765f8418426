// TEXT: a static text, one or more lines ('\n'), aligned in its window.
// Without a background colour (the default) it is transparent: the window
// below shows through. Default font: the 13-pixel regular font; text black.
#pragma once

#include "core/kit/WIDGET.h"

// Alignment flags (exFlags of the create calls, the flags of a dialog row).
#define TEXT_CF_LEFT GUI_TA_LEFT
#define TEXT_CF_RIGHT GUI_TA_RIGHT
#define TEXT_CF_HCENTER GUI_TA_HCENTER
#define TEXT_CF_TOP GUI_TA_TOP
#define TEXT_CF_BOTTOM GUI_TA_BOTTOM
#define TEXT_CF_VCENTER GUI_TA_VCENTER

// Dialog row: the name is the text, the flags the alignment.
WM_HWIN TEXT_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                            WM_CALLBACK* cb);
WM_HWIN TEXT_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                      int exFlags, int id, const char* text);
WM_HWIN TEXT_Create(int x0, int y0, int xSize, int ySize, int id, int winFlags, const char* text,
                    int align); // on the desktop
void TEXT_Callback(WM_MESSAGE* msg);

void TEXT_SetText(WM_HWIN h, const char* text);
int TEXT_GetText(WM_HWIN h, char* buf, int size); // returns the length copied
void TEXT_SetFont(WM_HWIN h, const GUI_FONT* font);
const GUI_FONT* TEXT_GetFont(WM_HWIN h);
void TEXT_SetTextAlign(WM_HWIN h, int align);
void TEXT_SetBkColor(WM_HWIN h, GUI_COLOR color); // GUI_INVALID_COLOR: transparent
void TEXT_SetTextColor(WM_HWIN h, GUI_COLOR color);
