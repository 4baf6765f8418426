// RADIO: a column of round buttons of which exactly one is chosen.
//
// The value is the chosen button, 0 .. number of items - 1; any value given is
// clamped into that range. Keys: Up or Left choose the previous button, Down
// or Right the next one. Every change of the value, by key or by RADIO_SetValue
// / Inc / Dec, is reported with WM_NOTIFICATION_VALUE_CHANGED; setting the
// value it has already reports nothing. With the focus, a dotted frame
// surrounds the chosen item. Transparent unless a background colour is set.
#pragma once

#include "core/kit/WIDGET.h"

#define RADIO_SPACING_DEFAULT 20 // pixels from one item to the next

// Dialog row: the parameter holds the number of items in its low byte (0: 2)
// and the spacing in its second byte (0: RADIO_SPACING_DEFAULT), so 0x0F04 is
// four items 15 pixels apart. The window is made tall enough for its items.
WM_HWIN RADIO_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                             WM_CALLBACK* cb);
WM_HWIN RADIO_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                       int exFlags, int id, int numItems, int spacing);
void RADIO_Callback(WM_MESSAGE* msg);

void RADIO_SetText(WM_HWIN h, const char* text, unsigned index);
int RADIO_GetText(WM_HWIN h, unsigned index, char* buf, int size);
void RADIO_SetValue(WM_HWIN h, int value);
int RADIO_GetValue(WM_HWIN h);
void RADIO_Inc(WM_HWIN h);
void RADIO_Dec(WM_HWIN h);
int RADIO_GetNumItems(WM_HWIN h);
void RADIO_SetFont(WM_HWIN h, const GUI_FONT* font);
void RADIO_SetTextColor(WM_HWIN h, GUI_COLOR color);
void RADIO_SetBkColor(WM_HWIN h, GUI_COLOR color); // GUI_INVALID_COLOR: transparent
