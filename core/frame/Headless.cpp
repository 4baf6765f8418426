// The headless frame: the application task runs on its own thread with a
// virtual clock, in lock-step with the frame thread, which delivers the
// script's key events at the top of each pass and takes pictures and dumps of
// the screen as it is at the end of a pass. The same script always gives the
// same pictures.
#include "core/frame/FrameInternal.h"
#include "core/kit/WM.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include <zlib.h>

namespace {

std::mutex mutex;
std::condition_variable changed;
enum class Phase { Running, AtPass, Done };
Phase phase = Phase::Running;
bool headless = false;
int passNumber = 0;
// The first pass at which the task waits for the frame thread: the next pass with script input,
// or the pass after one whose screen the script looks at. Passes before it run without the
// hand-over between the two threads, which would otherwise cost more than the pass itself.
int holdAt = 0;
SIM_PASS_HOOK* passHook = nullptr;
// The application's script commands of the pass the task is about to run, handed over by the
// frame thread, and what they answered (under the mutex).
std::vector<frame::ScriptEvent> pendingCommands;
std::vector<std::string> commandErrors;
frame::HashMode hashMode = frame::HashMode::None;

// The virtual clock belongs to the application thread only.
int virtualTime = 0;
int VirtualGetTime() {
    return virtualTime;
}
void VirtualDelay(int ms) {
    virtualTime += ms > 0 ? ms : 0;
}

// One CRC-32 of the LCD as the panel shows it (a byte a pixel, 1 light and 0 dark), on standard
// output: "pass P crc32 XXXXXXXX", and the dump's file after it for a dump.
void PrintHash(int pass, const std::string& dump = "") {
    uint8_t lcd[LCD_XSIZE * LCD_YSIZE];
    GUI_X_Snapshot(lcd);
    const unsigned long crc = crc32(crc32(0L, Z_NULL, 0), lcd, sizeof lcd);
    std::printf("pass %d crc32 %08lx%s%s\n", pass, crc, dump.empty() ? "" : " dump ", dump.c_str());
    std::fflush(stdout);
}

bool TakeOutput(const frame::ScriptEvent& ev, int pass, std::string& error) {
    if (ev.kind == frame::ScriptEvent::Expect || ev.kind == frame::ScriptEvent::ExpectNot ||
        ev.kind == frame::ScriptEvent::ExpectCovered) {
        std::string failed = frame::CheckScreen(ev, frame::ScreenDump(pass), pass);
        if (!failed.empty()) error += (error.empty() ? "" : "\n") + failed;
        return failed.empty();
    }
    uint8_t lcd[LCD_XSIZE * LCD_YSIZE];
    GUI_X_Snapshot(lcd);
    bool ok = true;
    switch (ev.kind) {
    case frame::ScriptEvent::Shot: ok = frame::WriteLcdPng(ev.file, lcd); break;
    case frame::ScriptEvent::Panel: {
        frame::PanelSetup setup = frame::SimulationSetup(LCD_GetXSize(), LCD_GetYSize(), 1);
        ok = frame::WriteRgbPng(ev.file, frame::RenderPanel(setup, lcd, nullptr));
        break;
    }
    case frame::ScriptEvent::Dump: {
        std::ofstream out(ev.file, std::ios::binary);
        out << frame::ScreenDump(pass);
        ok = static_cast<bool>(out);
        if (hashMode == frame::HashMode::Dumps) PrintHash(pass, ev.file);
        break;
    }
    default: break;
    }
    if (!ok) {
        error += (error.empty() ? "" : "\n") + std::string("cannot write ") + ev.file +
                 " (script line " + std::to_string(ev.line) + ")";
    }
    return ok;
}

void Turn(int plusKey, int minusKey, int count) {
    int key = count > 0 ? plusKey : minusKey;
    for (int i = 0; i < (count > 0 ? count : -count); ++i) {
        frame::PressHardkey(key);
        frame::ReleaseHardkey(key);
    }
}

void DeliverInput(const frame::ScriptEvent& ev) {
    switch (ev.kind) {
    case frame::ScriptEvent::Key:
        frame::PressHardkey(SIM_KEY_SOFT1 + ev.value - 1);
        frame::ReleaseHardkey(SIM_KEY_SOFT1 + ev.value - 1);
        break;
    case frame::ScriptEvent::Push:
        frame::PressHardkey(SIM_KEY_PUSH);
        frame::ReleaseHardkey(SIM_KEY_PUSH);
        break;
    case frame::ScriptEvent::TurnA:
        Turn(SIM_KEY_TURN_A_PLUS, SIM_KEY_TURN_A_MINUS, ev.value);
        break;
    case frame::ScriptEvent::TurnB:
        Turn(SIM_KEY_TURN_B_PLUS, SIM_KEY_TURN_B_MINUS, ev.value);
        break;
    case frame::ScriptEvent::Replay: SIM_LatchReplayKey(ev.value); break;
    case frame::ScriptEvent::Command: pendingCommands.push_back(ev); break; // under the mutex
    case frame::ScriptEvent::Bank:
    case frame::ScriptEvent::Airspeed:
        SIM_PostControl(SIM_CONTROL{ev.kind == frame::ScriptEvent::Bank ? SIM_CONTROL_BANK
                                                                        : SIM_CONTROL_AIRSPEED,
                                    ev.value, false});
        break;
    case frame::ScriptEvent::Off:
        frame::PressHardkey(SIM_KEY_OFF);
        frame::ReleaseHardkey(SIM_KEY_OFF);
        break;
    default: break;
    }
}

// The application's commands of this pass, on the application's thread.
void RunCommands() {
    std::vector<frame::ScriptEvent> commands;
    {
        std::lock_guard<std::mutex> lock(mutex);
        commands.swap(pendingCommands);
    }
    if (commands.empty()) return;
    int count = 0;
    const SIM_SCRIPT_COMMAND* table = frame::ScriptCommands(&count);
    for (const frame::ScriptEvent& ev : commands) {
        if (!table || ev.value < 0 || ev.value >= count) continue;
        const std::string why = table[ev.value].run(ev.text, ev.number);
        if (why.empty()) continue;
        std::lock_guard<std::mutex> lock(mutex);
        commandErrors.push_back("script line " + std::to_string(ev.line) + ": " +
                                table[ev.value].name + " at pass " + std::to_string(ev.pass) +
                                ": " + why);
    }
}

bool IsOutput(const frame::ScriptEvent& ev) {
    return !ev.IsInput();
}

// The next pass after `pass` at which the frame thread has work, for the events from `next` on
// (sorted by pass): an input is delivered at its own pass, a picture or check of a pass is taken
// when the next one begins. INT_MAX when nothing is left.
int NextHold(const std::vector<frame::ScriptEvent>& events, size_t next, int pass) {
    int hold = INT_MAX;
    for (size_t i = next; i < events.size() && events[i].pass <= hold; ++i) {
        const frame::ScriptEvent& ev = events[i];
        int at = IsOutput(ev) ? ev.pass + 1 : (ev.pass > pass ? ev.pass : INT_MAX);
        hold = std::min(hold, at);
    }
    return hold;
}

} // namespace

