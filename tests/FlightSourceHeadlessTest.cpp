// The flight sources in the running unit, through the headless frame: the Benalla flight log
// replayed (main page and "Info" page against the B records, read here on their own; the
// declared task; ten times faster), an NMEA stream through a real TCP connection and through UDP
// on 127.0.0.1 (positions arrive, a stopped stream shows the fix lost, a restarted one is taken
// back), and bad input on the command line.
#include "config/InfoPage.h"
#include "core/FlightSources.h"
#include "core/kit/TEXT.h"
#include "flight/NmeaLink.h"
#include "flight/NmeaSource.h"
#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "task/TaskData.h"
#include "tests/CaseName.h"
#include "tests/KeyScript.h"
#include "tests/TestDir.h"
#include "ui/Format.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "waypoints/Waypoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using namespace keyscript;

const std::string kTestData = "../shared/testdata/";
const std::string kBenalla = "flights/benalla-2009-12-27.igc";
const std::string kSaarland = "nmea/saarland-2024-12-28.nmea";

std::string Absolute(const std::string& path) {
    return std::filesystem::absolute(path).string();
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// --- the B records, read here independently of the unit's reader ------------------------------

struct BRecord {
    int64_t ms;
    Position p;
    double lat, lon; // degrees, as recorded (thousandths of minutes)
    double pressure, gnss;
};

int32_t Units(const std::string& s, size_t at, int degreeDigits, char negative) {
    const int64_t degrees = std::stoll(s.substr(at, degreeDigits));
    const int64_t thousandths = std::stoll(s.substr(at + degreeDigits, 5));
    const auto u = static_cast<int32_t>((degrees * 60000 + thousandths) * 3 / 5);
    return s[at + degreeDigits + 5] == negative ? -u : u;
}

double Degrees(const std::string& s, size_t at, int degreeDigits, char negative) {
    const double d =
        std::stod(s.substr(at, degreeDigits)) + std::stod(s.substr(at + degreeDigits, 5)) / 60000.0;
    return s[at + degreeDigits + 5] == negative ? -d : d;
}

// km between two records at their own precision, on a flat earth with the cosine of the mean
// latitude (111.1329 km a degree, the unit's scale).
double FlatKm(const BRecord& a, const BRecord& b) {
    const double c = std::cos((a.lat + b.lat) / 2.0 * 3.14159265358979 / 180.0);
    return std::hypot((b.lon - a.lon) * c * 111.1329, (b.lat - a.lat) * 111.1329);
}

std::vector<BRecord> ReadBRecords(const std::string& path) {
    std::vector<BRecord> records;
    std::istringstream in(ReadText(path));
    for (std::string l; std::getline(in, l);) {
        if (l.size() < 35 || l[0] != 'B' || l[24] != 'A') continue;
        BRecord b;
        b.ms = (std::stoll(l.substr(1, 2)) * 3600 + std::stoll(l.substr(3, 2)) * 60 +
                std::stoll(l.substr(5, 2))) *
               1000;
        b.p = Position{Units(l, 7, 2, 'S'), Units(l, 15, 3, 'W')};
        b.lat = Degrees(l, 7, 2, 'S');
        b.lon = Degrees(l, 15, 3, 'W');
        b.pressure = std::stod(l.substr(25, 5));
        b.gnss = std::stod(l.substr(30, 5));
        records.push_back(b);
    }
    return records;
}

// What the B records give at time t (ms): the position on the line between the records around
// t, the speed over the leg that ends at the later of them and reaches back at least two
// seconds (a 1-s log's neighbours differ by the rounding of their positions), the pressure
// altitude's change over the two seconds before t, the altitudes in between (QNH not set: the
// pressure altitude) and the time.
struct Expected {
    Position p;
    int32_t groundKmh, climb, std, qnh, qfe, utc;
};

Expected At(const std::vector<BRecord>& b, int64_t t) {
    size_t i = 0;
    while (i + 2 < b.size() && b[i + 1].ms < t) ++i;
    const BRecord& x = b[i];
    const BRecord& y = b[i + 1];
    const double f = std::clamp(static_cast<double>(t - x.ms) / (y.ms - x.ms), 0.0, 1.0);
    Expected e;
    e.p = f == 1.0 ? y.p
                   : Position{TruncToInt32(x.p.lat + (y.p.lat - x.p.lat) * f),
                              TruncToInt32(x.p.lon + (y.p.lon - x.p.lon) * f)};
    size_t from = i;
    while (from > 0 && y.ms - b[from].ms < 2000) --from;
    e.groundKmh = static_cast<int32_t>(
        std::lround(FlatKm(b[from], y) / static_cast<double>(y.ms - b[from].ms) * 3600000.0));
    auto pressureAt = [&b](int64_t time) {
        if (time <= b.front().ms) return b.front().pressure;
        size_t k = 0;
        while (b[k + 1].ms < time) ++k;
        const double g = static_cast<double>(time - b[k].ms) / (b[k + 1].ms - b[k].ms);
        return b[k].pressure + (b[k + 1].pressure - b[k].pressure) * g;
    };
    e.climb = static_cast<int32_t>(std::lround((pressureAt(t) - pressureAt(t - 2000)) / 2 * 10));
    const double pressure = x.pressure + (y.pressure - x.pressure) * f;
    e.std = static_cast<int32_t>(std::lround(pressure));
    // The altimeter set to the standard 1013.25 hPa (QNH not set) reads the pressure altitude.
    e.qnh = e.std;
    e.qfe = static_cast<int32_t>(std::lround(pressure - b.front().pressure));
    const int64_t s = t / 1000 % 86400;
    e.utc = static_cast<int32_t>(s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60);
    return e;
}

// The six infoboxes of the test: UTC, ground speed, climb, QNH, STD and QFE altitude.
constexpr int32_t kBoxEntries[kInfoboxCount] = {17, 5, 1, 10, 9, 11};
constexpr int kInfoboxValueIds[kInfoboxCount] = {0x168, 0x147, 0x164, 0x166, 0x160, 0x162};

std::string BoxText(int box) {
    char text[64] = {};
    TEXT_GetText(WM_GetDialogItem(InfoboxWindow(), kInfoboxValueIds[box - 1]), text, sizeof text);
    return text;
}

std::string Formatted(int32_t value, int32_t entry) {
    char text[64] = {};
    FormatValue(value, InfoboxCatalogue[entry].kind, text);
    return text;
}

void ExpectBoxes(const Expected& e, int64_t t) {
    const int32_t values[kInfoboxCount] = {e.utc, e.groundKmh, e.climb, e.qnh, e.std, e.qfe};
    for (int box = 1; box <= kInfoboxCount; ++box)
        EXPECT_EQ(BoxText(box), Formatted(values[box - 1], kBoxEntries[box - 1]))
            << "box " << box << " at " << t << " ms";
}

// Per unit pass, the fix at the top of the pass (the end of the pass before).
std::vector<Position> fixes;
void RecordingHook(int unitPass) {
    if (fixes.size() <= static_cast<size_t>(unitPass)) fixes.resize(unitPass + 1);
    fixes[unitPass] = Position{GetFix()->latitude, GetFix()->longitude};
    PassHook(unitPass);
}

// The unit with the Australian airspace as its airspace file and the demo data set's points.
class BenallaReplayHeadless : public ScriptedUnit {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kTestData + kBenalla))
            GTEST_SKIP() << "../shared/testdata is not there: no Benalla flight";
        igc = Absolute(kTestData + kBenalla);
        const std::string airspace = Absolute(kTestData + "AU-airspace.txt");
        ScriptedUnit::SetUp();
        UseFiles({{"NX300AS.txt", airspace}});
        records = ReadBRecords(igc);
        ASSERT_GT(records.size(), 1000u);
        fixes.clear();
    }
    void TearDown() override {
        SetFlightSource(nullptr);
        ScriptedUnit::TearDown();
    }
    void Open(int speed) {
        std::string error;
        ASSERT_TRUE(OpenFlightSource("igc", igc, speed, &error)) << error;
    }
    void RunRecording(const std::string& script) {
        checks.emplace(0, [] {}); // keeps Run from adding its own off
        current = &drive;
        SIM_SetPassHook(RecordingHook);
        std::string error;
        ASSERT_EQ(SIM_RunHeadless(Shifted(script, kSettled), MainTask, &error), 0) << error;
    }
    std::string igc;
    std::vector<BRecord> records;
};

