#include "core/FlightSources.h"

#include "core/DemoSource.h"
#include "flight/GliderSource.h"
#include "flight/IgcSource.h"
#include "flight/NmeaSource.h"

namespace {

// One row per source the command line can choose: the option's name and how to open it.
struct SourceKind {
    const char* kind;
    std::unique_ptr<FlightSource> (*open)(const std::string& value, int speed, std::string* error);
};
const SourceKind kSourceKinds[] = {
    {"igc", OpenIgcSource},
    {"nmea", OpenNmeaSource},
    {"fly", OpenGliderSource},
};

std::unique_ptr<FlightSource>& Current() {
    static std::unique_ptr<FlightSource> source = std::make_unique<DemoSource>();
    return source;
}

} // namespace

FlightSource& CurrentFlightSource() {
    return *Current();
}

void SetFlightSource(std::unique_ptr<FlightSource> source) {
    Current() = source ? std::move(source) : std::make_unique<DemoSource>();
}

bool OpenFlightSource(const std::string& kind, const std::string& value, int speed,
                      std::string* error) {
    for (const SourceKind& k : kSourceKinds) {
        if (kind != k.kind) continue;
        std::string why;
        std::unique_ptr<FlightSource> source = k.open(value, speed, &why);
        if (!source) {
            if (error) *error = why;
            return false;
        }
        SetFlightSource(std::move(source));
        return true;
    }
    if (error) *error = "unknown flight source " + kind;
    return false;
}
