#include "import/CupTask.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "catalogue/Catalogue.h"
#include "nav/Geodesy.h"
#include "task/TaskEditor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"

namespace {

TaskRefusal gLastRefusal = TaskRefusal::None;

// Limits of an imported task: none the file can give, so the widest the records hold.
constexpr int32_t kImportedStartMaxHeight = 9999;
constexpr int32_t kImportedFinishMinHeight = 0;
constexpr int32_t kImportedFinishMaxHeight = 9999;

constexpr double kDefaultLineHalf = 500.0; // m: a line of 1 km
constexpr double kDefaultCylinder = 500.0; // m

// Metres in the task units, 1/100 km.
int32_t Hundredths(double metres) {
    return TruncToInt32(metres / 10.0);
}

// The bearing of `to` from `from` in 1/100 degree, 0 ... 35999.
int32_t Course(const Position& to, const Position& from) {
    const double b = Bearing(to, from) * 18000.0 / std::numbers::pi;
    return static_cast<int32_t>(b) % 36000;
}

bool Near(double a, double b) {
    return std::abs(a - b) < 0.01;
}

// The start or finish zone; nullptr when the zone maps to none of the unit's types.
std::unique_ptr<TaskZone> EndZone(const CupZone& zone, const Waypoint& p, int32_t course) {
    const Position& at = p.position;
    if (!zone.given || zone.line) {
        const double half = zone.given ? zone.r1 : kDefaultLineHalf;
        return std::make_unique<LineZone>(at.lat, at.lon, p.elevation, course,
                                          Hundredths(2.0 * half), p.name);
    }
    if (Near(zone.a1, 180.0)) {
        return std::make_unique<CircleZone>(at.lat, at.lon, p.elevation, Hundredths(zone.r1),
                                            p.name);
    }
    return nullptr;
}

// A turnpoint's zone; false when it maps to none of the unit's types.
bool TurnpointOf(const CupZone& zone, const Waypoint& p, int32_t direction, TurnpointZone& out) {
    int32_t inner = 0;
    int32_t outer = 0;
    if (!zone.given) {
        inner = outer = Hundredths(kDefaultCylinder);
    } else if (zone.line) {
        return false;
    } else if (Near(zone.a1, 180.0) && zone.r2 <= 0.0) {
        inner = outer = Hundredths(zone.r1);
    } else if (Near(zone.a1, 45.0) && (zone.r2 <= 0.0 || Near(zone.a2, 180.0))) {
        inner = zone.r2 > 0.0 ? Hundredths(zone.r2) : 0;
        outer = Hundredths(zone.r1);
    } else {
        return false;
    }
    out =
        TurnpointZone(p.name, p.position.lat, p.position.lon, inner, outer, direction, p.elevation);
    return true;
}

} // namespace

CupTaskResult StoreCupTask(const CupTask& task) {
    if (!task.missing.empty()) return CupTaskResult::MissingPoint;
    if (task.areaTask) return CupTaskResult::AreaTask;
    const size_t n = task.points.size();
    if (n < 2 || task.zones.size() != n) return CupTaskResult::MissingPoint;
    if (n - 2 > kMaxListPoints) return CupTaskResult::TooManyPoints;

    // Map every zone before anything is stored.
    const auto& pts = task.points;
    std::unique_ptr<TaskZone> start =
        EndZone(task.zones.front(), pts.front(), Course(pts[1].position, pts[0].position));
    std::unique_ptr<TaskZone> finish =
        EndZone(task.zones.back(), pts.back(), Course(pts[n - 1].position, pts[n - 2].position));
    if (!start || !finish) return CupTaskResult::ZoneNotMapped;
    std::vector<TurnpointZone> turnpoints(n - 2);
    for (size_t i = 1; i + 1 < n; ++i) {
        const int32_t direction =
            TurnpointSectorDirection(pts[i - 1].position, pts[i].position, pts[i + 1].position, 0);
        if (!TurnpointOf(task.zones[i], pts[i], direction, turnpoints[i - 1]))
            return CupTaskResult::ZoneNotMapped;
    }
    if (!ZoneSizeFits(*start) || !ZoneSizeFits(*finish)) return CupTaskResult::ZoneTooWide;
    for (const TurnpointZone& tp : turnpoints)
        if (!ZoneSizeFits(tp)) return CupTaskResult::ZoneTooWide;

    // The task goes to the catalogue as a draft, by the rules every task is stored by.
    TaskDraft draft;
    draft.name = task.name;
    draft.kind = kTaskRacing;
    draft.timeLimit = 0;
    draft.startMaxHeight = kImportedStartMaxHeight;
    draft.finishMinHeight = kImportedFinishMinHeight;
    draft.finishMaxHeight = kImportedFinishMaxHeight;
    draft.autoAngle = false;
    draft.keepDirections = true;
    auto zonePoint = [](const TaskZone& zone) {
        auto buffer = std::make_unique<PageBuffer>();
        zone.Write(*buffer);
        EditPoint e = ZoneEditPoint(buffer->bytes.data(), 0);
        e.state = -2;
        e.previousHandle = 0;
        e.previousKind = 6;
        return e;
    };
    draft.points.push_back(zonePoint(*start));
    draft.pointNames.push_back(pts.front().name);
    for (size_t i = 0; i < turnpoints.size(); ++i) {
        const TurnpointZone& tp = turnpoints[i];
        EditPoint e;
        e.state = -2;
        e.kind = kPointTurnpoint;
        e.param1 = tp.innerRadius;
        e.param2 = tp.outerRadius;
        e.direction = tp.direction;
        e.elevation = tp.elevation;
        e.position = tp.position;
        e.previousHandle = 0;
        e.previousKind = 6;
        draft.points.push_back(e);
        draft.pointNames.push_back(pts[i + 1].name);
    }
    draft.points.push_back(zonePoint(*finish));
    draft.pointNames.push_back(pts.back().name);
    const TaskCommit c = AddFileTask(std::move(draft));
    gLastRefusal = c.refusal;
    switch (c.refusal) {
    case TaskRefusal::None: return CupTaskResult::Stored;
    case TaskRefusal::NoName: return CupTaskResult::NoName;
    case TaskRefusal::NameTaken: return CupTaskResult::NameTaken;
    case TaskRefusal::NoSlot: return CupTaskResult::NoFreeSlot;
    case TaskRefusal::Invalid: return CupTaskResult::NotValid;
    default: return CupTaskResult::StoreFull;
    }
}

TaskRefusal LastCupTaskRefusal() {
    return gLastRefusal;
}