// Unit pass U (the first is 1) shows the replay at the first fix + (U - 1) x 100 ms x speed.
int64_t TimeAt(const std::vector<BRecord>& b, int unitPass, int speed) {
    return b.front().ms + static_cast<int64_t>(unitPass - 1) * 100 * speed;
}

TEST_F(BenallaReplayHeadless, MainAndInfoPagesShowWhatTheBRecordsGive) {
    Open(1);
    const std::vector<BRecord>& b = records;
    checks[1] = [] {
        for (int box = 1; box <= kInfoboxCount; ++box)
            SetInfoboxSelection(box, kBoxEntries[box - 1]);
        // The declared task is a stored task named after the file, its points are waypoints.
        EXPECT_EQ(TaskNames().names.count("benalla-2009-12-27"), 1u);
        EXPECT_EQ(PointNames().names.count("DENILIQUIN"), 1u);
        EXPECT_EQ(PointNames().names.count("BENALLA"), 1u);
    };
    // The infoboxes are written on every 21st unit pass R; the check at the top of R + 1 sees
    // them.
    for (int r : {210, 1050, 2100, 4200}) {
        checks[r + 1 - kSettled] = [&b, r] {
            const int64_t t = TimeAt(b, r, 1);
            ExpectBoxes(At(b, t), t);
        };
    }
    // Then the "Info" page: "Menu", "M1/M2", five times "Page"; it shows the fix of the
    // navigation step (every sixth unit pass S, S = 1 + 6k).
    std::string script;
    int p = 4200 + 2 - kSettled;
    script += Key(p, 1);
    script += Key(p + 1, 4);
    p += 2;
    for (int i = 0; i < 5; ++i) script += Key(p++, 2);
    for (int s : {4237, 4501}) {
        checks[s + 1 - kSettled] = [&b, s] {
            const Expected e = At(b, TimeAt(b, s, 1));
            const std::string line = PositionLine(e.p.lat, e.p.lon);
            EXPECT_NE(WM_DumpScreen().find("\"" + line + "\""), std::string::npos)
                << line << " at pass " << s;
            EXPECT_EQ(GetFix()->latitude, e.p.lat);
            EXPECT_EQ(GetFix()->longitude, e.p.lon);
        };
    }
    Run(script);
}

