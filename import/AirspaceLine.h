// The lines of the airspace file ("NX300AS.txt"), one at a time: keyword lines in the manner of
// the OpenAir format collected into airspaces. The reader only reads: a completed airspace is
// handed to the sink it is given, which keeps it (or refuses it) wherever it likes.
//
// Each call answers 0 when the line completed an airspace that the sink kept, 2 when the line
// was only consumed, and 1 when data had to be dropped: an element beyond the 20 of one
// airspace, a circle whose radius does not fit (above 655.35 km or negative), or a completed
// airspace that could not be kept (refused by the sink, a record larger than the page buffer,
// bounds outside the world, or bounds over more than 31 x 31 grid cells, which only broken
// coordinates give).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "map/Airspace.h"

struct AirspaceSink {
    // Keeps a completed airspace; false when it cannot (the line is then a fault).
    bool (*keep)(const Airspace& airspace) = nullptr;
    // Told of an airspace refused because its record would not fit the page buffer.
    void (*tooLarge)() = nullptr;
};

// The class an airspace gets when its "AC" line names none the reader knows (at the start).
inline constexpr uint32_t kDefaultAirspaceClass = 10;

// The reader's state from line to line (and from file to file).
enum AirspaceElementKind { kNoElementKind = 0, kPolygonKind = 1, kArcKind = 2, kCircleKind = 3 };

struct AirspaceReader {
    bool noAirspace = true;
    bool skip = false;
    uint32_t airspaceClass = kDefaultAirspaceClass;
    std::string name;
    int32_t lower = 0;
    int32_t upper = 0;
    uint32_t lowerReference = static_cast<uint32_t>(AltitudeReference::STD);
    uint32_t upperReference = static_cast<uint32_t>(AltitudeReference::STD);
    Position centre{0, 0};
    bool clockwise = true;
    int elementKind = kNoElementKind; // AirspaceElementKind
    uint8_t elementCount = 0;         // index of the element under construction
    bool noElement = true;

    // The geometry holds the completed elements; `current` is the one under construction.
    AirspaceGeometry geometry;
    std::unique_ptr<AirspaceElement> current;
    // An element was refused because the table of 20 was full: the airspace's further element
    // lines are dropped.
    bool elementsRefused = false;
    // Record bytes of the elements collected so far; once they cannot fit the page buffer, no
    // further point is collected and the airspace is refused when it is finished.
    uint32_t elementBytes = 0;
    bool tooLarge = false;
};

// Reads one line without its line break.
int ReadAirspaceLine(AirspaceReader& reader, std::string_view line, const AirspaceSink& sink);
