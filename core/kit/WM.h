// The window manager: a tree of rectangular windows under the desktop, painted
// back to front, with one callback each that receives the messages below.
//
// Handles are small positive integers (they fit in 16 bits); 0 is no window.
// Window positions given to the create calls are relative to the parent's
// client area; the query calls answer in screen coordinates unless noted.
#pragma once

#include "core/kit/GUI.h"

#include <string>
#include <vector>

typedef int WM_HWIN;
typedef WM_HWIN WM_HMEM;

#define WM_HBKWIN 1 // the desktop window, always present
// Parent of a window that belongs to no tree yet: it is not shown until it is
// attached (WM_AttachWindow). Its position is then taken as relative to the
// new parent.
#define WM_UNATTACHED ((WM_HWIN)-1)

// Messages.
#define WM_CREATE 1
#define WM_MOVE 3
#define WM_SIZE 6
#define WM_DELETE 11
#define WM_TOUCH 12
#define WM_KEY 14
#define WM_PAINT 15
#define WM_GET_ID 20
#define WM_SET_FOCUS 26
#define WM_GET_CLIENT_WINDOW 27
#define WM_INIT_DIALOG 29
#define WM_NOTIFY_PARENT 38
#define WM_NOTIFY_PARENT_REFLECTION 39
#define WM_USER 0x400

// Notification codes carried by WM_NOTIFY_PARENT.
#define WM_NOTIFICATION_CLICKED 1
#define WM_NOTIFICATION_RELEASED 2
#define WM_NOTIFICATION_MOVED_OUT 3
#define WM_NOTIFICATION_SEL_CHANGED 4
#define WM_NOTIFICATION_VALUE_CHANGED 5
#define WM_NOTIFICATION_SCROLLBAR_ADDED 6
#define WM_NOTIFICATION_CHILD_DELETED 7
#define WM_NOTIFICATION_GOT_FOCUS 8
#define WM_NOTIFICATION_LOST_FOCUS 9

// Window create flags.
#define WM_CF_HIDE 0
#define WM_CF_SHOW (1 << 1)
#define WM_CF_HASTRANS (1 << 0)
#define WM_CF_MEMDEV (1 << 2)
#define WM_CF_STAYONTOP (1 << 3)

// Window status bits (WM_GetStatus).
#define WM_SF_VISIBLE (1 << 1)
#define WM_SF_HASTRANS (1 << 0)
#define WM_SF_STAYONTOP (1 << 3)
#define WM_SF_DISABLED (1 << 4)
#define WM_SF_ISVIS WM_SF_VISIBLE

#define GUI_ID_OK 1
#define GUI_ID_CANCEL 2
#define GUI_ID_USER 0x800

struct WM_KEY_INFO {
    int Key;
    int PressedCnt; // > 0 pressed, 0 released
};

struct WM_MESSAGE {
    int MsgId;
    WM_HWIN hWin;
    WM_HWIN hWinSrc;
    struct {
        const void* p;
        int v;
        GUI_COLOR Color;
    } Data;
};

typedef void WM_CALLBACK(WM_MESSAGE* msg);

// Creation and deletion.
WM_HWIN WM_CreateWindow(int x0, int y0, int xSize, int ySize, U32 flags, WM_CALLBACK* cb,
                        int numExtraBytes);
WM_HWIN WM_CreateWindowAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN parent, U32 flags,
                               WM_CALLBACK* cb, int numExtraBytes);
void WM_DeleteWindow(WM_HWIN h);
int WM_IsWindow(WM_HWIN h);

// Visibility, order and geometry.
void WM_ShowWindow(WM_HWIN h);
void WM_HideWindow(WM_HWIN h);
int WM_IsVisible(WM_HWIN h); // the window and all its ancestors are shown
void WM_BringToTop(WM_HWIN h);
void WM_SetStayOnTop(WM_HWIN h, int onTop);
// Windows with transparent parts: what lies below is painted first.
void WM_SetHasTrans(WM_HWIN h);
void WM_ClrHasTrans(WM_HWIN h);
void WM_MoveTo(WM_HWIN h, int x, int y); // relative to the parent's client area
void WM_MoveWindow(WM_HWIN h, int dx, int dy);
void WM_SetSize(WM_HWIN h, int xSize, int ySize);
int WM_GetWindowOrgX(WM_HWIN h); // screen coordinates
int WM_GetWindowOrgY(WM_HWIN h);
int WM_GetWindowSizeX(WM_HWIN h);
int WM_GetWindowSizeY(WM_HWIN h);
int WM_GetXSize(WM_HWIN h);
int WM_GetYSize(WM_HWIN h);
void WM_GetWindowRectEx(WM_HWIN h, GUI_RECT* r); // screen coordinates
void WM_GetClientRect(GUI_RECT* r);              // of the selected window, window coordinates
void WM_GetClientRectEx(WM_HWIN h, GUI_RECT* r);
U32 WM_GetStatus(WM_HWIN h);

