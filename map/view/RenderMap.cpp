#include "map/view/RenderMap.h"

#include "core/state/FlightState.h"
#include "map/Airspace.h"
#include "map/AirspaceShape.h"
#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "waypoints/Waypoint.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Zoom limits of the layers: a layer is drawn at this index and below.
constexpr int kAirspaceZoomLimit = 7;
// At index 7, the 500 km width, waypoints are left out, while the other layers are allowed up to
// the last index.
constexpr int kWaypointZoomLimit = 6;
constexpr int kAirfieldZoomLimit = 7;
constexpr int kTaskZoomLimit = 7;
// Up to this index the stored bounds reject airspaces outside the view.
constexpr int kBoundsTestZoomLimit = 4;
// Below this index the airspace names are drawn.
constexpr int kAirspaceNameZoom = 6;

// Cleared at the start of each render and counted up by the layers and the name pass.
RenderStats stats;

// --- names ----------------------------------------------------------------------------------
// During a render the layers hand their names in instead of drawing them; the names are drawn
// last, the task's turnpoints first, then airfields, waypoints and airspaces, each kind nearest
// to the aircraft first. A name goes where it covers nothing: beside its symbol on the right
// where the layer puts it, or else on the left, above or below it (an airspace's name below
// the top edge of its box instead); a place counts only when the name's box, one pixel wider all
// round, lies wholly on the canvas, holds one shade (no symbol, line, outline or name crosses
// it), keeps clear of the zoom label and lies wholly inside or wholly outside the part of the
// canvas the window shows. A name with no such place, and a name whose symbol is off the canvas,
// is left out; the symbols are drawn whatever happens to their names.

enum LabelKind { kLabelTurnpoint = 0, kLabelAirfield = 1, kLabelWaypoint = 2, kLabelAirspace = 3 };

struct Label {
    int kind;
    long long distance2; // squared pixel distance of the anchor to the aircraft
    int anchorX, anchorY;
    int reach; // the gap between the symbol's centre and a name beside it
    int x, y;  // top-left of the text on the canvas where the layer puts it
    const GUI_FONT* font;
    std::string text;
};

std::vector<Label> labels;
// True only while RenderMap runs the layers. Outside of that, a direct DrawAirspace call draws its
// name at once.
bool collectLabels = false;
MapPixel aircraftPixel{0, 0};

void PlaceName(int kind, int anchorX, int anchorY, int reach, int x, int y, std::string text) {
    if (!collectLabels) {
        GUI_DispStringAt(text.c_str(), x, y);
        return;
    }
    const long long dx = anchorX - aircraftPixel.x, dy = anchorY - aircraftPixel.y;
    labels.push_back(Label{kind, dx * dx + dy * dy, anchorX, anchorY, reach, x, y, GUI_GetFont(),
                           std::move(text)});
}

