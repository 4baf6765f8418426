// The soft-key state machine: what the four soft keys, the knob push and the
// two knob axes do depends on the screen that holds the keys.
#pragma once

// The input dispatcher's four handlers. The soft key of the pass is in
// `currentSoftKey`; the turns carry their signed detent count.
void OnSoftKey();
void OnKnobPush();
void OnTurnA(int n);
void OnTurnB(int n);
