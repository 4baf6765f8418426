#include "computer/FlightComputer.h"

#include "computer/Atmosphere.h"
#include "core/state/LiveFlight.h"
#include "nav/Geodesy.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr double kFeetPerMetre = 1.0 / 0.3048;
// The wind from heading and air speed is smoothed over about this time (s).
constexpr double kCompassWindSeconds = 20.0;
// The circles are sampled no closer than this (ms): the replay's passes interpolate between
// fixes, and closer samples would only repeat them.
constexpr int64_t kWindSampleMs = 1000;

enum Entry {
    kClimb = 1,
    kNetto = 2,
    kAverage = 3,
    kNettoAverage = 4,
    kGround = 5,
    kIas = 6,
    kTas = 7,
    kDeltaV = 8,
    kStdM = 9,
    kQnhM = 10,
    kQfeM = 11,
    kStdFt = 12,
    kQnhFt = 13,
    kQfeFt = 14,
    kGpsM = 15,
    kAatDelta = 16,
    kUtc = 17,
    kSatellites = 18,
    kFlightTime = 19,
    kTemperature = 20,
    kBattery = 21,
    kCompass = 22,
    kCrossDirection = 23,
    kCrossSpeed = 24,
};

int32_t Round(double v) {
    if (!(v > -2.0e9 && v < 2.0e9)) return 0;
    return static_cast<int32_t>(std::lround(v));
}

// The entry's value, `v` × `scale` rounded, or dashes where there is none.
void Put(int32_t entry, std::optional<double> v, double scale = 1.0) {
    if (v)
        SetInfoboxValue(entry, Round(*v * scale));
    else
        ClearInfoboxValue(entry);
}

int32_t Hhmmss(int64_t ms, bool ofDay) {
    int64_t s = ms / 1000;
    if (ofDay) s %= 86400;
    if (s < 0) s = 0;
    return static_cast<int32_t>(s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60);
}

int Normalize360(double a) {
    int d = Round(a) % 360;
    return d < 0 ? d + 360 : d;
}

// The mean of the climb and of the netto climb over the window, weighted by time.
class WindowMean {
public:
    void Add(int64_t t, double climb, std::optional<double> netto, int64_t windowMs) {
        if (have_ && t <= last_) return;
        const double dt = have_ ? static_cast<double>(t - last_) : 0.0;
        have_ = true;
        last_ = t;
        samples_.push_back({t, dt, climb, netto.value_or(0.0), netto.has_value()});
        climbSum_ += dt * climb;
        weight_ += dt;
        if (netto) {
            nettoSum_ += dt * *netto;
            nettoWeight_ += dt;
        }
        while (!samples_.empty() && t - samples_.front().t >= windowMs) Drop();
        newest_ = climb;
    }
    std::optional<double> Climb() const {
        if (!have_) return std::nullopt;
        return weight_ > 0.0 ? climbSum_ / weight_ : newest_;
    }
    std::optional<double> Netto() const {
        if (nettoWeight_ > 0.0) return nettoSum_ / nettoWeight_;
        if (!samples_.empty() && samples_.back().hasNetto) return samples_.back().netto;
        return std::nullopt;
    }

private:
    struct Sample {
        int64_t t;
        double dt, climb, netto;
        bool hasNetto;
    };
    void Drop() {
        const Sample& s = samples_.front();
        climbSum_ -= s.dt * s.climb;
        weight_ -= s.dt;
        if (s.hasNetto) {
            nettoSum_ -= s.dt * s.netto;
            nettoWeight_ -= s.dt;
        }
        samples_.pop_front();
        if (samples_.empty()) climbSum_ = weight_ = nettoSum_ = nettoWeight_ = 0.0;
    }
    std::deque<Sample> samples_;
    bool have_ = false;
    int64_t last_ = 0;
    double newest_ = 0.0;
    double climbSum_ = 0.0, weight_ = 0.0, nettoSum_ = 0.0, nettoWeight_ = 0.0;
};

struct Computer {
    ComputerSettings settings;
    bool live = false;
    WindowMean mean;
    std::optional<double> average;
    std::optional<double> firstAltitude; // the take-off's altitude, from the first fix
    int32_t reachAltitude = kDemoReachAltitude;
    CirclingWind circling;
    bool haveWindSample = false;
    int64_t lastWindSample = 0;
    // The wind from heading and air speed: smoothed east and north components (m/s).
    bool compassWind = false;
    double compassX = 0.0, compassY = 0.0;
    int64_t lastCompass = 0;
    WindShown wind;
};
Computer gComputer;

