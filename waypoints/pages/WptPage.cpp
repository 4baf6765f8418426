#include "waypoints/pages/WptPage.h"

#include "core/kit/GUI.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskMonitor.h"
#include "ui/Format.h"
#include "ui/MainPage.h"
#include "ui/MapHooks.h"
#include "ui/MessageBox.h"
#include "ui/PageFields.h"
#include "ui/TextEditor.h"
#include "catalogue/Catalogue.h"
#include "waypoints/PointEditor.h"
#include "waypoints/Waypoint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

FieldRecord wptPageRecords[kWptPageRecordCount] = {};
FieldRecord waypointFrameRecords[kWaypointFrameRecordCount] = {};
FieldRecord airfieldFrameRecords[kAirfieldFrameRecordCount] = {};

namespace {

#define ID_KIND 0x150
#define ID_NAME 0x180
#define ID_EDIT_DATA 0x170

const GUI_WIDGET_CREATE_INFO kPageDialog[] = {
    {WINDOW_CreateIndirect, "WP/Area", 0, 0, 0, 350, 200, 0x10, 0, 0},
    {TEXT_CreateIndirect, "Type", 0x160, 4, 5, 25, 15, 0, 0, 0},
    {RADIO_CreateIndirect, "Type", ID_KIND, 30, 3, 80, 0, 0, 2, 0},
    {TEXT_CreateIndirect, "Name", 0x161, 130, 5, 30, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "Name", ID_NAME, 180, 5, 160, 100, 0, 0, 0},
    {BUTTON_CreateIndirect, "Edit Data", ID_EDIT_DATA, 180, 35, 70, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Pos: Lat", 0x162, 105, 68, 43, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "Lat", 0x100, 150, 68, 53, 20, 0, 0, 0},
    {EDIT_CreateIndirect, "LaM", 0x101, 190, 68, 48, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "Lon", 0x163, 241, 68, 18, 15, 0, 0, 0},
    // Three pixels on each side of "Lon", so that it touches neither field beside it.
    {EDIT_CreateIndirect, "Lot", 0x102, 261, 68, 52, 20, 0, 0, 0},
    {EDIT_CreateIndirect, "LoM", 0x103, 300, 68, 48, 20, 1, 0, 0},
};

const GUI_WIDGET_CREATE_INFO kWaypointFrame[] = {
    {WINDOW_CreateIndirect, "WP", 0, 0, 0, 350, 200, 0x10, 0, 0},
    {TEXT_CreateIndirect, "Elevation", 0x160, 105, 3, 45, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "H", 0x100, 150, 3, 50, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "Remark", 0x161, 4, 80, 38, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "Descr", 0x101, 50, 80, 295, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "ID", 0x162, 105, 53, 20, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "ID", 0x102, 150, 53, 50, 20, 1, 0, 0},
};

const GUI_WIDGET_CREATE_INFO kAirfieldFrame[] = {
    {WINDOW_CreateIndirect, "Field", 0, 0, 0, 350, 200, 0x10, 0, 0},
    {TEXT_CreateIndirect, "Type", 0x160, 4, 2, 28, 15, 0, 0, 0},
    {RADIO_CreateIndirect, "Type", 0x150, 30, 2, 80, 0, 0, 0x0F04, 0},
    {TEXT_CreateIndirect, "Elevation", 0x161, 106, 3, 45, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "H", 0x100, 150, 3, 60, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "Remark", 0x162, 4, 80, 38, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "Descr", 0x101, 50, 80, 295, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "ID", 0x163, 106, 53, 20, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "ID", 0x102, 150, 53, 50, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "Length", 0x164, 240, 3, 40, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "Len", 0x103, 290, 3, 55, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "Runway", 0x165, 240, 28, 40, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "dir", 0x104, 290, 28, 55, 20, 1, 0, 0},
    {TEXT_CreateIndirect, "Frq", 0x166, 240, 53, 25, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "frq", 0x105, 258, 53, 87, 20, 1, 0, 0},
};

constexpr int kPageIds[kWptPageRecordCount][2] = {
    {ID_KIND, 0x160}, {ID_NAME, 0x161}, {ID_EDIT_DATA, 0}, {0x100, 0x162},
    {0x101, 0x162},   {0x102, 0x163},   {0x103, 0x163},
};
constexpr int kWaypointIds[kWaypointFrameRecordCount][2] = {
    {0x100, 0x160}, {0x101, 0x161}, {0x102, 0x162}};
constexpr int kAirfieldIds[kAirfieldFrameRecordCount][2] = {
    {0x150, 0x160}, {0x100, 0x161}, {0x101, 0x162}, {0x102, 0x163},
    {0x103, 0x164}, {0x104, 0x165}, {0x105, 0x166}};

constexpr uint32_t kRecordColour = 0xCCCCCC;

using pagefields::Bind;
using pagefields::EmptyDropdown;
using pagefields::PageAlive;
using pagefields::SetFocusable;
using pagefields::SetNumber;

constexpr pagefields::FieldMaker Field{.colour = kRecordColour};

constexpr FieldRecord kPageStart[kWptPageRecordCount] = {
    Field(kFieldRadio, 6, 0, 0, 1),     Field(kFieldDropdown, 3, 0, 0, -1),
    Field(kFieldButton, 6, 0, 0, -1),   Field(kFieldEdit, 4, 21, -90, 90),
    Field(kFieldEdit, 4, 17, 0, 35990), Field(kFieldEdit, 4, 23, -180, 180),
    Field(kFieldEdit, 4, 17, 0, 35990),
};
constexpr FieldRecord kWaypointStart[kWaypointFrameRecordCount] = {
    Field(kFieldEdit, 4, 6, 0, 9000), Field(kFieldEdit, 0, 0, 0, -1),
    Field(kFieldEdit, 4, 1, 0, 1000)};
constexpr FieldRecord kAirfieldStart[kAirfieldFrameRecordCount] = {
    Field(kFieldRadio, 6, 0, 0, 3),          Field(kFieldEdit, 4, 6, 0, 9000),
    Field(kFieldEdit, 0, 0, 0, -1),          Field(kFieldEdit, 4, 1, 0, 1000),
    Field(kFieldEdit, 4, 6, 0, 5000),        Field(kFieldEdit, 4, 18, 0, 170),
    Field(kFieldEdit, 4, 11, 100000, 150000)};

enum { kAfKind, kAfH, kAfDescr, kAfId, kAfLen, kAfDir, kAfFrq };
enum { kWpH, kWpDescr, kWpId };

constexpr int kGroup = 5;
constexpr size_t kNameMax = 24;
constexpr int kRemarkMax = 20;

struct EditorState {
    EditorKind kind = EditorKind::Airfield;
    bool existingPoint = true;
    int32_t waypointSelection = 0;
    int32_t airfieldSelection = 0;
    char name[kEditorMaxTaken + 1] = ""; // cut to 24 characters when taken
    bool edited = false;                 // a point was added or deleted
    bool dataEditing = false;            // between "Edit Data" clicked and released
    uint32_t shown = kNoRecord;          // the stored point the fields show; none when cleared
    WM_HWIN page = 0;
    WM_HWIN frame = 0;
};
EditorState ed;

WM_HWIN NameBox() {
    return wptPageRecords[kWpName].handle;
}

NameList& NamesOf(EditorKind kind) {
    return kind == EditorKind::Waypoint ? WaypointNames() : AirfieldNames();
}

int32_t& SelectionOf(EditorKind kind) {
    return kind == EditorKind::Waypoint ? ed.waypointSelection : ed.airfieldSelection;
}

FieldRecord* FrameRecords(EditorKind kind, int& count) {
    count = kind == EditorKind::Waypoint ? kWaypointFrameRecordCount : kAirfieldFrameRecordCount;
    return kind == EditorKind::Waypoint ? waypointFrameRecords : airfieldFrameRecords;
}

// --- the fields ---------------------------------------------------------------------------

uint32_t OffsetAt(EditorKind kind, int index) {
    const auto& e = NamesOf(kind).entries;
    if (index < 0 || index >= static_cast<int>(e.size())) return kNoRecord;
    return e[static_cast<size_t>(index)].value;
}

void FillPositionFields(EditorKind kind, int index) {
    uint32_t offset = OffsetAt(kind, index);
    if (offset == kNoRecord || !RecordBase()) return;
    Position p = ReadWaypointPosition(RecordBase(), offset);
    int32_t latDegrees = p.lat / 36000;
    int32_t lonDegrees = p.lon / 36000;
    SetNumber(wptPageRecords[kWpLat], latDegrees);
    SetNumber(wptPageRecords[kWpLatRest], p.lat - latDegrees * 36000);
    SetNumber(wptPageRecords[kWpLon], lonDegrees);
    SetNumber(wptPageRecords[kWpLonRest], p.lon - lonDegrees * 36000);
}

void ClearPositionFields() {
    for (int i = kWpLat; i <= kWpLonRest; ++i) SetNumber(wptPageRecords[i], 0);
}

bool FrameShows(EditorKind kind) {
    return ed.frame && WM_IsWindow(ed.frame) && ed.kind == kind;
}

void FillWaypointFields(int index) {
    FillPositionFields(EditorKind::Waypoint, index);
    uint32_t offset = OffsetAt(EditorKind::Waypoint, index);
    ed.shown = offset;
    if (offset == kNoRecord || !FrameShows(EditorKind::Waypoint)) return;
    const uint8_t* base = RecordBase();
    SetNumber(waypointFrameRecords[kWpH], ReadWaypointElevation(base, offset));
    EDIT_SetText(waypointFrameRecords[kWpDescr].handle, ReadWaypointRemark(base, offset).c_str());
    SetNumber(waypointFrameRecords[kWpId], ReadWaypointId(base, offset));
}

void FillAirfieldFields(int index) {
    FillPositionFields(EditorKind::Airfield, index);
    uint32_t offset = OffsetAt(EditorKind::Airfield, index);
    ed.shown = offset;
    if (offset == kNoRecord || !FrameShows(EditorKind::Airfield)) return;
    const uint8_t* base = RecordBase();
    FieldRecord* r = airfieldFrameRecords;
    SetNumber(r[kAfH], ReadWaypointElevation(base, offset));
    EDIT_SetText(r[kAfDescr].handle, ReadWaypointRemark(base, offset).c_str());
    SetNumber(r[kAfId], ReadWaypointId(base, offset));
    r[kAfKind].value = std::clamp(ReadAirfieldKind(base, offset), 0, kAirfieldKindCount - 1);
    RADIO_SetValue(r[kAfKind].handle, r[kAfKind].value);
    SetNumber(r[kAfLen], ReadRunwayLength(base, offset));
    SetNumber(r[kAfDir], ReadRunwayDirection(base, offset));
    SetNumber(r[kAfFrq], ReadFrequency(base, offset));
}

void ClearWaypointFields() {
    ClearPositionFields();
    ed.shown = kNoRecord;
    if (!FrameShows(EditorKind::Waypoint)) return;
    SetNumber(waypointFrameRecords[kWpH], 0);
    EDIT_SetText(waypointFrameRecords[kWpDescr].handle, "");
    SetNumber(waypointFrameRecords[kWpId], 0);
}

void ClearAirfieldFields() {
    ClearPositionFields();
    ed.shown = kNoRecord;
    if (!FrameShows(EditorKind::Airfield)) return;
    FieldRecord* r = airfieldFrameRecords;
    r[kAfKind].value = 0;
    RADIO_SetValue(r[kAfKind].handle, 0);
    SetNumber(r[kAfH], 0);
    EDIT_SetText(r[kAfDescr].handle, "");
    SetNumber(r[kAfId], 0);
    SetNumber(r[kAfLen], 0);
    SetNumber(r[kAfDir], 0);
    SetNumber(r[kAfFrq], 0);
}

void FillFields(EditorKind kind, int index) {
    if (kind == EditorKind::Waypoint)
        FillWaypointFields(index);
    else
        FillAirfieldFields(index);
}

void ClearFields(EditorKind kind) {
    if (kind == EditorKind::Waypoint)
        ClearWaypointFields();
    else
        ClearAirfieldFields();
}

// The drop-down shows the names of the kind and the entry at `index`, brought into the list
// (a remembered position past the end, after deletions or an import, becomes the last entry).
void ListNames(EditorKind kind, int index) {
    WM_HWIN box = NameBox();
    EmptyDropdown(box);
    const auto& names = NamesOf(kind).entries;
    for (size_t i = 0; i < names.size(); ++i)
        DROPDOWN_InsertString(box, names[i].name.c_str(), static_cast<unsigned>(i));
    if (names.empty()) {
        wptPageRecords[kWpName].value = 0;
        ClearFields(kind);
        return;
    }
    index = std::clamp(index, 0, static_cast<int>(names.size()) - 1);
    SelectionOf(kind) = index;
    DROPDOWN_SetSel(box, index);
    wptPageRecords[kWpName].value = index;
    FillFields(kind, index);
}

// --- the data frames ----------------------------------------------------------------------

void FrameCallback(WM_MESSAGE* m);

void CreateFrame(EditorKind kind) {
    ed.kind = kind;
    const GUI_WIDGET_CREATE_INFO* table =
        kind == EditorKind::Waypoint ? kWaypointFrame : kAirfieldFrame;
    int rows = kind == EditorKind::Waypoint ? static_cast<int>(std::size(kWaypointFrame))
                                            : static_cast<int>(std::size(kAirfieldFrame));
    ed.frame = GUI_CreateDialogBox(table, rows, FrameCallback, ed.page, 0, 90);
}

void InitFrame(WM_HWIN frame) {
    ed.frame = frame;
    int count = 0;
    FieldRecord* records = FrameRecords(ed.kind, count);
    if (ed.kind == EditorKind::Waypoint) {
        for (int i = 0; i < count; ++i) Bind(records[i], frame, kWaypointIds[i]);
        EDIT_SetMaxLen(records[kWpDescr].handle, kRemarkMax);
    } else {
        for (int i = 0; i < count; ++i) Bind(records[i], frame, kAirfieldIds[i]);
        EDIT_SetMaxLen(records[kAfDescr].handle, kRemarkMax);
        for (int k = 0; k < kAirfieldKindCount; ++k)
            RADIO_SetText(records[kAfKind].handle, AirfieldKindLabel(k), static_cast<unsigned>(k));
        EDIT_SetMaxLen(records[kAfFrq].handle, 12);
    }
    if (!NamesOf(ed.kind).entries.empty()) {
        int32_t& sel = SelectionOf(ed.kind);
        sel =
            std::clamp<int32_t>(sel, 0, static_cast<int32_t>(NamesOf(ed.kind).entries.size()) - 1);
        FillFields(ed.kind, sel);
    } else {
        ClearFields(ed.kind);
    }
    for (int i = 0; i < count; ++i) SetFocusable(records[i], false);
}

void FrameCallback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_INIT_DIALOG: InitFrame(m->hWin); break;
    case WM_PAINT: break; // the frame draws nothing of its own
    default: WM_DefaultProc(m); break;
    }
}

