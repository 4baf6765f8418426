#include "ui/TextEditor.h"

#include "core/kit/DIALOG.h"
#include "ui/SoftKeys.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kColumns = 11;
constexpr int kRows = 4; // character rows; row 4 holds the function keys
constexpr GUI_COLOR kKeyboardGrey = 0xD3D3D3;
constexpr int kIdEdit = 0x100;
constexpr int kDeviceX = 52, kDeviceY = 55; // where the keyboard lands on the screen

unsigned char lower[kRows][kColumns];
unsigned char upper[kRows][kColumns];
int column = 0, row = 0;
bool shift = false;
WM_HWIN frame = 0;
WM_HWIN edit = 0;
GUI_MEMDEV_Handle keyboard = 0;

void FillTables() {
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            int n = r * kColumns + c;
            lower[r][c] = static_cast<unsigned char>(r == 0 ? '0' + c : 'a' + n - kColumns);
            upper[r][c] = static_cast<unsigned char>(r == 0 ? '0' + c : 'A' + n - kColumns);
        }
    }
    lower[0][10] = '-';
    const unsigned char punctuation[kColumns] = {'.', ',', ';', ':', '_', '(',
                                                 ')', '/', '=', '+', '-'};
    std::memcpy(upper[0], punctuation, kColumns);
    const unsigned char lowerSpecial[4] = {0xE4, 0xF6, 0xFC, 0xDF}; // ä ö ü ß
    const unsigned char upperSpecial[4] = {0xC4, 0xD6, 0xDC, 0xB4}; // Ä Ö Ü ´
    std::memcpy(&lower[3][4], lowerSpecial, 4);
    std::memcpy(&upper[3][4], upperSpecial, 4);
    // The last three cells of row 3 are left empty and type nothing: counting on from the
    // letters gives them control codes (127, 128, 129) in lower case and, with shift, a second
    // "_", a "`" and a lower-case "a".
    for (int c = 8; c < kColumns; ++c) lower[3][c] = upper[3][c] = 0;
}

void DrawKeyboard() {
    GUI_MEMDEV_Handle old = GUI_MEMDEV_Select(keyboard);
    GUI_SetBkColor(kKeyboardGrey);
    GUI_Clear();
    GUI_SetColor(GUI_BLACK);
    GUI_SetPenSize(1);
    GUI_SetLineStyle(GUI_LS_SOLID);
    for (int y : {30, 60, 90, 120, 150, 151}) GUI_DrawHLine(y, 0, 225);
    for (int x : {20, 60, 80, 200}) GUI_DrawVLine(x, 30, 150);
    for (int x : {40, 100, 120, 140, 160, 180}) GUI_DrawVLine(x, 30, 205);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetFont(&GUI_Font8x16x1x2);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const unsigned char ch = shift ? upper[r][c] : lower[r][c];
            if (ch) GUI_DispCharAt(ch, 20 * c + 4, 30 * r + 32);
        }
    }
    GUI_SetFont(&GUI_Font13_1);
    const struct {
        const char* label;
        int x;
    } functionKeys[] = {{"Shift", 4}, {"Space", 48}, {"<", 105},    {">", 125},
                        {"Bk", 143},  {"C", 164},    {"Enter", 184}};
    for (const auto& k : functionKeys) GUI_DispStringAt(k.label, k.x, 160);
    GUI_MEMDEV_Select(old);
}

void EditorCallback(WM_MESSAGE* m) {
    if (m->MsgId == WM_PAINT) {
        GUI_SetBkColor(kKeyboardGrey);
        GUI_Clear();
        GUI_MEMDEV_CopyToLCDAt(keyboard, kDeviceX - WM_GetWindowOrgX(m->hWin),
                               kDeviceY - WM_GetWindowOrgY(m->hWin));
        return;
    }
    WM_DefaultProc(m);
}

// Whether a character cell types its code: an empty cell and the control codes (below 32 and
// 127 ... 159) type nothing, so that no invisible byte ends up in a stored name or remark.
bool Typable(unsigned char c) {
    return c >= 32 && (c < 127 || c >= 160);
}

void PlacePointer() {
    WM_HWIN client = WM_GetClientWindow(frame);
    int x = WM_GetWindowOrgX(client) + 10 + 20 * column;
    int y = WM_GetWindowOrgY(client) + 49 + 30 * row - (row == kRows ? 10 : 0);
    GUI_CURSOR_SetPosition(x, y);
}

} // namespace

void OpenTextEditor(int x, int y, int width, int height, const char* text) {
    if (frame) return;
    // The keyboard takes the push and the two axes, and soft keys 3 and 4, while it is open.
    softKeyHooks.typeKey = TypeKey;
    softKeyHooks.moveKeyCursor = MoveKeyCursor;
    softKeyHooks.backspace = Backspace;
    softKeyHooks.toggleShift = ToggleShift;
    FillTables();
    keyboard = GUI_MEMDEV_Create(0, 0, 216, 190);
    DrawKeyboard();
    const GUI_WIDGET_CREATE_INFO dialog[] = {
        {FRAMEWIN_CreateIndirect, "Editor", 0, 0, 0, static_cast<I16>(width),
         static_cast<I16>(height), 0, 0, 0},
        {EDIT_CreateIndirect, "", kIdEdit, 3, 1, 205, 25, 0, kEditorMaxTyped, 0},
    };
    frame = GUI_CreateDialogBox(dialog, 2, EditorCallback, WM_HBKWIN, x, y);
    edit = WM_GetDialogItem(frame, kIdEdit);
    EDIT_SetFont(edit, &GUI_Font16_1);
    EDIT_SetMaxLen(edit, kEditorMaxTyped);
    EDIT_SetText(edit, text ? text : "");
    GUI_CURSOR_Select(&GUI_CursorArrowM);
    MoveKeyCursor(0, 0);
    GUI_CURSOR_Show();
    WM_SetFocus(edit);
}