struct Box {
    int x0, y0, x1, y1;
    bool Overlaps(const Box& o) const {
        return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
    bool Inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

// The places a name may take, in order of preference: a point's name on the right where the
// layer puts it, on the left at that height, then right and left level with the symbol's top and
// its bottom, then above and below it; an airspace's name where the layer puts it, then below
// the top edge of its box.
constexpr int kMaxPlaces = 8;
int Places(const Label& l, int w, int h, std::array<std::pair<int, int>, kMaxPlaces>& out) {
    const int ax = l.anchorX, ay = l.anchorY;
    if (l.kind == kLabelAirspace) {
        out[0] = {l.x, l.y};
        out[1] = {l.x, ay + 2};
        out[2] = {ax + 2, ay + 2};
        return 3;
    }
    const int right = ax + l.reach, left = ax - l.reach - w;
    out = {{{right, l.y},
            {left, l.y},
            {right, ay - h},
            {left, ay - h},
            {right, ay + 1},
            {left, ay + 1},
            {ax - w / 2, ay - l.reach - h},
            {ax - w / 2, ay + l.reach + 1}}};
    return kMaxPlaces;
}

void DrawNames(const MapView& view, GUI_MEMDEV_Handle canvas) {
    std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.distance2 < b.distance2;
    });
    const Box shown{kPanStep * view.scrollX, kPanStep * view.scrollY,
                    kPanStep * view.scrollX + kMapWindowSize - 1,
                    kPanStep * view.scrollY + kMapWindowSize - 1};
    char zoomText[16];
    FormatZoomLabel(zoomText, sizeof zoomText, view.projection.zoomKm);
    const GUI_RECT z = ZoomLabelBox(zoomText);
    const Box zoomLabel{shown.x0 + z.x0, shown.y0 + z.y0, shown.x0 + z.x1, shown.y0 + z.y1};
    std::vector<Box> drawn;
    drawn.reserve(labels.size());
    std::array<std::pair<int, int>, kMaxPlaces> places;
    for (const Label& l : labels) {
        if (l.anchorX < 0 || l.anchorY < 0 || l.anchorX >= kCanvasSize ||
            l.anchorY >= kCanvasSize) {
            ++stats.namesOffCanvas;
            continue;
        }
        GUI_SetFont(l.font);
        const int w = GUI_GetStringDistX(l.text.c_str()), h = GUI_GetFontSizeY();
        if (w <= 0) continue;
        const int n = Places(l, w, h, places);
        bool placed = false;
        for (int i = 0; i < n && !placed; ++i) {
            const Box b{places[i].first, places[i].second, places[i].first + w - 1,
                        places[i].second + h - 1};
            const Box around{b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1};
            if (around.x0 < 0 || around.y0 < 0 || around.x1 >= kCanvasSize ||
                around.y1 >= kCanvasSize)
                continue;
            if (b.Overlaps(shown) && !b.Inside(shown)) continue;
            if (b.Overlaps(zoomLabel)) continue;
            if (std::any_of(drawn.begin(), drawn.end(),
                            [&](const Box& o) { return b.Overlaps(o); }))
                continue;
            if (!GUI_MEMDEV_IsRectPlain(canvas, around.x0, around.y0, around.x1, around.y1))
                continue;
            drawn.push_back(b);
            GUI_DispStringAt(l.text.c_str(), b.x0, b.y0);
            ++stats.namesDrawn;
            if (i > 0) ++stats.namesMoved;
            placed = true;
        }
        if (!placed) ++stats.namesSkipped;
    }
    labels.clear();
}

// The view's one-degree keys and its box in coordinate units.
struct ViewKeys {
    // First and last whole-degree keys, both included in the cell loops.
    int latFrom, latTo, lonFrom, lonTo;
    Bounds box;
};

// Reads the extents, so ViewExtents must have run for the current centre and zoom. The keys are
// cut to whole degrees, while the box keeps the exact edges for the bounds test.
ViewKeys KeysOf(const MapProjection& p) {
    ViewKeys k{};
    k.latFrom = static_cast<int>(p.latMin);
    k.latTo = static_cast<int>(p.latMax);
    k.lonFrom = static_cast<int>(p.lonMin);
    k.lonTo = static_cast<int>(p.lonMax);
    k.box = BoundsSNWE(
        TruncToInt32(p.latMin * kUnitsPerDegree), TruncToInt32(p.latMax * kUnitsPerDegree),
        TruncToInt32(p.lonMin * kUnitsPerDegree), TruncToInt32(p.lonMax * kUnitsPerDegree));
    return k;
}

// Calls fn(offset) for every offset of every cell of the view in a grid.
template <class Fn> void ForEachInView(const Database& db, const ViewKeys& keys, Fn fn) {
    for (int lat = keys.latFrom; lat <= keys.latTo; ++lat) {
        for (int lon = keys.lonFrom; lon <= keys.lonTo; ++lon) {
            const GridCell& cell = FindCell(db, lat, lon);
            // An offset stored in several cells is passed once for each of them; a caller that
            // needs it once has to remove the repeats.
            for (uint32_t offset : cell.offsets) fn(offset);
        }
    }
}

int PixelRadius(double km, int zoomKm) {
    // The zoom width spans the window's 240 pixels: 5 km at a width of 50 km gives 24 pixels.
    return TruncToInt32(km * 240.0 / zoomKm);
}

