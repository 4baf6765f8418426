#include "flight/GliderSource.h"

#include "computer/FlightComputer.h"
#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskMonitor.h"
#include "waypoints/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kGravity = 9.80665;
constexpr double kDegree = 0.017453292519943295;
constexpr double kPassSeconds = 0.1;
constexpr double kMetresPerUnit = kKmPerUnit * 1000.0;
// How fast the glider takes up a new air speed (km/h per second).
constexpr double kAirspeedRate = 10.0;
// The nearest field is looked up again every this many passes.
constexpr int kGroundPasses = 50;
// The demo start position (the unit's own, as the demo flight's).
constexpr int32_t kStartLatitude = 1793000;
constexpr int32_t kStartLongitude = 426250;

int32_t Units(double v) {
    if (!(v > -2.0e9 && v < 2.0e9)) return 0;
    return static_cast<int32_t>(std::lround(v));
}

} // namespace

bool ParseFlyWind(const std::string& text, FlyOptions& o) {
    int dir = 0, kmh = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d/%d%c", &dir, &kmh, &tail) != 2) return false;
    if (dir < 0 || dir > 359 || kmh < 0 || kmh > 150) return false;
    o.windFrom = dir;
    o.windKmh = kmh;
    return true;
}

std::string FlyValue(const FlyOptions& o) {
    return std::to_string(o.windFrom) + "/" + std::to_string(o.windKmh) + " " +
           std::to_string(o.seed);
}

bool ParseFlyValue(const std::string& value, FlyOptions& o) {
    const size_t space = value.find(' ');
    if (space == std::string::npos || !ParseFlyWind(value.substr(0, space), o)) return false;
    const std::string seed = value.substr(space + 1);
    char* end = nullptr;
    const unsigned long n = std::strtoul(seed.c_str(), &end, 10);
    if (seed.empty() || *end || n > std::numeric_limits<uint32_t>::max()) return false;
    o.seed = static_cast<uint32_t>(n);
    return true;
}

// --- the flight model ----------------------------------------------------------------------

GliderModel::GliderModel(const ThermalField& field, double windEast, double windNorth,
                         double startAltitude)
    : altitude(startAltitude), field_(field), windEast_(windEast), windNorth_(windNorth) {}

void GliderModel::SetBank(double degrees) {
    bank = std::clamp(degrees, -double{kBankLimit}, double{kBankLimit});
}

void GliderModel::SetAirspeed(double kmh) {
    targetAirspeedKmh = std::clamp(kmh, double{kAirspeedMin}, double{kAirspeedMax});
}

double GliderModel::GroundEast() const {
    return airspeedKmh / 3.6 * std::sin(heading * kDegree) + windEast_;
}

double GliderModel::GroundNorth() const {
    return airspeedKmh / 3.6 * std::cos(heading * kDegree) + windNorth_;
}

void GliderModel::Step(double dt, const GliderPolar& polar, double ground) {
    if (landed || dt <= 0.0) return;
    const double before = airspeedKmh / 3.6;
    const double change =
        std::clamp(targetAirspeedKmh - airspeedKmh, -kAirspeedRate * dt, kAirspeedRate * dt);
    airspeedKmh += change;
    const double v = airspeedKmh / 3.6;
    // The turn: the lift's horizontal part, g tan(bank), bends the path of speed v.
    const double rate = kGravity * std::tan(bank * kDegree) / v; // rad/s
    heading = std::fmod(heading + rate / kDegree * dt + 360.0, 360.0);
    // In a turn the wing carries the load factor n = 1 / cos(bank): the sink at the same speed
    // grows with n to the power 1.5.
    const double n = 1.0 / std::cos(bank * kDegree);
    const double sink = PolarSink(polar, v) * std::pow(n, 1.5);
    lift = field_.Lift(east, north, time);
    teClimb = lift + sink;
    // A change of speed is paid for (or repaid) in height.
    altitude += teClimb * dt - (v * v - before * before) / (2.0 * kGravity);
    east += (v * std::sin(heading * kDegree) + windEast_) * dt;
    north += (v * std::cos(heading * kDegree) + windNorth_) * dt;
    time += dt;
    if (altitude <= ground) {
        altitude = ground;
        landed = true;
        teClimb = 0.0;
        airspeedKmh = 0.0;
        targetAirspeedKmh = 0.0;
        bank = 0.0;
    }
}

// --- the source ------------------------------------------------------------------------------

GliderSource::GliderSource(const FlyOptions& options)
    : options_(options),
      windEast_(options.windKmh / 3.6 * std::sin((options.windFrom + 180.0) * kDegree)),
      windNorth_(options.windKmh / 3.6 * std::cos((options.windFrom + 180.0) * kDegree)),
      field_(options.seed, windEast_, windNorth_) {}

