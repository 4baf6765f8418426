#include "flight/NmeaSource.h"

#include "computer/FlightComputer.h"
#include "flight/NmeaReader.h"
#include "flight/ReplaySource.h"
#include "flight/SourceFile.h"
#include "nav/Geodesy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int64_t kClimbSpanMs = 2000;
constexpr int64_t kRecentMs = 10000;
constexpr int64_t kDayMs = 86400000;

bool IsStream(const std::string& source) {
    return source == "-" || source == "script" || source.rfind("tcp:", 0) == 0 ||
           source.rfind("udp:", 0) == 0;
}

double StdAltitude(const TrackFix& f) {
    return f.hasPressure ? f.pressureAltitude : f.gnssAltitude;
}

} // namespace

std::unique_ptr<FlightSource> OpenNmeaSource(const std::string& source, int speed,
                                             std::string* error) {
    if (IsStream(source)) {
        std::unique_ptr<NmeaLink> link = NmeaLink::Open(source, error);
        if (!link) return nullptr;
        std::string label = link->Spec();
        return std::make_unique<LiveSource>(std::move(label), std::move(link));
    }
    std::string text;
    if (!ReadSourceFile(source, text, error)) return nullptr;
    NmeaFlight flight = ReadNmeaFlight(text);
    if (flight.fixes.empty()) {
        if (error) {
            *error = source + ": no valid fix in the NMEA file";
            const InputCounts& c = flight.counts;
            if (c.noChecksum > 0)
                *error += "; " + std::to_string(c.noChecksum) +
                          " sentences without a checksum (each must end in *hh)";
            if (c.badChecksum > 0)
                *error += "; " + std::to_string(c.badChecksum) + " sentences with a wrong checksum";
        }
        return nullptr;
    }
    return std::make_unique<ReplaySource>(SourceFileName(source), std::move(flight.fixes),
                                          flight.counts, speed);
}

LiveSource::LiveSource(std::string label, std::unique_ptr<NmeaLink> link)
    : label_(std::move(label)), link_(std::move(link)) {}

bool LiveSource::Start(FixRecord& fix) {
    serial_ = 0;
    lost_ = true;
    fresh_ = false;
    arrived_.clear();
    track_.clear();
    interval_ = std::chrono::milliseconds(0);
    haveFirst_ = false;
    climb_ = 0.0;
    recent_.clear();
    values_ = FlightValues{};
    values_.position = Position{fix.latitude, fix.longitude};
    // No satellites until the stream brings a fix.
    ApplyFlightValues(values_, fix, measured_);
    measured_.satellites = 0;
    measured_.lost = true;
    link_->Start();
    return true;
}

void LiveSource::Stop() {
    counts_ = link_->Take().counts;
    link_->Stop();
}

FlightValues LiveSource::ValuesOf(const TrackFix& f) {
    if (!haveFirst_) {
        // The first fix of the stream: where the flight time and the QFE altitude count from.
        haveFirst_ = true;
        firstAltitude_ = StdAltitude(f);
        firstTime_ = f.timeMs;
    }
    // The date comes with the RMC sentences; the first fix of a stream may come without one.
    if (firstDay_ == 0 && f.date != 0 && f.timeMs < kDayMs) firstDay_ = f.date;
    FlightValues v;
    v.position = f.position;
    v.timeMs = f.timeMs;
    v.flightMs = f.timeMs >= firstTime_ ? f.timeMs - firstTime_ : 0;
    v.satellites = f.satellites;
    v.tasKmh = f.tasKmh;
    if (f.hasPressure) v.pressureAltitude = f.pressureAltitude;
    if (f.hasGnss) v.gnssAltitude = f.gnssAltitude;
    v.stdAltitude = StdAltitude(f);
    v.qnhAltitude = f.hasGnss ? f.gnssAltitude : f.pressureAltitude;
    v.qfeAltitude = v.stdAltitude - firstAltitude_;
    // Speed and track where the stream gives none: over at least two seconds (the newest fix
    // that old, else the oldest there is), at the sentences' own precision.
    const TrackFix* before = nullptr;
    for (const TrackFix& r : recent_) {
        if (!before || f.timeMs - r.timeMs >= kLegBaselineMs) before = &r;
        if (f.timeMs - r.timeMs < kLegBaselineMs) break;
    }
    const Leg leg = before ? LegBetween(*before, f) : Leg{};
    const double dtMs = before ? static_cast<double>(f.timeMs - before->timeMs) : 0.0;
    v.groundKmh = f.groundKmh >= 0.0 ? f.groundKmh : (dtMs > 0.0 ? leg.km / dtMs * 3600000.0 : 0.0);
    double track = f.track;
    if (track < 0.0) track = leg.km > 0.0 ? leg.course : values_.track;
    int32_t whole = static_cast<int32_t>(std::lround(track)) % 360;
    v.track = whole < 0 ? whole + 360 : whole;
    // The climb over about two seconds: from the newest fix at least that much older.
    const TrackFix* from = nullptr;
    for (const TrackFix& r : recent_)
        if (f.timeMs - r.timeMs >= kClimbSpanMs) from = &r;
    if (!from && !recent_.empty()) from = &recent_.front();
    if (from && f.timeMs > from->timeMs)
        v.climb = (StdAltitude(f) - StdAltitude(*from)) * 1000.0 /
                  static_cast<double>(f.timeMs - from->timeMs);
    recent_.push_back(f);
    while (!recent_.empty() && f.timeMs - recent_.front().timeMs > kRecentMs) recent_.pop_front();
    return v;
}

