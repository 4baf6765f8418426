// The headless frame's key script: one command a line, addressed by pass.
#include "core/frame/FrameInternal.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

namespace {

bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

// Splits a line into words; `#` outside quotes starts a comment. A word in double quotes is
// kept as written between them (escapes and all, as a dump writes its texts), so that it
// compares with a dump's quoted text as it stands; `quoted` tells whether the last word was one.
bool SplitWords(const std::string& line, std::vector<std::string>& words, bool& quoted) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            size_t j = i + 1;
            while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
            if (j >= line.size()) return false;
            words.push_back(line.substr(i + 1, j - i - 1));
            quoted = true;
            i = j + 1;
        } else {
            size_t j = line.find_first_of(" \t#\"", i);
            if (j == std::string::npos) j = line.size();
            words.push_back(line.substr(i, j - i));
            quoted = false;
            i = j;
        }
    }
    return true;
}

// The frame's replay keys as a script names them.
struct ReplayWord {
    const char* word;
    int key;
};
constexpr ReplayWord kReplayWords[] = {
    {"slower", SIM_REPLAY_SLOWER},
    {"faster", SIM_REPLAY_FASTER},
    {"pause", SIM_REPLAY_PAUSE},
};

// What one input event puts into the key latches of its pass, for the warnings about inputs
// that share a pass: the dispatcher takes one event a pass (a soft key before a push before the
// first axis before the second), a second soft key replaces the first, turns on one axis add up.
const char* InputName(frame::ScriptEvent::Kind k) {
    switch (k) {
    case frame::ScriptEvent::Key: return "a soft key";
    case frame::ScriptEvent::Push: return "a push";
    case frame::ScriptEvent::TurnA: return "a turn on axis a";
    case frame::ScriptEvent::TurnB: return "a turn on axis b";
    default: return "";
    }
}

} // namespace