void ChangeKind(int value) {
    WM_Exec();
    if (ed.frame && WM_IsWindow(ed.frame)) GUI_EndDialog(ed.frame, 0);
    ed.frame = 0;
    EditorKind kind = value == 1 ? EditorKind::Waypoint : EditorKind::Airfield;
    CreateFrame(kind);
    // The page is shown: the new frame's fields join its focus list.
    int count = 0;
    FieldRecord* records = FrameRecords(kind, count);
    RegisterFocusList(kWptPageRecordCount, records, count);
    ListNames(kind, SelectionOf(kind));
}

// --- data-edit mode -----------------------------------------------------------------------

void SetDataFocusable(bool on) {
    SetFocusable(wptPageRecords[kWpType], !on);
    SetFocusable(wptPageRecords[kWpName], !on);
    for (int i = kWpLat; i <= kWpLonRest; ++i) SetFocusable(wptPageRecords[i], on);
    int count = 0;
    FieldRecord* records = FrameRecords(ed.kind, count);
    for (int i = 0; i < count; ++i) SetFocusable(records[i], on);
}

void SaveNewPoint(int answer, uint8_t tag);
void SaveEditedPoint(int answer, uint8_t tag);

// The entry of the point the fields show, or -1.
int ShownIndex() {
    return ed.shown == kNoRecord ? -1 : FindValue(NamesOf(ed.kind), ed.shown);
}

