#include "task/pages/TaskPage.h"

#include "core/kit/GUI.h"
#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskData.h"
#include "catalogue/Catalogue.h"
#include "task/TaskEditor.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "task/ZoneSample.h"
#include "ui/Format.h"
#include "ui/MessageBox.h"
#include "ui/PageFields.h"
#include "ui/TextEditor.h"
#include "waypoints/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numbers>
#include <string>

// All zero until ResetTaskPage copies kTaskStart in. BindAll then adds the window handles when the
// page is created.
FieldRecord taskRecords[kTaskRecordCount] = {};

namespace {

// Ids that the code tests by name in Notify or that tie a row of the dialog to its record. The
// remaining ids stand as plain numbers in kTaskDialog and kRecordIds and must match between the
// two.
#define ID_TASK 0x180
#define ID_EDIT_DATA 0x170
#define ID_TYPE 0x181
#define ID_POINTS 0x110
#define ID_ADD_LIST 0x111
#define ID_ADD_LABEL 0x147
#define ID_POINT_TYPE 0x182
#define ID_OK 0x171

const GUI_WIDGET_CREATE_INFO kTaskDialog[] = {
    {WINDOW_CreateIndirect, "Task", 0, 0, 0, 350, 234, 0x10, 0, 0},
    {TEXT_CreateIndirect, "Task", 0x160, 5, 5, 22, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "Task", ID_TASK, 35, 3, 210, 100, 1, 0, 0},
    {TEXT_CreateIndirect, "  ", 0x161, 249, 5, 10, 15, 0, 0, 0},
    {BUTTON_CreateIndirect, "Edit Data", ID_EDIT_DATA, 264, 3, 80, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Type", 0x162, 5, 35, 28, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "Type", ID_TYPE, 35, 32, 90, 100, 1, 0, 0},
    {TEXT_CreateIndirect, "Start hmax", 0x163, 5, 55, 55, 13, 0, 0, 0},
    {EDIT_CreateIndirect, "S hmax", 0x100, 5, 70, 55, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "Time [hh:mm]", 0x164, 67, 55, 65, 13, 0, 0, 0},
    {EDIT_CreateIndirect, "Time", 0x101, 67, 70, 55, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "Finish hmin", 0x165, 5, 90, 55, 13, 0, 0, 0},
    {EDIT_CreateIndirect, "F hmin", 0x102, 5, 105, 55, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "Finish hmax", 0x166, 67, 90, 55, 13, 0, 0, 0},
    {EDIT_CreateIndirect, "F hmax", 0x103, 67, 105, 55, 20, 1, 0, 0},
    {CHECKBOX_CreateIndirect, "Auto A", 0x120, 5, 130, 80, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Turnpt/Area", 0x169, 129, 29, 90, 15, 0, 0, 0},
    {LISTBOX_CreateIndirect, "TPT", ID_POINTS, 129, 43, 135, 140, 0, 0, 0},
    {TEXT_CreateIndirect, "add", ID_ADD_LABEL, 100, 170, 25, 15, 0, 0, 0},
    {LISTBOX_CreateIndirect, "addTP", ID_ADD_LIST, 129, 43, 219, 140, 0, 0, 0},
    {TEXT_CreateIndirect, "Tpt.Type", 0x148, 265, 29, 40, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "TptType", ID_POINT_TYPE, 265, 43, 84, 100, 1, 0, 0},
    {TEXT_CreateIndirect, "R1", 0x149, 267, 68, 17, 13, 0, 0, 0},
    {EDIT_CreateIndirect, "R1", 0x104, 284, 68, 65, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "R2", 0x230, 267, 91, 17, 13, 0, 0, 0},
    {EDIT_CreateIndirect, "R2", 0x105, 284, 91, 65, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "Dir", 0x231, 267, 114, 22, 13, 0, 0, 0},
    {EDIT_CreateIndirect, "dir", 0x106, 289, 114, 60, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "1/2A", 0x232, 267, 137, 25, 13, 0, 0, 0},
    {EDIT_CreateIndirect, "hA", 0x107, 293, 137, 56, 20, 1, 0, 0},
    {BUTTON_CreateIndirect, "OK", ID_OK, 271, 170, 30, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Pos", 0x167, 5, 148, 120, 13, 0, 0, 0},
    {TEXT_CreateIndirect, "Elev", 0x168, 5, 160, 80, 15, 0, 0, 0},
    {TEXT_CreateIndirect, "Length [km]", 0x233, 5, 175, 120, 15, 0, 0, 0},
};

// Widget and label ids of the records, in record order (0: no label).
constexpr int kRecordIds[kTaskRecordCount][2] = {
    {ID_TASK, 0x160},
    {ID_EDIT_DATA, 0x161},
    {ID_TYPE, 0x162},
    {0x100, 0x163},
    {0x101, 0x164},
    {0x102, 0x165},
    {0x103, 0x166},
    {0x120, 0},
    {ID_POINTS, 0x169},
    {ID_ADD_LIST, 0x147},
    {ID_POINT_TYPE, 0x148},
    {0x104, 0x149},
    {0x105, 0x230},
    {0x106, 0x231},
    {0x107, 0x232},
    {ID_OK, 0},
    {0x167, 0},
    {0x168, 0},
    {0x233, 0},
};

using pagefields::EmptyDropdown;
using pagefields::EmptyList;
using pagefields::PageAlive;
using pagefields::SetFocusable;
using pagefields::SetNumber;

// The records start out of the focus's way; the page opens them as it needs them.
constexpr pagefields::FieldMaker Field{.focusable = 0};

// One row per record, in the same order as kRecordIds, since both are addressed by the same record
// index. The last argument is the upper limit of an edit field: for Time, 1439 is 23 * 60 + 59,
// the last minute of a day shown as hh:mm.
constexpr FieldRecord kTaskStart[kTaskRecordCount] = {
    Field(kFieldDropdown, 3, 0, 0, -1),   // Task: "Edit", "Cancel", "New", "Del"
    Field(kFieldButton, 6, 0, 0, -1),     // Edit Data
    Field(kFieldDropdown, 0, 0, 0, 4),    // Type
    Field(kFieldEdit, 4, 6, 0, 5000),     // S hmax
    Field(kFieldEdit, 4, 28, 1, 1439),    // Time
    Field(kFieldEdit, 4, 6, 0, 5000),     // F hmin
    Field(kFieldEdit, 4, 6, 0, 5000),     // F hmax
    Field(kFieldCheckbox, 0, 0, 0, 1),    // Auto A
    Field(kFieldListbox, 2, 0, 0, -1),    // TPT: "Up", "Edit", "Add", "Del"
    Field(kFieldListbox, 0, 0, 0, -1),    // addTP
    Field(kFieldDropdown, 0, 0, 0, 5),    // TptType
    Field(kFieldEdit, 4, 9, 0, 10000),    // R1
    Field(kFieldEdit, 4, 9, 0, 10000),    // R2
    Field(kFieldEdit, 4, 15, 0, 36000),   // dir
    Field(kFieldEdit, 4, 15, 0, 36000),   // hA
    Field(kFieldButton, 6, 0, 0, -1),     // OK
    Field(kFieldTextNumber, 6, 0, 0, -1), // Pos
    Field(kFieldTextNumber, 6, 6, 0, -1), // Elev
    Field(kFieldTextNumber, 6, 0, 0, -1), // Length [km]
};

constexpr int kTaskGroup = 0;

// Appended to the list of problems found by Validate. AnswerValidation carries out the two choices
// it names.
const char* const kValidationTail = "\nOK: edit again\nCANCEL: cancel";

struct PageState {
    bool editingExisting = true; // the shown task is a stored one
    bool hasTasks = false;       // the "Task" drop-down is not empty
    bool editing = false;        // edit mode (between "Edit Data" clicked and the save)
    bool pointEditing = false;
    bool refresh = false;
    bool pointsChanged = false;        // the stored points changed since "addTP" was filled
    uint32_t deleteHandle = kNoRecord; // the task highlighted when "Del" was pressed
    char name[kTaskNameMax + 1] = "";  // the name being created or changed
    std::vector<EditPoint> points;
    TaskDefaults (*defaults)() = nullptr;
    WM_HWIN page = 0;
    WM_HWIN addLabel = 0;
};
PageState st;

// Rec(i) gives the record and H(i) its window handle. Handles are valid only after BindAll has run
// for the living page.
constexpr auto Rec = pagefields::Record<taskRecords>;
WM_HWIN H(int i) {
    return taskRecords[i].handle;
}

// Falls back to a value-initialised TaskDefaults while no source has been set, so callers need no
// check of their own.
TaskDefaults Defaults() {
    return st.defaults ? st.defaults() : TaskDefaults{};
}

// --- small widget helpers -------------------------------------------------------------------

void Show(int i, bool on) {
    // The label is shown and hidden together with its field; records without a label have handle 0
    // there. Visibility does not change whether the focus may visit the field, so callers set that
    // separately.
    Rec(i).visible = on ? 1 : 0;
    if (on) {
        WM_ShowWindow(H(i));
        if (Rec(i).labelHandle) WM_ShowWindow(Rec(i).labelHandle);
    } else {
        WM_HideWindow(H(i));
        if (Rec(i).labelHandle) WM_HideWindow(Rec(i).labelHandle);
    }
}

// Moves the focus of the page to record i (or the next focusable one after it).
void FocusRecord(int i) {
    // MoveFocus takes a distance, not a target. Going from TPT (record 8) to TptType (record 10)
    // gives 2. The target has to be made focusable before the call, otherwise the focus lands on a
    // later field.
    int delta = i - focusIndex[kTaskGroup];
    if (delta == 0) delta = 0;
    MoveFocus(delta, kTaskGroup);
}

// Ends an open list or drop-down of the page before the page moves the focus itself.
void EndActiveField() {
    // A field that is still open would keep the keys while the focus moves away under it.
    // Activating it again closes it, and the key labels are then brought into line with the new
    // state.
    if (editSubState != kSubNavigate) ActivateFocused();
    UpdateSoftKeyLabels();
}

// The buffer holds a name of kTaskNameMax characters with room to spare. It starts empty, so a row
// that yields no text gives an empty string.
std::string ItemText(WM_HWIN list, int i) {
    char buf[kTaskNameMax + 2] = "";
    LISTBOX_GetItemText(list, static_cast<unsigned>(i), buf, sizeof buf);
    return buf;
}

// --- the task name list and the "Task" drop-down --------------------------------------------

int TaskCount() {
    return static_cast<int>(TaskNames().entries.size());
}

// Rows are added in the order of TaskNames, so a drop-down row can be used directly as a task
// index. The list must be filled again after any change to the stored names.
void FillTaskDropdown() {
    WM_HWIN dd = H(kTpTask);
    EmptyDropdown(dd);
    for (const NameEntry& e : TaskNames().entries) DROPDOWN_AddString(dd, e.name.c_str());
    st.hasTasks = TaskCount() > 0;
}

// --- showing a task and a point -------------------------------------------------------------

void ShowTask(int index) {
    // Fills the task fields and the "TPT" rows from the stored record, but not st.points: callers
    // pair it with BuildEditList. With no such record or no store it returns early and leaves the
    // old display as it was.
    uint32_t h = TaskHandleAt(index);
    const uint8_t* base = RecordBase();
    if (h == kNoRecord || !base) return;
    Task t = ReadTask(base, h);
    SetNumber(Rec(kTpStartHMax), t.startMaxHeight);
    SetNumber(Rec(kTpTime), t.timeLimit);
    SetNumber(Rec(kTpFinishHMin), t.finishMinHeight);
    SetNumber(Rec(kTpFinishHMax), t.finishMaxHeight);
    CHECKBOX_SetState(H(kTpAutoAngle), t.flag);
    // The widget and the record value are set together, because the widget alone would leave the
    // focus code with a stale value.
    Rec(kTpAutoAngle).value = t.flag ? 1 : 0;
    // A stored kind outside the known range is pulled to the nearest valid one, so the drop-down
    // always gets an existing row.
    int kind = std::clamp<int32_t>(t.kind, 0, kTaskKindCount - 1);
    DROPDOWN_SetSel(H(kTpType), kind);
    Rec(kTpType).value = kind;
    WM_HWIN list = H(kTpPoints);
    EmptyList(list);
    // Rows follow the flight: start zone, then turnpoints or areas, then finish zone. Entries
    // whose record cannot be read get no row.
    if (ReadableZone(t.startZone)) LISTBOX_AddString(list, ZoneName(base, t.startZone).c_str());
    if (ReadableRecord(t.pointList)) {
        // The list's own record kind decides how it is read, not the task's kind: anything other
        // than a turnpoint list is read as an area list.
        bool area = RecordKind(base, t.pointList) != kTurnpointListKind;
        if (area) {
            for (uint32_t p : ReadAreaList(base, t.pointList).handles)
                if (ReadableRecord(p)) LISTBOX_AddString(list, AreaName(base, p).c_str());
        } else {
            for (uint32_t p : ReadTurnpointList(base, t.pointList).handles)
                if (ReadableRecord(p)) LISTBOX_AddString(list, TurnpointName(base, p).c_str());
        }
    }
    if (ReadableZone(t.finishZone)) LISTBOX_AddString(list, ZoneName(base, t.finishZone).c_str());
    LISTBOX_SetSel(list, 0);
}

void BuildEditList(int index) {
    st.points = ReadTaskDraft(TaskHandleAt(index)).points;
}

// What the page shows for one point type: the label of the first size field, and whether R2, Dir
// and 1/2A apply.
struct KindLook {
    const char* r1Label;
    bool r2, dir, halfAngle;
};
// Indexed by point kind, so the order must follow the point kinds. Kind 3, for example, shows "R1"
// and R2 and hides Dir and 1/2A, while kind 5 shows all four fields.
constexpr KindLook kKindLooks[kPointKindCount] = {
    {"L", false, true, false},  {"R", false, false, false}, {"R", false, true, true},
    {"R1", true, false, false}, {"R", false, false, false}, {"R1", true, true, true},
};

// The point fields of a point type: labels and visibility, and while a point is edited which of
// them the focus visits.
void ApplyPointType(int kind) {
    // The clamp guards the table lookup below, since the kind can come from a stored record or
    // from a drop-down without a selection (-1 becomes 0).
    kind = std::clamp(kind, 0, kPointKindCount - 1);
    const KindLook& look = kKindLooks[kind];
    if (Rec(kTpR1).labelHandle) TEXT_SetText(Rec(kTpR1).labelHandle, look.r1Label);
    Show(kTpR1, true);
    Show(kTpR2, look.r2);
    Show(kTpDir, look.dir);
    Show(kTpHalfAngle, look.halfAngle);
    // With "Auto Angle" checked, Dir stays visible but the focus skips it. For kind 2 during a
    // point edit, the focus can then visit R1 and 1/2A but not Dir.
    bool autoAngle = CHECKBOX_IsChecked(H(kTpAutoAngle));
    SetFocusable(Rec(kTpR1), st.pointEditing);
    SetFocusable(Rec(kTpR2), st.pointEditing && look.r2);
    SetFocusable(Rec(kTpDir), st.pointEditing && look.dir && !autoAngle);
    SetFocusable(Rec(kTpHalfAngle), st.pointEditing && look.halfAngle);
}

void ShowPosition(const Position& p, int32_t elevation) {
    // Splits a coordinate in tenths of an arc second: 36000 make a degree and 600 a minute.
    // 1729230 gives 48 degrees, remainder 1230, so 2 minutes, and the last 30 tenths are 3
    // seconds: 48:02:03. Tenths are cut off, not rounded.
    auto part = [](int32_t v, unsigned& d, unsigned& m, unsigned& s) {
        // The sign is removed in 64 bits, because the smallest 32-bit value has no positive
        // counterpart. The hemisphere letter below carries the sign instead.
        uint32_t a = static_cast<uint32_t>(v < 0 ? -static_cast<int64_t>(v) : v);
        d = a / 36000;
        m = (a % 36000) / 600;
        s = (a % 600) / 10;
    };
    unsigned ld, lm, ls, od, om, os;
    part(p.lat, ld, lm, ls);
    part(p.lon, od, om, os);
    char text[48];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u %c, %03u:%02u:%02u %c", ld, lm, ls,
                  p.lat < 0 ? 'S' : 'N', od, om, os, p.lon < 0 ? 'W' : 'E');
    TEXT_SetText(H(kTpPos), text);
    std::snprintf(text, sizeof text, "Elev: %5d m", elevation);
    TEXT_SetText(H(kTpElev), text);
}

void ShowPoint(int i) {
    // Covers "no selection" (-1) and an empty list. The fields then keep what they showed before.
    if (i < 0 || i >= static_cast<int>(st.points.size())) return;
    const EditPoint& e = st.points[static_cast<size_t>(i)];
    int kind = std::clamp<int32_t>(e.kind, 0, kPointKindCount - 1);
    DROPDOWN_SetSel(H(kTpPointType), kind);
    Rec(kTpPointType).value = kind;
    // Labels and visibility are set before the numbers. Fields the type does not use are not
    // written, so they keep their old values behind the scenes; ApplyPoint therefore ignores them.
    ApplyPointType(kind);
    SetNumber(Rec(kTpR1), e.param1);
    if (kKindLooks[kind].r2) SetNumber(Rec(kTpR2), e.param2);
    if (kKindLooks[kind].dir) SetNumber(Rec(kTpDir), e.direction);
    if (kKindLooks[kind].halfAngle) SetNumber(Rec(kTpHalfAngle), e.halfAngle);
    ShowPosition(e.position, e.elevation);
}

void ClearPointList() {
    st.points.clear();
    WM_HWIN list = H(kTpPoints);
    EmptyList(list);
}

// Puts defaults into the fields and empties the point list. Nothing is stored here: the task
// exists only on the page until CommitEdit.
void BeginNewTask() {
    TaskDefaults d = Defaults();
    DROPDOWN_SetSel(H(kTpType), 0);
    Rec(kTpType).value = 0;
    DROPDOWN_SetSel(H(kTpPointType), 0);
    Rec(kTpPointType).value = 0;
    SetNumber(Rec(kTpStartHMax), d.startMaxHeight);
    SetNumber(Rec(kTpFinishHMin), d.finishMinHeight);
    SetNumber(Rec(kTpFinishHMax), d.finishMaxHeight);
    SetNumber(Rec(kTpHalfAngle), d.halfAngle);
    // The fields hold radii in tenths of the defaults' unit, so a default of 3 is set as 30.
    SetNumber(Rec(kTpR1), d.radius1 * 10);
    SetNumber(Rec(kTpR2), d.radius2 * 10);
    SetNumber(Rec(kTpTime), 0);
    SetNumber(Rec(kTpDir), 0);
    // The box is checked through the widget, and the record value has to follow by hand.
    CHECKBOX_Check(H(kTpAutoAngle));
    Rec(kTpAutoAngle).value = 1;
    ClearPointList();
}

// Shows the current task (or begins a new one when there is none) with its editing list.
void ShowCurrentTask() {
    FillTaskDropdown();
    if (!st.hasTasks) {
        BeginNewTask();
        return;
    }
    int index = CurrentTaskIndex();
    // An index that no longer fits falls back to the first task for display only; the stored
    // current index is not changed here.
    if (index < 0 || index >= TaskCount()) index = 0;
    DROPDOWN_SetSel(H(kTpTask), index);
    Rec(kTpTask).value = index;
    ShowTask(index);
    // The editing list must be built before ShowPoint reads its first entry.
    BuildEditList(index);
    ShowPoint(0);
}

// --- the three states -----------------------------------------------------------------------

void ViewingFocus() {
    // Outside an edit only "Task" and "Edit Data", the first two records, can take the focus.
    for (int i = 0; i < kTaskRecordCount; ++i) SetFocusable(Rec(i), i <= kTpEditData);
}

void HideAddList() {
    Show(kTpAddList, false);
    SetFocusable(Rec(kTpAddList), false);
}

// The common way out of an edit, for saving as well as giving up. It changes flags, focus and
// visibility but leaves the field values and st.points alone, so CommitEdit can still read the
// draft afterwards. It also releases the menu lock, including one held while a question is open.
void LeaveEditState() {
    st.editing = false;
    st.pointEditing = false;
    LockMenu(false);
    ViewingFocus();
    HideAddList();
    Show(kTpOk, false);
    // Save does nothing once editing is false, which is why the flag is cleared before the button
    // is let go.
    if (PageAlive(st.page)) BUTTON_SetPressed(H(kTpEditData), 0);
}

// Rows keep the order of PointNames, because AddPoint uses the selected row as an index into it.
void FillAddList() {
    WM_HWIN list = H(kTpAddList);
    EmptyList(list);
    for (const NameEntry& e : PointNames().entries) LISTBOX_AddString(list, e.name.c_str());
    LISTBOX_SetSel(list, 0);
}

void StartEditMode() {
    if (DROPDOWN_GetNumItems(H(kTpTask)) == 0) {
        BUTTON_SetPressed(H(kTpEditData), 0);
        MoveFocus(-1, kTaskGroup);
        ShowMessage("No Task!");
        return;
    }
    if (st.editing) return;
    st.editing = true;
    st.pointEditing = false;
    LockMenu(true);
    for (int i = 0; i < kTaskRecordCount; ++i) {
        if (i >= kTpType && i <= kTpPoints) SetFocusable(Rec(i), true);
        if (i == kTpTask || (i >= kTpAddList && i <= kTpOk)) SetFocusable(Rec(i), false);
    }
    if (st.pointsChanged || st.refresh || LISTBOX_GetNumItems(H(kTpAddList)) == 0) {
        FillAddList();
        st.pointsChanged = false;
        st.refresh = false;
    }
}

int SelectedPoint() {
    return LISTBOX_GetSel(H(kTpPoints));
}

void EditPointFields() {
    if (!st.editing) return;
    // An open list is closed first, since the focus is moved further down.
    EndActiveField();
    int sel = SelectedPoint();
    if (sel < 0 || sel >= static_cast<int>(st.points.size())) return;
    // Has to be set before ShowPoint, because ApplyPointType reads it to decide which point fields
    // the focus may visit.
    st.pointEditing = true;
    ShowPoint(sel);
    // While a point is open, the task fields and the point list are closed, so the selected row
    // cannot change before ApplyPoint writes to it.
    for (int i = kTpEditData; i <= kTpPoints; ++i) SetFocusable(Rec(i), false);
    SetFocusable(Rec(kTpPointType), true);
    SetFocusable(Rec(kTpOk), true);
    Show(kTpOk, true);
    ApplyPointType(Rec(kTpPointType).value);
    FocusRecord(kTpPointType);
}

// Takes the point fields back into the selected entry of st.points and returns to the point list.
// Only the editing list changes; storing is left to Save.
void ApplyPoint() {
    if (!st.pointEditing) return;
    int sel = SelectedPoint();
    if (sel >= 0 && sel < static_cast<int>(st.points.size())) {
        EditPoint& e = st.points[static_cast<size_t>(sel)];
        int32_t kind = std::clamp(DROPDOWN_GetSel(H(kTpPointType)), 0, kPointKindCount - 1);
        const KindLook& look = kKindLooks[kind];
        // The new values are built in a copy, so they can be compared with the old ones before
        // these are overwritten.
        EditPoint n = e;
        n.kind = kind;
        n.param1 = Rec(kTpR1).value;
        // A second size that the type does not use becomes 0, but an unused direction or half
        // angle keeps the point's old value. Going from kind 5 to kind 1 clears param2 and leaves
        // the other two as they were.
        n.param2 = look.r2 ? Rec(kTpR2).value : 0;
        n.direction = look.dir ? Rec(kTpDir).value : e.direction;
        n.halfAngle = look.halfAngle ? Rec(kTpHalfAngle).value : e.halfAngle;
        bool changed = n.kind != e.kind || n.param1 != e.param1 || n.param2 != e.param2 ||
                       n.direction != e.direction || n.halfAngle != e.halfAngle;
        // A state of 0 or more is the handle of the point's stored record. On the first real
        // change that handle and the old kind are remembered and the state becomes -1; further
        // changes skip this step, so the first origin is kept. An unchanged point keeps its
        // handle.
        if (changed && e.state >= 0) {
            n.previousHandle = static_cast<uint32_t>(e.state);
            n.previousKind = e.kind;
            n.state = -1;
        }
        e = n;
    }
    st.pointEditing = false;
    // The reverse of EditPointFields: the task fields and the point list open again, and the point
    // fields and OK close. The focus is moved last, when its target is focusable.
    for (int i = kTpEditData; i <= kTpPoints; ++i) SetFocusable(Rec(i), true);
    for (int i = kTpPointType; i <= kTpOk; ++i) SetFocusable(Rec(i), false);
    BUTTON_SetPressed(H(kTpOk), 0);
    Show(kTpOk, false);
    FocusRecord(kTpPoints);
}

// Inserts the stored point highlighted in the add list after the selected row of the task and
// opens it at once for editing.
void AddPoint() {
    if (!st.editing) return;
    int sel = LISTBOX_GetSel(H(kTpAddList));
    const auto& names = PointNames().entries;
    const uint8_t* base = RecordBase();
    if (sel < 0 || sel >= static_cast<int>(names.size()) || !base) {
        // Nothing to add (no stored points): the list goes away again.
        HideAddList();
        FocusRecord(kTpPoints);
        return;
    }
    uint32_t offset = names[static_cast<size_t>(sel)].value;
    EditPoint e;
    // A state of -2 marks a point freshly taken from the stored points, as against -1 for a
    // changed task point.
    e.state = -2;
    e.position = ReadWaypointPosition(base, offset);
    e.elevation = ReadWaypointElevation(base, offset);
    // The type follows the task kind selected on the page now, which may not be stored yet. These
    // are only starting values, as the pilot can change them in the fields opened below.
    if (IsAreaTask(DROPDOWN_GetSel(H(kTpType)))) {
        e.kind = kPointCircleArea;
        e.param1 = 1000;
    } else {
        e.kind = kPointTurnpoint;
        e.param1 = 50;
    }
    e.halfAngle = Defaults().halfAngle;
    // The waypoint's offset is remembered as the origin. Its kind 6 lies just past the point kinds
    // 0 to 5, so it cannot be mistaken for one of them.
    e.previousHandle = offset;
    e.previousKind = 6;
    // With row 1 selected the new point goes to 2; with nothing selected it goes to 0. The limit
    // keeps the position within st.points, at most one past its end.
    int at = SelectedPoint() < 0 ? 0 : SelectedPoint() + 1;
    at = std::min(at, static_cast<int>(st.points.size()));
    st.points.insert(st.points.begin() + at, e);
    LISTBOX_InsertString(H(kTpPoints), names[static_cast<size_t>(sel)].name.c_str(),
                         static_cast<unsigned>(at));
    LISTBOX_SetSel(H(kTpPoints), at);
    HideAddList();
    // The focus goes back to the point list, from where the point is edited.
    SetFocusIndex(kTaskGroup, kTpPoints);
    // The new row is already selected, so this opens the point just added.
    EditPointFields();
}

void MovePointUp() {
    int sel = SelectedPoint();
    // The first row has nowhere to go, and "no selection" ends here too.
    if (sel <= 0 || sel >= static_cast<int>(st.points.size())) return;
    std::swap(st.points[static_cast<size_t>(sel)], st.points[static_cast<size_t>(sel - 1)]);
    WM_HWIN list = H(kTpPoints);
    // The text is read before its row is deleted. The selection follows the point, so repeated
    // "Up" presses carry the same point further.
    std::string text = ItemText(list, sel);
    LISTBOX_DeleteItem(list, static_cast<unsigned>(sel));
    LISTBOX_InsertString(list, text.c_str(), static_cast<unsigned>(sel - 1));
    LISTBOX_SetSel(list, sel - 1);
}

// --- validation and saving ------------------------------------------------------------------

// The task as the page holds it: the fields, the editing list and the names in "TPT".
TaskDraft PageDraft() {
    // A snapshot that stores nothing, so it can serve for validation, for comparing zones and for
    // saving. Names are read row by row from "TPT", which relies on the rows matching st.points.
    TaskDraft d;
    d.name = st.name;
    d.kind = std::clamp(DROPDOWN_GetSel(H(kTpType)), 0, kTaskKindCount - 1);
    d.timeLimit = Rec(kTpTime).value;
    d.startMaxHeight = Rec(kTpStartHMax).value;
    d.finishMinHeight = Rec(kTpFinishHMin).value;
    d.finishMaxHeight = Rec(kTpFinishHMax).value;
    d.autoAngle = CHECKBOX_IsChecked(H(kTpAutoAngle)) != 0;
    d.points = st.points;
    for (size_t i = 0; i < st.points.size(); ++i)
        d.pointNames.push_back(ItemText(H(kTpPoints), static_cast<int>(i)));
    return d;
}

std::string Validate() {
    return ValidateTaskDraft(PageDraft());
}

// The edited task stored as a new task or in place of `replaced`. A refusal is told and changes
// nothing stored; either way the page then shows the stored current task.
bool CommitEdit(uint32_t replaced) {
    TaskDraft draft = PageDraft();
    TaskCommit c = SavePilotTask(draft, replaced);
    if (c.refusal != TaskRefusal::None) {
        ShowMessage(TaskRefusalText(c.refusal));
        ShowCurrentTask();
        return false;
    }
    // A new task becomes the current one when no task is running; a running task is only given up
    // by choosing another task, which asks first.
    if (replaced == kNoRecord &&
        (ActiveTask().startTime == kTimeNotSet || ActiveRefs().taskHandle == kNoRecord))
        ChooseCurrentTask(c.nameIndex);
    ShowCurrentTask();
    if (!c.droppedTargets.empty()) ShowMessage(DroppedTargetsText(c.droppedTargets).c_str());
    return true;
}

void AnswerSaveNew(int answer, uint8_t) {
    // The box may be answered after the page has gone, when the handles would no longer be valid.
    // The other answer functions check the same.
    if (!PageAlive(st.page)) return;
    // Answer 1 is OK. Leaving the edit state first releases the menu lock that Save set for the
    // question.
    LeaveEditState();
    st.editingExisting = true;
    if (answer == 1)
        CommitEdit(kNoRecord);
    else
        ShowCurrentTask();
}

// The edited current task is stored in place of its record.
void ReplaceCurrent() {
    LeaveEditState();
    st.editingExisting = true;
    // The name comes from st.name, so it must already hold the current name (set in Save) or the
    // changed one (set by the keyboard).
    CommitEdit(TaskHandleAt(CurrentTaskIndex()));
}

void AnswerClearEdited(int answer, uint8_t) {
    if (!PageAlive(st.page)) return;
    if (answer == 1) {
        ReplaceCurrent();
    } else {
        LeaveEditState();
        st.editingExisting = true;
        ShowCurrentTask();
    }
}

// A change of the running task's zones would start it afresh: the pilot is asked first.
void ReplaceTask(int answer) {
    // Reached from the save question and, with answer 1, straight from a finished rename.
    if (answer != 1) {
        LeaveEditState();
        st.editingExisting = true;
        ShowCurrentTask();
        return;
    }
    // The extra question comes only when all of this holds: the edited task is the active one, it
    // has a start time, and the draft changes its zones. In any other case it is stored at once.
    uint32_t current = TaskHandleAt(CurrentTaskIndex());
    if (current != kNoRecord && ActiveRefs().taskHandle == current &&
        ActiveTask().startTime != kTimeNotSet && DraftChangesZones(PageDraft(), current)) {
        LockMenu(true); // until the answer
        ShowConfirmBox("A task is running! Clear task?", AnswerClearEdited, 0);
        return;
    }
    ReplaceCurrent();
}

void AnswerSaveEdited(int answer, uint8_t) {
    if (PageAlive(st.page)) ReplaceTask(answer);
}

void AnswerValidation(int answer, uint8_t) {
    if (!PageAlive(st.page)) return;
    if (answer == 1) {
        // The edit goes on: "Edit Data" stays pressed, so that its next push saves.
        BUTTON_SetPressed(H(kTpEditData), 1);
        MoveFocus(1, kTaskGroup);
        return;
    }
    LeaveEditState();
    st.editingExisting = true;
    ShowCurrentTask();
}

void Save() {
    if (!st.editing) return;
    // A point still open is taken over first, otherwise its field values would be missing from the
    // draft.
    if (st.pointEditing) ApplyPoint();
    std::string problems = Validate();
    if (!problems.empty()) {
        problems += kValidationTail;
        ShowConfirmBox(problems.c_str(), AnswerValidation, 0);
        return;
    }
    // The order matters: this call releases the menu lock, so the lock for the question is set
    // after it. It also leaves only the first two records focusable, so the step back goes to
    // "Task".
    LeaveEditState();
    MoveFocus(-1, kTaskGroup);
    LockMenu(true); // until the answer
    if (!st.editingExisting) {
        ShowConfirmBox("Save new data to memory?", AnswerSaveNew, 0);
    } else {
        int index = CurrentTaskIndex();
        if (index >= 0 && index < TaskCount()) {
            // An edit through "Edit Data" does not touch the name, so the stored one is copied in.
            // Without it the draft would carry whatever name was last typed.
            std::snprintf(st.name, sizeof st.name, "%s",
                          TaskNames().entries[static_cast<size_t>(index)].name.c_str());
        }
        ShowConfirmBox("Save edited data to memory?", AnswerSaveEdited, 0);
    }
}

// --- choosing, naming and deleting tasks ----------------------------------------------------

// Shows the current task with its editing list.
void ShowChosenTask() {
    int index = CurrentTaskIndex();
    BuildEditList(index);
    ShowTask(index);
    ShowPoint(0);
}

// The task of the chosen entry is flown from now on.
void Activate(int index) {
    ChooseCurrentTask(index);
    ShowChosenTask();
}

void AnswerClearTask(int answer, uint8_t) {
    if (!PageAlive(st.page)) return;
    int sel = DROPDOWN_GetSel(H(kTpTask));
    if (answer == 1 && sel >= 0) {
        Activate(sel);
    } else {
        // The running task stays chosen.
        ShowCurrentTask();
    }
}

void SelectTask() {
    int sel = DROPDOWN_GetSel(H(kTpTask));
    if (st.hasTasks && st.editingExisting && sel >= 0 && sel < TaskCount()) {
        if (ActiveTask().startTime == kTimeNotSet) {
            Activate(sel);
        } else {
            ShowConfirmBox("A task is running! Clear task?", AnswerClearTask, 0);
        }
        return;
    }
    BeginNewTask();
}

void AnswerDeleteRunningTask(int answer, uint8_t);
void DeleteChosenTask(int index);

// Deletes the task that was highlighted when the pilot pressed "Del". The current task stays
// current; when it was the one deleted, the entry that took its place is chosen and flown.
void AnswerDeleteTask(int answer, uint8_t) {
    if (!PageAlive(st.page)) return;
    if (answer != 1) {
        ShowCurrentTask();
        return;
    }
    if (!st.hasTasks || TaskCount() == 0) {
        ShowMessage("Nothing to delete!");
        return;
    }
    int index = TaskIndexOf(st.deleteHandle);
    if (index < 0) {
        ShowCurrentTask();
        return;
    }
    // The task being flown is only given up when the pilot says so.
    if (ActiveRefs().taskHandle == st.deleteHandle && ActiveTask().startTime != kTimeNotSet) {
        ShowConfirmBox("A task is running! Clear task?", AnswerDeleteRunningTask, 0);
        return;
    }
    DeleteChosenTask(index);
}

void AnswerDeleteRunningTask(int answer, uint8_t) {
    if (!PageAlive(st.page)) return;
    const int index = TaskIndexOf(st.deleteHandle);
    if (answer != 1 || index < 0) {
        ShowCurrentTask();
        return;
    }
    DeleteChosenTask(index);
}

// The catalogue flies the entry that took the current task's place, or none when no task is left.
void DeleteChosenTask(int index) {
    bool wasCurrent = index == CurrentTaskIndex();
    DeletePilotTask(index);
    FillTaskDropdown();
    if (!st.hasTasks) {
        BeginNewTask();
        return;
    }
    if (!wasCurrent) {
        ShowCurrentTask();
        return;
    }
    DROPDOWN_SetSel(H(kTpTask), CurrentTaskIndex());
    ShowChosenTask();
}

void AnswerDeletePoint(int answer, uint8_t) {
    // Any answer but OK leaves the point list alone, so nothing needs to be shown again.
    if (!PageAlive(st.page) || answer != 1) return;
    WM_HWIN list = H(kTpPoints);
    int count = LISTBOX_GetNumItems(list);
    if (count == 0 || st.points.empty()) {
        ShowMessage("Nothing to delete!");
        return;
    }
    int sel = std::clamp(SelectedPoint(), 0, count - 1);
    // The selection is moved off the row before it is deleted, then set for the shortened list.
    // Deleting row 2 of 4 selects row 1; deleting row 0 selects row 1 first and then 0, the old
    // second row. A single row has no neighbour, so the first step is skipped.
    int next = sel == 0 ? 1 : sel - 1;
    if (next < count) LISTBOX_SetSel(list, next);
    LISTBOX_DeleteItem(list, static_cast<unsigned>(sel));
    if (sel < static_cast<int>(st.points.size())) st.points.erase(st.points.begin() + sel);
    LISTBOX_SetSel(list, sel == 0 ? 0 : sel - 1);
    // After the last point has gone this does nothing, and the point fields keep their previous
    // contents.
    ShowPoint(SelectedPoint());
}

// The pilot's "Edit" on the "Task" drop-down when there is nothing to rename: the keys go back to
// the menu.
void RefuseRename() {
    SetSoftKeyState(kStateMenu);
    if (editSubState != kSubNavigate) ActivateFocused();
    ShowMessage("Nothing to edit!");
}

void KeyboardEnded(int code) {
    bool ok = FinishEditorForField(st.name, code, st.editingExisting);
    if (!ok) {
        // Nothing was named: the page shows the current task again, its name in "Task" with its
        // own points, so that a later save changes the task it shows.
        st.editingExisting = true;
        ShowCurrentTask();
        return;
    }
    st.name[kTaskNameMax] = 0;
    if (!st.editingExisting) {
        MoveFocus(1, kTaskGroup);
        BUTTON_SetPressed(H(kTpEditData), 1);
        StartEditMode();
        BeginNewTask();
        Rec(kTpTask).value = DROPDOWN_GetSel(H(kTpTask));
    } else {
        ReplaceTask(1);
    }
}

void OnPageCommand(int code) {
    // Soft-key commands do not say which field they are meant for, so the focused record decides;
    // a command that does not suit that field is ignored.
    FieldRecord* focused = GetFocusedField();
    bool onTask = focused == &Rec(kTpTask);
    bool onPoints = focused == &Rec(kTpPoints);
    switch (code) {
    case kCmdListClosed:
        if (onTask) SelectTask();
        if (focused == &Rec(kTpPointType)) {
            // The fields shown follow a new type at once, but the point itself changes only in
            // ApplyPoint.
            Rec(kTpPointType).value = DROPDOWN_GetSel(H(kTpPointType));
            ApplyPointType(Rec(kTpPointType).value);
        }
        break;
    case kCmdKeyboardNew:
        if (onTask) {
            // Set before the keyboard opens, because KeyboardEnded reads it to tell a new name
            // from a rename.
            st.editingExisting = false;
            OpenEditorForField("", 3);
        }
        break;
    case kCmdKeyboardEdit:
        if (!onTask) break;
        if (!st.hasTasks || TaskCount() == 0) {
            RefuseRename();
            break;
        }
        {
            // The name offered and changed is the current task's, the one the page shows.
            int index = std::clamp(CurrentTaskIndex(), 0, TaskCount() - 1);
            st.editingExisting = true;
            DROPDOWN_SetSel(H(kTpTask), index);
            OpenEditorForField(TaskNames().entries[static_cast<size_t>(index)].name.c_str(), 4);
        }
        break;
    case kCmdKeyboardEnter:
    case kCmdKeyboardCancel:
        if (onTask) KeyboardEnded(code);
        break;
    case kCmdDelete:
        if (onTask) {
            // Taken when the key is pressed, so the answer applies to the task that was
            // highlighted at that moment.
            st.deleteHandle = TaskHandleAt(DROPDOWN_GetSel(H(kTpTask)));
            ShowConfirmBox("Delete task?", AnswerDeleteTask, 0);
        }
        if (onPoints) ShowConfirmBox("Delete turnpoint/area in task?", AnswerDeletePoint, 0);
        break;
    case kCmdUp:
        if (onPoints) MovePointUp();
        break;
    case kCmdListEdit:
        if (onPoints) EditPointFields();
        break;
    default: break;
    }
}

// "Edit Data" works as a two-state button: going down starts the edit and coming up saves it.
void Notify(WM_MESSAGE* m) {
    int id = WM_GetId(m->hWinSrc);
    int code = m->Data.v;
    if (id == ID_EDIT_DATA) {
        if (code == WM_NOTIFICATION_CLICKED) StartEditMode();
        if (code == WM_NOTIFICATION_RELEASED) Save();
    } else if (id == ID_OK && code == WM_NOTIFICATION_RELEASED) {
        ApplyPoint();
    } else if (id == ID_ADD_LIST && code == WM_NOTIFICATION_RELEASED) {
        AddPoint();
    } else if (id == ID_POINTS && code == WM_NOTIFICATION_SEL_CHANGED) {
        // While a point is open, a selection notice must not overwrite the values the pilot is
        // typing.
        if (!st.pointEditing) ShowPoint(SelectedPoint());
    }
}

// Runs each time the window is created. BindAll comes first, as H and Show depend on the handles
// it stores.
void InitPage(WM_HWIN page) {
    st.page = page;
    st.editing = false;
    st.pointEditing = false;
    pagefields::BindAll(taskRecords, kTaskRecordCount, page, kRecordIds);
    // Labels are added in order of kind, so a selected row is the kind itself and needs no
    // translation.
    for (int k = 0; k < kTaskKindCount; ++k) DROPDOWN_AddString(H(kTpType), TaskKindLabel(k));
    for (int k = 0; k < kPointKindCount; ++k)
        DROPDOWN_AddString(H(kTpPointType), PointKindLabel(k));
    CHECKBOX_SetText(H(kTpAutoAngle), "Auto Angle");
    for (int i : {kTpStartHMax, kTpTime, kTpFinishHMin, kTpFinishHMax}) EDIT_SetMaxLen(H(i), 12);
    for (int i : {kTpR1, kTpR2, kTpDir, kTpHalfAngle}) EDIT_SetMaxLen(H(i), 14);
    BUTTON_SetBkColor(H(kTpEditData), BUTTON_CI_UNPRESSED, 0x808080);
    HideAddList();
    Show(kTpOk, false);
    LISTBOX_SetAutoScrollV(H(kTpPoints), 1);
    LISTBOX_SetAutoScrollV(H(kTpAddList), 1);
    // Point names of up to 20 characters: the task's list holds them in the 13-px face beside
    // the point fields; the list of stored points to add from is shown over those fields, as wide
    // as the page, and keeps the list face.
    LISTBOX_SetFont(H(kTpPoints), &GUI_Font13_1);
    // Placeholders until a point is shown; a new task without points leaves this text standing.
    TEXT_SetText(H(kTpPos), "dd:mm:ssN ddd:mm:ssE");
    SetNumber(Rec(kTpR1), 0);
    SetNumber(Rec(kTpR2), 0);
    SetNumber(Rec(kTpDir), 0);
    SetNumber(Rec(kTpHalfAngle), 1000);
    // The stored data is loaded after the drop-downs have been filled, because selecting a type
    // needs its row to exist.
    FillTaskDropdown();
    if (!st.hasTasks) {
        BeginNewTask();
    } else {
        st.editingExisting = true;
        ShowCurrentTask();
    }
    ViewingFocus();
    // A page built again (after "M1/M2" during an edit) rests on a focusable field.
    int& focus = focusIndex[kTaskGroup];
    // An index outside the list or on a closed field falls back to "Task", which ViewingFocus has
    // just opened.
    if (focus < 0 || focus >= kTaskRecordCount || !Rec(focus).focusable) focus = kTpTask;
}

void Paint() {
    GUI_SetColor(GUI_BLACK);
    GUI_DrawRect(2, 26, 345, 194);
}

} // namespace

const GUI_WIDGET_CREATE_INFO* TaskPageDialog() {
    return kTaskDialog;
}

// Counts the rows of the table itself, so adding a widget needs no second change here.
int TaskPageRows() {
    return static_cast<int>(std::size(kTaskDialog));
}

void TaskPageCallback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT: Paint(); break;
    case WM_INIT_DIALOG: InitPage(m->hWin); break;
    case WM_NOTIFY_PARENT: Notify(m); break;
    case MSG_PAGE_COMMAND: OnPageCommand(m->Data.v); break;
    case WM_DELETE:
        // Only the page's own window clears the state. The menu is unlocked just when an edit was
        // open, so a lock held for another reason stays.
        if (m->hWin == st.page) {
            // The frame goes: an unfinished edit is given up, the menu keys are free again.
            if (st.editing) LockMenu(false);
            st.page = 0;
            st.editing = false;
            st.pointEditing = false;
        }
        WM_DefaultProc(m);
        break;
    default: WM_DefaultProc(m); break;
    }
}

