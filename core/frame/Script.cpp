// The headless frame's key script: one command a line, addressed by pass.
#include "core/frame/FrameInternal.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace frame {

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

} // namespace

bool ParseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error,
                 const std::string& baseDir) {
    events.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    int offPass = 0;
    int previousPass = 0;
    auto fail = [&](const std::string& why) {
        error = "script line " + std::to_string(lineNo) + ": " + why + ": " + line;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w;
        bool quoted = false; // the last word stood in double quotes
        if (!SplitWords(line, w, quoted)) return fail("a quoted text is not closed");
        if (w.empty()) continue;
        ScriptEvent ev;
        ev.line = lineNo;
        // "+N": N passes after the previous command.
        const bool relative = w[0].front() == '+';
        if (!ParseInt(w[0], ev.pass) || ev.pass < (relative ? 0 : 1) || ev.pass > 100000000) {
            return fail("the pass must be a number from 1, or +N");
        }
        if (relative) ev.pass += previousPass;
        if (ev.pass < 1 || ev.pass > 100000000) return fail("the pass must be a number from 1");
        previousPass = ev.pass;
        if (w.size() < 2) return fail("a command is missing");
        const std::string& cmd = w[1];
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
            if (!ParseInt(w[3], ev.value) || ev.value == 0 || ev.value < -1000 || ev.value > 1000) {
                return fail("the detent count must be a non-zero number from -1000 to 1000");
            }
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
        } else if (cmd == "expect" || cmd == "expect-not") {
            ev.kind = cmd == "expect" ? ScriptEvent::Expect : ScriptEvent::ExpectNot;
            if (w.size() != 3 || !quoted) return fail("'" + cmd + "' takes one text in quotes");
            ev.text = w[2];
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        if (quoted && ev.kind != ScriptEvent::Expect && ev.kind != ScriptEvent::ExpectNot) {
            return fail("only 'expect' and 'expect-not' take a quoted text");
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
