// The web frame: the front panel in a browser page. The page (page.js) draws what the frame
// hands it into two canvases, the panel picture and the LCD lying in it, lays the unit's
// controls out as page buttons over or beside them, and passes the pointers, the keyboard and
// the wheel on. The page calls Tick when the frame asked for it: the frame runs the unit's
// passes from there, one every 100 ms of real time (or, in the page's test modes, a given number
// at once or as many as it can), so the page never blocks, and answers when it wants the next
// call; a unit that is off or holds asks for none, so an idle page costs nothing. Time inside
// the unit is the frame's virtual clock, which each pass advances by its 100 ms as the headless
// frame does: the same passes and keys give the same pictures as a headless run.
#include "core/frame/web/WebFrame.h"

#include "core/frame/FrameInternal.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr double kPassMs = 100.0;
// After the page fell behind (a busy browser) the unit goes on where it stopped instead of
// racing to catch up.
constexpr int kMaxCatchUp = 5;
// A bench tick runs passes for this long before the browser gets its turn again.
constexpr double kBenchSliceMs = 50.0;
constexpr int kPanelKeys = 10;

// The hint under the LCD in the page: the keys that work there (the browser keeps Ctrl+Q).
constexpr const char* kPageHint =
    "F1-F4 soft keys   Up/Down turn   Left/Right second axis   Enter/Space push   O off";

enum class Mode { Paced = 0, Hold = 1, Bench = 2 };

SIM_WEB_APP app{};
Mode mode = Mode::Paced;
bool running = false;
bool paused = false; // the page is hidden
int passNumber = 0;
SIM_PASS_HOOK* passHook = nullptr;

// Paced mode: when the next pass is due.
double nextPassAt = 0.0;
// Hold mode: passes still to run at once; bench mode: passes to run and the ones run.
int passesToRun = 0;
int benchTotal = 0, benchDone = 0;
double benchStart = 0.0;
bool benchReported = false;
bool firstPassShown = false;

// The unit options of the current run, taken again when the unit is switched on.
std::vector<std::string> currentOptions;

std::vector<frame::HardkeyChange> queued;
// How many of the page's pointers (and keys) hold each hardkey: a key goes up when the last
// one lets it go.
int holds[kPanelKeys] = {};

// The run's keys as a key script, from its start; the state file it started from.
std::string recording;
bool startedFromState = false;
std::string startState;

// The virtual clock.
int virtualTime = 0;
int VirtualGetTime() {
    return virtualTime;
}
void VirtualDelay(int ms) {
    virtualTime += ms > 0 ? ms : 0;
}

// What the page shows, and what it showed last.
uint8_t lcd[LCD_XSIZE * LCD_YSIZE];
bool lcdFresh = true;
bool panelFresh = true;
bool shownPressed[kPanelKeys] = {};
std::string shownStatus;
bool shownRunning = false;
bool shownSteered = false;
std::vector<uint8_t> rgba;
int draws = 0; // pictures handed to the page, for the page's idle check

// The state file as last handed to the browser's storage.
struct FileMark {
    bool exists = false;
    long long size = 0, mtime = 0, ino = 0;
    bool operator==(const FileMark&) const = default;
};
FileMark stateMark;
// The unit's further kept files as last handed, and the pass of that.
std::vector<FileMark> keptMarks;
int keptPass = 0;

// The LCD as the pass left it (what a headless picture of the pass shows; the kit's published
// picture may lack what was drawn after its last repaint).
void TakeLcd() {
    static uint8_t now[LCD_XSIZE * LCD_YSIZE];
    GUI_X_Snapshot(now);
    if (std::memcmp(now, lcd, sizeof lcd) == 0) return;
    std::memcpy(lcd, now, sizeof lcd);
    lcdFresh = true;
}

// Hands the RGBA picture to the page's canvas `which` (0 the panel, 1 the LCD).
void PutImage(int which, int width, int height) {
    ++draws;
    EM_ASM({ Module.nxPutImage($0, $1, $2, $3); }, which, rgba.data(), width, height);
}

