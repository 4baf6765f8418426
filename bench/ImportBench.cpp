// Data-file import: lines per second of each line parser on a large generated file, the whole
// driver on such a file (reading, counting and parsing), and the time to import a file that
// fills the record area.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "import/Import.h"
#include "store/RecordStore.h"

namespace {

// A waypoint line at a position that moves with i over a few dozen grid cells; every third
// line is an airfield.
std::string WaypointLine(int i) {
    char line[160];
    const int latMinutes = 2700 + (i * 7) % 600; // 45:00 ... 54:59
    const int lonMinutes = 360 + (i * 13) % 600; // 6:00 ... 15:59
    const char* kinds[] = {"A", "", "", "S", "", "", "L", "", "F"};
    std::snprintf(
        line, sizeof line,
        "Point %d,Remark %d,%s,%02d%02d.%03d,N,%03d%02d.%03d,E,%dM,122.%03d,,%03d,%dM,,%d", i,
        i % 97, kinds[i % 9], latMinutes / 60, latMinutes % 60, (i * 37) % 1000, lonMinutes / 60,
        lonMinutes % 60, (i * 53) % 1000, 200 + i % 700, (i * 5) % 1000, 10 * (1 + i % 35),
        400 + i % 1500, i);
    return line;
}

// An airspace block: a polygon of 12 points, or an arc pair around a centre, or a circle.
std::string AirspaceBlock(int i) {
    const char* classes[] = {"CTR", "D", "C", "E", "R", "Q", "TMZ", "W"};
    const int lat = 46 + i % 8, lon = 6 + (i / 8) % 9;
    char text[1400];
    int n = std::snprintf(text, sizeof text,
                          "* block %d\nAC %s\nAN Airspace %d\nAL %d ft AGL\nAH FL%d\n", i,
                          classes[i % 8], i, 500 + (i % 20) * 100, 65 + i % 40);
    switch (i % 3) {
    case 0:
        for (int k = 0; k < 12; ++k) {
            n += std::snprintf(text + n, sizeof text - n, "DP %02d:%02d:%02d N %03d:%02d:%02d E\n",
                               lat, (k * 5) % 60, (k * 17) % 60, lon, (k * 11) % 60, (k * 7) % 60);
        }
        break;
    case 1:
        n += std::snprintf(text + n, sizeof text - n,
                           "V X=%02d:30:00 N %03d:30:00 E\nV D=-\n"
                           "DB %02d:40:00 N %03d:30:00 E, %02d:20:00 N %03d:30:00 E\n"
                           "V D=+\nDB %02d:20:00 N %03d:30:00 E, %02d:40:00 N %03d:30:00 E\n",
                           lat, lon, lat, lon, lat, lon, lat, lon, lat, lon);
        break;
    default:
        n += std::snprintf(text + n, sizeof text - n,
                           "V X=%02d:%02d.500 N %03d:%02d.250 E\nDC %d.5\n", lat, i % 60, lon,
                           (i * 3) % 60, 1 + i % 9);
        break;
    }
    std::snprintf(text + n, sizeof text - n, "\n");
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string WaypointText(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += WaypointLine(i) + "\n";
    return text;
}

std::string AirspaceText(int blocks) {
    std::string text;
    for (int i = 0; i < blocks; ++i) text += AirspaceBlock(i);
    return text;
}

std::string WriteTemp(const char* name, const std::string& text) {
    const std::string path = std::string("/tmp/nx320_bench_") + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

// Feeds the lines round and round; when the record area is full the store starts afresh with
// the clock stopped, so that every timed line is parsed and stored.
void ParseLines(benchmark::State& state, const std::vector<std::string>& lines,
                int (*parser)(std::string_view), bool airspace) {
    ResetRecordStore();
    ResetAirspaceReader();
    ResetImportStoreFull();
    if (airspace) ParseAirspaceLine("Z1");
    size_t i = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        const std::string& line = lines[i];
        benchmark::DoNotOptimize(parser(line));
        bytes += static_cast<int64_t>(line.size()) + 1;
        if (++i == lines.size()) i = 0;
        if (ImportStoreFull()) {
            state.PauseTiming();
            ResetRecordStore();
            ResetImportStoreFull();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations())); // lines per second
    state.SetBytesProcessed(bytes);
}

void BM_ParseWaypointLine(benchmark::State& state) {
    static const std::vector<std::string> lines = Lines(WaypointText(100000));
    ParseLines(state, lines, ParseWaypointLine, false);
}
BENCHMARK(BM_ParseWaypointLine);

void BM_ParseAirspaceLine(benchmark::State& state) {
    static const std::vector<std::string> lines = Lines(AirspaceText(20000));
    ParseLines(state, lines, ParseAirspaceLine, true);
}
BENCHMARK(BM_ParseAirspaceLine);

// The whole driver on a large file: the store fills after the first few thousand lines, and
// the rest of the file is read and counted as faults (the full-store case).
void ImportLargeFile(benchmark::State& state, const std::string& path, int32_t type, size_t lines,
                     size_t bytes) {
    for (auto _ : state) {
        state.PauseTiming();
        ResetRecordStore();
        ResetAirspaceReader();
        state.ResumeTiming();
        ImportFile(path, type, false, false);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetLabel(LastImportSummary());
}

void BM_ImportLargeWaypointFile(benchmark::State& state) {
    static const std::string text = WaypointText(100000);
    static const std::string path = WriteTemp("large.wht", text);
    ImportLargeFile(state, path, kWaypointFileType, 100000, text.size());
}
BENCHMARK(BM_ImportLargeWaypointFile)->Unit(benchmark::kMillisecond);

void BM_ImportLargeAirspaceFile(benchmark::State& state) {
    static const std::string text = AirspaceText(20000);
    static const std::string path = WriteTemp("large.txt", text);
    static const size_t lines = Lines(text).size();
    ImportLargeFile(state, path, kAirspaceFileType, lines, text.size());
}
BENCHMARK(BM_ImportLargeAirspaceFile)->Unit(benchmark::kMillisecond);

// A file just large enough to fill the record area: every record is stored until the area is
// full, then the name lists are rebuilt and the indexes saved.
void ImportFillingFile(benchmark::State& state, const std::string& path, int32_t type) {
    for (auto _ : state) {
        state.PauseTiming();
        ResetRecordStore();
        ResetAirspaceReader();
        state.ResumeTiming();
        ImportFile(path, type, false, false);
    }
    state.SetLabel(LastImportSummary());
    state.counters["recordBytes"] = RecordArea().writeOffset;
}

void BM_ImportWaypointFileFillingTheStore(benchmark::State& state) {
    // about 43 bytes a record: the area is full after some 3065 of the 3100 lines
    static const std::string path = WriteTemp("fill.wht", WaypointText(3100));
    ImportFillingFile(state, path, kWaypointFileType);
}
BENCHMARK(BM_ImportWaypointFileFillingTheStore)->Unit(benchmark::kMillisecond);

void BM_ImportAirspaceFileFillingTheStore(benchmark::State& state) {
    // the area is full after some 1300 of the 1500 blocks
    static const std::string path = WriteTemp("fill.txt", AirspaceText(1500));
    ImportFillingFile(state, path, kAirspaceFileType);
}
BENCHMARK(BM_ImportAirspaceFileFillingTheStore)->Unit(benchmark::kMillisecond);

// The full German waypoint file (6269 points, more than the record area holds) with the pilot's
// region around the demo start: every point is read and measured against the region, the points
// kept are chosen nearest first and stored. Radius 0 is " all TP/AF" (the file's order). The
// import budget is 5 ms for a file that fills the record area.
void BM_ImportGermanFileWithRegion(benchmark::State& state) {
    const std::string path = "../shared/testdata/DE-waypoints.wht";
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
    } else {
        state.SkipWithError("../shared/testdata/DE-waypoints.wht is not there");
        return;
    }
    const int32_t radius = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ResetRecordStore();
        SetImportRegion(ImportRegion{radius > 0, Position{1793000, 426250}, radius});
        state.ResumeTiming();
        ImportFile(path, kWaypointFileType, false, false);
    }
    SetImportRegion(ImportRegion{});
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 6269);
    state.SetLabel(LastImportSummary());
    state.counters["recordBytes"] = RecordArea().writeOffset;
    state.counters["outside"] = LastImport().outsideRegion;
    state.counters["leftForRoom"] = LastImport().notStored;
}
BENCHMARK(BM_ImportGermanFileWithRegion)->Arg(200)->Arg(600)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
