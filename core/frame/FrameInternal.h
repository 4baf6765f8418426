// Inside of the device frame, shared by the window frame and the headless frame.
#pragma once

#include "core/frame/SIM.h"
#include "core/kit/GUI.h"

#include <cstdint>
#include <string>
#include <vector>

namespace frame {

// The simulation set-up the frame performs before the task starts.
struct PanelSetup {
    bool lcdPlaced = false;
    int lcdX = 0, lcdY = 0;
    uint32_t transparentColor = 0;
    uint32_t lightShade = 0;
};
// Checks the display (640 x 240 at magnification 1) and places the LCD in the
// front-panel picture; when the check fails nothing is placed.
PanelSetup SimulationSetup(int xSize, int ySize, int magnification);

constexpr int kPanelWidth = 770;
constexpr int kPanelHeight = 316;

// An RGB picture, 3 bytes a pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// The keyboard hint under the LCD as the window shows it, and the replay's keys beside it.
extern const char* const kWindowHint;
extern const char* const kReplayHint;
// Draws the front panel with the LCD picture (640 x 240, 1 light / 0 dark) in it; `pressed`
// marks hardkeys drawn pushed in (may be null). `hint` is the line of keys under the LCD and
// `replayHint` the replay's keys, shown while the application reports a status (null for none);
// `controlStrip` draws the glider's control strip while the application flies one (the page has
// buttons of its own for it).
Picture RenderPanel(const PanelSetup& setup, const uint8_t* lcd, const bool* pressed,
                    const char* hint = kWindowHint, const char* replayHint = kReplayHint,
                    bool controlStrip = true);
// The hardkey under a panel point, or -1.
int HardkeyAt(int x, int y);
// The window's title while the application reports a status: the status, the keys of a flown
// glider or the replay keys while they act, the unit's keys.
std::string StatusTitle(const std::string& status, bool replayKeys, bool gliderKeys = false);
// A control of the front panel: its hardkey and the box of the panel picture it is drawn in
// (panel pixels). A round key's box holds its disc; the knob's box is cut in a cross: its push
// in the centre, each arrow's part beside it.
struct PanelControl {
    int key;
    int x, y, width, height;
};
// Every control of the panel: the soft keys top to bottom, the knob's up, down, left, right
// and push, the off key.
std::vector<PanelControl> PanelControls();

// Pressing and releasing a hardkey: sets its state and calls its callback on
// the calling (frame) thread.
void PressHardkey(int key);
void ReleaseHardkey(int key);
void ResetHardkeys();

// PNG files.
bool WriteLcdPng(const std::string& path, const uint8_t* lcd); // 1-bit grey, 640 x 240
// A 1-bit grey picture of any size: `bits` holds width x height pixels, row by row, 1 light.
bool WriteBitsPng(const std::string& path, const uint8_t* bits, int width, int height);
bool WriteRgbPng(const std::string& path, const Picture& p);
// Reads a PNG as 8-bit grey (`channels` 1) or RGB (3). False if unreadable.
bool ReadPng(const std::string& path, int& width, int& height, int& channels,
             std::vector<uint8_t>& pixels);

// The headless script.
struct ScriptEvent {
    enum Kind {
        // Input, delivered at the top of its pass.
        Key,
        Push,
        TurnA,
        TurnB,
        Replay,  // a replay key: value SIM_REPLAY_SLOWER, _FASTER or _PAUSE
        Command, // one of the application's commands (SIM_SetScriptCommands): value its index
        Bank,
        Airspeed,
        Off,
        // Output and checks, of the screen at the end of its pass.
        Shot,
        Panel,
        Dump,
        Expect,
        ExpectNot,
        ExpectCovered,
    } kind;
    int pass = 0;
    // Soft key 1..4, detents, the replay key, bank in degrees, air speed in km/h, or the
    // command's index.
    int value = 0;
    int number = 0; // Command: its number argument
    std::string file;
    std::string text; // Expect*: the text as a dump quotes it, without the quotes; Command: its
                      // text argument
    int line = 0;
    // Input events are delivered at the top of their pass; the others look at its end.
    bool IsInput() const { return kind <= Off; }
};
// The most detents one pass takes on one axis: the knob's latch is a signed byte.
constexpr int kMaxDetentsPerPass = 127;
// The last pass a script may name.
constexpr int kMaxScriptPass = 100000000;
// Parses a script; on a bad line returns false with a message naming the line. Lines that are
// taken other than they stand (several inputs in one pass, passes out of order) add a warning
// naming the line to `warnings` when given. Relative output file names are taken relative to
// `baseDir` when one is given. "option" lines (the run's options, SIM_ReadScriptOptions) are
// left to the program.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error,
                 const std::string& baseDir = "", std::vector<std::string>* warnings = nullptr);
