// The line reader of NMEA 0183 streams: RMC and GGA sentences from any talker (GP, GN, GL ...)
// and the proprietary $PGRMZ pressure altitude. Every sentence must carry its checksum ("*hh",
// the exclusive or of the characters between "$" and "*"); other sentences are passed over.
//
//   $--RMC,hhmmss.ss,A|V,ddmm.mmmm,N|S,dddmm.mmmm,E|W,knots,track,ddmmyy,...  (years 80 ... 99
//                                                                   are the 1900s)
//   $--GGA,hhmmss.ss,ddmm.mmmm,N|S,dddmm.mmmm,E|W,quality,satellites,hdop,altitude,M,...
//   $PGRMZ,altitude,f|m,...        (pressure altitude in feet or metres)
//
// The sentences of one time make one fix: a group of RMC, GGA and $PGRMZ (a $PGRMZ carries no
// time and belongs to the group it arrives in). A group is complete as soon as it holds every
// kind of sentence the stream's groups hold, learnt from the group before it (a group ends
// unfinished when a sentence of another time arrives or a kind arrives a second time; the first
// also when the stream is quiet for a moment). A live stream's fix is thus shown when its last
// sentence arrives, not when the next second's first one does. A group the stream leaves
// unfinished ends in the same ways, or when the stream is quiet.
#pragma once

#include "flight/Track.h"

#include <string_view>

struct NmeaSentence {
    // Why a line is Bad.
    enum Fault { None, NoChecksum, WrongChecksum, BadFields };
    enum Kind {
        Other, // a sentence the unit does not use, or an empty line
        Bad,   // no "$", a bad checksum, or fields that do not read
        Rmc,
        Gga,
        Pressure, // $PGRMZ
    } kind = Other;
    Fault fault = None;
    bool valid = false; // RMC status A, GGA quality above 0
    int64_t timeOfDayMs = -1;
    Position position;
    double latDeg = 0.0, lonDeg = 0.0; // the position at the sentence's own precision
    double groundKmh = -1.0;
    double track = -1.0;
    int satellites = -1;
    double altitude = 0.0; // GGA: above sea level; $PGRMZ: pressure altitude (m)
    bool hasAltitude = false;
    int32_t date = 0; // RMC: year x 10000 + month x 100 + day; 0 when it gives none
};

// Reads one line (without or with its line end).
NmeaSentence ReadNmeaLine(std::string_view line);

// Builds fixes from the sentences of a stream, checks their times (FixClock) and counts what it
// skips.
class NmeaAssembler {
public:
    // Reads one line; appends the fixes it completed (and that passed the checks) to `out`.
    void Line(std::string_view line, std::vector<TrackFix>& out);
    // The stream has been quiet for a moment: the group in hand is complete.
    void Quiet(std::vector<TrackFix>& out);
    // A group has begun and waits for more sentences (what a quiet time would complete).
    bool Pending() const { return pendingKinds_ != 0; }
    // The end of the input: completes the group in hand and gives a held fix.
    void Finish(std::vector<TrackFix>& out);
    // The stream starts again: the next fix is taken whatever its time.
    void Restart();
    const InputCounts& Counts() const { return counts_; }

private:
    // The kinds of sentence a group holds.
    enum Member : uint8_t { kRmc = 1, kGga = 2, kPressure = 4 };
    // Completes the group in hand. `learn`: it ended without being complete, so the stream's
    // groups hold what this one held.
    void Complete(std::vector<TrackFix>& out, bool learn);
    InputCounts counts_;
    FixClock clock_;
    TrackFix pending_;
    uint8_t pendingKinds_ = 0;  // the kinds the group in hand holds
    uint8_t groupKinds_ = 0;    // the kinds a group of this stream holds; 0 until known
    bool lastComplete_ = false; // the last group ended complete
    bool pendingPosition_ = false;
    bool pendingInvalid_ = false;
    int64_t pendingTime_ = -1;
    double pressure_ = 0.0; // the last pressure altitude
    bool hasPressure_ = false;
};

// A whole NMEA file read: its fixes in time order and what was skipped.
struct NmeaFlight {
    std::vector<TrackFix> fixes;
    InputCounts counts;
};
NmeaFlight ReadNmeaFlight(std::string_view text);
