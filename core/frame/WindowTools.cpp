// The window frame's input as the application sees it, and the engineer's tools built on it.
// The window's thread queues every hardkey change; the application's thread takes them at the
// top of its next pass, where the headless frame delivers a script's events. So a recording
// of what the window delivered, pass by pass, is a key script that gives the same screens
// when it is replayed headless. The screenshot key's pictures (and, when recording, a dump)
// are taken there too, on the application's thread, of the screen as the previous pass left it.
#include "core/frame/FrameInternal.h"
#include "core/kit/WM.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

namespace frame {

namespace {

struct QueuedKey {
    int key;
    bool down;
};

std::mutex queueMutex;
std::vector<QueuedKey> queued;
bool screenshotWanted = false;
std::string titleMessage; // the last screenshot's path, for the window title

std::string outputDir = "."; // where screenshots go: the directory nx320 was started in
std::ofstream record;
bool recording = false;

// A time-stamped name not yet taken in the output directory: nx320-YYYYMMDD-HHMMSS[-N].
std::string FreshStem() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "nx320-%Y%m%d-%H%M%S", &local);
    std::string stem = stamp;
    for (int n = 2; std::filesystem::exists(outputDir + "/" + stem + ".png"); ++n)
        stem = std::string(stamp) + "-" + std::to_string(n);
    return stem;
}

// Writes the LCD and the panel pictures (and a dump when recording) of the screen as pass
// `pass` left it, records them, and returns the LCD picture's path.
std::string TakeScreenshot(int pass) {
    const std::string stem = FreshStem();
    uint8_t lcd[LCD_XSIZE * LCD_YSIZE];
    GUI_X_Snapshot(lcd);
    const std::string lcdPath = outputDir + "/" + stem + ".png";
    bool ok = WriteLcdPng(lcdPath, lcd);
    PanelSetup setup = SimulationSetup(LCD_GetXSize(), LCD_GetYSize(), 1);
    ok = WriteRgbPng(outputDir + "/" + stem + "-panel.png", RenderPanel(setup, lcd, nullptr)) && ok;
    if (recording && pass >= 1) {
        std::ofstream dump(outputDir + "/" + stem + ".txt", std::ios::binary);
        dump << ScreenDump(pass);
        ok = static_cast<bool>(dump) && ok;
        record << pass << " dump " << stem << ".txt\n"
               << pass << " shot " << stem << ".png\n"
               << pass << " panel " << stem << "-panel.png\n";
        record.flush();
    }
    if (!ok) {
        std::fprintf(stderr, "nx320: cannot write the screenshot %s\n", lcdPath.c_str());
        return "cannot write " + lcdPath;
    }
    std::fprintf(stderr, "nx320: screenshot %s\n", lcdPath.c_str());
    return lcdPath;
}

// The script line of a pressed hardkey, or "" for one a script does not name.
std::string ScriptLine(int pass, int key, int turns) {
    const std::string p = std::to_string(pass);
    if (key >= SIM_KEY_SOFT1 && key <= SIM_KEY_SOFT4) return p + " key " + std::to_string(key + 1);
    if (key == SIM_KEY_PUSH) return p + " push";
    const bool a = key == SIM_KEY_TURN_A_PLUS || key == SIM_KEY_TURN_A_MINUS;
    if (turns == 0) return "";
    return p + " turn " + (a ? "a " : "b ") + (turns > 0 ? "+" : "") + std::to_string(turns);
}

bool IsTurn(int key) {
    return key == SIM_KEY_TURN_A_PLUS || key == SIM_KEY_TURN_A_MINUS ||
           key == SIM_KEY_TURN_B_PLUS || key == SIM_KEY_TURN_B_MINUS;
}

int Detent(int key) {
    return key == SIM_KEY_TURN_A_PLUS || key == SIM_KEY_TURN_B_PLUS ? 1 : -1;
}