// The pressure altitude of the B records at time t (ms), between the records around it.
double PressureAt(const std::vector<BRecord>& b, int64_t t) {
    if (t <= b.front().ms) return b.front().pressure;
    size_t k = 0;
    while (k + 2 < b.size() && b[k + 1].ms < t) ++k;
    const double g =
        std::clamp(static_cast<double>(t - b[k].ms) / (b[k + 1].ms - b[k].ms), 0.0, 1.0);
    return b[k].pressure + (b[k + 1].pressure - b[k].pressure) * g;
}

// The Benalla log records neither air speed nor satellites, the unit has no sensors of its own
// and the declared task is no area task: those entries show dashes at every time, never the
// demo table's constants; the average is the mean climb of the last 30 s (the Averager's
// default).
TEST_F(BenallaReplayHeadless, NoInfoboxShowsADemoConstantTheFlightDoesNotGive) {
    Open(10);
    const std::vector<BRecord>& b = records;
    static constexpr int32_t kNotGiven[] = {2, 4, 6, 7, 8, 16, 18, 20, 21, 22};
    static constexpr int32_t kShown[kInfoboxCount] = {2, 7, 18, 6, 3, 8};
    checks[1] = [] {
        for (int box = 1; box <= kInfoboxCount; ++box) SetInfoboxSelection(box, kShown[box - 1]);
    };
    for (int r : {210, 1050, 2100, 4200}) {
        checks[r + 1 - kSettled] = [&b, r] {
            const int64_t t = TimeAt(b, r, 10);
            for (int box = 1; box <= kInfoboxCount; ++box) {
                if (kShown[box - 1] == 3) continue;
                EXPECT_EQ(BoxText(box), kNoFigureText) << "box " << box << " at " << t;
            }
            for (int32_t e : kNotGiven) EXPECT_FALSE(InfoboxValueKnown(e)) << e << " at " << t;
            // The climb is the pressure altitude's change over 2 s; its mean over 30 s is about
            // the change from 31 s to 1 s before.
            const double mean = (PressureAt(b, t - 1000) - PressureAt(b, t - 31000)) / 30.0;
            const double shown = std::stod(BoxText(5));
            EXPECT_NEAR(shown, mean, 0.25) << "at " << t;
        };
    }
    Run("");
}