// --- clipping ------------------------------------------------------------------------------
// Lines and outlines are clipped against the canvas in floating point before they become 16-bit
// pixels: a far point keeps its true direction instead of being held at the 16-bit limit, which
// would move the whole line. The clip box reaches a little beyond the canvas, so the edges it
// adds to a clipped outline lie outside what is shown.

constexpr double kClipMargin = 8.0;
constexpr double kClipMin = -kClipMargin;
// The last canvas pixel is 439, so the box runs from -8 to 447.
constexpr double kClipMax = kCanvasSize - 1 + kClipMargin;

// Clips the segment a-b to the clip box (Liang-Barsky); false when none of it is inside.
bool ClipSegment(MapPointF& a, MapPointF& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The part of the segment still inside, as fractions of the way from a to b; each side of the
    // box can only shorten it.
    double t0 = 0.0, t1 = 1.0;
    auto edge = [&](double p, double q) {
        // The segment runs parallel to this side, so it is either wholly on the inner side or
        // wholly outside, and there is no crossing to divide for.
        if (p == 0.0) return q >= 0.0;
        const double t = q / p;
        // A negative p means that the segment enters across this side, which moves its start; a
        // positive one means that it leaves, which moves its end. From x = -108 to 92 the left
        // side gives -100 / -200 = 0.5, so the line starts halfway, at x = -8.
        if (p < 0.0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, a.x - kClipMin) || !edge(dx, kClipMax - a.x) || !edge(-dy, a.y - kClipMin) ||
        !edge(dy, kClipMax - a.y))
        return false;
    // Both ends are computed from the unclipped start. An end already inside is left as it is and
    // picks up no rounding error.
    const MapPointF from = a;
    if (t1 < 1.0) b = MapPointF{from.x + t1 * dx, from.y + t1 * dy};
    if (t0 > 0.0) a = MapPointF{from.x + t0 * dx, from.y + t0 * dy};
    return true;
}

void DrawClippedLine(MapPointF a, MapPointF b) {
    if (!ClipSegment(a, b)) return;
    const MapPixel pa = ToMapPixel(a), pb = ToMapPixel(b);
    GUI_DrawLine(pa.x, pa.y, pb.x, pb.y);
}

// Clips a closed outline to the clip box (Sutherland-Hodgman), one side after the other.
void ClipPolygon(std::vector<MapPointF>& poly) {
    // Kept between calls to reuse its memory. Each side fills it and swaps it with `poly`, so the
    // next side works on the result of the last.
    static std::vector<MapPointF> out;
    auto side = [&](auto inside, auto cross) {
        out.clear();
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            const MapPointF& cur = poly[i];
            // The point before the first is the last one, which closes the outline.
            const MapPointF& prev = poly[(i + n - 1) % n];
            const bool curIn = inside(cur), prevIn = inside(prev);
            // The crossing goes in before the current point, so the corners stay in their order
            // around the outline.
            if (curIn != prevIn) out.push_back(cross(prev, cur));
            if (curIn) out.push_back(cur);
        }
        poly.swap(out);
    };
    auto atX = [](double x) {
        return [x](const MapPointF& p, const MapPointF& q) {
            // Called only for two points on different sides of the line, so their x values differ
            // and the division is defined. From -18 to 12 the crossing at -8 lies at t = 10 / 30.
            const double t = (x - p.x) / (q.x - p.x);
            return MapPointF{x, p.y + t * (q.y - p.y)};
        };
    };
    auto atY = [](double y) {
        return [y](const MapPointF& p, const MapPointF& q) {
            const double t = (y - p.y) / (q.y - p.y);
            return MapPointF{p.x + t * (q.x - p.x), y};
        };
    };
    side([](const MapPointF& p) { return p.x >= kClipMin; }, atX(kClipMin));
    // Everything lay beyond this side, so the remaining ones have nothing to clip.
    if (poly.empty()) return;
    side([](const MapPointF& p) { return p.x <= kClipMax; }, atX(kClipMax));
    if (poly.empty()) return;
    side([](const MapPointF& p) { return p.y >= kClipMin; }, atY(kClipMin));
    if (poly.empty()) return;
    side([](const MapPointF& p) { return p.y <= kClipMax; }, atY(kClipMax));
}

// --- airspace -------------------------------------------------------------------------------

