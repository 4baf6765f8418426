// The flight recorder in the running unit: a replayed flight log kept as a flight file with its
// logbook entry, the logger page showing it, a write that fails told on the screen, and kills
// during a recording that the next start repairs.
#include "flight/IgcReader.h"
#include "logger/FlightRecorder.h"
#include "logger/Logbook.h"
#include "nav/Geodesy.h"
#include "tests/TestDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kBenalla = "../shared/testdata/flights/benalla-2009-12-27.igc";

// Starts nx320 headless with `args`; its standard error goes to `errFile`. `limitBytes` > 0 keeps
// the files it writes below that size (a full disk). Answers the process.
pid_t Start(const std::vector<std::string>& args, const std::string& errFile, long limitBytes = 0) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (limitBytes > 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(NX_BINARY), const_cast<char*>("--headless")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(NX_BINARY, argv.data());
    _exit(127);
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunUnit(const std::vector<std::string>& args, const std::string& errFile, long limitBytes = 0) {
    return Wait(Start(args, errFile, limitBytes));
}

// Every line of a recorder file is a whole record: it ends with CR LF and the B records have
// their full length.
void ExpectWholeFile(const std::string& path) {
    const std::string text = nxtest::TestDir::Read(path);
    ASSERT_FALSE(text.empty()) << path;
    EXPECT_EQ(text[0], 'A') << path;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << path;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == 'B') {
            EXPECT_GE(line.size(), 39u) << path << ": " << line;
        }
    }
}

class RecorderUnit : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBenalla)) GTEST_SKIP() << "../shared/testdata is not there";
        state = dir.Sub("state");
        flights = state + "/flights";
        err = dir.File("err.txt");
        ResetLogbookData();
    }
    void TearDown() override { ResetLogbookData(); }
    std::string Script(const std::string& text) { return dir.Write("run.keys", text); }
    std::vector<std::string> Replay(const std::string& script, int speed) {
        return {"--script", script,
                "--data",   std::string(NX_SOURCE_DIR) + "/data",
                "--igc",    fs::absolute(kBenalla).string(),
                "--speed",  std::to_string(speed),
                "--state",  state};
    }

    nxtest::TestDir dir;
    std::string state, flights, err;
};

// The take-off and the landing of the log worked out from its fixes by another rule than the
// recorder's: the first fix from which the aircraft is 300 m away within the next minute, and the
// last one after which it still moves 300 m within a minute.
struct Moving {
    int takeoff = -1;
    int landing = -1;
};
Moving MovingTimes(const IgcFlight& f) {
    Moving m;
    for (size_t i = 0; i < f.fixes.size(); ++i) {
        size_t j = i;
        while (j + 1 < f.fixes.size() && f.fixes[j + 1].timeMs - f.fixes[i].timeMs <= 60000) ++j;
        if (Distance(f.fixes[i].position, f.fixes[j].position) < 0.3) continue;
        const int s = static_cast<int>(f.fixes[i].timeMs / 1000);
        if (m.takeoff < 0) m.takeoff = s;
        m.landing = s + 60;
    }
    return m;
}

TEST_F(RecorderUnit, AReplayedFlightIsKeptWithItsLogbookEntryAndShownOnTheLoggerPage) {
    // The whole flight at 100 times its pace, then the logger page: Menu, M1/M2, Page, Page.
    ASSERT_EQ(RunUnit(Replay(Script("2300 off\n"), 100), err), 0) << nxtest::TestDir::Read(err);
    const std::vector<StoredFlight> stored = ListStoredFlights(flights);
    ASSERT_EQ(stored.size(), 1u) << nxtest::TestDir::Read(err);
    EXPECT_EQ(stored[0].file, "9CRX0051"); // 27 December 2009, the first flight of the day
    EXPECT_EQ(stored[0].date, (igc::Date{2009, 12, 27}));
    ExpectWholeFile(stored[0].path);

    const Moving moving = MovingTimes(ReadIgcFlight(nxtest::TestDir::Read(kBenalla)));
    ASSERT_TRUE(LoadLogbook(flights));
    ASSERT_EQ(Logbook().size(), 1u);
    const LogbookEntry e = Logbook()[0];
    EXPECT_EQ(e.date, 91227u);
    auto minutes = [](int hhmm) { return hhmm / 100 * 60 + hhmm % 100; };
    EXPECT_NEAR(minutes(e.startTime), moving.takeoff / 60, 2) << e.startTime;
    EXPECT_NEAR(minutes(e.endTime), moving.landing / 60, 3) << e.endTime;
    EXPECT_NEAR(stored[0].startSecond, moving.takeoff, 60);

    // A second run shows the flight and its logbook line on the page.
    // The two import reports first, then Menu, M1/M2, Page, Page.
    std::string page = "2 key 1\n3 push\n4 key 1\n5 key 4\n6 key 2\n7 key 2\n";
    page += "10 expect \"9CRX0051\"\n10 expect \"09/12/27\"\n";
    char line[64];
    std::snprintf(line, sizeof line, "10 expect \" 1  09/12/27  %02u:%02u  %02u:%02u\"\n",
                  e.startTime / 100u, e.startTime % 100u, e.endTime / 100u, e.endTime % 100u);
    page += line;
    page += "10 expect-not \"62NX0051\"\n11 off\n";
    const std::vector<std::string> noFlight = {
        "--script", Script(page), "--data", std::string(NX_SOURCE_DIR) + "/data", "--state", state};
    EXPECT_EQ(RunUnit(noFlight, err), 0) << nxtest::TestDir::Read(err);
}

