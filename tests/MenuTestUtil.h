// Looks at the menu frames of the running unit: the frames on the desktop, the selected page and
// the invariants every key sequence must keep.
#pragma once

#include "config/Menu.h"
#include "core/kit/DIALOG.h"
#include "task/pages/TaskManager.h"
#include "ui/SoftKeys.h"

#include <ostream>
#include <string>
#include <vector>

namespace menutest {

inline std::string FrameTitle(WM_HWIN frame) {
    char title[40] = "";
    FRAMEWIN_GetText(frame, title, sizeof title);
    return title;
}

// The open frame's title and selected page.
struct Shown {
    std::string title;
    int page;
    bool operator==(const Shown&) const = default;
};
inline void PrintTo(const Shown& s, std::ostream* os) {
    *os << s.title << " page " << s.page;
}
inline Shown NowShown() {
    if (!MenuFrame()) return {"", -1};
    return {FrameTitle(MenuFrame()), MULTIPAGE_GetSelection(MenuMultipage())};
}

// The titles of the menu frames on the desktop (message boxes and the keyboard are frames too,
// but not menu frames).
inline std::vector<std::string> MenuFramesShown() {
    std::vector<std::string> titles;
    for (WM_HWIN h = WM_GetFirstChild(WM_HBKWIN); h; h = WM_GetNextSibling(h)) {
        if (WM_GetCallback(h) != FRAMEWIN_Callback) continue;
        std::string title = FrameTitle(h);
        if (title == "Menu1" || title == "Menu2" || title == "Service") titles.push_back(title);
    }
    return titles;
}

// What must hold after every pass: a label set, at most one menu frame, a frame exactly while a
// menu has the keys, and a focused field on every menu page that has fields.
inline std::string BrokenInvariant() {
    const SoftKeyLabels* labels = GetSoftKeyLabels();
    if (!labels) return "no labels";
    bool any = false;
    for (const char* t : labels->text) any = any || (t && *t);
    if (!any) return "empty labels";
    auto frames = MenuFramesShown();
    if (frames.size() > 1) return "two menu frames";
    int state = GetSoftKeyState();
    if (state == kStateMain && !frames.empty()) return "a menu frame over the main page";
    if (state == kStateMenu) {
        if (frames.empty() || !MenuFrame()) return "menu state without a frame";
        // A page still to be built stands in as an empty window without fields.
        const bool pageHasFields = WM_GetFirstChild(MenuPageWindow()) != 0;
        if (focusGroup != 9 && pageHasFields && GetFocusedField() == nullptr)
            return "menu page without a focus";
    }
    if (state == kStateTaskManager && !TaskManagerWindow())
        return "task manager state without its window";
    if ((state == kStateMain || state == kStateMenu) && TaskManagerWindow())
        return "a task manager window over the main page or the menus";
    return "";
}

} // namespace menutest