double GliderSource::GroundAt(const Position& p) const {
    const uint8_t* base = RecordBase();
    if (!base) return 0.0;
    double best = std::numeric_limits<double>::max();
    double elevation = 0.0;
    for (const NameEntry& e : AirfieldNames().entries) {
        const double d = Distance(p, ReadWaypointPosition(base, e.value));
        if (d < best) {
            best = d;
            elevation = ReadWaypointElevation(base, e.value);
        }
    }
    return elevation;
}

bool GliderSource::Start(FixRecord& fix) {
    const ComputerSettings& settings = CurrentComputerSettings();
    origin_ = settings.homePosition.value_or(Position{kStartLatitude, kStartLongitude});
    cosOrigin_ = std::cos(origin_.lat * kUnitToDegree * kDegree);
    homeElevation_ = settings.homeElevation.value_or(GroundAt(origin_));
    ground_ = GroundAt(origin_);
    model_ =
        std::make_unique<GliderModel>(field_, windEast_, windNorth_, homeElevation_ + kStartHeight);
    bank_ = 0;
    airspeed_ = kStartAirspeed;
    toldLanded_ = false;
    groundCountdown_ = kGroundPasses;
    Measure(fix);
    return true;
}

int GliderSource::Control(int control, int value, bool step) {
    if (!model_ || model_->landed) return kNoControl;
    if (control == kControlBank) {
        bank_ = std::clamp(step ? bank_ + value * kBankStep : value, -kBankLimit, kBankLimit);
        model_->SetBank(bank_);
        return bank_;
    }
    if (control == kControlAirspeed) {
        airspeed_ = std::clamp(step ? airspeed_ + value * kAirspeedStep : value, kAirspeedMin,
                               kAirspeedMax);
        model_->SetAirspeed(airspeed_);
        return airspeed_;
    }
    return kNoControl;
}

void GliderSource::Pass(FixRecord& fix, int) {
    if (!model_) return;
    if (--groundCountdown_ <= 0) {
        groundCountdown_ = kGroundPasses;
        ground_ = GroundAt(Position{fix.latitude, fix.longitude});
    }
    model_->Step(kPassSeconds, FlownPolar(*GetPolar(), CurrentComputerSettings()), ground_);
    Measure(fix);
    if (model_->landed && !toldLanded_) {
        toldLanded_ = true;
        if (TaskMonitorPorts().showMessage) TaskMonitorPorts().showMessage("Landed");
    }
}

void GliderSource::Measure(FixRecord& fix) {
    const GliderModel& m = *model_;
    fix.latitude = origin_.lat + Units(m.north / kMetresPerUnit);
    fix.longitude = origin_.lon + Units(m.east / (kMetresPerUnit * cosOrigin_));
    const double ge = m.GroundEast(), gn = m.GroundNorth();
    const double ground = m.landed ? 0.0 : std::hypot(ge, gn);
    if (ground > 0.1) {
        int32_t track = Units(std::atan2(ge, gn) / kDegree) % 360;
        fix.track = track < 0 ? track + 360 : track;
    }
    measured_ = Measurement{};
    measured_.latitude = fix.latitude;
    measured_.longitude = fix.longitude;
    measured_.track = fix.track;
    measured_.groundKmh = ground * 3.6;
    measured_.climb = m.teClimb;
    const auto ms = static_cast<int64_t>(std::llround(m.time * 1000.0));
    measured_.timeMs = kFlyStartUtcMs + ms;
    measured_.flightMs = ms;
    // A standard day: the pressure altitude is the altitude.
    measured_.pressureAltitude = m.altitude;
    measured_.gnssAltitude = m.altitude;
    if (!m.landed) measured_.tasKmh = m.airspeedKmh;
    measured_.satellites = kFlySatellites;
    measured_.takeoffElevation = homeElevation_;
    point_.position = Position{fix.latitude, fix.longitude};
    point_.utcMs = measured_.timeMs;
    point_.altitude = static_cast<int32_t>(
        std::lround(AltitudeAboveSea(measured_.pressureAltitude, measured_.gnssAltitude,
                                     CurrentComputerSettings())
                        .value_or(m.altitude)));
    point_.groundKmh = static_cast<int32_t>(std::lround(measured_.groundKmh));
    pointTaken_ = false;
}

void GliderSource::TakeTrack(std::vector<TrackPoint>& out) {
    if (pointTaken_ || !model_) return;
    out.push_back(point_);
    pointTaken_ = true;
}

std::string GliderSource::Status() const {
    if (!model_) return "";
    char text[96];
    std::snprintf(text, sizeof text, "bank %+d\xC2\xB0  %d km/h  %d m%s", bank_,
                  model_->landed ? 0 : airspeed_, Units(model_->altitude),
                  model_->landed ? " Landed" : "");
    return text;
}

std::unique_ptr<FlightSource> OpenGliderSource(const std::string& value, int, std::string* error) {
    FlyOptions o;
    if (!ParseFlyValue(value, o)) {
        if (error) *error = "bad value for --fly: " + value;
        return nullptr;
    }
    return std::make_unique<GliderSource>(o);
}