// Minutes of an hhmm time of day.
int Minutes(uint16_t hhmm) {
    return hhmm / 100 * 60 + hhmm % 100;
}

// The AAT delta time in minutes: the time the area task will have taken at the speed made good
// so far, through the targets still ahead, less the task's time; none outside a started area
// task or before the speed is known.
std::optional<double> AatDeltaMinutes(const Measurement& m) {
    TaskRun& run = ActiveTask();
    if ((run.kind != kTaskSaa && run.kind != kTaskDaa) || run.pointCount < 2) return std::nullopt;
    if (run.startTime == kTimeNotSet) return std::nullopt;
    if (run.finishTime != kTimeNotSet) {
        int flown = Minutes(run.finishTime) - Minutes(run.startTime);
        if (flown < 0) flown += 24 * 60;
        return static_cast<double>(flown - run.timeLimit);
    }
    double elapsed = static_cast<double>(m.timeMs / 1000 % 86400) / 60.0 - Minutes(run.startTime);
    if (elapsed < 0.0) elapsed += 24 * 60;
    const int target = std::clamp<int>(run.targetIndex, 0, run.pointCount - 1);
    const Position at{m.latitude, m.longitude};
    double remaining = Distance(at, run.points[static_cast<size_t>(target)]);
    for (int i = target; i + 1 < run.pointCount; ++i)
        remaining +=
            Distance(run.points[static_cast<size_t>(i)], run.points[static_cast<size_t>(i + 1)]);
    const double made = run.totalDistance - remaining;
    if (elapsed < 6.0 || made < 1.0) return std::nullopt;
    const double speed = made / elapsed; // km per minute
    return elapsed + remaining / speed - run.timeLimit;
}

// The height over the navigation target's elevation when the glider glides there from
// `altitude` with the safety height kept: over the rest of the task in task mode, to the go-to
// or reachable field otherwise. None without a target.
std::optional<double> GlideMargin(const Measurement& m, double altitude) {
    const Position at{m.latitude, m.longitude};
    const GliderPolar& polar = *GetPolar();
    const WindRecord& wind = *GetWind();
    double required = 0.0;
    double elevation = 0.0;
    if (GetNavTargetMode() == kNavModeTask) {
        TaskRun& run = ActiveTask();
        if (run.pointCount == 0 || run.targetIndex >= run.pointCount) return std::nullopt;
        Position from = at;
        for (int i = run.targetIndex; i < run.pointCount; ++i) {
            required += RequiredGlideHeight(from, run.points[static_cast<size_t>(i)], polar, wind);
            from = run.points[static_cast<size_t>(i)];
        }
        elevation = run.finishElevation;
    } else {
        const GotoTarget& target = GetGotoTarget();
        if (target.targetHandle == kNoRecord) return std::nullopt;
        required = RequiredGlideHeight(at, target.targetPosition, polar, wind);
        elevation = target.targetElevation;
    }
    return altitude - gComputer.settings.safetyHeight - elevation - required;
}

