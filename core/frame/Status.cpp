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

} // namespace

void SIM_LatchReplayKey(int key) {
    replayKey.store(key);
}

int SIM_TakeReplayKey(void) {
    return replayKey.exchange(SIM_REPLAY_NONE);
}

void SIM_SetStatus(const std::string& text) {
    std::lock_guard<std::mutex> lock(statusMutex);
    if (status != text) status = text;
}

std::string SIM_GetStatus(void) {
    std::lock_guard<std::mutex> lock(statusMutex);
    return status;
}
