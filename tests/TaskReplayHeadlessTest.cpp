// A real flight flown against the task its log declares, in the running unit: the Benalla flight
// of 27 December 2009 with its declared turnpoint moved onto the flown track, replayed headless
// at speeds 1, 10 and 100 in task mode. The crossings are computed here from the B records with
// a geometry of this test's own (a sphere, sub-sampled legs), not with the unit's code.
#include "config/Settings.h"
#include "core/FlightSources.h"
#include "core/UnitState.h"
#include "core/kit/TEXT.h"
#include "flight/ReplaySource.h"
#include "store/NameList.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "tests/KeyScript.h"
#include "tests/TestDir.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "ui/NavBox.h"
#include "waypoints/Waypoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kBenalla = "../shared/testdata/flights/benalla-2009-12-27.igc";
// The log declares Benalla - Deniliquin - Benalla, but the flight turned 29 km short of
// Deniliquin; the moved turnpoint is a point of its B records.
const std::string kDeclared = "C3533670S14456620EDENILIQUIN";
const std::string kMoved = "C3549425S14456517ETURNAROUND";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// --- the flight on a sphere -------------------------------------------------------------------

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthKm = 6371.0;

struct Point {
    double lat = 0.0, lon = 0.0; // degrees
};

double Rad(double d) {
    return d * kPi / 180.0;
}

double SphereKm(const Point& a, const Point& b) {
    const double dl = Rad(b.lat - a.lat), dn = Rad(b.lon - a.lon);
    const double h = std::sin(dl / 2) * std::sin(dl / 2) + std::cos(Rad(a.lat)) *
                                                               std::cos(Rad(b.lat)) *
                                                               std::sin(dn / 2) * std::sin(dn / 2);
    return 2.0 * kEarthKm * std::asin(std::sqrt(h));
}

// Initial great-circle course from a to b, degrees 0 ... 360.
double SphereCourse(const Point& a, const Point& b) {
    const double dn = Rad(b.lon - a.lon);
    const double y = std::sin(dn) * std::cos(Rad(b.lat));
    const double x = std::cos(Rad(a.lat)) * std::sin(Rad(b.lat)) -
                     std::sin(Rad(a.lat)) * std::cos(Rad(b.lat)) * std::cos(dn);
    const double c = std::atan2(y, x) * 180.0 / kPi;
    return c < 0 ? c + 360.0 : c;
}

double AngleOff(double a, double b) {
    double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
    return std::fabs(d);
}

struct Record {
    int64_t ms = 0;
    Point p;
    int pressure = 0, gnss = 0;
};

Point Coordinate(const std::string& s, size_t at) {
    Point p;
    p.lat = std::stod(s.substr(at, 2)) + std::stod(s.substr(at + 2, 5)) / 60000.0;
    if (s[at + 7] == 'S') p.lat = -p.lat;
    p.lon = std::stod(s.substr(at + 8, 3)) + std::stod(s.substr(at + 11, 5)) / 60000.0;
    if (s[at + 16] == 'W') p.lon = -p.lon;
    return p;
}

std::vector<Record> Records(const std::string& text) {
    std::vector<Record> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (l.size() < 35 || l[0] != 'B' || l[24] != 'A') continue;
        Record r;
        r.ms = (std::stoll(l.substr(1, 2)) * 3600 + std::stoll(l.substr(3, 2)) * 60 +
                std::stoll(l.substr(5, 2))) *
               1000;
        r.p = Coordinate(l, 7);
        r.pressure = std::stoi(l.substr(25, 5));
        r.gnss = std::stoi(l.substr(30, 5));
        out.push_back(r);
    }
    return out;
}

Point DeclaredPoint(const std::string& text, const std::string& name) {
    const size_t at = text.find(name);
    return at == std::string::npos ? Point{} : Coordinate(text, at - 17);
}

Point Between(const Record& a, const Record& b, double f) {
    return Point{a.p.lat + (b.p.lat - a.p.lat) * f, a.p.lon + (b.p.lon - a.p.lon) * f};
}

