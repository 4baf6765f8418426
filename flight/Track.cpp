#include "flight/Track.h"

#include "nav/Geodesy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int64_t kHourMs = 3600 * 1000;
constexpr int64_t kDayMs = 24 * kHourMs;
// The climb is the altitude change over this time (a vario's smoothing of about two seconds).
constexpr int64_t kClimbSpanMs = 2000;

} // namespace

std::string InputCounts::Text() const {
    char text[200];
    int n = std::snprintf(text, sizeof text,
                          "%d fixes, %d skipped (%d bad lines, %d invalid fixes, %d back in time, "
                          "%d lone jumps)",
                          fixes, Skipped(), bad, invalid, timeBack, timeJump);
    if (pauses > 0 && n > 0 && static_cast<size_t>(n) < sizeof text)
        std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "; %d %s resumed", pauses,
                      pauses == 1 ? "pause" : "pauses");
    return text;
}

void FixClock::Reset() {
    have_ = false;
    holding_ = false;
}

void FixClock::Accept(TrackFix fix, int64_t t, InputCounts& counts, std::vector<TrackFix>& out) {
    fix.resumed = have_ && t - last_ > kPauseMs;
    if (fix.resumed) ++counts.pauses;
    if (have_ && t >= day_ + kDayMs) day_ += kDayMs;
    have_ = true;
    last_ = t;
    fix.timeMs = t;
    ++counts.fixes;
    out.push_back(fix);
}

void FixClock::Take(TrackFix fix, InputCounts& counts, std::vector<TrackFix>& out) {
    int64_t t = fix.timeMs + day_;
    if (have_ && t < last_ - kDayMs / 2) t += kDayMs; // past midnight
    if (!have_) {
        Accept(fix, t, counts, out);
        return;
    }
    if (holding_) {
        if (t > held_.timeMs) {
            // The flight went on after the held fix: it was no lone jump.
            holding_ = false;
            Accept(held_, held_.timeMs, counts, out);
        } else if (t > last_) {
            // Back to where the flight was before it: the held fix jumped alone.
            holding_ = false;
            ++counts.timeJump;
        } else {
            ++counts.timeBack;
            return;
        }
    }
    if (t <= last_) {
        ++counts.timeBack;
        return;
    }
    if (t - last_ > kHeldGapMs) {
        holding_ = true;
        held_ = fix;
        held_.timeMs = t;
        return;
    }
    Accept(fix, t, counts, out);
}

void FixClock::Flush(InputCounts& counts, std::vector<TrackFix>& out) {
    if (!holding_) return;
    holding_ = false;
    Accept(held_, held_.timeMs, counts, out);
}

Leg LegBetween(const TrackFix& a, const TrackFix& b) {
    Leg leg;
    if (!a.precise || !b.precise) {
        leg.km = Distance(a.position, b.position);
        leg.course = leg.km > 0.0 ? Bearing(b.position, a.position) * kRadianToDegree : 0.0;
        return leg;
    }
    // The unit's flat earth (Distance, Bearing) without the grid's truncation.
    const double c = std::cos((a.latDeg + b.latDeg) * 0.5 * kDegreeToRadian);
    constexpr double kKmPerDegree = kKmPerUnit * 36000.0;
    const double dx = (b.lonDeg - a.lonDeg) * c * kKmPerDegree;
    const double dy = (b.latDeg - a.latDeg) * kKmPerDegree;
    leg.km = std::sqrt(dx * dx + dy * dy);
    if (leg.km > 0.0) {
        leg.course = std::atan2(dx, dy) * kRadianToDegree;
        if (leg.course < 0.0) leg.course += 360.0;
    }
    return leg;
}

bool FlightLegAt(const std::vector<TrackFix>& fixes, size_t i, double& kmh, double& track) {
    if (i == 0 || i >= fixes.size() || fixes[i].resumed) return false;
    size_t from = i - 1;
    while (from > 0 && fixes[i].timeMs - fixes[from].timeMs < kLegBaselineMs &&
           !fixes[from].resumed)
        --from;
    const int64_t span = fixes[i].timeMs - fixes[from].timeMs;
    if (span <= 0) return false;
    const Leg leg = LegBetween(fixes[from], fixes[i]);
    kmh = leg.km / static_cast<double>(span) * 3600000.0;
    track = leg.course;
    return leg.km > 0.0;
}

int32_t Hhmmss(int64_t ms, bool ofDay) {
    int64_t s = ms / 1000;
    if (ofDay) s %= 86400;
    if (s < 0) s = 0;
    return static_cast<int32_t>(s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60);
}

void ApplyFlightValues(const FlightValues& v, FixRecord& fix, Measurement& m) {
    fix.latitude = v.position.lat;
    fix.longitude = v.position.lon;
    fix.track = v.track;
    m = Measurement{};
    m.latitude = v.position.lat;
    m.longitude = v.position.lon;
    m.track = v.track;
    m.groundKmh = v.groundKmh;
    m.climb = v.climb;
    m.timeMs = v.timeMs;
    m.flightMs = v.flightMs;
    m.pressureAltitude = v.pressureAltitude;
    m.gnssAltitude = v.gnssAltitude;
    if (v.tasKmh >= 0.0) m.tasKmh = v.tasKmh;
    if (v.satellites >= 0) m.satellites = v.satellites;
}

