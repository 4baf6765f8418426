#include "flight/Thermals.h"

#include <cmath>

namespace {

uint64_t Mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A number in [0, 1) drawn for (seed, i, j, k).
double Draw(uint32_t seed, int32_t i, int32_t j, int k) {
    uint64_t h = Mix(seed);
    h = Mix(h ^ static_cast<uint32_t>(i));
    h = Mix(h ^ (static_cast<uint64_t>(static_cast<uint32_t>(j)) << 20));
    h = Mix(h ^ static_cast<uint64_t>(k));
    return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace

ThermalField::Thermal ThermalField::ThermalOfCell(int32_t i, int32_t j) const {
    if (i == 0 && j == 0) return {0.0, 0.0, kStartStrength, kStartRadius};
    Thermal t;
    t.east = (i - 0.5 + 0.15 + 0.7 * Draw(seed_, i, j, 0)) * kCellMetres;
    t.north = (j - 0.5 + 0.15 + 0.7 * Draw(seed_, i, j, 1)) * kCellMetres;
    t.strength = 1.0 + 3.0 * Draw(seed_, i, j, 2);
    t.radius = 150.0 + 150.0 * Draw(seed_, i, j, 3);
    return t;
}

double ThermalField::Lift(double east, double north, double t) const {
    // Where the point lies in the field as it stood at the start.
    const double e = east - windEast_ * t;
    const double n = north - windNorth_ * t;
    const auto ci = static_cast<int32_t>(std::floor(e / kCellMetres + 0.5));
    const auto cj = static_cast<int32_t>(std::floor(n / kCellMetres + 0.5));
    double lift = 0.0;
    for (int32_t i = ci - 1; i <= ci + 1; ++i) {
        for (int32_t j = cj - 1; j <= cj + 1; ++j) {
            const Thermal th = ThermalOfCell(i, j);
            const double q = ((e - th.east) * (e - th.east) + (n - th.north) * (n - th.north)) /
                             (th.radius * th.radius);
            if (q > 16.0) continue;
            // Lift in the core, falling to 0 at the radius; sink around it, deepest at 1.4 radii.
            lift += th.strength * (1.0 - q) * std::exp(-q);
        }
    }
    return lift;
}
