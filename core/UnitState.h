// What the unit keeps between runs when it is given a state folder (--state DIR): the settings,
// the pilots and their profiles, the pilot's changes to the points and tasks (not a copy of the
// store: catalogue/Changes.h says what they are and how they meet a changed data file), the
// current task and the go-to target. The bytes below go into the checked file of
// core/StateFile.h, "DIR/nx320.state".
//
// Payload of format version 2 (little endian; a text is a 16-bit length and its bytes):
//   settings  count, then per setting its key (a text: "logger.dUTC") and its value (signed
//             32-bit); then the glider id and the competition id texts. A key this build does
//             not know is left alone; a setting the state does not name keeps its start value; a
//             value outside the range the page allows (and not its start value) is not taken.
//   pilots    count, then per pilot its name, showTask, showAirfields, showWaypoints,
//             showTrack (8-bit each) and classMask (32-bit); then the current pilot's index.
//   changes   the pilot's points and tasks (catalogue/Changes.h).
//   current   the current task's name and the go-to target (a type byte, 255 for none, then
//             the point as the changes write one).
//   home      the home airfield: the tag byte 'H', then a byte (1: name, latitude and
//             longitude follow); a state that ends before the tag has none (the first format
//             gained the same section at its end).
// Version 1 (the first) kept the settings by their place in ten tables, the pilot's points, the
// deleted file points and a copy of every task; it is read as the same changes.
//
// One writer per folder: the unit takes the folder's lock at start (core/StateFile.h). Without
// it (a second unit on the folder), a state that cannot be opened, or a state path that is not a
// file, the unit tells the pilot on the screen and keeps nothing this run (the file stays as it
// is). A write that fails raises "State not saved: ..." in a message box once, and every later
// write tries again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder of the state (empty: nothing is kept) and whether to start fresh.
void SetStateFolder(const std::string& folder, bool fresh);
const std::string& StateFolder();
std::string StatePath();
// Another unit keeps the state of this folder (the web page's second tab): the next start says
// `why` and keeps nothing. "" (the start value) clears it.
void SetStateHeldElsewhere(const std::string& why);
// True while the unit keeps its state (a folder, its lock held, nothing that stops it).
bool KeepingState();

// The state's bytes of the unit as it is now, and their reverse: ApplyStatePayload checks every
// length while reading and changes nothing when the bytes are not well formed (answers false).
// It lays the changes over the store as it is (the data files read before).
std::vector<uint8_t> EncodeState();
bool ApplyStatePayload(const std::vector<uint8_t>& payload, uint32_t version = 2);

// At start, before the sample data and the data files: takes the folder's lock (unless `lock` is
// false: the waypoint export only reads), reads the state and holds back room in the store for
// the pilot's own points and tasks.
void ReadKeptState(bool lock = true);
// At start, before the data files: the pilot's "TP Region" and home airfield from the state read
// by ReadKeptState (when it reads), which choose the points the waypoint file keeps.
void LoadKeptRegion();
// At start, after the data files and the start-up settings: lays the state read by ReadKeptState
// (which it calls when that did not run) over them. A damaged state is moved aside; the pilot is
// told in a message box and on standard error, and the unit starts fresh. Answers whether a state
// was applied.
bool LoadKeptState();
// At start, after the task monitor is ready: the current task and the go-to target of the
// loaded state.
void ResumeKeptState();
// Writes the state (when the unit keeps one). Called when the menus close, when the unit is
// switched off, and by KeepStateIfChanged. Answers false when the write failed.
bool SaveKeptState();
// Writes the state when it differs from the last one written (the pass loop calls it, so a
// change is kept soon after it is made, also without leaving the menus).
void KeepStateIfChanged();
// At switch-off: the last write, and the folder's lock given up.
void FinishKeptState();

// The kept points as the "Wpt" page shows them, written as a CUP file (no window needed: the
// data files are read and the state applied first). Answers the exit code.
int ExportWaypoints(const std::string& file);

// No message box for a refused state, only standard error (the export has no screen).
void SetStateQuiet(bool quiet);

// Nothing remembered (the folder stays: it comes from the command line).
void ResetUnitState();
