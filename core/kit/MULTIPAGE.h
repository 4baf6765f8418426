// MULTIPAGE: pages (windows) of which one is shown, chosen by tabs across the
// top. The selected tab is drawn inverted. Pages live in the MULTIPAGE's
// client window (WM_GetClientWindow), the framed area below the tabs.
// MULTIPAGE_SelectPage shows a page and hides the others; a change of the
// selected page is reported with WM_NOTIFICATION_VALUE_CHANGED.
#pragma once

#include "core/kit/WIDGET.h"

WM_HWIN MULTIPAGE_CreateIndirect(const GUI_WIDGET_CREATE_INFO* info, WM_HWIN parent, int x0, int y0,
                                 WM_CALLBACK* cb);
WM_HWIN MULTIPAGE_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN parent, int winFlags,
                           int exFlags, int id);
void MULTIPAGE_Callback(WM_MESSAGE* msg);

// Adds a page with its tab text. The window (attached elsewhere or not at all)
// is moved into the client window at (0, 0); 0 makes an empty page. The new
// page becomes the selected one (without a report).
void MULTIPAGE_AddPage(WM_HWIN h, WM_HWIN page, const char* text);
// Removes page `index`; its window is deleted when `deleteWindow`, else
// detached. A following page (or the new last one) becomes selected.
void MULTIPAGE_DeletePage(WM_HWIN h, unsigned index, int deleteWindow);
void MULTIPAGE_SelectPage(WM_HWIN h, unsigned index); // beyond the last page: ignored
int MULTIPAGE_GetSelection(WM_HWIN h);                // -1 without pages
WM_HWIN MULTIPAGE_GetWindow(WM_HWIN h, unsigned index);
int MULTIPAGE_GetNumPages(WM_HWIN h);
void MULTIPAGE_SetText(WM_HWIN h, const char* text, unsigned index);
void MULTIPAGE_SetFont(WM_HWIN h, const GUI_FONT* font);
