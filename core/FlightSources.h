// The flight sources the unit can fly with, and the one it flies with. The demo flight is the
// default; the command line may open another before the unit starts.
#pragma once

#include "flight/FlightSource.h"

#include <memory>
#include <string>

// The source the unit flies with: the demo flight unless another was opened.
FlightSource& CurrentFlightSource();
// Makes `source` the current one; null puts the demo flight back.
void SetFlightSource(std::unique_ptr<FlightSource> source);

// Opens the source of kind `kind` ("igc", "nmea") on `value` (a file name, or a stream for
// NMEA) at replay speed `speed` (1..100) and makes it the current one. A source that cannot be
// used (unknown kind, a file missing or without a valid fix) answers false with a message
// naming the file, and the current source stays.
bool OpenFlightSource(const std::string& kind, const std::string& value, int speed,
                      std::string* error);
