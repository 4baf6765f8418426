// The three menu frames that open to the right of the main page: "Menu1" (Task, Display, Map,
// NX310), "Menu2" (User/Nav, Wpt, Logger, Config1, Config2, Info) and "Service". Each page's
// focus group is its index in the set plus the set's offset (0, 4, 10). The frames reach the
// soft-key machine through its hooks ("Menu", "Page", "M1/M2", "Main", the page window).
#pragma once

#include "core/kit/WM.h"

#include <cstdint>

inline constexpr int kMenuSetCount = 3;

// Creates the frame of `set` at (x, y) with the given size and selects its remembered page.
void OpenMenuSet(int set, int x, int y, int width, int height);
// The "Page" key: the next page of the set, the first after the last.
void NextMenuPage();
// The "M1/M2" key: the next set ("Menu2" after "Menu1"; after "Menu2" the "Service" set when
// the service-menu flag is raised, else "Menu1"; "Menu1" after "Service").
void NextMenuSet();
// The "Main" key: the map follows what changed, the menu flags are cleared, the frame goes.
void CloseMenu();
// What runs once the frame is gone after "Main" (the unit keeps its state there); none: nothing.
void SetMenusClosedAction(void (*action)());
// Registers the focus list of the current focus group.
void RegisterPageFocus();

// Fills the soft-key machine's menu hooks.
void ConnectMenus();
// Closes nothing: forgets the frame (the kit's windows are the kit's) and the remembered pages.
void ResetMenus();

// What tests and the screen look at.
WM_HWIN MenuFrame();      // the open frame, 0 when none
WM_HWIN MenuMultipage();  // its MULTIPAGE
WM_HWIN MenuPageWindow(); // the selected page's window
int32_t CurrentMenuSet(); // 0..2
int32_t RememberedPage(int set);
bool MenuBuilding(); // a frame and its pages are being created

// The maintenance sequence that opens the "Service" set: on the "Info" page of "Menu2" the
// unlabelled soft key 3 pressed this many times in a row raises the service-menu flag; the next
// "M1/M2" then opens "Service".
inline constexpr int kServiceKeyPresses = 5;
void ServiceKey(int key);
