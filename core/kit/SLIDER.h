// SLIDER: a thumb that moves along a track between a minimum and a maximum.
//
// The value lies within the range; values given are clamped into it. Keys:
// Left/Down one less, Right/Up one more. Every change of the value, by key, by
// SLIDER_SetValue / Inc / Dec or because SLIDER_SetRange moved it into the new
// range, is reported with WM_NOTIFICATION_VALUE_CHANGED. The track and thumb
// are drawn in the shade opposite to the background (light grey unless set).
// With the focus, a dotted frame surrounds the slider. Default range 0..100.
#pragma once

#include "core/kit/WIDGET.h"

#define SLIDER_CF_HORIZONTAL 0
#define SLIDER_CF_VERTICAL (1 << 3)

WM_HWIN SLIDER_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                              WM_CALLBACK* cb); // flags: SLIDER_CF_VERTICAL
WM_HWIN SLIDER_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                        int exFlags, int id);
void SLIDER_Callback(WM_MESSAGE* msg);

void SLIDER_SetRange(WM_HWIN h, int min, int max); // min > max are swapped
void SLIDER_SetValue(WM_HWIN h, int value);
int SLIDER_GetValue(WM_HWIN h);
void SLIDER_Inc(WM_HWIN h);
void SLIDER_Dec(WM_HWIN h);
void SLIDER_SetBkColor(WM_HWIN h, GUI_COLOR color); // GUI_INVALID_COLOR: transparent
void SLIDER_SetWidth(WM_HWIN h, int width);         // of the thumb, pixels
void SLIDER_SetNumTicks(WM_HWIN h, int numTicks);   // tick marks under the track; 0 none
