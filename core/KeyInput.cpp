/*
 * Hardkey callbacks turn presses and knob detents into atomic latches, and DispatchInput empties
 * at most one of them per pass into the current values the soft-key handlers work with. A latch
 * not reached in a pass keeps its content, so events that arrive together are handled over
 * successive passes. ResetKeyLatches has to run before the main loop tests appRunning, since the
 * off key leaves it at 0.
 */
#include "core/KeyInput.h"

#include "core/frame/SIM.h"
#include "core/kit/GUI.h"
#include "ui/SoftKeys.h"

std::atomic<uint8_t> softKeyLatch{0};
std::atomic<uint8_t> knobPushLatch{0};
std::atomic<int8_t> knobTurnA{0};
std::atomic<int8_t> knobTurnB{0};
std::atomic<uint8_t> appRunning{1};

namespace {

// A turn latch counts detents; a long burst between two reads stops at the
// byte's limit instead of wrapping round to the other direction.
void AddDetent(std::atomic<int8_t>& latch, int delta) {
    int8_t old = latch.load();
    int8_t next;
    // The sum is formed in int, so 127 + 1 is seen as 128 and the detent is dropped. If the latch
    // changes in between, the exchange fails and loads the new value into old, and the check is
    // repeated on it.
    do {
        int v = old + delta;
        if (v > 127 || v < -127) return;
        next = static_cast<int8_t>(v);
    } while (!latch.compare_exchange_weak(old, next));
}

void SoftKeyCallback(int key, int) {
    if (SIM_HARDKEY_GetState(static_cast<unsigned>(key))) {
        // Relies on consecutive soft-key codes: the third key gives 2 + 1 = 3, and 0 stays free
        // for no key. A later press replaces one not yet read.
        softKeyLatch.store(static_cast<uint8_t>(key - SIM_KEY_SOFT1 + 1));
    }
}

void PushCallback(int key, int) {
    if (SIM_HARDKEY_GetState(static_cast<unsigned>(key))) knobPushLatch.store(1);
}

void TurnCallback(int key, int) {
    if (!SIM_HARDKEY_GetState(static_cast<unsigned>(key))) return;
    switch (key) {
    case SIM_KEY_TURN_A_PLUS: AddDetent(knobTurnA, +1); break;
    case SIM_KEY_TURN_A_MINUS: AddDetent(knobTurnA, -1); break;
    case SIM_KEY_TURN_B_PLUS: AddDetent(knobTurnB, +1); break;
    case SIM_KEY_TURN_B_MINUS: AddDetent(knobTurnB, -1); break;
    default: break;
    }
}

// The off key stops the loop on any change, pressed or released.
void OffCallback(int, int) {
    appRunning.store(0);
}

} // namespace

void RegisterHardkeys() {
    SIM_HARDKEY_SetCallback(SIM_KEY_SOFT1, SoftKeyCallback);
    SIM_HARDKEY_SetCallback(SIM_KEY_SOFT2, SoftKeyCallback);
    SIM_HARDKEY_SetCallback(SIM_KEY_SOFT3, SoftKeyCallback);
    SIM_HARDKEY_SetCallback(SIM_KEY_SOFT4, SoftKeyCallback);
    SIM_HARDKEY_SetCallback(SIM_KEY_PUSH, PushCallback);
    SIM_HARDKEY_SetCallback(SIM_KEY_TURN_A_PLUS, TurnCallback);
    SIM_HARDKEY_SetCallback(SIM_KEY_TURN_B_MINUS, TurnCallback);
    SIM_HARDKEY_SetCallback(SIM_KEY_TURN_A_MINUS, TurnCallback);
    SIM_HARDKEY_SetCallback(SIM_KEY_TURN_B_PLUS, TurnCallback);
    SIM_HARDKEY_SetCallback(SIM_KEY_OFF, OffCallback);
}

uint8_t TakeSoftKeyLatch() {
    // Reading and clearing are one atomic step, so a press landing between them is not lost.
    return softKeyLatch.exchange(0);
}
uint8_t TakeKnobPushLatch() {
    return knobPushLatch.exchange(0);
}
int8_t TakeKnobTurnA() {
    return knobTurnA.exchange(0);
}
int8_t TakeKnobTurnB() {
    return knobTurnB.exchange(0);
}

void DispatchInput() {
    // With a soft key and three detents on the first axis waiting, this pass handles the key and
    // the next one the turn of 3.
    currentSoftKey = TakeSoftKeyLatch();
    if (currentSoftKey) {
        OnSoftKey();
    } else if (TakeKnobPushLatch()) {
        OnKnobPush();
    } else if ((currentTurnA = TakeKnobTurnA()) != 0) {
        OnTurnA(currentTurnA);
    } else if ((currentTurnB = TakeKnobTurnB()) != 0) {
        OnTurnB(currentTurnB);
    }
    GUI_Exec();
}

void ResetKeyLatches() {
    softKeyLatch = 0;
    knobPushLatch = 0;
    knobTurnA = 0;
    knobTurnB = 0;
    appRunning = 1;
    currentSoftKey = 0;
    currentTurnA = 0;
    currentTurnB = 0;
}
