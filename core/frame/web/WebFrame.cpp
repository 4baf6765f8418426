// The web frame: the front panel in a browser page. The page (page.js) draws what the frame
// hands it into two canvases, the panel picture and the LCD lying in it, and passes the pointer,
// the keyboard and the wheel on. The browser calls Tick once per animation frame; the frame runs
// the unit's passes from there, one every 100 ms of real time (or, in the page's test modes, a
// given number at once or as many as it can), so the page never blocks. Time inside the unit is
// the frame's virtual clock, which each pass advances by its 100 ms as the headless frame does:
// the same passes and keys give the same pictures as a headless run.
#include "core/frame/web/WebFrame.h"

#include "core/frame/FrameInternal.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr double kPassMs = 100.0;
// After the tab was hidden the unit goes on where it stopped instead of racing to catch up.
constexpr int kMaxCatchUp = 5;
// A bench tick runs passes for this long before the browser gets its turn again.
constexpr double kBenchSliceMs = 50.0;

enum class Mode { Paced = 0, Hold = 1, Bench = 2 };

SIM_WEB_APP app{};
Mode mode = Mode::Paced;
bool running = false;
int passNumber = 0;
SIM_PASS_HOOK* passHook = nullptr;

// Paced mode: the passes run since paceStart.
double paceStart = 0.0;
long pacedPasses = 0;
// Hold mode: passes still to run at once; bench mode: passes to run and the ones run.
int passesToRun = 0;
int benchTotal = 0, benchDone = 0;
double benchStart = 0.0;
bool firstPassShown = false;

// The unit options of the current run, taken again when the unit is switched on.
std::vector<std::string> currentOptions;

struct QueuedKey {
    int key;
    bool down;
};
std::vector<QueuedKey> queued;
int pointerKey = -1; // the hardkey held by the pointer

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
bool shownPressed[10] = {};
std::string shownStatus;
std::vector<uint8_t> rgba;

// The state file as last handed to the browser's storage.
struct FileMark {
    bool exists = false;
    long long size = 0, mtime = 0, ino = 0;
    bool operator==(const FileMark&) const = default;
};
FileMark stateMark;

// The LCD as the pass left it (what a headless picture of the pass shows; the kit's published
// picture may lack what was drawn after its last repaint).
void TakeLcd() {
    static uint8_t now[LCD_XSIZE * LCD_YSIZE];
    GUI_X_Snapshot(now);
    if (std::memcmp(now, lcd, sizeof lcd) == 0) return;
    std::memcpy(lcd, now, sizeof lcd);
    lcdFresh = true;
}

// Converts an RGB picture or the LCD to RGBA and hands it to the page's canvas `which` (0 the
// panel, 1 the LCD).
void PutImage(int which, int width, int height) {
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
    const frame::Picture p = frame::RenderPanel(setup, nullptr, pressed);
    rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    for (int i = 0; i < p.width * p.height; ++i) {
        std::memcpy(&rgba[i * 4], &p.rgb[i * 3], 3);
        rgba[i * 4 + 3] = 255;
    }
    PutImage(0, p.width, p.height);
}