TrackReplay::TrackReplay(std::vector<TrackFix> fixes) : fixes_(std::move(fixes)) {
    if (fixes_.empty()) fixes_.push_back(TrackFix{});
    for (const TrackFix& f : fixes_) {
        pressure_ = pressure_ || (f.hasPressure && f.pressureAltitude != 0.0);
        gnss_ = gnss_ || (f.hasGnss && f.gnssAltitude != 0.0);
    }
    // Speed and track of every fix, once: as received, else over the leg that ends there. A fix
    // without a leg (the first, one after a pause) and a stationary one keep the values before.
    kmh_.assign(fixes_.size(), 0.0);
    track_.assign(fixes_.size(), 0.0);
    for (size_t i = 0; i < fixes_.size(); ++i) {
        const TrackFix& f = fixes_[i];
        double kmh = i > 0 ? kmh_[i - 1] : 0.0, track = i > 0 ? track_[i - 1] : 0.0;
        double legKmh = 0.0, legTrack = 0.0;
        if (FlightLegAt(fixes_, i, legKmh, legTrack)) {
            kmh = legKmh;
            track = legTrack;
        } else if (i > 0 && !f.resumed) {
            kmh = 0.0; // it stands still
        }
        kmh_[i] = f.groundKmh >= 0.0 ? f.groundKmh : kmh;
        track_[i] = f.track >= 0.0 ? f.track : track;
    }
    Restart();
}

std::optional<double> TrackReplay::FixPressureAltitude(const TrackFix& f) const {
    if (!pressure_) return std::nullopt;
    return f.pressureAltitude;
}

std::optional<double> TrackReplay::FixGnssAltitude(const TrackFix& f) const {
    if (!gnss_) return std::nullopt;
    return f.gnssAltitude;
}

void TrackReplay::Restart() {
    clock_ = fixes_.front().timeMs;
    segment_ = 0;
}

void TrackReplay::Advance(int64_t ms) {
    clock_ = std::min(clock_ + std::max<int64_t>(ms, 0), fixes_.back().timeMs);
    while (segment_ + 2 < fixes_.size() && fixes_[segment_ + 1].timeMs < clock_) ++segment_;
}

double TrackReplay::FixClimbAltitude(const TrackFix& f) const {
    return pressure_ ? f.pressureAltitude : f.gnssAltitude;
}

double TrackReplay::ClimbAltitude(int64_t t) const {
    if (t <= fixes_.front().timeMs) return FixClimbAltitude(fixes_.front());
    // The first fix at or after t.
    auto it = std::lower_bound(fixes_.begin(), fixes_.end(), t,
                               [](const TrackFix& f, int64_t time) { return f.timeMs < time; });
    if (it == fixes_.end()) return FixClimbAltitude(fixes_.back());
    if (it->timeMs == t) return FixClimbAltitude(*it);
    const TrackFix& b = *it;
    const TrackFix& a = *(it - 1);
    const double frac =
        static_cast<double>(t - a.timeMs) / static_cast<double>(b.timeMs - a.timeMs);
    return FixClimbAltitude(a) + (FixClimbAltitude(b) - FixClimbAltitude(a)) * frac;
}

FlightValues TrackReplay::Values() const {
    FlightValues v;
    const TrackFix& first = fixes_.front();
    v.timeMs = clock_;
    v.flightMs = clock_ - first.timeMs;
    if (fixes_.size() == 1) {
        v.position = first.position;
        v.track = first.track >= 0.0 ? static_cast<int32_t>(first.track) % 360 : 0;
        v.groundKmh = std::max(first.groundKmh, 0.0);
    } else {
        // The fixes a and b around the clock: a.time < clock <= b.time (the first two before
        // the first fix's time has passed).
        const TrackFix& a = fixes_[segment_];
        const TrackFix& b = fixes_[segment_ + 1];
        // Across a pause the aircraft stays at the fix before until the next fix's time.
        const bool paused = b.resumed && clock_ < b.timeMs;
        const size_t shown = paused ? segment_ : segment_ + 1;
        if (paused) {
            v.position = a.position;
        } else {
            const double span = static_cast<double>(b.timeMs - a.timeMs);
            const double frac = std::clamp(static_cast<double>(clock_ - a.timeMs) / span, 0.0, 1.0);
            v.position.lat =
                TruncToInt32(a.position.lat + (b.position.lat - a.position.lat) * frac);
            v.position.lon =
                TruncToInt32(a.position.lon + (b.position.lon - a.position.lon) * frac);
            if (frac == 1.0) v.position = b.position;
        }
        v.groundKmh = kmh_[shown];
        int32_t whole = static_cast<int32_t>(std::lround(track_[shown])) % 360;
        v.track = whole < 0 ? whole + 360 : whole;
        v.satellites = fixes_[shown].satellites;
        v.tasKmh = fixes_[shown].tasKmh;
    }
    if (fixes_.size() == 1) {
        v.satellites = first.satellites;
        v.tasKmh = first.tasKmh;
    }
    v.climb =
        (ClimbAltitude(clock_) - ClimbAltitude(clock_ - kClimbSpanMs)) / (kClimbSpanMs / 1000.0);
    // The altitudes at the clock.
    const TrackFix& a = fixes_[segment_];
    const TrackFix& b = fixes_.size() > 1 ? fixes_[segment_ + 1] : a;
    const double span = static_cast<double>(b.timeMs - a.timeMs);
    double frac =
        span > 0.0 ? std::clamp(static_cast<double>(clock_ - a.timeMs) / span, 0.0, 1.0) : 0.0;
    if (b.resumed && clock_ < b.timeMs) frac = 0.0;
    auto at = [frac](double x, double y) { return x + (y - x) * frac; };
    const double pressure = at(a.pressureAltitude, b.pressureAltitude);
    const double gnss = at(a.gnssAltitude, b.gnssAltitude);
    if (pressure_) v.pressureAltitude = pressure;
    if (gnss_) v.gnssAltitude = gnss;
    v.stdAltitude = pressure_ ? pressure : gnss;
    v.qnhAltitude = gnss_ ? gnss : pressure;
    v.qfeAltitude = v.stdAltitude - (pressure_ ? first.pressureAltitude : first.gnssAltitude);
    return v;
}