// Where the flight first is in a zone, from record `from` on: a record in it, or a leg between
// two records that passes through it (each leg looked at in 200 steps). Answers the record that
// ends the leg and the time (ms) of the first point inside.
template <typename Inside>
bool FirstInside(const std::vector<Record>& r, size_t from, Inside inside, size_t& index,
                 double& ms) {
    for (size_t i = std::max<size_t>(from, 1); i < r.size(); ++i) {
        for (int k = 0; k <= 200; ++k) {
            const double f = k / 200.0;
            if (!inside(Between(r[i - 1], r[i], f))) continue;
            index = i;
            ms = r[i - 1].ms + (r[i].ms - r[i - 1].ms) * f;
            return true;
        }
    }
    return false;
}

struct Crossings {
    double startMs = 0, turnMs = 0, finishMs = 0;
    size_t startRecord = 0;
};

// The task's crossings: leaving the 3-km start circle (the first time the flight is outside it
// after being inside), the 0.5-km cylinder or the 10-km sector of the turnpoint (its axis the
// outward bisector of the two legs: for an out-and-return the course from the start to the
// turnpoint), entering the 3-km finish circle.
Crossings Compute(const std::vector<Record>& r, const Point& home, const Point& turn) {
    Crossings c;
    size_t at = 0;
    double ms = 0;
    EXPECT_TRUE(FirstInside(
        r, 0, [&](const Point& p) { return SphereKm(p, home) <= 3.0; }, at, ms));
    EXPECT_TRUE(FirstInside(
        r, at, [&](const Point& p) { return SphereKm(p, home) > 3.0; }, at, ms));
    c.startMs = ms;
    c.startRecord = at;
    const double axis = SphereCourse(home, turn);
    auto inTurnpoint = [&](const Point& p) {
        const double d = SphereKm(turn, p);
        return d <= 0.5 || (d <= 10.0 && AngleOff(SphereCourse(turn, p), axis) <= 45.0);
    };
    EXPECT_TRUE(FirstInside(r, at, inTurnpoint, at, ms));
    c.turnMs = ms;
    EXPECT_TRUE(FirstInside(
        r, at, [&](const Point& p) { return SphereKm(p, home) <= 3.0; }, at, ms));
    c.finishMs = ms;
    return c;
}

std::string Hms(double ms) {
    const int64_t s = static_cast<int64_t>(ms / 1000.0);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return text;
}

// --- the unit -----------------------------------------------------------------------------------

std::string NavBoxLine(int id) {
    char text[64] = "";
    TEXT_GetText(WM_GetDialogItem(NavBoxWindow(), id), text, sizeof text);
    return text;
}

int64_t ReplayClock() {
    const auto* replay = dynamic_cast<const ReplaySource*>(&CurrentFlightSource());
    return replay ? replay->Replay().Clock() : -1;
}

struct Said {
    std::string text;
    int64_t clock; // the replay's UTC (ms) when the box was first on the screen
};

struct SpeedLine {
    std::string text;
    int64_t clock;
};

class TaskReplayHeadless : public keyscript::SampleDataUnit,
                           public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kBenalla))
            GTEST_SKIP() << "../shared/testdata is not there: no Benalla flight";
        std::string text = ReadText(kBenalla); // before the unit's folder is entered
        SampleDataUnit::SetUp();
        const size_t at = text.find(kDeclared);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, kDeclared.size(), kMoved);
        log = dir.Write("benalla-moved.igc", text);
        records = Records(text);
        home = DeclaredPoint(text, "BENALLA");
        turn = DeclaredPoint(text, "TURNAROUND");
        ASSERT_GT(records.size(), 7000u);
    }
    void TearDown() override {
        SetFlightSource(nullptr);
        SampleDataUnit::TearDown();
    }
    nxtest::TestDir dir;
    std::string log;
    std::vector<Record> records;
    Point home, turn;
};