void DrawLcd() {
    const frame::PanelSetup setup = frame::SimulationSetup(LCD_XSIZE, LCD_YSIZE, 1);
    const uint8_t light[3] = {static_cast<uint8_t>(setup.lightShade & 0xFF),
                              static_cast<uint8_t>((setup.lightShade >> 8) & 0xFF),
                              static_cast<uint8_t>((setup.lightShade >> 16) & 0xFF)};
    // The dark shade of the panel picture's LCD.
    const uint8_t dark[3] = {28, 30, 34};
    rgba.resize(static_cast<size_t>(LCD_XSIZE) * LCD_YSIZE * 4);
    for (int i = 0; i < LCD_XSIZE * LCD_YSIZE; ++i) {
        const uint8_t* c = running && lcd[i] ? light : dark;
        rgba[i * 4 + 0] = c[0];
        rgba[i * 4 + 1] = c[1];
        rgba[i * 4 + 2] = c[2];
        rgba[i * 4 + 3] = 255;
    }
    PutImage(1, LCD_XSIZE, LCD_YSIZE);
}

void DrawPanel(const bool* pressed) {
    const frame::PanelSetup setup = frame::SimulationSetup(LCD_XSIZE, LCD_YSIZE, 1);
    const frame::Picture p = frame::RenderPanel(setup, nullptr, pressed, kPageHint, nullptr, false);
    rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    for (int i = 0; i < p.width * p.height; ++i) {
        std::memcpy(&rgba[i * 4], &p.rgb[i * 3], 3);
        rgba[i * 4 + 3] = 255;
    }
    PutImage(0, p.width, p.height);
}

// Hands the page what changed since it was last drawn: the panel (a key pressed or let go),
// the LCD, the replay's (or the glider's) status, whether the unit runs and whether it flies a
// glider the page steers.
void Draw() {
    bool pressed[kPanelKeys];
    for (int k = 0; k < kPanelKeys; ++k)
        pressed[k] = running && (SIM_HARDKEY_GetState(k) != 0 || holds[k] > 0);
    // A hand-flown glider's keys show in the panel's hint.
    const bool steered = running && SIM_ControlsShown();
    if (panelFresh || steered != shownSteered ||
        std::memcmp(pressed, shownPressed, sizeof pressed)) {
        std::memcpy(shownPressed, pressed, sizeof pressed);
        DrawPanel(pressed);
        panelFresh = false;
    }
    if (running) TakeLcd();
    if (lcdFresh) {
        DrawLcd();
        lcdFresh = false;
    }
    const std::string status = running ? SIM_GetStatus() : std::string();
    if (status != shownStatus || running != shownRunning || steered != shownSteered) {
        shownStatus = status;
        shownRunning = running;
        shownSteered = steered;
        EM_ASM({ Module.nxUnitStatus($0, UTF8ToString($1), $2); }, running ? 1 : 0, status.c_str(),
               steered ? 1 : 0);
    }
    if (running && passNumber > 0 && !firstPassShown) {
        firstPassShown = true;
        EM_ASM({ Module.nxFirstPass(); });
    }
}

FileMark MarkOf(const std::string& path) {
    FileMark m;
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) return m;
    m.exists = true;
    m.size = st.st_size;
    m.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    m.ino = st.st_ino;
    return m;
}

// Hands the state folder to the browser's storage when the unit has written its state since
// the last time (or always, when `force`: a start may have moved a bad state aside).
void KeepState(bool force) {
    if (!app.stateFile) return;
    const FileMark now = MarkOf(app.stateFile());
    bool keep = force || now != stateMark;
    // The further files: a flight grows with every fix, so its changes are handed on only every
    // so many passes.
    if (app.keptFiles && (keep || passNumber - keptPass >= kKeptFilesPasses)) {
        std::vector<FileMark> marks;
        for (const std::string& file : app.keptFiles()) marks.push_back(MarkOf(file));
        keep = keep || marks != keptMarks;
        keptMarks = std::move(marks);
        keptPass = passNumber;
    }
    if (!keep) return;
    stateMark = now;
    EM_ASM({
        Module.nxKeepState();
        if (Module.nxKeptFilesChanged) Module.nxKeptFilesChanged();
    });
}

