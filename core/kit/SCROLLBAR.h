// SCROLLBAR: a bar with an arrow box at each end and a thumb that shows which
// part of a number of items is in view.
//
// The value is the first item in view, 0 .. number of items - page size.
// Values given are clamped into that range. Keys: Up/Left one back, Down/Right
// one on. Every change of the value by key or by SCROLLBAR_SetValue / AddValue
// / Inc / Dec is reported with WM_NOTIFICATION_VALUE_CHANGED; a value clamped
// because the number of items or the page size shrank is not reported.
#pragma once

#include "core/kit/WIDGET.h"

#define SCROLLBAR_CF_HORIZONTAL 0
#define SCROLLBAR_CF_VERTICAL (1 << 3)
#define SCROLLBAR_DEFAULT_WIDTH 10

WM_HWIN SCROLLBAR_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                 WM_CALLBACK* cb); // flags: SCROLLBAR_CF_VERTICAL
WM_HWIN SCROLLBAR_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                           int exFlags, int id);
WM_HWIN SCROLLBAR_Create(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int id, int winFlags,
                         int specialFlags);
// A bar along the right edge (vertical) or the bottom edge (horizontal) inside
// `parent`, as wide as SCROLLBAR_DEFAULT_WIDTH. A vertical and a horizontal
// bar attached to the same window leave the corner between them free.
WM_HWIN SCROLLBAR_CreateAttached(WM_HWIN parent, int specialFlags);
void SCROLLBAR_Callback(WM_MESSAGE* msg);

void SCROLLBAR_SetNumItems(WM_HWIN h, int numItems);
int SCROLLBAR_GetNumItems(WM_HWIN h);
void SCROLLBAR_SetPageSize(WM_HWIN h, int pageSize);
int SCROLLBAR_GetPageSize(WM_HWIN h);
void SCROLLBAR_SetValue(WM_HWIN h, int value);
int SCROLLBAR_GetValue(WM_HWIN h);
void SCROLLBAR_AddValue(WM_HWIN h, int add);
void SCROLLBAR_Inc(WM_HWIN h);
void SCROLLBAR_Dec(WM_HWIN h);
int SCROLLBAR_GetDefaultWidth(void);
