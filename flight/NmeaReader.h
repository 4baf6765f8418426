// The line reader of NMEA 0183 streams: RMC and GGA sentences from any talker (GP, GN, GL ...)
// and the proprietary $PGRMZ pressure altitude. Every sentence must carry its checksum ("*hh",
// the exclusive or of the characters between "$" and "*"); other sentences are passed over.
//
//   $--RMC,hhmmss.ss,A|V,ddmm.mmmm,N|S,dddmm.mmmm,E|W,knots,track,ddmmyy,...  (years 80 ... 99
//                                                                   are the 1900s)
//   $--GGA,hhmmss.ss,ddmm.mmmm,N|S,dddmm.mmmm,E|W,quality,satellites,hdop,altitude,M,...
//   $PGRMZ,altitude,f|m,...        (pressure altitude in feet or metres)
//
// The sentences of one time make one fix; the assembler completes it when a sentence of another
// time arrives (or at the end of the input).
#pragma once

#include "flight/Track.h"

#include <string_view>

struct NmeaSentence {
    enum Kind {
        Other, // a sentence the unit does not use, or an empty line
        Bad,   // no "$", a bad checksum, or fields that do not read
        Rmc,
        Gga,
        Pressure, // $PGRMZ
    } kind = Other;
    bool valid = false; // RMC status A, GGA quality above 0
    int64_t timeOfDayMs = -1;
    Position position;
    double groundKmh = -1.0;
    double track = -1.0;
    int satellites = -1;
    double altitude = 0.0; // GGA: above sea level; $PGRMZ: pressure altitude (m)
    bool hasAltitude = false;
    int32_t date = 0; // RMC: year x 10000 + month x 100 + day; 0 when it gives none
};

// Reads one line (without or with its line end).
NmeaSentence ReadNmeaLine(std::string_view line);

// Builds fixes from the sentences of a stream, checks their times and counts what it skips.
class NmeaAssembler {
public:
    // Reads one line; answers true when it completed a fix that passed the checks (`fix`).
    bool Line(std::string_view line, TrackFix& fix);
    // The end of the input: completes the fix in hand.
    bool Finish(TrackFix& fix);
    // The stream starts again: the next fix is taken whatever its time.
    void Restart();
    const InputCounts& Counts() const { return counts_; }

private:
    bool Complete(TrackFix& fix);
    InputCounts counts_;
    FixClock clock_;
    TrackFix pending_;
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
