// The web frame: the unit's front panel in a browser page (the program built with Emscripten).
// The browser owns the loop and a page must never block, so the application comes in parts:
// the frame starts the unit, runs one pass at a time from the browser's loop, and stops it.
#pragma once

#include <string>
#include <vector>

struct SIM_WEB_APP {
    // Starts the unit with the given unit options (as on the command line: "--airspace" FILE,
    // "--waypoints" FILE, "--igc" FILE ...). Answers false with a message when the unit
    // cannot start on them; nothing runs then.
    bool (*start)(const std::vector<std::string>& options, std::string* error);
    // One pass of the unit's loop (the frame has called SIM_BeginPass); false once the unit
    // has been switched off.
    bool (*pass)(void);
    // Switches the unit off: what it keeps is written.
    void (*stop)(void);
    // The file the unit keeps its state in ("" for none); the frame hands it to the browser's
    // storage whenever it has been written.
    std::string (*stateFile)(void);
    // Further files the unit writes while it runs (a flight being recorded, its logbook): the
    // frame hands the folder to the browser's storage when one of them has changed, at most every
    // kKeptFilesPasses passes (null or an empty list for none).
    std::vector<std::string> (*keptFiles)(void);
};
inline constexpr int kKeptFilesPasses = 50;

// Runs the page's frame; returns at once, the browser calls the frame from then on.
void SIM_RunWeb(const SIM_WEB_APP& app);
