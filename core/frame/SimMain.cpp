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
        "             [--record FILE]\n"
        "       nx320 --headless --script FILE [--data DIR]\n"
        "\n"
        "  --data DIR        read the data files from DIR (default: the working directory)\n"
        "  --scale N         window magnification 1..8 (default: what fits the screen)\n"
        "  --snapshot FILE   write a PNG of the front panel once MS milliseconds have passed\n"
        "                    (default 2000)\n"
        "  --headless        run without a window, in virtual time, driven by --script\n"
        "  --script FILE     key script for the headless run (see README)\n"
        "  --record FILE     write the window's keys as a key script that replays the run\n"
        "                    headless; F12 or PrintScreen takes a screenshot\n");
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

} // namespace

int SIM_Main(int argc, char** argv, SIM_MAINTASK* mainTask) {
    bool headless = false;
    std::string script, data, snapshot;
    int scale = 0, snapshotAfter = 2000;
    std::string record; // the engineer's tools: --record FILE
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
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--headless") {
            headless = true;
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
    std::vector<frame::ScriptEvent> events;
    std::string scriptText;
    if (headless) {
        if (script.empty()) {
            std::fprintf(stderr, "nx320: --headless needs --script FILE\n");
            return 2;
        }
        std::ifstream in(script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "nx320: cannot read script %s\n", script.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        scriptText = ss.str();
        std::string error;
        // Output names are relative to where the program was started, not to
        // the data directory.
        if (!frame::ParseScript(scriptText, events, error, Absolute("."))) {
            std::fprintf(stderr, "nx320: %s: %s\n", script.c_str(), error.c_str());
            return 2;
        }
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