// Scratch space of the airspace layer, kept between renders only to save allocations.
std::vector<uint32_t> collected;
// Indexed by class code, so the passes can draw class by class.
std::array<std::vector<uint32_t>, kAirspaceClassCount> byClass;
// The three stages of one polygon: stored coordinates, exact canvas points, then whole pixels.
// ProjectOutline refills all of them, and DrawAirspace reads `points` right after it.
std::vector<Position> outline;
std::vector<MapPointF> exact;
std::vector<GUI_POINT> points;

// The outline of a polygon airspace in canvas pixels, clipped to the canvas; repeated pixels are
// left out (they add nothing to the fill or the outline). False when none of it can reach the
// canvas.
bool ProjectOutline(const MapView& view, uint32_t offset) {
    outline.clear();
    exact.clear();
    points.clear();
    AppendAirspaceOutline(RecordBase(), offset, view.projection.zoomKm, outline);
    MapProjector project(view.projection);
    for (const Position& p : outline) exact.push_back(project.Exact(p.lat, p.lon));
    ClipPolygon(exact);
    // The starting values are the opposite ends of the 16-bit range, so the first point replaces
    // all four.
    int minX = 32767, minY = 32767, maxX = -32768, maxY = -32768;
    for (const MapPointF& p : exact) {
        MapPixel px = ToMapPixel(p);
        if (!points.empty() && points.back().x == px.x && points.back().y == px.y) continue;
        points.push_back(GUI_POINT{px.x, px.y});
        minX = std::min<int>(minX, px.x);
        maxX = std::max<int>(maxX, px.x);
        minY = std::min<int>(minY, px.y);
        maxY = std::max<int>(maxY, px.y);
    }
    // The polygon is closed when it is drawn, so a last pixel equal to the first would only repeat
    // it.
    if (points.size() > 1 && points.back().x == points.front().x &&
        points.back().y == points.front().y)
        points.pop_back();
    // The clip box is larger than the canvas, so an outline can survive clipping within the margin
    // alone; this test rejects it.
    return !points.empty() && maxX >= 0 && maxY >= 0 && minX < kCanvasSize && minY < kCanvasSize;
}

bool Filled(uint32_t classCode, int32_t lowerLimit) {
    // A class without a fill colour gives -1. One with a colour is still drawn as outline alone
    // when its lower limit is above the ceiling.
    return AirspaceFillColour(classCode) >= 0 && lowerLimit <= kFillCeilingFt;
}

void AirspaceLayer(const MapView& view, const ViewKeys& keys, uint32_t classMask) {
    if (classMask == 0 || view.zoomIndex > kAirspaceZoomLimit) return;
    const uint8_t* base = RecordBase();
    collected.clear();
    const bool testBounds = view.zoomIndex <= kBoundsTestZoomLimit;
    ForEachInView(AirspaceDatabase(), keys, [&](uint32_t offset) {
        if (testBounds) {
            Bounds b = ReadAirspaceBounds(base, offset);
            // Boxes that merely touch count as overlapping. The return leaves the lambda, so it
            // skips this one airspace and not the layer.
            if (!(keys.box.south <= b.north && keys.box.north >= b.south &&
                  keys.box.west <= b.east && keys.box.east >= b.west))
                return;
        }
        collected.push_back(offset);
    });
    // Each airspace once, in ascending offset order.
    std::sort(collected.begin(), collected.end());
    // An airspace drawn twice would hand in its name twice and distort the statistics.
    collected.erase(std::unique(collected.begin(), collected.end()), collected.end());
    stats.collected = static_cast<int>(collected.size());
    for (auto& set : byClass) set.clear();
    for (uint32_t offset : collected) {
        uint32_t code = ReadAirspaceClass(base, offset);
        // The code is checked first because it is used both as a shift count and as an array
        // index. A mask of 0x08 lets through class 3 alone.
        if (code < kAirspaceClassCount && (classMask >> code) & 1u) byClass[code].push_back(offset);
    }
    for (const auto& set : byClass) stats.sorted += static_cast<int>(set.size());
    // All fills are drawn before any outline, or the fill of a later airspace would cover the
    // outlines of earlier ones.
    for (bool fillPass : {true, false}) {
        for (uint32_t code = 0; code < kAirspaceClassCount; ++code) {
            for (uint32_t offset : byClass[code]) DrawAirspace(view, offset, code, fillPass);
        }
    }
}

