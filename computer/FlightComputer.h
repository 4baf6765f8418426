// The flight computer: turns what a flight source measured into the unit's live figures. Each
// pass it takes the source's measurement and the settings the pilot set and works out every
// infobox figure (written by catalogue entry into the live values, or cleared to dashes where
// the flight gives nothing), the vario's average, the wind (by the wind mode: the typed wind,
// the wind found from the circles, or from heading and air speed), the glide path of the fix
// and the altitude the reachable fields are reckoned from. With the demo flight (no
// measurement) it changes nothing: the figures are the demo table.
#pragma once

#include "computer/WindEstimator.h"
#include "core/state/FlightState.h"
#include "core/state/Measurement.h"
#include "nav/Position.h"

#include <cstdint>
#include <optional>

// What the pilot set that the figures depend on; the unit hands it in before every pass.
struct ComputerSettings {
    int32_t averagerSeconds = 0;          // "Averager", 1..120 s; anything else: kDefaultAverager
    int32_t qnhHpa = 0;                   // "QNH", 700..1200 hPa; anything else: 1013.25
    int32_t windMode = 0;                 // "Wind": 0 manual, 1 cycling, 2 compass
    int32_t windDirection = 0;            // "Wind Dir", degrees (manual)
    int32_t windKmh = 0;                  // "Wind Vel", km/h (manual)
    int32_t safetyHeight = 0;             // "+dH GP", m
    std::optional<double> homeElevation;  // m, the Pilot page's "Home" airfield when chosen
    std::optional<Position> homePosition; // and where it lies
    int32_t mcTenths = 0;                 // MC, 0.1 m/s
    int32_t loadingTenths = 0;            // WL, wing loading in 0.1 kg/m² (0: the polar's own)
    int32_t bugsPercent = 0;              // dP, sink added by bugs in per cent
};

// The altitude of the reachable fields with the demo flight (m).
inline constexpr int32_t kDemoReachAltitude = 1000;

// The averaging window when "Averager" is not set (its start value 0): seconds.
inline constexpr int32_t kDefaultAverager = 30;
// The wing loading the unit's polar is given for, 0.1 kg/m² (the main page's start value).
inline constexpr int32_t kPolarLoadingTenths = 350;

void SetComputerSettings(const ComputerSettings& settings);
const ComputerSettings& CurrentComputerSettings();

// The unit's polar as flown with the wing loading and bugs of `settings`: speeds scale with the
// root of the loading, and bugs add their per cent to the sink.
GliderPolar FlownPolar(const GliderPolar& polar, const ComputerSettings& settings);
// The speed to fly (m/s, true air speed) for MC `mc` (m/s) in air rising at `netto` (m/s).
double SpeedToFly(const GliderPolar& polar, double mc, double netto);

// The altitude above sea level ("alt QNH") of what a source measured: the pressure altitude
// over the "QNH" of `settings`, the GNSS altitude where no pressure altitude is measured. The
// figure the pilot reads, and what the task monitor judges the height limits on.
std::optional<double> AltitudeAboveSea(std::optional<double> pressureAltitude,
                                       std::optional<double> gnssAltitude,
                                       const ComputerSettings& settings);

// One pass. `m` null: the demo flight; nothing changes. Otherwise every figure is worked out
// from `m` into the live infobox values, the wind record (modes "cycling" and "compass"), the
// fix's glide path and the live flight (core/state/LiveFlight).
void ComputerPass(const Measurement* m, FixRecord& fix);

// A measuring source flies (the computer has had a measurement since the unit started).
bool ComputerLive();
// The climb average over the window, m/s (none with the demo flight or before a measurement).
std::optional<double> ClimbAverage();
// The altitude the reachable fields and arrival heights are reckoned from: the live altitude
// (QNH) with a measuring source, the constant 1000 m with the demo flight.
int32_t ReachAltitude();

// The wind as the wind box shows it: known (false: dashes), direction (degrees) and speed (km/h).
struct WindShown {
    bool known = true;
    int32_t direction = 0;
    int32_t kmh = 0;
};
// With a measuring source: the wind in force by the wind mode. Null with the demo flight.
std::optional<WindShown> ComputerWind();
// The wind found from the circles (whatever the wind mode), for tests and the README's table.
const CirclingWind& CirclingWindEstimator();

void ResetFlightComputer();