void WorkWind(const Measurement& m) {
    Computer& c = gComputer;
    if (!m.lost && (!c.haveWindSample || m.timeMs - c.lastWindSample >= kWindSampleMs ||
                    m.timeMs < c.lastWindSample)) {
        c.haveWindSample = true;
        c.lastWindSample = m.timeMs;
        c.circling.AddFix(m.timeMs, m.latitude, m.longitude);
    }
    if (m.headingDeg && m.tasKmh && !m.lost) {
        // The ground's velocity less the air's is the wind's (toward which it blows).
        const double rad = m.track * 0.017453292519943295;
        const double head = *m.headingDeg * 0.017453292519943295;
        const double gx = m.groundKmh / 3.6 * std::sin(rad), gy = m.groundKmh / 3.6 * std::cos(rad);
        const double ax = *m.tasKmh / 3.6 * std::sin(head), ay = *m.tasKmh / 3.6 * std::cos(head);
        const double dt =
            c.compassWind ? static_cast<double>(m.timeMs - c.lastCompass) / 1000.0 : 0.0;
        if (!c.compassWind) {
            c.compassWind = true;
            c.compassX = gx - ax;
            c.compassY = gy - ay;
        } else if (dt > 0.0) {
            const double k = dt / (dt + kCompassWindSeconds);
            c.compassX += (gx - ax - c.compassX) * k;
            c.compassY += (gy - ay - c.compassY) * k;
        }
        c.lastCompass = m.timeMs;
    }
    WindRecord& record = *GetWind();
    auto use = [&](double fromDeg, double speedMs) {
        record.direction = static_cast<uint16_t>(Normalize360(fromDeg));
        record.speed = static_cast<uint16_t>(std::clamp(Round(speedMs * 10.0), 0, 65535));
        c.wind = WindShown{true, record.direction, Round(speedMs * 3.6)};
    };
    switch (c.settings.windMode) {
    case 1: // cycling
        if (c.circling.Estimate().valid) {
            use(c.circling.Estimate().directionDeg, c.circling.Estimate().speedMs);
        } else {
            c.wind = WindShown{true, record.direction, Round(record.speed * 0.36)};
        }
        break;
    case 2: // compass
        if (c.compassWind) {
            double from = std::atan2(-c.compassX, -c.compassY) / 0.017453292519943295;
            use(from, std::hypot(c.compassX, c.compassY));
        } else {
            c.wind = WindShown{false, 0, 0};
        }
        break;
    default: c.wind = WindShown{true, c.settings.windDirection, c.settings.windKmh}; break;
    }
}

} // namespace

void SetComputerSettings(const ComputerSettings& settings) {
    gComputer.settings = settings;
}

const ComputerSettings& CurrentComputerSettings() {
    return gComputer.settings;
}

GliderPolar FlownPolar(const GliderPolar& polar, const ComputerSettings& settings) {
    GliderPolar p = polar;
    if (settings.loadingTenths > 0) {
        // sink'(v) = s sink(v / s) with s the root of the loading's ratio.
        const double s =
            std::sqrt(static_cast<double>(settings.loadingTenths) / kPolarLoadingTenths);
        p.a = static_cast<float>(polar.a / s);
        p.c = static_cast<float>(polar.c * s);
    }
    if (settings.bugsPercent > 0) {
        const double k = 1.0 + settings.bugsPercent / 100.0;
        p.a = static_cast<float>(p.a * k);
        p.b = static_cast<float>(p.b * k);
        p.c = static_cast<float>(p.c * k);
    }
    return p;
}

double SpeedToFly(const GliderPolar& polar, double mc, double netto) {
    // The speed of the best cross-country speed, v / (mc - netto - sink(v)) at its maximum:
    // a v² = c - mc + netto.
    if (!(polar.a < 0.0f)) return 0.0;
    const double v2 = (static_cast<double>(polar.c) - mc + netto) / static_cast<double>(polar.a);
    return v2 > 0.0 ? std::sqrt(v2) : 0.0;
}

std::optional<double> AltitudeAboveSea(std::optional<double> pressureAltitude,
                                       std::optional<double> gnssAltitude,
                                       const ComputerSettings& s) {
    const double qnh = s.qnhHpa >= 700 && s.qnhHpa <= 1200 ? s.qnhHpa : kStandardPressure;
    if (pressureAltitude) return QnhAltitude(*pressureAltitude, qnh);
    return gnssAltitude;
}

