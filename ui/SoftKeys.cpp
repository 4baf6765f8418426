#include "ui/SoftKeys.h"

#include "core/kit/DIALOG.h"
#include "ui/Format.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

// Label sets: soft keys 1-4, knob turn, knob push, off key.
const SoftKeyLabels kLabelsMain = {{"Menu", "Map", "", "LCD", "Sel", "", "Off"}};
const SoftKeyLabels kLabelsMainTask = {{"Menu", "Map", "TMan", "LCD", "Sel", "", "Off"}};
const SoftKeyLabels kLabelsMap = {{"Main", "Zoom", "", "Info", "Pan", "", "Off"}};
const SoftKeyLabels kLabelsZoom = {{"", "Cancel", "", "", "Sel", "Enter", ""}};
const SoftKeyLabels kLabelsMapSelection = {{"OK", "Cancel", "", "", "Sel", "Enter", ""}};
const SoftKeyLabels kLabelsMenu = {{"Main", "Page", "", "M1/M2", "Sel", "Edit", "Off"}};
// While an editor holds the menu lock, "Main", "Page" and "M1/M2" would give up its unsaved edit.
const SoftKeyLabels kLabelsMenuLocked = {{"", "", "", "", "Sel", "Edit", "Off"}};
const SoftKeyLabels kLabelsActiveList = {{"", "Cancel", "", "", "Sel", "Enter", ""}};
const SoftKeyLabels kLabelsActivePopup = {{"", "", "", "", "Sel", "Enter", ""}};
const SoftKeyLabels kLabelsList5 = {{"Up", "Cancel", "Add", "Del", "Sel", "Enter", ""}};
const SoftKeyLabels kLabelsList6 = {{"Up", "Edit", "Add", "Del", "Sel", "Enter", ""}};
const SoftKeyLabels kLabelsDropdown9 = {{"Edit", "Cancel", "New", "Del", "Sel", "Enter", ""}};
const SoftKeyLabels kLabelsNumberEdit = {{"", "Cancel", "", "", "", "Edit", ""}};
const SoftKeyLabels kLabelsConfirm = {{"OK", "Cancel", "", "", "Sel", "", ""}};
const SoftKeyLabels kLabelsMessage = {{"OK", "", "", "", "Sel", "", ""}};
const SoftKeyLabels kLabelsKeyboard = {{"Enter", "Cancel", "BkSp", "a<>A", "Keyb", "Sel", ""}};
const SoftKeyLabels kLabelsTaskManager = {{"Main", "", "", "", "Sel", "", ""}};

int32_t softKeyState = kStateMain;
int32_t editSubState = 0;
FieldRecord* focusList[kFocusListSize + 1] = {};
int32_t focusGroup = kMainGroup;
int32_t focusIndex[kFocusGroups] = {};
uint8_t menuLock = 0;
int32_t menuSet = 0;
WM_HWIN softKeyWindow = 0;
SoftKeyHooks softKeyHooks;
uint8_t currentSoftKey = 0;
int8_t currentTurnA = 0;
int8_t currentTurnB = 0;

namespace {

const SoftKeyLabels* currentLabels = &kLabelsMain;
int32_t dropdownSelAtOpen = 0;   // the drop-down's selection when it was opened
int32_t dropdownValueAtOpen = 0; // and its record's value
int32_t numberAtStart = 0;       // the number field's value when its edit began
int32_t valueAtStart = 0;        // a radio group's or slider's value when it was activated
// The label whose focus frames stand in its parent (they lie outside the label's rectangle, so
// nothing repaints them away when the label is hidden) and the frames' rectangle on the screen.
WM_HWIN framedLabel = 0;
GUI_RECT framedRect{0, 0, -1, -1};
WM_HWIN focusPage = 0; // the screen whose fields the focus list holds
void (*focusListFault)(const char* what) = nullptr;

constexpr int kLabelY[7] = {1, 40, 85, 135, 175, 190, 225};
constexpr GUI_COLOR kGrey = 0x808080;

void DrawColumn() {
    GUI_SetBkColor(GUI_WHITE);
    GUI_Clear();
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetColor(GUI_BLACK);
    GUI_SetFont(&GUI_Font16B_1);
    for (int i = 0; i < 7; ++i) {
        const char* s = currentLabels ? currentLabels->text[i] : nullptr;
        if (s && *s) GUI_DispStringAt(s, 2, kLabelY[i]);
    }
    int w = WM_GetWindowSizeX(WM_GetActiveWindow());
    GUI_SetColor(GUI_BLACK);
    GUI_DrawVLine(w - 1, 0, 239);
    GUI_DrawVLine(w - 2, 0, 239);
}

// The column draws the current labels on every paint too, so that a repaint
// of the column never leaves the keys unlabelled.
void SoftKeyColumnCallback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT: DrawColumn(); break;
    case MSG_SOFTKEY_LABELS: {
        if (m->Data.p) currentLabels = static_cast<const SoftKeyLabels*>(m->Data.p);
        WM_HWIN old = WM_SelectWindow(m->hWin);
        DrawColumn();
        WM_SelectWindow(old);
        break;
    }
    default: WM_DefaultProc(m);
    }
}

bool GroupHasFields(int group) {
    return group != 9 && group != 11;
}

int CountFields() {
    int n = 0;
    while (n < kFocusListSize && focusList[n]) ++n;
    return n;
}

