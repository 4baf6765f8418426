// The device frame: the unit's front panel on the desktop (an SDL window) or
// without a window for scripts and tests, the hardkeys, the kit's time base and
// the application task's thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Hardkeys 0..128. The frame calls a key's callback on its own thread with the
// key index and the new state, once when the key goes down (1) and once when
// it goes up (0).
typedef void SIM_HARDKEY_CB(int key, int state);

// Registers the callback of one hardkey and returns the previous one; an index
// outside 0..128 is ignored and answers 0.
SIM_HARDKEY_CB* SIM_HARDKEY_SetCallback(unsigned key, SIM_HARDKEY_CB* cb);
// Current state of a hardkey: 1 pressed, 0 released; 0 for an index above 128.
int SIM_HARDKEY_GetState(unsigned key);

// The application's main loop calls this at the top of every pass. It is where
// the frame delivers the key input of the pass (the headless frame its script's
// events, the window frame the keys pressed since the last pass) and takes the
// pictures of the previous pass.
void SIM_BeginPass(void);

// Hardkey numbers of the front panel.
enum SimHardkey {
    SIM_KEY_SOFT1 = 0,
    SIM_KEY_SOFT2 = 1,
    SIM_KEY_SOFT3 = 2,
    SIM_KEY_SOFT4 = 3,
    SIM_KEY_TURN_A_PLUS = 4,
    SIM_KEY_PUSH = 5,
    SIM_KEY_TURN_B_MINUS = 6,
    SIM_KEY_TURN_A_MINUS = 7,
    SIM_KEY_TURN_B_PLUS = 8,
    SIM_KEY_OFF = 9,
};

// The application task: runs on a thread of its own and returns when the unit
// is switched off.
typedef int SIM_MAINTASK(void);

// Runs the frame as the program's main: parses the command line (--headless,
// --script FILE, --data DIR, --scale N, --snapshot FILE, --help) and returns the
// process exit code.
int SIM_Main(int argc, char** argv, SIM_MAINTASK* mainTask);

// The headless frame as a library call, for tests: runs `mainTask` on its own
// thread with a virtual clock, driven by the script text. `error` receives a
// message when the script is bad (nothing runs then). Returns the exit code.
int SIM_RunHeadless(const std::string& scriptText, SIM_MAINTASK* mainTask, std::string* error);

// A hook for tests: called on the application's thread at the top of every
// pass, after the script's events of that pass have been delivered.
typedef void SIM_PASS_HOOK(int pass);
void SIM_SetPassHook(SIM_PASS_HOOK* hook);

// The application's own script commands, beside the frame's: `P NAME` with no argument, a
// quoted text or a signed number, run at the top of pass P on the application's thread (after
// the pass's keys reach the latches, before the pass's input dispatch). A command answers "" or
// why it could not act; the run then ends with exit code 1 and the message names the script
// line. A command that feeds a flight source names it (`sourceKind`, `sourceValue`, as --nmea
// SOURCE): nx320 opens that source for a script that uses the command and names none, and
// refuses a script that names another. Set once, before a script is parsed; the table must
// outlive every run.
enum SimScriptArgument { SIM_SCRIPT_NO_ARGUMENT, SIM_SCRIPT_TEXT, SIM_SCRIPT_NUMBER };
struct SIM_SCRIPT_COMMAND {
    const char* name;
    SimScriptArgument argument;
    int minNumber, maxNumber; // SIM_SCRIPT_NUMBER: its range
    std::string (*run)(const std::string& text, int number);
    const char* sourceKind; // null: any source
    const char* sourceValue;
};
void SIM_SetScriptCommands(const SIM_SCRIPT_COMMAND* commands, int count);

// A recording's lines for what the keys and the window did beside the hardkeys: the frame
// writes its replay keys ("replay slower") and the application its own commands ("bank -20") as
// script commands of the pass the application is in; nothing happens while no recording runs.
// Called on the application's thread.
void SIM_RecordScriptLine(const std::string& command);
typedef void SIM_RECORDER(const std::string& command);
void SIM_SetRecorder(SIM_RECORDER* recorder); // the frame that records (null: none)

