#include "ui/MessageBox.h"

#include "core/kit/DIALOG.h"
#include "ui/SoftKeys.h"

#include <memory>
#include <string>

namespace {

constexpr GUI_COLOR kGrey = 0x808080;

const GUI_WIDGET_CREATE_INFO kConfirmDialog[] = {
    {FRAMEWIN_CreateIndirect, "Confirm", 0, 0, 0, 150, 120, 0, 0, 0},
    {MULTIEDIT_CreateIndirect, "", ID_BOX_TEXT, 5, 5, 130, 70, 0, 0, 0},
    {BUTTON_CreateIndirect, "OK", ID_BOX_OK, 5, 80, 60, 20, 0, 0, 0},
    {BUTTON_CreateIndirect, "Cancel", ID_BOX_CANCEL, 75, 80, 60, 20, 0, 0, 0},
};

const GUI_WIDGET_CREATE_INFO kMessageDialog[] = {
    {FRAMEWIN_CreateIndirect, "Message", 0, 0, 0, 150, 120, 0, 0, 0},
    {MULTIEDIT_CreateIndirect, "", ID_BOX_TEXT, 5, 5, 130, 60, 0, 0, 0},
    {BUTTON_CreateIndirect, "OK", ID_BOX_OK, 45, 75, 60, 20, 0, 0, 0},
};

struct ConfirmState {
    WM_HWIN dialog = 0;
    std::unique_ptr<SoftKeyContext> saved;
    int choice = 0;
    ConfirmCallback* callback = nullptr;
    uint8_t tag = 0;
} confirm;

struct MessageState {
    WM_HWIN dialog = 0;
    std::unique_ptr<SoftKeyContext> saved;
    uint8_t count = 0;
    std::string queue[5]; // slots 1..4
} message;

// The field that had the focus in a saved context.
FieldRecord* SavedFocus(const SoftKeyContext& c) {
    int n = 0;
    while (n < kFocusListSize && c.focusList[n]) ++n;
    int group = c.focusGroup >= 0 && c.focusGroup < kFocusGroups ? c.focusGroup : kMainGroup;
    int i = focusIndex[group];
    return i >= 0 && i < n ? c.focusList[i] : nullptr;
}

void SetBoxText(WM_HWIN dialog, const char* text) {
    WM_HWIN edit = WM_GetDialogItem(dialog, ID_BOX_TEXT);
    MULTIEDIT_SetText(edit, text ? text : "");
}

void PrepareText(WM_HWIN dialog) {
    WM_HWIN edit = WM_GetDialogItem(dialog, ID_BOX_TEXT);
    MULTIEDIT_SetReadOnly(edit, 1);
    MULTIEDIT_SetFont(edit, &GUI_Font16_1);
}

void ShowChoice() {
    WM_HWIN ok = WM_GetDialogItem(confirm.dialog, ID_BOX_OK);
    WM_HWIN cancel = WM_GetDialogItem(confirm.dialog, ID_BOX_CANCEL);
    WM_HWIN focused = confirm.choice == 0 ? cancel : ok;
    WM_HWIN other = confirm.choice == 0 ? ok : cancel;
    WM_SetFocus(focused);
    BUTTON_SetBkColor(focused, BUTTON_CI_UNPRESSED, GUI_BLACK);
    BUTTON_SetBkColor(other, BUTTON_CI_UNPRESSED, kGrey);
}

void ConfirmCallbackProc(WM_MESSAGE* m) {
    if (m->MsgId == WM_NOTIFY_PARENT && m->Data.v == WM_NOTIFICATION_CLICKED) {
        int id = WM_GetId(m->hWinSrc);
        if (id == ID_BOX_OK) {
            CloseConfirmBox(1);
            return;
        }
        if (id == ID_BOX_CANCEL) {
            CloseConfirmBox(0);
            return;
        }
    }
    WM_DefaultProc(m);
}

void MessageCallbackProc(WM_MESSAGE* m) {
    if (m->MsgId == WM_NOTIFY_PARENT && m->Data.v == WM_NOTIFICATION_CLICKED &&
        WM_GetId(m->hWinSrc) == ID_BOX_OK) {
        CloseMessage();
        return;
    }
    WM_DefaultProc(m);
}

// The boxes take the soft keys and the knob while they are open: their entries in the
// machine's hooks are filled whenever one opens.
void PlugIntoSoftKeys() {
    softKeyHooks.closeConfirmBox = CloseConfirmBox;
    softKeyHooks.turnConfirmBox = TurnConfirmBox;
    softKeyHooks.closeMessage = CloseMessage;
}

} // namespace