// The moved turnpoint makes the task one the flight flew: the start, the turnpoint and the
// finish are announced at the speed's pace within 30 s of where the flight crossed them, with no
// caution, and the start record is the crossing fix's.
TEST_P(TaskReplayHeadless, AnnouncesStartTurnpointAndFinishWhereTheFlightCrossedThem) {
    const int speed = GetParam();
    const Crossings expected = Compute(records, home, turn);
    // The crossings as read off the log on the unit's flat earth: 02:14:50, 03:48:08, 05:35:30
    // (the sphere puts them a second apart at most).
    auto ms = [](int h, int m, double s) { return ((h * 60.0 + m) * 60.0 + s) * 1000.0; };
    EXPECT_NEAR(expected.startMs, ms(2, 14, 50.5), 1500.0) << Hms(expected.startMs);
    EXPECT_NEAR(expected.turnMs, ms(3, 48, 8.5), 1500.0) << Hms(expected.turnMs);
    EXPECT_NEAR(expected.finishMs, ms(5, 35, 30.5), 1500.0) << Hms(expected.finishMs);

    std::string error;
    ASSERT_TRUE(OpenFlightSource("igc", log, speed, &error)) << error;
    keyscript::Driver d;
    std::vector<Said> said;
    std::vector<SpeedLine> speedLine;
    TaskRun startRun;
    bool finished = false;
    // Every box is closed in the pass that sees it, so a box seen is a new one.
    d.onPass = [&](int pass) {
        if (pass <= keyscript::kSettled) return; // the start-up reports
        const int64_t clock = ReplayClock();
        if (MainNavMode() == kNavTask) {
            const std::string line = NavBoxLine(ID_NAV_P2);
            if (speedLine.empty() || speedLine.back().text != line)
                speedLine.push_back({line, clock});
        }
        if (const WM_HWIN box = MessageBoxWindow()) {
            said.push_back({keyscript::BoxText(box), clock});
            if (said.back().text == kMsgStartOk) startRun = ActiveTask();
            if (said.back().text == kMsgFinishOk) finished = true;
        }
    };
    // "TA:" with the mode field, then the flight until the finish.
    d.Push().TurnA(kNavTask).Push();
    d.Do([] { EXPECT_EQ(MainNavMode(), kNavTask); });
    d.Until([&] { return finished; }, 140000);
    keyscript::Run(d, 140000);

    ASSERT_EQ(said.size(), 3u) << (said.empty() ? "" : said.back().text);
    EXPECT_EQ(said[0].text, kMsgStartOk);
    EXPECT_EQ(said[1].text, kMsgTurnpointOk);
    EXPECT_EQ(said[2].text, kMsgFinishOk);
    const double at[3] = {expected.startMs, expected.turnMs, expected.finishMs};
    for (size_t i = 0; i < said.size() && i < 3; ++i) {
        EXPECT_GE(said[i].clock, at[i]) << said[i].text << " at " << Hms(said[i].clock);
        EXPECT_LE(said[i].clock, at[i] + 30000.0) << said[i].text << " at " << Hms(said[i].clock);
    }
    // The start is the first fix beyond the start circle, with its own time and altitude (above
    // sea level as the unit reads it: the pressure altitude, the QNH not being set).
    const Record& fix = records[expected.startRecord];
    EXPECT_EQ(startRun.startTime, fix.ms / 1000 / 3600 * 100 + fix.ms / 1000 / 60 % 60);
    EXPECT_EQ(startRun.startUtcMs, fix.ms);
    EXPECT_EQ(startRun.startAltitude, fix.pressure);
    const Record& before = records[expected.startRecord - 5];
    const double kmh = SphereKm(before.p, fix.p) / static_cast<double>(fix.ms - before.ms) * 3.6e6;
    EXPECT_NEAR(startRun.startSpeed, kmh, 15.0);

    // The average speed: dashes until 0.1 h after the start, then a figure at the next refresh
    // of the navigation box (every 21st pass), of the distance made good towards the turnpoint
    // over the time since the start.
    const double figureFrom = static_cast<double>(fix.ms) + 0.1 * 3.6e6;
    const SpeedLine* first = nullptr;
    for (const SpeedLine& s : speedLine) {
        if (s.text.rfind("S ", 0) != 0 || s.text == "S -- km/h") continue;
        first = &s;
        break;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_GE(first->clock, figureFrom);
    EXPECT_LE(first->clock, figureFrom + 21 * 100.0 * speed + 1000.0);
    size_t i = 1;
    while (i + 1 < records.size() && records[i].ms < first->clock) ++i;
    const double f = static_cast<double>(first->clock - records[i - 1].ms) /
                     static_cast<double>(records[i].ms - records[i - 1].ms);
    const Point now = Between(records[i - 1], records[i], f);
    const double made = SphereKm(home, turn) - SphereKm(now, turn);
    const double hours = static_cast<double>(first->clock - fix.ms) / 3.6e6;
    int shown = 0;
    ASSERT_EQ(std::sscanf(first->text.c_str(), "S %dkm/h", &shown), 1) << first->text;
    EXPECT_NEAR(shown, made / hours, 3.0) << first->text;
}

INSTANTIATE_TEST_SUITE_P(Speeds, TaskReplayHeadless, ::testing::Values(1, 10, 100),
                         [](const auto& info) { return "x" + std::to_string(info.param); });

// --- the declared task at start -----------------------------------------------------------------

size_t Count(const NameList& list, const std::string& name) {
    size_t n = 0;
    for (const NameEntry& e : list.entries) n += e.name == name ? 1 : 0;
    return n;
}

std::string CurrentTaskName() {
    const auto& names = TaskNames().entries;
    const int i = CurrentTaskIndex();
    return i >= 0 && static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)].name
                                                           : "";
}