int& IndexOf(int group) {
    return focusIndex[std::clamp(group, 0, kFocusGroups - 1)];
}

void SetTextColours(WM_HWIN h, GUI_COLOR text, GUI_COLOR bk) {
    TEXT_SetTextColor(h, text);
    TEXT_SetBkColor(h, bk);
}

// Draws a frame `gap` pixels outside the label's rectangle, in the label's parent. A hidden label
// gets none: nothing would take it away again.
void DrawLabelFrame(WM_HWIN label, int gap, GUI_COLOR colour) {
    WM_HWIN parent = WM_GetParent(label);
    if (!parent || !WM_IsVisible(label)) return;
    int x0 = WM_GetWindowOrgX(label) - WM_GetWindowOrgX(parent);
    int y0 = WM_GetWindowOrgY(label) - WM_GetWindowOrgY(parent);
    int x1 = x0 + WM_GetWindowSizeX(label) - 1, y1 = y0 + WM_GetWindowSizeY(label) - 1;
    WM_HWIN old = WM_SelectWindow(parent);
    GUI_SetColor(colour);
    GUI_DrawRect(x0 - gap, y0 - gap, x1 + gap, y1 + gap);
    WM_SelectWindow(old);
}

// A page hid (or deleted) the label that carries the focus frames: what lies beneath the frames
// is painted again, so that a hidden window leaves no pixels behind.
void ClearHiddenLabelFrame() {
    if (!framedLabel || (WM_IsWindow(framedLabel) && WM_IsVisible(framedLabel))) return;
    framedLabel = 0;
    WM_InvalidateArea(&framedRect);
}