// The drop-down selects the point the fields show (a list closed with a soft key may have left
// another entry selected), and its name is taken into the name buffer: "Edit" and the saves act
// on that point.
void TakeSelectedName() {
    int sel = ShownIndex();
    if (sel >= 0) {
        DROPDOWN_SetSel(NameBox(), sel);
        wptPageRecords[kWpName].value = sel;
        SelectionOf(ed.kind) = sel;
    } else {
        sel = DROPDOWN_GetSel(NameBox());
    }
    const auto& names = NamesOf(ed.kind).entries;
    std::string name = sel >= 0 && sel < static_cast<int>(names.size())
                           ? names[static_cast<size_t>(sel)].name
                           : std::string();
    std::snprintf(ed.name, sizeof ed.name, "%s", name.substr(0, kNameMax).c_str());
}

void EditDataClicked() {
    if (DROPDOWN_GetNumItems(NameBox()) == 0) {
        ShowMessage("Nothing to edit!");
        BUTTON_SetPressed(wptPageRecords[kWpEditData].handle, 0);
        return;
    }
    if (menuLock) return;
    LockMenu(true);
    ed.dataEditing = true;
    if (ed.existingPoint) TakeSelectedName();
    SetDataFocusable(true);
    MoveFocus(1, kGroup);
}

