#include "flight/ReplaySource.h"

#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskData.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "waypoints/Waypoint.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

constexpr int64_t kPassMs = 100;
constexpr int kSpeeds[] = {1, 2, 5, 10, 20, 50, 100};
// The declared task's zones: start and finish circles of 3 km, turnpoints of 0.5 km with a
// 90-degree sector of 10 km (1/100 km); the sector's direction follows the task ("Auto Angle").
constexpr int32_t kDeclaredCircleRadius = 300;
constexpr int32_t kDeclaredInnerRadius = 50;
constexpr int32_t kDeclaredOuterRadius = 1000;
constexpr uint8_t kDeclaredAutoAngle = 1;
// Names are kept to what the unit's lists show.
constexpr size_t kDeclaredNameLength = 24;

// A stored waypoint or airfield of that name at that position.
bool PointStored(const DeclaredPoint& p) {
    const auto& names = PointNames().names;
    auto it = names.find(p.name);
    return it != names.end() && ReadWaypointPosition(RecordBase(), it->second) == p.position;
}

} // namespace

int SlowerSpeed(int speed) {
    int slower = kSpeeds[0];
    for (int s : kSpeeds)
        if (s < speed) slower = s;
    return slower;
}

int FasterSpeed(int speed) {
    for (int s : kSpeeds)
        if (s > speed) return s;
    return kSpeeds[std::size(kSpeeds) - 1];
}

bool StoreDeclaredTask(const std::string& name, const std::vector<DeclaredPoint>& points) {
    if (points.size() < 3 || points.size() - 2 > kMaxListPoints) return false;
    // A task of that name is already there (kept from an earlier replay of the same file): it
    // stays as the pilot left it, and nothing is stored twice.
    if (TaskNames().names.count(name.substr(0, kDeclaredNameLength)) != 0) return true;
    bool added = false;
    std::set<std::string> adding; // a task that comes back to its start names that point twice
    for (const DeclaredPoint& p : points) {
        const std::string pointName = p.name.substr(0, kDeclaredNameLength);
        if (PointStored(p) || !adding.insert(pointName).second) continue;
        const Waypoint w(p.position, 0, 0, pointName, "declared task");
        if (AddWaypoint(w) != kNoRecord) added = true;
    }
    if (added) RebuildPointLists();
    const DeclaredPoint& first = points.front();
    const DeclaredPoint& last = points.back();
    const uint32_t start =
        StoreZone(CircleZone(first.position.lat, first.position.lon, 0, kDeclaredCircleRadius,
                             first.name.substr(0, kDeclaredNameLength)));
    const uint32_t finish =
        StoreZone(CircleZone(last.position.lat, last.position.lon, 0, kDeclaredCircleRadius,
                             last.name.substr(0, kDeclaredNameLength)));
    TurnpointList list(StoreMemoryBase());
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const DeclaredPoint& p = points[i];
        const uint32_t tp = StoreTurnpoint(
            TurnpointZone(p.name.substr(0, kDeclaredNameLength), p.position.lat, p.position.lon,
                          kDeclaredInnerRadius, kDeclaredOuterRadius, 0, 0));
        if (tp == kNoRecord) return false;
        list.append(tp);
    }
    const uint32_t listHandle = StorePointList(list);
    if (start == kNoRecord || finish == kNoRecord || listHandle == kNoRecord) return false;
    const Task task(kTaskRacing, StoreMemoryBase(), start, finish, listHandle,
                    name.substr(0, kDeclaredNameLength), 0, 0, 0, 0, kDeclaredAutoAngle);
    return SaveTask(task).result == TaskResult::Ok;
}

ReplaySource::ReplaySource(std::string label, std::vector<TrackFix> fixes, InputCounts counts,
                           int speed, std::vector<DeclaredPoint> task)
    : label_(std::move(label)), replay_(std::move(fixes)), counts_(counts),
      speed_(std::clamp(speed, 1, 100)), task_(std::move(task)) {}

void ReplaySource::AddData() {
    if (task_.empty()) return;
    // The task is named after the file, without its directory and extension.
    std::string name = label_;
    if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    taskRefused_ = !StoreDeclaredTask(name, task_);
}

bool ReplaySource::Start(FixRecord& fix) {
    replay_.Restart();
    started_ = false;
    paused_ = false;
    climb_ = 0.0;
    ApplyFlightValues(replay_.Values(), fix, measured_);
    return true;
}

void ReplaySource::Pass(FixRecord& fix, int) {
    if (!started_) {
        started_ = true; // the first pass shows the first fix
    } else if (!paused_) {
        replay_.Advance(kPassMs * speed_);
    }
    const FlightValues v = replay_.Values();
    ApplyFlightValues(v, fix, measured_);
    climb_ = v.climb * 10.0;
}

Position ReplaySource::RestPosition() const {
    return replay_.Fixes().front().position;
}

void ReplaySource::ReplayKey(int key) {
    switch (key) {
    case kReplaySlower: speed_ = SlowerSpeed(speed_); break;
    case kReplayFaster: speed_ = FasterSpeed(speed_); break;
    case kReplayPause: paused_ = !paused_; break;
    default: break;
    }
}

std::string ReplaySource::Status() const {
    const int32_t t = Hhmmss(replay_.Clock(), true);
    char text[128];
    std::snprintf(text, sizeof text, "%s %02d:%02d:%02d UTC x%d%s%s", label_.c_str(), t / 10000,
                  t / 100 % 100, t % 100, speed_, paused_ ? " paused" : "",
                  replay_.AtEnd() ? " (end)" : "");
    return text;
}

std::string ReplaySource::Summary() const {
    return label_ + ": " + counts_.Text() +
           (taskRefused_ ? "; its declared task was not stored (a full store or a bad task)" : "");
}
