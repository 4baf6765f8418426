// EDIT: a one-line text field with a text cursor.
//
// Keys (while it has the focus, and through EDIT_AddKey): printable Latin-1
// characters (32 .. 255, except 127) are inserted at the cursor while the text
// is shorter than its maximum length; 8 (backspace) deletes the character
// before the cursor, 127 (delete) the one at it; 16/18 (left/right) move the
// cursor, 23/24 (home/end) put it at the start or the end. Every change of the
// text by a key is reported with WM_NOTIFICATION_VALUE_CHANGED; EDIT_SetText
// reports nothing. Other keys travel to the parent.
//
// Look: the text on the background colour (default: light text on a dark
// field), the cursor a thin line while the field has the focus; text wider
// than the field scrolls to keep the cursor in view. The field has one
// background and one text colour; the colour index of EDIT_SetBkColor and
// EDIT_SetTextColor (0 or 1) is accepted and names the same colour.
#pragma once

#include "core/kit/WIDGET.h"

#define EDIT_CI_DISABLED 0
#define EDIT_CI_ENABLED 1
#define EDIT_MAXLEN_DEFAULT 255

// Alignment flags (exFlags, the flags of a dialog row); vertically centred.
#define EDIT_CF_LEFT GUI_TA_LEFT
#define EDIT_CF_RIGHT GUI_TA_RIGHT
#define EDIT_CF_HCENTER GUI_TA_HCENTER

// Dialog row: the flags are the alignment, a positive parameter the maximum
// length; the name is not shown.
WM_HWIN EDIT_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                            WM_CALLBACK* cb);
WM_HWIN EDIT_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                      int exFlags, int id, int maxLen); // maxLen <= 0: EDIT_MAXLEN_DEFAULT
WM_HWIN EDIT_Create(int x0, int y0, int xSize, int ySize, int id, int maxLen,
                    int winFlags); // on the desktop
void EDIT_Callback(WM_MESSAGE* msg);

void EDIT_SetText(WM_HWIN h, const char* text); // cut to the maximum length; cursor at the end
void EDIT_GetText(WM_HWIN h, char* buf, int size);
int EDIT_GetNumChars(WM_HWIN h);
void EDIT_SetMaxLen(WM_HWIN h, int maxLen); // a longer text is cut; below 1 is ignored
int EDIT_GetMaxLen(WM_HWIN h);
void EDIT_AddKey(WM_HWIN h, int key);
void EDIT_SetCursorAtChar(WM_HWIN h, int pos);
int EDIT_GetCursorCharPos(WM_HWIN h);
void EDIT_SetTextAlign(WM_HWIN h, int align);
void EDIT_SetFont(WM_HWIN h, const GUI_FONT* font);
void EDIT_SetBkColor(WM_HWIN h, int index, GUI_COLOR color);
void EDIT_SetTextColor(WM_HWIN h, int index, GUI_COLOR color);

// Font of edit fields created from now on (the kit starts with the 13-pixel font).
void EDIT_SetDefaultFont(const GUI_FONT* font);
const GUI_FONT* EDIT_GetDefaultFont(void);
