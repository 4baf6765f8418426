// What passes between the application and the frame beside the hardkeys: the replay keys of the
// window and the application's status for the window's title. Written and read on different
// threads, so the key latch is atomic and the status is kept under a lock.
#include "core/frame/FrameInternal.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<int> replayKey{SIM_REPLAY_NONE};
std::mutex statusMutex;
std::string status;
bool replayKeysAct = false;

} // namespace

void SIM_LatchReplayKey(int key) {
    replayKey.store(key);
}

int SIM_TakeReplayKey(void) {
    return replayKey.exchange(SIM_REPLAY_NONE);
}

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

std::string StatusTitle(const std::string& text, bool replayKeys) {
    return "NX320  -  " + text + (replayKeys ? "  -  [ ] speed, P pause" : "") +
           "  -  F1-F4 soft keys, arrows turn, Enter push, Ctrl+Q off";
}

} // namespace frame

std::string SIM_GetStatus(void) {
    std::lock_guard<std::mutex> lock(statusMutex);
    return status;
}
