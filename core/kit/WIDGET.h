// What all widgets share: the frame effect that marks a field, the colour that
// means "none", and the create flags common to several widgets.
//
// Every widget kind has its own header (BUTTON.h, LISTBOX.h ...); DIALOG.h
// includes them all. A widget is a window (WM_HWIN) with the widget's data
// attached; it paints itself, handles its keys and reports changes to its
// parent with WM_NOTIFY_PARENT. Keys a widget does not use travel on to its
// parent.
#pragma once

#include "core/kit/WM.h"

struct GUI_WIDGET_CREATE_INFO;

// A colour value that is no colour: a widget with this background does not
// paint its background (what lies below shows through), text in this colour is
// drawn in the shade opposite to the background.
#define GUI_INVALID_COLOR 0x0FFFFFFFu

// The frame drawn around a field. `size` is the width of the frame in pixels;
// `draw` draws it along the inside of the rectangle (window coordinates).
struct WIDGET_EFFECT {
    int size;
    void (*draw)(int x0, int y0, int x1, int y1);
};
extern const WIDGET_EFFECT WIDGET_Effect_None;   // no frame
extern const WIDGET_EFFECT WIDGET_Effect_Simple; // a 1-pixel dark line
extern const WIDGET_EFFECT WIDGET_Effect_3D;     // a dark line with a light line inside: shows on
                                                 // light and on dark fields alike

// The effect of a widget, and the default given to widgets created later
// (EDIT, LISTBOX, LISTVIEW, DROPDOWN and MULTIEDIT have a frame; the default
// default is WIDGET_Effect_Simple).
void WIDGET_SetEffect(WM_HWIN h, const WIDGET_EFFECT* effect);
const WIDGET_EFFECT* WIDGET_GetEffect(WM_HWIN h);
const WIDGET_EFFECT* WIDGET_SetDefaultEffect(const WIDGET_EFFECT* effect); // returns the old one
const WIDGET_EFFECT* WIDGET_GetDefaultEffect(void);

typedef const char* GUI_ConstString;
