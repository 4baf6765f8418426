// The replay of an IGC flight log as a flight source (`--igc FILE [--speed N]`).
#pragma once

#include "flight/FlightSource.h"

#include <memory>
#include <string>

// Reads the flight log `path` and makes its replay at `speed` (1..100). A file that cannot be
// read, or holds no valid fix, gives null and a message naming the file in `error`.
std::unique_ptr<FlightSource> OpenIgcSource(const std::string& path, int speed, std::string* error);
