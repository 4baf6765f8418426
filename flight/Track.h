// A flight as a series of fixes, the checks every fix's time passes, and the replay of the
// series at the pass clock: the position between two fixes is interpolated, track and ground
// speed come from the fixes around it (at the source's own precision, over at least two
// seconds), and the climb from the altitude two seconds before.
//
// Time gaps: a fix far ahead of the one before (more than kHeldGapMs) is held until the next fix
// tells what it was. When the next fix continues from the one before the gap, the held fix was a
// lone jump and is skipped alone; when the next fix follows the held one, the flight really went
// on there. A gap longer than kPauseMs is a pause: the fix after it is marked `resumed`, the
// replay does not draw the aircraft across the gap (it stays at the fix before and jumps) and no
// leg joins the two fixes, so the task monitor sees no crossing across it.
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
    // The position at the source's own precision (an IGC record's thousandths of minutes, an NMEA
    // sentence's decimals), from which speed and track are computed; `position` is the unit's
    // grid (1/36000 degree, truncated).
    double latDeg = 0.0;
    double lonDeg = 0.0;
    bool precise = false; // latDeg and lonDeg are set
    bool resumed = false; // the first fix after a pause: no leg from the fix before
};

// Gaps between the times of two fixes (ms): a fix more than kHeldGapMs after the one before is
// held until the next fix decides; a gap longer than kPauseMs is a pause.
inline constexpr int64_t kHeldGapMs = 60 * 1000;
inline constexpr int64_t kPauseMs = 5 * 60 * 1000;
// Speed and track are taken over at least this time (two fixes of a 1-s log would give the
// rounding of their positions, not the flight).
inline constexpr int64_t kLegBaselineMs = 2000;

// What a reader took and skipped of its input.
struct InputCounts {
    int fixes = 0;       // fixes taken
    int bad = 0;         // lines that do not read: bad fields, bad checksums
    int invalid = 0;     // fixes the receiver marked invalid
    int timeBack = 0;    // fixes not after the one before
    int timeJump = 0;    // lone fixes far ahead of the ones around them
    int pauses = 0;      // gaps after which the flight went on (not skipped)
    int noChecksum = 0;  // of the bad lines: sentences without a checksum
    int badChecksum = 0; // of the bad lines: sentences whose checksum is wrong
    int Skipped() const { return bad + invalid + timeBack + timeJump; }
    // "7630 fixes, 3 skipped (1 bad lines, 2 invalid fixes, 0 back in time, 0 lone jumps)", and
    // the pauses when there were any.
    std::string Text() const;
};

// The time check. Each fix's time must come after the one before; times of day continue past
// midnight (a time more than twelve hours before the last is the next day's). A fix more than
// kHeldGapMs ahead is held (see the top of this file) until the next fix decides.
class FixClock {
public:
    // Takes a fix (its timeMs the time of day) and appends to `out` the fixes now decided, each
    // with its time since the first day's midnight: none while a fix is held, the held fix and
    // this one when this one confirms it. A fix back in time and a lone jump are counted and
    // dropped.
    void Take(TrackFix fix, InputCounts& counts, std::vector<TrackFix>& out);
    // The end of the input: a held fix is taken.
    void Flush(InputCounts& counts, std::vector<TrackFix>& out);
    // Forgets the last time: the next fix is taken whatever its time (a held fix is dropped).
    void Reset();

private:
    void Accept(TrackFix fix, int64_t t, InputCounts& counts, std::vector<TrackFix>& out);
    bool have_ = false;
    int64_t last_ = 0;
    int64_t day_ = 0;
    bool holding_ = false;
    TrackFix held_; // its timeMs continued already
};

// Distance (km) and course (degrees, 0 ... 360) from fix a to fix b on the unit's flat earth,
// at the fixes' own precision when both have it, else on the grid.
struct Leg {
    double km = 0.0;
    double course = 0.0;
};
Leg LegBetween(const TrackFix& a, const TrackFix& b);

// Ground speed (km/h) and track (degrees) of the flight at fix `i` of a series: over the leg
// that ends at fix i and reaches back at least kLegBaselineMs (to the fix before when none is
// that old), never across a pause. False for the first fix and the fix after a pause.
bool FlightLegAt(const std::vector<TrackFix>& fixes, size_t i, double& kmh, double& track);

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

    // The ground speed (km/h) and track (degrees) of fix i: as received, else over the leg that
    // ends there (FlightLegAt); the fix before's for the first fix after a pause.
    double FixGroundKmh(size_t i) const { return kmh_[i]; }
    double FixTrack(size_t i) const { return track_[i]; }
    // The fix's altitudes, where the flight records them.
    std::optional<double> FixPressureAltitude(const TrackFix& f) const;
    std::optional<double> FixGnssAltitude(const TrackFix& f) const;

private:
    // The altitude the climb is taken from, interpolated at time t.
    double ClimbAltitude(int64_t t) const;
    double FixClimbAltitude(const TrackFix& f) const;
    std::vector<TrackFix> fixes_;
    std::vector<double> kmh_, track_; // per fix
    bool pressure_ = false;           // some fix has a pressure altitude
    bool gnss_ = false;               // some fix has a GNSS altitude
    int64_t clock_ = 0;
    size_t segment_ = 0; // fixes_[segment_] .. fixes_[segment_ + 1] hold the clock
};

// The hhmmss value of a time in ms (whole seconds; hours of a day when `ofDay`).
int32_t Hhmmss(int64_t ms, bool ofDay);
