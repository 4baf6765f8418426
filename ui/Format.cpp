#include "ui/Format.h"

#include <cstdio>

namespace {

// Latin-1 degree sign.
#define DEG "\xB0"

// Magnitude of a 32-bit value without overflow (|INT32_MIN| fits an unsigned 32-bit value).
uint32_t Magnitude(int32_t v) {
    return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

// The %u formats take the value's bit pattern as unsigned: a negative value shows as its
// ten-digit two's complement, which still fits the buffer.
unsigned AsUnsigned(int32_t v) {
    return static_cast<uint32_t>(v);
}

char NorthSouth(int32_t v) {
    return v < 0 ? 'S' : 'N';
}
char EastWest(int32_t v) {
    return v < 0 ? 'W' : 'E';
}

// Time and date kinds take their fields by integer division of the value. A negative value
// would give negative fields, which as unsigned figures run to ten digits each and past the
// buffer; such a value is shown as a minus sign before the fields of its magnitude.
const char* MinusSign(int32_t v) {
    return v < 0 ? "-" : "";
}

// Length of the text snprintf wrote into a kFormatBufferSize buffer.
int Finish(char* buffer, int n) {
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return n < kFormatBufferSize ? n : kFormatBufferSize - 1;
}

} // namespace

int FormatValue(int32_t value, int32_t kind, char* buffer) {
    constexpr size_t size = kFormatBufferSize;
    const int32_t v = value;
    const double d = static_cast<double>(v);
    const uint32_t m = Magnitude(v);
    int n = 0;
    switch (kind) {
    case 0: n = std::snprintf(buffer, size, "%s", "TEXT"); break;
    case 1: n = std::snprintf(buffer, size, "%8d", v); break;
    case 2: n = std::snprintf(buffer, size, "%10d", v); break;
    case 3: n = std::snprintf(buffer, size, "%3u%%", AsUnsigned(v)); break;
    case 4: n = std::snprintf(buffer, size, "%8.1f", d * 0.1); break;
    case 5: n = std::snprintf(buffer, size, "%8.2f", d * 0.01); break;
    case 6: n = std::snprintf(buffer, size, "%6d m", v); break;
    case 7: n = std::snprintf(buffer, size, "%5u km", AsUnsigned(v)); break;
    case 8: n = std::snprintf(buffer, size, "%7.1f km", d * 0.1); break;
    case 9: n = std::snprintf(buffer, size, "%8.2f km", d * 0.01); break;
    case 10: n = std::snprintf(buffer, size, "%u km/h", AsUnsigned(v)); break;
    case 11: n = std::snprintf(buffer, size, "%7.3f MHz", d * 0.001); break;
    case 12: n = std::snprintf(buffer, size, "%4u hPa", AsUnsigned(v)); break;
    case 13: n = std::snprintf(buffer, size, "%u " DEG, AsUnsigned(v)); break;
    case 14: n = std::snprintf(buffer, size, "%u " DEG " M", AsUnsigned(v)); break;
    case 15: n = std::snprintf(buffer, size, "%5.1f " DEG, d * 0.01); break;
    case 16: n = std::snprintf(buffer, size, "%5.2f '", d * 0.0016666666666666668); break;
    case 17: n = std::snprintf(buffer, size, "%02u' %02u\"", m / 600, m % 600 / 10); break;
    case 18: {
        // Runway numbers: the direction in degrees / 10 and the opposite end 18 further on.
        // The number is held within 0..99999 so that both ends fit the buffer.
        int32_t r = v / 10;
        if (r < 0) r = 0;
        if (r > 99999) r = 99999;
        n = std::snprintf(buffer, size, "%02u / %02u", AsUnsigned(r), AsUnsigned(r + 18));
        break;
    }
    case 19:
        n = std::snprintf(buffer, size, "%03u" DEG " %02u.%02u' %c", m / 36000, m % 36000 / 600,
                          m % 600 / 10, EastWest(v));
        break;
    case 20:
        n = std::snprintf(buffer, size, "%02u" DEG " %02u.%02u' %c", m / 36000, m % 36000 / 600,
                          m % 600 / 10, NorthSouth(v));
        break;
    case 21: n = std::snprintf(buffer, size, "%c %02u" DEG, NorthSouth(v), m); break;
    case 22: n = std::snprintf(buffer, size, "%c %03u" DEG, NorthSouth(v), m); break;
    case 23: n = std::snprintf(buffer, size, "%c %03u" DEG, EastWest(v), m); break;
    case 24:
        n = std::snprintf(buffer, size, "%02u.%02u' %c", m % 36000 / 600, m % 600 / 10,
                          EastWest(v));
        break;
    case 25:
        n = std::snprintf(buffer, size, "%02u.%02u' %c", m % 36000 / 600, m % 600 / 10,
                          NorthSouth(v));
        break;
    case 26: n = std::snprintf(buffer, size, "%3u s", AsUnsigned(v)); break;
    case 27: n = std::snprintf(buffer, size, "%+2d h", v); break;
    case 28: n = std::snprintf(buffer, size, "%s%02u:%02u", MinusSign(v), m / 60, m % 60); break;
    case 29:
        n = std::snprintf(buffer, size, "%s%02u:%02u", MinusSign(v), m / 10000, m % 10000 / 100);
        break;
    case 30: {
        // Signed hhmm. The sign is written by hand so that -0:23 keeps its minus sign, which
        // "%+3d" of the hours (0) would lose.
        char hours[13];
        std::snprintf(hours, sizeof hours, "%c%u", v < 0 ? '-' : '+', m / 100);
        n = std::snprintf(buffer, size, "%3s:%02u", hours, m % 100);
        break;
    }
    case 31:
        n = std::snprintf(buffer, size, "%s%02u:%02u:%02u", MinusSign(v), m / 10000,
                          m % 10000 / 100, m % 100);
        break;
    case 32:
        n = std::snprintf(buffer, size, "%s%02u.%02u-%02u", MinusSign(v), m / 10000,
                          m % 10000 / 100, m % 100);
        break;
    case 33:
    case 34: n = std::snprintf(buffer, size, "%3.1f", d * 0.1); break;
    case 35: n = std::snprintf(buffer, size, "%+3d", v); break;
    case 36: {
        static const char* const kPrefixes[] = {"GT:", "TA:", "EM:"};
        n = std::snprintf(buffer, size, "%s", v >= 0 && v <= 2 ? kPrefixes[v] : "NN");
        break;
    }
    default: n = std::snprintf(buffer, size, "%10d", v); break;
    }
    return Finish(buffer, n);
}

bool KnobStep(int32_t kind, int32_t& firstAxisStep, int32_t& secondAxisStep) {
    int32_t a = 0; // per first-axis count
    int32_t b = 0; // per second-axis count
    switch (kind) {
    case 0:
    case 1:
    case 6:
    case 7:
    case 12:
    case 26: a = 1, b = 100; break;
    case 2: a = 1, b = 1000; break;
    case 3:
    case 35:
    case 36: a = 1, b = 0; break;
    case 4:
    case 8: a = 10, b = 1; break;
    case 9: a = 100, b = 1; break;
    case 10:
    case 13:
    case 21:
    case 22:
    case 23:
    case 27: a = 1, b = 10; break;
    case 11: a = 1000, b = 25; break; // 1 MHz and 25 kHz
    case 15: a = 100, b = 10; break;
    case 16:
    case 17: a = 600, b = 10; break; // one minute and one second
    case 18: a = 10, b = 0; break;   // one runway number
    case 28: a = 1, b = 60; break;   // one minute and one hour
    case 33:
    case 34: a = 5, b = 0; break; // steps of 0.5
    default: // 5, 14, 19, 20, 24, 25, 29..32 and unknown kinds: not editable with the knob
        firstAxisStep = 0;
        secondAxisStep = 0;
        return false;
    }
    firstAxisStep = a;
    secondAxisStep = b;
    return true;
}

int64_t KnobChange(int32_t kind, int32_t coarse, int32_t fine) {
    int32_t a = 0;
    int32_t b = 0;
    if (!KnobStep(kind, a, b)) return 0;
    return int64_t{a} * fine + int64_t{b} * coarse;
}