void EditDataReleased() {
    ed.dataEditing = false;
    SetDataFocusable(false);
    MoveFocus(-1, kGroup);
    if (DROPDOWN_GetNumItems(NameBox()) == 0) {
        ShowMessage("Nothing to save!");
        return;
    }
    if (!menuLock) {
        // The edit was given up: the fields show what is stored.
        ListNames(ed.kind, ShownIndex() >= 0 ? ShownIndex() : SelectionOf(ed.kind));
        ed.existingPoint = true;
        return;
    }
    if (ed.existingPoint) {
        TakeSelectedName();
        ShowConfirmBox("Save edited data to \nFlash memory?", SaveEditedPoint, 0);
    } else {
        ShowConfirmBox("Save new data to \nFlash memory?", SaveNewPoint, 1);
    }
}

// --- storing ------------------------------------------------------------------------------

Position FieldPosition() {
    const FieldRecord* r = wptPageRecords;
    return Position{r[kWpLat].value * 36000 + r[kWpLatRest].value,
                    r[kWpLon].value * 36000 + r[kWpLonRest].value};
}

// The remark of the fields. The field holds 20 characters of a remark that may be longer (a
// file's remark keeps 40): when it still shows the stored remark's first 20 unchanged, the whole
// stored remark is kept.
std::string RemarkOf(const FieldRecord& r) {
    char text[kNameMax + 1] = "";
    EDIT_GetText(r.handle, text, sizeof text);
    std::string remark = text;
    const uint8_t* base = RecordBase();
    if (ed.shown != kNoRecord && base != nullptr && remark.size() == kRemarkMax) {
        const std::string stored = ReadWaypointRemark(base, ed.shown);
        if (stored.size() > remark.size() && stored.compare(0, remark.size(), remark) == 0)
            return stored;
    }
    return remark;
}

