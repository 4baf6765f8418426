// Dialogs built from tables of widget rows, and the widget headers.
#pragma once

#include "core/kit/WM.h"

struct GUI_WIDGET_CREATE_INFO;
typedef WM_HWIN GUI_WIDGET_CREATE_FUNC(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0,
                                       int y0, WM_CALLBACK* cb);

// One row of a dialog table: the widget's create function, its text, id,
// position relative to the dialog's client area, size, flags and extra parameter.
struct GUI_WIDGET_CREATE_INFO {
    GUI_WIDGET_CREATE_FUNC* pfCreateIndirect;
    const char* pName;
    I16 Id;
    I16 x0, y0, xSize, ySize;
    U16 Flags;
    I32 Para;
    U32 NumExtraBytes;
};

// Creates the dialog: the first row makes the dialog window (its callback is
// `cb`, installed on the client window for a frame), the other rows become its
// children. Sends WM_INIT_DIALOG to the client window before the first paint.
WM_HWIN GUI_CreateDialogBox(const GUI_WIDGET_CREATE_INFO* table, int count, WM_CALLBACK* cb,
                            WM_HWIN parent, int x0, int y0);
// Deletes the dialog; the client window of a framed dialog ends the whole
// dialog. The result is not kept.
void GUI_EndDialog(WM_HWIN dialog, int result);

// The widgets.
#include "core/kit/BUTTON.h"
#include "core/kit/CHECKBOX.h"
#include "core/kit/DROPDOWN.h"
#include "core/kit/EDIT.h"
#include "core/kit/FRAMEWIN.h"
#include "core/kit/LISTBOX.h"
#include "core/kit/LISTVIEW.h"
#include "core/kit/MULTIEDIT.h"
#include "core/kit/MULTIPAGE.h"
#include "core/kit/RADIO.h"
#include "core/kit/SCROLLBAR.h"
#include "core/kit/SLIDER.h"
#include "core/kit/TEXT.h"
#include "core/kit/WIDGET.h"
#include "core/kit/WINDOW.h"