TEST_F(RecorderUnit, TheLoggerPageKeepsItsIntervalsAndReplaysAChosenFlight) {
    ASSERT_EQ(RunUnit(Replay(Script("2300 off\n"), 100), err), 0) << nxtest::TestDir::Read(err);
    ASSERT_EQ(ListStoredFlights(flights).size(), 1u);
    // The import reports, then Menu, M1/M2, Page, Page: the logger page.
    std::string script = "2 key 1\n3 push\n4 key 1\n5 key 4\n6 key 2\n7 key 2\n";
    // "Interval" (the fourth record) from 10 s to 14 s; the page opened again keeps it.
    // (The knob moves the focus one record a detent, a detent a pass.)
    script += "8 turn a +1\n9 turn a +1\n10 turn a +1\n11 push\n12 turn a +4\n13 push\n";
    script += "+0 expect \" 14 s\"\n";
    script += "14 key 1\n15 key 1\n16 key 4\n+0 expect \" 14 s\"\n+0 expect-not \" 10 s\"\n";
    // The flight list: a push opens it, the next one asks.
    script += "17 turn a -1\n18 turn a -1\n19 turn a -1\n20 push\n21 push\n";
    script += "+0 expect \"Replay flight?\"\n22 key 1\n";
    // Main; the unit flies the chosen flight until it is switched off (its summary names it).
    script += "23 key 1\n200 off\n";
    const std::vector<std::string> args = {"--script", Script(script),
                                           "--data",   std::string(NX_SOURCE_DIR) + "/data",
                                           "--state",  state};
    EXPECT_EQ(RunUnit(args, err), 0) << nxtest::TestDir::Read(err);
    // As many fixes as the recorder wrote (it writes them more often near the current task's
    // points: the declared task's, at Benalla).
    size_t recorded = 0;
    std::istringstream in(nxtest::TestDir::Read(flights + "/9CRX0051.IGC"));
    for (std::string line; std::getline(in, line);) recorded += !line.empty() && line[0] == 'B';
    EXPECT_GT(recorded, 1000u);
    EXPECT_NE(nxtest::TestDir::Read(err).find("nx320: 9CRX0051.IGC: " + std::to_string(recorded) +
                                              " fixes"),
              std::string::npos)
        << nxtest::TestDir::Read(err);
    // The recorder's own flight replayed is not recorded again.
    EXPECT_EQ(ListStoredFlights(flights).size(), 1u);
    // The next start still has the interval.
    EXPECT_EQ(RunUnit({"--script",
                       Script("2 key 1\n3 push\n4 key 1\n5 key 4\n6 key 2\n7 key 2\n"
                              "+0 expect \" 14 s\"\n8 off\n"),
                       "--data", std::string(NX_SOURCE_DIR) + "/data", "--state", state},
                      err),
              0)
        << nxtest::TestDir::Read(err);
}

TEST_F(RecorderUnit, AFullDiskEndsTheRecordingOnTheScreenAndKeepsAValidFile) {
    // Files may not grow past 40 kB: the flight file reaches that long before the landing.
    ASSERT_EQ(
        RunUnit(
            Replay(
                Script(
                    "2 key 1\n3 push\n2300 expect \"Flight recording stopped: File too large\"\n"),
                100),
            err, 40000),
        0)
        << nxtest::TestDir::Read(err);
    const std::vector<StoredFlight> stored = ListStoredFlights(flights);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_LE(stored[0].bytes, 40000u);
    ExpectWholeFile(stored[0].path);
    EXPECT_FALSE(fs::exists(flights + "/recording"));
}

TEST_F(RecorderUnit, KillsDuringARecordingAreRepairedAtTheNextStart) {
    std::mt19937 random(20261231);
    int killedWhileRecording = 0;
    for (int round = 0; round < 12; ++round) {
        const pid_t pid = Start(Replay(Script("30000 off\n"), 10), err);
        // Wait for the recording to begin (its marker, which names the file), then kill at a
        // moment of its course: when the file holds a part of what the whole flight writes (about
        // 50 kB), however fast the unit runs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const std::string marker = flights + "/recording";
        std::string recording;
        while (recording.empty() && std::chrono::steady_clock::now() < deadline) {
            std::istringstream(nxtest::TestDir::Read(marker)) >> recording;
            if (recording.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const uintmax_t killAt = random() % 40000;
        std::error_code ec;
        while (fs::exists(marker) && std::chrono::steady_clock::now() < deadline) {
            const uintmax_t size = fs::file_size(flights + "/" + recording, ec);
            if (!ec && size >= killAt) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        kill(pid, SIGKILL);
        Wait(pid);
        if (fs::exists(flights + "/recording")) ++killedWhileRecording;
        // The next start repairs what the kill left and says so.
        ASSERT_EQ(RunUnit({"--script", Script("3 off\n"), "--data",
                           std::string(NX_SOURCE_DIR) + "/data", "--state", state},
                          err),
                  0)
            << nxtest::TestDir::Read(err);
        EXPECT_FALSE(fs::exists(flights + "/recording"));
        for (const StoredFlight& f : ListStoredFlights(flights)) ExpectWholeFile(f.path);
        for (const auto& entry : fs::directory_iterator(flights))
            EXPECT_EQ(entry.path().string().find(".bad-"), std::string::npos) << entry.path();
    }
    EXPECT_GT(killedWhileRecording, 6);
    EXPECT_TRUE(LoadLogbook(flights));
    EXPECT_EQ(Logbook().size(), ListStoredFlights(flights).size());
}

} // namespace
