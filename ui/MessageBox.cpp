#include "ui/MessageBox.h"

#include "core/kit/DIALOG.h"
#include "ui/SoftKeys.h"

#include <algorithm>
#include <deque>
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

// At most one box is open at a time. Messages that arrive while a box is open (the message box
// or a question) wait in the queue, in their order, and a question asked while the message box is
// open waits until the last message is acknowledged.
constexpr size_t kMaxMessages = 5; // the one shown and four waiting

struct MessageState {
    WM_HWIN dialog = 0;
    std::unique_ptr<SoftKeyContext> saved;
    std::deque<std::string> waiting;
} message;

struct WaitingQuestion {
    bool asked = false;
    std::string text;
    ConfirmCallback* callback = nullptr;
    uint8_t tag = 0;
} waitingQuestion;

size_t MessageCount() {
    return (message.dialog ? 1 : 0) + message.waiting.size();
}

// The field that had the focus in a saved context.
FieldRecord* SavedFocus(const SoftKeyContext& c) {
    int n = 0;
    while (n < kFocusListSize && c.focusList[n]) ++n;
    int group = c.focusGroup >= 0 && c.focusGroup < kFocusGroups ? c.focusGroup : kMainGroup;
    int i = focusIndex[group];
    return i >= 0 && i < n ? c.focusList[i] : nullptr;
}

// --- a box that holds its text -----------------------------------------------------------
// A box shows its whole text, wrapped at word boundaries. A text the box of the dialog table
// cannot hold makes it grow (wider first, then taller) within the screen; a text even the largest
// box cannot hold scrolls with the knob, and the lines that say what the buttons do (from the
// first line that begins with "OK:") then stand apart above the buttons, always in view.

constexpr int kBoxX = 50, kBoxY = 30;
constexpr int kBorderW = 4;  // the frame's border, left and right
constexpr int kBorderH = 17; // the frame's border and title bar
constexpr int kMargin = 5;   // around the texts and buttons in the client area
constexpr int kButtonW = 60, kButtonH = 20;
constexpr int kMaxBoxW = 600, kMaxBoxH = 236;
constexpr int kScreenW = 640, kScreenH = 240;

size_t MeaningStart(const std::string& text) {
    size_t at = text.find("\nOK:");
    return at == std::string::npos ? at : at + 1;
}

// Makes `edit` as tall as its text needs at width w, within maxH; its height.
int FitEdit(WM_HWIN edit, int w, int maxH) {
    const int lh = GUI_GetYSizeOfFont(&GUI_Font16_1);
    int h = lh;
    WM_SetSize(edit, w, h);
    while (h < maxH && MULTIEDIT_GetNumVisibleLines(edit) < MULTIEDIT_GetNumLines(edit)) {
        h = std::min(h + lh, maxH);
        WM_SetSize(edit, w, h);
    }
    return h;
}

// The height the box needs with a text edit of height h (and the meaning's of height m).
int BoxHeight(int h, int m) {
    return kBorderH + kMargin + h + (m ? kMargin + m : 0) + kMargin + kButtonH + kMargin;
}

void PlaceButtons(WM_HWIN dialog, int y, int clientW, bool confirm) {
    WM_HWIN ok = WM_GetDialogItem(dialog, ID_BOX_OK);
    if (confirm) {
        WM_MoveTo(ok, kMargin, y);
        WM_MoveTo(WM_GetDialogItem(dialog, ID_BOX_CANCEL), kMargin + kButtonW + 10, y);
    } else {
        WM_MoveTo(ok, clientW / 2 - kButtonW / 2, y);
    }
}

