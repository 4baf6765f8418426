// The run's options that a recording of the window keeps in its header ("option" lines), so that
// `nx320 --headless --script RECORDING` starts the same run: the data folder, the data files,
// the flight source and its speed, and the kept state the run started from (as a copy beside the
// recording). One row per option in the table of RunOptions.cpp says how its value is kept; a
// new option of the unit or of the frame that changes what a run shows is one more row.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The options of this command line (argv as the program got it) as a recording at `recordPath`
// keeps them, in their order. A kept state (--state DIR) is copied to `recordPath`.state and
// kept as --state-from that copy; a live NMEA stream cannot be replayed and is left out with a
// note on standard error.
std::vector<std::pair<std::string, std::string>> RecordedRunOptions(int argc, char** argv,
                                                                    const std::string& recordPath);

// For `--headless --script FILE`: the options of the script's "option" lines join the command
// line (in `storage`, which `argv` then points into), except those the command line gives
// itself. Answers -1 to go on, or the exit code after an error (printed on standard error).
int AddScriptOptions(int& argc, char**& argv, std::vector<std::string>& storage,
                     std::vector<char*>& pointers);

// --state-from FILE (UnitOptions::stateFrom): the unit starts from a copy of the kept state FILE
// in a folder of its own, which the run may write and which is removed when it ends; FILE itself
// is never written. Answers -1 to go on, or the exit code after an error.
int PrepareStartState();
void RemoveStartState();
