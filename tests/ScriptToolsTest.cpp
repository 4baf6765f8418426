// The engineer's tools around a key script: the replay keys and the unit's own commands (an NMEA
// sentence a pass), the limits a line is held to and the warnings for lines that are not taken as
// they stand, the run's options in a recording's header, the checks that look only at what can
// be seen, and --hash with the tool that names the first pass where two runs differ.
#include "core/FlightSources.h"
#include "core/MainTask.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "core/state/FlightState.h"
#include "store/RecordStore.h"
#include "tests/CaseName.h"
#include "tests/KeyScript.h"
#include "tests/TestDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the program with `args` in the test's folder; its standard output and error are read back.
int RunProgram(const nxtest::TestDir& dir, const std::string& args, std::string* out,
               std::string* err) {
    const std::string outFile = dir.File("out.txt"), errFile = dir.File("err.txt");
    const std::string cmd = "cd '" + dir.File("") + "' && '" + std::string(NX_BINARY) + "' " +
                            args + " >'" + outFile + "' 2>'" + errFile + "'";
    const int rc = std::system(cmd.c_str());
    if (out) *out = ReadText(outFile);
    if (err) *err = ReadText(errFile);
    return WEXITSTATUS(rc);
}

// --- lines ------------------------------------------------------------------------------------

struct LineCase {
    const char* script;
    bool ok;
    const char* errorPart;
};
class ScriptLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScriptLines, AreTakenOrRefusedWithTheirReason) {
    std::vector<frame::ScriptEvent> events;
    std::string error;
    EXPECT_EQ(frame::ParseScript(GetParam().script, events, error), GetParam().ok) << error;
    if (!GetParam().ok) {
        EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptLines,
    ::testing::Values(
        LineCase{"1 replay slower\n2 replay faster\n3 replay pause\n", true, ""},
        LineCase{"1 replay fast\n", false, "'replay' takes slower, faster or pause"},
        LineCase{"1 turn a +127\n2 turn b -127\n", true, ""},
        // The knob's latch holds a signed byte: a larger count would arrive as another one.
        LineCase{"1 turn a +200\n", false, "from -127 to 127"},
        LineCase{"1 turn b -128\n", false, "from -127 to 127"},
        LineCase{"4 turn a +100\n4 turn a +30\n", false, "add up to 130"},
        LineCase{"4 turn a +100\n4 turn b +100\n", true, ""},
        LineCase{"200000000 push\n", false, "from 1 to 100000000"},
        LineCase{"option --igc \"/x y/f.igc\"\n1 push\n", true, ""},
        LineCase{"1 nmea \"$GPRMC,1*00\"\n", true, ""},
        LineCase{"1 nmea $GPRMC\n", false, "'nmea' takes one text in quotes"},
        LineCase{"1 expect-covered \"Menu\"\n", true, ""},
        LineCase{"1 expect-covered Menu\n", false, "'expect-covered' takes one text in quotes"}),
    [](const ::testing::TestParamInfo<LineCase>& i) {
        return std::string(i.param.ok ? "Good" : "Bad") + std::to_string(i.index);
    });

// Lines that are not taken as they stand are named in a warning: several inputs in one pass (the
// unit takes one input a pass, a later soft key replaces an earlier one, turns add up) and a
// pass before one of an earlier line (the lines are taken in the order of their passes).
TEST(ScriptWarnings, NameTheLinesNotTakenAsTheyStand) {
    std::vector<frame::ScriptEvent> events;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(frame::ParseScript("5 key 1\n5 key 2\n6 push\n6 turn a +3\n7 turn b +1\n"
                                   "7 turn b +2\n3 push\n8 push\n",
                                   events, error, "", &warnings))
        << error;
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("script line 2: a soft key in pass 5"), std::string::npos);
    EXPECT_NE(warnings[0].find("replaces the earlier"), std::string::npos);
    EXPECT_NE(warnings[1].find("script line 4: a turn on axis a in pass 6, which has a push"),
              std::string::npos);
    EXPECT_NE(warnings[2].find("script line 6:"), std::string::npos);
    EXPECT_NE(warnings[2].find("the detents add up"), std::string::npos);
    EXPECT_NE(warnings[3].find("script line 7: pass 3 comes after pass 7 (line 6)"),
              std::string::npos);
    warnings.clear();
    ASSERT_TRUE(frame::ParseScript("1 key 1\n2 push\n+1 turn a 2\n", events, error, "", &warnings));
    EXPECT_TRUE(warnings.empty());
}

