// The moving map on real airspace files: a full render of the canvas (RedrawMap) with the German
// and the French file at every zoom width, centred on the demo start position and on the densest
// one-degree cell; the containment test of the airspace information; and the kit's polygon fill
// and outline against Cairo's on the same polygons (projected, arcs expanded) on a 440 x 440
// one-bit surface without antialiasing. The comparison reports both times and their ratio
// (ours / Cairo) as counters; Cairo is used here only.
#include "core/UnitReset.h"
#include "core/kit/GUI.h"
#include "import/Import.h"
#include "map/Airspace.h"
#include "map/AirspaceShape.h"
#include "map/view/MapView.h"
#include "map/view/RenderMap.h"
#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int32_t kStartLat = 1793000;
constexpr int32_t kStartLon = 426250;

enum File { kGermany = 0, kFrance = 1 };
enum Centre { kDemoStart = 0, kDensest = 1 };

std::string FilePath(File f) {
    return std::string(NX_SOURCE_DIR) + "/../shared/testdata/" +
           (f == kGermany ? "Germany-airspace.txt" : "France-airspace.txt");
}

// Loads the file into a fresh store and builds the map (once per file in a row).
void Load(File f) {
    static int loaded = -1;
    if (loaded == f) return;
    GUI_Init();
    ResetUnit();
    ImportFile(FilePath(f), kAirspaceFileType, false, false);
    CreateMapWindow(400, 0, 240, 240);
    loaded = f;
}

// The middle of the cell that holds the most airspaces.
Position DensestCell() {
    const GridCell* best = nullptr;
    for (const auto& cell : AirspaceDatabase().cells) {
        if (!best || cell->offsets.size() > best->offsets.size()) best = cell.get();
    }
    if (!best) return Position{kStartLat, kStartLon};
    auto middle = [](int key) { return key * 36000 + (key < 0 ? -18000 : 18000); };
    return Position{middle(best->latDeg), middle(best->lonDeg)};
}

void CentreOn(Centre c) {
    if (c == kDemoStart) {
        SetMapCentre(kStartLat, kStartLon);
    } else {
        Position p = DensestCell();
        SetMapCentre(p.lat, p.lon);
    }
}

void BM_RenderMap(benchmark::State& state, File f, Centre c) {
    Load(f);
    CentreOn(c);
    SetZoom(static_cast<int>(state.range(0)));
    for (auto _ : state) RedrawMap();
    state.counters["airspaces"] = LastRenderStats().collected;
    state.counters["filled"] = LastRenderStats().filled;
    state.counters["outlined"] = LastRenderStats().outlined;
}
BENCHMARK_CAPTURE(BM_RenderMap, germany_demo_start, kGermany, kDemoStart)
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderMap, germany_densest, kGermany, kDensest)
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderMap, france_demo_start, kFrance, kDemoStart)
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderMap, france_densest, kFrance, kDensest)
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond);

// Every stored airspace tested at the middle of its box.
void BM_PointInAirspace(benchmark::State& state) {
    Load(kGermany);
    std::vector<uint32_t> offsets;
    for (const auto& cell : AirspaceDatabase().cells)
        offsets.insert(offsets.end(), cell->offsets.begin(), cell->offsets.end());
    const uint8_t* base = RecordBase();
    size_t i = 0;
    int inside = 0;
    for (auto _ : state) {
        uint32_t offset = offsets[i++ % offsets.size()];
        Bounds b = ReadAirspaceBounds(base, offset);
        bool in =
            PointInAirspace(base, b.south / 2 + b.north / 2, b.west / 2 + b.east / 2, offset, 50);
        inside += in;
        benchmark::DoNotOptimize(in);
    }
    state.counters["inside_share"] = benchmark::Counter(inside, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PointInAirspace);

// The airspaces of the German file as canvas polygons for a view on the demo start.
std::vector<std::vector<GUI_POINT>> Polygons(int zoomIndex) {
    Load(kGermany);
    SetMapCentre(kStartLat, kStartLon);
    SetZoom(zoomIndex);
    RedrawMap(); // the view's extents
    MapProjector project(GetMapView().projection);
    std::vector<uint32_t> offsets;
    for (const auto& cell : AirspaceDatabase().cells)
        offsets.insert(offsets.end(), cell->offsets.begin(), cell->offsets.end());
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    std::vector<std::vector<GUI_POINT>> polygons;
    std::vector<Position> outline;
    for (uint32_t offset : offsets) {
        outline.clear();
        AppendAirspaceOutline(RecordBase(), offset, GetMapView().projection.zoomKm, outline);
        if (outline.size() < 3) continue;
        std::vector<GUI_POINT> points;
        for (const Position& p : outline) {
            MapPixel px = project(p.lat, p.lon);
            points.push_back(GUI_POINT{px.x, px.y});
        }
        polygons.push_back(std::move(points));
    }
    return polygons;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Ours and Cairo's on the same polygons; the benchmark's time is ours.
void BM_PolygonsVsCairo(benchmark::State& state, bool fill) {
    const auto polygons = Polygons(static_cast<int>(state.range(0)));
    GUI_MEMDEV_Handle canvas = GUI_MEMDEV_Create(0, 0, kCanvasSize, kCanvasSize);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_A1, kCanvasSize, kCanvasSize);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_width(cr, 1.0);
    double ours = 0.0, theirs = 0.0;
    size_t points = 0;
    for (const auto& p : polygons) points += p.size();
    for (auto _ : state) {
        GUI_MEMDEV_Select(canvas);
        GUI_SetColor(GUI_BLACK);
        auto a = std::chrono::steady_clock::now();
        for (const auto& p : polygons) {
            if (fill) {
                GUI_FillPolygon(p.data(), static_cast<int>(p.size()), 0, 0);
            } else {
                GUI_DrawPolygon(p.data(), static_cast<int>(p.size()), 0, 0);
            }
        }
        auto b = std::chrono::steady_clock::now();
        GUI_MEMDEV_Select(0);
        for (const auto& p : polygons) {
            // Pixel centres, as the kit fills and draws them.
            cairo_move_to(cr, p[0].x + 0.5, p[0].y + 0.5);
            for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].x + 0.5, p[i].y + 0.5);
            cairo_close_path(cr);
            if (fill) {
                cairo_fill(cr);
            } else {
                cairo_stroke(cr);
            }
        }
        cairo_surface_flush(surface);
        auto c = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(a, b));
        ours += Seconds(a, b);
        theirs += Seconds(b, c);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["cairo_us"] = theirs / n * 1e6;
    state.counters["ours_per_cairo"] = theirs > 0.0 ? ours / theirs : 0.0;
    state.counters["polygons"] = static_cast<double>(polygons.size());
    state.counters["points"] = static_cast<double>(points);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    GUI_MEMDEV_Delete(canvas);
}
BENCHMARK_CAPTURE(BM_PolygonsVsCairo, fill, true)
    ->Arg(2)
    ->Arg(4)
    ->Arg(7)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PolygonsVsCairo, outline, false)
    ->Arg(2)
    ->Arg(4)
    ->Arg(7)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
