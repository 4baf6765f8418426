#include "computer/WindEstimator.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kMetresPerUnit = 3.087025; // along a meridian (111.1329 km per degree)
constexpr double kDegree = 0.017453292519943295;
// A turn of this rate or more (degrees per second) in one sense is circling.
constexpr double kMinTurnRate = 4.0;
constexpr double kMaxTurnRate = 60.0;
// A climb ends after this long without a turn in its sense.
constexpr double kStraightSeconds = 8.0;
// Fixes further apart than this break the series; slower than this is standing on the ground.
constexpr double kMaxGapSeconds = 10.0;
constexpr double kMinGroundSpeed = 0.5; // m/s
// A full circle takes between these times.
constexpr double kMinCircleSeconds = 5.0;
constexpr double kMaxCircleSeconds = 120.0;
// The estimate is the mean drift over this many circles.
constexpr double kAveragedCircles = 3.0;
constexpr int kMaxQuality = 5;
// The reference moves with the glider once it is this far away (1/36000 degree: half a degree).
constexpr int32_t kReferenceSpan = 18000;

double Wrap180(double a) {
    a = std::fmod(a, 360.0);
    if (a > 180.0) a -= 360.0;
    if (a <= -180.0) a += 360.0;
    return a;
}

} // namespace

void CirclingWind::Reset() {
    *this = CirclingWind{};
}

void CirclingWind::EndClimb() {
    samples_.clear();
    drifts_.clear();
    sense_ = 0;
    straightSeconds_ = 0.0;
    current_ = WindEstimate{};
}

bool CirclingWind::Circling() const {
    return sense_ != 0 && !samples_.empty() && std::fabs(lastSegment_.angle - climbStart_) >= 180.0;
}

void CirclingWind::AddFix(int64_t timeMs, int32_t latitude, int32_t longitude) {
    auto keep = [&](double x, double y) {
        haveFix_ = true;
        lastTime_ = timeMs;
        lastX_ = x;
        lastY_ = y;
    };
    if (!haveReference_ || std::abs(latitude - refLat_) > kReferenceSpan ||
        std::abs(longitude - refLon_) > kReferenceSpan) {
        haveReference_ = true;
        refLat_ = latitude;
        refLon_ = longitude;
        cosRef_ = std::cos(latitude / 36000.0 * kDegree);
        EndClimb();
        haveSegment_ = false;
        keep(0.0, 0.0);
        return;
    }
    const double x = (longitude - refLon_) * cosRef_ * kMetresPerUnit;
    const double y = (latitude - refLat_) * kMetresPerUnit;
    if (!haveFix_) {
        keep(x, y);
        return;
    }
    const double dt = static_cast<double>(timeMs - lastTime_) / 1000.0;
    if (dt <= 0.0) return;
    const double dx = x - lastX_, dy = y - lastY_;
    if (dt > kMaxGapSeconds || std::hypot(dx, dy) < kMinGroundSpeed * dt) {
        EndClimb();
        haveSegment_ = false;
        keep(x, y);
        return;
    }
    Sample s{(static_cast<double>(lastTime_) + static_cast<double>(timeMs)) / 2000.0,
             (lastX_ + x) / 2.0, (lastY_ + y) / 2.0, std::atan2(dx, dy) / kDegree};
    keep(x, y);
    if (!haveSegment_) {
        haveSegment_ = true;
        lastSegment_ = s;
        return;
    }
    const double turn = Wrap180(s.angle - lastSegment_.angle);
    s.angle = lastSegment_.angle + turn;
    const double rate = turn / std::max(s.t - lastSegment_.t, 1e-3);
    const int sense = turn > 0.0 ? 1 : -1;
    const bool turning = std::fabs(rate) >= kMinTurnRate && std::fabs(rate) <= kMaxTurnRate &&
                         (sense_ == 0 || sense == sense_);
    if (turning) {
        if (sense_ == 0) {
            sense_ = sense;
            climbStart_ = lastSegment_.angle;
            samples_.push_back(lastSegment_);
        }
        straightSeconds_ = 0.0;
        samples_.push_back(s);
        Work(s);
    } else if (sense_ != 0) {
        straightSeconds_ += dt;
        if (straightSeconds_ > kStraightSeconds) {
            EndClimb();
        } else {
            samples_.push_back(s);
            Work(s);
        }
    }
    lastSegment_ = s;
}

void CirclingWind::Work(const Sample& now) {
    const double sense = sense_;
    const double target = now.angle - 360.0 * sense;
    // The sample a full circle before: where the track last passed the target angle.
    const Sample* a = nullptr;
    const Sample* b = nullptr;
    for (size_t j = samples_.size() - 1; j-- > 0;) {
        const Sample& p = samples_[j];
        const Sample& q = samples_[j + 1];
        if (p.angle * sense <= target * sense && q.angle * sense >= target * sense) {
            a = &p;
            b = &q;
            break;
        }
    }
    // The samples more than a circle and a bit behind are needed no more.
    while (samples_.size() > 2 && std::fabs(now.angle - samples_[1].angle) > 400.0)
        samples_.pop_front();
    if (!a) return;
    const double span = b->angle - a->angle;
    const double f = span != 0.0 ? (target - a->angle) / span : 0.0;
    const double t = a->t + (b->t - a->t) * f;
    const double x = a->x + (b->x - a->x) * f;
    const double y = a->y + (b->y - a->y) * f;
    const double seconds = now.t - t;
    if (seconds < kMinCircleSeconds || seconds > kMaxCircleSeconds) return;
    drifts_.push_back({now.angle, (now.x - x) / seconds, (now.y - y) / seconds});
    while (drifts_.size() > 1 &&
           std::fabs(now.angle - drifts_.front().angle) > kAveragedCircles * 360.0)
        drifts_.pop_front();
    double mx = 0.0, my = 0.0;
    for (const Drift& d : drifts_) {
        mx += d.x;
        my += d.y;
    }
    const double n = static_cast<double>(drifts_.size());
    mx /= n;
    my /= n;
    double scatter = 0.0;
    for (const Drift& d : drifts_) scatter += (d.x - mx) * (d.x - mx) + (d.y - my) * (d.y - my);
    scatter = std::sqrt(scatter / n);
    int quality = static_cast<int>(std::fabs(now.angle - climbStart_) / 360.0);
    if (quality > kMaxQuality) quality = kMaxQuality;
    if (scatter > 2.5) --quality;
    if (scatter > 5.0) --quality;
    if (quality < 0) quality = 0;
    double from = std::atan2(-mx, -my) / kDegree;
    if (from < 0.0) from += 360.0;
    current_ = WindEstimate{true, from, std::hypot(mx, my), quality};
    if (quality >= kUsedQuality) estimate_ = current_;
}
