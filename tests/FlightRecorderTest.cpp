// The flight recorder without screens: the IGC records field by field, take-off and landing,
// the intervals near and away from turnpoints, a flight over midnight, a write that fails, and
// the repair of a file cut by a kill.
#include "logger/FlightRecorder.h"
#include "logger/IgcRecords.h"
#include "logger/Logbook.h"
#include "logger/pages/LoggerPage.h"
#include "tests/CaseName.h"
#include "tests/TestDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(nxtest::TestDir::Read(path));
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r') << "every record ends with CR LF: " << line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> Starting(const std::vector<std::string>& lines, char kind) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (!l.empty() && l[0] == kind) out.push_back(l);
    return out;
}

// ----- the records ---------------------------------------------------------------------------

struct BCase {
    const char* name;
    igc::Fix fix;
    igc::Extensions ext;
    const char* line;
};
void PrintTo(const BCase& c, std::ostream* os) {
    *os << c.name;
}

class BRecordTable : public ::testing::TestWithParam<BCase> {};

TEST_P(BRecordTable, WritesEveryFieldAtTheFormatsResolution) {
    EXPECT_EQ(igc::BRecord(GetParam().fix, GetParam().ext), GetParam().line);
}

// The positions of the southern and eastern cases are those of a B record and a declared point of
// the Benalla flight log (a real recorder's file): the record gives them back as written there.
INSTANTIATE_TEST_SUITE_P(
    Records, BRecordTable,
    ::testing::Values(BCase{"NorthEast",
                            {36000 + 1, 51.5, 7.25, true, 123, 145, 10, 0, 0},
                            {true, false, false},
                            "B1000015130000N00715000EA0012300145010"},
                      BCase{"SouthEastOfARealLog",
                            {2 * 3600 + 14 * 60 + 50, -(35 + 49.425 / 60), 144 + 56.517 / 60, true,
                             1234, 1290, 10, 0, 0},
                            {true, false, false},
                            "B0214503549425S14456517EA0123401290010"},
                      BCase{"WestOfGreenwich",
                            {0, 40.0 + 0.0006 / 60, -(3.0 + 42.1234 / 60), true, 0, 650, 5, 0, 0},
                            {true, false, false},
                            "B0000004000001N00342123WA0000000650005"},
                      BCase{"BelowSeaLevel",
                            {86399, 31.5, 35.5, true, -412, -398, 7, 0, 0},
                            {true, false, false},
                            "B2359593130000N03530000EA-0412-0398007"},
                      BCase{"MinuteRoundsIntoTheNextDegree",
                            {60, 47.99999999, 11.0 + 59.99996 / 60, true, 500, 510, 3, 0, 0},
                            {true, false, false},
                            "B0001004800000N01200000EA0050000510003"},
                      BCase{"NoGnssAltitude",
                            {3600, 48.0, 11.0, false, 900, 0, 50, 0, 0},
                            {true, false, false},
                            "B0100004800000N01100000EV0090000000050"},
                      BCase{"WithSatellitesAndAirspeed",
                            {7200, 48.0, 11.0, true, 900, 910, 4, 9, 104},
                            {true, true, true},
                            "B0200004800000N01100000EA0090000910004"
                            "09104"},
                      BCase{"ExtremeAltitudesAreClamped",
                            {7200, -90.0, 180.0, true, -20000, 250000, 4, 0, 0},
                            {true, false, false},
                            "B0200009000000S18000000EA-999999999004"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IgcRecords, TheIRecordPlacesTheExtensionsAfterTheFixedBytes) {
    EXPECT_EQ(igc::IRecord({true, false, false}), "I013638FXA");
    EXPECT_EQ(igc::IRecord({true, true, false}), "I023638FXA3940SIU");
    EXPECT_EQ(igc::IRecord({true, true, true}), "I033638FXA3940SIU4143TAS");
    EXPECT_EQ(igc::IRecord({true, false, true}), "I023638FXA3941TAS");
    EXPECT_EQ(igc::IRecord({false, false, false}), "");
}

TEST(IgcRecords, HeaderAndTaskRecords) {
    igc::Header h;
    h.date = {2026, 12, 31};
    h.flightOfDay = 2;
    h.pilot = "M\xfcller"; // Latin-1: the format keeps to printable ASCII
    h.gliderType = "ASG 29";
    h.gliderId = "D-KXYZ";
    h.competitionId = "XY";
    const std::vector<std::string> lines = igc::HRecords(h);
    EXPECT_EQ(lines.front(), "HFDTEDATE:311226,02");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HFPLTPILOTINCHARGE:M?ller"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HFGTYGLIDERTYPE:ASG 29"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HFGIDGLIDERID:D-KXYZ"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HFCIDCOMPETITIONID:XY"), lines.end());
    for (const std::string& l : lines) EXPECT_EQ(l.substr(0, 2), "HF") << l;

    igc::Declaration task{{2026, 12, 31},
                          10 * 3600 + 5 * 60,
                          "Area task",
                          {{49.5, 12.0, "START"}, {49.9, 12.5, "TP1"}, {49.5, 12.0, "FINISH"}}};
    EXPECT_EQ(igc::CRecords(task),
              (std::vector<std::string>{"C3112261005003112260001"
                                        "01Area task",
                                        "C0000000N00000000ETAKEOFF", "C4930000N01200000ESTART",
                                        "C4954000N01230000ETP1", "C4930000N01200000EFINISH",
                                        "C0000000N00000000ELANDING"}));
    task.points.resize(1);
    EXPECT_TRUE(igc::CRecords(task).empty());
}