int32_t Clamp(int64_t v, const FieldRecord* r) {
    if (v < r->minValue) v = r->minValue;
    if (r->maxValue > r->minValue && v > r->maxValue) v = r->maxValue;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void SendPageCommandTo(WM_HWIN page, int code) {
    if (!page) return;
    WM_MESSAGE m{};
    m.MsgId = MSG_PAGE_COMMAND;
    m.Data.v = code;
    WM_SendMessage(page, &m);
}

void StartKeyboardFromField() {
    softKeyState = kStateKeyboard;
    editSubState = kSubKeyboard;
    SendPageCommand(kCmdKeyboardEdit);
}

// --- what each field type does ---------------------------------------------------------------
// One row per field type: its look when the focus arrives or leaves, what a push does while
// navigating (the answer is the new sub-state), what the knob does while the field is active,
// and how an activity ends. An empty entry does nothing.

struct FieldOps {
    void (*highlight)(FieldRecord* r);
    void (*unhighlight)(FieldRecord* r);
    int (*activate)(FieldRecord* r);
    void (*scroll)(FieldRecord* r, int coarse, int fine);
    void (*editNumber)(FieldRecord* r, int coarse, int fine);
    void (*deactivate)(FieldRecord* r);
};

// Number fields: TEXT and EDIT. A number whose edit a soft key ended is still white on black
// when the focus leaves it; it gets its black text back with the background, else it would stand
// white on the page.
void PlainText(FieldRecord* r) {
    SetTextColours(r->handle, GUI_BLACK, r->colour);
}
int ActivateTextNumber(FieldRecord* r) {
    if (r->style == 4 || r->style == 5) {
        numberAtStart = r->value;
        SetTextColours(r->handle, GUI_WHITE, GUI_BLACK);
        return kSubNumber;
    }
    if (r->style != 0) return kSubNavigate;
    StartKeyboardFromField();
    return kSubKeyboard;
}
int ActivateEdit(FieldRecord* r) {
    if (r->style == 4) {
        numberAtStart = r->value;
        EDIT_SetBkColor(r->handle, 0, GUI_WHITE);
        EDIT_SetTextColor(r->handle, 1, GUI_BLACK);
        return kSubNumber;
    }
    if (r->style != 0) return kSubNavigate;
    StartKeyboardFromField();
    return kSubKeyboard;
}
void EditNumber(FieldRecord* r, int coarse, int fine) {
    r->value = Clamp(int64_t(r->value) + KnobChange(r->formatKind, coarse, fine), r);
    char text[kFormatBufferSize];
    FormatValue(r->value, r->formatKind, text);
    if (r->type == kFieldTextNumber) {
        TEXT_SetText(r->handle, text);
        SendPageCommand(kCmdNumberChanged);
    } else {
        EDIT_SetText(r->handle, text);
    }
}
void EndTextNumber(FieldRecord* r) {
    SetTextColours(r->handle, GUI_BLACK, r->colour);
    SendPageCommand(kCmdNumberEnded);
}
void EndEdit(FieldRecord* r) {
    EDIT_SetBkColor(r->handle, 0, GUI_BLACK);
    EDIT_SetTextColor(r->handle, 1, GUI_WHITE);
    SendPageCommand(kCmdNumberEnded);
}

// Lists and drop-downs: the knob moves the selection one entry per detent on the first axis and
// ten per detent on the second.
using StepFn = void (*)(WM_HWIN h);
using SelFn = int (*)(WM_HWIN h);
void ScrollSelection(FieldRecord* r, int coarse, int fine, StepFn inc, StepFn dec, SelFn sel) {
    auto step = [&](int dir) { (dir > 0 ? inc : dec)(r->handle); };
    for (int i = 0; i < std::abs(fine); ++i) step(fine);
    for (int i = 0; i < 10 * std::abs(coarse); ++i) step(coarse);
    r->value = sel(r->handle);
}
int ListStyleSubState(const FieldRecord* r) {
    return r->style == 1 ? kSubListAddDel : r->style == 2 ? kSubListEditAddDel : kSubList;
}
// The page learns of the opened list while the sub-state already says so.
int ActivateList(FieldRecord* r) {
    int sub = ListStyleSubState(r);
    editSubState = sub;
    NotifyFromWidget(r->handle, WM_NOTIFICATION_CLICKED);
    return sub;
}
void ScrollListbox(FieldRecord* r, int coarse, int fine) {
    ScrollSelection(r, coarse, fine, LISTBOX_IncSel, LISTBOX_DecSel, LISTBOX_GetSel);
}
void ScrollListview(FieldRecord* r, int coarse, int fine) {
    ScrollSelection(r, coarse, fine, LISTVIEW_IncSel, LISTVIEW_DecSel, LISTVIEW_GetSel);
}
// A drop-down also gets the matching cursor key, so that its open list follows.
void DropdownDown(WM_HWIN h) {
    DROPDOWN_IncSel(h);
    GUI_SendKeyMsg(GUI_KEY_DOWN, 1);
}
void DropdownUp(WM_HWIN h) {
    DROPDOWN_DecSel(h);
    GUI_SendKeyMsg(GUI_KEY_UP, 1);
}
void ScrollDropdown(FieldRecord* r, int coarse, int fine) {
    ScrollSelection(r, coarse, fine, DropdownDown, DropdownUp, DROPDOWN_GetSel);
}
int ActivateDropdown(FieldRecord* r) {
    dropdownSelAtOpen = DROPDOWN_GetSel(r->handle);
    dropdownValueAtOpen = r->value;
    DROPDOWN_Expand(r->handle);
    return r->style == 3 ? kSubDropdownEdit : r->style == 7 ? kSubPopupDropdown : kSubDropdown;
}
void CollapseDropdown(FieldRecord* r) {
    DROPDOWN_Collapse(r->handle);
}
int ActivateListOnDemand(FieldRecord* r) {
    WM_ShowWindow(r->handle);
    return r->style == 2 ? kSubListEditAddDel : r->style == 7 ? kSubPopupList : kSubList;
}

// A TEXT used as a button.
void FocusTextButton(FieldRecord* r) {
    SetTextColours(r->handle, GUI_WHITE, GUI_BLACK);
}
void PlainTextButton(FieldRecord* r) {
    SetTextColours(r->handle, GUI_BLACK, r->colour);
}
int ActivateTextButton(FieldRecord* r) {
    int sub = ListStyleSubState(r);
    editSubState = sub;
    SendPageCommand(kCmdTextButton);
    return sub;
}

// Radio groups and sliders: the first axis changes the value, held to the record's range.
int ActivateValue(FieldRecord* r) {
    valueAtStart = r->value;
    return kSubValue;
}
void ScrollRadio(FieldRecord* r, int, int fine) {
    r->value = Clamp(int64_t(RADIO_GetValue(r->handle)) + fine, r);
    RADIO_SetValue(r->handle, r->value);
}
void ScrollSlider(FieldRecord* r, int, int fine) {
    r->value = Clamp(int64_t(SLIDER_GetValue(r->handle)) + fine, r);
    SLIDER_SetValue(r->handle, r->value);
}

int ToggleCheckbox(FieldRecord* r) {
    if (CHECKBOX_IsChecked(r->handle)) {
        CHECKBOX_Uncheck(r->handle);
    } else {
        CHECKBOX_Check(r->handle);
    }
    return kSubNavigate;
}

void FocusButton(FieldRecord* r) {
    BUTTON_SetBkColor(r->handle, BUTTON_CI_UNPRESSED, GUI_BLACK);
}
void PlainButton(FieldRecord* r) {
    BUTTON_SetBkColor(r->handle, BUTTON_CI_UNPRESSED, kGrey);
}
int PressButton(FieldRecord* r) {
    GUI_SendKeyMsg(BUTTON_IsPressed(r->handle) ? GUI_KEY_ENTER : GUI_KEY_SPACE, 1);
    return kSubNavigate;
}

// The knob on a field whose type has no value to scroll or edit clears the record's value.
void ClearValue(FieldRecord* r, int, int) {
    r->value = 0;
}

constexpr FieldOps kFieldOps[] = {
    // {highlight, unhighlight, activate, scroll, editNumber, deactivate}, in field-type order
    {nullptr, PlainText, ActivateTextNumber, nullptr, EditNumber, EndTextNumber},    // TEXT number
    {nullptr, nullptr, ActivateEdit, nullptr, EditNumber, EndEdit},                  // EDIT
    {nullptr, nullptr, ActivateList, ScrollListbox, nullptr, nullptr},               // LISTBOX
    {nullptr, nullptr, ActivateList, ScrollListview, ClearValue, nullptr},           // LISTVIEW
    {nullptr, nullptr, ActivateDropdown, ScrollDropdown, nullptr, CollapseDropdown}, // DROPDOWN
    // TEXT used as a button
    {FocusTextButton, PlainTextButton, ActivateTextButton, ClearValue, ClearValue, nullptr},
    {nullptr, nullptr, ActivateListOnDemand, ScrollListbox, nullptr, nullptr}, // list on demand
    {nullptr, nullptr, ActivateValue, ScrollRadio, nullptr, nullptr},          // RADIO
    {nullptr, nullptr, ToggleCheckbox, nullptr, nullptr, nullptr},             // CHECKBOX
    {FocusButton, PlainButton, PressButton, nullptr, nullptr, nullptr},        // BUTTON
    {nullptr, nullptr, ActivateValue, ScrollSlider, nullptr, nullptr},         // SLIDER
};
static_assert(std::size(kFieldOps) == kFieldSlider + 1, "one row per field type");

// A record of an unknown type is only focused; the knob clears its value.
constexpr FieldOps kUnknownFieldOps = {nullptr, nullptr, nullptr, ClearValue, ClearValue, nullptr};

const FieldOps& OpsOf(const FieldRecord* r) {
    return r->type >= 0 && r->type < static_cast<int32_t>(std::size(kFieldOps)) ? kFieldOps[r->type]
                                                                                : kUnknownFieldOps;
}

void Unhighlight(FieldRecord* r) {
    if (!r) return;
    DrawFieldLabel(r, kLabelPlain);
    if (auto f = OpsOf(r).unhighlight) f(r);
}

void Highlight(FieldRecord* r) {
    if (!r) return;
    WM_SetFocus(r->handle);
    DrawFieldLabel(r, kLabelFocused);
    if (auto f = OpsOf(r).highlight) f(r);
}

// Ends the activity of the focused field.
int Deactivate(FieldRecord* r) {
    editSubState = kSubNavigate;
    if (!r) return 0;
    int state = softKeyState;
    if (auto f = OpsOf(r).deactivate) f(r);
    // A box the page opened on the command keeps the focus; it gives it back when it closes.
    if (softKeyState == state && WM_IsWindow(r->handle)) WM_SetFocus(r->handle);
    DrawFieldLabel(r, kLabelFocused);
    return 0;
}

// "Cancel" on a radio group or slider being set: it gets back the value it had when it was
// activated (the widget reports the change to its page as any change of its value).
void CancelValue(FieldRecord* r) {
    if (r && WM_IsWindow(r->handle)) {
        r->value = valueAtStart;
        if (r->type == kFieldRadio) RADIO_SetValue(r->handle, r->value);
        if (r->type == kFieldSlider) SLIDER_SetValue(r->handle, r->value);
    }
    Deactivate(r);
}

// "Cancel" on a number being edited: the field gets back the value it had when the edit began,
// and the edit ends without telling the page of a new number.
void CancelNumber(FieldRecord* r) {
    editSubState = kSubNavigate;
    if (!r || !WM_IsWindow(r->handle)) return;
    r->value = numberAtStart;
    char text[kFormatBufferSize];
    FormatValue(r->value, r->formatKind, text);
    if (r->type == kFieldTextNumber) {
        TEXT_SetText(r->handle, text);
        SetTextColours(r->handle, GUI_BLACK, r->colour);
    } else if (r->type == kFieldEdit) {
        EDIT_SetText(r->handle, text);
        EDIT_SetBkColor(r->handle, 0, GUI_BLACK);
        EDIT_SetTextColor(r->handle, 1, GUI_WHITE);
    }
    WM_SetFocus(r->handle);
    DrawFieldLabel(r, kLabelFocused);
}

// "Cancel" on an open drop-down: the selection and the record's value it had when it opened.
void CancelDropdown(FieldRecord* r) {
    if (r && r->type == kFieldDropdown && WM_IsWindow(r->handle)) {
        DROPDOWN_SetSel(r->handle, dropdownSelAtOpen);
        r->value = dropdownValueAtOpen;
    }
    Deactivate(r);
}

// The labels a sub-state shows when a push activates the focused field.
const SoftKeyLabels* LabelsOfSubState(int sub) {
    switch (sub) {
    case kSubValue:
    case kSubList:
    case kSubDropdown: return &kLabelsActiveList;
    case kSubPopupList:
    case kSubPopupDropdown: return &kLabelsActivePopup;
    case kSubListAddDel: return &kLabelsList5;
    case kSubListEditAddDel: return &kLabelsList6;
    case kSubDropdownEdit: return &kLabelsDropdown9;
    case kSubKeyboard: return &kLabelsKeyboard;
    case kSubNumber: return &kLabelsNumberEdit;
    default: return nullptr;
    }
}

bool TaskMode() {
    return softKeyHooks.navMode && softKeyHooks.navMode() == 1;
}

// Focus and grey label for the focused field of a freshly shown menu page.
void MarkMenuField() {
    if (!GroupHasFields(focusGroup)) return;
    FieldRecord* r = GetFocusedField();
    if (!r) return;
    WM_SetFocus(r->handle);
    DrawFieldLabel(r, kLabelActive);
}

void Call(void (*hook)()) {
    if (hook) hook();
}

// --- main page and menu pages: the field machinery --------------------------------------------

void MainSoftKey(int key) {
    if (editSubState == kSubNavigate) {
        switch (key) {
        case 1:
            softKeyState = kStateMenu;
            focusGroup = softKeyHooks.menuGroupOfSet ? softKeyHooks.menuGroupOfSet(0) : 0;
            if (softKeyHooks.openMenuSet) softKeyHooks.openMenuSet(0, 280, 0, 359, 239);
            menuSet = 0;
            MarkMenuField();
            break;
        case 2:
            softKeyState = kStateMap;
            Call(softKeyHooks.showPanBars);
            break;
        case 3:
            if (TaskMode()) Call(softKeyHooks.openTaskManager);
            break;
        case 4:
            // The contrast slider of the main page.
            MoveFocus(5 - IndexOf(kMainGroup), kMainGroup);
            ActivateFocused();
            break;
        default: break;
        }
    } else if (key == 2 && editSubState == kSubDropdown) {
        CancelDropdown(GetFocusedField());
    } else if (key == 2 && editSubState == kSubValue) {
        CancelValue(GetFocusedField());
    } else if (key == 2 && editSubState == kSubNumber) {
        CancelNumber(GetFocusedField());
    } else if (key == 2 && editSubState == kSubList) {
        // The page closes its list and keeps what it had chosen.
        editSubState = kSubNavigate;
        SendPageCommand(kCmdListCancelled);
    }
}

void MenuSoftKey(int key) {
    FieldRecord* r = GetFocusedField();
    switch (editSubState) {
    case kSubNavigate:
        if (key == 1 && !menuLock) {
            Call(softKeyHooks.closeMenu);
            softKeyState = kStateMain;
            focusGroup = kMainGroup;
            Call(softKeyHooks.registerMainFocusList);
        } else if (key == 2 && !menuLock) {
            Call(softKeyHooks.nextMenuPage);
            MarkMenuField();
        } else if (key == 4 && !menuLock) {
            Call(softKeyHooks.nextMenuSet);
        }
        break;
    case kSubValue:
        if (key == 2) CancelValue(r);
        break;
    case kSubList:
        if (key == 2) Deactivate(r);
        break;
    case kSubDropdown:
        if (key == 2) CancelDropdown(r);
        break;
    case kSubNumber:
        if (key == 2) CancelNumber(r);
        break;
    case kSubListAddDel:
    case kSubListEditAddDel:
        if (key == 1) {
            SendPageCommand(kCmdUp);
        } else if (key == 2 && editSubState == kSubListEditAddDel) {
            SendPageCommand(kCmdListEdit);
        } else if (key == 3) {
            Call(softKeyHooks.taskPageAdd);
        } else if (key == 4) {
            softKeyState = kStateMenu;
            Deactivate(r);
            SendPageCommand(kCmdDelete);
        }
        break;
    case kSubDropdownEdit:
        if (key == 1) {
            softKeyState = kStateKeyboard;
            SendPageCommand(kCmdKeyboardEdit);
        } else if (key == 2) {
            softKeyState = kStateMenu;
            CancelDropdown(r);
        } else if (key == 3) {
            SendPageCommand(kCmdKeyboardNew);
            softKeyState = kStateKeyboard;
        } else if (key == 4) {
            softKeyState = kStateMenu;
            Deactivate(r);
            SendPageCommand(kCmdDelete);
        }
        break;
    default: break;
    }
}

// The push on a page: activates the focused field, or ends its activity and tells the page.
void FieldPush() {
    FieldRecord* r = GetFocusedField();
    int sub = editSubState;
    if (sub == kSubNavigate) {
        ActivateFocused();
    } else if ((sub >= kSubValue && sub <= kSubListEditAddDel) || sub == kSubNumber) {
        if (ActivateFocused() == kSubNavigate && r)
            NotifyFromWidget(r->handle, WM_NOTIFICATION_RELEASED);
    } else if (sub >= kSubDropdown && sub <= kSubDropdownEdit) {
        if (ActivateFocused() == kSubNavigate && r)
            SendPageCommandTo(WM_GetParent(r->handle), kCmdListClosed);
    }
}

// The first axis on a page: moves the focus, edits the number, or scrolls the active list.
void FieldTurnA(int n) {
    int sub = editSubState;
    bool scrolls = softKeyState == kStateMenu ? (sub >= kSubValue && sub <= kSubDropdownEdit)
                                              : ((sub >= kSubValue && sub <= kSubPopupList) ||
                                                 sub == kSubDropdown || sub == kSubPopupDropdown);
    if (sub == kSubNavigate) {
        MoveFocus(n, focusGroup);
    } else if (sub == kSubNumber) {
        EditFocusedNumber(0, n);
    } else if (scrolls) {
        ScrollFocused(0, n);
    }
}

// The second axis on a page: ten steps of a list, or the coarse step of a number.
void FieldTurnB(int n) {
    if (editSubState >= kSubValue && editSubState <= kSubDropdownEdit) {
        ScrollFocused(n, 0);
    } else if (editSubState == kSubNumber) {
        EditFocusedNumber(n, 0);
    }
}

// The menu's unlabelled key 3 while a page navigates: the service set's key sequence.
void MenuHiddenKey(int key) {
    if (key == 3 && editSubState == kSubNavigate && !menuLock && softKeyHooks.spareMenuKey)
        softKeyHooks.spareMenuKey(key);
}

// --- map, zoom list and map selection -----------------------------------------------------

void MapSoftKey(int key) {
    if (key == 1) {
        softKeyState = kStateMain;
        Call(softKeyHooks.hidePanBars);
    } else if (key == 2) {
        softKeyState = kStateZoom;
        Call(softKeyHooks.openZoomList);
    } else if (key == 4) {
        Call(softKeyHooks.beginAirspaceInfo);
        softKeyState = kStateMapSelection;
    }
}
void MapTurnA(int n) {
    if (softKeyHooks.panMap) softKeyHooks.panMap(0, n);
}
void MapTurnB(int n) {
    if (softKeyHooks.panMap) softKeyHooks.panMap(n, 0);
}

void ZoomSoftKey(int key) {
    if (key == 2) {
        softKeyState = kStateMap;
        Call(softKeyHooks.cancelZoomList);
    }
}
void ZoomPush() {
    Call(softKeyHooks.confirmZoomList);
    softKeyState = kStateMap;
}
void ZoomTurnA(int n) {
    if (softKeyHooks.stepZoomList) softKeyHooks.stepZoomList(n);
}

void SelectionSoftKey(int key) {
    if (key == 1) Call(softKeyHooks.mapCursorAlternate);
    if (key == 2) Call(softKeyHooks.mapCursorCancel);
}
void SelectionPush() {
    Call(softKeyHooks.mapCursorSelect);
}
void SelectionTurnA(int n) {
    if (softKeyHooks.moveMapCursor) softKeyHooks.moveMapCursor(0, n);
}
void SelectionTurnB(int n) {
    if (softKeyHooks.moveMapCursor) softKeyHooks.moveMapCursor(n, 0);
}

// --- keyboard editor ------------------------------------------------------------------------

void KeyboardSoftKey(int key) {
    if (key == 1 || key == 2) {
        softKeyState = kStateMenu;
        if (editSubState == kSubKeyboard) Deactivate(GetFocusedField());
        SendPageCommand(key == 1 ? kCmdKeyboardEnter : kCmdKeyboardCancel);
    } else if (key == 3) {
        Call(softKeyHooks.backspace);
    } else if (key == 4) {
        Call(softKeyHooks.toggleShift);
    }
}
void KeyboardPush() {
    Call(softKeyHooks.typeKey);
}
void KeyboardTurnA(int n) {
    if (softKeyHooks.moveKeyCursor) softKeyHooks.moveKeyCursor(0, n);
}
void KeyboardTurnB(int n) {
    if (softKeyHooks.moveKeyCursor) softKeyHooks.moveKeyCursor(n, 0);
}

// --- message and confirmation boxes ---------------------------------------------------------

void ConfirmSoftKey(int key) {
    if ((key == 1 || key == 2) && softKeyHooks.closeConfirmBox)
        softKeyHooks.closeConfirmBox(key == 1 ? 1 : 0);
}
void ConfirmTurnA(int n) {
    if (softKeyHooks.turnConfirmBox) softKeyHooks.turnConfirmBox(n);
}
void BoxScroll(int n) {
    if (softKeyHooks.scrollBox) softKeyHooks.scrollBox(n);
}
void MessageSoftKey(int key) {
    if (key == 1 || key == 2) Call(softKeyHooks.closeMessage);
}
// The push presses the box's focused button.
void BoxPush() {
    GUI_SendKeyMsg(GUI_KEY_SPACE, 1);
}

// --- task manager ---------------------------------------------------------------------------

void TaskManagerSoftKey(int key) {
    if (key == 1) Call(softKeyHooks.closeTaskManager);
}
void TaskManagerPush() {
    FieldRecord* r = GetFocusedField();
    if (editSubState == kSubNavigate) {
        ActivateFocused();
    } else if (editSubState == kSubPopupDropdown) {
        if (ActivateFocused() == kSubNavigate && r)
            SendPageCommandTo(WM_GetParent(r->handle), kCmdListClosed);
    }
}

// --- the states -------------------------------------------------------------------------------
// What the soft keys, the push and the two axes do in each soft-key state. An empty entry does
// nothing; a state without a row ignores every input.

// A soft key whose label is empty does nothing: it goes to the state's `hiddenKey` entry, which
// only the menu has (the service set's sequence on its unlabelled key 3).
struct StateRow {
    int32_t state;
    void (*softKey)(int key);
    void (*push)();
    void (*turnA)(int n);
    void (*turnB)(int n);
    void (*hiddenKey)(int key) = nullptr;
};

constexpr StateRow kStates[] = {
    // state             soft key            push             first axis      second axis
    {kStateMain, MainSoftKey, FieldPush, FieldTurnA, FieldTurnB},
    {kStateMenu, MenuSoftKey, FieldPush, FieldTurnA, FieldTurnB, MenuHiddenKey},
    {kStateMap, MapSoftKey, nullptr, MapTurnA, MapTurnB},
    {kStateZoom, ZoomSoftKey, ZoomPush, ZoomTurnA, nullptr},
    {kStateMapSelection, SelectionSoftKey, SelectionPush, SelectionTurnA, SelectionTurnB},
    {kStateKeyboard, KeyboardSoftKey, KeyboardPush, KeyboardTurnA, KeyboardTurnB},
    {kStateConfirm, ConfirmSoftKey, BoxPush, ConfirmTurnA, BoxScroll},
    {kStateMessage, MessageSoftKey, BoxPush, BoxScroll, BoxScroll},
    {kStateTaskManager, TaskManagerSoftKey, TaskManagerPush, FieldTurnA, nullptr},
};

const StateRow* RowOf(int32_t state) {
    for (const StateRow& row : kStates) {
        if (row.state == state) return &row;
    }
    return nullptr;
}

} // namespace