void CloseTextEditor(char* buffer, int maxLength) {
    if (!frame) return;
    if (buffer && maxLength >= 0) {
        std::string text = TextEditorText();
        size_t n = std::min(text.size(), static_cast<size_t>(maxLength));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
    }
    WM_DeleteWindow(frame);
    frame = edit = 0;
    GUI_MEMDEV_Delete(keyboard);
    keyboard = 0;
    GUI_CURSOR_Hide();
}

void MoveKeyCursor(int columns, int rows) {
    if (!frame) return;
    int oldX, oldY;
    GUI_CURSOR_GetPosition(&oldX, &oldY);
    GUI_CURSOR_Hide();
    GUI_RECT old{static_cast<I16>(oldX), static_cast<I16>(oldY), static_cast<I16>(oldX + 19),
                 static_cast<I16>(oldY + 19)};
    WM_InvalidateArea(&old);
    if (column == kColumns - 1 || row == kRows) WM_InvalidateWindow(frame);
    column = std::clamp(column + columns, 0, kColumns - 1);
    row = std::clamp(row + rows, 0, kRows);
    PlacePointer();
    GUI_CURSOR_Show();
}

void TypeKey() {
    if (!frame) return;
    if (row < kRows) {
        const unsigned char c = shift ? upper[row][column] : lower[row][column];
        if (Typable(c)) EDIT_AddKey(edit, c);
        return;
    }
    switch (column) {
    case 0:
    case 1: ToggleShift(); break;
    case 2:
    case 3:
    case 4: EDIT_AddKey(edit, GUI_KEY_SPACE); break;
    case 5: EDIT_AddKey(edit, GUI_KEY_LEFT); break;
    case 6: EDIT_AddKey(edit, GUI_KEY_RIGHT); break;
    case 7: EDIT_AddKey(edit, GUI_KEY_BACKSPACE); break;
    default: break; // "C" and "Enter" in the grid do nothing
    }
}

void Backspace() {
    if (frame) EDIT_AddKey(edit, GUI_KEY_BACKSPACE);
}

void ToggleShift() {
    if (!frame) return;
    shift = !shift;
    DrawKeyboard();
    WM_InvalidateWindow(WM_GetClientWindow(frame));
}

void OpenEditorForField(const char* text, int mode) {
    FieldRecord* r = GetFocusedField();
    char current[32] = "";
    const char* initial = "";
    if (r && r->type == kFieldDropdown) {
        r->value = DROPDOWN_GetSel(r->handle);
        if (editSubState != 0) ActivateFocused(); // closes the list
        if (mode == 4 && text) initial = text;
    } else if (r && r->type == kFieldEdit && mode == 4) {
        EDIT_GetText(r->handle, current, 21);
        initial = current;
    }
    OpenTextEditor(50, 40, 225, 195, initial);
}

bool FinishEditorForField(char* destination, int code, bool isEdit) {
    if (code == 6) {
        CloseTextEditor(nullptr, 0);
        LockMenu(false);
        return false;
    }
    char text[kEditorMaxTaken + 1];
    CloseTextEditor(text, kEditorMaxTaken);
    if (destination) std::strcpy(destination, text);
    FieldRecord* r = GetFocusedField();
    if (!r) return true;
    switch (r->type) {
    case kFieldEdit: EDIT_SetText(r->handle, text); break;
    case kFieldListbox:
    case kFieldListOnDemand:
        LISTBOX_SetSel(r->handle, LISTBOX_GetNumItems(r->handle));
        LISTBOX_AddString(r->handle, text);
        LISTBOX_IncSel(r->handle);
        break;
    case kFieldDropdown:
        if (isEdit) {
            int sel = DROPDOWN_GetSel(r->handle);
            DROPDOWN_DeleteItem(r->handle, sel);
            DROPDOWN_InsertString(r->handle, text, sel);
        } else {
            DROPDOWN_AddString(r->handle, text);
            DROPDOWN_SetSel(r->handle, DROPDOWN_GetNumItems(r->handle));
        }
        break;
    default: break;
    }
    return true;
}

bool TextEditorOpen() {
    return frame != 0;
}
WM_HWIN TextEditorWindow() {
    return frame;
}
int KeyCursorColumn() {
    return column;
}
int KeyCursorRow() {
    return row;
}
bool ShiftOn() {
    return shift;
}

char KeyAt(int r, int c) {
    if (r < 0 || r >= kRows || c < 0 || c >= kColumns) return 0;
    return static_cast<char>(shift ? upper[r][c] : lower[r][c]);
}

std::string TextEditorText() {
    if (!edit) return "";
    char buf[64] = "";
    EDIT_GetText(edit, buf, sizeof buf);
    return buf;
}

void ResetTextEditor() {
    frame = edit = 0;
    keyboard = 0;
    column = row = 0;
    shift = false;
    FillTables();
}