// At ten times the speed the unit reaches each fix ten times sooner; the infoboxes follow.
TEST_F(BenallaReplayHeadless, TenTimesFasterReachesTheSameFixesTenTimesSooner) {
    Open(1);
    RunRecording("1000 off\n");
    const std::vector<Position> slow = fixes;
    ASSERT_GE(slow.size(), 1002u);

    ASSERT_TRUE(AllocateMemoryBlock());
    fixes.clear();
    checks.clear();
    Open(10);
    const std::vector<BRecord>& b = records;
    checks[2100 + 1 - kSettled] = [&b] {
        const int64_t t = TimeAt(b, 2100, 10);
        ExpectBoxes(At(b, t), t);
    };
    checks[1] = [] {
        for (int box = 1; box <= kInfoboxCount; ++box)
            SetInfoboxSelection(box, kBoxEntries[box - 1]);
    };
    current = &drive;
    SIM_SetPassHook(RecordingHook);
    std::string error;
    ASSERT_EQ(SIM_RunHeadless(Shifted(std::to_string(2100 + 2 - kSettled) + " off\n", kSettled),
                              MainTask, &error),
              0)
        << error;
    // Unit pass U + 1 shows the fix of pass U.
    for (int k = 1; k <= 100; ++k)
        ASSERT_EQ(fixes[static_cast<size_t>(2 + k)], slow[static_cast<size_t>(2 + 10 * k)])
            << "pass " << 1 + k << " against " << 1 + 10 * k;
}

// The Benalla flight over the French airspace, which fills the record store: the flight log's
// declared task cannot be stored, and the pilot is told so on the screen.
class FullStoreReplayHeadless : public keyscript::SampleDataUnit {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kTestData + kBenalla))
            GTEST_SKIP() << "../shared/testdata is not there: no Benalla flight";
        const std::string igc = Absolute(kTestData + kBenalla);
        const std::string airspace = Absolute(kTestData + "France-airspace.txt");
        SampleDataUnit::SetUp();
        UseFiles({{"NX300AS.txt", airspace}});
        std::string error;
        ASSERT_TRUE(OpenFlightSource("igc", igc, 1, &error)) << error;
    }
    void TearDown() override {
        SetFlightSource(nullptr);
        SampleDataUnit::TearDown();
    }
};

TEST_F(FullStoreReplayHeadless, ADeclaredTaskTheStoreCannotTakeIsToldOnTheScreen) {
    keyscript::Driver d;
    std::vector<std::string> boxes;
    d.onPass = [&](int) {
        if (WM_HWIN box = MessageBoxWindow()) {
            const std::string text = keyscript::BoxText(box);
            if (boxes.empty() || boxes.back() != text) boxes.push_back(text);
        }
    };
    d.Do([] { EXPECT_EQ(TaskNames().names.count("benalla-2009-12-27"), 0u); });
    keyscript::Run(d);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Declared task not stored: memory full"),
              boxes.end())
        << ::testing::PrintToString(boxes);
}

// --- NMEA through sockets ---------------------------------------------------------------------