void DrawFieldLabel(const FieldRecord* r, int look) {
    if (!r || !r->labelHandle || !WM_IsWindow(r->labelHandle)) return;
    switch (look) {
    case kLabelFocused:
        ClearHiddenLabelFrame();
        SetTextColours(r->labelHandle, GUI_WHITE, GUI_BLACK);
        DrawLabelFrame(r->labelHandle, 1, GUI_BLACK);
        DrawLabelFrame(r->labelHandle, 2, GUI_BLACK);
        if (WM_IsVisible(r->labelHandle)) {
            framedLabel = r->labelHandle;
            WM_GetWindowRectEx(framedLabel, &framedRect);
            framedRect.x0 = static_cast<I16>(framedRect.x0 - 2);
            framedRect.y0 = static_cast<I16>(framedRect.y0 - 2);
            framedRect.x1 = static_cast<I16>(framedRect.x1 + 2);
            framedRect.y1 = static_cast<I16>(framedRect.y1 + 2);
        }
        break;
    case kLabelActive: SetTextColours(r->labelHandle, GUI_BLACK, kGrey); break;
    default:
        SetTextColours(r->labelHandle, GUI_BLACK, r->colour);
        DrawLabelFrame(r->labelHandle, 1, r->colour);
        DrawLabelFrame(r->labelHandle, 2, r->colour);
        if (framedLabel == r->labelHandle) framedLabel = 0;
        break;
    }
}

