// The unit's power-on state in one place. Every part of the firmware that keeps state from one
// call to the next has a row in one table; the application task's start and every test fixture
// that needs a fresh unit go through it, so that a new part cannot be forgotten in either.
#pragma once

// What happens to the record store: a fresh start allocates a new, empty memory block (tests);
// the application task keeps the block the program allocated before starting it.
enum class StoreReset { Keep, Fresh };

// Puts every part back to its power-on state and connects the lower parts to the screens above
// them (the import's reports to the message box). Touches no window: the kit and the screen are
// brought up by the application task itself. Returns false only when a fresh store was asked
// for and its memory block could not be allocated.
bool ResetUnit(StoreReset store = StoreReset::Fresh);
