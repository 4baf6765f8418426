// A live NMEA stream at its own pace through a real TCP connection: the sentence groups of the
// Saarland recording (RMC, GGA, PGRMZ and the traffic sentences of one second) sent one group
// every 2 s, and every 5 s, as a slow receiver would. Each group is on the screen (its pressure
// altitude drawn in an infobox) within 0.5 s of its arrival, and the fix is not shown lost between
// two groups of a stream that keeps its pace.
#include "core/FlightSources.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "flight/NmeaLink.h"
#include "flight/Track.h"
#include "tests/KeyScript.h"
#include "ui/Format.h"
#include "ui/MainPage.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::string kSaarland = "../shared/testdata/nmea/saarland-2024-12-28.nmea";
constexpr int kGroups = 3;
constexpr auto kOnScreenWithin = std::chrono::milliseconds(500);
constexpr int32_t kStdAltitudeEntry = 9; // "alt STD", m

int PressureFeet(size_t group) {
    return 4000 + 100 * static_cast<int>(group);
}

// A sentence with its checksum.
std::string Sentence(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

// The recording cut into the groups of one second each (from an RMC to the line before the
// next), each group's $PGRMZ giving a pressure altitude of its own, 100 ft above the group
// before: the pressure altitude on the screen tells which group is shown, and that it was shown
// with the group's last sentence.
std::vector<std::string> Groups(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> groups;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.empty()) continue;
        if (l.rfind("$GPRMC", 0) == 0) groups.emplace_back();
        if (groups.empty()) continue;
        if (l.rfind("$PGRMZ,", 0) == 0)
            l = Sentence("PGRMZ," + std::to_string(PressureFeet(groups.size() - 1)) + ",f,3");
        groups.back() += l + "\r\n";
    }
    return groups;
}

// The "alt STD" infobox's text for group i's pressure altitude.
std::string StdText(size_t i) {
    char text[64] = {};
    FormatValue(static_cast<int32_t>(std::lround(PressureFeet(i) * 0.3048)),
                InfoboxCatalogue[kStdAltitudeEntry].kind, text);
    return text;
}

// Listens on 127.0.0.1 (a port the system gives), accepts the unit and sends it `count` groups,
// `interval` apart, noting when each was sent whole.
class PacedServer {
public:
    PacedServer(std::vector<std::string> groups, std::chrono::milliseconds interval)
        : groups_(std::move(groups)), interval_(interval), sent_(groups_.size()) {}
    ~PacedServer() { Stop(); }
    bool Listen() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        if (listen(listener_, 1) != 0) return false;
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
        return true;
    }
    uint16_t Port() const { return port_; }
    // When group i was sent whole (a zero time point until then).
    Clock::time_point Sent(size_t i) {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_[i];
    }
    void Stop() {
        stop_ = true;
        if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
    }

private:
    void Serve() {
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        auto next = Clock::now() + std::chrono::milliseconds(300);
        for (size_t i = 0; i < groups_.size() && !stop_; ++i) {
            while (!stop_ && Clock::now() < next)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (stop_) break;
            (void)send(fd, groups_[i].data(), groups_[i].size(), MSG_NOSIGNAL);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                sent_[i] = Clock::now();
            }
            next += interval_;
        }
        // Keep the connection open until the test is done: the stream is not over.
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        close(fd);
    }
    std::vector<std::string> groups_;
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::vector<Clock::time_point> sent_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class LiveStreamHeadless : public keyscript::SampleDataUnit,
                           public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kSaarland))
            GTEST_SKIP() << "../shared/testdata is not there: no NMEA recording";
        groups = Groups(kSaarland);
        ASSERT_GE(groups.size(), static_cast<size_t>(kGroups));
        groups.resize(kGroups);
        SampleDataUnit::SetUp();
        SetLiveFixTimeout(std::chrono::milliseconds(3000));
    }
    void TearDown() override {
        SetFlightSource(nullptr);
        SampleDataUnit::TearDown();
    }
    std::vector<std::string> groups;
};

TEST_P(LiveStreamHeadless, EachGroupIsOnTheScreenWhenItArrives) {
    const auto interval = std::chrono::milliseconds(GetParam());
    PacedServer server(groups, interval);
    ASSERT_TRUE(server.Listen());
    std::string error;
    ASSERT_TRUE(
        OpenFlightSource("nmea", "tcp:127.0.0.1:" + std::to_string(server.Port()), 1, &error))
        << error;

    std::vector<std::string> shown;
    for (size_t i = 0; i < groups.size(); ++i) shown.push_back(StdText(i));
    std::vector<std::chrono::milliseconds> late(groups.size(), std::chrono::milliseconds(-1));
    size_t seen = 0;
    std::vector<std::string> lostBetween;
    const auto deadline = Clock::now() + interval * kGroups + std::chrono::seconds(10);
    keyscript::Driver d;
    d.settle = keyscript::kSettled;
    d.onPass = [&](int pass) {
        // The unit's passes at about 200 a second; a stream's pace is its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (pass <= keyscript::kSettled) return;
        if (pass == keyscript::kSettled + 1) SetInfoboxSelection(1, kStdAltitudeEntry);
        const std::string dump = WM_DumpScreen();
        const auto now = Clock::now();
        while (seen < groups.size() && dump.find("\"" + shown[seen] + "\"") != std::string::npos) {
            late[seen] =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - server.Sent(seen));
            ++seen;
        }
        if (seen > 0 && seen < groups.size() && SIM_GetStatus().find("no fix") != std::string::npos)
            lostBetween.push_back(SIM_GetStatus());
        if (seen == groups.size() || now > deadline) keyscript::Press(SIM_KEY_OFF);
    };
    keyscript::Run(d, "1000000 off\n");
    server.Stop();

    ASSERT_EQ(seen, groups.size()) << "groups on the screen";
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_GE(late[i].count(), 0) << "group " << i;
        EXPECT_LE(late[i], kOnScreenWithin)
            << "group " << i << " shown " << late[i].count() << " ms after it arrived";
    }
    EXPECT_TRUE(lostBetween.empty()) << lostBetween.front();
}

INSTANTIATE_TEST_SUITE_P(Paces, LiveStreamHeadless, ::testing::Values(2000, 5000),
                         [](const auto& info) {
                             return "every" + std::to_string(info.param / 1000) + "s";
                         });

// The window's title and hint name the replay keys only for a source they act on: a replayed
// file, not a live stream.
TEST(LiveStreamTitle, NamesOnlyTheKeysThatAct) {
    std::string error;
    ASSERT_TRUE(OpenFlightSource("nmea", "tcp:127.0.0.1:4353", 1, &error)) << error;
    EXPECT_FALSE(CurrentFlightSource().TakesReplayKeys());
    if (std::filesystem::exists(kSaarland)) {
        ASSERT_TRUE(OpenFlightSource("nmea", kSaarland, 1, &error)) << error;
        EXPECT_TRUE(CurrentFlightSource().TakesReplayKeys());
    }
    SetFlightSource(nullptr);
    EXPECT_FALSE(CurrentFlightSource().TakesReplayKeys());
    const std::string live = frame::StatusTitle("NMEA tcp:127.0.0.1:4353 13:47:49 UTC", false);
    EXPECT_EQ(live.find("speed"), std::string::npos) << live;
    EXPECT_EQ(live.find("pause"), std::string::npos) << live;
    const std::string replay = frame::StatusTitle("benalla.igc 02:08:37 UTC x1", true);
    EXPECT_NE(replay.find("[ ] speed, P pause"), std::string::npos) << replay;
}

} // namespace
