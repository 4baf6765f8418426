// Cost of one pass of the main loop (without its 100 ms of kit time) and of a
// full-screen repaint, with the unit started as at power-on.
#include "core/MainTask.h"
#include "core/kit/GUI.h"
#include "core/kit/WM.h"

#include <benchmark/benchmark.h>

namespace {

int virtualNow = 0;
int VirtualTime() {
    return virtualNow;
}
void VirtualDelay(int ms) {
    virtualNow += ms;
}

void StartOnce() {
    static bool started = false;
    if (started) return;
    GUI_TIMEBASE tb{VirtualTime, VirtualDelay};
    GUI_X_SetTimeBase(&tb);
    StartUnit();
    started = true;
}

void BM_LoopPass(benchmark::State& state) {
    StartOnce();
    PassCounters c;
    for (auto _ : state) RunPass(c, 0);
}
BENCHMARK(BM_LoopPass)->Unit(benchmark::kMicrosecond);

void BM_FullScreenRepaint(benchmark::State& state) {
    StartOnce();
    for (auto _ : state) {
        GUI_RECT all{0, 0, static_cast<I16>(LCD_GetXSize() - 1),
                     static_cast<I16>(LCD_GetYSize() - 1)};
        WM_InvalidateArea(&all);
        GUI_Exec();
    }
}
BENCHMARK(BM_FullScreenRepaint)->Unit(benchmark::kMicrosecond);

} // namespace