void ComputerPass(const Measurement* mp, FixRecord& fix) {
    if (!mp) return;
    const Measurement& m = *mp;
    Computer& c = gComputer;
    const ComputerSettings& s = c.settings;
    c.live = true;
    const GliderPolar polar = FlownPolar(*GetPolar(), s);

    // Altitudes.
    const std::optional<double> qnhAltitude =
        AltitudeAboveSea(m.pressureAltitude, m.gnssAltitude, s);
    if (qnhAltitude && !c.firstAltitude) c.firstAltitude = qnhAltitude;
    std::optional<double> takeoff = s.homeElevation;
    if (!takeoff) takeoff = m.takeoffElevation;
    if (!takeoff) takeoff = c.firstAltitude;
    std::optional<double> qfe;
    if (qnhAltitude && takeoff) qfe = *qnhAltitude - *takeoff;
    Put(kStdM, m.pressureAltitude);
    Put(kQnhM, qnhAltitude);
    Put(kQfeM, qfe);
    Put(kStdFt, m.pressureAltitude, kFeetPerMetre);
    Put(kQnhFt, qnhAltitude, kFeetPerMetre);
    Put(kQfeFt, qfe, kFeetPerMetre);
    Put(kGpsM, m.gnssAltitude);
    if (qnhAltitude) c.reachAltitude = Round(*qnhAltitude);

    // Air speeds: IAS from TAS through the air's density at the pressure altitude.
    const double densityAltitude = m.pressureAltitude.value_or(m.gnssAltitude.value_or(0.0));
    std::optional<double> tas = m.tasKmh;
    if (!tas && m.iasKmh) tas = TrueFromIndicated(*m.iasKmh, densityAltitude);
    std::optional<double> ias = m.iasKmh;
    if (!ias && tas) ias = IndicatedFromTrue(*tas, densityAltitude);
    std::optional<double> netto;
    if (tas) netto = m.climb - PolarSink(polar, *tas / 3.6);
    Put(kTas, tas);
    Put(kIas, ias);
    std::optional<double> deltaV;
    if (ias) {
        const double stf = SpeedToFly(polar, s.mcTenths / 10.0, netto.value_or(0.0)) * 3.6;
        deltaV = *ias - IndicatedFromTrue(stf, densityAltitude);
    }
    Put(kDeltaV, deltaV);

    // Climb, netto and their means over the window.
    const int32_t window =
        s.averagerSeconds >= 1 && s.averagerSeconds <= 120 ? s.averagerSeconds : kDefaultAverager;
    c.mean.Add(m.timeMs, m.climb, netto, int64_t{window} * 1000);
    c.average = c.mean.Climb();
    Put(kClimb, m.climb, 10.0);
    Put(kNetto, netto, 10.0);
    Put(kAverage, c.average, 10.0);
    Put(kNettoAverage, netto ? c.mean.Netto() : std::nullopt, 10.0);

    Put(kGround, m.groundKmh);
    SetInfoboxValue(kUtc, Hhmmss(m.timeMs, true));
    SetInfoboxValue(kFlightTime, Hhmmss(m.flightMs, false));
    if (m.satellites)
        SetInfoboxValue(kSatellites, *m.satellites);
    else
        ClearInfoboxValue(kSatellites);
    Put(kTemperature, m.temperatureC, 10.0);
    Put(kBattery, m.batteryVolts, 10.0);
    if (m.headingDeg)
        SetInfoboxValue(kCompass, Normalize360(*m.headingDeg));
    else
        ClearInfoboxValue(kCompass);

    // The wind by the wind mode, then the crosswind across the track.
    WorkWind(m);
    if (c.wind.known) {
        const double cross =
            c.wind.kmh * std::sin((c.wind.direction - m.track) * 0.017453292519943295);
        const int32_t speed = Round(std::fabs(cross));
        SetInfoboxValue(kCrossSpeed, speed);
        SetInfoboxValue(kCrossDirection,
                        speed == 0 ? 0 : Normalize360(m.track + (cross > 0.0 ? 90.0 : 270.0)));
    } else {
        ClearInfoboxValue(kCrossDirection);
        ClearInfoboxValue(kCrossSpeed);
    }

    std::optional<double> aat = AatDeltaMinutes(m);
    if (aat) {
        const int32_t minutes = Round(*aat);
        const int32_t whole = std::abs(minutes);
        SetInfoboxValue(kAatDelta, (minutes < 0 ? -1 : 1) * (whole / 60 * 100 + whole % 60));
    } else {
        ClearInfoboxValue(kAatDelta);
    }

    const std::optional<double> margin = qnhAltitude ? GlideMargin(m, *qnhAltitude) : std::nullopt;
    fix.glidePath = margin ? Round(*margin) : 0;

    LiveFlight& live = GetLiveFlight();
    live.live = true;
    live.utcMs = m.timeMs;
    live.altitude = qnhAltitude.value_or(0.0);
    live.groundKmh = m.groundKmh;
    live.circling = c.circling.Circling();
}

bool ComputerLive() {
    return gComputer.live;
}

std::optional<double> ClimbAverage() {
    return gComputer.live ? gComputer.average : std::nullopt;
}

int32_t ReachAltitude() {
    return gComputer.reachAltitude;
}

std::optional<WindShown> ComputerWind() {
    if (!gComputer.live) return std::nullopt;
    return gComputer.wind;
}

const CirclingWind& CirclingWindEstimator() {
    return gComputer.circling;
}

void ResetFlightComputer() {
    gComputer = Computer{};
}