struct NameCase {
    igc::Date date;
    int flight;
    const char* name;
};

TEST(IgcRecords, ShortFileNamesReadBack) {
    // The sample names of the logger page: 23 and 25 February 2006, flight 1.
    const NameCase cases[] = {{{2006, 2, 23}, 1, "62NX0051"},
                              {{2006, 2, 25}, 1, "62PX0051"},
                              {{2026, 12, 31}, 10, "6CVX005A"},
                              {{2029, 10, 1}, 35, "9A1X005Z"}};
    for (const NameCase& c : cases) {
        EXPECT_EQ(igc::ShortFileName(c.date, c.flight), c.name);
        igc::Date d;
        int n = 0;
        ASSERT_TRUE(igc::ParseShortFileName(c.name, 2029, d, n)) << c.name;
        EXPECT_EQ(d.year % 10, c.date.year % 10);
        EXPECT_EQ(d.month, c.date.month);
        EXPECT_EQ(d.day, c.date.day);
        EXPECT_EQ(n, c.flight);
    }
    EXPECT_EQ(igc::ShortFileName({2026, 1, 1}, 36), "");
    igc::Date d;
    int n = 0;
    EXPECT_FALSE(igc::ParseShortFileName("62NA0051", 2029, d, n)); // another maker
    EXPECT_FALSE(igc::ParseShortFileName("6DNX0051", 2029, d, n)); // month 13
}

// ----- the recorder --------------------------------------------------------------------------

class Recorder : public ::testing::Test {
protected:
    void SetUp() override { ResetLogbookData(); }
    void TearDown() override { ResetLogbookData(); }

    void Open() {
        recorder.Open(
            dir.str(),
            [] {
                TakeoffInfo info;
                info.header.pilot = "Test Pilot";
                info.origin = "TEST FLIGHT";
                return info;
            },
            [this](RecorderEvent e, const std::string& text) {
                events.push_back((e == RecorderEvent::TookOff  ? "took off "
                                  : e == RecorderEvent::Landed ? "landed "
                                                               : "failed ") +
                                 text);
            });
    }

    // A sample at `second` of 31 December 2026 (seconds past the day may run into the next).
    static RecorderSample At(int second, double kmh, double altitude = 500.0) {
        RecorderSample s;
        s.date = {2026, 12, 31};
        if (second >= 86400) {
            s.date = {2027, 1, 1};
            second -= 86400;
        }
        s.msOfDay = static_cast<int64_t>(second) * 1000;
        s.latitude = 49.5 + second * 1e-5;
        s.longitude = 12.0;
        s.hasPressure = s.hasGnss = true;
        s.pressureAltitude = altitude;
        s.gnssAltitude = altitude + 20;
        s.groundKmh = kmh;
        return s;
    }

    nxtest::TestDir dir;
    FlightRecorder recorder;
    std::vector<std::string> events;
};

