// The "Config1" page: the task defaults that new task points take, the glider type and its
// competition class, and the glider and competition identifiers typed on the keyboard.
#include "config/MenuPage.h"
#include "config/Settings.h"
#include "core/kit/GUI.h"
#include "ui/Format.h"
#include "ui/PageFields.h"
#include "ui/SoftKeys.h"
#include "ui/TextEditor.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

const GUI_WIDGET_CREATE_INFO kConfig1Dialog[] = {
    {WINDOW_CreateIndirect, "Config", 0, 0, 0, 350, 234, 0x10, 0, 0},
    {TEXT_CreateIndirect, "Task Defaults", 0x160, 5, 5, 125, 15, 0, 0, 0},
    {TEXT_CreateIndirect, "Radius 1", 0x161, 5, 25, 50, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "R1", 0x100, 61, 25, 64, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Radius 2", 0x162, 5, 50, 50, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "R2", 0x101, 61, 50, 64, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "half Angle", 0x163, 5, 75, 50, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "hA", 0x102, 61, 75, 64, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Start hmax", 0x164, 5, 100, 55, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "S hman", 0x103, 61, 100, 64, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Finish hmin", 0x165, 5, 125, 55, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "F hmix", 0x104, 61, 125, 64, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Finish hmax", 0x166, 5, 150, 55, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "F hmax", 0x105, 61, 150, 64, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Glider", 0x167, 150, 25, 38, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "FZTyp", 0x180, 190, 25, 120, 130, 0, 0, 0},
    {TEXT_CreateIndirect, "Class", 0x168, 150, 50, 38, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "Class", 0x181, 190, 50, 120, 100, 0, 0, 0},
    {TEXT_CreateIndirect, "Glider ID", 0x169, 150, 75, 75, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "KZ", 0x106, 230, 75, 70, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Comp ID", 0x147, 150, 100, 75, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "WKZ", 0x107, 230, 100, 50, 20, 1, 10, 0},
};

// Widget and label ids of the records in focus order.
constexpr int kIds[kConfig1RecordCount][2] = {
    {0x100, 0x161}, {0x101, 0x162}, {0x102, 0x163}, {0x103, 0x164}, {0x104, 0x165},
    {0x105, 0x166}, {0x180, 0x167}, {0x181, 0x168}, {0x106, 0x169}, {0x107, 0x147},
};

constexpr int kIdLength = kIdTextSize - 1;

constexpr auto Rec = pagefields::Record<config1Records>;

// The text buffer of a focused identifier field, or null.
char* FocusedIdText() {
    FieldRecord* f = GetFocusedField();
    if (f == &config1Records[kGliderIdField]) return gliderId;
    if (f == &config1Records[kCompIdField]) return competitionId;
    return nullptr;
}

bool TaskDefaultFocused() {
    FieldRecord* f = GetFocusedField();
    return f >= &config1Records[0] && f < &config1Records[kTaskDefaultCount];
}

void InitPage(WM_HWIN page) {
    pagefields::BindAll(config1Records, kConfig1RecordCount, page, kIds);
    WM_HWIN glider = Rec(kGliderType).handle, gliderClass = Rec(kGliderClass).handle;
    DROPDOWN_SetAutoScroll(glider, 1);
    DROPDOWN_SetAutoScroll(gliderClass, 1);
    for (int i : {int(kRadius1), int(kRadius2), int(kGliderIdField), int(kCompIdField)})
        EDIT_SetMaxLen(Rec(i).handle, kIdLength);
    for (int i = 0; kGliderTypes[i]; ++i) DROPDOWN_AddString(glider, kGliderTypes[i]);
    for (const char* c : kCompetitionClasses) DROPDOWN_AddString(gliderClass, c);
    DROPDOWN_SetSel(gliderClass, Rec(kGliderClass).value);
    EDIT_SetText(Rec(kGliderIdField).handle, gliderId);
    EDIT_SetText(Rec(kCompIdField).handle, competitionId);
    for (int i = 0; i < kTaskDefaultCount; ++i) pagefields::ShowNumber(Rec(i));
    DROPDOWN_SetSel(glider, Rec(kGliderType).value);
}

void Paint() {
    GUI_SetColor(GUI_BLACK);
    GUI_DrawVLine(135, 0, 350);
}

// "Enter" and "Cancel" of the keyboard on an identifier: an accepted text goes into its buffer,
// cut to the buffer's length, and the field shows what the buffer holds.
void CloseKeyboard(int code) {
    char* buffer = FocusedIdText();
    if (!buffer) return;
    char typed[kEditorMaxTaken + 1] = "";
    if (!FinishEditorForField(typed, code, false)) return;
    size_t length = std::min(std::strlen(typed), static_cast<size_t>(kIdLength));
    std::memcpy(buffer, typed, length);
    buffer[length] = '\0';
    EDIT_SetText(GetFocusedField()->handle, buffer);
}

void Command(int code) {
    switch (code) {
    case kCmdListClosed: {
        FieldRecord* f = GetFocusedField();
        if (f == &Rec(kGliderType) || f == &Rec(kGliderClass)) {
            int sel = DROPDOWN_GetSel(f->handle);
            if (sel >= 0) f->value = sel;
            settingsFlags.gliderChanged = 1;
        }
        break;
    }
    case kCmdNumberEnded:
        if (TaskDefaultFocused()) settingsFlags.taskDefaultsChanged = 1;
        break;
    case kCmdKeyboardEdit:
        if (FocusedIdText()) OpenEditorForField(nullptr, kCmdKeyboardEdit);
        break;
    case kCmdKeyboardEnter:
    case kCmdKeyboardCancel: CloseKeyboard(code); break;
    default: break;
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
    RegisterFocusList(0, config1Records, kConfig1RecordCount);
}

} // namespace

const MenuPageDef& Config1Page() {
    static const MenuPageDef page{"Config1", kConfig1Dialog,
                                  static_cast<int>(std::size(kConfig1Dialog)), Callback,
                                  RegisterFocus};
    return page;
}
