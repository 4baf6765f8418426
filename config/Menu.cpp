#include "config/Menu.h"

#include "config/MenuPage.h"
#include "config/Settings.h"
#include "core/kit/DIALOG.h"
#include "core/kit/GUI.h"
#include "logger/pages/LoggerPage.h"
#include "task/pages/TaskPage.h"
#include "ui/MainPage.h"
#include "ui/MapHooks.h"
#include "ui/SoftKeys.h"
#include "waypoints/pages/WptPage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kInfoGroup = 9; // the "Info" page of "Menu2"

struct MenuSetDef {
    const char* title;
    int offset;
    std::vector<MenuPageDef> pages;
};

// The sets in order, each with its pages in tab order. Built on first use: the pages are
// defined in their own files.
const std::array<MenuSetDef, kMenuSetCount>& Sets() {
    static const std::array<MenuSetDef, kMenuSetCount> sets = {{
        {"Menu1",
         0,
         {{"Task", TaskPageDialog(), TaskPageRows(), TaskPageCallback, RegisterTaskPageFocus},
          DisplayPage(),
          MapPage(),
          Nx310Page()}},
        {"Menu2",
         4,
         {PilotPage(),
          {"Wpt", WptPageDialog(), WptPageRows(), WptPageCallback, RegisterWptPageFocus},
          {"Logger", LoggerDialog(), LoggerDialogRows(), LoggerPageCallback, RegisterLoggerFocus},
          Config1Page(),
          Config2Page(),
          InfoPage()}},
        {"Service", 10, {ServicePage()}},
    }};
    return sets;
}

struct MenuState {
    int32_t set = 0;
    std::array<int32_t, kMenuSetCount> page{};
    WM_HWIN frame = 0;
    WM_HWIN multipage = 0;
    uint8_t building = 0;
    int serviceKeys = 0; // presses of the maintenance key in a row on the "Info" page
};
MenuState menu;

const MenuSetDef& SetOf(int set) {
    return Sets()[static_cast<size_t>(std::clamp(set, 0, kMenuSetCount - 1))];
}

// The page definition of a focus group, or null for a group without a page.
const MenuPageDef* PageOfGroup(int group) {
    for (const MenuSetDef& s : Sets()) {
        int index = group - s.offset;
        if (index >= 0 && index < static_cast<int>(s.pages.size())) return &s.pages[index];
    }
    return nullptr;
}

void FrameCallback(WM_MESSAGE* m) {
    if (m->MsgId == WM_PAINT) {
        GUI_SetBkColor(0x808080);
        GUI_Clear();
        return;
    }
    WM_DefaultProc(m);
}

// Remembers the selected page of the open set and deletes its frame.
void DeleteFrame() {
    if (!menu.frame) return;
    int selected = MULTIPAGE_GetSelection(menu.multipage);
    if (selected >= 0) menu.page[static_cast<size_t>(menu.set)] = selected;
    if (WM_IsWindow(menu.frame)) WM_DeleteWindow(menu.frame);
    menu.frame = 0;
    menu.multipage = 0;
}

int GroupOfSet(int set) {
    return menu.page[static_cast<size_t>(std::clamp(set, 0, kMenuSetCount - 1))] +
           SetOf(set).offset;
}

// The task defaults as the "Task" page takes them.
TaskDefaults TaskDefaultsOfSettings() {
    return TaskDefaults{TaskDefaultValue(kRadius1),    TaskDefaultValue(kRadius2),
                        TaskDefaultValue(kHalfAngle),  TaskDefaultValue(kStartHMax),
                        TaskDefaultValue(kFinishHMin), TaskDefaultValue(kFinishHMax)};
}

} // namespace