// The point of the fields under the name buffer.
Airfield PointOfFields() {
    std::string name(ed.name);
    name = name.substr(0, kNameMax);
    if (ed.kind == EditorKind::Waypoint) {
        const FieldRecord* r = waypointFrameRecords;
        return Airfield(
            Waypoint(FieldPosition(), r[kWpH].value, r[kWpId].value, name, RemarkOf(r[kWpDescr])),
            0, 0, 0, 0);
    }
    const FieldRecord* r = airfieldFrameRecords;
    Waypoint point(FieldPosition(), r[kAfH].value, r[kAfId].value, name, RemarkOf(r[kAfDescr]));
    return Airfield(point, r[kAfKind].value, r[kAfLen].value, r[kAfFrq].value,
                    static_cast<uint16_t>(r[kAfDir].value));
}

// Stores the point of the fields as a new point or in place of `replaced`; a refusal is told and
// changes nothing stored. Either way the list and the fields then show what is stored.
void CommitFields(uint32_t replaced) {
    PointType type = ed.kind == EditorKind::Waypoint ? PointType::Waypoint : PointType::Airfield;
    PointCommit c = SavePilotPoint(type, PointOfFields(), replaced);
    if (c.refusal != PointRefusal::None) {
        ShowMessage(PointRefusalText(c.refusal));
        int shown = ShownIndex();
        ListNames(ed.kind, shown >= 0 ? shown : SelectionOf(ed.kind));
        return;
    }
    ed.edited = true;
    ListNames(ed.kind, std::max(c.index, 0));
}

void SaveNewPoint(int answer, uint8_t) {
    if (PageAlive(ed.page)) {
        if (answer == 1)
            CommitFields(kNoRecord);
        else
            ListNames(ed.kind, 0);
    }
    LockMenu(false);
    ed.existingPoint = true;
}

bool DeleteStored(EditorKind kind, uint32_t offset) {
    return DeletePilotPoint(
        kind == EditorKind::Waypoint ? PointType::Waypoint : PointType::Airfield, offset);
}

