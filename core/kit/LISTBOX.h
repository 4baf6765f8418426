// LISTBOX: a list of text rows, one of which may be selected (shown inverted).
//
// Selection: -1 is none. The first row added to an empty list is selected.
// LISTBOX_SetSel beyond the last row selects the last row; below 0 selects
// none. IncSel from none selects the first row; DecSel stops at the first.
// Keys: Up and Down move the selection by one row. Every change of the
// selection by key or by SetSel / IncSel / DecSel is reported with
// WM_NOTIFICATION_SEL_CHANGED; rows added or deleted move the selection along
// with its row without a report. Deleting the selected row leaves the selection
// at its position (on the row that follows, or the new last row); a row then
// inserted at that position becomes the selected one, so that deleting and
// inserting replaces the selected row.
//
// The list always scrolls to keep the selected row in view. With automatic
// scrolling on (LISTBOX_SetAutoScrollV) a vertical scroll bar appears along the
// right edge while there are more rows than fit.
#pragma once

#include "core/kit/WIDGET.h"

#define LISTBOX_CI_UNSEL 0
#define LISTBOX_CI_SEL 1
#define LISTBOX_CI_SELFOCUS 2

WM_HWIN LISTBOX_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                               WM_CALLBACK* cb);
// `items`: an array of rows ended by a null pointer, or null.
WM_HWIN LISTBOX_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                         int exFlags, int id, const GUI_ConstString* items);
WM_HWIN LISTBOX_Create(const GUI_ConstString* items, int x0, int y0, int xSize, int ySize,
                       int winFlags); // on the desktop
void LISTBOX_Callback(WM_MESSAGE* msg);

void LISTBOX_AddString(WM_HWIN h, const char* s);
void LISTBOX_InsertString(WM_HWIN h, const char* s, unsigned index); // beyond the end: appended
void LISTBOX_DeleteItem(WM_HWIN h, unsigned index);
void LISTBOX_SetString(WM_HWIN h, const char* s, unsigned index);
void LISTBOX_SetText(WM_HWIN h, const GUI_ConstString* items); // replaces all rows
int LISTBOX_GetNumItems(WM_HWIN h);
int LISTBOX_GetItemText(WM_HWIN h, unsigned index, char* buf, int size); // length copied
void LISTBOX_SetSel(WM_HWIN h, int sel);
int LISTBOX_GetSel(WM_HWIN h);
void LISTBOX_IncSel(WM_HWIN h);
void LISTBOX_DecSel(WM_HWIN h);
int LISTBOX_GetTopIndex(WM_HWIN h);
void LISTBOX_SetAutoScrollV(WM_HWIN h, int on);
void LISTBOX_SetFont(WM_HWIN h, const GUI_FONT* font);
const GUI_FONT* LISTBOX_GetFont(WM_HWIN h);
void LISTBOX_SetBkColor(WM_HWIN h, int index, GUI_COLOR color);
void LISTBOX_SetTextColor(WM_HWIN h, int index, GUI_COLOR color);

// Font of list boxes created from now on (the kit starts with the 13-pixel font).
void LISTBOX_SetDefaultFont(const GUI_FONT* font);
const GUI_FONT* LISTBOX_GetDefaultFont(void);