void OpenMenuSet(int set, int x, int y, int width, int height) {
    set = std::clamp(set, 0, kMenuSetCount - 1);
    // One frame at a time: a frame still open is replaced.
    DeleteFrame();
    const MenuSetDef& def = SetOf(set);
    menu.set = set;
    menuSet = set;
    menu.serviceKeys = 0;
    menu.frame = FRAMEWIN_Create(def.title, FrameCallback, WM_CF_SHOW, x, y, width, height);
    FRAMEWIN_SetActive(menu.frame, 1);
    WM_HWIN client = WM_GetClientWindow(menu.frame);
    WM_SetHasTrans(client);
    menu.multipage = MULTIPAGE_CreateEx(0, 0, WM_GetWindowSizeX(client), WM_GetWindowSizeY(client),
                                        client, WM_CF_SHOW, 0, 0);
    GUI_Exec();
    menu.building = 1;
    for (const MenuPageDef& p : def.pages) {
        WM_HWIN page = GUI_CreateDialogBox(p.dialog, p.rows, p.callback, WM_UNATTACHED, 0, 0);
        MULTIPAGE_AddPage(menu.multipage, page, p.tab);
    }
    int32_t& page = menu.page[static_cast<size_t>(set)];
    page = std::clamp<int32_t>(page, 0, static_cast<int32_t>(def.pages.size()) - 1);
    MULTIPAGE_SelectPage(menu.multipage, static_cast<unsigned>(page));
    SelectFocusGroup(page + def.offset);
    RegisterPageFocus();
    if (set == 0) RaiseTaskPageRefresh();
    GUI_Exec();
    menu.building = 0;
}

void NextMenuPage() {
    if (!menu.frame) return;
    const MenuSetDef& def = SetOf(menu.set);
    int last = static_cast<int>(def.pages.size()) - 1;
    int current = MULTIPAGE_GetSelection(menu.multipage);
    int page = current < last ? current + 1 : 0;
    menu.page[static_cast<size_t>(menu.set)] = page;
    menu.serviceKeys = 0;
    MULTIPAGE_SelectPage(menu.multipage, static_cast<unsigned>(page));
    SelectFocusGroup(page + def.offset);
    RegisterPageFocus();
}

void NextMenuSet() {
    int next = 0;
    if (menu.set == 0) {
        next = 1;
    } else if (menu.set == 1) {
        next = settingsFlags.serviceMenu ? 2 : 0;
    } else {
        settingsFlags.serviceMenu = 0;
    }
    DeleteFrame();
    OpenMenuSet(next, 280, 0, 359, 239);
}

namespace {
void (*gMenusClosed)() = nullptr;
} // namespace

void CloseMenu() {
    // What waited for the pilot to be back follows what the pages changed (the task flown: its
    // targets, the map, the demo flight); the points were followed when they changed.
    ReturnFromMenus();
    if (settingsFlags.mapRedraw) {
        map_hook::RedrawMap();
        settingsFlags.mapRedraw = 0;
    }
    settingsFlags.infoboxChanged = 0;
    settingsFlags.gliderChanged = 0;
    settingsFlags.serviceMenu = 0;
    settingsFlags.varioSettingsChanged = 0;
    menu.serviceKeys = 0;
    DeleteFrame();
    WM_Exec();
    if (gMenusClosed != nullptr) gMenusClosed();
}

void SetMenusClosedAction(void (*action)()) {
    gMenusClosed = action;
}

void RegisterPageFocus() {
    BeginFocusList(MenuPageWindow());
    const MenuPageDef* page = PageOfGroup(focusGroup);
    if (page && page->registerFocus) {
        page->registerFocus();
    }
}

void ServiceKey(int key) {
    if (!menu.frame || key != 3 || focusGroup != kInfoGroup) return;
    if (++menu.serviceKeys >= kServiceKeyPresses) settingsFlags.serviceMenu = 1;
}

void ConnectMenus() {
    softKeyHooks.openMenuSet = OpenMenuSet;
    softKeyHooks.closeMenu = CloseMenu;
    softKeyHooks.nextMenuPage = NextMenuPage;
    softKeyHooks.nextMenuSet = NextMenuSet;
    softKeyHooks.menuGroupOfSet = GroupOfSet;
    softKeyHooks.menuPageWindow = MenuPageWindow;
    softKeyHooks.spareMenuKey = ServiceKey;
    softKeyHooks.taskPageAdd = TaskPageAdd;
    SetTaskDefaultsSource(TaskDefaultsOfSettings);
}

void ResetMenus() {
    menu = MenuState{};
}

WM_HWIN MenuFrame() {
    return menu.frame;
}

WM_HWIN MenuMultipage() {
    return menu.multipage;
}

WM_HWIN MenuPageWindow() {
    if (!menu.multipage) return 0;
    int selected = MULTIPAGE_GetSelection(menu.multipage);
    return selected < 0 ? 0 : MULTIPAGE_GetWindow(menu.multipage, static_cast<unsigned>(selected));
}

int32_t CurrentMenuSet() {
    return menu.set;
}

int32_t RememberedPage(int set) {
    return menu.page[static_cast<size_t>(std::clamp(set, 0, kMenuSetCount - 1))];
}

bool MenuBuilding() {
    return menu.building != 0;
}
