// Fuzz target: the NMEA sentence reader and the fix assembler, fed the input as a stream, and
// the replay of what they read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FlightCheck.h"
#include "flight/NmeaReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckFlight(ReadNmeaFlight(std::string_view(reinterpret_cast<const char*>(data), size)), 300);
    return 0;
}
