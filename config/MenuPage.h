// One page of a menu frame: its tab text, its dialog table and callback, and the records it offers
// to the focus. What a page changes is announced by the catalogue (points, tasks) or read from
// the settings records; the menu frame calls no page when the pilot leaves the menus.
#pragma once

#include "core/kit/DIALOG.h"

struct MenuPageDef {
    const char* tab;
    const GUI_WIDGET_CREATE_INFO* dialog;
    int rows;
    WM_CALLBACK* callback;
    void (*registerFocus)(); // writes the page's records into the focus list
};

// The pages that are built so far, and the empty page that stands for a page still to come.
const MenuPageDef& DisplayPage();
const MenuPageDef& MapPage();
const MenuPageDef& Nx310Page();
const MenuPageDef& PilotPage(); // "User/Nav"
const MenuPageDef& Config1Page();
const MenuPageDef& Config2Page();
const MenuPageDef& InfoPage();
const MenuPageDef& ServicePage();
// An empty page with tab text `tab` and no fields.
MenuPageDef EmptyPage(const char* tab);
