// The wind found from the glider's circles: while it circles, the ground velocity returns to
// the same vector once per circle flown through the air, so the way the glider went over the
// ground in one full turn of its track, divided by the turn's time, is the wind's drift. Each
// new fix while circling gives the drift over the full circle before it; the estimate is the
// mean over the last circles, and its quality grows with the circles flown and falls with the
// scatter of the drifts.
#pragma once

#include <cstdint>
#include <deque>

struct WindEstimate {
    bool valid = false;
    double directionDeg = 0.0; // where the wind comes from, 0..360
    double speedMs = 0.0;
    int quality = 0; // 0 (none) .. 5
};

class CirclingWind {
public:
    // The least quality of an estimate that is used.
    static constexpr int kUsedQuality = 2;

    // A fix: UTC in ms and the position in 1/36000 degree. Fixes should come at least about a
    // second apart (closer ones are taken as they are).
    void AddFix(int64_t timeMs, int32_t latitude, int32_t longitude);
    // The glider circles (it has turned one way by more than half a circle).
    bool Circling() const;
    // The newest estimate of quality kUsedQuality or more (kept after the climb ends).
    const WindEstimate& Estimate() const { return estimate_; }
    // The estimate of the current climb, whatever its quality.
    const WindEstimate& Current() const { return current_; }
    void Reset();

private:
    struct Sample {
        double t;     // s, middle of the segment
        double x, y;  // m east and north of the reference, middle of the segment
        double angle; // unwrapped ground track of the segment, degrees
    };
    struct Drift {
        double angle; // the sample's angle when it was found
        double x, y;  // m/s east and north
    };
    void EndClimb();
    void Work(const Sample& now);

    bool haveFix_ = false;
    int64_t lastTime_ = 0;
    double lastX_ = 0.0, lastY_ = 0.0;
    bool haveReference_ = false;
    int32_t refLat_ = 0, refLon_ = 0;
    double cosRef_ = 1.0;
    bool haveSegment_ = false;
    Sample lastSegment_{};
    int sense_ = 0;           // +1 right turns, -1 left turns, 0 none
    double climbStart_ = 0.0; // the unwrapped track where the climb's turning began
    double straightSeconds_ = 0.0;
    std::deque<Sample> samples_; // of the current climb
    std::deque<Drift> drifts_;
    WindEstimate current_;
    WindEstimate estimate_;
};
