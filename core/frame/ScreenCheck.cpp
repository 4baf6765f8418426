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

// Every text a dump quotes, as it stands between the quotes (escapes kept).
std::vector<std::string> QuotedTexts(const std::string& dump) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < dump.size(); ++i) {
        if (dump[i] != '"') continue;
        size_t j = i + 1;
        while (j < dump.size() && dump[j] != '"' && dump[j] != '\n') j += dump[j] == '\\' ? 2 : 1;
        if (j >= dump.size() || dump[j] != '"') break;
        texts.push_back(dump.substr(i + 1, j - i - 1));
        // Continues after the closing quote, which would otherwise be taken for the next opening
        // one.
        i = j;
    }
    return texts;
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
    const std::vector<std::string> texts = QuotedTexts(dump);
    // Whole texts are compared: "Menu" does not match a shown "Menu 1".
    const bool shown = std::find(texts.begin(), texts.end(), ev.text) != texts.end();
    const bool wanted = ev.kind == ScriptEvent::Expect;
    if (shown == wanted) return "";
    std::string why = "script line " + std::to_string(ev.line) + ": " +
                      (wanted ? "expect" : "expect-not") + " \"" + ev.text + "\" failed at pass " +
                      std::to_string(pass);
    if (!wanted) return why + ": it is on the screen";
    // The nearest texts on the screen, nearest first.
    std::vector<std::pair<size_t, std::string>> near;
    for (const std::string& t : texts) near.emplace_back(Distance(ev.text, t), t);
    std::sort(near.begin(), near.end());
    // Sorting has put equal pairs side by side, so this leaves each text once and the three
    // suggestions differ.
    near.erase(std::unique(near.begin(), near.end()), near.end());
    why += ": not on the screen";
    if (!near.empty()) why += "; nearest:";
    for (size_t i = 0; i < near.size() && i < 3; ++i) why += " \"" + near[i].second + "\"";
    return why;
}

} // namespace frame
