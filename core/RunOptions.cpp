#include "core/RunOptions.h"

#include "core/StateFile.h"
#include "core/UnitOptions.h"
#include "core/frame/SIM.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// How a recording keeps an option's value.
enum class Kept {
    Flag,   // no value
    Text,   // as given
    Path,   // a file or folder, made absolute (the replay may start elsewhere)
    Source, // --nmea: a file made absolute, "script" as it is; a live stream cannot be kept
    State,  // --state DIR: a copy of DIR's kept state beside the recording, as --state-from
};

struct RunOption {
    const char* name;
    Kept kept;
};

// The options a recording keeps and a script's "option" lines may set, one row each.
constexpr RunOption kRunOptions[] = {
    {"--data", Kept::Path},   {"--waypoints", Kept::Path},  {"--airspace", Kept::Path},
    {"--igc", Kept::Path},    {"--nmea", Kept::Source},     {"--speed", Kept::Text},
    {"--fly", Kept::Flag},    {"--wind", Kept::Text},       {"--thermals", Kept::Text},
    {"--state", Kept::State}, {"--state-from", Kept::Path},
};

const RunOption* Find(const std::string& name) {
    for (const RunOption& o : kRunOptions)
        if (name == o.name) return &o;
    return nullptr;
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

bool LiveStream(const std::string& v) {
    return v == "-" || v.rfind("tcp:", 0) == 0 || v.rfind("udp:", 0) == 0;
}

std::string startStateFolder; // the copy --state-from made, removed at the end

} // namespace

std::vector<std::pair<std::string, std::string>> RecordedRunOptions(int argc, char** argv,
                                                                    const std::string& recordPath) {
    std::vector<std::pair<std::string, std::string>> kept;
    bool fresh = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--fresh") == 0) fresh = true;
    for (int i = 1; i < argc; ++i) {
        const RunOption* o = Find(argv[i]);
        if (!o) continue;
        if (o->kept == Kept::Flag) {
            kept.emplace_back(o->name, "");
            continue;
        }
        if (i + 1 >= argc) break;
        const std::string value = argv[++i];
        switch (o->kept) {
        case Kept::Text: kept.emplace_back(o->name, value); break;
        case Kept::Path: kept.emplace_back(o->name, Absolute(value)); break;
        case Kept::Source:
            if (LiveStream(value)) {
                std::fprintf(stderr,
                             "nx320: %s %s is a live stream: the recording cannot replay it\n",
                             o->name, value.c_str());
            } else {
                kept.emplace_back(o->name, value == "script" ? value : Absolute(value));
            }
            break;
        case Kept::State: {
            // The state the run starts from; with --fresh, or without a kept state, the run
            // starts from the built-in settings, as a replay without any state does.
            const std::filesystem::path file = std::filesystem::path(value) / kStateFileName;
            std::error_code ec;
            if (fresh || !std::filesystem::is_regular_file(file, ec)) break;
            const std::string copy = Absolute(recordPath + ".state");
            std::filesystem::copy_file(file, copy,
                                       std::filesystem::copy_options::overwrite_existing, ec);
            if (ec) {
                std::fprintf(stderr, "nx320: cannot copy the kept state to %s: %s\n", copy.c_str(),
                             ec.message().c_str());
                break;
            }
            kept.emplace_back("--state-from", copy);
            break;
        }
        case Kept::Flag: break;
        }
    }
    return kept;
}

int AddScriptOptions(int& argc, char**& argv, std::vector<std::string>& storage,
                     std::vector<char*>& pointers) {
    bool headless = false;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) script = argv[i + 1];
    }
    if (!headless || script.empty()) return -1;
    std::error_code ec;
    if (std::filesystem::is_directory(script, ec)) return -1; // the frame says why
    std::ifstream in(script, std::ios::binary);
    if (!in) return -1;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> allowed, flags, arguments;
    for (const RunOption& o : kRunOptions) {
        allowed.push_back(o.name);
        if (o.kept == Kept::Flag) flags.push_back(o.name);
    }
    std::string error;
    if (!SIM_ReadScriptOptions(text.str(), allowed, flags, &arguments, &error)) {
        std::fprintf(stderr, "nx320: %s: %s\n", script.c_str(), error.c_str());
        return 2;
    }
    storage.assign(argv, argv + argc);
    for (size_t i = 0; i < arguments.size();) {
        const std::string name = arguments[i];
        const bool flag = std::find(flags.begin(), flags.end(), name) != flags.end();
        const size_t n = flag ? 1 : 2;
        // The command line's own option wins over the recording's.
        bool given = false;
        for (int j = 1; j < argc; ++j) given = given || name == argv[j];
        if (!given)
            storage.insert(storage.end(), arguments.begin() + static_cast<long>(i),
                           arguments.begin() + static_cast<long>(i + n));
        i += n;
    }
    pointers.clear();
    for (std::string& s : storage) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    argc = static_cast<int>(storage.size());
    argv = pointers.data();
    return -1;
}

int PrepareStartState() {
    UnitOptions& o = Options();
    if (o.stateFrom.empty()) return -1;
    if (!o.stateFolder.empty()) {
        std::fprintf(stderr, "nx320: --state-from and --state name two kept states\n");
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.stateFrom, ec)) {
        std::fprintf(stderr, "nx320: --state-from %s: no such file\n", o.stateFrom.c_str());
        return 2;
    }
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "nx320-start-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        std::fprintf(stderr, "nx320: cannot make a folder for the start state\n");
        return 2;
    }
    startStateFolder = name.data();
    std::filesystem::copy_file(o.stateFrom,
                               std::filesystem::path(startStateFolder) / kStateFileName, ec);
    if (ec) {
        std::fprintf(stderr, "nx320: cannot copy %s: %s\n", o.stateFrom.c_str(),
                     ec.message().c_str());
        RemoveStartState();
        return 2;
    }
    o.stateFolder = startStateFolder;
    return -1;
}

void RemoveStartState() {
    if (startStateFolder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(startStateFolder, ec);
    startStateFolder.clear();
}
