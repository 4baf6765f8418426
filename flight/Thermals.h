// A field of thermals for the hand-flown glider, the same for the same seed: one thermal in
// every cell of 4 km (at a place, strength and size the seed gives), and always one right under
// the start. Each thermal lifts most in its core and sinks in a ring around it; the whole field
// drifts with the wind.
#pragma once

#include <cstdint>

class ThermalField {
public:
    static constexpr double kCellMetres = 4000.0;
    // The thermal under the start (at the origin when the flight begins).
    static constexpr double kStartStrength = 2.5; // m/s
    static constexpr double kStartRadius = 250.0; // m

    // `windEast`, `windNorth`: the wind's velocity in m/s (toward where it blows).
    ThermalField(uint32_t seed, double windEast, double windNorth)
        : seed_(seed), windEast_(windEast), windNorth_(windNorth) {}

    struct Thermal {
        double east, north; // m from the origin where it stands at time 0
        double strength;    // m/s in the core
        double radius;      // m: the lift ends there, the sink ring lies beyond
    };
    // The thermal of cell (i, j).
    Thermal ThermalOfCell(int32_t i, int32_t j) const;
    // The vertical speed of the air (m/s, up positive) at `east`, `north` m from the origin,
    // `t` s after the start.
    double Lift(double east, double north, double t) const;
    uint32_t Seed() const { return seed_; }

private:
    uint32_t seed_;
    double windEast_, windNorth_;
};
