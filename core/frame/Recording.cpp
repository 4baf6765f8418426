// Recordings: the keys a frame delivered to the application, pass by pass, written as a key
// script (the window's --record, the page's "Record"). The headless frame delivers a script's
// events at the top of their pass, where the recording frames delivered the keys, so a
// recording replayed headless gives the same screens.
#include "core/frame/FrameInternal.h"

namespace frame {

namespace {

bool IsTurn(int key) {
    return key == SIM_KEY_TURN_A_PLUS || key == SIM_KEY_TURN_A_MINUS ||
           key == SIM_KEY_TURN_B_PLUS || key == SIM_KEY_TURN_B_MINUS;
}

bool FirstAxis(int key) {
    return key == SIM_KEY_TURN_A_PLUS || key == SIM_KEY_TURN_A_MINUS;
}

int Detent(int key) {
    return key == SIM_KEY_TURN_A_PLUS || key == SIM_KEY_TURN_B_PLUS ? 1 : -1;
}

} // namespace

std::string RecordedLines(int pass, const std::vector<HardkeyChange>& keys) {
    const std::string p = std::to_string(pass);
    std::string lines;
    int turnKey = -1, turns = 0;
    auto flush = [&] {
        if (turnKey >= 0 && turns != 0)
            lines += p + " turn " + (FirstAxis(turnKey) ? "a " : "b ") + (turns > 0 ? "+" : "") +
                     std::to_string(turns) + "\n";
        turnKey = -1;
        turns = 0;
    };
    for (const HardkeyChange& k : keys) {
        if (!k.down) continue;
        if (IsTurn(k.key)) {
            if (turnKey >= 0 && FirstAxis(turnKey) != FirstAxis(k.key)) flush();
            turnKey = k.key;
            turns += Detent(k.key);
            continue;
        }
        flush();
        if (k.key >= SIM_KEY_SOFT1 && k.key <= SIM_KEY_SOFT4)
            lines += p + " key " + std::to_string(k.key + 1) + "\n";
        else if (k.key == SIM_KEY_PUSH)
            lines += p + " push\n";
        // The off key ends a recording with a line of its own (a frame may see it more than
        // once while the unit shuts down).
    }
    flush();
    return lines;
}

std::string OptionLine(const std::string& name, const std::string& value) {
    std::string line = "option " + name;
    if (value.empty()) return line;
    line += " \"";
    for (char c : value) {
        if (c == '"' || c == '\\') line += '\\';
        line += c;
    }
    return line + "\"";
}

std::string RecordingHeader(const char* recordedBy) {
    std::string header = std::string("# key script recorded by ") + recordedBy +
                         "; replay it with\n# nx320 --headless --script FILE (its \"option\" lines "
                         "start the run it recorded)\n";
    for (const auto& [name, value] : RecordedOptions()) header += OptionLine(name, value) + "\n";
    return header;
}

std::string RecordedControlLine(int pass, int control, int value) {
    return std::to_string(pass) + (control == SIM_CONTROL_BANK ? " bank " : " airspeed ") +
           std::to_string(value) + "\n";
}

} // namespace frame