void SelectAfterDelete(int index, EditorKind kind, bool apply) {
    if (!apply) return;
    WM_HWIN box = NameBox();
    if (index >= 0 && index < DROPDOWN_GetNumItems(box))
        DROPDOWN_DeleteItem(box, static_cast<unsigned>(index));
    if (DROPDOWN_GetNumItems(box) == 0) {
        DROPDOWN_SetSel(box, 0);
        wptPageRecords[kWpName].value = 0;
        SelectionOf(kind) = 0;
        ClearFields(kind);
        return;
    }
    int next = index > 0 ? index - 1 : 0;
    DROPDOWN_SetSel(box, next);
    wptPageRecords[kWpName].value = next;
    SelectionOf(kind) = next;
    FillFields(kind, next);
}

// The changed point is the one the fields show: stored anew by the commit rule (the new record
// first, the old one deleted only when the new one is in).
void SaveEditedPoint(int answer, uint8_t) {
    if (!PageAlive(ed.page)) {
        LockMenu(false);
        return;
    }
    if (answer != 1) {
        LockMenu(false);
        int shown = ShownIndex();
        ListNames(ed.kind, shown >= 0 ? shown : SelectionOf(ed.kind));
        return;
    }
    CommitFields(ed.shown);
    LockMenu(false);
    ed.existingPoint = true;
}

void DeletePoint(int answer, uint8_t reselect) {
    if (answer == 1 && PageAlive(ed.page)) {
        if (DROPDOWN_GetNumItems(NameBox()) == 0) {
            ShowMessage("Nothing to delete!");
        } else {
            int sel = DROPDOWN_GetSel(NameBox());
            uint32_t offset = OffsetAt(ed.kind, sel);
            if (offset != kNoRecord && DeleteStored(ed.kind, offset)) {
                ed.edited = true;
                SelectAfterDelete(sel, ed.kind, reselect != 0);
            }
        }
    } else if (PageAlive(ed.page) && ShownIndex() >= 0) {
        // Not deleted: the list selects the point the fields show again.
        DROPDOWN_SetSel(NameBox(), ShownIndex());
        wptPageRecords[kWpName].value = ShownIndex();
    }
    LockMenu(false);
}

// --- page commands ------------------------------------------------------------------------

bool NameFocused() {
    return GetFocusedField() == &wptPageRecords[kWpName];
}

void ChoosePoint() {
    if (!NameFocused()) return;
    EditorKind kind =
        wptPageRecords[kWpType].value == 1 ? EditorKind::Waypoint : EditorKind::Airfield;
    int32_t& sel = SelectionOf(kind);
    sel = std::max(DROPDOWN_GetSel(NameBox()), 0);
    if (!NamesOf(kind).entries.empty() && ed.existingPoint)
        FillFields(kind, sel);
    else
        ClearFields(kind);
}

void EditCommand() {
    if (!NameFocused()) {
        OpenEditorForField(nullptr, 4);
        return;
    }
    if (DROPDOWN_GetNumItems(NameBox()) == 0) {
        SetSoftKeyState(kStateMenu);
        ActivateFocused();
        ShowMessage("Nothing to edit!");
        return;
    }
    TakeSelectedName();
    ed.existingPoint = true;
    OpenEditorForField(ed.name, 4);
}

void KeyboardEnded(int code) {
    if (!NameFocused()) {
        FinishEditorForField(nullptr, code, ed.existingPoint);
        // The keyboard's "Cancel" gives up the remark only: the data edit goes on and ends with the
        // pilot's answer to the save question.
        if (ed.dataEditing) LockMenu(true);
        return;
    }
    if (!FinishEditorForField(ed.name, code, ed.existingPoint)) {
        ed.existingPoint = true;
        return;
    }
    ed.name[kNameMax] = 0;
    if (ed.existingPoint) {
        // A new name for a stored point: stored at once, without a question.
        SaveEditedPoint(1, 1);
    } else {
        MoveFocus(1, kGroup);
        ActivateFocused();
        ClearFields(ed.kind);
    }
}

void OnPageCommand(int code) {
    switch (code) {
    case kCmdListClosed: ChoosePoint(); break;
    case kCmdKeyboardNew:
        if (NameFocused()) {
            ed.existingPoint = false;
            OpenEditorForField("", 3);
        }
        break;
    case kCmdKeyboardEdit: EditCommand(); break;
    case kCmdKeyboardEnter:
    case kCmdKeyboardCancel: KeyboardEnded(code); break;
    case kCmdDelete:
        if (NameFocused()) ShowConfirmBox("Delete data from memory?", DeletePoint, 1);
        break;
    default: break;
    }
}

