// A flight source: what moves the aircraft and stands in for the sensors. One source is chosen
// when the unit starts (the built-in demo flight, a replayed flight log, a live NMEA stream);
// the pass loop asks it for the fix and the climb and names none of them.
//
// Each pass the loop calls Pass (after the kit's delay, before anything reads the fix), then
// reads Climb for the variometer; on the navigation step (every sixth pass) it calls Step while
// the aircraft moves. A source writes the aircraft's position and track into the fix record and
// hands what it measures over as a Measurement (Measured); the flight computer turns that into
// the figures. A source that measures nothing (the demo flight) shows the demo table.
#pragma once

#include "core/state/FlightState.h"
#include "core/state/Measurement.h"
#include "nav/Position.h"
#include "task/TrackPoint.h"

#include <cstdint>
#include <string>
#include <vector>

// The pilot's controls of a hand-flown glider: the bank (degrees, right positive) and the air
// speed (km/h).
enum FlightControl { kControlBank = 1, kControlAirspeed = 2 };
// What Control answers for a control the source has not taken.
inline constexpr int kNoControl = -1000000;

// The keys of a replay: slower, faster, pause or go on.
enum ReplayKeyCode { kReplaySlower = 1, kReplayFaster = 2, kReplayPause = 3 };

class FlightSource {
public:
    virtual ~FlightSource() = default;

    // Start-up, once the name lists are built: adds what the source brings (a declared task).
    virtual void AddData() {}
    // Start-up, after the data is loaded and the aircraft stands at the demo start position:
    // places the aircraft. Answers whether it moves (the navigation step runs on its fix).
    virtual bool Start(FixRecord& fix) = 0;
    // One pass: 100 ms of the unit's time. `wavePhase` is the pass loop's wave phase (1..100).
    virtual void Pass(FixRecord& fix, int wavePhase) = 0;
    // The climb of the current pass in tenths of m/s (the variometer needle's unit).
    virtual double Climb() const = 0;
    // What the source measured in the last pass; null for a source that measures nothing.
    virtual const Measurement* Measured() const { return nullptr; }
    // The UTC date of the day the measurements' time counts from (year x 10000 + month x 100 +
    // day); 0 while the source has given no date.
    virtual int32_t FirstDay() const { return 0; }
    // The navigation step while the aircraft moves.
    virtual void Step(FixRecord& fix) = 0;
    // Where the map stays while the aircraft does not move.
    virtual Position RestPosition() const = 0;

    // The unit stops: let go of what Start took (a reader thread, a socket).
    virtual void Stop() {}

    // The source measures a clocked track (a flight log, a stream): its fixes go to the task
    // monitor (TakeTrack) instead of the demo flight's samples.
    virtual bool HasTrack() const { return false; }
    // Appends the fixes the source reached since the last call, oldest first.
    virtual void TakeTrack(std::vector<TrackPoint>& /*out*/) {}
    // A live fix arrived in this pass and is to be shown at once (a stream's pace is its own).
    virtual bool FreshFix() const { return false; }
    // The stored task the source declared (a flight log's task), "" for none.
    virtual std::string DeclaredTask() const { return ""; }
    // What the pilot is to be told of the data AddData handed the store ("" when all of it was
    // stored): a declared task the store refused, and why.
    virtual std::string DataNote() const { return ""; }

    // A replay's speed and pause keys (ReplayKeyCode); other sources ignore them.
    virtual void ReplayKey(int /*key*/) {}
    // One NMEA sentence handed in (a headless script's `nmea` line); false for a source that
    // takes none (only an NMEA source opened on "script" does).
    virtual bool Feed(const std::string& /*sentence*/) { return false; }
    // The speed and pause keys act on this source (the window's hint names them only then).
    virtual bool TakesReplayKeys() const { return false; }
    // A glider control (FlightControl): set to `value`, or moved by `value` steps when `step`.
    // Answers the value the control took, or kNoControl.
    virtual int Control(int /*control*/, int /*value*/, bool /*step*/) { return kNoControl; }
    // The pilot steers this source (its controls are shown and answered).
    virtual bool Steered() const { return false; }
    // A short status for the window title ("" for none).
    virtual std::string Status() const { return ""; }
    // What the source skipped, printed when the unit stops ("" when there is nothing to say).
    virtual std::string Summary() const { return ""; }
    // What the engineer is told when the source is opened, such as the port a stream listens on
    // ("" for nothing).
    virtual std::string Announcement() const { return ""; }
};
