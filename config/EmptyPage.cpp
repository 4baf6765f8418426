// The page that stands in the menu frames for a page whose content is still to be built: its
// tab, an empty window and no fields.
#include "config/MenuPage.h"

#include <iterator>

namespace {

const GUI_WIDGET_CREATE_INFO kEmptyDialog[] = {
    {WINDOW_CreateIndirect, "", 0, 0, 0, 350, 234, 0, 0, 0},
};

void Callback(WM_MESSAGE* m) {
    WM_DefaultProc(m);
}

} // namespace

MenuPageDef EmptyPage(const char* tab) {
    return MenuPageDef{tab, kEmptyDialog, static_cast<int>(std::size(kEmptyDialog)), Callback,
                       nullptr};
}
