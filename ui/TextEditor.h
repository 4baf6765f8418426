// The on-screen keyboard: a framed "Editor" window with an edit line and a
// grid of characters. The knob moves an arrow pointer over the grid, a push
// types the character under it, and the soft keys give "Enter", "Cancel",
// "BkSp" and "a<>A".
#pragma once

#include "core/kit/WM.h"

#include <string>

void OpenTextEditor(int x, int y, int width, int height, const char* text);
// Copies the edit line (at most maxLength characters) into buffer, which holds
// maxLength + 1 bytes; null discards the text. Closes the editor.
void CloseTextEditor(char* buffer, int maxLength);
void MoveKeyCursor(int columns, int rows);
void TypeKey();
void Backspace();
void ToggleShift();

// For the focused field of the page: mode 3 opens the editor for a new entry,
// mode 4 to edit the existing one.
void OpenEditorForField(const char* text, int mode);
// The page's answer to the keyboard's "Enter" (code 5) and "Cancel" (6):
// closes the editor and, on "Enter", puts the text into the field and into
// `destination` (31 bytes) when one is given. Returns true on "Enter".
bool FinishEditorForField(char* destination, int code, bool isEdit);

// State, for tests and the screen.
bool TextEditorOpen();
WM_HWIN TextEditorWindow(); // the "Editor" frame, 0 when closed
int KeyCursorColumn();
int KeyCursorRow();
bool ShiftOn();
char KeyAt(int row, int column); // the character of the current table
std::string TextEditorText();
void ResetTextEditor();

constexpr int kEditorMaxTyped = 25;
constexpr int kEditorMaxTaken = 30;