void Report(const std::string& text) {
    EM_ASM({ Module.nxReport(UTF8ToString($0)); }, text.c_str());
}

void SwitchedOff() {
    running = false;
    app.stop();
    KeepState(true);
    std::fill(std::begin(holds), std::end(holds), 0);
    queued.clear();
    lcdFresh = panelFresh = true;
    EM_ASM({ Module.nxUnitOff(); });
}

// Runs one pass; false when the unit is off afterwards.
bool RunOne() {
    if (!running) return false;
    if (!app.pass()) {
        SwitchedOff();
        return false;
    }
    return true;
}

// The file name of an option's value that names one of the page's files.
std::string ShownOption(const std::string& value) {
    const size_t slash = value.rfind('/');
    return value.rfind("/user/", 0) == 0 && slash != std::string::npos ? value.substr(slash + 1)
                                                                       : value;
}

// A glider control the application set in the current pass, as the line that sets it again.
void RecordControl(int control, int value) {
    recording += frame::RecordedControlLine(passNumber, control, value);
}

// A line of the application or of the frame beside the hardkeys (a replay key), in the pass the
// unit is in.
void RecordCommand(const std::string& command) {
    recording += std::to_string(passNumber) + " " + command + "\n";
}

// The header of the run's recording: its options as "option" lines, the pilot's files by their
// names and the state it started from as the file `stateName` the page offers beside it.
std::string RecordingHeader(const std::string& stateName) {
    std::vector<std::pair<std::string, std::string>> kept;
    for (size_t i = 0; i < currentOptions.size(); ++i) {
        const std::string& name = currentOptions[i];
        if (name == "--fly") {
            kept.emplace_back(name, "");
        } else if (name != "--fresh" && i + 1 < currentOptions.size()) {
            kept.emplace_back(name, ShownOption(currentOptions[++i]));
        }
    }
    if (startedFromState) kept.emplace_back("--state-from", stateName);
    SIM_SetRecordedOptions(kept);
    return frame::RecordingHeader("the nx320 web page (\"Record\")") +
           "# with --data DIR, DIR the project's data/ (the page's sample data), in the folder "
           "that\n"
           "# holds the files the option lines name\n";
}

