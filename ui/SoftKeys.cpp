#include "ui/SoftKeys.h"

// The screens that take the keys register here as they are built.
void OnSoftKey() {}
void OnKnobPush() {}
void OnTurnA(int) {}
void OnTurnB(int) {}
