// Key input: the hardkey callbacks write small latches on the frame's thread;
// once per pass the dispatcher takes at most one event out of them, in a fixed
// priority, and hands it to the soft-key handlers.
#pragma once

#include <atomic>
#include <cstdint>

#include "ui/SoftKeys.h"

// Latches, written by the hardkey callbacks and read-and-cleared by the
// dispatcher. They are atomic bytes: the two threads share nothing else.
extern std::atomic<uint8_t> softKeyLatch;  // soft key 1..4 last pressed, 0 none
extern std::atomic<uint8_t> knobPushLatch; // 1 the knob was pushed
extern std::atomic<int8_t> knobTurnA;      // net detents on the first axis
extern std::atomic<int8_t> knobTurnB;      // net detents on the second axis
extern std::atomic<uint8_t> appRunning;    // main-loop condition, 1 at start

// Registers the ten hardkey callbacks with the frame.
void RegisterHardkeys();

// Read-and-clear accessors.
uint8_t TakeSoftKeyLatch();
uint8_t TakeKnobPushLatch();
int8_t TakeKnobTurnA();
int8_t TakeKnobTurnB();

// Takes at most one event (soft key, push, first axis, second axis) and hands it
// on, then lets the kit process what the handler changed.
void DispatchInput();

// Puts the latches back to their start values (appRunning 1, the rest 0).
void ResetKeyLatches();
