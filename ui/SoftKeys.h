// The soft-key state machine: what the four soft keys, the knob push and the
// two knob axes do depends on the screen that holds the keys (the soft-key
// state) and on what the knob is doing inside that screen (the edit
// sub-state). The labels of the keys are drawn in a 45-pixel column at the
// left edge of the screen. Pages describe their focusable widgets in field
// records; the knob moves a focus over them and edits their values.
#pragma once

#include "core/kit/WM.h"

#include <cstdint>

// Soft-key states: which screen has the keys.
enum SoftKeyStateValue {
    kStateMain = 0,
    kStateMenu = 2,
    kStateMap = 3,
    kStateZoom = 4,
    kStateMapSelection = 5,
    kStateKeyboard = 8,
    kStateConfirm = 9,
    kStateMessage = 10,
    kStateTaskManager = 11,
};

// One focusable widget of a page.
struct FieldRecord {
    uint16_t handle;      // the widget
    uint16_t labelHandle; // a TEXT that names the widget, 0 = none
    int32_t type;         // widget kind, see FieldType
    uint8_t focusable;    // 0 = the focus skips the record
    uint8_t visible;
    int32_t style;      // how activation works
    int32_t formatKind; // value formatting kind
    int32_t minValue;
    int32_t maxValue; // used only if greater than minValue
    int32_t value;
    uint32_t spare;
    uint32_t colour; // background colour of the widget and its label
};

// Edit sub-states: what the knob does inside the screen that has the keys.
enum EditSubState : int32_t {
    kSubNavigate = 0,       // the first axis moves the focus
    kSubValue = 2,          // a radio group or slider is being set
    kSubList = 3,           // a list is open
    kSubPopupList = 4,      // a pop-up list opened with style 7
    kSubListAddDel = 5,     // a list with "Up", "Cancel", "Add", "Del"
    kSubListEditAddDel = 6, // a list with "Up", "Edit", "Add", "Del"
    kSubDropdown = 7,       // a drop-down list is open
    kSubPopupDropdown = 8,  // a drop-down opened with style 7
    kSubDropdownEdit = 9,   // a drop-down with "Edit", "Cancel", "New", "Del"
    kSubKeyboard = 10,      // the text keyboard edits the field
    kSubNumber = 11,        // the knob edits the field's number
};

enum FieldType {
    kFieldTextNumber = 0,
    kFieldEdit = 1,
    kFieldListbox = 2,
    kFieldListview = 3,
    kFieldDropdown = 4,
    kFieldTextButton = 5,
    kFieldListOnDemand = 6,
    kFieldRadio = 7,
    kFieldCheckbox = 8,
    kFieldButton = 9,
    kFieldSlider = 10,
};

// The seven strings of a label set: soft keys 1-4, knob turn, knob push, off key.
struct SoftKeyLabels {
    const char* text[7];
};

extern const SoftKeyLabels kLabelsMain;
extern const SoftKeyLabels kLabelsMainTask;
extern const SoftKeyLabels kLabelsMap;
extern const SoftKeyLabels kLabelsZoom;
extern const SoftKeyLabels kLabelsMapSelection;
extern const SoftKeyLabels kLabelsMenu;
extern const SoftKeyLabels kLabelsMenuLocked;  // the menu while an editor holds the menu lock
extern const SoftKeyLabels kLabelsActiveList;  // sub-states 2, 3, 7
extern const SoftKeyLabels kLabelsActivePopup; // sub-states 4, 8
extern const SoftKeyLabels kLabelsList5;
extern const SoftKeyLabels kLabelsList6;
extern const SoftKeyLabels kLabelsDropdown9;
extern const SoftKeyLabels kLabelsNumberEdit;
extern const SoftKeyLabels kLabelsConfirm;
extern const SoftKeyLabels kLabelsMessage;
extern const SoftKeyLabels kLabelsKeyboard;
extern const SoftKeyLabels kLabelsTaskManager;