bool StartUnit(const std::vector<std::string>& options) {
    frame::ResetHardkeys();
    queued.clear();
    std::fill(std::begin(holds), std::end(holds), 0);
    passNumber = 0;
    virtualTime = 0;
    SIM_SetStatus("");
    GUI_TIMEBASE tb{VirtualGetTime, VirtualDelay};
    GUI_X_SetTimeBase(&tb);
    // The state the run starts from, for its recording.
    startState.clear();
    startedFromState = false;
    if (app.stateFile && !app.stateFile().empty()) {
        std::ifstream in(app.stateFile(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        startState = bytes.str();
        startedFromState = in.good() && !startState.empty() &&
                           std::find(options.begin(), options.end(), "--fresh") == options.end();
    }
    std::string error;
    if (!app.start(options, &error)) {
        lcdFresh = panelFresh = true;
        Report(error);
        return false;
    }
    running = true;
    currentOptions = options;
    recording.clear();
    firstPassShown = false;
    nextPassAt = emscripten_get_now();
    KeepState(true);
    lcdFresh = panelFresh = true;
    return true;
}

void Queue(int key, bool down) {
    // The off key acts at once, as in the window: the unit stops after the pass it is in.
    if (key == SIM_KEY_OFF) {
        if (down)
            frame::PressHardkey(key);
        else
            frame::ReleaseHardkey(key);
        return;
    }
    queued.push_back({key, down});
}

void Click(int key) {
    Queue(key, true);
    Queue(key, false);
}

// The window frame's keyboard, by the browser's key names; the off key is "O", which no
// browser takes (the window's Ctrl+Q asks Firefox to quit).
int KeyFor(const std::string& key) {
    if (key == "F1") return SIM_KEY_SOFT1;
    if (key == "F2") return SIM_KEY_SOFT2;
    if (key == "F3") return SIM_KEY_SOFT3;
    if (key == "F4") return SIM_KEY_SOFT4;
    if (key == "ArrowUp") return SIM_KEY_TURN_A_MINUS;
    if (key == "ArrowDown") return SIM_KEY_TURN_A_PLUS;
    if (key == "ArrowLeft") return SIM_KEY_TURN_B_MINUS;
    if (key == "ArrowRight") return SIM_KEY_TURN_B_PLUS;
    if (key == "Enter" || key == " ") return SIM_KEY_PUSH;
    if (key == "o" || key == "O") return SIM_KEY_OFF;
    return -1;
}

int ReplayKeyFor(const std::string& key) {
    if (key == "[") return SIM_REPLAY_SLOWER;
    if (key == "]") return SIM_REPLAY_FASTER;
    if (key == "p" || key == "P") return SIM_REPLAY_PAUSE;
    return SIM_REPLAY_NONE;
}

bool IsTurn(int key) {
    return key == SIM_KEY_TURN_A_PLUS || key == SIM_KEY_TURN_A_MINUS ||
           key == SIM_KEY_TURN_B_PLUS || key == SIM_KEY_TURN_B_MINUS;
}

std::vector<std::string> SplitLines(const char* text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += *p;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The panel's geometry for the page's controls, as JSON.
std::string PanelJson() {
    const frame::PanelSetup setup = frame::SimulationSetup(LCD_XSIZE, LCD_YSIZE, 1);
    std::string json = "{\"width\":" + std::to_string(frame::kPanelWidth) +
                       ",\"height\":" + std::to_string(frame::kPanelHeight) + ",\"lcd\":[" +
                       std::to_string(setup.lcdX) + "," + std::to_string(setup.lcdY) + "," +
                       std::to_string(LCD_XSIZE) + "," + std::to_string(LCD_YSIZE) +
                       "],\"controls\":[";
    bool first = true;
    for (const frame::PanelControl& c : frame::PanelControls()) {
        json += std::string(first ? "" : ",") + "{\"key\":" + std::to_string(c.key) + ",\"box\":[" +
                std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.width) +
                "," + std::to_string(c.height) + "]}";
        first = false;
    }
    return json + "]}";
}

} // namespace

void SIM_BeginPass(void) {
    ++passNumber;
    std::vector<frame::HardkeyChange> keys;
    keys.swap(queued);
    recording += frame::RecordedLines(passNumber, keys);
    for (const frame::HardkeyChange& k : keys) {
        if (k.down)
            frame::PressHardkey(k.key);
        else
            frame::ReleaseHardkey(k.key);
    }
    if (passHook) passHook(passNumber);
}

void SIM_SetPassHook(SIM_PASS_HOOK* hook) {
    passHook = hook;
}

void SIM_RunWeb(const SIM_WEB_APP& webApp) {
    app = webApp;
    mode = static_cast<Mode>(EM_ASM_INT({ return Module.nxMode(); }));
    const int count = EM_ASM_INT({ return Module.nxModeCount(); });
    if (mode == Mode::Hold) passesToRun = count;
    if (mode == Mode::Bench) benchTotal = count;
    SIM_SetControlRecorder(RecordControl);
    SIM_SetRecorder(RecordCommand);
    const std::string panel = PanelJson();
    EM_ASM({ Module.nxPanel(JSON.parse(UTF8ToString($0))); }, panel.c_str());
    Draw();
}

// The page's calls.
extern "C" {

// Starts the unit on the given unit options, one a line (switching it off first, its state
// kept, when it runs). Answers 0 when it cannot start on them: the reason is reported and the
// unit stays off.
EMSCRIPTEN_KEEPALIVE int nx_start(const char* options) {
    if (running) SwitchedOff();
    const bool ok = StartUnit(SplitLines(options));
    if (ok && mode == Mode::Bench && !benchReported) benchStart = emscripten_get_now();
    Draw();
    return ok ? 1 : 0;
}

// Runs the passes that are due; answers the milliseconds after which the page calls again, or
// -1 when nothing is due until the page says so (the unit is off, holds, or the page is hidden).
EMSCRIPTEN_KEEPALIVE int nx_tick(void) {
    int next = -1;
    if (running && !paused) {
        switch (mode) {
        case Mode::Paced: {
            const double now = emscripten_get_now();
            if (now - nextPassAt > kMaxCatchUp * kPassMs) nextPassAt = now;
            while (nextPassAt <= now && RunOne()) nextPassAt += kPassMs;
            if (running) next = std::max(0, static_cast<int>(nextPassAt - now + 0.999));
            break;
        }
        case Mode::Hold:
            while (passesToRun > 0 && RunOne()) --passesToRun;
            break;
        case Mode::Bench: {
            const double sliceEnd = emscripten_get_now() + kBenchSliceMs;
            while (benchDone < benchTotal && emscripten_get_now() < sliceEnd && RunOne())
                ++benchDone;
            next = 0;
            if (benchDone >= benchTotal || !running) {
                const double ms = emscripten_get_now() - benchStart;
                char line[160];
                std::snprintf(line, sizeof line, "bench: %d passes in %.0f ms: %.0f passes/s",
                              benchDone, ms, ms > 0 ? benchDone * 1000.0 / ms : 0.0);
                Report(line);
                EM_ASM({ Module.nxBenchDone($0, $1); }, benchDone, ms);
                benchReported = true;
                // Then the unit goes on at its own pace.
                mode = Mode::Paced;
                nextPassAt = emscripten_get_now() + kPassMs;
                next = static_cast<int>(kPassMs);
            }
            break;
        }
        }
        if (running && mode != Mode::Bench) KeepState(false);
    }
    Draw();
    return running && !paused ? next : -1;
}

// A hardkey pressed (down 1) or let go (0) by one of the page's pointers or keys; the key goes
// up when the last that holds it lets go. Answers 1 when taken, 2 for the off key while the
// unit is off (the page switches it on), 0 otherwise.
EMSCRIPTEN_KEEPALIVE int nx_press(int key, int down) {
    if (key < 0 || key >= kPanelKeys) return 0;
    if (!running) return key == SIM_KEY_OFF && down ? 2 : 0;
    if (down) {
        if (holds[key]++ == 0) Queue(key, true);
    } else if (holds[key] > 0) {
        if (--holds[key] == 0) Queue(key, false);
    }
    Draw();
    return 1;
}

// A glider control of the page's buttons: control 1 bank, 2 air speed, moved by `step` steps.
EMSCRIPTEN_KEEPALIVE void nx_control(int control, int step) {
    if (running && SIM_ControlsShown()) SIM_PostControl(SIM_CONTROL{control, step, true});
}

// Whether the unit flies a glider the page's controls steer.
EMSCRIPTEN_KEEPALIVE int nx_steered(void) {
    return SIM_ControlsShown() ? 1 : 0;
}

// Lets go of every held hardkey (the page lost the focus or was hidden: the ups will not come).
EMSCRIPTEN_KEEPALIVE void nx_release_all(void) {
    for (int key = 0; key < kPanelKeys; ++key) {
        if (holds[key] == 0) continue;
        holds[key] = 0;
        if (running) Queue(key, false);
    }
    Draw();
}

// A key of the keyboard went down or up; answers 1 when the frame took it, 2 for the off key
// while the unit is off.
EMSCRIPTEN_KEEPALIVE int nx_key(const char* name, int down, int repeat) {
    const std::string key = name ? name : "";
    // A hand-flown glider's keys: A/D bank, W/S air speed.
    if (SIM_ControlsShown()) {
        const int step = key == "a" || key == "A" || key == "s" || key == "S" ? -1 : +1;
        int control = 0;
        if (key == "a" || key == "A" || key == "d" || key == "D") control = SIM_CONTROL_BANK;
        if (key == "w" || key == "W" || key == "s" || key == "S") control = SIM_CONTROL_AIRSPEED;
        if (control) {
            if (down && !repeat && running) SIM_PostControl(SIM_CONTROL{control, step, true});
            return 1;
        }
    }
    if (const int replay = ReplayKeyFor(key)) {
        if (down && !repeat && running) SIM_LatchReplayKey(replay);
        return 1;
    }
    const int k = KeyFor(key);
    if (k < 0) return 0;
    if (!running) return k == SIM_KEY_OFF && down && !repeat ? 2 : 1;
    if (repeat) {
        // Holding an arrow keeps turning the knob.
        if (down && IsTurn(k)) Click(k);
        return 1;
    }
    return nx_press(k, down);
}

// Detents of the knob from the wheel: axis 0 the first, 1 the second.
EMSCRIPTEN_KEEPALIVE void nx_turn(int axis, int detents) {
    if (!running) return;
    const int plus = axis ? SIM_KEY_TURN_B_PLUS : SIM_KEY_TURN_A_PLUS;
    const int minus = axis ? SIM_KEY_TURN_B_MINUS : SIM_KEY_TURN_A_MINUS;
    for (int i = 0; i < (detents < 0 ? -detents : detents); ++i) Click(detents > 0 ? plus : minus);
}

// A replay's key from the page's buttons: 1 slower, 2 faster, 3 pause or go on.
EMSCRIPTEN_KEEPALIVE void nx_replay_key(int key) {
    if (running && key >= SIM_REPLAY_SLOWER && key <= SIM_REPLAY_PAUSE) SIM_LatchReplayKey(key);
}

// The page was hidden (1) or shown again (0): the unit pauses and carries on where it was.
EMSCRIPTEN_KEEPALIVE void nx_pause(int hidden) {
    paused = hidden != 0;
    if (!paused) nextPassAt = emscripten_get_now();
}

// Switches the unit off as the off key does, at once (the page is being closed): what it keeps
// is written and handed to the browser's storage.
EMSCRIPTEN_KEEPALIVE void nx_switch_off(void) {
    if (running) SwitchedOff();
    Draw();
}

// Runs passes at once (the page's hold mode); answers the pass number after them.
EMSCRIPTEN_KEEPALIVE int nx_run(int passes) {
    for (int i = 0; i < passes && RunOne(); ++i) {
    }
    if (running) KeepState(false);
    Draw();
    return passNumber;
}

EMSCRIPTEN_KEEPALIVE int nx_pass(void) {
    return passNumber;
}

EMSCRIPTEN_KEEPALIVE int nx_running(void) {
    return running ? 1 : 0;
}

// Whether the panel shows hardkey `key` pressed.
EMSCRIPTEN_KEEPALIVE int nx_shown_pressed(int key) {
    return key >= 0 && key < kPanelKeys && shownPressed[key] ? 1 : 0;
}

// The pictures handed to the page so far.
EMSCRIPTEN_KEEPALIVE int nx_draws(void) {
    return draws;
}

// The LCD as last shown, 640 x 240 bytes, 1 light, 0 dark.
EMSCRIPTEN_KEEPALIVE const uint8_t* nx_lcd(void) {
    return lcd;
}

// The screen dump of the current pass (see the README), valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* nx_dump(void) {
    static std::string dump;
    dump = frame::ScreenDump(passNumber);
    return dump.c_str();
}

// The keys of the current run (or of the last, when the unit is off) as a key script that ends
// at the pass the page shows, with a dump and a picture of it named after `stem` ("-end" added);
// its header names the state the run started from as `stem`.state. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* nx_record(const char* stem) {
    static std::string script;
    const std::string s = stem && *stem ? stem : "nx320";
    const std::string p = std::to_string(std::max(1, passNumber));
    script = RecordingHeader(s + ".state") + recording + p + " dump " + s + "-end.txt\n" + p +
             " shot " + s + "-end.png\n" + p + " off\n";
    return script.c_str();
}

// The state the current run started from (the bytes of its state file), when it started from
// one: its size, and the bytes.
EMSCRIPTEN_KEEPALIVE int nx_start_state_size(void) {
    return startedFromState ? static_cast<int>(startState.size()) : 0;
}
EMSCRIPTEN_KEEPALIVE const char* nx_start_state(void) {
    return startState.data();
}

} // extern "C"
