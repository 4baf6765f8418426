// MULTIEDIT: a text of several lines, wrapped at word boundaries to the width
// of the field (and at '\n'). A word longer than a line is broken where the
// line is full.
//
// Read-only (MULTIEDIT_SetReadOnly): Up and Down scroll the text by a line;
// other keys travel to the parent. Otherwise it edits like EDIT: printable
// characters are inserted at the cursor (up to the maximum number of
// characters when one is set), Enter inserts a line break, 8 and 127 delete,
// Left/Right/Up/Down move the cursor; a change of the text by a key is
// reported with WM_NOTIFICATION_VALUE_CHANGED, MULTIEDIT_SetText reports
// nothing. Colours: index 0 while editable, 1 while read-only; default black
// text on white.
#pragma once

#include "core/kit/WIDGET.h"

#define MULTIEDIT_CI_EDIT 0
#define MULTIEDIT_CI_READONLY 1

#define MULTIEDIT_CF_READONLY (1 << 0) // exFlags

// Dialog row: the name is not shown; flags MULTIEDIT_CF_READONLY.
WM_HWIN MULTIEDIT_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                 WM_CALLBACK* cb);
WM_HWIN MULTIEDIT_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                           int exFlags, int id, int bufferSize, const char* text);
void MULTIEDIT_Callback(WM_MESSAGE* msg);

void MULTIEDIT_SetText(WM_HWIN h, const char* text); // cursor at the end, view at the top
void MULTIEDIT_GetText(WM_HWIN h, char* buf, int size);
int MULTIEDIT_GetTextSize(WM_HWIN h);                // bytes including the terminator
void MULTIEDIT_AddText(WM_HWIN h, const char* text); // appended
void MULTIEDIT_AddKey(WM_HWIN h, int key);
void MULTIEDIT_SetReadOnly(WM_HWIN h, int on);
void MULTIEDIT_SetMaxNumChars(WM_HWIN h, int maxNumChars); // 0: no limit
void MULTIEDIT_SetWrapWord(WM_HWIN h);
void MULTIEDIT_SetWrapNone(WM_HWIN h);
void MULTIEDIT_SetFont(WM_HWIN h, const GUI_FONT* font);
void MULTIEDIT_SetBkColor(WM_HWIN h, int index, GUI_COLOR color);
void MULTIEDIT_SetTextColor(WM_HWIN h, int index, GUI_COLOR color);
void MULTIEDIT_SetCursorOffset(WM_HWIN h, int offset);
int MULTIEDIT_GetCursorCharPos(WM_HWIN h);
// The number of lines the text takes wrapped in the field's present size, and the number of
// whole lines the field shows.
int MULTIEDIT_GetNumLines(WM_HWIN h);
int MULTIEDIT_GetNumVisibleLines(WM_HWIN h);
// Scrolls the view by n lines (down for n > 0), held so that the last line stays at the bottom;
// the first line shown.
int MULTIEDIT_ScrollLines(WM_HWIN h, int n);
int MULTIEDIT_GetTopLine(WM_HWIN h);
