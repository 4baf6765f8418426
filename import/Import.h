// Data-file import, in three layers: the line readers of the waypoint file ("NX300WP.wht",
// import/WaypointLine.h, or a CUP file, import/CupLine.h) and the airspace file ("NX300AS.txt",
// import/AirspaceLine.h), which only read text; this driver, which reads a file line by line,
// stores what the readers give and counts; and the reporter the unit hands in, through which the
// report reaches the pilot.
//
// A line parser takes one line without its line break and answers 0 when the line became data,
// 1 when it is a fault and 2 when it is only consumed (not counted). The driver counts the
// answers and tells the pilot the result through the reporter: one message per file, whose
// first line is the summary, for example "130 Waypoints loaded; 2 faults", and whose further
// lines say what else became of the file (see ImportOutcome::notes).
//
// Lines: a line ends at a line feed (a carriage return before it is not part of the line); a
// file without any line feed has its lines ended by carriage returns (old Mac files). A UTF-8
// byte-order mark before the first line is not part of it. A file that begins with a UTF-16
// byte-order mark (or whose first bytes are ASCII in UTF-16) is read as UTF-16.
//
// Text: a file of UTF-8 text is read as UTF-8, any other as Windows-1252 (the legacy encoding of
// waypoint files, of which Latin-1 is a part); either way the names are kept in the unit's
// character set, Latin-1 (import/ImportText.h). The CUP reader decides line by line.
//
// Waypoint files and the pilot's region: the points of a waypoint file are gathered before they
// are stored. With a region set (SetImportRegion), the points farther than its radius from its
// centre are left out, and when the rest do not all fit the store, the nearest are kept: every
// stored point is nearer than every point left out for room. Without a region the file's order
// decides. Either way the points that are stored are stored in the file's order.
//
// Full store: a record that the record area or the page buffer cannot take is not stored; the
// line is not a fault of the file but counted apart (ImportOutcome::notStored), everything
// stored before stays readable, and the report says how many were left out ("Memory full: 120
// points not loaded").
//
// Input of any size or content is read to its end in bounded memory: a line longer than
// kMaxImportLine bytes is not handed to the parser but counted as a fault, and the rest of it
// up to the next line break is skipped. A CUP file's lines may be of any length: the fields the
// unit keeps are read from the first bytes of each field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/ImportText.h"
#include "nav/Position.h"

// File type codes of ImportFile.
inline constexpr int32_t kWaypointFileType = 2;
inline constexpr int32_t kAirspaceFileType = 3;

// The files read at start-up from the working directory.
inline constexpr const char* kAirspaceFileName = "NX300AS.txt";
inline constexpr const char* kWaypointFileName = "NX300WP.wht";

// Longest line handed to a parser, in bytes without the line break.
inline constexpr size_t kMaxImportLine = 4096;

// Line parser answers: kLineData, kLineFault, kLineConsumed (import/ImportText.h).

// Texts of the messages.
inline constexpr const char* kInvalidFileTypeText = "Not a valid file type!";

// Where the driver's words go: `message` gets each file's report, the summary and its notes on
// lines of their own (the unit shows it in the message box, queued behind an open box);
// `progress` gets the progress value after each line while progress is shown (the unit lets the
// screen repaint). Empty entries drop them.
struct ImportReporter {
    void (*message)(const char* text) = nullptr;
    void (*progress)(uint32_t percent) = nullptr;
};
void SetImportReporter(const ImportReporter& reporter);

// The engineer's console (the program connects it to standard error): one line per data file
// read by ImportFile, with its path and what became of its records, or why it was not read
// (missing, a directory, unreadable, empty), and when the store filled up. A file with NUL bytes
// (and no UTF-16) is not text, and says so, but is read as it always was (its lines are faults).
// Null (the default) drops the lines. The pilot is told the same in the file's message.
void SetImportConsole(void (*console)(const char* line));

// Reads the file `fileName` of the given type (2 waypoints, 3 airspace) line by line into the
// database and hands the summary to the reporter.
// - type 2 without keep: the waypoint and airfield collections are cleared first, before the
//   file is opened, so a missing file leaves both empty; with keep the points are added.
// - type 3: airspaces already present always stay; the airspace parser is given "Z1" before the
//   file's lines and "ZZ" after them (the result of "ZZ" is counted).
// - any other type reads nothing and shows "Not a valid file type!".
// Waypoint files keep the points of the region set by SetImportRegion (see above).
// After reading, the point name lists are rebuilt (type 2) and every grid index is saved.
// showProgress updates the progress value (ImportProgress) per line and reports it. Returns 0 in
// every case.
int ImportFile(const std::string& fileName, int32_t type, bool showProgress, bool keep);

// The pilot's region for the points of a waypoint file: the points within `radiusKm` of
// `centre`, nearest first while the store has room. Not limited: every point, in the file's
// order, while the store has room.
struct ImportRegion {
    bool limited = false;
    Position centre{0, 0};
    int32_t radiusKm = 0;
};
void SetImportRegion(const ImportRegion& region);
const ImportRegion& CurrentImportRegion();
// Back to no region (used by the unit reset).
void ResetImportRegion();

// Outcome of the last ImportFile call.
struct ImportOutcome {
    uint32_t loaded = 0;           // lines that became data (records stored)
    uint32_t faults = 0;           // lines that were faults of the file
    bool storeFull = false;        // a record was refused because the store could not take it
    uint32_t notStored = 0;        // records the full store could not take (not faults)
    uint32_t storedBeforeFull = 0; // records stored before the first refusal
    uint32_t outsideRegion = 0;    // points farther than the region's radius, not stored
    bool cup = false;              // the waypoint file was read as a CUP file
    std::string summary;           // the summary text shown to the pilot
    // What else the pilot is told about the file, one line each, in this order: why it was not
    // read ("NX300WP.wht not read: missing"), that it is not text, the points the region left
    // out ("3788 points outside 200 km not loaded"), the records the full store left out
    // ("Memory full: 120 points not loaded"), the tasks of a CUP file and each refused task with
    // its reason.
    std::vector<std::string> notes;
};
const ImportOutcome& LastImport();
// The summary text of the last ImportFile call (empty before the first).
const std::string& LastImportSummary();
// The progress value last set (a percentage estimated from the line count; 100 at the end).
uint32_t ImportProgress();

// One line of the waypoint file, read and stored: adds a Waypoint (field 3 empty) or an Airfield
// (field 3 not empty) and answers 0, or answers 1 for a fault (no accepted coordinates, or the
// store full). A field 3 starting with a letter other than A, F, S, L gives an airfield of kind 0.
int ParseWaypointLine(std::string_view line);

// One line of the airspace file, read by the driver's airspace reader, whose completed airspaces
// go into the airspace grid. The reader keeps its state from line to line (and from file to
// file). Answers as ReadAirspaceLine does; an airspace the store cannot take is a fault.
int ParseAirspaceLine(std::string_view line);

// Brings the airspace reader back to its initial state and drops the airspace it was
// collecting (used by tests and before a fresh start).
void ResetAirspaceReader();

// True when a parser found since the last ImportFile (or ResetImportStoreFull) that the store
// could not take a record.
bool ImportStoreFull();
void ResetImportStoreFull();