// A recording's header: its "option" lines, values in quotes with their " and \ escaped.
TEST(ScriptOptions, HeaderLinesGiveTheRunsOptions) {
    const std::string header = frame::OptionLine("--igc", "/a \"b\"\\c.igc") + "\n" +
                               frame::OptionLine("--fly", "") + "\n1 push\n";
    std::vector<std::string> args;
    std::string error;
    ASSERT_TRUE(SIM_ReadScriptOptions(header, {"--igc", "--fly"}, {"--fly"}, &args, &error))
        << error;
    EXPECT_EQ(args, (std::vector<std::string>{"--igc", "/a \"b\"\\c.igc", "--fly"}));
    EXPECT_FALSE(SIM_ReadScriptOptions("option --scale \"2\"\n", {"--igc"}, {}, &args, &error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    EXPECT_FALSE(SIM_ReadScriptOptions("option --igc x.igc\n", {"--igc"}, {}, &args, &error));
    EXPECT_NE(error.find("takes one value in quotes"), std::string::npos) << error;
}

// --- the program ------------------------------------------------------------------------------

// A folder given as the script runs nothing and says so (it used to run one pass and exit 0).
TEST(ScriptProgram, AFolderIsNoScript) {
    const nxtest::TestDir dir;
    std::string err;
    EXPECT_EQ(RunProgram(dir, "--headless --script '" + dir.Sub("scripts") + "'", nullptr, &err),
              2);
    EXPECT_NE(err.find("a directory, not a file"), std::string::npos) << err;
}

// --hash prints one CRC of the LCD a pass; two runs of one script agree, a run with another key
// differs first at the pass of that key, and the tool names it; --hash=dump prints one a dump.
TEST(ScriptProgram, HashNamesThePassWhereTwoRunsDiffer) {
    const nxtest::TestDir dir;
    const std::string data = std::string(NX_SOURCE_DIR) + "/data";
    dir.Write("a.keys", "2 key 1\n3 key 1\n8 key 1\n12 off\n");
    dir.Write("b.keys", "2 key 1\n3 key 1\n8 key 2\n12 off\n");
    dir.Write("d.keys", "2 key 1\n3 key 1\n5 dump one.txt\n9 dump two.txt\n12 off\n");
    std::string a1, a2, b, d;
    ASSERT_EQ(
        RunProgram(dir, "--headless --script a.keys --data '" + data + "' --hash", &a1, nullptr),
        0);
    ASSERT_EQ(
        RunProgram(dir, "--headless --script a.keys --data '" + data + "' --hash", &a2, nullptr),
        0);
    ASSERT_EQ(
        RunProgram(dir, "--headless --script b.keys --data '" + data + "' --hash", &b, nullptr), 0);
    ASSERT_EQ(RunProgram(dir, "--headless --script d.keys --data '" + data + "' --hash=dump", &d,
                         nullptr),
              0);
    EXPECT_EQ(a1, a2);
    std::istringstream lines(a1);
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n)
        EXPECT_EQ(line.rfind("pass " + std::to_string(n + 1) + " crc32 ", 0), 0u) << line;
    EXPECT_EQ(n, 12);
    const std::string fa = dir.Write("a.txt", a1), fb = dir.Write("b.txt", b);
    const std::string tool = std::string(NX_SOURCE_DIR) + "/tools/hashdiff.sh";
    auto compare = [&](const std::string& x, const std::string& y, std::string& said) {
        const std::string cmd =
            "'" + tool + "' '" + x + "' '" + y + "' >'" + dir.File("c.txt") + "'";
        const int rc = std::system(cmd.c_str());
        said = ReadText(dir.File("c.txt"));
        return WEXITSTATUS(rc);
    };
    std::string said;
    EXPECT_EQ(compare(fa, fa, said), 0) << said;
    EXPECT_NE(said.find("agree on all 12 passes"), std::string::npos) << said;
    EXPECT_EQ(compare(fa, fb, said), 1) << said;
    EXPECT_NE(said.find("differ first at pass 8"), std::string::npos) << said;
    EXPECT_EQ(d.find("pass 5 crc32 "), 0u) << d;
    EXPECT_NE(d.find("one.txt\npass 9 crc32 "), std::string::npos) << d;
}

// A script with nmea lines flies an NMEA source fed by them (nx320 opens it itself), pass by pass:
// the unit shows the sentences' time; a flight log as the source is refused for such a script.
TEST(ScriptProgram, NmeaLinesFeedTheUnitPassByPass) {
    const nxtest::TestDir dir;
    const std::string data = std::string(NX_SOURCE_DIR) + "/data";
    dir.Write(
        "n.keys",
        "2 key 1\n3 key 1\n"
        "5 nmea \"$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\"\n"
        "6 nmea \"$GPGGA,134749.60,4857.88170,N,00705.83929,E,2,25,1.00,1452.0,M,47.2,M,,*63\"\n"
        "7 nmea \"$GPRMC,134750.60,A,4857.88193,N,00705.82413,E,36.0,270.2,281224,,,D*6F\"\n"
        "30 expect \"13:47\"\n32 off\n");
    std::string err;
    EXPECT_EQ(RunProgram(dir, "--headless --script n.keys --data '" + data + "'", nullptr, &err), 0)
        << err;
    EXPECT_NE(err.find("script: "), std::string::npos) << err; // the fed source's summary
    const std::string igc = dir.Write("f.igc", "B0208373632997S14600455EA0017400180\n");
    EXPECT_EQ(RunProgram(dir, "--headless --script n.keys --igc '" + igc + "'", nullptr, &err), 2);
    EXPECT_NE(err.find("script line 3: 'nmea' feeds --nmea script, not --igc"), std::string::npos)
        << err;
}

// --- headless, through the unit's own pass loop -------------------------------------------------

class ScriptInput : public keyscript::ScriptedUnit {
protected:
    void TearDown() override {
        SetFlightSource(nullptr);
        keyscript::ScriptedUnit::TearDown();
    }
};

// The sentences reach the fix at the pass of their line (a fix is complete when the next time
// begins: the RMC of pass 7 completes the fix of passes 5 and 6); with none after them for as long
// as a stream's silence loses its fix, in the unit's time, the fix counts as lost (satellites 0),
// whatever the speed of the machine.
TEST_F(ScriptInput, NmeaSentenceReachesTheFixAtItsPass) {
    std::string error;
    ASSERT_TRUE(OpenFlightSource("nmea", "script", 1, &error)) << error;
    const int32_t lat = static_cast<int32_t>((48 * 60 + 57.88170) * 600);
    const int32_t lon = static_cast<int32_t>((7 * 60 + 5.83929) * 600);
    checks[7] = [&] { EXPECT_NE(GetFix()->latitude, lat); };
    checks[8] = [&] {
        EXPECT_NEAR(GetFix()->latitude, lat, 1);
        EXPECT_NEAR(GetFix()->longitude, lon, 1);
        EXPECT_EQ(InfoboxValue(18), 25); // the satellites of the GGA
    };
    // Lost when the stream stays silent: a stream of one fix so far is given twice the 3-s
    // timeout, in passes of the unit's time.
    checks[60] = [] { EXPECT_EQ(InfoboxValue(18), 25); };
    checks[75] = [] { EXPECT_EQ(InfoboxValue(18), 0); };
    Run("5 nmea \"$GPGGA,134749.60,4857.88170,N,00705.83929,E,2,25,1.00,1452.0,M,47.2,M,,*63\"\n"
        "6 nmea \"$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\"\n"
        "7 nmea \"$GPRMC,134750.60,A,4857.88193,N,00705.82413,E,36.0,270.2,281224,,,D*6F\"\n");
}

// The replay's keys from a script, as the window's "]", "[" and "P" give them: the replay's speed
// steps up and down, and a pause holds its time.
TEST_F(ScriptInput, ReplayKeysStepTheSpeedAndPause) {
    const std::string igc = "../shared/testdata/flights/benalla-2009-12-27.igc";
    if (!std::filesystem::exists(std::string(NX_SOURCE_DIR) + "/" + igc))
        GTEST_SKIP() << "../shared/testdata is not there: no flight log";
    std::string error;
    ASSERT_TRUE(OpenFlightSource("igc", std::string(NX_SOURCE_DIR) + "/" + igc, 1, &error))
        << error;
    std::vector<std::string> status;
    // The status is written on the navigation step, every sixth pass.
    for (int pass : {4, 18, 28, 38, 48, 58})
        checks[pass] = [&status] { status.push_back(SIM_GetStatus()); };
    Run("5 replay faster\n10 replay faster\n20 replay slower\n30 replay pause\n"
        "50 replay pause\n");
    ASSERT_EQ(status.size(), 6u);
    EXPECT_NE(status[0].find(" x1"), std::string::npos) << status[0];
    EXPECT_NE(status[1].find(" x5"), std::string::npos) << status[1];
    EXPECT_NE(status[2].find(" x2"), std::string::npos) << status[2];
    EXPECT_NE(status[3].find(" x2 paused"), std::string::npos) << status[3];
    EXPECT_EQ(status[4], status[3]); // the time stands still
    EXPECT_EQ(status[5].find("paused"), std::string::npos) << status[5];
}

// A text under a window above it is not on the screen for `expect`; `expect-covered` finds it
// there. The infoboxes lie under the menu frame.
TEST_F(ScriptInput, ExpectLooksAtWhatCanBeSeen) {
    // The script's own checks decide the run's exit code (the start-up reports are answered).
    auto run = [this](const std::string& script, std::string& error) {
        keyscript::current = &drive;
        SIM_SetPassHook(keyscript::PassHook);
        const int rc =
            SIM_RunHeadless(keyscript::Shifted(script, keyscript::kSettled), MainTask, &error);
        SIM_SetPassHook(nullptr);
        keyscript::current = nullptr;
        return rc;
    };
    std::string error;
    EXPECT_EQ(run("1 expect \"TAS km/h\"\n2 key 1\n3 expect-not \"TAS km/h\"\n"
                  "3 expect-covered \"TAS km/h\"\n3 expect \"Main\"\n4 off\n",
                  error),
              0)
        << error;
    ASSERT_TRUE(AllocateMemoryBlock());
    EXPECT_EQ(run("2 key 1\n3 expect \"TAS km/h\"\n4 off\n", error), 1);
    EXPECT_NE(error.find("covered by a window above it"), std::string::npos) << error;
}

} // namespace
