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
    char text[160];
    std::snprintf(text, sizeof text,
                  "%d fixes, %d skipped (%d bad lines, %d invalid fixes, %d back in time, "
                  "%d jumps over an hour)",
                  fixes, Skipped(), bad, invalid, timeBack, timeJump);
    return text;
}

bool FixClock::Accept(int64_t timeOfDayMs, InputCounts& counts, int64_t& time) {
    int64_t t = timeOfDayMs + day_;
    if (have_ && t < last_ - kDayMs / 2) t += kDayMs; // past midnight
    if (have_ && t <= last_) {
        ++counts.timeBack;
        return false;
    }
    if (have_ && t - last_ > kHourMs) {
        ++counts.timeJump;
        return false;
    }
    if (have_ && t >= day_ + kDayMs) day_ += kDayMs;
    have_ = true;
    last_ = t;
    time = t;
    return true;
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
    Restart();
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
        const double span = static_cast<double>(b.timeMs - a.timeMs);
        const double frac = std::clamp(static_cast<double>(clock_ - a.timeMs) / span, 0.0, 1.0);
        v.position.lat = TruncToInt32(a.position.lat + (b.position.lat - a.position.lat) * frac);
        v.position.lon = TruncToInt32(a.position.lon + (b.position.lon - a.position.lon) * frac);
        if (frac == 1.0) v.position = b.position;
        const double km = Distance(a.position, b.position);
        v.groundKmh = b.groundKmh >= 0.0 ? b.groundKmh : km / span * 3600000.0;
        double track = b.track;
        if (track < 0.0) track = km > 0.0 ? Bearing(b.position, a.position) * kRadianToDegree : 0.0;
        int32_t whole = static_cast<int32_t>(std::lround(track)) % 360;
        v.track = whole < 0 ? whole + 360 : whole;
        v.satellites = b.satellites;
        v.tasKmh = b.tasKmh;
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
    const double frac =
        span > 0.0 ? std::clamp(static_cast<double>(clock_ - a.timeMs) / span, 0.0, 1.0) : 0.0;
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