WM_HWIN CreateSoftKeyColumn() {
    softKeyWindow = WM_CreateWindow(0, 0, 45, 240, WM_CF_SHOW, SoftKeyColumnCallback, 0);
    return softKeyWindow;
}

void ResetSoftKeys() {
    softKeyState = kStateMain;
    editSubState = 0;
    std::fill(std::begin(focusList), std::end(focusList), nullptr);
    focusGroup = kMainGroup;
    std::fill(std::begin(focusIndex), std::end(focusIndex), 0);
    menuLock = 0;
    menuSet = 0;
    softKeyWindow = 0;
    currentLabels = &kLabelsMain;
    dropdownSelAtOpen = 0;
    dropdownValueAtOpen = 0;
    numberAtStart = 0;
    valueAtStart = 0;
    framedLabel = 0;
    focusPage = 0;
    softKeyHooks = SoftKeyHooks{};
}

void SetSoftKeyLabels(const SoftKeyLabels& set) {
    currentLabels = &set;
    WM_MESSAGE m{};
    m.MsgId = MSG_SOFTKEY_LABELS;
    m.Data.p = &set;
    WM_SendMessage(softKeyWindow, &m);
}

const SoftKeyLabels* GetSoftKeyLabels() {
    return currentLabels;
}

int32_t SetSoftKeyState(int32_t state) {
    int32_t old = softKeyState;
    softKeyState = state;
    UpdateSoftKeyLabels();
    return old;
}

