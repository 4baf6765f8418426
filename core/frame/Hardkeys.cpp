// Hardkey callbacks and states. The callbacks are registered by the
// application's thread and called on the frame's thread, so both tables are
// atomic.
#include "core/frame/FrameInternal.h"

#include <atomic>

namespace {

constexpr unsigned kKeys = 129;
std::atomic<SIM_HARDKEY_CB*> callbacks[kKeys];
std::atomic<int> states[kKeys];

void SetState(int key, int state) {
    if (key < 0 || static_cast<unsigned>(key) >= kKeys) return;
    states[key].store(state);
    if (SIM_HARDKEY_CB* cb = callbacks[key].load()) cb(key, state);
}

} // namespace

SIM_HARDKEY_CB* SIM_HARDKEY_SetCallback(unsigned key, SIM_HARDKEY_CB* cb) {
    if (key >= kKeys) return nullptr;
    return callbacks[key].exchange(cb);
}

int SIM_HARDKEY_GetState(unsigned key) {
    if (key >= kKeys) return 0;
    return states[key].load();
}

namespace frame {

void PressHardkey(int key) {
    SetState(key, 1);
}
void ReleaseHardkey(int key) {
    SetState(key, 0);
}

void ResetHardkeys() {
    for (unsigned i = 0; i < kKeys; ++i) {
        callbacks[i].store(nullptr);
        states[i].store(0);
    }
}

PanelSetup SimulationSetup(int xSize, int ySize, int magnification) {
    PanelSetup s;
    if (xSize != LCD_XSIZE || ySize != LCD_YSIZE || magnification != 1) return s;
    s.lcdPlaced = true;
    s.lcdX = 89;
    s.lcdY = 36;
    s.transparentColor = 0xFF0000;
    s.lightShade = 0xF0FAFA;
    return s;
}

} // namespace frame
