#include "flight/ReplaySource.h"

#include "catalogue/Catalogue.h"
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
constexpr int32_t kDeclaredStartMaxHeight = 9999;
constexpr int32_t kDeclaredFinishMinHeight = 0;
constexpr int32_t kDeclaredFinishMaxHeight = 9999;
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

TaskDraft DeclaredTaskDraft(const std::string& name, const std::vector<DeclaredPoint>& points) {
    TaskDraft d;
    d.name = name;
    d.kind = kTaskRacing;
    d.timeLimit = 0;
    // A flight log declares no limits: the widest the records hold, as for a CUP file's task.
    d.startMaxHeight = kDeclaredStartMaxHeight;
    d.finishMinHeight = kDeclaredFinishMinHeight;
    d.finishMaxHeight = kDeclaredFinishMaxHeight;
    d.autoAngle = kDeclaredAutoAngle != 0;
    // The values below are the task's as it is declared; the save changes none of them.
    d.keepDirections = true;
    for (size_t i = 0; i < points.size(); ++i) {
        const DeclaredPoint& p = points[i];
        const bool end = i == 0 || i + 1 == points.size();
        EditPoint e;
        e.state = -2;
        e.kind = end ? kPointCircle : kPointTurnpoint;
        e.param1 = end ? kDeclaredCircleRadius : kDeclaredInnerRadius;
        e.param2 = end ? 0 : kDeclaredOuterRadius;
        e.direction = 0;
        e.halfAngle = 1000;
        e.position = p.position;
        e.elevation = 0;
        e.previousHandle = 0;
        e.previousKind = 6;
        d.points.push_back(e);
        d.pointNames.push_back(CleanName(p.name, kDeclaredNameLength));
    }
    return d;
}

bool StoreDeclaredTask(const std::string& name, const std::vector<DeclaredPoint>& points) {
    if (points.size() < 3 || points.size() - 2 > kMaxListPoints) return false;
    // Each point is a point of the flight log, stored like a data file's: a point of its name
    // at its position is there already; a point under another's name is listed with a mark.
    std::set<std::string> adding; // a task that comes back to its start names that point twice
    bool added = false;
    for (const DeclaredPoint& p : points) {
        const std::string pointName = CleanName(p.name, kDeclaredNameLength);
        if (pointName.empty() || PointStored(p) || !adding.insert(pointName).second) continue;
        const Airfield w(Waypoint(p.position, 0, 0, pointName, "declared task"), 0, 0, 0, 0);
        if (AddFilePoint(w, false) != kNoRecord) added = true;
    }
    if (added) ListPoints();
    const TaskCommit c =
        AddFileTask(DeclaredTaskDraft(CleanName(name, kDeclaredNameLength), points));
    return c.refusal == TaskRefusal::None;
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
