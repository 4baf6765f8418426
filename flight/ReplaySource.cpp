#include "flight/ReplaySource.h"

#include "catalogue/Catalogue.h"
#include "computer/FlightComputer.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskData.h"
#include "task/TaskEditor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "waypoints/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

constexpr int64_t kPassMs = 100;
constexpr int kSpeeds[] = {1, 2, 5, 10, 20, 50, 100};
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
    d.autoAngle = true;
    // The values below are the task's as it is declared, its sectors oriented as the editor
    // orients them; the save changes none of them (so the same log read again is the same task).
    d.keepDirections = true;
    for (size_t i = 0; i < points.size(); ++i) {
        const DeclaredPoint& p = points[i];
        const bool end = i == 0 || i + 1 == points.size();
        EditPoint e;
        e.state = -2;
        e.kind = end ? kPointCircle : kPointTurnpoint;
        e.param1 = end ? kDeclaredCircleRadius : kDeclaredInnerRadius;
        e.param2 = end ? 0 : kDeclaredOuterRadius;
        e.direction = end ? 0
                          : TurnpointSectorDirection(points[i - 1].position, p.position,
                                                     points[i + 1].position, 0);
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

bool StoreDeclaredTask(const std::string& name, const std::vector<DeclaredPoint>& points,
                       std::string* storedName, TaskRefusal* refusal) {
    if (refusal) *refusal = TaskRefusal::Invalid;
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
    if (refusal) *refusal = c.refusal;
    if (c.refusal != TaskRefusal::None) return false;
    if (storedName && c.handle != kNoRecord && RecordBase())
        *storedName = TaskName(RecordBase(), c.handle);
    return true;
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
    declared_.clear();
    taskRefused_ = !StoreDeclaredTask(name, task_, &declared_, &refusal_);
}

std::string ReplaySource::DataNote() const {
    if (!taskRefused_) return "";
    return "Declared task not stored: " +
           std::string(refusal_ == TaskRefusal::NoRoom   ? "memory full"
                       : refusal_ == TaskRefusal::NoSlot ? "task memory full"
                                                         : "not a task");
}

bool ReplaySource::Start(FixRecord& fix) {
    replay_.Restart();
    nextTrack_ = 0;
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

void ReplaySource::TakeTrack(std::vector<TrackPoint>& out) {
    if (!started_) return;
    const std::vector<TrackFix>& fixes = replay_.Fixes();
    const int64_t clock = replay_.Clock();
    for (; nextTrack_ < fixes.size() && fixes[nextTrack_].timeMs <= clock; ++nextTrack_) {
        const TrackFix& f = fixes[nextTrack_];
        TrackPoint p;
        p.position = f.position;
        p.utcMs = f.timeMs;
        p.altitude = static_cast<int32_t>(
            std::lround(AltitudeAboveSea(replay_.FixPressureAltitude(f), replay_.FixGnssAltitude(f),
                                         CurrentComputerSettings())
                            .value_or(0.0)));
        p.groundKmh = static_cast<int32_t>(std::lround(replay_.FixGroundKmh(nextTrack_)));
        p.resumed = f.resumed;
        out.push_back(p);
    }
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
