// Fuzz target: the headless frame's key-script parser.
#include "core/frame/FrameInternal.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<frame::ScriptEvent> events;
    std::string error;
    if (frame::ParseScript(text, events, error)) {
        // A good script always ends with the off key and is ordered by pass.
        bool off = false;
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].kind == frame::ScriptEvent::Off) off = true;
            if (i > 0 && events[i - 1].pass > events[i].pass) __builtin_trap();
        }
        if (!off) __builtin_trap();
    } else if (error.find("script line ") != 0) {
        __builtin_trap();
    }
    return 0;
}
