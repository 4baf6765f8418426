// The "NX310" page: the vario unit's settings, QNH, the wind and the safety height of the
// reachable-field list. A manual wind goes to the wind box and the wind record.
#include "config/MenuPage.h"
#include "config/Settings.h"
#include "core/kit/GUI.h"
#include "ui/Format.h"
#include "ui/PageFields.h"
#include "ui/SoftKeys.h"

#include <iterator>

namespace {

// These ids tie the dialog table to the code below: a widget's id must be the same in the table,
// in kIds and in InitPage, or its record is bound to the wrong widget or to none.
#define ID_CAPTION 0x163
#define ID_DAMPING 0x150
#define ID_WIND_MODE 0x180
#define ID_SAFETY 0x106

const GUI_WIDGET_CREATE_INFO kNx310Dialog[] = {
    {WINDOW_CreateIndirect, "NX310", 0, 0, 0, 350, 234, 0, 0, 0},
    {TEXT_CreateIndirect, "Vario:", ID_CAPTION, 5, 5, 50, 15, 0, 0, 0},
    {TEXT_CreateIndirect, "Compens.", 0x160, 5, 25, 50, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "comp", 0x100, 60, 25, 60, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Averager", 0x161, 5, 50, 50, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "tInt", 0x101, 60, 50, 60, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Damping", 0x162, 5, 75, 50, 16, 0, 0, 0},
    {RADIO_CreateIndirect, "", ID_DAMPING, 60, 75, 60, 60, 0, 3, 0},
    {TEXT_CreateIndirect, "QNH", 0x167, 140, 25, 50, 16, 0, 0, 0},
    {EDIT_CreateIndirect, "QNH_P", 0x105, 195, 25, 70, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "QNH Elev", 0x164, 140, 50, 50, 16, 0, 0, 0},
    {EDIT_CreateIndirect, "QNH_Alt", 0x102, 195, 50, 70, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Wind Dir", 0x165, 140, 75, 50, 16, 0, 0, 0},
    {EDIT_CreateIndirect, "W Dir", 0x103, 195, 75, 70, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Wind Vel", 0x166, 140, 100, 50, 16, 0, 0, 0},
    {EDIT_CreateIndirect, "W Vel", 0x104, 195, 100, 70, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Wind", 0x168, 140, 125, 50, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", ID_WIND_MODE, 195, 125, 80, 100, 0, 0, 0},
    {TEXT_CreateIndirect, "+dH GP", 0x169, 140, 150, 50, 16, 0, 0, 0},
    {EDIT_CreateIndirect, "+dH GP", ID_SAFETY, 195, 150, 70, 20, 1, 10, 0},
};

// Widget and label ids of the records in focus order; the caption has no label of its own.
constexpr int kIds[kNx310RecordCount][2] = {
    {0x100, 0x160}, {0x101, 0x161}, {ID_DAMPING, 0x162}, {ID_CAPTION, 0},       {0x105, 0x167},
    {0x102, 0x164}, {0x103, 0x165}, {0x104, 0x166},      {ID_WIND_MODE, 0x168},
};

using pagefields::ShowNumber;

// Runs once per page creation. Binding comes first because each later step reaches its widget
// through a record's handle. The records outlive the page, so the values set earlier are shown
// again when the page is rebuilt.
void InitPage(WM_HWIN page) {
    pagefields::BindAll(nx310Records, kNx310RecordCount, page, kIds);
    // The safety height is a record of its own outside nx310Records, so BindAll does not reach it
    // and its two handles are fetched here.
    safetyHeightRecord.handle = WM_GetDialogItem(page, ID_SAFETY);
    safetyHeightRecord.labelHandle = WM_GetDialogItem(page, 0x169);
    FieldRecord& damping = nx310Records[kNxDamping];
    RADIO_SetText(damping.handle, "small", 0);
    RADIO_SetText(damping.handle, "medium", 1);
    RADIO_SetText(damping.handle, "large", 2);
    FieldRecord& mode = nx310Records[kNxWindMode];
    // The position of each item is the number kept in mode.value, so this order has to agree with
    // kWindManual, which Command and ApplyWindMode compare against.
    for (const char* item : {"manual", "cycling", "compass"}) DROPDOWN_AddString(mode.handle, item);
    for (const FieldRecord& r : nx310Records) {
        if (r.type == kFieldEdit) ShowNumber(r);
    }
    ShowNumber(safetyHeightRecord);
    // The selections are set last, once the radio texts and the list items exist.
    RADIO_SetValue(damping.handle, damping.value);
    DROPDOWN_SetSel(mode.handle, mode.value);
}

void Paint() {
    GUI_SetColor(GUI_BLACK);
    GUI_DrawVLine(130, 5, 180);
}

// A closed list needs no focus check, because the wind mode is the only drop-down on this page. A
// finished number does, since the other edit fields also end here and must not rewrite the wind.
void Command(int code) {
    FieldRecord& mode = nx310Records[kNxWindMode];
    if (code == kCmdListClosed) {
        int sel = DROPDOWN_GetSel(mode.handle);
        // A negative selection means no item is chosen; the old mode then stays and is applied
        // again.
        if (sel >= 0) mode.value = sel;
        ApplyWindMode();
    } else if (code == kCmdNumberEnded && mode.value == kWindManual) {
        FieldRecord* focused = GetFocusedField();
        if (focused == &nx310Records[kNxWindDir] || focused == &nx310Records[kNxWindVel])
            ApplyManualWind();
    }
}

void Callback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT: Paint(); break;
    case WM_INIT_DIALOG: InitPage(m->hWin); break;
    case MSG_PAGE_COMMAND: Command(m->Data.v); break;
    default: WM_DefaultProc(m); break;
    }
}

void RegisterFocus() {
    // The safety height takes the position directly after the last NX310 record, so the knob
    // reaches it last although it lives outside the array.
    RegisterFocusList(0, nx310Records, kNx310RecordCount);
    RegisterFocusList(kNx310RecordCount, &safetyHeightRecord, 1);
}

} // namespace

// The page leaves menuClosed null: Command hands a wind change on at once, so nothing is left to
// pass on when the menus close.
const MenuPageDef& Nx310Page() {
    static const MenuPageDef page{"NX310", kNx310Dialog, static_cast<int>(std::size(kNx310Dialog)),
                                  Callback, RegisterFocus};
    return page;
}
