// Small helpers the pages share for their field records: the rows of a page's start table, a
// page's own record table by index, tying records to the dialog's widgets, showing and setting
// numbers, the focus flag, whether the page's window still stands, and emptying a list.
#pragma once

#include "core/kit/DIALOG.h"
#include "core/kit/DROPDOWN.h"
#include "core/kit/EDIT.h"
#include "core/kit/GUI.h"
#include "core/kit/LISTBOX.h"
#include "ui/Format.h"
#include "ui/SoftKeys.h"

#include <cstdint>

namespace pagefields {

// Makes the rows of a page's start table, with no widget yet: what is the same on every row of
// a page (focus flag, visibility, colour) is set once, each row gives the rest.
//   constexpr pagefields::FieldMaker Field{.colour = kRecordColour};
//   constexpr FieldRecord kStart[] = {Field(kFieldEdit, 4, 6, 0, 9000), ...};
struct FieldMaker {
    uint8_t focusable = 1;
    uint8_t visible = 1;
    uint32_t colour = GUI_WHITE;
    constexpr FieldRecord operator()(int32_t type, int32_t style, int32_t kind = 0,
                                     int32_t minValue = 0, int32_t maxValue = -1,
                                     int32_t value = 0) const {
        return FieldRecord{0,    0,        type,     focusable, visible, style,
                           kind, minValue, maxValue, value,     0,       colour};
    }
};

// A page's record table by index: constexpr auto Rec = pagefields::Record<config1Records>;
template <FieldRecord* Table> FieldRecord& Record(int i) {
    return Table[i];
}

// Ties a record to its widget and label, given as {widget id, label id (0: none)} in `parent`.
inline void Bind(FieldRecord& r, WM_HWIN parent, const int (&ids)[2]) {
    r.handle = static_cast<uint16_t>(WM_GetDialogItem(parent, ids[0]));
    r.labelHandle = static_cast<uint16_t>(ids[1] ? WM_GetDialogItem(parent, ids[1]) : 0);
}
// The same for `count` records and their ids in one go.
inline void BindAll(FieldRecord* records, int count, WM_HWIN parent, const int (*ids)[2]) {
    for (int i = 0; i < count; ++i) Bind(records[i], parent, ids[i]);
}

// Shows the record's value in its edit field, in the record's format.
inline void ShowNumber(const FieldRecord& r) {
    char text[kFormatBufferSize];
    FormatValue(r.value, r.formatKind, text);
    EDIT_SetText(r.handle, text);
}
// Sets the record's value and shows it.
inline void SetNumber(FieldRecord& r, int32_t value) {
    r.value = value;
    ShowNumber(r);
}

inline void SetFocusable(FieldRecord& r, bool on) {
    r.focusable = on ? 1 : 0;
}

// Whether a page's window (0 before it is built) still stands: the menu deletes the pages it
// leaves, and a page's handlers may run after that.
inline bool PageAlive(WM_HWIN page) {
    return page && WM_IsWindow(page);
}

// Empties a list box or a drop-down, last item first.
inline void EmptyList(WM_HWIN list) {
    for (int i = LISTBOX_GetNumItems(list) - 1; i >= 0; --i)
        LISTBOX_DeleteItem(list, static_cast<unsigned>(i));
}
inline void EmptyDropdown(WM_HWIN dropdown) {
    for (int i = DROPDOWN_GetNumItems(dropdown) - 1; i >= 0; --i)
        DROPDOWN_DeleteItem(dropdown, static_cast<unsigned>(i));
}

} // namespace pagefields