namespace frame {

bool ParseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error,
                 const std::string& baseDir, std::vector<std::string>* warnings) {
    events.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    int offPass = 0;
    int previousPass = 0;
    int highestPass = 0, highestLine = 0;
    auto fail = [&](const std::string& why) {
        error = "script line " + std::to_string(lineNo) + ": " + why + ": " + line;
        return false;
    };
    auto warn = [&](const std::string& why) {
        if (warnings) warnings->push_back("script line " + std::to_string(lineNo) + ": " + why);
    };
    // The latched inputs of each pass so far: the first line of each kind, and the turns' sums.
    struct PassInputs {
        int firstLine = 0;
        ScriptEvent::Kind firstKind = ScriptEvent::Key;
        int turnA = 0, turnB = 0;
    };
    std::map<int, PassInputs> inputs;
    int appCommandCount = 0;
    const SIM_SCRIPT_COMMAND* appCommands = ScriptCommands(&appCommandCount);
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w;
        bool quoted = false; // the last word stood in double quotes
        if (!SplitWords(line, w, quoted)) return fail("a quoted text is not closed");
        if (w.empty()) continue;
        // The run's options, read by the program before the frame starts.
        if (w[0] == "option") continue;
        ScriptEvent ev;
        ev.line = lineNo;
        // "+N": N passes after the previous command.
        const bool relative = w[0].front() == '+';
        const std::string range =
            "the pass must be a number from 1 to " + std::to_string(kMaxScriptPass) + ", or +N";
        if (!ParseInt(w[0], ev.pass) || ev.pass < (relative ? 0 : 1) || ev.pass > kMaxScriptPass)
            return fail(range);
        if (relative) ev.pass += previousPass;
        if (ev.pass < 1 || ev.pass > kMaxScriptPass) return fail(range);
        if (ev.pass < highestPass) {
            warn("pass " + std::to_string(ev.pass) + " comes after pass " +
                 std::to_string(highestPass) + " (line " + std::to_string(highestLine) +
                 "): the lines are taken in the order of their passes");
        } else {
            highestPass = ev.pass;
            highestLine = lineNo;
        }
        previousPass = ev.pass;
        if (w.size() < 2) return fail("a command is missing");
        const std::string& cmd = w[1];
        const bool textCommand = cmd == "expect" || cmd == "expect-not" || cmd == "expect-covered";
        int appIndex = -1;
        for (int i = 0; i < appCommandCount; ++i)
            if (cmd == appCommands[i].name) appIndex = i;
        if (cmd == "key") {
            ev.kind = ScriptEvent::Key;
            if (w.size() != 3 || !ParseInt(w[2], ev.value) || ev.value < 1 || ev.value > 4) {
                return fail("'key' takes a soft key number 1 to 4");
            }
        } else if (cmd == "push" || cmd == "off") {
            ev.kind = cmd == "push" ? ScriptEvent::Push : ScriptEvent::Off;
            if (w.size() != 2) return fail("'" + cmd + "' takes no argument");
        } else if (cmd == "turn") {
            if (w.size() != 4 || (w[2] != "a" && w[2] != "b")) {
                return fail("'turn' takes an axis a or b and a signed count");
            }
            ev.kind = w[2] == "a" ? ScriptEvent::TurnA : ScriptEvent::TurnB;
            if (!ParseInt(w[3], ev.value) || ev.value == 0 || ev.value < -kMaxDetentsPerPass ||
                ev.value > kMaxDetentsPerPass) {
                return fail("the detent count must be a non-zero number from -127 to 127 (the "
                            "knob's latch holds 127 detents a pass: turn further over several "
                            "passes)");
            }
        } else if (cmd == "replay") {
            ev.kind = ScriptEvent::Replay;
            ev.value = 0;
            for (const ReplayWord& r : kReplayWords)
                if (w.size() == 3 && w[2] == r.word) ev.value = r.key;
            if (ev.value == 0) return fail("'replay' takes slower, faster or pause");
        } else if (cmd == "bank" || cmd == "airspeed") {
            const bool bank = cmd == "bank";
            ev.kind = bank ? ScriptEvent::Bank : ScriptEvent::Airspeed;
            const int lo = bank ? -60 : 70, hi = bank ? 60 : 200;
            if (w.size() != 3 || !ParseInt(w[2], ev.value) || ev.value < lo || ev.value > hi) {
                return fail(bank ? "'bank' takes degrees from -60 to 60"
                                 : "'airspeed' takes km/h from 70 to 200");
            }
        } else if (cmd == "shot" || cmd == "panel" || cmd == "dump") {
            ev.kind = cmd == "shot"    ? ScriptEvent::Shot
                      : cmd == "panel" ? ScriptEvent::Panel
                                       : ScriptEvent::Dump;
            if (w.size() != 3) return fail("'" + cmd + "' takes one file name");
            ev.file = w[2];
            if (!baseDir.empty() && ev.file.front() != '/') ev.file = baseDir + "/" + ev.file;
        } else if (textCommand) {
            ev.kind = cmd == "expect"       ? ScriptEvent::Expect
                      : cmd == "expect-not" ? ScriptEvent::ExpectNot
                                            : ScriptEvent::ExpectCovered;
            if (w.size() != 3 || !quoted) return fail("'" + cmd + "' takes one text in quotes");
            ev.text = w[2];
        } else if (appIndex >= 0) {
            const SIM_SCRIPT_COMMAND& c = appCommands[appIndex];
            ev.kind = ScriptEvent::Command;
            ev.value = appIndex;
            if (c.argument == SIM_SCRIPT_NO_ARGUMENT && w.size() != 2)
                return fail("'" + cmd + "' takes no argument");
            if (c.argument == SIM_SCRIPT_TEXT) {
                if (w.size() != 3 || !quoted) return fail("'" + cmd + "' takes one text in quotes");
                ev.text = w[2];
            }
            if (c.argument == SIM_SCRIPT_NUMBER &&
                (w.size() != 3 || quoted || !ParseInt(w[2], ev.number) || ev.number < c.minNumber ||
                 ev.number > c.maxNumber)) {
                return fail("'" + cmd + "' takes a number from " + std::to_string(c.minNumber) +
                            " to " + std::to_string(c.maxNumber));
            }
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        const bool takesText =
            textCommand || (appIndex >= 0 && appCommands[appIndex].argument == SIM_SCRIPT_TEXT);
        if (quoted && !takesText) {
            return fail("only 'expect', 'expect-not', 'expect-covered' and the commands of a "
                        "text take a quoted text");
        }
        // Inputs that share a pass reach the dispatcher as the latches hold them.
        if (ev.kind <= ScriptEvent::TurnB) {
            PassInputs& p = inputs[ev.pass];
            int& turn = ev.kind == ScriptEvent::TurnA ? p.turnA : p.turnB;
            if (ev.kind == ScriptEvent::TurnA || ev.kind == ScriptEvent::TurnB) {
                turn += ev.value;
                if (turn < -kMaxDetentsPerPass || turn > kMaxDetentsPerPass) {
                    return fail("the turns of pass " + std::to_string(ev.pass) +
                                " on one axis add up to " + std::to_string(turn) +
                                " detents, more than the knob's latch holds (127)");
                }
            }
            if (p.firstLine == 0) {
                p.firstLine = lineNo;
                p.firstKind = ev.kind;
            } else {
                const bool adds = ev.kind == p.firstKind &&
                                  (ev.kind == ScriptEvent::TurnA || ev.kind == ScriptEvent::TurnB);
                warn(std::string(InputName(ev.kind)) + " in pass " + std::to_string(ev.pass) +
                     ", which has " + InputName(p.firstKind) + " (line " +
                     std::to_string(p.firstLine) + ") already: " +
                     (adds ? "the detents add up"
                      : ev.kind == ScriptEvent::Key && p.firstKind == ScriptEvent::Key
                          ? "the later soft key replaces the earlier"
                          : "the unit takes one input a pass (a soft key, then a push, then "
                            "axis a, then axis b); the others wait for later passes"));
            }
        }
        if (ev.kind == ScriptEvent::Off && (!offPass || ev.pass < offPass)) offPass = ev.pass;
        events.push_back(ev);
    }
    // Input for a pass after the first off would never be seen, whichever line
    // comes first in the file.
    for (const ScriptEvent& ev : events) {
        bool input = ev.IsInput();
        if (offPass && input && ev.pass > offPass) {
            std::istringstream again(text);
            for (lineNo = 0; lineNo < ev.line && std::getline(again, line);) ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return fail("input after the unit was switched off at pass " + std::to_string(offPass));
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.pass < b.pass; });
    bool hasOff = std::any_of(events.begin(), events.end(),
                              [](const ScriptEvent& e) { return e.kind == ScriptEvent::Off; });
    if (!hasOff) {
        ScriptEvent off;
        off.kind = ScriptEvent::Off;
        off.pass = events.empty() ? 1 : events.back().pass;
        off.line = lineNo + 1;
        events.push_back(off);
    }
    return true;
}

} // namespace frame

