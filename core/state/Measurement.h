// What a flight source measured at one moment, in typed fields. A source fills the fields it
// measures and leaves the others absent; the flight computer turns a measurement into the
// unit's figures. The demo flight measures nothing: its figures are the demo table.
#pragma once

#include <cstdint>
#include <optional>

struct Measurement {
    // The aircraft: position, ground track (whole degrees 0..359) and ground speed.
    int32_t latitude = 0;  // 1/36000 degree, north positive
    int32_t longitude = 0; // 1/36000 degree, east positive
    int32_t track = 0;
    double groundKmh = 0.0;
    // The climb of the variometer in m/s (total energy where the source gives it).
    double climb = 0.0;
    // UTC in ms since the midnight of the flight's first day, and the time since the first fix.
    int64_t timeMs = 0;
    int64_t flightMs = 0;
    // The fix is lost (a live stream fell silent): the values are the last ones received.
    bool lost = false;

    std::optional<double> pressureAltitude; // m, standard atmosphere (1013.25 hPa)
    std::optional<double> gnssAltitude;     // m above sea level
    std::optional<double> tasKmh;           // true air speed
    std::optional<double> iasKmh;           // indicated air speed, where the source gives it
    std::optional<int> satellites;
    std::optional<double> headingDeg;   // compass heading, degrees true
    std::optional<double> temperatureC; // outside air
    std::optional<double> batteryVolts;
    // The elevation the flight took off from, where the source knows it (else the first fix).
    std::optional<double> takeoffElevation;
};
