// A flight as a series of fixes, the checks every fix's time passes, and the replay of the
// series at the pass clock: the position between two fixes is interpolated, track and ground
// speed come from the fixes around it, and the climb from the altitude two seconds before.
#pragma once

#include "core/state/FlightState.h"
#include "core/state/Measurement.h"
#include "nav/Position.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One fix of a recorded or received flight. Times are UTC in ms: a fix read from a line holds
// the time of day; after the time checks, the time since midnight of the flight's first day.
struct TrackFix {
    int64_t timeMs = 0;
    Position position;
    double pressureAltitude = 0.0; // m, standard pressure
    double gnssAltitude = 0.0;     // m above sea level
    bool hasPressure = false;
    bool hasGnss = false;
    int satellites = -1;     // -1: not known
    double tasKmh = -1.0;    // true air speed, -1: not known
    double groundKmh = -1.0; // as received; -1: from the fixes around it
    double track = -1.0;     // degrees, as received; -1: from the fixes around it
    int32_t date = 0;        // UTC date as year x 10000 + month x 100 + day; 0: not known
};

// What a reader took and skipped of its input.
struct InputCounts {
    int fixes = 0;    // fixes taken
    int bad = 0;      // lines that do not read: bad fields, bad checksums
    int invalid = 0;  // fixes the receiver marked invalid
    int timeBack = 0; // fixes not after the one before
    int timeJump = 0; // fixes more than an hour after the one before
    int Skipped() const { return bad + invalid + timeBack + timeJump; }
    // "7630 fixes, 3 lines skipped (1 bad, 2 invalid, 0 back in time, 0 jumps)".
    std::string Text() const;
};

// The time check: each fix's time must come after the one before by at most an hour. Times of
// day continue past midnight (a time more than twelve hours before the last is the next day's).
class FixClock {
public:
    // Answers the fix's time since the first day's midnight in `time`, or false (counted in
    // `counts`) when it runs backwards or jumps.
    bool Accept(int64_t timeOfDayMs, InputCounts& counts, int64_t& time);
    // Forgets the last time: the next fix is taken whatever its time.
    void Reset() { have_ = false; }

private:
    bool have_ = false;
    int64_t last_ = 0;
    int64_t day_ = 0;
};

// The values of a flight at one moment.
struct FlightValues {
    Position position;
    int32_t track = 0; // whole degrees 0..359
    double groundKmh = 0.0;
    double climb = 0.0;       // m/s
    double stdAltitude = 0.0; // m: pressure altitude, or GNSS when no pressure is recorded
    double qnhAltitude = 0.0; // m: GNSS altitude, or pressure when no GNSS is recorded
    double qfeAltitude = 0.0; // m: stdAltitude above that of the first fix
    int64_t timeMs = 0;       // UTC since the first day's midnight
    int64_t flightMs = 0;     // since the first fix
    int satellites = -1;
    double tasKmh = -1.0;
    // The recorded altitudes at the clock, where the flight records them.
    std::optional<double> pressureAltitude;
    std::optional<double> gnssAltitude;
};

// Writes the position and track into the fix record and what the flight measured into `m`.
void ApplyFlightValues(const FlightValues& v, FixRecord& fix, Measurement& m);

// The replay of a series of fixes (at least one, times increasing) at a clock that starts at
// the first fix and stops at the last.
class TrackReplay {
public:
    explicit TrackReplay(std::vector<TrackFix> fixes);
    void Restart();
    // Moves the clock on by `ms` (held at the last fix).
    void Advance(int64_t ms);
    int64_t Clock() const { return clock_; }
    bool AtEnd() const { return clock_ >= fixes_.back().timeMs; }
    FlightValues Values() const;
    const std::vector<TrackFix>& Fixes() const { return fixes_; }

private:
    // The altitude the climb is taken from, interpolated at time t.
    double ClimbAltitude(int64_t t) const;
    double FixClimbAltitude(const TrackFix& f) const;
    std::vector<TrackFix> fixes_;
    bool pressure_ = false; // some fix has a pressure altitude
    bool gnss_ = false;     // some fix has a GNSS altitude
    int64_t clock_ = 0;
    size_t segment_ = 0; // fixes_[segment_] .. fixes_[segment_ + 1] hold the clock
};

// The hhmmss value of a time in ms (whole seconds; hours of a day when `ofDay`).
int32_t Hhmmss(int64_t ms, bool ofDay);