std::chrono::milliseconds LiveSource::LostAfter() const {
    return SilenceAllowed(interval_);
}

void LiveSource::TakeTrack(std::vector<TrackPoint>& out) {
    out.insert(out.end(), track_.begin(), track_.end());
    track_.clear();
}

void LiveSource::Pass(FixRecord& fix, int) {
    link_->Tick(std::chrono::milliseconds(100)); // a pass is 100 ms of the unit's time
    const NmeaLink::Newest newest = link_->Take();
    counts_ = newest.counts;
    fresh_ = false;
    arrived_.clear();
    link_->TakeFixes(arrived_);
    interval_ = newest.interval;
    if (!arrived_.empty()) {
        // After a loss the stream starts afresh: no leg from the fix before it.
        bool resumed = lost_ && serial_ != 0;
        if (lost_) recent_.clear();
        for (const TrackFix& f : arrived_) {
            values_ = ValuesOf(f);
            TrackPoint p;
            p.position = f.position;
            p.utcMs = f.timeMs;
            p.altitude = static_cast<int32_t>(
                std::lround(AltitudeAboveSea(values_.pressureAltitude, values_.gnssAltitude,
                                             CurrentComputerSettings())
                                .value_or(0.0)));
            p.groundKmh = static_cast<int32_t>(std::lround(values_.groundKmh));
            p.resumed = resumed || f.resumed;
            resumed = false;
            track_.push_back(p);
        }
        if (track_.size() > NmeaLink::kMaxQueued)
            track_.erase(track_.begin(), track_.end() - NmeaLink::kMaxQueued);
        serial_ = newest.serial;
        lost_ = false;
        fresh_ = true;
        ApplyFlightValues(values_, fix, measured_);
        climb_ = values_.climb * 10.0;
        return;
    }
    if (serial_ != 0) {
        // The aircraft stays where the stream left it, whatever else moved the fix (the menus
        // start the demo flight on a newly chosen task).
        fix.latitude = values_.position.lat;
        fix.longitude = values_.position.lon;
        fix.track = values_.track;
    }
    if (!lost_ && link_->Now() - newest.at > LostAfter()) {
        // The stream fell silent: the fix is lost, the values and the aircraft stay.
        lost_ = true;
        measured_.satellites = 0;
        measured_.lost = true;
    }
}

std::string LiveSource::Status() const {
    if (lost_) {
        // Say why when the stream's sentences cannot be read.
        std::string why;
        if (serial_ == 0 && counts_.noChecksum > 0)
            why = " (sentences without checksums)";
        else if (serial_ == 0 && counts_.badChecksum > 0)
            why = " (wrong checksums)";
        return "NMEA " + label_ + " no fix" + why;
    }
    const int32_t t = Hhmmss(values_.timeMs, true);
    char text[128];
    std::snprintf(text, sizeof text, "NMEA %s %02d:%02d:%02d UTC", label_.c_str(), t / 10000,
                  t / 100 % 100, t % 100);
    return text;
}

std::string LiveSource::Announcement() const {
    return link_->Port() ? "NMEA datagrams on " + label_ : "";
}

std::string LiveSource::Summary() const {
    return label_ + ": " + counts_.Text();
}