void SIM_BeginPass(void) {
    int pass;
    bool window;
    {
        std::unique_lock<std::mutex> lock(mutex);
        pass = ++passNumber;
        window = !headless;
        if (headless && pass >= holdAt) {
            phase = Phase::AtPass;
            changed.notify_all();
            changed.wait(lock, [] { return phase == Phase::Running; });
        }
    }
    if (window) frame::DeliverWindowInput(pass);
    if (!window) {
        // The screen as the previous pass left it.
        if (hashMode == frame::HashMode::Passes && pass > 1) PrintHash(pass - 1);
        RunCommands();
    }
    if (passHook) passHook(pass);
}

void frame::SetHeadlessHash(HashMode mode) {
    hashMode = mode;
}

int frame::CurrentPass() {
    std::lock_guard<std::mutex> lock(mutex);
    return passNumber;
}

void SIM_SetPassHook(SIM_PASS_HOOK* hook) {
    passHook = hook;
}

int SIM_RunHeadless(const std::string& scriptText, SIM_MAINTASK* mainTask, std::string* error) {
    std::vector<frame::ScriptEvent> events;
    std::string why;
    if (!frame::ParseScript(scriptText, events, why)) {
        if (error) *error = why;
        return 2;
    }
    return frame::RunHeadless(events, mainTask, error);
}

int frame::RunHeadless(const std::vector<ScriptEvent>& events, SIM_MAINTASK* mainTask,
                       std::string* error) {
    std::string why;
    frame::ResetHardkeys();
    virtualTime = 0;
    SIM_SetFixedDay(kSimHeadlessDay);
    GUI_TIMEBASE tb{VirtualGetTime, VirtualDelay};
    GUI_X_SetTimeBase(&tb);
    {
        std::lock_guard<std::mutex> lock(mutex);
        headless = true;
        phase = Phase::Running;
        passNumber = 0;
        holdAt = 0;
        pendingCommands.clear();
        commandErrors.clear();
    }
    int taskResult = 0;
    std::thread task;
    try {
        task = std::thread([mainTask, &taskResult] {
            const int rc = mainTask();
            std::lock_guard<std::mutex> lock(mutex);
            taskResult = rc;
            phase = Phase::Done;
            changed.notify_all();
        });
    } catch (const std::system_error& e) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            headless = false;
        }
        GUI_X_SetTimeBase(nullptr);
        if (error) *error = std::string("cannot start the application task: ") + e.what();
        return 3;
    }

    size_t next = 0; // first event not yet handled
    bool ok = true;
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [] { return phase != Phase::Running; });
        if (phase == Phase::Done) break;
        int pass = passNumber;
        // Pictures of earlier passes: the screen is as the previous pass left it.
        while (next < events.size() && events[next].pass < pass) {
            if (IsOutput(events[next])) ok = TakeOutput(events[next], pass - 1, why) && ok;
            ++next;
        }
        // Input of this pass, seen by this pass's input dispatch; pictures of
        // this pass wait for its end.
        for (size_t i = next; i < events.size() && events[i].pass == pass; ++i) {
            if (!IsOutput(events[i])) DeliverInput(events[i]);
        }
        holdAt = NextHold(events, next, pass);
        phase = Phase::Running;
        changed.notify_all();
    }
    task.join();
    // The screen is as the last pass the task ran left it.
    const int lastPass = passNumber;
    if (hashMode == frame::HashMode::Passes && lastPass >= 1) PrintHash(lastPass);
    for (; next < events.size(); ++next) {
        if (IsOutput(events[next])) ok = TakeOutput(events[next], lastPass, why) && ok;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        headless = false;
        for (const std::string& e : commandErrors) why += (why.empty() ? "" : "\n") + e;
        if (!commandErrors.empty()) ok = false;
        commandErrors.clear();
        pendingCommands.clear();
    }
    GUI_X_SetTimeBase(nullptr);
    if (!ok && error) *error = why;
    // A task that had to stop answers its own code (it said why).
    if (taskResult != 0) return taskResult;
    return ok ? 0 : 1;
}
