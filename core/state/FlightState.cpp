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

struct InfoboxSlot {
    int32_t entry = 0;
    int32_t value = 0;
    bool known = true;
};
std::array<InfoboxSlot, kInfoboxCount> gSlots;
// The live values, by catalogue entry.
std::array<int32_t, kInfoboxValueCount> gValues{};
// Whether each entry has a value (false: the flight does not give it).
std::array<bool, kInfoboxValueCount> gKnown = [] {
    std::array<bool, kInfoboxValueCount> k{};
    k.fill(true);
    return k;
}();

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

double PolarSink(const GliderPolar& polar, double v) {
    return static_cast<double>(polar.a) * v * v + static_cast<double>(polar.b) * v +
           static_cast<double>(polar.c);
}

uint16_t WindSpeedFromKmh(int32_t kmh) {
    // 10 km/h gives 27.7 and is stored as 27. The limits are checked before the cast, which is
    // undefined for a double outside the 16-bit range.
    const double tenths = std::trunc(static_cast<double>(kmh) * 2.7777777777777777);
    if (tenths <= 0.0) return 0;
    if (tenths >= 65535.0) return 65535;
    return static_cast<uint16_t>(tenths);
}

void SetInfoboxValue(int32_t entry, int32_t value) {
    if (entry < 0 || entry >= kInfoboxValueCount) return;
    gValues[static_cast<size_t>(entry)] = value;
    gKnown[static_cast<size_t>(entry)] = true;
    for (InfoboxSlot& slot : gSlots)
        if (slot.entry == entry) {
            slot.value = value;
            slot.known = true;
        }
}

void ClearInfoboxValue(int32_t entry) {
    if (entry < 0 || entry >= kInfoboxValueCount) return;
    gValues[static_cast<size_t>(entry)] = 0;
    gKnown[static_cast<size_t>(entry)] = false;
    for (InfoboxSlot& slot : gSlots)
        if (slot.entry == entry) {
            slot.value = 0;
            slot.known = false;
        }
}

bool InfoboxValueKnown(int32_t entry) {
    if (entry < 0 || entry >= kInfoboxValueCount) return false;
    return gKnown[static_cast<size_t>(entry)];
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
    slot.known = InfoboxValueKnown(entry);
    return entry;
}

int32_t InfoboxSlotValue(int32_t box) {
    return ValidBox(box) ? gSlots[static_cast<size_t>(box - 1)].value : 0;
}

bool InfoboxSlotKnown(int32_t box) {
    return ValidBox(box) && gSlots[static_cast<size_t>(box - 1)].known;
}

int32_t InfoboxSlotEntry(int32_t box) {
    return ValidBox(box) ? gSlots[static_cast<size_t>(box - 1)].entry : 0;
}

void ResetFlightState() {
    gFix = FixRecord{};
    gWind = WindRecord{};
    gPolar = GliderPolar{};
    gSlots = {};
    gValues = {};
    gKnown.fill(true);
}