// The file's lines, sent one every two milliseconds in a loop until stopped.
class LineSender {
public:
    explicit LineSender(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    ~LineSender() { Halt(); }
    // Sends on the connected socket `fd` (closed when halted).
    void Begin(int fd) {
        Halt();
        stop_ = false;
        thread_ = std::thread([this, fd] {
            for (size_t i = 0; !stop_; i = (i + 1) % lines_.size()) {
                const std::string line = lines_[i] + "\r\n";
                // Errors are ignored: a datagram before the unit listens, a closed peer.
                (void)send(fd, line.data(), line.size(), MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            close(fd);
        });
    }
    void Halt() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::vector<std::string> lines_;
    std::atomic<bool> stop_{true};
    std::thread thread_;
};

std::vector<std::string> SaarlandLines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(kTestData + kSaarland));
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!l.empty()) lines.push_back(l);
    }
    return lines;
}

// A TCP server on 127.0.0.1, on a port the system chooses: serves one connection at a time with
// the lines. A hang-up ends the connection and keeps the port, so that the unit's next attempt
// waits in the listening queue until the server serves again.
class LineServer {
public:
    explicit LineServer(std::vector<std::string> lines) : sender_(std::move(lines)) {}
    ~LineServer() { Close(); }
    // Listens on a free port (Port tells which) and serves the first connection.
    bool Listen() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        if (listen(listener_, 4) != 0) return false;
        if (getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return false;
        port_ = ntohs(a.sin_port);
        Serve();
        return true;
    }
    // Takes the next connection, on a thread of its own, and sends the lines on it.
    void Serve() {
        if (acceptor_.joinable()) acceptor_.join();
        acceptor_ = std::thread([this] {
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) sender_.Begin(fd);
        });
    }
    // Ends the connection served (once it came): the stream stops, the port stays.
    void Hangup() {
        if (acceptor_.joinable()) acceptor_.join();
        sender_.Halt();
    }
    void Close() {
        if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
        if (acceptor_.joinable()) acceptor_.join();
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
        sender_.Halt();
    }
    uint16_t Port() const { return port_; }

private:
    LineSender sender_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread acceptor_;
};

// The phases of a live stream test, driven from the pass hook with wall-clock deadlines.
enum class Phase { Arrive, Lost, Back, Done };
std::atomic<Phase> phase{Phase::Arrive};
std::atomic<bool> failed{false};
std::string failure;
std::function<void()> stopStream, restartStream;
Position held;
int heldPasses = 0;
std::chrono::steady_clock::time_point deadline;
constexpr auto kPhaseTime = std::chrono::seconds(60); // generous, for a loaded machine
constexpr int32_t kSaarlandLat = 1762729;             // 48 deg 57.88 min N
constexpr int32_t kSaarlandLon = 255503;              // 7 deg 5.84 min E

bool NearSaarland(const FixRecord& f) {
    return std::abs(f.latitude - kSaarlandLat) < 7200 &&
           std::abs(f.longitude - kSaarlandLon) < 7200;
}

void Off() {
    frame::PressHardkey(SIM_KEY_OFF);
    frame::ReleaseHardkey(SIM_KEY_OFF);
}

void LiveHook(int unitPass) {
    PassHook(unitPass);
    if (unitPass <= kSettled) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const FixRecord& f = *GetFix();
    const auto now = std::chrono::steady_clock::now();
    const Phase ph = phase.load();
    if (ph == Phase::Done) return;
    if (now > deadline) {
        failure = "no progress in phase " + std::to_string(static_cast<int>(ph));
        failed = true;
        phase = Phase::Done;
        Off();
        return;
    }
    const int32_t satellites = InfoboxValue(18);
    switch (ph) {
    case Phase::Arrive:
        if (satellites > 0 && NearSaarland(f)) {
            stopStream();
            phase = Phase::Lost;
            deadline = now + kPhaseTime;
        }
        break;
    case Phase::Lost:
        if (satellites == 0) {
            // Lost: the aircraft stays where it was.
            if (heldPasses == 0) held = Position{f.latitude, f.longitude};
            if (held != Position{f.latitude, f.longitude}) {
                failure = "the aircraft moved while the fix was lost";
                failed = true;
            }
            if (++heldPasses == 20) {
                if (!restartStream) { // a stream that cannot come back (standard input)
                    phase = Phase::Done;
                    Off();
                    break;
                }
                restartStream();
                phase = Phase::Back;
                deadline = now + kPhaseTime;
            }
        }
        break;
    case Phase::Back:
        if (satellites > 0 && NearSaarland(f) && Position{f.latitude, f.longitude} != held) {
            phase = Phase::Done;
            Off();
        }
        break;
    case Phase::Done: break;
    }
}

