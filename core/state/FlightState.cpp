#include "core/state/FlightState.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A float given by its single-precision bit pattern.
float FloatFromBits(uint32_t bits) {
    float f;
    static_assert(sizeof f == sizeof bits);
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

FixRecord gFix;
WindRecord gWind;
GliderPolar gPolar;

// Demo values of the infobox catalogue entries, in the scale of each entry's format kind.
constexpr std::array<int32_t, kInfoboxValueCount> kDemoInfoboxValues = {
    0,      // 0  (none)
    10,     // 1  climb rate, 0.1 m/s
    8,      // 2  netto rate
    10,     // 3  average
    5,      // 4  netto average
    73,     // 5  ground speed, km/h
    75,     // 6  IAS
    76,     // 7  TAS
    -3,     // 8  delta V
    1430,   // 9  altitude STD, m
    1420,   // 10 altitude QNH, m
    1030,   // 11 altitude QFE, m
    3718,   // 12 altitude STD, ft
    3692,   // 13 altitude QNH, ft
    2687,   // 14 altitude QFE, ft
    1410,   // 15 altitude GPS, m
    123,    // 16 AAT delta time, signed hhmm
    142800, // 17 UTC time, hhmmss
    6,      // 18 satellites
    23800,  // 19 flight time, hhmmss
    250,    // 20 temperature, 0.1 degree Celsius
    124,    // 21 battery, 0.1 V
    0,      // 22 compass heading
    0,      // 23 crosswind direction
    45,     // 24 crosswind speed, km/h
    0,      // 25 not selectable
};

struct InfoboxSlot {
    int32_t entry = 0;
    int32_t value = 0;
};
std::array<InfoboxSlot, kInfoboxCount> gSlots;
// The live values, by catalogue entry.
std::array<int32_t, kInfoboxValueCount> gValues = kDemoInfoboxValues;

bool ValidBox(int32_t box) {
    return box >= 1 && box <= kInfoboxCount;
}

} // namespace

FixRecord* GetFix() {
    return &gFix;
}
WindRecord* GetWind() {
    return &gWind;
}
GliderPolar* GetPolar() {
    return &gPolar;
}

void SetGliderPolar() {
    // The coefficients are given by their exact single-precision bit patterns.
    gPolar.a = FloatFromBits(0xBB28E252); // -0.002576966
    gPolar.b = FloatFromBits(0x3DDFA39F); // 0.1091988
    gPolar.c = FloatFromBits(0xBFE48E8A); // -1.7856
    gPolar.glideSpeed = 30.0f;
    gPolar.glideSink = -0.7f;
}

uint16_t WindSpeedFromKmh(int32_t kmh) {
    const double tenths = std::trunc(static_cast<double>(kmh) * 2.7777777777777777);
    if (tenths <= 0.0) return 0;
    if (tenths >= 65535.0) return 65535;
    return static_cast<uint16_t>(tenths);
}

int32_t DemoInfoboxValue(int32_t entry) {
    if (entry < 0 || entry >= kInfoboxValueCount) return 0;
    return kDemoInfoboxValues[static_cast<size_t>(entry)];
}

void SetInfoboxValue(int32_t entry, int32_t value) {
    if (entry < 0 || entry >= kInfoboxValueCount) return;
    gValues[static_cast<size_t>(entry)] = value;
    for (InfoboxSlot& slot : gSlots)
        if (slot.entry == entry) slot.value = value;
}

int32_t InfoboxValue(int32_t entry) {
    if (entry < 0 || entry >= kInfoboxValueCount) return 0;
    return gValues[static_cast<size_t>(entry)];
}

int32_t LoadInfoboxSlot(int32_t box, int32_t entry) {
    if (!ValidBox(box)) return 0;
    if (entry < 0 || entry > kInfoboxLastEntry) entry = 0;
    InfoboxSlot& slot = gSlots[static_cast<size_t>(box - 1)];
    slot.entry = entry;
    slot.value = InfoboxValue(entry);
    return entry;
}

int32_t InfoboxSlotValue(int32_t box) {
    return ValidBox(box) ? gSlots[static_cast<size_t>(box - 1)].value : 0;
}

int32_t InfoboxSlotEntry(int32_t box) {
    return ValidBox(box) ? gSlots[static_cast<size_t>(box - 1)].entry : 0;
}

void ResetFlightState() {
    gFix = FixRecord{};
    gWind = WindRecord{};
    gPolar = GliderPolar{};
    gSlots = {};
    gValues = kDemoInfoboxValues;
}