void RegisterTaskPageFocus() {
    RegisterFocusList(0, taskRecords, kTaskRecordCount);
}

// "Add" works only during an edit, with no point open and the focus on this page; at other times
// it does nothing. The list is shown and made focusable before the focus moves to it.
void TaskPageAdd() {
    if (!PageAlive(st.page) || !st.editing || st.pointEditing || focusGroup != kTaskGroup) return;
    EndActiveField();
    Show(kTpAddList, true);
    WM_BringToTop(H(kTpAddList));
    SetFocusable(Rec(kTpAddList), true);
    FocusRecord(kTpAddList);
}

void SetTaskDefaultsSource(TaskDefaults (*source)()) {
    // Only the function is kept and it is called on each use, so later changes to the defaults
    // take effect. ResetTaskPage clears it, so it has to be set again afterwards.
    st.defaults = source;
}

void FollowPointsOnTaskPage(const CatalogueNotice& notice) {
    if (notice.kind == NoticeKind::PointsListed || notice.kind == NoticeKind::PointStored ||
        notice.kind == NoticeKind::PointReplaced || notice.kind == NoticeKind::PointDeleted)
        st.pointsChanged = true;
}

void RaiseTaskPageRefresh() {
    st.refresh = true;
}

const std::vector<EditPoint>& TaskEditList() {
    // Refers to the live list, which changes with each edit or task switch; take a copy to keep
    // it.
    return st.points;
}

bool TaskPageEditing() {
    return st.editing;
}

void ResetTaskPage() {
    // Restores limits and focus flags and drops all window handles from the records. The whole
    // state goes too, including the defaults source and an unreported task change.
    std::copy(std::begin(kTaskStart), std::end(kTaskStart), taskRecords);
    st = PageState{};
}
