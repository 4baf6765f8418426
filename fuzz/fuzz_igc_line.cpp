// Fuzz target: the IGC line reader, fed the input as a flight log, and the replay of what it
// read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FlightCheck.h"
#include "flight/IgcReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckFlight(ReadIgcFlight(std::string_view(reinterpret_cast<const char*>(data), size)), 700);
    return 0;
}
