// The screen dump as the frame writes it, and the script's checks against it.
#include "core/frame/FrameInternal.h"
#include "core/kit/WM.h"

#include <algorithm>
#include <atomic>
#include <sstream>

namespace {

// Builds the text dump of the screen and checks a script's expectations against such a dump.
// ScreenDump puts the pass, the application's header lines and a visible cursor's position before
// the text of WM_DumpScreen. CheckScreen collects the quoted texts of a dump, looks for an exact
// match and, when an expected text is missing, ranks the others by edit distance. The header
// callback is the state kept between calls, atomic because it may be set and used on different
// threads.
std::atomic<SIM_DUMP_HEADER*> dumpHeader{nullptr};

// Every text a dump quotes, as it stands between the quotes (escapes kept): those of the lines
// the dump marks covered (a window or a string under another window) apart from the others.
void QuotedTexts(const std::string& dump, std::vector<std::string>& visible,
                 std::vector<std::string>& covered) {
    static const std::string kCovered = " covered";
    for (size_t start = 0; start < dump.size();) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        const std::string line = dump.substr(start, end - start);
        start = end + 1;
        const bool hidden =
            line.size() >= kCovered.size() &&
            line.compare(line.size() - kCovered.size(), kCovered.size(), kCovered) == 0;
        std::vector<std::string>& texts = hidden ? covered : visible;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '"') continue;
            size_t j = i + 1;
            while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
            if (j >= line.size()) break;
            texts.push_back(line.substr(i + 1, j - i - 1));
            i = j;
        }
    }
}

// The number of single-character edits from a to b (both cut to 200 characters).
size_t Distance(const std::string& a0, const std::string& b0) {
    const std::string a = a0.substr(0, 200), b = b0.substr(0, 200);
    // One row of the edit distance table, overwritten for each character of a; `diagonal` saves
    // the value of the previous row that the overwrite would lose. "cat" to "cut" gives 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

} // namespace

void SIM_SetDumpHeader(SIM_DUMP_HEADER* header) {
    dumpHeader = header;
}

namespace frame {

std::string ScreenDump(int pass) {
    std::string out = "# screen at the end of pass " + std::to_string(pass) + "\n";
    // Loaded once, so the pointer tested is the pointer called.
    if (SIM_DUMP_HEADER* header = dumpHeader.load()) out += header();
    if (GUI_CURSOR_IsVisible()) {
        int x, y;
        GUI_CURSOR_GetPosition(&x, &y);
        out += "CURSOR " + std::to_string(x) + "," + std::to_string(y) + "\n";
    }
    return out + WM_DumpScreen();
}

std::string CheckScreen(const ScriptEvent& ev, const std::string& dump, int pass) {
    std::vector<std::string> texts, covered;
    QuotedTexts(dump, texts, covered);
    auto has = [&](const std::vector<std::string>& in) {
        return std::find(in.begin(), in.end(), ev.text) != in.end();
    };
    // expect and expect-not look at what can be seen; expect-covered at what a window hides.
    const bool covering = ev.kind == ScriptEvent::ExpectCovered;
    const bool shown = covering ? has(covered) : has(texts);
    const bool wanted = ev.kind != ScriptEvent::ExpectNot;
    if (shown == wanted) return "";
    const char* command = covering ? "expect-covered" : wanted ? "expect" : "expect-not";
    std::string why = "script line " + std::to_string(ev.line) + ": " + command + " \"" + ev.text +
                      "\" failed at pass " + std::to_string(pass);
    if (!wanted) return why + ": it is on the screen";
    if (covering)
        return why + (has(texts) ? ": it is on the screen, not covered" : ": it is not there");
    if (has(covered)) return why + ": it is covered by a window above it";
    // The nearest texts on the screen, nearest first.
    std::vector<std::pair<size_t, std::string>> near;
    for (const std::string& t : texts) near.emplace_back(Distance(ev.text, t), t);
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    why += ": not on the screen";
    if (!near.empty()) why += "; nearest:";
    for (size_t i = 0; i < near.size() && i < 3; ++i) why += " \"" + near[i].second + "\"";
    return why;
}

} // namespace frame
