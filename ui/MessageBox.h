// The message box (one "OK") and the confirmation box ("OK" and "Cancel"):
// small modal boxes over whatever screen is shown. Both take over the soft keys
// and the knob and give them back exactly as they were. At most one box is open:
// messages that arrive while a box is open wait in a queue of four and are shown
// when it closes; a question asked while the message box is open is asked when
// the last message is acknowledged.
#pragma once

#include "core/kit/WM.h"

#include <cstdint>

typedef void ConfirmCallback(int answer, uint8_t tag); // answer 1 OK, 0 Cancel

void ShowConfirmBox(const char* question, ConfirmCallback* callback, uint8_t tag);
void CloseConfirmBox(int answer);
// The knob in the confirmation box: moves the focus between the two buttons.
void TurnConfirmBox(int n);

void ShowMessage(const char* text);
void CloseMessage();

// For tests and the screen: the open boxes (0 when closed) and the message count (the one shown
// and those waiting).
WM_HWIN ConfirmBoxWindow();
WM_HWIN MessageBoxWindow();
int PendingMessages();
// Forgets both boxes without touching the screen (a fresh start of the unit).
void ResetMessageBoxes();

#define ID_BOX_TEXT 0x190
#define ID_BOX_OK 0x170
#define ID_BOX_CANCEL 0x171
#define ID_BOX_MEANING 0x191 // what the buttons do, apart from a text that scrolls
