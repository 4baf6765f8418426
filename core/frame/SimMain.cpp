// Command line of the nx320 program.
#include "core/frame/FrameInternal.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void Usage() {
    std::printf(
        "usage: nx320 [--data DIR] [--scale N] [--snapshot FILE [--snapshot-after MS]]\n"
        "             [--record FILE] [--igc FILE [--speed N] | --nmea SOURCE]\n"
        "       nx320 --headless --script FILE [--hash[=dump]] [--data DIR]\n"
        "             [--igc FILE [--speed N] | --nmea FILE|script]\n"
        "\n"
        "  --data DIR        read the data files from DIR (default: the working directory)\n"
        "  --scale N         window magnification 1..8 (default: what fits the screen)\n"
        "  --snapshot FILE   write a PNG of the front panel once MS milliseconds have passed\n"
        "                    (default 2000)\n"
        "  --headless        run without a window, in virtual time, driven by --script\n"
        "  --script FILE     key script for the headless run (see README)\n"
        "  --hash            headless: print a CRC of the LCD for every pass on standard output\n"
        "  --hash=dump       headless: print it for every dump of the script instead\n"
        "  --record FILE     write the window's keys as a key script that replays the run\n"
        "                    headless; F12 or PrintScreen takes a screenshot\n"
        "  --igc FILE        fly the flight of an IGC flight log instead of the demo flight\n"
        "  --speed N         replay N times faster, 1..100 (default 1)\n"
        "  --nmea SOURCE     fly an NMEA 0183 stream: a FILE (replayed), - (standard input),\n"
        "                    tcp:HOST:PORT (connect), udp:PORT (listen), or script (the\n"
        "                    headless script's nmea lines)\n");
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

SIM_SOURCE_CHECK* sourceCheck = nullptr;

// The flight source options: --igc FILE, --nmea SOURCE and --speed N. Answers 1 when the option
// was one of them, 0 when not, -1 (message printed) on a bad value.
int FlightSourceOption(const std::string& a, const char* v, SIM_FLIGHT_SOURCE& source) {
    if (a != "--igc" && a != "--nmea" && a != "--speed") return 0;
    if (v == nullptr) {
        std::fprintf(stderr, "nx320: %s needs a value\n", a.c_str());
        return -1;
    }
    if (a == "--speed") {
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        if (end == v || *end || n < 1 || n > 100) {
            std::fprintf(stderr, "nx320: bad value for --speed: %s (1 to 100)\n", v);
            return -1;
        }
        source.speed = static_cast<int>(n);
        return 1;
    }
    if (!source.kind.empty()) {
        std::fprintf(stderr, "nx320: only one flight source, --igc or --nmea\n");
        return -1;
    }
    source.kind = a.substr(2);
    source.value = v;
    return 1;
}

} // namespace

bool frame::ReadScriptFile(const std::string& path, std::string& text) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "nx320: cannot read script %s: a directory, not a file\n",
                     path.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "nx320: cannot read script %s\n", path.c_str());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        std::fprintf(stderr, "nx320: cannot read script %s\n", path.c_str());
        return false;
    }
    text = ss.str();
    return true;
}

void SIM_SetSourceCheck(SIM_SOURCE_CHECK* check) {
    sourceCheck = check;
}