constexpr int kFocusListSize = 20;
constexpr int kFocusGroups = 15;
constexpr int kMainGroup = 14;

extern int32_t softKeyState;
extern int32_t editSubState;
extern FieldRecord* focusList[kFocusListSize + 1];
extern int32_t focusGroup;
extern int32_t focusIndex[kFocusGroups];
extern uint8_t menuLock; // set by editors while their own dialogs run
extern int32_t menuSet;  // the open menu set, 0..2
extern WM_HWIN softKeyWindow;

// What the machine saves when a dialog takes the keys and restores when it closes.
struct SoftKeyContext {
    int32_t editSubState;
    int32_t softKeyState;
    int32_t focusGroup;
    const SoftKeyLabels* labels;
    FieldRecord* focusList[kFocusListSize];
    WM_HWIN focusPage;
};

// Page commands, sent with message 0x409 to the page that holds the keys.
enum PageCommand {
    kCmdListClosed = 0,
    kCmdTextButton = 2,
    kCmdKeyboardNew = 3,
    kCmdKeyboardEdit = 4,
    kCmdKeyboardEnter = 5,
    kCmdKeyboardCancel = 6,
    kCmdDelete = 7,
    kCmdUp = 8,
    kCmdListEdit = 9,
    kCmdNumberChanged = 10,
    kCmdNumberEnded = 11,
    kCmdListCancelled = 12, // "Cancel" on an open list: close it and keep what was chosen
};

#define MSG_VARIO_NEEDLE 0x400
#define MSG_VARIO_AVERAGE 0x401
#define MSG_WIND_ARROWS 0x403
#define MSG_WIND_FIELDS 0x405
#define MSG_SOFTKEY_LABELS 0x406
#define MSG_PAGE_COMMAND 0x409
#define MSG_SELECT_ROW 0x40A

// The operations of other screens that keys and knob start. The machine names
// no screen: each screen fills its entries when it is built or opened, and an
// empty entry does nothing.
struct SoftKeyHooks {
    // Message and confirmation boxes.
    void (*closeConfirmBox)(int answer) = nullptr; // 1 OK, 0 Cancel
    void (*turnConfirmBox)(int n) = nullptr;
    void (*closeMessage)() = nullptr;
    void (*scrollBox)(int lines) = nullptr; // a text the box cannot hold
    // Keyboard editor.
    void (*typeKey)() = nullptr;
    void (*moveKeyCursor)(int columns, int rows) = nullptr;
    void (*backspace)() = nullptr;
    void (*toggleShift)() = nullptr;
    // Menu frames.
    void (*openMenuSet)(int set, int x0, int y0, int x1, int y1) = nullptr;
    void (*closeMenu)() = nullptr;
    void (*nextMenuPage)() = nullptr;
    void (*nextMenuSet)() = nullptr;
    int (*menuGroupOfSet)(int set) = nullptr; // the focus group of the set's remembered page
    WM_HWIN (*menuPageWindow)() = nullptr;    // the selected page of the open menu frame
    void (*taskPageAdd)() = nullptr;          // "Add" in list sub-states 5 and 6
    void (*spareMenuKey)(int key) = nullptr;  // the unlabelled key 3 while a menu page navigates
    // Main page.
    WM_HWIN mainPage = 0;
    void (*registerMainFocusList)() = nullptr;
    int (*navMode)() = nullptr; // 1 = the task is flown
    // A screen's own label set for a state and sub-state of the machine, null for the machine's.
    const SoftKeyLabels* (*screenLabels)(int32_t state, int32_t sub) = nullptr;
    // Map.
    void (*showPanBars)() = nullptr;
    void (*hidePanBars)() = nullptr;
    void (*openZoomList)() = nullptr;
    void (*cancelZoomList)() = nullptr;
    void (*confirmZoomList)() = nullptr;
    void (*stepZoomList)(int n) = nullptr;
    void (*panMap)(int coarse, int fine) = nullptr;
    void (*beginAirspaceInfo)() = nullptr;
    void (*moveMapCursor)(int dx, int dy) = nullptr;
    void (*mapCursorSelect)() = nullptr;
    void (*mapCursorAlternate)() = nullptr;
    void (*mapCursorCancel)() = nullptr;
    // Task manager.
    void (*openTaskManager)() = nullptr;
    void (*closeTaskManager)() = nullptr;
};
extern SoftKeyHooks softKeyHooks;

