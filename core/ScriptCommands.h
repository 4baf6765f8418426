// The unit's own commands of a headless key script, beside the frame's (key, push, turn, replay,
// shot, dump, expect ...): one row each in the table of ScriptCommands.cpp, with the argument it
// takes and what it does at the top of its pass.
#pragma once

// Hands the table to the frame. Runs when the program loads (before any script is parsed).
void ConnectScriptCommands();