void Draw() {
    bool pressed[10];
    for (int k = 0; k < 10; ++k) pressed[k] = SIM_HARDKEY_GetState(k) != 0 || k == pointerKey;
    const std::string status = SIM_GetStatus();
    if (panelFresh || status != shownStatus || std::memcmp(pressed, shownPressed, sizeof pressed)) {
        std::memcpy(shownPressed, pressed, sizeof pressed);
        if (status != shownStatus) {
            // The page's title shows it, as the window's does (a glider's bank, speed, altitude).
            EM_ASM({ document.title = $0 ? 'NX320 - ' + UTF8ToString($0) : 'NX320'; },
                   status.empty() ? nullptr : status.c_str());
        }
        shownStatus = status;
        DrawPanel(pressed);
        panelFresh = false;
    }
    if (running) TakeLcd();
    if (lcdFresh) {
        DrawLcd();
        lcdFresh = false;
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
    if (!force && now == stateMark) return;
    stateMark = now;
    EM_ASM({ Module.nxKeepState(); });
}

void Report(const std::string& text) {
    EM_ASM({ Module.nxReport(UTF8ToString($0)); }, text.c_str());
}

void SwitchedOff() {
    running = false;
    app.stop();
    KeepState(true);
    lcdFresh = panelFresh = true;
    Report("The unit is off. Press the red key to switch it on.");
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

bool StartUnit(const std::vector<std::string>& options) {
    frame::ResetHardkeys();
    queued.clear();
    pointerKey = -1;
    passNumber = 0;
    virtualTime = 0;
    GUI_TIMEBASE tb{VirtualGetTime, VirtualDelay};
    GUI_X_SetTimeBase(&tb);
    std::string error;
    if (!app.start(options, &error)) {
        Report(error);
        return false;
    }
    running = true;
    currentOptions = options;
    firstPassShown = false;
    paceStart = emscripten_get_now() - kPassMs;
    pacedPasses = 0;
    KeepState(true);
    lcdFresh = panelFresh = true;
    return true;
}

void Tick() {
    if (running) {
        switch (mode) {
        case Mode::Paced: {
            const long due = static_cast<long>((emscripten_get_now() - paceStart) / kPassMs);
            if (due - pacedPasses > kMaxCatchUp) pacedPasses = due - kMaxCatchUp;
            while (pacedPasses < due && RunOne()) ++pacedPasses;
            break;
        }
        case Mode::Hold:
            while (passesToRun > 0 && RunOne()) --passesToRun;
            break;
        case Mode::Bench: {
            const double sliceEnd = emscripten_get_now() + kBenchSliceMs;
            while (benchDone < benchTotal && emscripten_get_now() < sliceEnd && RunOne())
                ++benchDone;
            if (benchDone >= benchTotal || !running) {
                const double ms = emscripten_get_now() - benchStart;
                char line[160];
                std::snprintf(line, sizeof line, "bench: %d passes in %.0f ms: %.0f passes/s",
                              benchDone, ms, ms > 0 ? benchDone * 1000.0 / ms : 0.0);
                Report(line);
                EM_ASM({ Module.nxBenchDone($0, $1); }, benchDone, ms);
                // Then the unit goes on at its own pace.
                mode = Mode::Paced;
                paceStart = emscripten_get_now() - kPassMs;
                pacedPasses = 0;
            }
            break;
        }
        }
        if (running && mode != Mode::Bench) KeepState(false);
    }
    Draw();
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

// The window frame's keyboard, by the browser's key names.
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

} // namespace

void SIM_BeginPass(void) {
    ++passNumber;
    std::vector<QueuedKey> keys;
    keys.swap(queued);
    for (const QueuedKey& k : keys) {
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
    StartUnit({});
    benchStart = emscripten_get_now();
    emscripten_set_main_loop(Tick, 0, 0);
}

// The page's calls.
extern "C" {

// The pointer went down on the panel at (x, y) in panel pixels; answers the hardkey, or -1.
EMSCRIPTEN_KEEPALIVE int nx_pointer_down(int x, int y) {
    const int key = frame::HardkeyAt(x, y);
    if (key < 0) return -1;
    if (!running) {
        // The red key switches an unit that is off on again.
        if (key == SIM_KEY_OFF && StartUnit(currentOptions)) Report("");
        return key;
    }
    pointerKey = key;
    Queue(key, true);
    return key;
}

EMSCRIPTEN_KEEPALIVE void nx_pointer_up(void) {
    if (pointerKey >= 0 && running) Queue(pointerKey, false);
    pointerKey = -1;
}

// A glider control of the page's buttons: control 1 bank, 2 air speed, moved by `step` steps.
EMSCRIPTEN_KEEPALIVE void nx_control(int control, int step) {
    if (running && SIM_ControlsShown()) SIM_PostControl(SIM_CONTROL{control, step, true});
}

// Whether the unit flies a glider the page's controls steer.
EMSCRIPTEN_KEEPALIVE int nx_steered(void) {
    return SIM_ControlsShown() ? 1 : 0;
}

// A key of the keyboard went down or up; answers 1 when the frame took it.
EMSCRIPTEN_KEEPALIVE int nx_key(const char* name, int down, int ctrl, int repeat) {
    const std::string key = name ? name : "";
    if (ctrl && (key == "q" || key == "Q")) {
        if (down && !repeat && running) Click(SIM_KEY_OFF);
        return 1;
    }
    if (ctrl) return 0;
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
        if (down && !repeat) SIM_LatchReplayKey(replay);
        return 1;
    }
    const int k = KeyFor(key);
    if (k < 0) return 0;
    if (!running) return 1;
    if (repeat) {
        // Holding an arrow keeps turning the knob.
        if (down && IsTurn(k)) Click(k);
        return 1;
    }
    Queue(k, down != 0);
    return 1;
}

// Detents of the knob from the wheel: axis 0 the first, 1 the second.
EMSCRIPTEN_KEEPALIVE void nx_turn(int axis, int detents) {
    if (!running) return;
    const int plus = axis ? SIM_KEY_TURN_B_PLUS : SIM_KEY_TURN_A_PLUS;
    const int minus = axis ? SIM_KEY_TURN_B_MINUS : SIM_KEY_TURN_A_MINUS;
    for (int i = 0; i < (detents < 0 ? -detents : detents); ++i) Click(detents > 0 ? plus : minus);
}

// Switches the unit off (its state is kept) and on again with the given unit options, one a
// line. When it cannot start on them it starts again on the options it had.
EMSCRIPTEN_KEEPALIVE int nx_restart(const char* options) {
    if (running) SwitchedOff();
    const std::vector<std::string> previous = currentOptions;
    if (StartUnit(SplitLines(options))) {
        Report("");
        return 1;
    }
    StartUnit(previous);
    return 0;
}

// Switches the unit off as the off key does, at once (the page is being closed): what it keeps
// is written and handed to the browser's storage.
EMSCRIPTEN_KEEPALIVE void nx_switch_off(void) {
    if (running) SwitchedOff();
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

} // extern "C"
