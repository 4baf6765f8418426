// DROPDOWN: a field that shows the selected entry of a list and opens the list
// below it (or above it) on demand.
//
// The height given at creation is the height of field and open list together;
// the field itself is as high as its font plus frame and one pixel above and
// below the text. The open list is a window of its own on the desktop, on top
// of everything else; it scrolls to keep the selection in view and, with
// automatic scrolling on, shows a scroll bar while there are more entries
// than fit. DROPDOWN_Collapse (and the loss of the focus) closes it again.
//
// Selection: while the list has entries one of them is selected (the first
// entry added is); DROPDOWN_SetSel beyond the last entry selects the last one,
// below 0 the first. Adding and deleting entries follows the rules of LISTBOX.
// Keys: Up and Down move the selection by one entry (open or closed: a list
// that closed because the focus went elsewhere, to a message box say, follows
// the knob again when the focus comes back); Enter opens a closed list and
// closes an open one; Escape closes it; other keys travel to the parent. A
// Down (Up) key that follows DROPDOWN_IncSel (DecSel) confirms that step
// instead of making another one, so a program may step the selection and send
// the matching key for each step (as the soft-key machine does) and the list
// moves once per step. Every change of the selection by key or by SetSel /
// IncSel / DecSel is reported with WM_NOTIFICATION_SEL_CHANGED.
#pragma once

#include "core/kit/WIDGET.h"

#define DROPDOWN_CF_AUTOSCROLLBAR (1 << 0) // the open list gets a scroll bar when needed
#define DROPDOWN_CF_UP (1 << 1)            // the list opens above the field

#define DROPDOWN_CI_UNSEL 0
#define DROPDOWN_CI_SEL 1
#define DROPDOWN_CI_SELFOCUS 2

WM_HWIN DROPDOWN_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                WM_CALLBACK* cb); // flags: DROPDOWN_CF_*
WM_HWIN DROPDOWN_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                          int exFlags, int id);
void DROPDOWN_Callback(WM_MESSAGE* msg);

void DROPDOWN_AddString(WM_HWIN h, const char* s);
void DROPDOWN_InsertString(WM_HWIN h, const char* s, unsigned index); // beyond the end: appended
void DROPDOWN_DeleteItem(WM_HWIN h, unsigned index);
int DROPDOWN_GetNumItems(WM_HWIN h);
int DROPDOWN_GetItemText(WM_HWIN h, unsigned index, char* buf, int size); // length copied
void DROPDOWN_SetSel(WM_HWIN h, int sel);
int DROPDOWN_GetSel(WM_HWIN h); // -1 while the list is empty
void DROPDOWN_IncSel(WM_HWIN h);
void DROPDOWN_DecSel(WM_HWIN h);
void DROPDOWN_Expand(WM_HWIN h); // opens the list and gives the drop-down the focus
void DROPDOWN_Collapse(WM_HWIN h);
WM_HWIN DROPDOWN_GetListbox(WM_HWIN h); // the open list window, 0 while closed
void DROPDOWN_SetAutoScroll(WM_HWIN h, int on);
void DROPDOWN_SetFont(WM_HWIN h, const GUI_FONT* font);
void DROPDOWN_SetBkColor(WM_HWIN h, int index, GUI_COLOR color);
void DROPDOWN_SetTextColor(WM_HWIN h, int index, GUI_COLOR color);

// Font of drop-downs created from now on (the kit starts with the 13-pixel font).
void DROPDOWN_SetDefaultFont(const GUI_FONT* font);
const GUI_FONT* DROPDOWN_GetDefaultFont(void);
