// The "Config2" page: the audio thresholds and speed-to-fly choices of the vario, the compass
// module's settings and its calibration, and the two reset buttons of the units.
#include "config/CompassCalibration.h"
#include "config/MenuPage.h"
#include "config/Settings.h"
#include "core/kit/GUI.h"
#include "logger/pages/LoggerPage.h"
#include "task/TaskStore.h"
#include "ui/Format.h"
#include "ui/PageFields.h"
#include "ui/SoftKeys.h"

#include <iterator>

namespace {

#define ID_STF_POINTER 0x150
#define ID_STF_AUDIO 0x151
#define ID_CALIBRATE 0x172
#define ID_REVERSE 0x121
#define ID_SLAVE 0x120
#define ID_RESET_310 0x170
#define ID_RESET_320 0x171

const GUI_WIDGET_CREATE_INFO kConfig2Dialog[] = {
    {WINDOW_CreateIndirect, "Config2", 0, 0, 0, 350, 234, 0x10, 0, 0},
    {TEXT_CreateIndirect, "AudioLow", 0x160, 5, 5, 52, 16, 0, 0, 0},
    {EDIT_CreateIndirect, "AudioL", 0x100, 5, 20, 50, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "AudioHigh", 0x161, 60, 5, 60, 16, 0, 0, 0},
    {EDIT_CreateIndirect, "AudioH", 0x101, 60, 20, 50, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "STF Pointer", 0x162, 5, 50, 70, 15, 0, 0, 0},
    {RADIO_CreateIndirect, "", ID_STF_POINTER, 2, 65, 80, 40, 0, 2, 0},
    {TEXT_CreateIndirect, "STF Audio", 0x163, 80, 50, 70, 15, 0, 0, 0},
    {RADIO_CreateIndirect, "", ID_STF_AUDIO, 78, 65, 80, 40, 0, 2, 0},
    {TEXT_CreateIndirect, "v min", 0x167, 175, 20, 50, 16, 0, 0, 0},
    {EDIT_CreateIndirect, "vMin", 0x102, 175, 35, 70, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "v max", 0x168, 250, 20, 50, 16, 0, 0, 0},
    {EDIT_CreateIndirect, "vMax", 0x103, 250, 35, 70, 20, 1, 10, 0},
    {TEXT_CreateIndirect, " ", 0x147, 165, 75, 5, 15, 0, 0, 0},
    {BUTTON_CreateIndirect, "Callibrate", ID_CALIBRATE, 175, 75, 70, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Variation", 0x148, 250, 60, 60, 16, 0, 0, 0},
    {EDIT_CreateIndirect, "var", 0x104, 250, 75, 70, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Reverse Mounted", 0x169, 175, 100, 100, 15, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "Reverse", ID_REVERSE, 280, 100, 50, 15, 0, 0, 0},
    {TEXT_CreateIndirect, "Slave NX320", 0x164, 175, 130, 80, 15, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "Slave", ID_SLAVE, 260, 130, 50, 15, 0, 0, 0},
    {TEXT_CreateIndirect, " ", 0x165, 165, 160, 5, 15, 0, 0, 0},
    {BUTTON_CreateIndirect, "Reset 310", ID_RESET_310, 175, 160, 70, 20, 0, 0, 0},
    {TEXT_CreateIndirect, " ", 0x166, 250, 160, 5, 15, 0, 0, 0},
    {BUTTON_CreateIndirect, "Reset 320", ID_RESET_320, 260, 160, 70, 20, 0, 0, 0},
};

// The three buttons hold no setting: their records are the page's own.
enum Button { kCalibrate, kReset310, kReset320, kButtonCount };
constexpr FieldRecord kButton = {0, 0, kFieldButton, 1, 1, 6, 0, 0, 0, 0, 0, GUI_WHITE};
FieldRecord buttons[kButtonCount] = {kButton, kButton, kButton};

// Widget and label ids of the setting records, then of the buttons.
constexpr int kIds[kConfig2RecordCount][2] = {
    {0x100, 0x160}, {0x101, 0x161}, {ID_STF_POINTER, 0x162}, {ID_STF_AUDIO, 0x163}, {0x102, 0x167},
    {0x103, 0x168}, {0x104, 0x148}, {ID_REVERSE, 0x169},     {ID_SLAVE, 0x164},
};
constexpr int kButtonIds[kButtonCount][2] = {
    {ID_CALIBRATE, 0x147}, {ID_RESET_310, 0x165}, {ID_RESET_320, 0x166}};

// The number fields, and the fields that take the focus only while the compass module is there.
constexpr Config2Record kNumbers[] = {kAudioLow, kAudioHigh, kSpeedMin, kSpeedMax, kVariation};
constexpr Config2Record kCompassFields[] = {kSpeedMin, kSpeedMax, kVariation, kReverseMounted};

bool initialising = false; // the page sets its check boxes from their records

constexpr auto Rec = pagefields::Record<config2Records>;

void InitPage(WM_HWIN page) {
    pagefields::BindAll(config2Records, kConfig2RecordCount, page, kIds);
    pagefields::BindAll(buttons, kButtonCount, page, kButtonIds);
    for (Config2Record r : {kStfPointer, kStfAudio}) {
        RADIO_SetText(Rec(r).handle, "STF", 0);
        RADIO_SetText(Rec(r).handle, "netto vario", 1);
        RADIO_SetValue(Rec(r).handle, Rec(r).value);
    }
    // The compass module answers whenever the page is built.
    settingsFlags.compassPresent = 1;
    for (Config2Record r : kCompassFields) {
        Rec(r).focusable = settingsFlags.compassPresent;
        Rec(r).visible = settingsFlags.compassPresent;
    }
    buttons[kCalibrate].focusable = buttons[kCalibrate].visible = settingsFlags.compassPresent;
    for (Config2Record r : kNumbers) pagefields::ShowNumber(Rec(r));
    initialising = true;
    CHECKBOX_SetState(Rec(kReverseMounted).handle, Rec(kReverseMounted).value);
    initialising = false;
    CHECKBOX_SetState(Rec(kSlave).handle, Rec(kSlave).value);
}

void Paint() {
    GUI_SetColor(GUI_BLACK);
    GUI_DrawVLine(160, 0, 350);
    GUI_DrawHLine(120, 160, 350);
    GUI_SetFont(&GUI_Font13_1);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringAt("NX350", 175, 5);
}

void ValueChanged(WM_HWIN source) {
    if (source == Rec(kSlave).handle) {
        Rec(kSlave).value = CHECKBOX_IsChecked(source) ? 1 : 0;
    } else if (source == Rec(kReverseMounted).handle && !initialising) {
        settingsFlags.varioSettingsChanged = 1;
        Rec(kReverseMounted).value = CHECKBOX_IsChecked(source) ? 1 : 0;
    } else if (source == Rec(kStfPointer).handle) {
        Rec(kStfPointer).value = RADIO_GetValue(source);
    }
}

// The current task starts afresh: no start, no turnpoint made, its limits read again.
void ResetTaskRun() {
    uint32_t task = ActiveRefs().taskHandle;
    if (task != kNoRecord) ActivateTask(task);
}

// The buttons show their press for half a second.
void ReleaseAfterDelay(WM_HWIN button) {
    GUI_Delay(500);
    BUTTON_SetPressed(button, 0);
}

void Clicked(WM_HWIN source) {
    if (source == buttons[kReset310].handle) {
        ResetLogbook();
        ReleaseAfterDelay(source);
    } else if (source == buttons[kReset320].handle) {
        ResetTaskRun();
        ReleaseAfterDelay(source);
    } else if (source == buttons[kCalibrate].handle) {
        ReleaseAfterDelay(source);
        StartCompassCalibration();
    }
}

void Callback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT: Paint(); break;
    case WM_INIT_DIALOG: InitPage(m->hWin); break;
    case WM_NOTIFY_PARENT:
        if (m->Data.v == WM_NOTIFICATION_VALUE_CHANGED) ValueChanged(m->hWinSrc);
        if (m->Data.v == WM_NOTIFICATION_CLICKED) Clicked(m->hWinSrc);
        break;
    case MSG_PAGE_COMMAND:
        if (m->Data.v == kCmdNumberEnded) {
            FieldRecord* f = GetFocusedField();
            if (f == &Rec(kSpeedMin) || f == &Rec(kSpeedMax))
                settingsFlags.varioSettingsChanged = 1;
        }
        break;
    default: WM_DefaultProc(m); break;
    }
}

// AudioLow ... v max, Callibrate, Variation, Reverse Mounted, Slave NX320, Reset 310, Reset 320.
void RegisterFocus() {
    RegisterFocusList(0, config2Records, kVariation);
    RegisterFocusList(kVariation, &buttons[kCalibrate], 1);
    RegisterFocusList(kVariation + 1, &config2Records[kVariation],
                      kConfig2RecordCount - kVariation);
    RegisterFocusList(kConfig2RecordCount + 1, &buttons[kReset310], 2);
}

} // namespace

const MenuPageDef& Config2Page() {
    static const MenuPageDef page{"Config2", kConfig2Dialog,
                                  static_cast<int>(std::size(kConfig2Dialog)), Callback,
                                  RegisterFocus};
    return page;
}