void EnterSoftKeyState(int32_t state, int32_t sub) {
    softKeyState = state;
    editSubState = sub;
    UpdateSoftKeyLabels();
}

void LockMenu(bool locked) {
    menuLock = locked ? 1 : 0;
}

int32_t GetSoftKeyState() {
    return softKeyState;
}

const SoftKeyLabels& LabelsOfState(int32_t state, int32_t sub) {
    if (softKeyHooks.screenLabels) {
        if (const SoftKeyLabels* own = softKeyHooks.screenLabels(state, sub)) return *own;
    }
    const SoftKeyLabels* active = LabelsOfSubState(sub);
    switch (state) {
    case kStateMain: return active ? *active : kLabelsMain;
    case kStateMenu: return active ? *active : menuLock ? kLabelsMenuLocked : kLabelsMenu;
    case kStateMap: return kLabelsMap;
    case kStateZoom: return kLabelsZoom;
    case kStateMapSelection: return kLabelsMapSelection;
    case kStateKeyboard: return kLabelsKeyboard;
    case kStateConfirm: return kLabelsConfirm;
    case kStateMessage: return kLabelsMessage;
    case kStateTaskManager: return active ? *active : kLabelsTaskManager;
    default: return kLabelsMain;
    }
}

void UpdateSoftKeyLabels() {
    const SoftKeyLabels& set = LabelsOfState(softKeyState, editSubState);
    if (&set != currentLabels) SetSoftKeyLabels(set);
}

