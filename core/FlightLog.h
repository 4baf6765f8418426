// The unit's flight recorder in the unit: opened at start when the unit keeps a state folder
// (the flights go into its "flights" folder), handed what the flight source measures every pass,
// closed at switch-off. The header of a flight comes from the current pilot, the glider settings
// and the current task; the pilot is told of a landed flight, a recording that stopped and a
// flight repaired at start in the message box.
#pragma once

#include "flight/FlightSource.h"

#include <string>

// At start, after the kept state: opens the recorder (nothing without a state folder).
void StartFlightLog();
// Every pass, after the source's pass.
void FlightLogPass(const FlightSource& source);
// The source changes (a recorded flight replayed): the flight in progress ends. A replay of one
// of the recorder's own files is not recorded again.
void FlightSourceChanged(const std::string& replayedFile);
// At switch-off: the flight in progress ends and the recorder lets go of its folder.
void StopFlightLog();
// Nothing open, nothing asked (a fresh start of the unit).
void ResetFlightLog();

// A flight the logger page asked to replay: taken once, at the top of the next pass.
void RequestReplay(const std::string& file);
bool TakeReplayRequest(std::string& file);