// The application's script commands, as set with SIM_SetScriptCommands.
const SIM_SCRIPT_COMMAND* ScriptCommands(int* count);
// The screen dump at the end of `pass`: its first line, the application's header lines, the
// cursor and the windows.
std::string ScreenDump(int pass);
// An expect or expect-not event checked against a dump: empty when it holds, else the message
// naming the script line, with the nearest texts on the screen for a missing one.
std::string CheckScreen(const ScriptEvent& ev, const std::string& dump, int pass);

// The options a recording's header keeps, as SIM_SetRecordedOptions set them.
const std::vector<std::pair<std::string, std::string>>& RecordedOptions();
// A recording's header line for one option: option NAME "VALUE" (" and \ escaped).
std::string OptionLine(const std::string& name, const std::string& value);
// The header of a recording: what it is, and a line per option of the run it recorded.
std::string RecordingHeader(const char* recordedBy);

// What `--hash` prints on standard output: one CRC of the LCD per pass, or one per dump.
enum class HashMode { None, Passes, Dumps };
void SetHeadlessHash(HashMode mode);

// Reads a script file; false (the reason printed on standard error) when it is no readable file.
bool ReadScriptFile(const std::string& path, std::string& text);

// A hardkey going down or up, as a frame hands it to the application at the top of a pass.
struct HardkeyChange {
    int key;
    bool down;
};
// The key script lines of the changes one pass delivered, in their order: a line per press
// ("key N", "push"), detents on one axis that follow each other as one "turn" line; releases
// and the off key give none (a recording ends with an "off" line of its own).
std::string RecordedLines(int pass, const std::vector<HardkeyChange>& keys);
// The script line that sets a glider control (SIM_CONTROL_BANK, SIM_CONTROL_AIRSPEED) to `value`
// again at `pass`, as the application reported setting it.
std::string RecordedControlLine(int pass, int control, int value);

// Runs the application task headless through the parsed events.
int RunHeadless(const std::vector<ScriptEvent>& events, SIM_MAINTASK* mainTask, std::string* error);

// The window frame's input and tools. The window's thread queues hardkey changes and the
// screenshot key; the application's thread takes them at the top of each pass.
void QueueHardkey(int key, bool down);
void QueueScreenshot();
void DeliverWindowInput(int pass);
// The path of a screenshot taken since the last call, for the window title, or "".
std::string TakeTitleMessage();
// Screenshots go to `directory`; with a `recordPath` every delivered key is written there as a
// key script. False when the record file cannot be written.
bool SetWindowTools(const std::string& recordPath, const std::string& directory);
// Ends the recording after the application's last pass with a dump and a picture of it.
void FinishWindowTools(int lastPass);
// The number of the pass the application is in (or last ran).
int CurrentPass();

// The glider control the panel's control strip shows at (x, y) (SIM_CONTROL_BANK or
// SIM_CONTROL_AIRSPEED, with its step in `step`), or 0.
int ControlAt(int x, int y, int* step);

// The window frame's keyboard: the hardkey an SDL key code with its modifiers stands for, -1 for
// none, or kShortcutQuit for the shortcut that switches the unit off as closing the window does.
constexpr int kShortcutQuit = -2;
int KeyForShortcut(int keycode, int modifiers);

// The desktop window frame. Returns the exit code.
int RunWindow(SIM_MAINTASK* mainTask, int scale, const std::string& snapshotPath,
              int snapshotAfterMs);

} // namespace frame