bool SIM_ReadScriptOptions(const std::string& scriptText, const std::vector<std::string>& allowed,
                           const std::vector<std::string>& flags,
                           std::vector<std::string>* arguments, std::string* error) {
    std::istringstream in(scriptText);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "script line " + std::to_string(lineNo) + ": " + why + ": " + line;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w;
        bool quoted = false;
        if (!SplitWords(line, w, quoted)) return fail("a quoted text is not closed");
        if (w.empty() || w[0] != "option") continue;
        if (w.size() < 2 || std::find(allowed.begin(), allowed.end(), w[1]) == allowed.end())
            return fail("'option' takes one of the run's options a recording keeps");
        const bool flag = std::find(flags.begin(), flags.end(), w[1]) != flags.end();
        if (flag ? w.size() != 2 : (w.size() != 3 || !quoted))
            return fail(flag ? "'option " + w[1] + "' takes no value"
                             : "'option " + w[1] + "' takes one value in quotes");
        if (arguments) {
            arguments->push_back(w[1]);
            if (!flag) {
                // The value as the recording wrote it: `\"` and `\\` stand for " and \.
                std::string value;
                for (size_t i = 0; i < w[2].size(); ++i) {
                    if (w[2][i] == '\\' && i + 1 < w[2].size()) ++i;
                    value += w[2][i];
                }
                arguments->push_back(value);
            }
        }
    }
    return true;
}
