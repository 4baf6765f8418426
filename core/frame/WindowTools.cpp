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

std::mutex queueMutex;
std::vector<HardkeyChange> queued;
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

// A line of the application or of the frame beside the hardkeys (a replay key), in the pass the
// application is in.
void RecordCommand(const std::string& command) {
    if (!recording) return;
    record << CurrentPass() << " " << command << "\n";
    record.flush();
}

// A glider control the application set in the current pass, as the line that sets it again.
void RecordControl(int control, int value) {
    if (!recording) return;
    record << RecordedControlLine(CurrentPass(), control, value);
    record.flush();
}

bool SetWindowTools(const std::string& recordPath, const std::string& directory) {
    outputDir = directory.empty() ? "." : directory;
    recording = false;
    SIM_SetRecorder(nullptr);
    if (recordPath.empty()) return true;
    record.open(recordPath, std::ios::binary | std::ios::trunc);
    if (!record) return false;
    recording = true;
    SIM_SetControlRecorder(RecordControl);
    record << RecordingHeader("nx320 --record");
    record.flush();
    SIM_SetRecorder(RecordCommand);
    return true;
}

void DeliverWindowInput(int pass) {
    std::vector<HardkeyChange> keys;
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
    if (recording) {
        record << RecordedLines(pass, keys);
        record.flush();
    }
    for (const HardkeyChange& k : keys) {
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
    SIM_SetRecorder(nullptr);
}

} // namespace frame