// Creates the soft-key column window (45 x 240 at the screen's left edge).
WM_HWIN CreateSoftKeyColumn();
// Puts the machine back to its start (state 0, sub-state 0, group 14, no fields).
void ResetSoftKeys();

// The labels are a function of the machine's state: the label set of the soft-key state and
// its edit sub-state, unless the screen's hook names its own (the main page: "TMan" while the
// task is flown). The machine shows them
// after every input and whenever its state changes or a box gives the keys back; a screen that
// changes what they depend on outside those (the main page's mode) calls UpdateSoftKeyLabels.
const SoftKeyLabels& LabelsOfState(int32_t state, int32_t sub);
void UpdateSoftKeyLabels();
// Draws a label set as it stands; the firmware shows labels only through UpdateSoftKeyLabels.
void SetSoftKeyLabels(const SoftKeyLabels& set);
const SoftKeyLabels* GetSoftKeyLabels();
int32_t SetSoftKeyState(int32_t state); // returns the old state; shows its labels
int32_t GetSoftKeyState();
// Puts the machine into a state and sub-state and shows their labels.
void EnterSoftKeyState(int32_t state, int32_t sub);
// The main labels, with "TMan" while the task is flown.
void RestoreMainLabels();
// Editors lock the menu's "Main", "Page" and "M1/M2" keys while their own dialogs run (their
// labels are empty then).
void LockMenu(bool locked);

// A screen's focus list: BeginFocusList empties it and names the screen's window; each
// RegisterFocusList then writes `count` records from `start` on and ends the list after them.
// A call that would run past the list's room, or a record whose widget is not a live window on
// that screen, is refused: the list ends at `start` and the fault handler is called (a debug
// build without a handler stops).
void BeginFocusList(WM_HWIN page);
void RegisterFocusList(int start, FieldRecord* records, int count);
void SetFocusListFaultHandler(void (*handler)(const char* what));
void SetFocusGroup(int group, int set);
// Makes `group` the focus group; with an index, puts its focus there too.
void SelectFocusGroup(int group);
void SetFocusIndex(int group, int index);
FieldRecord* GetFocusedField();
void MoveFocus(int delta, int group);
int ActivateFocused();
void ScrollFocused(int coarse, int fine);
void EditFocusedNumber(int coarse, int fine);
void SaveSoftKeyContext(SoftKeyContext* buffer);
void RestoreSoftKeyContext(const SoftKeyContext* buffer);

// Sends a page command to the page that holds the keys.
void SendPageCommand(int code);
// The page that holds the keys: the main page in state 0, else the menu page.
WM_HWIN CurrentPageWindow();
// Sends notification `code` from a widget to its parent, as the widget would.
void NotifyFromWidget(WM_HWIN widget, int code);
// The label looks of a field: focused (white on black), active (black on
// grey), or plain (black on the record's colour).
void DrawFieldLabel(const FieldRecord* r, int look);
enum { kLabelPlain = 0, kLabelFocused = 1, kLabelActive = 2 };

// The event of the pass, set by the input dispatcher before it calls a handler.
extern uint8_t currentSoftKey; // soft key 1..4, 0 none
extern int8_t currentTurnA;    // detents on the first axis
extern int8_t currentTurnB;    // detents on the second axis

// The input dispatcher's four handlers. The soft key of the pass is in
// `currentSoftKey`; the turns carry their signed detent count.
void OnSoftKey();
void OnKnobPush();
void OnTurnA(int n);
void OnTurnB(int n);