class NmeaStreamHeadless : public ScriptedUnit {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kTestData + kSaarland))
            GTEST_SKIP() << "../shared/testdata is not there: no NMEA stream";
        lines = SaarlandLines();
        ScriptedUnit::SetUp();
        SetLiveFixTimeout(std::chrono::milliseconds(300));
        phase = Phase::Arrive;
        failed = false;
        failure.clear();
        heldPasses = 0;
        deadline = std::chrono::steady_clock::now() + kPhaseTime;
    }
    void TearDown() override {
        SetFlightSource(nullptr);
        SetLiveFixTimeout(std::chrono::milliseconds(3000));
        ScriptedUnit::TearDown();
    }
    void RunLive(const std::string& source) {
        std::string error;
        ASSERT_TRUE(OpenFlightSource("nmea", source, 1, &error)) << error;
        RunOpened();
    }
    // Runs the unit on the live source already opened.
    void RunOpened() {
        std::string error;
        current = &drive;
        SIM_SetPassHook(LiveHook);
        // Far enough for every phase; the hook switches the unit off when it is done.
        ASSERT_EQ(SIM_RunHeadless(Shifted("30000 off\n", kSettled), MainTask, &error), 0) << error;
        EXPECT_FALSE(failed.load()) << failure;
        EXPECT_EQ(phase.load(), Phase::Done);
    }
    std::vector<std::string> lines;
};

TEST_F(NmeaStreamHeadless, TcpPositionsArriveLostAndTakenBack) {
    LineServer server(lines);
    ASSERT_TRUE(server.Listen());
    stopStream = [&server] { server.Hangup(); };
    restartStream = [&server] { server.Serve(); };
    RunLive("tcp:127.0.0.1:" + std::to_string(server.Port()));
    server.Close();
}

// The unit binds a port the system chooses ("udp:0") and tells which; the lines are sent there.
TEST_F(NmeaStreamHeadless, UdpPositionsArriveLostAndTakenBack) {
    std::string error;
    ASSERT_TRUE(OpenFlightSource("nmea", "udp:0", 1, &error)) << error;
    const auto* live = dynamic_cast<const LiveSource*>(&CurrentFlightSource());
    ASSERT_NE(live, nullptr);
    ASSERT_NE(live->Port(), 0);
    EXPECT_EQ(live->Announcement(), "NMEA datagrams on udp:" + std::to_string(live->Port()));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(live->Port());
    LineSender sender(lines);
    auto begin = [&sender, a] {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
        sender.Begin(fd);
    };
    stopStream = [&sender] { sender.Halt(); };
    restartStream = begin;
    begin();
    RunOpened();
    sender.Halt();
}

// Standard input (a socket pair stands in for the pipe a simulator's output comes through): the
// positions arrive, and when the input ends the fix is lost and the aircraft stays where it was.
TEST_F(NmeaStreamHeadless, StandardInputPositionsArriveAndEndLost) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const int savedStdin = dup(0);
    ASSERT_GE(savedStdin, 0);
    ASSERT_EQ(dup2(pair[0], 0), 0);
    close(pair[0]);
    LineSender sender(lines);
    sender.Begin(pair[1]);
    stopStream = [&sender] { sender.Halt(); }; // closes its end: the input ends
    restartStream = nullptr;
    RunLive("-");
    sender.Halt();
    dup2(savedStdin, 0);
    close(savedStdin);
}