// The tree.
WM_HWIN WM_GetParent(WM_HWIN h);
WM_HWIN WM_GetFirstChild(WM_HWIN h);
WM_HWIN WM_GetNextSibling(WM_HWIN h);
WM_HWIN WM_GetDesktopWindow(void);
// Moves a window (attached or not) into `parent`'s children, on top of its
// siblings. WM_AttachWindow keeps its position relative to its parent (an
// unattached window's position counts as relative to the new parent);
// WM_AttachWindowAt places it at (x, y) of the new parent. WM_DetachWindow takes
// it out of the tree: it and its children are no longer shown.
void WM_AttachWindow(WM_HWIN h, WM_HWIN parent);
void WM_AttachWindowAt(WM_HWIN h, WM_HWIN parent, int x, int y);
void WM_DetachWindow(WM_HWIN h);
WM_HWIN WM_GetClientWindow(WM_HWIN h);            // a frame's client window, else the window itself
WM_HWIN WM_GetDialogItem(WM_HWIN dialog, int id); // searches all descendants
int WM_GetId(WM_HWIN h);
void WM_SetId(WM_HWIN h, int id);

// Drawing target.
WM_HWIN WM_SelectWindow(WM_HWIN h); // returns the previously selected window
WM_HWIN WM_GetActiveWindow(void);

// Repainting.
void WM_InvalidateWindow(WM_HWIN h);
void WM_InvalidateRect(WM_HWIN h, const GUI_RECT* r); // window coordinates
void WM_InvalidateArea(const GUI_RECT* r);            // screen coordinates
void WM_Paint(WM_HWIN h);                             // repaints now
int WM_Exec(void); // repaints every invalid window; non-zero if anything was done
int WM_Exec1(void);

// Messages and callbacks.
void WM_SendMessage(WM_HWIN h, WM_MESSAGE* msg); // synchronous
void WM_SendMessageNoPara(WM_HWIN h, int msgId);
void WM_SendToParent(WM_HWIN h, WM_MESSAGE* msg);
void WM_NotifyParent(WM_HWIN h, int notification);
void WM_DefaultProc(WM_MESSAGE* msg);
WM_CALLBACK* WM_SetCallback(WM_HWIN h, WM_CALLBACK* cb); // returns the previous callback
WM_CALLBACK* WM_GetCallback(WM_HWIN h);
int WM_GetUserData(WM_HWIN h, void* dest, int size);
int WM_SetUserData(WM_HWIN h, const void* src, int size);

// Focus.
WM_HWIN WM_SetFocus(WM_HWIN h); // returns 0 on success
WM_HWIN WM_GetFocussedWindow(void);
int WM_HasFocus(WM_HWIN h);
void WM_SetFocusOnNextChild(WM_HWIN parent);
void WM_SetFocusOnPrevChild(WM_HWIN parent);

// Enabling.
void WM_EnableWindow(WM_HWIN h);
void WM_DisableWindow(WM_HWIN h);
int WM_IsEnabled(WM_HWIN h);

// Keys: sends WM_KEY to the focused window; unhandled keys travel to the parent.
int GUI_SendKeyMsg(int key, int pressed);
void GUI_StoreKeyMsg(int key, int pressed);

// A text description of every visible window, in painting order, with the
// strings drawn into it since it was last cleared. Used by the headless frame.
std::string WM_DumpScreen(void);

// A string drawn into a visible window, as the dump lists it: its window, its box (left, top
// and advance width), the width and height of the pixels it set, the area it was allowed to
// draw into (the window inside its ancestors and any clip rectangle; for a string copied from a
// memory device, the device) and whether some of its pixels fell outside that area.
struct WM_DRAWN_TEXT {
    WM_HWIN hWin = 0;
    int id = 0;
    const char* kind = "";
    std::string text; // Latin-1
    int x = 0, y = 0, width = 0, height = 0;
    int inkWidth = 0, inkHeight = 0;
    int clientX0 = 0, clientY0 = 0, clientX1 = -1, clientY1 = -1;
    bool clipped = false;
};
std::vector<WM_DRAWN_TEXT> WM_GetDrawnTexts(void);