void RestoreMainLabels() {
    UpdateSoftKeyLabels();
}

void SetFocusListFaultHandler(void (*handler)(const char* what)) {
    focusListFault = handler;
}

namespace {
// A page registered records the list cannot hold, or of windows not on it: the list ends before
// them, and the fault is reported (a debug build stops, a test fails).
void RefuseFocusList(int start, const char* what) {
    focusList[std::clamp(start, 0, kFocusListSize)] = nullptr;
    std::fprintf(stderr, "nx320: focus list refused: %s\n", what);
    if (focusListFault) {
        focusListFault(what);
    } else {
        assert(!"focus list refused");
    }
}
bool OnFocusPage(WM_HWIN h) {
    if (!WM_IsWindow(h)) return false;
    if (!focusPage) return true;
    for (WM_HWIN w = h; w; w = WM_GetParent(w))
        if (w == focusPage) return true;
    return false;
}
} // namespace

void BeginFocusList(WM_HWIN page) {
    focusPage = page;
    focusList[0] = nullptr;
}

void RegisterFocusList(int start, FieldRecord* records, int count) {
    if (start < 0 || start > kFocusListSize || count < 0)
        return RefuseFocusList(start, "bad range");
    if (count > 0 && !records) return RefuseFocusList(start, "no records");
    if (start + count > kFocusListSize) return RefuseFocusList(start, "more records than it holds");
    for (int i = 0; i < count; ++i) {
        if (!OnFocusPage(records[i].handle))
            return RefuseFocusList(start, "a record whose window is not on the page");
    }
    for (int i = 0; i < count; ++i) focusList[start + i] = &records[i];
    focusList[start + count] = nullptr;
}