int SIM_Main(int argc, char** argv, SIM_MAINTASK* mainTask) {
    bool headless = false;
    SIM_FLIGHT_SOURCE source;
    std::string script, data, snapshot;
    int scale = 0, snapshotAfter = 2000;
    std::string record; // the engineer's tools: --record FILE
    frame::HashMode hash = frame::HashMode::None;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "nx320: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--record") {
            if (!value(record)) return 2;
            continue;
        }
        if (int r = FlightSourceOption(a, i + 1 < argc ? argv[i + 1] : nullptr, source)) {
            if (r < 0) return 2;
            ++i;
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--hash" || a == "--hash=dump") {
            hash = a == "--hash" ? frame::HashMode::Passes : frame::HashMode::Dumps;
        } else if (a == "--script") {
            if (!value(script)) return 2;
        } else if (a == "--data") {
            if (!value(data)) return 2;
        } else if (a == "--snapshot") {
            if (!value(snapshot)) return 2;
        } else if (a == "--scale" || a == "--snapshot-after") {
            if (!value(v)) return 2;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            bool okScale = a == "--scale" && n >= 1 && n <= 8;
            bool okAfter = a == "--snapshot-after" && n >= 0 && n <= 600000;
            if (!end || *end || !(okScale || okAfter)) {
                std::fprintf(stderr, "nx320: bad value for %s: %s\n", a.c_str(), v.c_str());
                return 2;
            }
            (a == "--scale" ? scale : snapshotAfter) = static_cast<int>(n);
        } else {
            std::fprintf(stderr, "nx320: unknown option %s\n", a.c_str());
            Usage();
            return 2;
        }
    }

    if (!headless && !script.empty()) {
        // A key script only drives the headless frame; the window would ignore it.
        std::fprintf(stderr, "nx320: --script needs --headless\n");
        return 2;
    }
    if (!headless && hash != frame::HashMode::None) {
        std::fprintf(stderr, "nx320: --hash needs --headless\n");
        return 2;
    }
    std::vector<frame::ScriptEvent> events;
    std::string scriptText;
    if (headless) {
        if (script.empty()) {
            std::fprintf(stderr, "nx320: --headless needs --script FILE\n");
            return 2;
        }
        if (!frame::ReadScriptFile(script, scriptText)) return 2;
        std::string error;
        std::vector<std::string> warnings;
        // Output names are relative to where the program was started, not to
        // the data directory.
        if (!frame::ParseScript(scriptText, events, error, Absolute("."), &warnings)) {
            std::fprintf(stderr, "nx320: %s: %s\n", script.c_str(), error.c_str());
            return 2;
        }
        for (const std::string& w : warnings)
            std::fprintf(stderr, "nx320: %s: warning: %s\n", script.c_str(), w.c_str());
        // A command that feeds a flight source (nmea) opens it when the run names none.
        int count = 0;
        const SIM_SCRIPT_COMMAND* commands = frame::ScriptCommands(&count);
        for (const frame::ScriptEvent& ev : events) {
            if (ev.kind != frame::ScriptEvent::Command || !commands || ev.value >= count) continue;
            const SIM_SCRIPT_COMMAND& c = commands[ev.value];
            if (!c.sourceKind) continue;
            if (source.kind.empty()) {
                source.kind = c.sourceKind;
                source.value = c.sourceValue;
            } else if (source.kind != c.sourceKind || source.value != c.sourceValue) {
                std::fprintf(stderr, "nx320: %s: script line %d: '%s' feeds --%s %s, not --%s %s\n",
                             script.c_str(), ev.line, c.name, c.sourceKind, c.sourceValue,
                             source.kind.c_str(), source.value.c_str());
                return 2;
            }
        }
        frame::SetHeadlessHash(hash);
    }
    if (!snapshot.empty()) snapshot = Absolute(snapshot);
    if (!record.empty() && headless) {
        std::fprintf(stderr, "nx320: --record records the window; the headless run has a script\n");
        return 2;
    }
    // Screenshots and the recording's pictures go where nx320 was started, not into --data.
    if (!headless &&
        !frame::SetWindowTools(record.empty() ? "" : Absolute(record), Absolute("."))) {
        std::fprintf(stderr, "nx320: cannot write the recording %s\n", record.c_str());
        return 2;
    }
    if (!source.kind.empty() && sourceCheck) {
        // A file is named from where the program was started, not from the data directory.
        bool file = source.value != "-" && source.value != "script" &&
                    source.value.rfind("tcp:", 0) != 0 && source.value.rfind("udp:", 0) != 0;
        if (file) source.value = Absolute(source.value);
        std::string error;
        if (!sourceCheck(source, &error)) {
            std::fprintf(stderr, "nx320: %s\n", error.c_str());
            return 2;
        }
    }
    if (!data.empty()) {
        std::error_code ec;
        std::filesystem::current_path(data, ec);
        if (ec) {
            std::fprintf(stderr, "nx320: cannot use data directory %s: %s\n", data.c_str(),
                         ec.message().c_str());
            return 2;
        }
    }
    if (headless) {
        std::string error;
        int rc = frame::RunHeadless(events, mainTask, &error);
        if (!error.empty()) std::fprintf(stderr, "nx320: %s\n", error.c_str());
        return rc;
    }
    return frame::RunWindow(mainTask, scale, snapshot, snapshotAfter);
}
