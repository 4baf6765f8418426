// The "Service" page, the only page of the "Service" set: the offsets and gains of the pressure
// channels, the vario gain, the two temperature calibration buttons, the vario filter and the
// wind beep. The page holds and shows the values; nothing else reads them.
#include "config/MenuPage.h"
#include "config/Settings.h"
#include "core/kit/GUI.h"
#include "ui/Format.h"
#include "ui/PageFields.h"
#include "ui/SoftKeys.h"

#include <iterator>

namespace {

#define ID_WIND_BEEP 0x120

const GUI_WIDGET_CREATE_INFO kServiceDialog[] = {
    {WINDOW_CreateIndirect, "Service", 0, 0, 0, 350, 234, 0x10, 0, 0},
    {TEXT_CreateIndirect, "pSt Offs", 0x160, 5, 5, 62, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "pSOffs", 0x100, 72, 5, 54, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "pSt Gain", 0x161, 5, 30, 62, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "pSGain", 0x101, 72, 30, 54, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "pDyn Offs 0", 0x162, 5, 55, 65, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "pDOffs 0", 0x102, 72, 55, 54, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "pDyn Offs 30", 0x147, 5, 80, 65, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "pDOffs 30", 0x106, 72, 80, 54, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "pDyn Gain", 0x163, 5, 105, 62, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "pDGain", 0x103, 72, 105, 54, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Vario Gain", 0x164, 5, 130, 62, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "VGain", 0x104, 72, 130, 54, 20, 1, 10, 0},
    {BUTTON_CreateIndirect, "T 0C", 0x170, 10, 155, 50, 15, 0, 0, 0},
    {BUTTON_CreateIndirect, "T 30C", 0x171, 70, 155, 50, 15, 0, 0, 0},
    {TEXT_CreateIndirect, "Filter Type", 0x165, 130, 5, 52, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "F Type", 0x180, 185, 5, 160, 70, 0, 0, 0},
    {TEXT_CreateIndirect, "Order", 0x166, 130, 30, 52, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "F Order", 0x181, 185, 30, 100, 70, 0, 0, 0},
    {TEXT_CreateIndirect, "Time Const", 0x167, 130, 55, 52, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "t", 0x105, 185, 55, 50, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Value", 0x168, 30, 180, 180, 15, 0, 0, 0},
    {TEXT_CreateIndirect, "WindBeep", 0x169, 130, 80, 52, 15, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "WindBeep", ID_WIND_BEEP, 185, 80, 50, 15, 0, 0, 0},
};

// Widget and label ids of the records in focus order; the buttons and "Value" have no label.
constexpr int kIds[kServiceRecordCount][2] = {
    {0x100, 0x160},        {0x101, 0x161}, {0x102, 0x162}, {0x106, 0x147},
    {0x103, 0x163},        {0x104, 0x164}, {0x170, 0},     {0x171, 0},
    {0x180, 0x165},        {0x181, 0x166}, {0x105, 0x167}, {0x168, 0},
    {ID_WIND_BEEP, 0x169},
};

constexpr const char* kFilterTypes[] = {"Bessel",
                                        "Butterworth",
                                        "Tschebyscheff 0.5 dB",
                                        "Tschebyscheff 1.0 dB",
                                        "Tschebyscheff 2.0 dB",
                                        "Tschebyscheff 3.0 dB"};
constexpr const char* kFilterOrders[] = {"1. Ordnung", "2. Ordnung", "4. Ordnung",
                                         "6. Ordnung", "8. Ordnung", "10. Ordnung"};

constexpr int32_t kFilterTimeAtCreation = 8;
constexpr int kOffsetLength = 10;

using pagefields::ShowNumber;

constexpr auto Rec = pagefields::Record<serviceRecords>;

void InitPage(WM_HWIN page) {
    pagefields::BindAll(serviceRecords, kServiceRecordCount, page, kIds);
    EDIT_SetMaxLen(Rec(kStaticOffset).handle, kOffsetLength);
    EDIT_SetMaxLen(Rec(kDynamicOffset0).handle, kOffsetLength);
    // The drop-downs open on their first item; the records follow the knob from then on.
    for (const char* t : kFilterTypes) DROPDOWN_AddString(Rec(kFilterType).handle, t);
    for (const char* o : kFilterOrders) DROPDOWN_AddString(Rec(kFilterOrder).handle, o);
    // The temperature buttons are 15 pixels high: the 13-px face fits inside their frame, the
    // buttons' bold 16-px face does not.
    for (int i : {kTemperature0, kTemperature30}) BUTTON_SetFont(Rec(i).handle, &GUI_Font13_1);
    WM_HWIN value = Rec(kServiceValue).handle;
    TEXT_SetFont(value, &GUI_Font16_1);
    WM_HideWindow(value);
    Rec(kFilterTime).value = kFilterTimeAtCreation;
    for (int i = kStaticOffset; i <= kVarioGain; ++i) ShowNumber(Rec(i));
    ShowNumber(Rec(kFilterTime));
    CHECKBOX_SetState(Rec(kWindBeep).handle, Rec(kWindBeep).value != 0);
}

void Clicked(WM_HWIN source) {
    if (source != Rec(kTemperature0).handle && source != Rec(kTemperature30).handle) return;
    // The temperature buttons only show the press for half a second.
    GUI_Delay(500);
    BUTTON_SetPressed(source, 0);
}

void Callback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT: break;
    case WM_INIT_DIALOG: InitPage(m->hWin); break;
    case WM_NOTIFY_PARENT:
        if (m->Data.v == WM_NOTIFICATION_VALUE_CHANGED && m->hWinSrc == Rec(kWindBeep).handle)
            Rec(kWindBeep).value = CHECKBOX_IsChecked(m->hWinSrc) ? 1 : 0;
        if (m->Data.v == WM_NOTIFICATION_CLICKED) Clicked(m->hWinSrc);
        break;
    case MSG_PAGE_COMMAND: break; // the fields edit themselves
    default: WM_DefaultProc(m); break;
    }
}

void RegisterFocus() {
    RegisterFocusList(0, serviceRecords, kServiceRecordCount);
}

} // namespace

const MenuPageDef& ServicePage() {
    static const MenuPageDef page{"Service", kServiceDialog,
                                  static_cast<int>(std::size(kServiceDialog)), Callback,
                                  RegisterFocus};
    return page;
}
