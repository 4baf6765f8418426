// Data-file import, in three layers: the line readers of the waypoint file ("NX300WP.wht",
// import/WaypointLine.h) and the airspace file ("NX300AS.txt", import/AirspaceLine.h), which
// only read text; this driver, which reads a file line by line, stores what the readers give
// and counts; and the reporter the unit hands in, through which the summary reaches the pilot.
//
// A line parser takes one line without its line break and answers 0 when the line became data,
// 1 when it is a fault and 2 when it is only consumed (not counted). The driver counts the
// answers and tells the pilot the result through the reporter, for example
// "130 Waypoints loaded; 2 faults".
//
// Full store: a record that the record area or the page buffer cannot take is not stored; the
// line that would have stored it is a fault, everything stored before stays readable, and after
// the summary a second message "Memory full: file not loaded completely" is shown.
//
// Input of any size or content is read to its end in bounded memory: a line longer than
// kMaxImportLine bytes is not handed to the parser but counted as a fault, and the rest of it
// up to the next line feed is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "import/ImportText.h"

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
inline constexpr const char* kMemoryFullText = "Memory full: file not loaded completely";

// Where the driver's words go: `message` gets each summary text (the unit shows it in the message
// box, queued behind an open box); `progress` gets the progress value after each line while
// progress is shown (the unit lets the screen repaint). Empty entries drop them.
struct ImportReporter {
    void (*message)(const char* text) = nullptr;
    void (*progress)(uint32_t percent) = nullptr;
};
void SetImportReporter(const ImportReporter& reporter);

// The engineer's console (the program connects it to standard error): one line per data file
// read by ImportFile, with its path and what became of its records, or why it was not read
// (missing, a directory, unreadable, empty), and when the store filled up. A file with NUL bytes
// is not text, and says so, but is read as it always was (its lines are faults). Null (the
// default) drops the lines.
void SetImportConsole(void (*console)(const char* line));

// Reads the file `fileName` of the given type (2 waypoints, 3 airspace) line by line into the
// database and hands the summary to the reporter.
// - type 2 without keep: the waypoint and airfield collections are cleared first, before the
//   file is opened, so a missing file leaves both empty; with keep the points are added.
// - type 3: airspaces already present always stay; the airspace parser is given "Z1" before the
//   file's lines and "ZZ" after them (the result of "ZZ" is counted).
// - any other type reads nothing and shows "Not a valid file type!".
// A file of UTF-8 text (with characters beyond ASCII) is read as UTF-8 and its names are kept in
// the unit's character set, Latin-1; a character beyond Latin-1 becomes '?'. Any other file is
// read byte for byte as Latin-1.
// After reading, the point name lists are rebuilt (type 2) and every grid index is saved.
// showProgress updates the progress value (ImportProgress) per line and reports it. Returns 0 in
// every case.
int ImportFile(const std::string& fileName, int32_t type, bool showProgress, bool keep);

// Outcome of the last ImportFile call.
struct ImportOutcome {
    uint32_t loaded = 0;           // lines that became data
    uint32_t faults = 0;           // lines that were faults
    bool storeFull = false;        // a record was refused because the store could not take it
    uint32_t notStored = 0;        // lines whose record the full store refused
    uint32_t storedBeforeFull = 0; // lines that became data before the first refusal
    std::string summary;           // the summary text shown to the pilot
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
