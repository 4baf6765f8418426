// An NMEA 0183 stream as a flight source (`--nmea SOURCE`). A file is replayed by the sentences'
// own times at the pass clock, as a flight log is; standard input ("-"), "tcp:HOST:PORT" and
// "udp:PORT" are live: each pass takes the fixes that arrived, shows the newest at once, and
// hands them all to the task monitor. A stream silent for longer than the live timeout (or twice
// its own interval between fixes, for a stream slower than that; twice the timeout until a
// second fix tells that interval) shows the fix as lost (satellites 0, the values and the
// aircraft held) until it comes back; the first fix after a loss is `resumed` (no leg from the
// fix before it).
#pragma once

#include "flight/FlightSource.h"
#include "flight/NmeaLink.h"
#include "flight/Track.h"

#include <deque>
#include <memory>
#include <string>

std::unique_ptr<FlightSource> OpenNmeaSource(const std::string& source, int speed,
                                             std::string* error);

class LiveSource : public FlightSource {
public:
    LiveSource(std::string label, std::unique_ptr<NmeaLink> link);
    bool Start(FixRecord& fix) override;
    void Pass(FixRecord& fix, int wavePhase) override;
    double Climb() const override { return climb_; }
    const Measurement* Measured() const override { return &measured_; }
    int32_t FirstDay() const override { return firstDay_; }
    void Step(FixRecord&) override {}
    Position RestPosition() const override { return values_.position; }
    void Stop() override;
    std::string Status() const override;
    std::string Summary() const override;
    bool Feed(const std::string& sentence) override { return link_->Hand(sentence); }
    bool HasTrack() const override { return true; }
    void TakeTrack(std::vector<TrackPoint>& out) override;
    bool FreshFix() const override { return fresh_; }

    bool Lost() const { return lost_; }
    // How long the stream may stay silent before the fix counts as lost.
    std::chrono::milliseconds LostAfter() const;
    // The UDP port the stream listens on (0 for the other kinds).
    uint16_t Port() const { return link_->Port(); }
    std::string Announcement() const override;

private:
    FlightValues ValuesOf(const TrackFix& fix);
    std::string label_;
    std::unique_ptr<NmeaLink> link_;
    uint64_t serial_ = 0;
    bool lost_ = true;
    bool fresh_ = false;
    std::vector<TrackFix> arrived_;
    std::vector<TrackPoint> track_;
    std::chrono::milliseconds interval_{0}; // the stream's, between its last two fixes
    double climb_ = 0.0;
    FlightValues values_;
    Measurement measured_;
    std::deque<TrackFix> recent_; // the fixes of the last seconds, for climb, speed and track
    bool haveFirst_ = false;
    int32_t firstDay_ = 0;
    double firstAltitude_ = 0.0;
    int64_t firstTime_ = 0;
    InputCounts counts_;
};