TEST_F(Recorder, RecordsFromTakeoffToLanding) {
    Open();
    const int t0 = 10 * 3600;
    for (int t = t0; t < t0 + 60; ++t) recorder.Sample(At(t, 0));              // standing
    for (int t = t0 + 60; t < t0 + 3660; ++t) recorder.Sample(At(t, 90, 800)); // flying
    EXPECT_TRUE(recorder.Recording());
    for (int t = t0 + 3660; t < t0 + 3800; ++t) recorder.Sample(At(t, 0, 300)); // landed
    EXPECT_FALSE(recorder.Recording());
    ASSERT_EQ(events, (std::vector<std::string>{"took off 6CVX0051", "landed 6CVX0051"}));

    const std::vector<std::string> lines = Lines(dir.File("6CVX0051.IGC"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "AXNX005");
    const std::vector<std::string> b = Starting(lines, 'B');
    // From the first fix of the take-off window (10:01:00), every 10 s, to the landing's minute.
    EXPECT_EQ(b.front().substr(1, 6), "100100");
    EXPECT_EQ(b[1].substr(1, 6), "100110");
    EXPECT_GE(b.back().substr(1, 6), "110100");
    EXPECT_LE(b.back().substr(1, 6), "110200");
    EXPECT_EQ(Starting(lines, 'L'), (std::vector<std::string>{"LXNXTEST FLIGHT"}));
    EXPECT_TRUE(Starting(lines, 'G').empty());
    ASSERT_EQ(Logbook().size(), 1u);
    EXPECT_EQ(Logbook()[0].date, 261231u);
    EXPECT_EQ(Logbook()[0].startTime, 1001);
    EXPECT_EQ(Logbook()[0].endTime, 1101);

    // A second flight that day is flight 2, listed first; the logbook is kept in the folder.
    for (int t = t0 + 4000; t < t0 + 4100; ++t) recorder.Sample(At(t, 90));
    recorder.Close();
    const std::vector<StoredFlight> flights = ListStoredFlights(dir.str());
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_EQ(flights[0].file, "6CVX0052");
    EXPECT_EQ(flights[1].file, "6CVX0051");
    EXPECT_EQ(flights[1].startSecond, t0 + 60);
    ResetLogbookData();
    ASSERT_TRUE(LoadLogbook(dir.str()));
    EXPECT_EQ(Logbook().size(), 2u);
}

TEST_F(Recorder, ShortStopsAndSlowClimbsAreNoLanding) {
    Open();
    int t = 3600;
    for (; t < 3700; ++t) recorder.Sample(At(t, 90));
    // 50 s below the speed, then on: no landing.
    for (int i = 0; i < 50; ++i, ++t) recorder.Sample(At(t, 10));
    for (int i = 0; i < 100; ++i, ++t) recorder.Sample(At(t, 90));
    // Slow over the ground for two minutes but climbing (into a strong wind): no landing.
    for (int i = 0; i < 120; ++i, ++t) recorder.Sample(At(t, 10, 500 + i));
    EXPECT_TRUE(recorder.Recording());
    // A standing start that never reaches the speed for 10 s is no take-off.
    recorder.Close();
    Open();
    for (int i = 0; i < 100; ++i, ++t) recorder.Sample(At(t, i % 9 == 0 ? 0 : 80));
    EXPECT_FALSE(recorder.Recording());
}

TEST_F(Recorder, FixesComeFasterNearATurnpoint) {
    Open();
    recorder.SetIntervals(5, 1);
    for (int t = 0; t < 60; ++t) {
        RecorderSample s = At(3600 + t, 90);
        s.nearTurnpoint = t >= 30 && t < 40;
        recorder.Sample(s);
    }
    recorder.Close();
    std::vector<std::string> times;
    for (const std::string& b : Starting(Lines(dir.File("6CVX0051.IGC")), 'B'))
        times.push_back(b.substr(5, 2));
    EXPECT_EQ(times, (std::vector<std::string>{"00", "05", "10", "15", "20", "25", "30",
                                               "31", "32", "33", "34", "35", "36", "37",
                                               "38", "39", "44", "49", "54", "59"}));
}

TEST_F(Recorder, AFlightOverMidnightKeepsItsDate) {
    Open();
    for (int t = 86400 - 30; t < 86400 + 30; ++t) recorder.Sample(At(t, 90));
    recorder.Close();
    const std::vector<std::string> lines = Lines(dir.File("6CVX0051.IGC"));
    EXPECT_EQ(Starting(lines, 'H').front(), "HFDTEDATE:311226,01");
    const std::vector<std::string> b = Starting(lines, 'B');
    EXPECT_EQ(b.front().substr(1, 6), "235930");
    EXPECT_EQ(b.back().substr(1, 6), "000020");
}

TEST_F(Recorder, AWriteThatFailsEndsTheRecordingWithAValidFile) {
    // A child process whose files may not grow past 4 kB stands in for a full disk.
    const std::string folder = dir.str();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        FlightRecorder r;
        std::string said;
        r.Open(
            folder, [] { return TakeoffInfo{}; },
            [&](RecorderEvent e, const std::string& text) {
                if (e == RecorderEvent::Failed) said = text;
            });
        r.SetIntervals(1, 1);
        for (int t = 0; t < 1000; ++t) r.Sample(At(3600 + t, 90));
        _exit(said == "disk full" || said.find("too large") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure was reported";
    const std::string text = nxtest::TestDir::Read(dir.File("6CVX0051.IGC"));
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.size(), 4096u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "ends with a complete record";
    const std::vector<std::string> b = Starting(Lines(dir.File("6CVX0051.IGC")), 'B');
    ASSERT_FALSE(b.empty());
    for (const std::string& l : b) EXPECT_EQ(l.size(), 38u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("recording")));
}

TEST_F(Recorder, TheNextStartRepairsAFileCutByAKill) {
    Open();
    for (int t = 3600; t < 3700; ++t) recorder.Sample(At(t, 90));
    ASSERT_TRUE(recorder.Recording());
    // What a kill leaves: the open file's last record half written, the marker still there.
    const std::string file = recorder.CurrentFile();
    const std::string before = nxtest::TestDir::Read(file);
    std::ofstream(file, std::ios::app | std::ios::binary) << "B01100049";
    std::filesystem::copy_file(file, dir.File("kept.tmp"));
    std::filesystem::copy_file(dir.File("recording"), dir.File("marker.tmp"));
    recorder.Close();
    std::filesystem::rename(dir.File("kept.tmp"), file);
    std::filesystem::rename(dir.File("marker.tmp"), dir.File("recording"));
    dir.Write("62NX0051.IGC", std::string("\x89PNG\r\n\x1a\n", 8));
    ResetLogbookData();

    const std::vector<std::string> said = RepairFlights(dir.str());
    EXPECT_EQ(said.size(), 2u);
    EXPECT_EQ(nxtest::TestDir::Read(file), before);
    EXPECT_TRUE(std::filesystem::exists(dir.File("62NX0051.IGC.bad-1")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("recording")));
    ASSERT_EQ(Logbook().size(), 1u);
    EXPECT_EQ(Logbook()[0].startTime, 100);
    EXPECT_EQ(Logbook()[0].endTime, 101);
    // Repaired once: the next start finds nothing to do.
    EXPECT_TRUE(RepairFlights(dir.str()).empty());
}

TEST_F(Recorder, Reset310EmptiesTheKeptLogbookAndKeepsTheFiles) {
    FlightRecorder& unit = UnitRecorder();
    unit.Open(
        dir.str(), [] { return TakeoffInfo{}; }, nullptr);
    for (int t = 3600; t < 3700; ++t) unit.Sample(At(t, 90));
    unit.EndFlight();
    ASSERT_EQ(Logbook().size(), 1u);
    ResetLogbook(); // "Reset 310"
    ResetLogbookData();
    ASSERT_TRUE(LoadLogbook(dir.str()));
    EXPECT_TRUE(Logbook().empty());
    EXPECT_EQ(ListStoredFlights(dir.str()).size(), 1u);
    ResetUnitRecorder();
}

TEST(RecorderSizes, SizeTextAndHoursLeft) {
    EXPECT_EQ(SizeText(25 * 1024), "25kB");
    EXPECT_EQ(SizeText(1), "1kB");
    EXPECT_EQ(SizeText(30ull * 1024 * 1024), "30MB");
    nxtest::TestDir dir;
    const long long hours = RecordingHoursLeft(dir.str(), 10, 40);
    EXPECT_GT(hours, 0);
    EXPECT_EQ(RecordingHoursLeft(dir.File("missing"), 10, 40), -1);
}

} // namespace