void SetFocusGroup(int group, int set) {
    focusGroup = group + (set == 1 ? 4 : set == 2 ? 10 : 0);
}

void SelectFocusGroup(int group) {
    focusGroup = std::clamp(group, 0, kFocusGroups - 1);
}

void SetFocusIndex(int group, int index) {
    IndexOf(group) = index;
}

FieldRecord* GetFocusedField() {
    int n = CountFields();
    int i = IndexOf(focusGroup);
    if (i < 0 || i >= n) return nullptr;
    return focusList[i];
}

void MoveFocus(int delta, int group) {
    int n = CountFields();
    if (n == 0) return;
    int& index = IndexOf(group);
    int current = std::clamp(index, 0, n - 1);
    int next = ((current + delta) % n + n) % n;
    int step = delta >= 0 ? 1 : -1;
    // Skip records the focus may not visit; a list of nothing but those keeps the focus where
    // it is.
    for (int tries = 0; tries < n && !focusList[next]->focusable; ++tries) {
        next = ((next + step) % n + n) % n;
    }
    if (!focusList[next]->focusable) return;
    Unhighlight(focusList[current]);
    Highlight(focusList[next]);
    index = next;
}

int ActivateFocused() {
    FieldRecord* r = GetFocusedField();
    if (editSubState != kSubNavigate) return Deactivate(r);
    if (!r) return editSubState;
    auto activate = OpsOf(r).activate;
    int sub = activate ? activate(r) : kSubNavigate;
    editSubState = sub;
    if (sub != kSubNavigate) DrawFieldLabel(r, kLabelActive);
    return sub;
}

void ScrollFocused(int coarse, int fine) {
    FieldRecord* r = GetFocusedField();
    if (!r) return;
    if (auto scroll = OpsOf(r).scroll) scroll(r, coarse, fine);
}

void EditFocusedNumber(int coarse, int fine) {
    FieldRecord* r = GetFocusedField();
    if (!r) return;
    if (auto edit = OpsOf(r).editNumber) edit(r, coarse, fine);
}

void SaveSoftKeyContext(SoftKeyContext* b) {
    if (!b) return;
    b->editSubState = editSubState;
    b->softKeyState = softKeyState;
    b->focusGroup = focusGroup;
    b->labels = currentLabels;
    std::copy(focusList, focusList + kFocusListSize, b->focusList);
    b->focusPage = focusPage;
}

void RestoreSoftKeyContext(const SoftKeyContext* b) {
    if (!b) return;
    editSubState = b->editSubState;
    softKeyState = b->softKeyState;
    focusGroup = b->focusGroup;
    focusPage = b->focusPage;
    std::copy(b->focusList, b->focusList + kFocusListSize, focusList);
    focusList[kFocusListSize] = nullptr;
    UpdateSoftKeyLabels();
}

WM_HWIN CurrentPageWindow() {
    if (softKeyState == kStateMain) return softKeyHooks.mainPage;
    return softKeyHooks.menuPageWindow ? softKeyHooks.menuPageWindow() : 0;
}

void SendPageCommand(int code) {
    SendPageCommandTo(CurrentPageWindow(), code);
}

void NotifyFromWidget(WM_HWIN widget, int code) {
    if (!WM_IsWindow(widget)) return;
    WM_MESSAGE m{};
    m.MsgId = WM_NOTIFY_PARENT;
    m.hWinSrc = widget;
    m.Data.v = code;
    WM_SendMessage(WM_GetParent(widget), &m);
}

namespace {
// Every input ends with the focus on a field that can take it (a page may have made the focused
// one unreachable, such as the fields of an edit that ended) and with the labels of the state it
// left the machine in.
void AfterInput() {
    const bool fields = softKeyState == kStateMain || softKeyState == kStateMenu ||
                        softKeyState == kStateTaskManager;
    FieldRecord* r = GetFocusedField();
    if (fields && editSubState == kSubNavigate && r && !r->focusable) MoveFocus(0, focusGroup);
    ClearHiddenLabelFrame();
    UpdateSoftKeyLabels();
}
} // namespace

void OnSoftKey() {
    const StateRow* row = RowOf(softKeyState);
    const int key = currentSoftKey;
    const char* label =
        key >= 1 && key <= 4 ? LabelsOfState(softKeyState, editSubState).text[key - 1] : nullptr;
    if (row && label && *label) {
        if (row->softKey) row->softKey(key);
    } else if (row && row->hiddenKey) {
        row->hiddenKey(key);
    }
    AfterInput();
}

void OnKnobPush() {
    const StateRow* row = RowOf(softKeyState);
    if (row && row->push) row->push();
    AfterInput();
}

void OnTurnA(int n) {
    const StateRow* row = RowOf(softKeyState);
    if (row && row->turnA) row->turnA(n);
    AfterInput();
}

void OnTurnB(int n) {
    const StateRow* row = RowOf(softKeyState);
    if (row && row->turnB) row->turnB(n);
    AfterInput();
}
