// The "Map" page: which airspace classes and which map elements the current pilot's map draws.
// Every change raises the map-redraw flag; the map is redrawn when the menu closes.
#include "config/Menu.h"
#include "config/MenuPage.h"
#include "config/Settings.h"
#include "ui/SoftKeys.h"

#include <iterator>

namespace {

const GUI_WIDGET_CREATE_INFO kMapDialog[] = {
    {WINDOW_CreateIndirect, "Map", 0, 0, 0, 350, 234, 0, 0, 0},
    {TEXT_CreateIndirect, "Airspace:", 0x160, 5, 10, 90, 15, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "AS_AB", 0x120, 10, 30, 80, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "AS_CD", 0x121, 10, 55, 100, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "AS_E", 0x122, 10, 80, 80, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "AS_R", 0x123, 10, 105, 98, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "AS_F_CTR", 0x128, 10, 130, 80, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "AS_W", 0x129, 10, 155, 80, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Elements:", 0x161, 105, 10, 90, 15, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "FLP", 0x124, 110, 30, 80, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "Wpt", 0x125, 110, 55, 80, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "Task", 0x126, 110, 80, 80, 20, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "Track", 0x127, 110, 105, 80, 20, 0, 0, 0},
};

// The ten boxes in record order: class boxes, then element boxes.
struct MapBox {
    int id;
    const char* text;
};
constexpr MapBox kBoxes[kMapRecordCount] = {
    {0x120, "A, B"},         {0x121, "C, D, GP, TMZ"}, {0x122, "E"},
    {0x123, "R, Q, P, TRA"}, {0x128, "CTR, F"},        {0x129, "W"},
    {0x124, "Airfields"},    {0x125, "Waypoints"},     {0x126, "Task"},
    {0x127, "Track"},
};

void InitPage(WM_HWIN page) {
    PilotProfile* profile = CurrentProfile();
    for (int i = 0; i < kMapRecordCount; ++i) {
        FieldRecord& r = mapRecords[i];
        r.handle = WM_GetDialogItem(page, kBoxes[i].id);
        r.labelHandle = 0;
        CHECKBOX_SetText(r.handle, kBoxes[i].text);
        int ticked = 0;
        if (profile) {
            ticked = i < kMapClassBoxes
                         ? (profile->classMask & kClassBoxBits[i]) == kClassBoxBits[i]
                         : *ProfileElement(*profile, i - kMapClassBoxes);
        }
        CHECKBOX_SetState(r.handle, ticked);
        r.value = ticked;
    }
}

void BoxChanged(WM_HWIN box) {
    PilotProfile* profile = CurrentProfile();
    if (MenuBuilding() || !profile) return;
    for (int i = 0; i < kMapRecordCount; ++i) {
        if (mapRecords[i].handle != box) continue;
        int ticked = CHECKBOX_IsChecked(box) ? 1 : 0;
        mapRecords[i].value = ticked;
        settingsFlags.mapRedraw = 1;
        if (i < kMapClassBoxes) {
            if (ticked) {
                profile->classMask |= kClassBoxBits[i];
            } else {
                profile->classMask &= ~kClassBoxBits[i];
            }
        } else {
            *ProfileElement(*profile, i - kMapClassBoxes) = static_cast<uint8_t>(ticked);
        }
    }
}

void Callback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_INIT_DIALOG: InitPage(m->hWin); break;
    case WM_NOTIFY_PARENT:
        if (m->Data.v == WM_NOTIFICATION_VALUE_CHANGED) BoxChanged(m->hWinSrc);
        break;
    default: WM_DefaultProc(m); break;
    }
}

void RegisterFocus() {
    RegisterFocusList(0, mapRecords, kMapRecordCount);
}

} // namespace

const MenuPageDef& MapPage() {
    static const MenuPageDef page{"Map", kMapDialog, static_cast<int>(std::size(kMapDialog)),
                                  Callback, RegisterFocus};
    return page;
}
