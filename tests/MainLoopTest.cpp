// The application task's demo climb wave and the headless frame around it.
#include "core/UnitReset.h"
#include "core/KeyInput.h"
#include "core/MainTask.h"
#include "core/frame/SIM.h"
#include "core/kit/GUI.h"
#include "store/RecordStore.h"

#include "tests/CaseName.h"
#include "tests/TestDir.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct WaveCase {
    int phase;
    int needle;
};
class DemoWave : public ::testing::TestWithParam<WaveCase> {};

TEST_P(DemoWave, NeedleIsTruncatedTowardZero) {
    EXPECT_EQ(DemoNeedle(GetParam().phase), GetParam().needle);
}

// At phase 50 the truncated constant puts the value just below 15.
INSTANTIATE_TEST_SUITE_P(Phases, DemoWave,
                         ::testing::Values(WaveCase{25, 37}, WaveCase{75, -7}, WaveCase{50, 14}),
                         [](const ::testing::TestParamInfo<WaveCase>& i) {
                             return "phase" + std::to_string(i.param.phase);
                         });

TEST(DemoWave, PhaseFiftyLiesJustBelowFifteen) {
    EXPECT_LT(DemoClimb(50), 15.0);
    EXPECT_GT(DemoClimb(50), 14.999);
}

// The loop's counters: the navigation step on the first pass and every sixth
// pass after it, the page refresh on every 21st pass, and the wave phase
// 13, 14, ... 100, 1, 2, ...
TEST(PassLoop, CountersRunAsTheLoopCountsThem) {
    GUI_Init();
    ASSERT_TRUE(ResetUnit());
    PassCounters c;
    std::vector<int> steps, refreshes;
    double smoothed = 0.0;
    for (int pass = 1; pass <= 130; ++pass) {
        RunPass(c, 0);
        if (c.stepCounter == 0) steps.push_back(pass);
        if (c.refreshCounter == 0) refreshes.push_back(pass);
        int phase = (pass + 12 - 1) % 100 + 1;
        smoothed = 0.2 * DemoClimb(phase) + 0.8 * smoothed;
        EXPECT_EQ(c.wavePhase, phase == 100 ? 0 : phase) << pass;
    }
    EXPECT_EQ(steps.front(), 1);
    EXPECT_EQ(steps[1], 7);
    EXPECT_EQ(steps.size(), 22u); // 1, 7, ... 127
    EXPECT_EQ(refreshes, (std::vector<int>{21, 42, 63, 84, 105, 126}));
    EXPECT_DOUBLE_EQ(c.smoothedClimb, smoothed);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int RunBinary(const std::string& dir, const std::string& script, std::string* err = nullptr) {
    std::ofstream(dir + "/script.txt") << script;
    std::string cmd = std::string("'") + NX_BINARY + "' --headless --script '" + dir +
                      "/script.txt' --data '" + NX_SOURCE_DIR + "/data' 2>'" + dir + "/err.txt'";
    int rc = std::system(cmd.c_str());
    if (err) *err = ReadFile(dir + "/err.txt");
    return WEXITSTATUS(rc);
}

TEST(Headless, SameScriptGivesIdenticalPictures) {
    const nxtest::TestDir scratch;
    const std::string dir = scratch.str();
    std::string script =
        "1 shot " + dir + "/a1.png\n30 panel " + dir + "/p1.png\n40 dump " + dir + "/d1.txt\n";
    ASSERT_EQ(RunBinary(dir, script), 0);
    script = "1 shot " + dir + "/a2.png\n30 panel " + dir + "/p2.png\n40 dump " + dir + "/d2.txt\n";
    ASSERT_EQ(RunBinary(dir, script), 0);
    std::string a1 = ReadFile(dir + "/a1.png"), p1 = ReadFile(dir + "/p1.png");
    ASSERT_FALSE(a1.empty());
    ASSERT_FALSE(p1.empty());
    EXPECT_EQ(a1, ReadFile(dir + "/a2.png"));
    EXPECT_EQ(p1, ReadFile(dir + "/p2.png"));
    EXPECT_EQ(ReadFile(dir + "/d1.txt"), ReadFile(dir + "/d2.txt"));
    EXPECT_NE(ReadFile(dir + "/d1.txt").find("# screen at the end of pass 40"), std::string::npos);
}

TEST(Headless, BadScriptLineIsNamedAndNothingRuns) {
    const nxtest::TestDir scratch;
    const std::string dir = scratch.str();
    std::string err;
    EXPECT_EQ(RunBinary(dir, "1 shot " + dir + "/x.png\n# fine\n5 twist a 3\n", &err), 2);
    EXPECT_NE(err.find("line 3"), std::string::npos) << err;
    EXPECT_TRUE(ReadFile(dir + "/x.png").empty());
}

TEST(Headless, ScriptWithoutHeadlessIsRefused) {
    const nxtest::TestDir scratch;
    const std::string dir = scratch.str();
    std::ofstream(dir + "/script.txt") << "1 shot " << dir << "/x.png\n";
    // No window may open: without the refusal this ends at once on the missing driver.
    std::string cmd = std::string("SDL_VIDEODRIVER=no-such-driver '") + NX_BINARY + "' --script '" +
                      dir + "/script.txt' 2>'" + dir + "/err.txt'";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    EXPECT_NE(ReadFile(dir + "/err.txt").find("--script needs --headless"), std::string::npos);
    EXPECT_TRUE(ReadFile(dir + "/x.png").empty());
}

// In-process: the pass hook sees every pass, and the off key ends the run
// after the pass it was pressed in.
int passesSeen = 0;
TEST(Headless, OffEndsTheRunAfterItsPass) {
    passesSeen = 0;
    ASSERT_TRUE(AllocateMemoryBlock());
    SIM_SetPassHook([](int) { ++passesSeen; });
    std::string error;
    EXPECT_EQ(SIM_RunHeadless("7 off\n", MainTask, &error), 0) << error;
    SIM_SetPassHook(nullptr);
    EXPECT_EQ(passesSeen, 7);
}

} // namespace