void InitPage(WM_HWIN page) {
    ed.page = page;
    for (int i = 0; i < kWptPageRecordCount; ++i) Bind(wptPageRecords[i], page, kPageIds[i]);
    WM_HWIN kind = wptPageRecords[kWpType].handle;
    RADIO_SetText(kind, "Field", 0);
    RADIO_SetText(kind, "Waypoint", 1);
    // A new page always starts on the airfields.
    RADIO_SetValue(kind, 0);
    wptPageRecords[kWpType].value = 0;
    for (int i = kWpLat; i <= kWpLonRest; ++i) EDIT_SetMaxLen(wptPageRecords[i].handle, 10);
    DROPDOWN_SetAutoScroll(NameBox(), 1);
    BUTTON_SetBkColor(wptPageRecords[kWpEditData].handle, BUTTON_CI_UNPRESSED, 0x808080);
    for (int i = kWpLat; i <= kWpLonRest; ++i) SetFocusable(wptPageRecords[i], false);
    SetFocusable(wptPageRecords[kWpType], true);
    SetFocusable(wptPageRecords[kWpName], true);
    CreateFrame(EditorKind::Airfield);
    ListNames(EditorKind::Airfield, ed.airfieldSelection);
}

void Notify(WM_MESSAGE* m) {
    int id = WM_GetId(m->hWinSrc);
    int code = m->Data.v;
    if (id == ID_KIND && code == WM_NOTIFICATION_VALUE_CHANGED) {
        wptPageRecords[kWpType].value = RADIO_GetValue(wptPageRecords[kWpType].handle);
        ChangeKind(wptPageRecords[kWpType].value);
    } else if (id == ID_EDIT_DATA && code == WM_NOTIFICATION_CLICKED) {
        EditDataClicked();
    } else if (id == ID_EDIT_DATA && code == WM_NOTIFICATION_RELEASED) {
        EditDataReleased();
    }
}

void Paint() {
    GUI_SetColor(GUI_BLACK);
    GUI_DrawHLine(64, 0, 400);
    GUI_DrawVLine(120, 0, 63);
}

} // namespace

const GUI_WIDGET_CREATE_INFO* WptPageDialog() {
    return kPageDialog;
}

int WptPageRows() {
    return static_cast<int>(std::size(kPageDialog));
}

void WptPageCallback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT: Paint(); break;
    case WM_INIT_DIALOG: InitPage(m->hWin); break;
    case WM_NOTIFY_PARENT:
        if (m->hWin == ed.page) Notify(m);
        break;
    case MSG_PAGE_COMMAND: OnPageCommand(m->Data.v); break;
    case WM_DELETE:
        if (m->hWin == ed.page) {
            // The frame goes: an unfinished data edit is given up and the menu keys are free.
            LockMenu(false);
            ed.page = 0;
            ed.frame = 0;
            ed.existingPoint = true;
            ed.dataEditing = false;
        }
        WM_DefaultProc(m);
        break;
    default: WM_DefaultProc(m); break;
    }
}

void RegisterWptPageFocus() {
    RegisterFocusList(0, wptPageRecords, kWptPageRecordCount);
    int count = 0;
    FieldRecord* records = FrameRecords(
        wptPageRecords[kWpType].value == 1 ? EditorKind::Waypoint : EditorKind::Airfield, count);
    RegisterFocusList(kWptPageRecordCount, records, count);
}

bool TakeWaypointsEdited() {
    bool edited = ed.edited;
    ed.edited = false;
    return edited;
}

EditorKind CurrentEditorKind() {
    return ed.kind;
}

WM_HWIN WptDataFrame() {
    return ed.frame && WM_IsWindow(ed.frame) ? ed.frame : 0;
}

void ResetWptPage() {
    std::copy(std::begin(kPageStart), std::end(kPageStart), wptPageRecords);
    std::copy(std::begin(kWaypointStart), std::end(kWaypointStart), waypointFrameRecords);
    std::copy(std::begin(kAirfieldStart), std::end(kAirfieldStart), airfieldFrameRecords);
    ed = EditorState{};
}