class DeclaredTaskHeadless : public keyscript::SampleDataUnit {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kBenalla))
            GTEST_SKIP() << "../shared/testdata is not there: no Benalla flight";
        igc = std::filesystem::absolute(kBenalla).string();
        SampleDataUnit::SetUp();
    }
    void TearDown() override {
        SetFlightSource(nullptr);
        SetStateFolder("", false);
        SampleDataUnit::TearDown();
    }
    // One run of the unit, with the flight log when `replay`; `check` at its first pass.
    void RunOnce(bool replay, std::function<void()> check) {
        ASSERT_TRUE(AllocateMemoryBlock());
        if (replay) {
            std::string error;
            ASSERT_TRUE(OpenFlightSource("igc", igc, 100, &error)) << error;
        } else {
            SetFlightSource(nullptr);
        }
        keyscript::Driver d;
        d.Do(std::move(check));
        keyscript::Run(d, 200);
    }
    std::string igc;
    nxtest::TestDir dir;
};

// The flight log's task is the current, active task when the unit starts; without "Auto Task"
// the unit starts in "GT:" as always.
TEST_F(DeclaredTaskHeadless, IsTheCurrentTaskAtStart) {
    RunOnce(true, [] {
        EXPECT_EQ(CurrentTaskName(), "benalla-2009-12-27");
        EXPECT_EQ(ActiveRefs().taskHandle, TaskHandleAt(CurrentTaskIndex()));
        EXPECT_EQ(ActiveTask().pointCount, 3);
        EXPECT_EQ(MainNavMode(), kNavGoto);
    });
}

// With a kept state: "Auto Task" ticked on the Pilot page starts the unit in "TA:" on the
// declared task, and the declared task and its points are there once, however often the log is
// replayed; they come with the log, as a file's items do.
TEST_F(DeclaredTaskHeadless, AutoTaskAndTheKeptStateKeepItOnce) {
    SetStateFolder(dir.str(), false);
    RunOnce(false, [] { pilotRecords[kAutoTask].value = 1; }); // kept at the off key
    auto once = [] {
        EXPECT_EQ(Count(TaskNames(), "benalla-2009-12-27"), 1u);
        EXPECT_EQ(Count(PointNames(), "BENALLA"), 1u);
        EXPECT_EQ(Count(PointNames(), "DENILIQUIN"), 1u);
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        RunOnce(true, [once] {
            EXPECT_EQ(pilotRecords[kAutoTask].value, 1);
            once();
            EXPECT_EQ(CurrentTaskName(), "benalla-2009-12-27");
            EXPECT_EQ(MainNavMode(), kNavTask);
        });
    }
    RunOnce(false, [] { EXPECT_EQ(Count(TaskNames(), "benalla-2009-12-27"), 0u); });
    RunOnce(true, once);
}

} // namespace