// Records the presses of one pass in their order; detents on one axis that follow each other
// become one turn line.
void RecordPresses(int pass, const std::vector<QueuedKey>& keys) {
    int turnKey = -1, turns = 0;
    auto flush = [&] {
        if (turnKey >= 0 && turns != 0) record << ScriptLine(pass, turnKey, turns) << "\n";
        turnKey = -1;
        turns = 0;
    };
    for (const QueuedKey& k : keys) {
        if (!k.down) continue;
        if (IsTurn(k.key)) {
            const bool sameAxis =
                turnKey >= 0 &&
                ((turnKey == SIM_KEY_TURN_A_PLUS || turnKey == SIM_KEY_TURN_A_MINUS) ==
                 (k.key == SIM_KEY_TURN_A_PLUS || k.key == SIM_KEY_TURN_A_MINUS));
            if (!sameAxis) flush();
            turnKey = k.key;
            turns += Detent(k.key);
            continue;
        }
        flush();
        // The off key ends the recording instead (the window may press it more than once
        // while the unit shuts down).
        if (k.key == SIM_KEY_OFF) continue;
        const std::string line = ScriptLine(pass, k.key, 0);
        if (!line.empty()) record << line << "\n";
    }
    flush();
    record.flush();
}

} // namespace

void QueueHardkey(int key, bool down) {
    // The off key acts at once: the unit stops after the pass it is in, whenever in the pass the
    // key comes (the recording ends with an off at that pass), and a close while the firmware
    // starts, before its first pass, still reaches it.
    if (key == SIM_KEY_OFF) {
        if (down)
            PressHardkey(key);
        else
            ReleaseHardkey(key);
        return;
    }
    std::lock_guard<std::mutex> lock(queueMutex);
    queued.push_back({key, down});
}

void QueueScreenshot() {
    std::lock_guard<std::mutex> lock(queueMutex);
    screenshotWanted = true;
}

std::string TakeTitleMessage() {
    std::lock_guard<std::mutex> lock(queueMutex);
    std::string message;
    message.swap(titleMessage);
    return message;
}

// A glider control the application set in the current pass, as the line that sets it again.
void RecordControl(int control, int value) {
    if (!recording) return;
    record << CurrentPass() << (control == SIM_CONTROL_BANK ? " bank " : " airspeed ") << value
           << "\n";
    record.flush();
}

bool SetWindowTools(const std::string& recordPath, const std::string& directory) {
    outputDir = directory.empty() ? "." : directory;
    recording = false;
    if (recordPath.empty()) return true;
    record.open(recordPath, std::ios::binary | std::ios::trunc);
    if (!record) return false;
    recording = true;
    SIM_SetControlRecorder(RecordControl);
    record << "# key script recorded by nx320 --record; replay it with\n"
           << "# nx320 --headless --script FILE and the same --data directory\n";
    record.flush();
    return true;
}

void DeliverWindowInput(int pass) {
    std::vector<QueuedKey> keys;
    bool shot;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        keys.swap(queued);
        shot = screenshotWanted;
        screenshotWanted = false;
    }
    // The screen as the previous pass left it, before this pass's input.
    if (shot) {
        std::string path = TakeScreenshot(pass - 1);
        std::lock_guard<std::mutex> lock(queueMutex);
        titleMessage = path;
    }
    if (recording) RecordPresses(pass, keys);
    for (const QueuedKey& k : keys) {
        if (k.down)
            PressHardkey(k.key);
        else
            ReleaseHardkey(k.key);
    }
}

void FinishWindowTools(int lastPass) {
    if (!recording) return;
    // The application has ended: the screen is as its last pass left it.
    const std::string stem = FreshStem() + "-end";
    std::ofstream dump(outputDir + "/" + stem + ".txt", std::ios::binary);
    dump << ScreenDump(lastPass);
    uint8_t lcd[LCD_XSIZE * LCD_YSIZE];
    GUI_X_Snapshot(lcd);
    if (!dump || !WriteLcdPng(outputDir + "/" + stem + ".png", lcd))
        std::fprintf(stderr, "nx320: cannot write %s/%s\n", outputDir.c_str(), stem.c_str());
    record << lastPass << " dump " << stem << ".txt\n"
           << lastPass << " shot " << stem << ".png\n"
           << lastPass << " off\n";
    record.close();
    recording = false;
}

} // namespace frame
