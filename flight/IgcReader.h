// The line reader of IGC flight logs (the flight recorder format of the FAI): B records (fixes),
// the I record (which bytes of a B record hold the extensions, of which TAS and SIU are read)
// and C records (the declared task's points). Other records are passed over.
//
// B record: "B" HHMMSS DDMMmmm N|S DDDMMmmm E|W A|V PPPPP GGGGG [extensions], where mmm are
// thousandths of a minute, A a valid 3D fix, V a fix without GNSS altitude (not used), P the
// pressure altitude and G the GNSS altitude in metres (either may be negative, "-0012").
// C record of a point: "C" DDMMmmm N|S DDDMMmmm E|W NAME. A point at 0°, 0° holds a place
// (take-off, landing) and names no point. The date record, "HFDTE" DDMMYY or "HFDTEDATE:"
// DDMMYY[,NN], gives the UTC date of the first fix (years 80 ... 99 are the 1900s).
#pragma once

#include "flight/Track.h"

#include <string>
#include <string_view>
#include <vector>

// An extension of the B records: its code and its first and last byte (1-based, as the I record
// gives them).
struct IgcExtension {
    std::string code;
    int first = 0;
    int last = 0;
};

struct IgcLine {
    enum Kind {
        Other,      // a record the replay does not use, or an empty line
        Bad,        // a B, C or I record that does not read
        Invalid,    // a fix marked V
        Fix,        // a valid fix: `fix` (its time of day)
        Extensions, // an I record: `extensions`
        TaskPoint,  // a C record with a point: `name`, `point`
        Date,       // the flight's date record: `date`
    } kind = Other;
    TrackFix fix;
    std::vector<IgcExtension> extensions;
    std::string name;
    Position point;
    int32_t date = 0; // year x 10000 + month x 100 + day
};

// Reads one line (without or with its line end). `extensions` are those of the file's I record.
IgcLine ReadIgcLine(std::string_view line, const std::vector<IgcExtension>& extensions);

// A coordinate of degrees and thousandths of minutes in the unit's 1/36000 degree, truncated
// toward zero: degrees x 36000 + thousandths x 0.6.
int32_t IgcCoordinate(int32_t degrees, int32_t thousandthsOfMinutes, bool negative);

// A whole flight log read: the fixes that passed the time checks, the declared task's points and
// what was skipped.
struct IgcFlight {
    std::vector<TrackFix> fixes;
    struct Point {
        std::string name;
        Position position;
    };
    std::vector<Point> task;
    InputCounts counts;
    int32_t date = 0; // the date record's UTC date (year x 10000 + month x 100 + day); 0: none
};
IgcFlight ReadIgcFlight(std::string_view text);
