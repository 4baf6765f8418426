// What the unit keeps between runs when it is given a state folder (--state DIR): the pilot's
// points, the tasks with their area targets, the pilots and their profiles, every setting of the
// menu pages (dUTC among them), the current task and the go-to target. The bytes below go into
// the checked file of core/StateFile.h, "DIR/nx320.state".
//
// Payload of format version 1 (little endian; a text is a 16-bit length and its bytes):
//   settings  count of tables (10), then per table its record count and each record's value
//             (signed 32-bit): Display, Info, Map, NX310, "+dH GP", User/Nav, Config1, Config2,
//             Service, Logger; then the glider id and the competition id texts.
//   pilots    count, then per pilot its name, showTask, showAirfields, showWaypoints,
//             showTrack (8-bit each) and classMask (32-bit); then the current pilot's index.
//   points    the pilot's own points (created or edited on the unit), then the points of the
//             data files he deleted: each list a count and per point a type byte (0 waypoint,
//             1 airfield), latitude, longitude, elevation, id (32-bit), name, remark, and for an
//             airfield kind, runway length, frequency (32-bit) and runway direction (16-bit).
//   tasks     count, then per task its name; kind (8-bit); timeLimit, startMaxHeight,
//             finishMinHeight, finishMaxHeight (32-bit); flag (8-bit); the start and the
//             finish zone and each turnpoint or area as its stored record (a 16-bit length and
//             the record's bytes, read back through the zone readers, so no handle is kept);
//             the count of list items before them; a targets byte (1: five target positions
//             follow, latitude and longitude each).
//   current   the current task's name and the go-to target (a type byte, 255 for none, then
//             latitude, longitude and name).
//   home      the home airfield: the tag byte 'H', then a byte (1: name, latitude and
//             longitude follow); a state that ends before the tag has none.
//
// Points and the data files: the points are not kept as such. At start the data files are read
// as always; the state then deletes the points of the files that the pilot deleted (the same
// point, all fields but the id alike) and adds his own points again. When a data file changed
// between runs, its new points are all there, the pilot's own points come on top, a point he
// deleted stays deleted only when the new file holds it unchanged, and a point he edited is there
// both in his version and in the file's new one. Tasks keep their own copies of their points'
// positions, so they do not change with the data files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder of the state (empty: nothing is kept) and whether to start fresh.
void SetStateFolder(const std::string& folder, bool fresh);
const std::string& StateFolder();
std::string StatePath();

// Remembers the points the data files gave, against which the pilot's own points and deletions
// are told apart. Called right after the start's imports.
void NoteDataFilePoints();

// The state's bytes of the unit as it is now, and their reverse: ApplyStatePayload checks every
// length while reading and changes nothing when the bytes are not well formed (answers false).
std::vector<uint8_t> EncodeState();
bool ApplyStatePayload(const std::vector<uint8_t>& payload);

// At start, before the data files: the pilot's "TP Region" and home airfield from the state
// (when there is one that reads), which choose the points the waypoint file keeps.
void LoadKeptRegion();
// At start, after the data files and the start-up settings: loads the state when there is one.
// A state that cannot be loaded is moved aside; the pilot is told in a message box and on
// standard error, and the unit starts fresh. Answers whether a state was applied.
bool LoadKeptState();
// At start, after the task monitor is ready: the current task and the go-to target of the
// loaded state.
void ResumeKeptState();
// Writes the state (when there is a state folder). Called when the menus close and when the
// unit is switched off. Answers false when the write failed (reported on standard error).
bool SaveKeptState();

// The kept points as the "Wpt" page shows them, written as a CUP file (no window needed: the
// data files are read and the state applied first). Answers the exit code.
int ExportWaypoints(const std::string& file);

// No message box for a refused state, only standard error (the export has no screen).
void SetStateQuiet(bool quiet);

// Nothing remembered (the folder stays: it comes from the command line).
void ResetUnitState();