void ShowConfirmBox(const char* question, ConfirmCallback* callback, uint8_t tag) {
    confirm.dialog = GUI_CreateDialogBox(kConfirmDialog, 4, ConfirmCallbackProc, WM_HBKWIN, 50, 30);
    confirm.saved = std::make_unique<SoftKeyContext>();
    SaveSoftKeyContext(confirm.saved.get());
    PrepareText(confirm.dialog);
    confirm.choice = 0;
    ShowChoice();
    SetBoxText(confirm.dialog, question);
    confirm.callback = callback;
    confirm.tag = tag;
    PlugIntoSoftKeys();
    SetSoftKeyState(kStateConfirm);
    SetSoftKeyLabels(kLabelsConfirm);
}

void CloseConfirmBox(int answer) {
    if (!confirm.dialog || !confirm.saved) return;
    FieldRecord* field = SavedFocus(*confirm.saved);
    GUI_EndDialog(confirm.dialog, answer);
    confirm.dialog = 0;
    RestoreSoftKeyContext(confirm.saved.get());
    if (field && WM_IsWindow(field->handle)) WM_SetFocus(field->handle);
    confirm.saved.reset();
    ConfirmCallback* cb = confirm.callback;
    confirm.callback = nullptr;
    if (cb) cb(answer, confirm.tag);
}

void TurnConfirmBox(int n) {
    if (!confirm.dialog) return;
    confirm.choice = (confirm.choice + n) % 2;
    ShowChoice();
}

void ShowMessage(const char* text) {
    if (message.count == 0) {
        message.dialog =
            GUI_CreateDialogBox(kMessageDialog, 3, MessageCallbackProc, WM_HBKWIN, 50, 30);
        PrepareText(message.dialog);
        MULTIEDIT_SetBkColor(WM_GetDialogItem(message.dialog, ID_BOX_TEXT), MULTIEDIT_CI_READONLY,
                             GUI_WHITE);
        WM_SetFocus(WM_GetDialogItem(message.dialog, ID_BOX_OK));
        SetBoxText(message.dialog, text);
        message.saved = std::make_unique<SoftKeyContext>();
        SaveSoftKeyContext(message.saved.get());
        PlugIntoSoftKeys();
        SetSoftKeyState(kStateMessage);
        SetSoftKeyLabels(kLabelsMessage);
        message.count = 1;
    } else if (message.count <= 4) {
        message.queue[message.count] = text ? text : "";
        ++message.count;
    }
    // A sixth message while five are pending is dropped.
}

void CloseMessage() {
    if (message.count == 0) return;
    if (message.count < 2) {
        FieldRecord* field = message.saved ? SavedFocus(*message.saved) : nullptr;
        GUI_EndDialog(message.dialog, 0);
        message.dialog = 0;
        RestoreSoftKeyContext(message.saved.get());
        if (field && WM_IsWindow(field->handle)) WM_SetFocus(field->handle);
        message.saved.reset();
    } else {
        SetBoxText(message.dialog, message.queue[1].c_str());
        message.queue[1] = message.queue[2];
        message.queue[2] = message.queue[3];
        message.queue[3] = message.queue[4];
        message.queue[4].clear();
    }
    --message.count;
}

WM_HWIN ConfirmBoxWindow() {
    return confirm.dialog;
}
WM_HWIN MessageBoxWindow() {
    return message.dialog;
}
int PendingMessages() {
    return message.count;
}

void ResetMessageBoxes() {
    confirm = ConfirmState{};
    message.dialog = 0;
    message.saved.reset();
    message.count = 0;
    for (auto& s : message.queue) s.clear();
}
