// What every key sequence must keep between the soft-key machine and the screen: the labels shown
// are those of the state the machine is in, the focus list holds only live windows of the screen
// shown, at most one box is open and it alone has the keys, and the focused record can take the
// focus. The expected label set is worked out here from the state, apart from the machine's own
// table, so that a label write the machine forgot shows.
#pragma once

#include "config/Menu.h"
#include "core/kit/WM.h"
#include "task/pages/TaskManager.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"
#include "ui/TextEditor.h"

#include <cstring>
#include <string>

namespace keyinv {

inline const SoftKeyLabels* ExpectedLabels() {
    const int state = GetSoftKeyState();
    const int sub = editSubState;
    const bool task = softKeyHooks.navMode && softKeyHooks.navMode() == 1;
    auto active = [&](const SoftKeyLabels* navigate) -> const SoftKeyLabels* {
        switch (sub) {
        case kSubNavigate: return navigate;
        case kSubValue:
        case kSubList:
        case kSubDropdown: return &kLabelsActiveList;
        case kSubPopupList:
        case kSubPopupDropdown: return &kLabelsActivePopup;
        case kSubListAddDel: return &kLabelsList5;
        case kSubListEditAddDel: return &kLabelsList6;
        case kSubDropdownEdit: return &kLabelsDropdown9;
        case kSubNumber: return &kLabelsNumberEdit;
        default: return nullptr;
        }
    };
    switch (state) {
    case kStateMain: return active(task ? &kLabelsMainTask : &kLabelsMain);
    case kStateMenu: return active(menuLock ? &kLabelsMenuLocked : &kLabelsMenu);
    case kStateMap: return &kLabelsMap;
    case kStateZoom: return &kLabelsZoom;
    case kStateMapSelection: return &kLabelsMapSelection;
    case kStateKeyboard: return &kLabelsKeyboard;
    case kStateConfirm: return &kLabelsConfirm;
    case kStateMessage: return &kLabelsMessage;
    case kStateTaskManager: return active(&kLabelsTaskManager);
    default: return nullptr;
    }
}

inline std::string LabelText(const SoftKeyLabels* l) {
    if (!l) return "(none)";
    std::string s;
    for (const char* t : l->text) s += std::string(t ? t : "") + "|";
    return s;
}

inline bool IsInside(WM_HWIN h, WM_HWIN ancestor) {
    if (!ancestor) return false;
    for (WM_HWIN w = h; w; w = WM_GetParent(w))
        if (w == ancestor) return true;
    return false;
}

// The window whose fields the focus list must hold, 0 while a box lies over the screen.
inline WM_HWIN ScreenShown() {
    switch (GetSoftKeyState()) {
    case kStateMain: return softKeyHooks.mainPage;
    case kStateMenu: return MenuPageWindow();
    case kStateTaskManager: return TaskManagerWindow();
    default: return 0;
    }
}

inline std::string BrokenLabels() {
    const SoftKeyLabels* expected = ExpectedLabels();
    const SoftKeyLabels* shown = GetSoftKeyLabels();
    if (LabelText(expected) != LabelText(shown))
        return "labels " + LabelText(shown) + " in state " + std::to_string(GetSoftKeyState()) +
               "/" + std::to_string(editSubState) + ", expected " + LabelText(expected);
    return "";
}

inline std::string BrokenFocusList() {
    const WM_HWIN screen = ScreenShown();
    int n = 0;
    for (; n < kFocusListSize && focusList[n]; ++n) {
        const WM_HWIN h = focusList[n]->handle;
        if (!WM_IsWindow(h)) return "focus record " + std::to_string(n) + " of a deleted window";
        if (screen && !IsInside(h, screen))
            return "focus record " + std::to_string(n) + " not on the screen shown";
    }
    // A menu page without widgets has no fields; one with widgets may have none either, but then
    // its list must be empty, which the loop above checks by the screen.
    if (GetSoftKeyState() == kStateMenu && MenuPageWindow() &&
        WM_GetFirstChild(MenuPageWindow()) == 0 && n > 0)
        return "a page without fields has a focus list";
    return "";
}

inline std::string BrokenBoxes() {
    const int state = GetSoftKeyState();
    const int boxes =
        (ConfirmBoxWindow() ? 1 : 0) + (MessageBoxWindow() ? 1 : 0) + (TextEditorOpen() ? 1 : 0);
    if (boxes > 1) return "two boxes open";
    if ((state == kStateConfirm) != (ConfirmBoxWindow() != 0))
        return "confirmation box and state " + std::to_string(state) + " disagree";
    if ((state == kStateMessage) != (MessageBoxWindow() != 0))
        return "message box and state " + std::to_string(state) + " disagree";
    if ((state == kStateKeyboard) != TextEditorOpen())
        return "keyboard and state " + std::to_string(state) + " disagree";
    return "";
}

inline std::string BrokenFocus() {
    FieldRecord* r = GetFocusedField();
    if (!r) return "";
    if (!r->focusable)
        return "the focused record is not focusable (state " + std::to_string(GetSoftKeyState()) +
               ", group " + std::to_string(focusGroup) + ", index " +
               std::to_string(focusIndex[focusGroup]) + ", type " + std::to_string(r->type) + ")";
    const WM_HWIN screen = ScreenShown();
    if (!WM_IsWindow(r->handle)) return "the focused record's window is deleted";
    if (screen && !IsInside(r->handle, screen))
        return "the focused record is not on the screen shown";
    return "";
}

inline std::string BrokenKeyInvariant() {
    std::string s = BrokenLabels();
    if (s.empty()) s = BrokenFocusList();
    if (s.empty()) s = BrokenBoxes();
    if (s.empty()) s = BrokenFocus();
    return s;
}

} // namespace keyinv