// --- bad input on the command line --------------------------------------------------------------

// Runs the program with `args`; its standard error goes into the test's folder and into `err`.
int RunProgram(const nxtest::TestDir& dir, const std::string& args, std::string& err) {
    const std::string errFile = dir.File("err.txt");
    const std::string cmd = std::string("'") + NX_BINARY + "' " + args + " 2>'" + errFile + "'";
    const int rc = std::system(cmd.c_str());
    err = ReadText(errFile);
    return WEXITSTATUS(rc);
}

struct BadInput {
    const char* name;
    const char* file; // written when not null
    const char* option;
    const char* message;
};

// A missing file, a file without a valid fix and a bad value stop the program at once with 2
// and a message naming the file or the option.
TEST(FlightSourceOptions, BadInputIsAnErrorAtStart) {
    const nxtest::TestDir dir;
    const BadInput cases[] = {
        {"missing", nullptr, "--igc", "no such file"},
        {"no fix", "HFDTE271209\nB0208373632997S14600455EV0017400180\n", "--igc", "no valid fix"},
        {"no nmea fix", "$GPGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0*33\n", "--nmea", "no valid fix"},
        {"no checksums", "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D\n",
         "--nmea", "1 sentences without a checksum"},
        {"wrong checksums",
         "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*62\n", "--nmea",
         "1 sentences with a wrong checksum"},
        {"a directory", "", "--igc", "not a regular file"},
    };
    for (const BadInput& c : cases) {
        const std::string path = dir.File("bad_" + casename::Ident(c.name));
        if (c.file && *c.file) dir.Write("bad_" + casename::Ident(c.name), c.file);
        if (c.file && !*c.file) dir.Sub("bad_" + casename::Ident(c.name));
        std::string err;
        EXPECT_EQ(
            RunProgram(dir, std::string(c.option) + " '" + path + "' --headless --script /dev/null",
                       err),
            2)
            << c.name;
        EXPECT_NE(err.find(path), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
    }
    std::string err;
    EXPECT_EQ(RunProgram(dir, "--igc x.igc --speed 0 --headless --script /dev/null", err), 2);
    EXPECT_NE(err.find("--speed"), std::string::npos) << err;
    EXPECT_EQ(RunProgram(dir, "--nmea tcp:localhost --headless --script /dev/null", err), 2);
    EXPECT_NE(err.find("tcp:HOST:PORT"), std::string::npos) << err;
}

// Skipped lines are counted and the count is printed when the unit stops.
TEST(FlightSourceOptions, SkippedLinesAreCountedAtTheEnd) {
    const nxtest::TestDir dir;
    const std::string igc = dir.Write("nx320_short.igc", "B0208373632997S14600455EA0017400180\n"
                                                         "B0208423632997S14600455EV0017400180\n"
                                                         "B02084X3632997S14600455EA0017400180\n"
                                                         "B0208473632997S14600465EA0017500181\n");
    const std::string script = dir.Write("nx320_short.txt", "30 off\n");
    std::string err;
    EXPECT_EQ(RunProgram(dir, "--igc '" + igc + "' --headless --script '" + script + "'", err), 0);
    EXPECT_NE(err.find("nx320_short.igc: 2 fixes, 2 skipped (1 bad lines, 1 invalid fixes"),
              std::string::npos)
        << err;
}

// Asked for port 0, the program binds a port the system chooses and names it at the start.
TEST(FlightSourceOptions, FreePortIsNamedAtTheStart) {
    const nxtest::TestDir dir;
    const std::string script = dir.Write("off.txt", "3 off\n");
    std::string err;
    ASSERT_EQ(RunProgram(dir, "--nmea udp:0 --headless --script '" + script + "'", err), 0) << err;
    const std::string said = "nx320: NMEA datagrams on udp:";
    const size_t at = err.find(said);
    ASSERT_NE(at, std::string::npos) << err;
    const int port = std::atoi(err.c_str() + at + said.size());
    EXPECT_GT(port, 0) << err;
    EXPECT_LE(port, 65535) << err;
}

} // namespace
