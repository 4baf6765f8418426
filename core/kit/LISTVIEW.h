// LISTVIEW: a table of rows and columns under a header with the column titles.
//
// Rows, selection, keys, reports and scrolling follow LISTBOX: -1 is no
// selection, the first row added to an empty table is selected, SetSel beyond
// the last row selects the last one, Up and Down move the selection, every
// change of the selection by key or by SetSel / IncSel / DecSel is reported
// with WM_NOTIFICATION_SEL_CHANGED, and the table scrolls to keep the selected
// row in view (with a vertical scroll bar while needed when automatic
// scrolling is on).
#pragma once

#include "core/kit/WIDGET.h"

#define LISTVIEW_CI_UNSEL 0
#define LISTVIEW_CI_SEL 1
#define LISTVIEW_CI_SELFOCUS 2

WM_HWIN LISTVIEW_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                WM_CALLBACK* cb);
WM_HWIN LISTVIEW_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                          int exFlags, int id);
void LISTVIEW_Callback(WM_MESSAGE* msg);

// A column at the right end; `align` is GUI_TA_LEFT, GUI_TA_RIGHT or GUI_TA_HCENTER.
void LISTVIEW_AddColumn(WM_HWIN h, int width, const char* title, int align);
// A row at the end with one text per column, read from `texts` up to the number
// of columns or the first null pointer (null: an empty row).
void LISTVIEW_AddRow(WM_HWIN h, const GUI_ConstString* texts);
void LISTVIEW_DeleteRow(WM_HWIN h, unsigned index);
void LISTVIEW_DeleteAllRows(WM_HWIN h);
int LISTVIEW_GetNumRows(WM_HWIN h);
int LISTVIEW_GetNumColumns(WM_HWIN h);
void LISTVIEW_SetItemText(WM_HWIN h, unsigned column, unsigned row, const char* text);
int LISTVIEW_GetItemText(WM_HWIN h, unsigned column, unsigned row, char* buf, int size);
void LISTVIEW_SetSel(WM_HWIN h, int sel);
int LISTVIEW_GetSel(WM_HWIN h);
void LISTVIEW_IncSel(WM_HWIN h);
void LISTVIEW_DecSel(WM_HWIN h);
void LISTVIEW_SetColumnWidth(WM_HWIN h, unsigned column, int width);
void LISTVIEW_SetTextAlign(WM_HWIN h, unsigned column, int align);
void LISTVIEW_SetGridVis(WM_HWIN h, int show); // lines between the columns
void LISTVIEW_SetAutoScrollV(WM_HWIN h, int on);
void LISTVIEW_SetFont(WM_HWIN h, const GUI_FONT* font);
void LISTVIEW_SetBkColor(WM_HWIN h, int index, GUI_COLOR color);
void LISTVIEW_SetTextColor(WM_HWIN h, int index, GUI_COLOR color);