// --- waypoints and airfields ----------------------------------------------------------------

void PointLayer(const MapView& view, const ViewKeys& keys, bool airfields) {
    const uint8_t* base = RecordBase();
    const int zoom = view.zoomIndex;
    GUI_SetFont(zoom < 4 ? &GUI_FontRounded18B : &GUI_Font16_1);
    GUI_SetPenSize(airfields ? 2 : 1);
    MapProjector project(view.projection);
    const Database& db = airfields ? AirfieldDatabase() : WaypointDatabase();
    ForEachInView(db, keys, [&](uint32_t offset) {
        Position p = ReadWaypointPosition(base, offset);
        MapPixel px = project(p.lat, p.lon);
        const int x = px.x, y = px.y;
        const bool large = zoom < 3;
        GUI_DrawCircle(x, y, large ? 6 : 3);
        if (airfields) {
            const int half = large ? 11 : 6;
            GUI_DrawLine(x - half, y, x + half, y);
        }
        if (zoom < 6) {
            const int reach = large ? 11 : 5;
            PlaceName(airfields ? kLabelAirfield : kLabelWaypoint, x, y, reach, x + reach, y - 10,
                      ReadWaypointName(base, offset));
        }
    });
}

// --- task -----------------------------------------------------------------------------------

void LineBetween(const MapView& view, const Position& a, const Position& b) {
    MapProjector project(view.projection);
    // The exact projection is needed here: rounding to 16-bit pixels before the clipping could
    // bend a line to a far point.
    DrawClippedLine(project.Exact(a.lat, a.lon), project.Exact(b.lat, b.lon));
}

// The centre of a circle of pixel radius r in whole pixels beyond the 16-bit range; false when the
// circle cannot reach the canvas.
bool CircleCentre(const MapView& view, const Position& centre, int r, int& x, int& y) {
    const MapPointF c = MapProjector(view.projection).Exact(centre.lat, centre.lon);
    // Tests the square around the circle, so one near a corner may pass without showing. On false,
    // x and y are not set and the caller must not use them.
    if (c.x + r < kClipMin || c.x - r > kClipMax || c.y + r < kClipMin || c.y - r > kClipMax)
        return false;
    x = TruncToInt32(c.x);
    y = TruncToInt32(c.y);
    return true;
}

// The pixel radius of a record radius (1/100 km).
int RecordRadius(const MapView& view, int32_t radius) {
    // A radius of 300 is 3 km, which at a width of 20 km gives 36 pixels.
    return PixelRadius(radius * 0.01, view.projection.zoomKm);
}

void CircleAround(const MapView& view, const Position& centre, int32_t radius) {
    const int r = RecordRadius(view, radius);
    int x, y;
    if (CircleCentre(view, centre, r, x, y)) GUI_DrawCircle(x, y, r);
}

// The arc runs clockwise from bearing b2 to bearing b1, as DrawBearingArc draws it.
void ArcAround(const MapView& view, const Position& centre, int32_t radius, int b1, int b2) {
    const int r = RecordRadius(view, radius);
    int x, y;
    if (CircleCentre(view, centre, r, x, y)) DrawBearingArc(x, y, r, b1, b2);
}

// Where the course line goes through the points of an area task: the working targets while the
// task manager shows them for this task, else the task's entry in the target table, else the
// areas' points.
Position AreaCoursePoint(uint32_t taskHandle, const AreaList& areas, size_t i) {
    if (WorkingTargetsShown() && WorkingTargets().task == taskHandle) {
        const auto& working = WorkingTargets().targets;
        // An index beyond the working targets gives a default position; it does not fall back to
        // the target table.
        return i < working.size() ? working[i] : Position{};
    }
    uint8_t slot = FindTargets(taskHandle);
    if (slot != kNoTargetSlot) {
        AreaTargets targets = ReadTargets(slot);
        return i < targets.targets.size() ? targets.targets[i] : Position{};
    }
    return areas.itemPosition(i);
}

