// The "Display" page: units, font, language and the six infobox choices. Closing an Info
// drop-down relabels that infobox on the main page at once.
#include "config/MenuPage.h"
#include "config/Settings.h"
#include "ui/MainPage.h"
#include "ui/PageFields.h"
#include "ui/SoftKeys.h"

#include <iterator>

namespace {

#define ID_UNITS 0x150
#define ID_FONT 0x180
#define ID_LANGUAGE 0x181

const GUI_WIDGET_CREATE_INFO kDisplayDialog[] = {
    {WINDOW_CreateIndirect, "Display", 0, 0, 0, 350, 234, 0x10, 0, 0},
    {TEXT_CreateIndirect, "Units", 0x160, 5, 10, 30, 16, 0, 0, 0},
    {RADIO_CreateIndirect, "", ID_UNITS, 5, 30, 60, 40, 0, 2, 0},
    {TEXT_CreateIndirect, "Font", 0x161, 165, 20, 40, 16, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", ID_FONT, 220, 20, 115, 80, 0, 0, 0},
    {TEXT_CreateIndirect, "Language", 0x162, 165, 50, 50, 16, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", ID_LANGUAGE, 220, 50, 115, 80, 0, 0, 0},
    {TEXT_CreateIndirect, "Info 5", 0x163, 5, 80, 32, 16, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", 0x182, 40, 80, 115, 80, 0, 0, 0},
    {TEXT_CreateIndirect, "Info 6", 0x164, 165, 80, 32, 16, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", 0x183, 220, 80, 115, 80, 0, 0, 0},
    {TEXT_CreateIndirect, "Info 3", 0x165, 5, 110, 32, 16, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", 0x184, 40, 110, 115, 80, 0, 0, 0},
    {TEXT_CreateIndirect, "Info 4", 0x166, 165, 110, 32, 16, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", 0x185, 220, 110, 115, 80, 0, 0, 0},
    {TEXT_CreateIndirect, "Info 1", 0x167, 5, 140, 32, 16, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", 0x186, 40, 140, 115, 80, 2, 0, 0},
    {TEXT_CreateIndirect, "Info 2", 0x168, 165, 140, 32, 16, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", 0x187, 220, 140, 115, 80, 2, 0, 0},
};

// Widget and label ids of Units, Font, Language, then of the six Info records.
constexpr int kDisplayIds[kDisplayRecordCount][2] = {
    {ID_UNITS, 0x160}, {ID_FONT, 0x161}, {ID_LANGUAGE, 0x162}};
constexpr int kInfoIds[kInfoRecordCount][2] = {{0x182, 0x163}, {0x183, 0x164}, {0x184, 0x165},
                                               {0x185, 0x166}, {0x186, 0x167}, {0x187, 0x168}};

void InitPage(WM_HWIN page) {
    pagefields::BindAll(displayRecords, kDisplayRecordCount, page, kDisplayIds);
    pagefields::BindAll(infoRecords, kInfoRecordCount, page, kInfoIds);
    RADIO_SetText(displayRecords[0].handle, "metric", 0);
    RADIO_SetText(displayRecords[0].handle, "imperial", 1);
    // The units choice shows what the record holds, so a page opened again does not show
    // "metric" after "imperial" was chosen.
    RADIO_SetValue(displayRecords[0].handle, displayRecords[0].value);
    DROPDOWN_AddString(displayRecords[1].handle, "medium");
    DROPDOWN_AddString(displayRecords[2].handle, "English");
    DROPDOWN_SetSel(displayRecords[1].handle, displayRecords[1].value);
    DROPDOWN_SetSel(displayRecords[2].handle, displayRecords[2].value);
    for (FieldRecord& r : infoRecords) {
        DROPDOWN_SetAutoScroll(r.handle, 1);
        for (const InfoboxEntry& e : InfoboxCatalogue) DROPDOWN_AddString(r.handle, e.longName);
        DROPDOWN_SetSel(r.handle, r.value);
    }
}

// A closed Info drop-down chooses its entry for its infobox.
void ListClosed() {
    FieldRecord* focused = GetFocusedField();
    for (int i = 0; i < kInfoRecordCount; ++i) {
        if (focused != &infoRecords[i]) continue;
        int sel = DROPDOWN_GetSel(infoRecords[i].handle);
        if (sel >= 0) infoRecords[i].value = sel;
        SetInfoboxSelection(kInfoRecordBox[i], infoRecords[i].value);
        settingsFlags.infoboxChanged = 1;
    }
}

void Callback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_INIT_DIALOG: InitPage(m->hWin); break;
    case MSG_PAGE_COMMAND:
        if (m->Data.v == kCmdListClosed) ListClosed();
        break;
    default: WM_DefaultProc(m); break;
    }
}

void RegisterFocus() {
    RegisterFocusList(0, displayRecords, kDisplayRecordCount);
    RegisterFocusList(kDisplayRecordCount, infoRecords, kInfoRecordCount);
}

} // namespace

const MenuPageDef& DisplayPage() {
    static const MenuPageDef page{"Display", kDisplayDialog,
                                  static_cast<int>(std::size(kDisplayDialog)), Callback,
                                  RegisterFocus};
    return page;
}
