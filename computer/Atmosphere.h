// The standard atmosphere (troposphere) of the altimeter and the airspeed indicator: pressure
// and altitude, the altitude over a QNH, and indicated against true air speed.
#pragma once

inline constexpr double kStandardPressure = 1013.25; // hPa at sea level

// Pressure in hPa at pressure altitude `h` (m).
double PressureAtAltitude(double h);
// The altitude in m at which the pressure `p` (hPa) is found when the sea-level pressure is
// `seaLevel` (hPa): the pressure altitude for 1013.25, the altitude over QNH for a QNH.
double AltitudeAtPressure(double p, double seaLevel = kStandardPressure);
// The altitude an altimeter set to `qnh` (hPa) shows at pressure altitude `h` (m).
double QnhAltitude(double pressureAltitude, double qnh);
// Air density at pressure altitude `h` over the density at sea level (standard temperature).
double DensityRatio(double pressureAltitude);
// Indicated from true air speed at pressure altitude `h`, and back (any unit of speed).
double IndicatedFromTrue(double tas, double pressureAltitude);
double TrueFromIndicated(double ias, double pressureAltitude);
