// The shared CUP files as the unit reads them, against the same files read by an independent CUP
// reader (the npm package cup-parser, pinned in tests/cupref/package-lock.json): the reference
// tables in tests/cupref/*.tsv were made with it once by tests/cupref/make-reference.mjs (see
// there) and are committed with this test. Count, names, positions, elevations, styles,
// runways and frequencies must agree, point by point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/UnitReset.h"
#include "import/CupLine.h"
#include "import/Import.h"
#include "import/ImportText.h"
#include "store/GridIndex.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

namespace {

struct Reference {
    int number = 0;
    std::string name; // UTF-8
    int64_t latE6 = 0, lonE6 = 0;
    std::string elevation, style, rwdir, rwlen, freq;
};

std::vector<Reference> ReadReference(const std::string& path) {
    std::vector<Reference> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, '\t');) f.push_back(cell);
        f.resize(9);
        Reference r;
        r.number = std::stoi(f[0]);
        r.name = f[1];
        r.latE6 = std::stoll(f[2]);
        r.lonE6 = std::stoll(f[3]);
        r.elevation = f[4];
        r.style = f[5];
        r.rwdir = f[6];
        r.rwlen = f[7];
        r.freq = f[8];
        rows.push_back(r);
    }
    return rows;
}

struct Point {
    bool isAirfield = false;
    Airfield p;
};

std::vector<Point> StoredById() {
    std::vector<Point> points;
    for (const Database* db : {&WaypointDatabase(), &AirfieldDatabase()}) {
        std::vector<uint32_t> offsets;
        for (const auto& cell : db->cells)
            offsets.insert(offsets.end(), cell->offsets.begin(), cell->offsets.end());
        for (uint32_t o : offsets) {
            Point q;
            q.isAirfield = db == &AirfieldDatabase();
            if (q.isAirfield) {
                q.p = ReadAirfield(RecordBase(), o);
            } else {
                static_cast<Waypoint&>(q.p) = ReadWaypoint(RecordBase(), o);
            }
            points.push_back(q);
        }
    }
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.p.id < b.p.id; });
    return points;
}

// A number of the table; an empty cell (the reader gave none) is 0.
double Number(const std::string& cell) {
    return cell.empty() ? 0.0 : std::stod(cell);
}

// A reference name as the unit keeps it: Latin-1, blanks around it dropped, 24 characters.
std::string UnitName(const std::string& utf8) {
    std::string name(importtext::Trim(importtext::Utf8ToLatin1(utf8)));
    if (name.size() > kCupNameLength) name.resize(kCupNameLength);
    return std::string(importtext::TrimRight(name));
}

TEST(CupReference, SharedFilesReadAsTheIndependentReaderReadsThem) {
    const std::string shared = "../shared/testdata/cup/";
    if (!std::filesystem::exists(shared)) GTEST_SKIP() << "no " << shared;
    int files = 0;
    for (const char* stem : {"AU-waypoints", "CZ-waypoints", "NRW-sample", "edge-cases"}) {
        SCOPED_TRACE(stem);
        const std::vector<Reference> ref =
            ReadReference(std::string("tests/cupref/") + stem + ".tsv");
        ASSERT_FALSE(ref.empty());
        ++files;
        ASSERT_TRUE(ResetUnit());
        SetImportReporter(ImportReporter{});
        ImportFile(shared + stem + ".cup", kWaypointFileType, false, false);
        const ImportOutcome& o = LastImport();
        // The same count of points; those the store could not take (the Australian file holds
        // more than it) are the file's last ones.
        EXPECT_EQ(o.faults, 0u);
        EXPECT_EQ(o.loaded + o.notStored, ref.size());
        const std::vector<Point> stored = StoredById();
        ASSERT_EQ(stored.size(), o.loaded);
        for (const Point& s : stored) {
            ASSERT_GE(s.p.id, 1);
            ASSERT_LE(static_cast<size_t>(s.p.id), ref.size());
            const Reference& r = ref[static_cast<size_t>(s.p.id - 1)];
            SCOPED_TRACE(r.name);
            EXPECT_EQ(s.p.name, UnitName(r.name));
            // Positions to the unit's step, 1/36000 degree (the unit truncates).
            EXPECT_LE(std::abs(s.p.position.lat - r.latE6 * 36000.0 / 1e6), 1.0);
            EXPECT_LE(std::abs(s.p.position.lon - r.lonE6 * 36000.0 / 1e6), 1.0);
            EXPECT_LE(std::abs(s.p.elevation - Number(r.elevation)), 1.0);
            const int32_t kind = CupPointType(static_cast<int32_t>(Number(r.style)));
            EXPECT_EQ(s.isAirfield, kind >= 0);
            if (!s.isAirfield) continue;
            EXPECT_EQ(s.p.kind, kind);
            // The runway as a pair of headings, its length in metres, the frequency in kHz.
            const auto rwdir = static_cast<int32_t>(Number(r.rwdir));
            EXPECT_EQ(s.p.runwayDirection, rwdir >= 180 && rwdir <= 360 ? rwdir % 180 : rwdir);
            EXPECT_LE(std::abs(s.p.runwayLength - Number(r.rwlen)), 1.0);
            EXPECT_EQ(s.p.frequency,
                      r.freq.empty() ? 0
                                     : static_cast<int32_t>(std::lround(std::stod(r.freq) * 1000)));
        }
    }
    EXPECT_EQ(files, 4);
}

} // namespace
