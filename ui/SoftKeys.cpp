#include "ui/SoftKeys.h"

#include "core/KeyInput.h"
#include "core/kit/DIALOG.h"
#include "ui/Format.h"
#include "ui/MessageBox.h"
#include "ui/TextEditor.h"

#include <algorithm>
#include <cstring>

// Label sets: soft keys 1-4, knob turn, knob push, off key.
const SoftKeyLabels kLabelsMain = {{"Menu", "Map", "", "LCD", "Sel", "", "Off"}};
const SoftKeyLabels kLabelsMainTask = {{"Menu", "Map", "TMan", "LCD", "Sel", "", "Off"}};
const SoftKeyLabels kLabelsMap = {{"Main", "Zoom", "", "Info", "Pan", "", "Off"}};
const SoftKeyLabels kLabelsZoom = {{"", "Cancel", "", "", "Sel", "Enter", ""}};
const SoftKeyLabels kLabelsMapSelection = {{"OK", "Cancel", "", "", "Sel", "Enter", ""}};
const SoftKeyLabels kLabelsMenu = {{"Main", "Page", "", "M1/M2", "Sel", "Edit", "Off"}};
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

namespace {

const SoftKeyLabels* currentLabels = &kLabelsMain;
int32_t dropdownSelAtOpen = 0; // the drop-down's selection when it was opened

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

// Draws a frame `gap` pixels outside the label's rectangle, in the label's parent.
void DrawLabelFrame(WM_HWIN label, int gap, GUI_COLOR colour) {
    WM_HWIN parent = WM_GetParent(label);
    if (!parent) return;
    int x0 = WM_GetWindowOrgX(label) - WM_GetWindowOrgX(parent);
    int y0 = WM_GetWindowOrgY(label) - WM_GetWindowOrgY(parent);
    int x1 = x0 + WM_GetWindowSizeX(label) - 1, y1 = y0 + WM_GetWindowSizeY(label) - 1;
    WM_HWIN old = WM_SelectWindow(parent);
    GUI_SetColor(colour);
    GUI_DrawRect(x0 - gap, y0 - gap, x1 + gap, y1 + gap);
    WM_SelectWindow(old);
}

void Unhighlight(FieldRecord* r) {
    if (!r) return;
    DrawFieldLabel(r, kLabelPlain);
    switch (r->type) {
    case kFieldButton: BUTTON_SetBkColor(r->handle, BUTTON_CI_UNPRESSED, kGrey); break;
    case kFieldTextNumber: TEXT_SetBkColor(r->handle, r->colour); break;
    case kFieldTextButton: SetTextColours(r->handle, GUI_BLACK, r->colour); break;
    default: break;
    }
}

void Highlight(FieldRecord* r) {
    if (!r) return;
    WM_SetFocus(r->handle);
    DrawFieldLabel(r, kLabelFocused);
    switch (r->type) {
    case kFieldButton: BUTTON_SetBkColor(r->handle, BUTTON_CI_UNPRESSED, GUI_BLACK); break;
    case kFieldTextButton: SetTextColours(r->handle, GUI_WHITE, GUI_BLACK); break;
    default: break;
    }
}

int32_t Clamp(int64_t v, const FieldRecord* r) {
    if (v < r->minValue) v = r->minValue;
    if (r->maxValue > r->minValue && v > r->maxValue) v = r->maxValue;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Moves a list's or drop-down's selection one step.
void StepSelection(FieldRecord* r, int dir) {
    switch (r->type) {
    case kFieldListbox:
    case kFieldListOnDemand:
        if (dir > 0) {
            LISTBOX_IncSel(r->handle);
        } else {
            LISTBOX_DecSel(r->handle);
        }
        break;
    case kFieldListview:
        if (dir > 0) {
            LISTVIEW_IncSel(r->handle);
        } else {
            LISTVIEW_DecSel(r->handle);
        }
        break;
    case kFieldDropdown:
        if (dir > 0) {
            DROPDOWN_IncSel(r->handle);
        } else {
            DROPDOWN_DecSel(r->handle);
        }
        GUI_SendKeyMsg(dir > 0 ? GUI_KEY_DOWN : GUI_KEY_UP, 1);
        break;
    default: break;
    }
}

int SelectionOf(const FieldRecord* r) {
    switch (r->type) {
    case kFieldListbox:
    case kFieldListOnDemand: return LISTBOX_GetSel(r->handle);
    case kFieldListview: return LISTVIEW_GetSel(r->handle);
    case kFieldDropdown: return DROPDOWN_GetSel(r->handle);
    default: return 0;
    }
}

void SendPageCommandTo(WM_HWIN page, int code) {
    if (!page) return;
    WM_MESSAGE m{};
    m.MsgId = MSG_PAGE_COMMAND;
    m.Data.v = code;
    WM_SendMessage(page, &m);
}

// Ends the activity of the focused field.
int Deactivate(FieldRecord* r) {
    editSubState = 0;
    if (!r) return 0;
    int state = softKeyState;
    switch (r->type) {
    case kFieldTextNumber:
        SetTextColours(r->handle, GUI_BLACK, r->colour);
        SendPageCommand(kCmdNumberEnded);
        break;
    case kFieldEdit:
        EDIT_SetBkColor(r->handle, 0, GUI_BLACK);
        EDIT_SetTextColor(r->handle, 1, GUI_WHITE);
        SendPageCommand(kCmdNumberEnded);
        break;
    case kFieldDropdown: DROPDOWN_Collapse(r->handle); break;
    default: break;
    }
    // A box the page opened on the command keeps the focus; it gives it back when it closes.
    if (softKeyState == state && WM_IsWindow(r->handle)) WM_SetFocus(r->handle);
    DrawFieldLabel(r, kLabelFocused);
    return 0;
}

void StartKeyboardFromField() {
    softKeyState = kStateKeyboard;
    editSubState = 10;
    SendPageCommand(kCmdKeyboardEdit);
}

void LabelsForSubState(int sub) {
    switch (sub) {
    case 2:
    case 3:
    case 7: SetSoftKeyLabels(kLabelsActiveList); break;
    case 4:
    case 8: SetSoftKeyLabels(kLabelsActivePopup); break;
    case 5: SetSoftKeyLabels(kLabelsList5); break;
    case 6: SetSoftKeyLabels(kLabelsList6); break;
    case 9: SetSoftKeyLabels(kLabelsDropdown9); break;
    case 10: SetSoftKeyLabels(kLabelsKeyboard); break;
    case 11: SetSoftKeyLabels(kLabelsNumberEdit); break;
    default: break;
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

void SoftKeyMain(int key) {
    if (editSubState == 0) {
        switch (key) {
        case 1:
            softKeyState = kStateMenu;
            focusGroup = softKeyHooks.menuGroupOfSet ? softKeyHooks.menuGroupOfSet(0) : 0;
            if (softKeyHooks.openMenuSet) softKeyHooks.openMenuSet(0, 280, 0, 359, 239);
            menuSet = 0;
            MarkMenuField();
            SetSoftKeyLabels(kLabelsMenu);
            break;
        case 2:
            softKeyState = kStateMap;
            if (softKeyHooks.showPanBars) softKeyHooks.showPanBars();
            SetSoftKeyLabels(kLabelsMap);
            break;
        case 3:
            if (TaskMode() && softKeyHooks.openTaskManager) softKeyHooks.openTaskManager();
            break;
        case 4:
            // The contrast slider of the main page.
            MoveFocus(5 - IndexOf(kMainGroup), kMainGroup);
            ActivateFocused();
            break;
        default: break;
        }
    } else if (editSubState == 2 || editSubState == 7) {
        // A slider or list being set: only "Cancel" ends it; the unlabelled
        // keys leave it running.
        if (key == 2) {
            Deactivate(GetFocusedField());
            SetSoftKeyLabels(kLabelsMain);
        }
    } else {
        editSubState = 0;
    }
}

void SoftKeyMenu(int key) {
    FieldRecord* r = GetFocusedField();
    switch (editSubState) {
    case 0:
        if (key == 1 && !menuLock) {
            if (softKeyHooks.closeMenu) softKeyHooks.closeMenu();
            softKeyState = kStateMain;
            focusGroup = kMainGroup;
            if (softKeyHooks.registerMainFocusList) softKeyHooks.registerMainFocusList();
            RestoreMainLabels();
        } else if (key == 2 && !menuLock) {
            if (softKeyHooks.nextMenuPage) softKeyHooks.nextMenuPage();
            MarkMenuField();
        } else if (key == 4) {
            if (softKeyHooks.nextMenuSet) softKeyHooks.nextMenuSet();
            SetSoftKeyLabels(kLabelsMenu);
        }
        break;
    case 2:
    case 3:
    case 7:
        if (key == 2) {
            Deactivate(r);
            SetSoftKeyLabels(kLabelsMenu);
        }
        break;
    case 5:
    case 6:
        if (key == 1) {
            SendPageCommand(kCmdUp);
        } else if (key == 2 && editSubState == 6) {
            SendPageCommand(kCmdListEdit);
        } else if (key == 3) {
            if (softKeyHooks.taskPageAdd) softKeyHooks.taskPageAdd();
        } else if (key == 4) {
            softKeyState = kStateMenu;
            Deactivate(r);
            SendPageCommand(kCmdDelete);
        }
        break;
    case 9:
        if (key == 1) {
            SetSoftKeyLabels(kLabelsKeyboard);
            softKeyState = kStateKeyboard;
            SendPageCommand(kCmdKeyboardEdit);
        } else if (key == 2) {
            softKeyState = kStateMenu;
            if (r) DROPDOWN_SetSel(r->handle, dropdownSelAtOpen);
            Deactivate(r);
            SetSoftKeyLabels(kLabelsMenu);
        } else if (key == 3) {
            SetSoftKeyLabels(kLabelsKeyboard);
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

void SoftKeyKeyboard(int key) {
    if (key == 1 || key == 2) {
        softKeyState = kStateMenu;
        switch (editSubState) {
        case 2:
        case 9: SetSoftKeyLabels(kLabelsDropdown9); break;
        case 5: SetSoftKeyLabels(kLabelsList5); break;
        case 10:
            Deactivate(GetFocusedField());
            SetSoftKeyLabels(kLabelsMenu);
            break;
        default: SetSoftKeyLabels(kLabelsMenu); break;
        }
        SendPageCommand(key == 1 ? kCmdKeyboardEnter : kCmdKeyboardCancel);
    } else if (key == 3) {
        Backspace();
    } else if (key == 4) {
        ToggleShift();
    }
}

} // namespace

void DrawFieldLabel(const FieldRecord* r, int look) {
    if (!r || !r->labelHandle || !WM_IsWindow(r->labelHandle)) return;
    switch (look) {
    case kLabelFocused:
        SetTextColours(r->labelHandle, GUI_WHITE, GUI_BLACK);
        DrawLabelFrame(r->labelHandle, 1, GUI_BLACK);
        DrawLabelFrame(r->labelHandle, 2, GUI_BLACK);
        break;
    case kLabelActive: SetTextColours(r->labelHandle, GUI_BLACK, kGrey); break;
    default:
        SetTextColours(r->labelHandle, GUI_BLACK, r->colour);
        DrawLabelFrame(r->labelHandle, 1, r->colour);
        DrawLabelFrame(r->labelHandle, 2, r->colour);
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
    return old;
}

int32_t GetSoftKeyState() {
    return softKeyState;
}

void RestoreMainLabels() {
    SetSoftKeyLabels(TaskMode() ? kLabelsMainTask : kLabelsMain);
}

void RegisterFocusList(int start, FieldRecord* records, int count) {
    if (start < 0 || count < 0 || !records) return;
    int i = 0;
    for (; i < count && start + i < kFocusListSize; ++i) focusList[start + i] = &records[i];
    focusList[std::min(start + i, kFocusListSize)] = nullptr;
}

void SetFocusGroup(int group, int set) {
    focusGroup = group + (set == 1 ? 4 : set == 2 ? 10 : 0);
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
    Unhighlight(focusList[current]);
    int next = ((current + delta) % n + n) % n;
    int step = delta >= 0 ? 1 : -1;
    // Skip records the focus may not visit; a list of nothing but those keeps
    // the position reached.
    for (int tries = 0; tries < n && !focusList[next]->focusable; ++tries) {
        next = ((next + step) % n + n) % n;
    }
    Highlight(focusList[next]);
    index = next;
}

int ActivateFocused() {
    FieldRecord* r = GetFocusedField();
    if (editSubState != 0) return Deactivate(r);
    if (!r) return editSubState;
    int sub = editSubState;
    switch (r->type) {
    case kFieldTextNumber:
        if (r->style == 4 || r->style == 5) {
            sub = 11;
            SetTextColours(r->handle, GUI_WHITE, GUI_BLACK);
        } else if (r->style == 0) {
            StartKeyboardFromField();
            sub = 10;
        }
        break;
    case kFieldEdit:
        if (r->style == 4) {
            sub = 11;
            EDIT_SetBkColor(r->handle, 0, GUI_WHITE);
            EDIT_SetTextColor(r->handle, 1, GUI_BLACK);
        } else if (r->style == 0) {
            StartKeyboardFromField();
            sub = 10;
        }
        break;
    case kFieldListbox:
    case kFieldListview:
        sub = r->style == 1 ? 5 : r->style == 2 ? 6 : 3;
        editSubState = sub;
        NotifyFromWidget(r->handle, WM_NOTIFICATION_CLICKED);
        break;
    case kFieldDropdown:
        dropdownSelAtOpen = DROPDOWN_GetSel(r->handle);
        DROPDOWN_Expand(r->handle);
        sub = r->style == 3 ? 9 : r->style == 7 ? 8 : 7;
        break;
    case kFieldTextButton:
        sub = r->style == 1 ? 5 : r->style == 2 ? 6 : 3;
        editSubState = sub;
        SendPageCommand(kCmdTextButton);
        break;
    case kFieldListOnDemand:
        WM_ShowWindow(r->handle);
        sub = r->style == 2 ? 6 : r->style == 7 ? 4 : 3;
        break;
    case kFieldRadio:
    case kFieldSlider: sub = 2; break;
    case kFieldCheckbox:
        if (CHECKBOX_IsChecked(r->handle)) {
            CHECKBOX_Uncheck(r->handle);
        } else {
            CHECKBOX_Check(r->handle);
        }
        break;
    case kFieldButton:
        GUI_SendKeyMsg(BUTTON_IsPressed(r->handle) ? GUI_KEY_ENTER : GUI_KEY_SPACE, 1);
        break;
    default: break;
    }
    editSubState = sub;
    if (sub != 0) DrawFieldLabel(r, kLabelActive);
    return sub;
}

void ScrollFocused(int coarse, int fine) {
    FieldRecord* r = GetFocusedField();
    if (!r) return;
    switch (r->type) {
    case kFieldListbox:
    case kFieldListview:
    case kFieldListOnDemand:
    case kFieldDropdown: {
        for (int i = 0; i < std::abs(fine); ++i) StepSelection(r, fine);
        for (int i = 0; i < 10 * std::abs(coarse); ++i) StepSelection(r, coarse);
        r->value = SelectionOf(r);
        break;
    }
    case kFieldRadio:
        r->value = Clamp(int64_t(RADIO_GetValue(r->handle)) + fine, r);
        RADIO_SetValue(r->handle, r->value);
        break;
    case kFieldSlider:
        r->value = Clamp(int64_t(SLIDER_GetValue(r->handle)) + fine, r);
        SLIDER_SetValue(r->handle, r->value);
        break;
    case kFieldTextNumber:
    case kFieldEdit:
    case kFieldCheckbox:
    case kFieldButton: break;
    default: r->value = 0; break;
    }
}

void EditFocusedNumber(int coarse, int fine) {
    FieldRecord* r = GetFocusedField();
    if (!r) return;
    switch (r->type) {
    case kFieldTextNumber:
    case kFieldEdit: {
        r->value = Clamp(int64_t(r->value) + KnobChange(r->formatKind, coarse, fine), r);
        char text[kFormatBufferSize];
        FormatValue(r->value, r->formatKind, text);
        if (r->type == kFieldTextNumber) {
            TEXT_SetText(r->handle, text);
            SendPageCommand(kCmdNumberChanged);
        } else {
            EDIT_SetText(r->handle, text);
        }
        break;
    }
    case kFieldListbox:
    case kFieldDropdown:
    case kFieldListOnDemand:
    case kFieldRadio:
    case kFieldCheckbox:
    case kFieldButton:
    case kFieldSlider: break;
    default: r->value = 0; break;
    }
}

void SaveSoftKeyContext(SoftKeyContext* b) {
    if (!b) return;
    b->editSubState = editSubState;
    b->softKeyState = softKeyState;
    b->focusGroup = focusGroup;
    b->labels = currentLabels;
    std::copy(focusList, focusList + kFocusListSize, b->focusList);
}

void RestoreSoftKeyContext(const SoftKeyContext* b) {
    if (!b) return;
    editSubState = b->editSubState;
    softKeyState = b->softKeyState;
    focusGroup = b->focusGroup;
    std::copy(b->focusList, b->focusList + kFocusListSize, focusList);
    focusList[kFocusListSize] = nullptr;
    SetSoftKeyLabels(b->labels ? *b->labels : kLabelsMain);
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

void OnSoftKey() {
    int key = currentSoftKey;
    switch (softKeyState) {
    case kStateMain: SoftKeyMain(key); break;
    case kStateMenu: SoftKeyMenu(key); break;
    case kStateMap:
        if (key == 1) {
            softKeyState = kStateMain;
            if (softKeyHooks.hidePanBars) softKeyHooks.hidePanBars();
            RestoreMainLabels();
        } else if (key == 2) {
            softKeyState = kStateZoom;
            if (softKeyHooks.openZoomList) softKeyHooks.openZoomList();
            SetSoftKeyLabels(kLabelsZoom);
        } else if (key == 4) {
            if (softKeyHooks.beginAirspaceInfo) softKeyHooks.beginAirspaceInfo();
            softKeyState = kStateMapSelection;
            SetSoftKeyLabels(kLabelsMapSelection);
        }
        break;
    case kStateZoom:
        if (key == 2) {
            SetSoftKeyLabels(kLabelsMap);
            softKeyState = kStateMap;
            if (softKeyHooks.cancelZoomList) softKeyHooks.cancelZoomList();
        }
        break;
    case kStateMapSelection:
        if (key == 1 && softKeyHooks.mapCursorAlternate) softKeyHooks.mapCursorAlternate();
        if (key == 2 && softKeyHooks.mapCursorCancel) softKeyHooks.mapCursorCancel();
        break;
    case kStateKeyboard: SoftKeyKeyboard(key); break;
    case kStateConfirm:
        if (key == 1 || key == 2) CloseConfirmBox(key == 1 ? 1 : 0);
        break;
    case kStateMessage:
        if (key == 1 || key == 2) CloseMessage();
        break;
    case kStateTaskManager:
        if (key == 1 && softKeyHooks.closeTaskManager) softKeyHooks.closeTaskManager();
        break;
    default: break;
    }
}

void OnKnobPush() {
    FieldRecord* r = GetFocusedField();
    switch (softKeyState) {
    case kStateMain:
    case kStateMenu: {
        int sub = editSubState;
        if (sub == 0) {
            LabelsForSubState(ActivateFocused());
        } else if ((sub >= 2 && sub <= 6) || sub == 11) {
            if (ActivateFocused() == 0) {
                // A box the page opened on the deactivation keeps its own labels.
                if (softKeyState == kStateMain) {
                    RestoreMainLabels();
                } else if (softKeyState == kStateMenu) {
                    SetSoftKeyLabels(kLabelsMenu);
                }
                if (r) NotifyFromWidget(r->handle, WM_NOTIFICATION_RELEASED);
            }
        } else if (sub >= 7 && sub <= 9) {
            if (ActivateFocused() == 0) {
                SetSoftKeyLabels(softKeyState == kStateMain ? kLabelsMain : kLabelsMenu);
                if (r) SendPageCommandTo(WM_GetParent(r->handle), kCmdListClosed);
            }
        }
        break;
    }
    case kStateZoom:
        if (softKeyHooks.confirmZoomList) softKeyHooks.confirmZoomList();
        softKeyState = kStateMap;
        SetSoftKeyLabels(kLabelsMap);
        break;
    case kStateMapSelection:
        if (softKeyHooks.mapCursorSelect) softKeyHooks.mapCursorSelect();
        break;
    case kStateKeyboard: TypeKey(); break;
    case kStateConfirm:
    case kStateMessage: GUI_SendKeyMsg(GUI_KEY_SPACE, 1); break;
    case kStateTaskManager:
        if (editSubState == 0) {
            if (ActivateFocused() == 8) SetSoftKeyLabels(kLabelsActivePopup);
        } else if (editSubState == 8) {
            if (ActivateFocused() == 0) {
                SetSoftKeyLabels(kLabelsTaskManager);
                if (r) SendPageCommandTo(WM_GetParent(r->handle), kCmdListClosed);
            }
        }
        break;
    default: break;
    }
}

void OnTurnA(int n) {
    switch (softKeyState) {
    case kStateMain:
    case kStateMenu:
    case kStateTaskManager: {
        int sub = editSubState;
        bool scrolls = softKeyState == kStateMenu
                           ? (sub >= 2 && sub <= 9)
                           : ((sub >= 2 && sub <= 4) || sub == 7 || sub == 8);
        if (sub == 0) {
            MoveFocus(n, focusGroup);
        } else if (sub == 11) {
            EditFocusedNumber(0, n);
        } else if (scrolls) {
            ScrollFocused(0, n);
        }
        break;
    }
    case kStateMap:
        if (softKeyHooks.panMap) softKeyHooks.panMap(0, n);
        break;
    case kStateZoom:
        if (softKeyHooks.stepZoomList) softKeyHooks.stepZoomList(n);
        break;
    case kStateMapSelection:
        if (softKeyHooks.moveMapCursor) softKeyHooks.moveMapCursor(0, n);
        break;
    case kStateKeyboard: MoveKeyCursor(0, n); break;
    case kStateConfirm: TurnConfirmBox(n); break;
    default: break;
    }
}

void OnTurnB(int n) {
    switch (softKeyState) {
    case kStateMain:
    case kStateMenu:
        if (editSubState >= 2 && editSubState <= 9) {
            ScrollFocused(n, 0);
        } else if (editSubState == 11) {
            EditFocusedNumber(n, 0);
        }
        break;
    case kStateMap:
        if (softKeyHooks.panMap) softKeyHooks.panMap(n, 0);
        break;
    case kStateMapSelection:
        if (softKeyHooks.moveMapCursor) softKeyHooks.moveMapCursor(n, 0);
        break;
    case kStateKeyboard: MoveKeyCursor(n, 0); break;
    default: break;
    }
}
