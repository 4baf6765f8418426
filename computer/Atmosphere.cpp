#include "computer/Atmosphere.h"

#include <algorithm>
#include <cmath>

namespace {

// The troposphere of the standard atmosphere: 288.15 K at sea level, 6.5 K per km.
constexpr double kSeaLevelTemperature = 288.15;
constexpr double kLapseRate = 0.0065;
// g M / (R L): the exponent of the pressure law.
constexpr double kPressureExponent = 5.25588;
constexpr double kScaleHeight = kSeaLevelTemperature / kLapseRate; // 44330.77 m

// Temperature over sea-level temperature, held above the tropopause's value.
double TemperatureRatio(double h) {
    return std::max(1.0 - h / kScaleHeight, 0.75);
}

} // namespace

double PressureAtAltitude(double h) {
    return kStandardPressure * std::pow(TemperatureRatio(h), kPressureExponent);
}

double AltitudeAtPressure(double p, double seaLevel) {
    if (!(p > 0.0) || !(seaLevel > 0.0)) return 0.0;
    return kScaleHeight * (1.0 - std::pow(p / seaLevel, 1.0 / kPressureExponent));
}

double QnhAltitude(double pressureAltitude, double qnh) {
    return AltitudeAtPressure(PressureAtAltitude(pressureAltitude), qnh);
}

double DensityRatio(double pressureAltitude) {
    return std::pow(TemperatureRatio(pressureAltitude), kPressureExponent - 1.0);
}

double IndicatedFromTrue(double tas, double pressureAltitude) {
    return tas * std::sqrt(DensityRatio(pressureAltitude));
}

double TrueFromIndicated(double ias, double pressureAltitude) {
    return ias / std::sqrt(DensityRatio(pressureAltitude));
}
