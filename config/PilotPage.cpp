// The "User/Nav" page: the pilot, whose profile holds the map settings, the copilot, the home
// airfield, the turnpoint region, the user button and the automatic task. "New" and "Edit" on the
// two pilot drop-downs type a name on the keyboard.
#include "config/MenuPage.h"
#include "config/Settings.h"
#include "core/kit/GUI.h"
#include "store/NameList.h"
#include "ui/MessageBox.h"
#include "ui/PageFields.h"
#include "ui/SoftKeys.h"
#include "ui/TextEditor.h"
#include "waypoints/Waypoint.h"

#include <cstring>
#include <iterator>

namespace {

#define ID_PILOT 0x180
#define ID_COPILOT 0x181
#define ID_HOME 0x182
#define ID_TP_REGION 0x183
#define ID_USER_BUTTON 0x184
#define ID_AUTO_TASK 0x120

const GUI_WIDGET_CREATE_INFO kPilotDialog[] = {
    {WINDOW_CreateIndirect, "Pilot", 0, 1, 1, 350, 234, 0x10, 0, 0},
    {TEXT_CreateIndirect, "Pilot", 0x160, 5, 5, 44, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", ID_PILOT, 50, 5, 175, 100, 0, 0, 0},
    {TEXT_CreateIndirect, "Copilot", 0x161, 5, 35, 45, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", ID_COPILOT, 50, 35, 175, 100, 0, 0, 0},
    {TEXT_CreateIndirect, "Home", 0x162, 5, 65, 44, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", ID_HOME, 50, 65, 120, 100, 0, 0, 0},
    {TEXT_CreateIndirect, "TP Region", 0x163, 180, 65, 68, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", ID_TP_REGION, 250, 65, 90, 70, 0, 0, 0},
    {TEXT_CreateIndirect, "User Button", 0x164, 5, 95, 60, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "", ID_USER_BUTTON, 65, 95, 105, 70, 0, 0, 0},
    {TEXT_CreateIndirect, "Auto Task", 0x165, 180, 95, 68, 15, 0, 0, 0},
    {CHECKBOX_CreateIndirect, "auto TA", ID_AUTO_TASK, 250, 95, 50, 15, 0, 0, 0},
};

// Widget and label ids of the records in focus order.
constexpr int kIds[kPilotRecordCount][2] = {
    {ID_PILOT, 0x160},     {ID_COPILOT, 0x161},     {ID_HOME, 0x162},
    {ID_TP_REGION, 0x163}, {ID_USER_BUTTON, 0x164}, {ID_AUTO_TASK, 0x165},
};

constexpr const char* kTpRegions[] = {" r < 200km", " r < 300km", " r < 600km", " all TP/AF"};

// A pilot's name holds at most this many characters.
constexpr size_t kPilotNameLength = 24;

// What the keyboard was opened for: a new name (false) or the selected one (true).
bool editingName = false;

constexpr auto Rec = pagefields::Record<pilotRecords>;

bool Focused(PilotPageRecord r) {
    return GetFocusedField() == &pilotRecords[r];
}

int CurrentPilotIndex() {
    const auto& pilots = PilotList();
    for (size_t i = 0; i < pilots.size(); ++i) {
        if (pilots[i].get() == CurrentProfile()) return static_cast<int>(i);
    }
    return 0;
}

// The pilot at the drop-down's selection becomes the current one; the map draws with that
// pilot's settings from the next redraw on.
void ChoosePilot(int index) {
    if (index < 0 || index >= static_cast<int>(PilotList().size())) return;
    Rec(kPilotChoice).value = index;
    if (PilotList()[index].get() != CurrentProfile()) settingsFlags.mapRedraw = 1;
    SelectPilot(index);
}

// The list shows the pilot that flies, whatever the knob had scrolled to.
void ShowCurrentPilot() {
    DROPDOWN_SetSel(Rec(kPilotChoice).handle, CurrentPilotIndex());
    Rec(kPilotChoice).value = CurrentPilotIndex();
}

// "Home": an empty first entry (no home airfield: the region lies around where the aircraft
// starts), then the airfield names; the home airfield is selected.
void FillHomeList() {
    WM_HWIN home = Rec(kHome).handle;
    DROPDOWN_AddString(home, "");
    const NameList& airfields = AirfieldNames();
    int32_t selected = 0;
    for (size_t i = 0; i < airfields.entries.size(); ++i) {
        DROPDOWN_AddString(home, airfields.entries[i].name.c_str());
        if (airfields.entries[i].value == homeAirfield) selected = static_cast<int32_t>(i) + 1;
    }
    Rec(kHome).value = selected;
}

void InitPage(WM_HWIN page) {
    pagefields::BindAll(pilotRecords, kPilotRecordCount, page, kIds);
    WM_HWIN pilot = Rec(kPilotChoice).handle;
    DROPDOWN_SetAutoScroll(pilot, 1);
    DROPDOWN_SetAutoScroll(Rec(kHome).handle, 1);
    for (const auto& p : PilotList()) DROPDOWN_AddString(pilot, p->name.c_str());
    FillHomeList();
    for (const char* region : kTpRegions) DROPDOWN_AddString(Rec(kTpRegion).handle, region);
    DROPDOWN_AddString(Rec(kUserButton).handle, "LCD Contr.");
    for (PilotPageRecord r : {kPilotChoice, kHome, kTpRegion, kUserButton})
        DROPDOWN_SetSel(Rec(r).handle, Rec(r).value);
    // The tick the pilot gave is shown again when the page is built anew.
    CHECKBOX_SetState(Rec(kAutoTask).handle, Rec(kAutoTask).value);
}

void Paint() {
    GUI_SetColor(GUI_BLACK);
    GUI_DrawHLine(30, 0, 420);
    GUI_DrawHLine(60, 0, 420);
}

// "New" (mode 3) and "Edit" (mode 4) on a pilot drop-down.
void OpenKeyboard(int mode) {
    if (Focused(kPilotChoice)) {
        WM_HWIN pilot = Rec(kPilotChoice).handle;
        if (mode == kCmdKeyboardEdit && DROPDOWN_GetNumItems(pilot) == 0) {
            ActivateFocused(); // ends the drop-down's edit state
            SetSoftKeyState(kStateMenu);
            ShowMessage("Nothing to edit!");
            return;
        }
        editingName = mode == kCmdKeyboardEdit;
        int sel = DROPDOWN_GetSel(pilot);
        const char* name = editingName && sel >= 0 && sel < static_cast<int>(PilotList().size())
                               ? PilotList()[sel]->name.c_str()
                               : "";
        OpenEditorForField(name, mode);
    } else if (Focused(kCopilot)) {
        // The copilot has no name of its own to start from: the keyboard opens empty.
        editingName = mode == kCmdKeyboardEdit && DROPDOWN_GetNumItems(Rec(kCopilot).handle) > 0;
        OpenEditorForField("", mode);
    }
}

// Cuts a name to the length a pilot's name may have, in the drop-down's selected entry too.
std::string FittedName(const char* typed) {
    std::string name(typed);
    if (name.size() <= kPilotNameLength) return name;
    name.resize(kPilotNameLength);
    WM_HWIN pilot = Rec(kPilotChoice).handle;
    int sel = DROPDOWN_GetSel(pilot);
    if (sel >= 0) {
        DROPDOWN_DeleteItem(pilot, static_cast<unsigned>(sel));
        DROPDOWN_InsertString(pilot, name.c_str(), static_cast<unsigned>(sel));
    }
    return name;
}

// "Enter" (code 5) and "Cancel" (6) of the keyboard.
void CloseKeyboard(int code) {
    if (!Focused(kPilotChoice) && !Focused(kCopilot)) return;
    char typed[kEditorMaxTaken + 1] = "";
    bool accepted = FinishEditorForField(typed, code, editingName);
    if (!Focused(kPilotChoice)) return; // the copilot list lives on the page only
    WM_HWIN pilot = Rec(kPilotChoice).handle;
    if (!accepted) {
        ShowCurrentPilot();
        return;
    }
    std::string name = FittedName(typed);
    int sel = DROPDOWN_GetSel(pilot);
    if (editingName) {
        if (sel >= 0 && sel < static_cast<int>(PilotList().size())) PilotList()[sel]->name = name;
    } else {
        AppendPilot(name);
        sel = static_cast<int>(PilotList().size()) - 1;
        DROPDOWN_SetSel(pilot, sel);
    }
    // The pilot the list shows selected is the one that flies.
    ChoosePilot(sel);
}

void ListClosed() {
    if (Focused(kPilotChoice)) {
        ChoosePilot(DROPDOWN_GetSel(Rec(kPilotChoice).handle));
        return;
    }
    for (PilotPageRecord r : {kCopilot, kTpRegion, kUserButton}) {
        if (!Focused(r)) continue;
        int sel = DROPDOWN_GetSel(Rec(r).handle);
        if (sel >= 0) Rec(r).value = sel;
    }
    if (Focused(kHome)) {
        // Entry 0 is no home; entry i the airfield i - 1 of the airfield names.
        const NameList& airfields = AirfieldNames();
        const int32_t index = DROPDOWN_GetSel(Rec(kHome).handle);
        if (index < 0) return;
        Rec(kHome).value = index;
        if (index == 0) {
            SetHomeAirfield(kNoHomeAirfield);
        } else if (index <= static_cast<int32_t>(airfields.entries.size())) {
            SetHomeAirfield(airfields.entries[static_cast<size_t>(index - 1)].value);
        }
    }
}

void Command(int code) {
    switch (code) {
    case kCmdListClosed: ListClosed(); break;
    case kCmdKeyboardNew:
    case kCmdKeyboardEdit: OpenKeyboard(code); break;
    case kCmdKeyboardEnter:
    case kCmdKeyboardCancel: CloseKeyboard(code); break;
    case kCmdDelete:
        // "Del" deletes no pilot; the list shows the pilot that flies again, and the keys are
        // the menu's again now that the list is closed.
        if (Focused(kPilotChoice)) ShowCurrentPilot();
        break;
    default: break;
    }
}

void Callback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT: Paint(); break;
    case WM_INIT_DIALOG: InitPage(m->hWin); break;
    case WM_NOTIFY_PARENT:
        if (m->Data.v == WM_NOTIFICATION_VALUE_CHANGED && m->hWinSrc == Rec(kAutoTask).handle)
            Rec(kAutoTask).value = CHECKBOX_IsChecked(m->hWinSrc) ? 1 : 0;
        break;
    case MSG_PAGE_COMMAND: Command(m->Data.v); break;
    default: WM_DefaultProc(m); break;
    }
}

void RegisterFocus() {
    RegisterFocusList(0, pilotRecords, kPilotRecordCount);
}

} // namespace

const MenuPageDef& PilotPage() {
    static const MenuPageDef page{"User/Nav", kPilotDialog,
                                  static_cast<int>(std::size(kPilotDialog)), Callback,
                                  RegisterFocus};
    return page;
}