void DrawZone(const MapView& view, uint32_t handle) {
    // The handle is tested before the record is read, and ReadZone may still return nothing. In
    // both cases the zone is left out.
    if (!ReadableZone(handle)) return;
    std::unique_ptr<TaskZone> zone = ReadZone(RecordBase(), handle);
    if (!zone) return;
    switch (zone->kind()) {
    case kPointArc: {
        auto* arc = static_cast<ArcZone*>(zone.get());
        // The arc lies on the side opposite to the zone's direction: with direction 90 and a half
        // angle of 45 degrees, back is 270 and the arc covers the bearings 225 to 315.
        const double back = arc->direction() * 0.01 + 180.0, half = arc->halfAngle * 0.01;
        ArcAround(view, arc->centre, arc->radius, TruncToInt32(back + half),
                  TruncToInt32(back - half));
        break;
    }
    case kPointCircle:
        CircleAround(view, zone->position, static_cast<CircleZone*>(zone.get())->radius);
        break;
    case kPointLine: {
        GUI_SetPenSize(1);
        GUI_SetLineStyle(GUI_LS_SOLID);
        // Hundredths of a km halved: a length of 100 reaches 0.5 km to each side of the position,
        // at right angles to the direction.
        const double half = zone->length() * 0.005;
        const float dir = static_cast<float>(zone->direction() * 0.01);
        LineBetween(view, MovedBy(zone->position, half, dir + 90.0f),
                    MovedBy(zone->position, half, dir - 90.0f));
        break;
    }
    default: break;
    }
}

Position ZonePosition(uint32_t handle) {
    if (!ReadableZone(handle)) return Position{};
    std::unique_ptr<TaskZone> zone = ReadZone(RecordBase(), handle);
    return zone ? zone->position : Position{};
}

void TaskLayer(const MapView& view) {
    const int index = CurrentTaskIndex();
    const uint32_t handle = TaskHandleAt(index);
    if (handle == kNoRecord || !ReadableRecord(handle)) return;
    const uint8_t* base = RecordBase();
    Task task = ReadTask(base, handle);
    const bool areaTask = IsAreaTask(task.kind);
    const bool listReadable = task.pointList != kNoRecord && ReadableRecord(task.pointList);
    TurnpointList turnpoints;
    AreaList areas;
    if (listReadable && areaTask) areas = ReadAreaList(base, task.pointList);
    if (listReadable && !areaTask) turnpoints = ReadTurnpointList(base, task.pointList);

    GUI_SetPenSize(2);
    GUI_SetLineStyle(GUI_LS_SOLID);
    // The course line.
    if (task.kind == kTaskScc || task.kind == kTaskDcc) {
        const FixRecord* fix = GetFix();
        LineBetween(view, Position{fix->latitude, fix->longitude}, ActiveTask().CurrentTarget());
    } else {
        Position from = ZonePosition(task.startZone);
        const size_t count = areaTask ? areas.count() : turnpoints.count();
        for (size_t i = 0; i < count; ++i) {
            Position at = areaTask ? AreaCoursePoint(handle, areas, i) : turnpoints.itemPosition(i);
            LineBetween(view, from, at);
            from = at;
        }
        LineBetween(view, from, ZonePosition(task.finishZone));
    }
    // The points.
    if (areaTask) {
        for (uint32_t h : areas.items()) {
            if (!ReadableRecord(h)) continue;
            std::unique_ptr<TaskArea> area = ReadArea(base, h);
            if (!area) continue;
            if (area->kind() == kPointCircleArea) {
                CircleAround(view, area->position, area->radius());
            } else if (area->kind() == kPointSegmentArea) {
                GUI_SetPenSize(1);
                const int start = TruncToInt32(area->startAngle() * 0.01);
                const int end = TruncToInt32(area->endAngle() * 0.01);
                ArcAround(view, area->centre(), area->innerRadius(), end, start);
                ArcAround(view, area->centre(), area->outerRadius(), end, start);
                for (int32_t angle : {area->startAngle(), area->endAngle()}) {
                    const float deg = static_cast<float>(angle * 0.01);
                    LineBetween(view, MovedBy(area->centre(), area->innerRadius() * 0.01, deg),
                                MovedBy(area->centre(), area->outerRadius() * 0.01, deg));
                }
            }
        }
    } else {
        MapProjector project(view.projection);
        for (uint32_t h : turnpoints.items()) {
            if (!ReadableRecord(h)) continue;
            TurnpointZone tp = ReadTurnpoint(base, h);
            MapPixel c = project(tp.position.lat, tp.position.lon);
            if (view.zoomIndex > 3) {
                GUI_DrawCircle(c.x, c.y, 6);
                continue;
            }
            if (tp.innerRadius == tp.outerRadius) {
                GUI_DrawCircle(c.x, c.y, RecordRadius(view, tp.innerRadius));
            } else {
                const double dir = tp.direction * 0.01;
                const int right = TruncToInt32(dir + 45.0), left = TruncToInt32(dir - 45.0);
                DrawBearingArc(c.x, c.y, RecordRadius(view, tp.outerRadius), right, left);
                DrawBearingArc(c.x, c.y, RecordRadius(view, tp.innerRadius), left, right);
                for (int side : {-45, 45}) {
                    const float deg = static_cast<float>(tp.direction * 0.01 + side);
                    LineBetween(view, MovedBy(tp.position, tp.innerRadius * 0.01, deg),
                                MovedBy(tp.position, tp.outerRadius * 0.01, deg));
                }
            }
            PlaceName(kLabelTurnpoint, c.x, c.y, 11, c.x + 11, c.y - 10, tp.name);
        }
    }
    // Start zone, then finish zone.
    DrawZone(view, task.startZone);
    DrawZone(view, task.finishZone);
}