void SetBoxText(WM_HWIN dialog, const char* text, bool confirm) {
    WM_HWIN edit = WM_GetDialogItem(dialog, ID_BOX_TEXT);
    std::string all = text ? text : "";
    if (WM_HWIN old = WM_GetDialogItem(dialog, ID_BOX_MEANING)) WM_DeleteWindow(old);
    // The box of the dialog table first (a queued message may follow a long one).
    const GUI_WIDGET_CREATE_INFO* table = confirm ? kConfirmDialog : kMessageDialog;
    WM_SetSize(dialog, table[0].xSize, table[0].ySize);
    WM_MoveTo(dialog, kBoxX, kBoxY);
    WM_SetSize(edit, table[1].xSize, table[1].ySize);
    WM_MoveTo(edit, table[1].x0, table[1].y0);
    WM_MoveTo(WM_GetDialogItem(dialog, ID_BOX_OK), table[2].x0, table[2].y0);
    if (confirm) WM_MoveTo(WM_GetDialogItem(dialog, ID_BOX_CANCEL), table[3].x0, table[3].y0);
    MULTIEDIT_SetText(edit, all.c_str());
    // The box of the dialog table holds it: it stays as it is.
    if (MULTIEDIT_GetNumLines(edit) <= MULTIEDIT_GetNumVisibleLines(edit)) return;
    int w = 150, editH = 0;
    for (; w <= kMaxBoxW; w += 50) {
        editH = FitEdit(edit, w - kBorderW - 2 * kMargin, kScreenH);
        if (BoxHeight(editH, 0) <= kMaxBoxH) break;
    }
    int meaningH = 0;
    if (w > kMaxBoxW) {
        // Even the largest box cannot hold it: the text scrolls, the buttons' meaning stays.
        w = kMaxBoxW;
        const int editW = w - kBorderW - 2 * kMargin;
        const size_t split = MeaningStart(all);
        if (split != std::string::npos && split > 0) {
            WM_HWIN meaning = MULTIEDIT_CreateEx(kMargin, 0, editW, 10, WM_GetClientWindow(dialog),
                                                 WM_CF_SHOW, MULTIEDIT_CF_READONLY, ID_BOX_MEANING,
                                                 0, all.substr(split).c_str());
            MULTIEDIT_SetFont(meaning, &GUI_Font16_1);
            MULTIEDIT_SetBkColor(meaning, MULTIEDIT_CI_READONLY, GUI_WHITE);
            meaningH = FitEdit(meaning, editW, kMaxBoxH / 3);
            all.resize(split - 1);
            MULTIEDIT_SetText(edit, all.c_str());
        }
        editH = kMaxBoxH - BoxHeight(0, meaningH);
        WM_SetSize(edit, editW, editH);
    }
    const int h = BoxHeight(editH, meaningH);
    WM_SetSize(dialog, w, h);
    WM_MoveTo(dialog, std::min(kBoxX, kScreenW - w), std::min(kBoxY, kScreenH - h));
    WM_MoveTo(edit, kMargin, kMargin);
    int y = kMargin + editH + kMargin;
    if (meaningH) {
        WM_MoveTo(WM_GetDialogItem(dialog, ID_BOX_MEANING), kMargin, y);
        y += meaningH + kMargin;
    }
    PlaceButtons(dialog, y, w - kBorderW, confirm);
}

// The knob scrolls a box's text that does not fit.
void ScrollBox(int n) {
    WM_HWIN dialog = confirm.dialog ? confirm.dialog : message.dialog;
    if (dialog) MULTIEDIT_ScrollLines(WM_GetDialogItem(dialog, ID_BOX_TEXT), n);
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
    softKeyHooks.scrollBox = ScrollBox;
}

} // namespace

