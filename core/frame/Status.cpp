// What passes between the application and the frame beside the hardkeys: the replay keys of the
// window and the application's status for the window's title. Written and read on different
// threads, so the key latch is atomic and the status is kept under a lock.
#include "core/frame/FrameInternal.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

namespace {

std::atomic<int> replayKey{SIM_REPLAY_NONE};
std::mutex statusMutex;
std::string status;
// The recording's writer and the run's options its header keeps (application's thread).
SIM_RECORDER* recorder = nullptr;
const SIM_SCRIPT_COMMAND* appCommands = nullptr;
int appCommandCount = 0;
std::vector<std::pair<std::string, std::string>> recordedOptions;
bool replayKeysAct = false;

std::mutex controlMutex;
std::deque<SIM_CONTROL> controls;
constexpr size_t kMaxControls = 64; // a burst of key repeats beyond this is dropped
std::atomic<SIM_CONTROL_RECORDER*> controlRecorder{nullptr};
std::atomic<bool> controlsShown{false};
std::atomic<int32_t> fixedDay{0};

} // namespace

void SIM_PostControl(const SIM_CONTROL& control) {
    std::lock_guard<std::mutex> lock(controlMutex);
    if (controls.size() < kMaxControls) controls.push_back(control);
}

bool SIM_TakeControl(SIM_CONTROL* control) {
    std::lock_guard<std::mutex> lock(controlMutex);
    if (controls.empty()) return false;
    *control = controls.front();
    controls.pop_front();
    return true;
}

void SIM_ControlSet(int control, int value) {
    if (SIM_CONTROL_RECORDER* r = controlRecorder.load()) r(control, value);
}

void SIM_SetControlRecorder(SIM_CONTROL_RECORDER* recorder) {
    controlRecorder.store(recorder);
}

void SIM_SetControlsShown(bool shown) {
    controlsShown.store(shown);
}

bool SIM_ControlsShown(void) {
    return controlsShown.load();
}

int32_t SIM_Today(void) {
    if (const int32_t day = fixedDay.load()) return day;
    using namespace std::chrono;
    const year_month_day today{floor<days>(system_clock::now())};
    return static_cast<int32_t>(int{today.year()}) * 10000 +
           static_cast<int32_t>(unsigned{today.month()}) * 100 +
           static_cast<int32_t>(unsigned{today.day()});
}

void SIM_SetFixedDay(int32_t day) {
    fixedDay.store(day);
}

void SIM_LatchReplayKey(int key) {
    replayKey.store(key);
}

int SIM_TakeReplayKey(void) {
    const int key = replayKey.exchange(SIM_REPLAY_NONE);
    // The key is recorded in the pass the application takes it in, where a script's replay
    // command delivers it too.
    if (key == SIM_REPLAY_SLOWER) SIM_RecordScriptLine("replay slower");
    if (key == SIM_REPLAY_FASTER) SIM_RecordScriptLine("replay faster");
    if (key == SIM_REPLAY_PAUSE) SIM_RecordScriptLine("replay pause");
    return key;
}

void SIM_SetRecorder(SIM_RECORDER* r) {
    recorder = r;
}

void SIM_RecordScriptLine(const std::string& command) {
    if (recorder) recorder(command);
}

void SIM_SetRecordedOptions(const std::vector<std::pair<std::string, std::string>>& options) {
    recordedOptions = options;
}

void SIM_SetScriptCommands(const SIM_SCRIPT_COMMAND* commands, int count) {
    appCommands = commands;
    appCommandCount = commands ? count : 0;
}

namespace frame {
const std::vector<std::pair<std::string, std::string>>& RecordedOptions() {
    return recordedOptions;
}

const SIM_SCRIPT_COMMAND* ScriptCommands(int* count) {
    if (count) *count = appCommandCount;
    return appCommands;
}
} // namespace frame

void SIM_SetStatus(const std::string& text, bool replayKeys) {
    std::lock_guard<std::mutex> lock(statusMutex);
    if (status != text) status = text;
    replayKeysAct = replayKeys;
}

bool SIM_StatusReplayKeys(void) {
    std::lock_guard<std::mutex> lock(statusMutex);
    return replayKeysAct;
}

namespace frame {

std::string StatusTitle(const std::string& text, bool replayKeys, bool gliderKeys) {
    const char* keys = gliderKeys   ? "  -  A D bank, W S air speed"
                       : replayKeys ? "  -  [ ] speed, P pause"
                                    : "";
    return "NX320  -  " + text + keys + "  -  F1-F4 soft keys, arrows turn, Enter push, Ctrl+Q off";
}

} // namespace frame

std::string SIM_GetStatus(void) {
    std::lock_guard<std::mutex> lock(statusMutex);
    return status;
}