void GotoLine(const MapView& view) {
    const GotoTarget& target = GetGotoTarget();
    // Without a chosen target there is nothing to fly to.
    if (target.targetHandle == kNoRecord) return;
    GUI_SetLineStyle(GUI_LS_DASH);
    // The kit applies a line style only to lines of pen size 1, so the dashes depend on this.
    GUI_SetPenSize(1);
    LineBetween(view, target.fixPosition, target.targetPosition);
    // The style is global to the kit and would otherwise dash whatever is drawn next.
    GUI_SetLineStyle(GUI_LS_SOLID);
}

} // namespace

// The wider signed result leaves room for -1 as "no fill" beside every 32-bit colour, so it must
// be tested before it is cast to a colour.
int64_t AirspaceFillColour(uint32_t classCode) {
    switch (classCode) {
    case 3: // C
    case 5: // F
        return 0x00FFFF;
    case 4: // TRA
        return 0xD3D3D3;
    case 6: // P
    case 7: // R
    case 8: // Q
        return 0x0000FF;
    case 9: // CTR
        return 0x808080;
    default: return -1;
    }
}

void DrawAirspace(const MapView& view, uint32_t offset, uint32_t classCode, bool fillPass) {
    const uint8_t* base = RecordBase();
    AirspaceHeader head = ReadAirspaceHeader(base, offset);
    const bool fill = Filled(classCode, head.lowerLimit);
    Position centre;
    uint16_t radius = 0;
    if (AirspaceIsCircle(base, offset, &centre, &radius)) {
        const int r = PixelRadius(radius * 0.01, view.projection.zoomKm);
        int cx = 0, cy = 0;
        const bool shown = CircleCentre(view, centre, r, cx, cy);
        if (fillPass && fill) {
            GUI_SetColor(static_cast<GUI_COLOR>(AirspaceFillColour(classCode)));
            if (shown) GUI_FillCircle(cx, cy, r);
            GUI_SetColor(GUI_BLACK);
            ++stats.filled;
        } else if (!fillPass) {
            if (shown) GUI_DrawCircle(cx, cy, r);
            ++stats.outlined;
        }
    } else if (fillPass ? fill : true) {
        GUI_SetLineStyle(GUI_LS_SOLID);
        if (ProjectOutline(view, offset)) {
            const int n = static_cast<int>(points.size());
            if (fillPass) {
                GUI_SetColor(static_cast<GUI_COLOR>(AirspaceFillColour(classCode)));
                GUI_FillPolygon(points.data(), n, 0, 0);
                ++stats.filled;
            } else {
                GUI_DrawPolygon(points.data(), n, 0, 0);
                ++stats.outlined;
            }
        }
        GUI_SetColor(GUI_BLACK);
    }
    // The name once, over every fill (a render hands it to the name pass).
    if (!fillPass && view.zoomIndex < kAirspaceNameZoom && head.nameLength > 0) {
        MapPixel corner = ProjectToMap(view.projection, head.bounds.north, head.bounds.west);
        const GUI_FONT* font = GUI_SetFont(&GUI_Font10_1);
        PlaceName(kLabelAirspace, corner.x, corner.y, 15, corner.x + 15, corner.y - 5,
                  ReadAirspaceName(base, offset));
        if (collectLabels) GUI_SetFont(font);
    }
}

