// Fuzz target: the IGC line reader, fed the input as a flight log, and the replay of what it
// read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "flight/IgcReader.h"
#include "flight/Track.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IgcFlight flight = ReadIgcFlight(text);
    if (static_cast<size_t>(flight.counts.fixes) != flight.fixes.size()) __builtin_trap();
    for (size_t i = 1; i < flight.fixes.size(); ++i)
        if (flight.fixes[i].timeMs <= flight.fixes[i - 1].timeMs) __builtin_trap();
    if (flight.fixes.empty()) return 0;
    TrackReplay replay(flight.fixes);
    for (int pass = 0; pass < 64 && !replay.AtEnd(); ++pass) {
        (void)replay.Values();
        replay.Advance(700);
    }
    (void)replay.Values();
    return 0;
}