namespace {

void OpenMessageBox(const std::string& text);

void OpenConfirmBox(const char* question, ConfirmCallback* callback, uint8_t tag) {
    confirm.dialog = GUI_CreateDialogBox(kConfirmDialog, 4, ConfirmCallbackProc, WM_HBKWIN, 50, 30);
    confirm.saved = std::make_unique<SoftKeyContext>();
    SaveSoftKeyContext(confirm.saved.get());
    PrepareText(confirm.dialog);
    confirm.choice = 0;
    ShowChoice();
    SetBoxText(confirm.dialog, question, true);
    confirm.callback = callback;
    confirm.tag = tag;
    PlugIntoSoftKeys();
    SetSoftKeyState(kStateConfirm);
}

// The box that waits its turn, once none is open: the waiting messages first, then a question.
void OpenWaitingBox() {
    if (confirm.dialog || message.dialog) return;
    if (!message.waiting.empty()) {
        std::string text = std::move(message.waiting.front());
        message.waiting.pop_front();
        OpenMessageBox(text);
        return;
    }
    if (waitingQuestion.asked) {
        WaitingQuestion q = std::move(waitingQuestion);
        waitingQuestion = WaitingQuestion{};
        OpenConfirmBox(q.text.c_str(), q.callback, q.tag);
    }
}

void OpenMessageBox(const std::string& text) {
    message.dialog = GUI_CreateDialogBox(kMessageDialog, 3, MessageCallbackProc, WM_HBKWIN, 50, 30);
    PrepareText(message.dialog);
    MULTIEDIT_SetBkColor(WM_GetDialogItem(message.dialog, ID_BOX_TEXT), MULTIEDIT_CI_READONLY,
                         GUI_WHITE);
    WM_SetFocus(WM_GetDialogItem(message.dialog, ID_BOX_OK));
    SetBoxText(message.dialog, text.c_str(), false);
    message.saved = std::make_unique<SoftKeyContext>();
    SaveSoftKeyContext(message.saved.get());
    PlugIntoSoftKeys();
    SetSoftKeyState(kStateMessage);
}

} // namespace

void ShowConfirmBox(const char* question, ConfirmCallback* callback, uint8_t tag) {
    // One question at a time: one asked while another is open or waits (the monitor's "Restart?"
    // while the task manager's is open) is answered "Cancel" at once, which leaves everything as
    // it is; a second box would take over the keys and lose the first one's.
    if (confirm.dialog || waitingQuestion.asked) {
        if (callback) callback(0, tag);
        return;
    }
    // A question asked while the message box is open is asked when the messages are read.
    if (message.dialog) {
        waitingQuestion.asked = true;
        waitingQuestion.text = question ? question : "";
        waitingQuestion.callback = callback;
        waitingQuestion.tag = tag;
        return;
    }
    OpenConfirmBox(question, callback, tag);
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
    // Messages that came while the question was open (the answer may have opened a box of its
    // own; they then wait for it).
    OpenWaitingBox();
}

void TurnConfirmBox(int n) {
    if (!confirm.dialog) return;
    confirm.choice = (confirm.choice + n) % 2;
    ShowChoice();
}

void ShowMessage(const char* text) {
    const std::string t = text ? text : "";
    if (message.dialog || confirm.dialog) {
        // A sixth message while five are pending is dropped.
        if (MessageCount() < kMaxMessages) message.waiting.push_back(t);
        return;
    }
    OpenMessageBox(t);
}

void CloseMessage() {
    if (!message.dialog) return;
    if (!message.waiting.empty()) {
        SetBoxText(message.dialog, message.waiting.front().c_str(), false);
        message.waiting.pop_front();
        return;
    }
    FieldRecord* field = message.saved ? SavedFocus(*message.saved) : nullptr;
    GUI_EndDialog(message.dialog, 0);
    message.dialog = 0;
    RestoreSoftKeyContext(message.saved.get());
    if (field && WM_IsWindow(field->handle)) WM_SetFocus(field->handle);
    message.saved.reset();
    // A question asked while the messages were shown.
    OpenWaitingBox();
}

WM_HWIN ConfirmBoxWindow() {
    return confirm.dialog;
}
WM_HWIN MessageBoxWindow() {
    return message.dialog;
}
int PendingMessages() {
    return static_cast<int>(MessageCount());
}

void ResetMessageBoxes() {
    confirm = ConfirmState{};
    message.dialog = 0;
    message.saved.reset();
    message.waiting.clear();
    waitingQuestion = WaitingQuestion{};
}