int KitArcAngle(int bearing) {
    // Brings any bearing, also a negative one or one past 360, into 0 to 359.
    const int b = ((bearing % 360) + 360) % 360;
    // Bearings run clockwise from north, the kit's angles counterclockwise from east: 0 becomes
    // 90, 90 becomes 0 and 270 becomes -180. Above 270 a turn is added, so 300 gives 150.
    return b <= 270 ? 90 - b : 450 - b;
}

void DrawBearingArc(int xc, int yc, int r, int b1, int b2) {
    const int a1 = KitArcAngle(b1);
    int a2 = KitArcAngle(b2);
    // The kit draws from the smaller to the larger angle. Bearings 135 and 45 give -45 and 45, the
    // quarter around east; swapped they give 45 and -45 + 360 = 315, the other three quarters.
    if (a1 > a2) a2 += 360;
    GUI_DrawArc(xc, yc, r, r, a1, a2);
}

const RenderStats& LastRenderStats() {
    return stats;
}

void RenderMap(MapView& view, GUI_MEMDEV_Handle canvas) {
    stats = RenderStats{};
    const MapDisplaySettings settings = CurrentMapSettings();
    view.projection.zoomKm = ZoomKmAt(view.zoomIndex);
    ViewExtents(view.projection);
    const ViewKeys keys = KeysOf(view.projection);

    const GUI_MEMDEV_Handle previous = GUI_MEMDEV_Select(canvas);
    const GUI_COLOR colour = GUI_GetColor(), bkColour = GUI_GetBkColor();
    const GUI_FONT* font = GUI_GetFont();
    const int textMode = GUI_GetTextMode();
    GUI_SetBkColor(GUI_WHITE);
    GUI_Clear();
    GUI_SetColor(GUI_BLACK);
    GUI_SetPenSize(1);
    GUI_SetLineStyle(GUI_LS_SOLID);
    GUI_SetFont(&GUI_Font13_1);
    // Text inverts what lies beneath it: black on white, white over a dark fill or line.
    GUI_SetTextMode(GUI_TM_XOR);

    const FixRecord* fix = GetFix();
    aircraftPixel = ProjectToMap(view.projection, fix->latitude, fix->longitude);
    labels.clear();
    collectLabels = true;
    AirspaceLayer(view, keys, settings.classMask);
    if (settings.showWaypoints && view.zoomIndex <= kWaypointZoomLimit)
        PointLayer(view, keys, false);
    if (settings.showAirfields && view.zoomIndex <= kAirfieldZoomLimit)
        PointLayer(view, keys, true);
    if (settings.showTask && view.zoomIndex <= kTaskZoomLimit) {
        const int mode = GetNavTargetMode();
        if (mode == kNavModeTask && !TaskNames().entries.empty()) {
            TaskLayer(view);
        } else if (mode == kNavModeGoto || mode == kNavModeReachable) {
            GotoLine(view);
        }
    }
    collectLabels = false;
    DrawNames(view, canvas);

    GUI_SetPenSize(1);
    GUI_SetLineStyle(GUI_LS_SOLID);
    GUI_SetColor(colour);
    GUI_SetBkColor(bkColour);
    GUI_SetFont(font);
    GUI_SetTextMode(textMode);
    GUI_MEMDEV_Select(previous == canvas ? 0 : previous);
}
