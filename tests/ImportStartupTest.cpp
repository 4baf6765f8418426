// The start-up imports as the pilot sees them: the unit started headless on the sample data
// shows the airspace summary first and, after "OK", the waypoint summary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestDir.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The texts of the message boxes in a screen dump.
std::vector<std::string> MessageTexts(const std::string& dump) {
    std::vector<std::string> texts;
    std::istringstream lines(dump);
    std::string line;
    const std::string key = "text=\"";
    while (std::getline(lines, line)) {
        if (line.rfind("MULTIEDIT ", 0) != 0 || line.find(" id=0x190 ") == std::string::npos) {
            continue;
        }
        const size_t at = line.find(key);
        if (at == std::string::npos) continue;
        const size_t from = at + key.size();
        texts.push_back(line.substr(from, line.find('"', from) - from));
    }
    return texts;
}

TEST(ImportStartup, AirspaceSummaryFirstThenTheWaypointSummaryAfterOk) {
    const nxtest::TestDir scratch;
    const std::string dir = scratch.str();
    std::ofstream(dir + "/script.txt") << "1 dump " << dir << "/d1.txt\n"
                                       << "2 key 1\n"
                                       << "3 dump " << dir << "/d3.txt\n"
                                       << "4 key 1\n"
                                       << "5 dump " << dir << "/d5.txt\n";
    const std::string cmd = std::string("'") + NX_BINARY + "' --headless --script '" + dir +
                            "/script.txt' --data '" + NX_SOURCE_DIR + "/data'";
    ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);

    const std::string first = ReadFile(dir + "/d1.txt");
    EXPECT_EQ(MessageTexts(first), std::vector<std::string>{"26 Airspaces loaded; 0 faults"})
        << first;
    EXPECT_NE(first.find("title=\"Message\""), std::string::npos);
    const std::string second = ReadFile(dir + "/d3.txt");
    EXPECT_EQ(MessageTexts(second), std::vector<std::string>{"53 Waypoints loaded; 0 faults"})
        << second;
    // the second "OK" closes the box
    const std::string third = ReadFile(dir + "/d5.txt");
    EXPECT_TRUE(MessageTexts(third).empty()) << third;
    EXPECT_EQ(third.find("title=\"Message\""), std::string::npos);
}

} // namespace