// The run's options that a recording's header keeps ("option --igc \"/home/me/f.igc\"" lines),
// so that `nx320 --headless --script RECORDING` starts the same run: the application hands them
// to the frame before SIM_Main, as name and value (an empty value for a flag).
void SIM_SetRecordedOptions(const std::vector<std::pair<std::string, std::string>>& options);
// The options of a script's "option" lines, in their order, as arguments ("--igc", "FILE"). False
// with a message naming the line when one is bad or names an option outside `allowed`.
bool SIM_ReadScriptOptions(const std::string& scriptText, const std::vector<std::string>& allowed,
                           const std::vector<std::string>& flags,
                           std::vector<std::string>* arguments, std::string* error);

// Lines the application adds at the top of every screen dump (after its first line), each
// ending in a newline; called on the application's thread.
typedef std::string SIM_DUMP_HEADER(void);
void SIM_SetDumpHeader(SIM_DUMP_HEADER* header);

// The flight source chosen on the command line: the option's name without its dashes ("igc",
// "nmea") and its value, or an empty kind for the built-in demo flight; and the replay speed
// (--speed, 1..100).
struct SIM_FLIGHT_SOURCE {
    std::string kind;
    std::string value;
    int speed = 1;
};
// The application's check of a chosen source, called by SIM_Main before the frame starts (and
// before --data changes the directory; a file name is already absolute then). It answers false
// with a message naming the file when the source cannot be used; the program then exits with 2.
typedef bool SIM_SOURCE_CHECK(const SIM_FLIGHT_SOURCE& source, std::string* error);
void SIM_SetSourceCheck(SIM_SOURCE_CHECK* check);

// Keys of the window that the unit does not use, for a replay: `[` slower, `]` faster, `P`
// pause or go on. The window latches the last one; the application takes it once a pass.
enum SimReplayKey { SIM_REPLAY_NONE = 0, SIM_REPLAY_SLOWER, SIM_REPLAY_FASTER, SIM_REPLAY_PAUSE };
void SIM_LatchReplayKey(int key);
int SIM_TakeReplayKey(void);
// The controls of a glider the pilot flies (keys and a strip the unit does not use): the bank and
// the air speed. The window (A/D bank, W/S air speed, the control strip beside the LCD), the web
// page and a script's `bank DEG` and `airspeed KMH` post them; the application takes them at the
// top of each pass. `step`: move by `value` steps; else set to `value`.
enum SimControl { SIM_CONTROL_BANK = 1, SIM_CONTROL_AIRSPEED = 2 };
struct SIM_CONTROL {
    int control = 0;
    int value = 0;
    bool step = false;
};
void SIM_PostControl(const SIM_CONTROL& control);
bool SIM_TakeControl(SIM_CONTROL* control);
// The application tells what a control was set to in the current pass; a recording (--record)
// writes it as the script line that sets it again.
void SIM_ControlSet(int control, int value);
typedef void SIM_CONTROL_RECORDER(int control, int value);
void SIM_SetControlRecorder(SIM_CONTROL_RECORDER* recorder);
// The UTC date of the frame's calendar as year x 10000 + month x 100 + day: the computer's date
// in the window and the page; a fixed day in the headless frame (kSimHeadlessDay), so that a
// script gives the same run on any day.
inline constexpr int32_t kSimHeadlessDay = 20260701;
int32_t SIM_Today(void);
// The headless frame fixes the calendar's day for its run (0: the computer's date again).
void SIM_SetFixedDay(int32_t day);
// Whether the application flies a glider: the window then answers its keys and shows the strip.
void SIM_SetControlsShown(bool shown);
bool SIM_ControlsShown(void);

// A short status of the application (a replay's time and speed, a stream's time) for the
// window's title; the window shows it beside its own hint, and names the replay keys
// (SIM_REPLAY_*) only while `replayKeys` says they act. "" for none.
void SIM_SetStatus(const std::string& status, bool replayKeys = false);
std::string SIM_GetStatus(void);
bool SIM_StatusReplayKeys(void);
