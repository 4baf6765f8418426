// The unit's own options: taken out of the command line, the data files they choose, and the
// export of the kept points by the program itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ImportTestUtil.h"
#include "core/MainTask.h"
#include "core/StateFile.h"
#include "core/frame/SIM.h"
#include "map/Airspace.h"
#include "store/RecordStore.h"
#include "core/UnitOptions.h"
#include "core/UnitReset.h"
#include "catalogue/Catalogue.h"
#include "core/UnitState.h"
#include "import/CupLine.h"
#include "import/Import.h"
#include "store/NameList.h"
#include "waypoints/Waypoint.h"

namespace {

namespace fs = std::filesystem;

class UnitOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { Options() = UnitOptions{}; }
    void TearDown() override { Options() = UnitOptions{}; }
    nxtest::TestDir dir;
    // Runs TakeUnitOptions on the arguments; answers its result and leaves the rest in `rest`.
    static int Take(std::vector<std::string> args, std::vector<std::string>& rest) {
        args.insert(args.begin(), "nx320");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(args.size());
        const int rc = TakeUnitOptions(argc, argv.data());
        rest.assign(argv.begin() + 1, argv.begin() + argc);
        return rc;
    }
};

TEST_F(UnitOptionsTest, UnitOptionsAreTakenAndTheRestStaysInOrder) {
    std::vector<std::string> rest;
    // -1 is the answer for accepted options, as against the 2 for bad use.
    ASSERT_EQ(Take({"--headless", "--waypoints", "w.cup", "--script", "s.txt", "--state", "/st",
                    "--fresh", "--airspace", "/a.txt", "--data", "d"},
                   rest),
              -1);
    EXPECT_EQ(rest, (std::vector<std::string>{"--headless", "--script", "s.txt", "--data", "d"}));
    EXPECT_EQ(Options().waypoints, (fs::current_path() / "w.cup").string()); // made absolute
    EXPECT_EQ(Options().airspace, "/a.txt");
    EXPECT_EQ(Options().stateFolder, "/st");
    EXPECT_TRUE(Options().fresh);
}

TEST_F(UnitOptionsTest, BadUseIsRefused) {
    std::vector<std::string> rest;
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"--waypoints"},            // no value
             std::vector<std::string>{"--state", ""},            // empty value
             std::vector<std::string>{"--fresh"},                // without --state
             std::vector<std::string>{"--export-waypoints", "x"} // without --state
         }) {
        // A refused command line may already have set some options; without this reset they could
        // decide the outcome of the next case.
        Options() = UnitOptions{};
        EXPECT_EQ(Take(args, rest), 2) << args.front();
    }
}

// A data file of another kind than its option names is refused at once; a file of no known kind
// (or a missing one) is left to the start, which says what it made of it.
TEST_F(UnitOptionsTest, ADataFileOfAnotherKindIsRefused) {
    const std::string nmea = dir.Write(
        "log.wht", "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\n"
                   "$GPRMC,134750.60,A,4857.88193,N,00705.82413,E,36.0,270.2,281224,,,D*6F\n");
    const std::string airspace = dir.Write("zones.cup", "AC D\nAN TEST\nAL GND\nAH 3000ft MSL\n"
                                                        "DP 49:00:00 N 012:00:00 E\n"
                                                        "DP 49:10:00 N 012:00:00 E\n"
                                                        "DP 49:10:00 N 012:10:00 E\n");
    const std::string cup =
        dir.Write("points.txt", "name,code,country,lat,lon,elev,style\n"
                                "\"Hill\",HILL,DE,4955.000N,01150.000E,500m,1\n");
    struct Case {
        std::vector<std::string> args;
        int result;
    };
    const Case cases[] = {
        {{"--waypoints", nmea}, 2},
        {{"--waypoints", airspace}, 2},
        {{"--airspace", cup}, 2},
        {{"--waypoints", cup, "--airspace", airspace}, -1},
        {{"--waypoints", dir.File("missing.cup")}, -1},
    };
    for (const Case& c : cases) {
        Options() = UnitOptions{};
        std::vector<std::string> rest;
        EXPECT_EQ(Take(c.args, rest), c.result) << c.args[0] << " " << c.args[1];
    }
}

TEST_F(UnitOptionsTest, WaypointFileOfTheStart) {
    const fs::path home = fs::current_path();
    fs::current_path(dir.path());
    EXPECT_EQ(WaypointFileAtStart(), "NX300WP.wht"); // neither: the unit's own name
    dir.Write("NX300WP.cup", "name,code,country,lat,lon,elev,style\n");
    EXPECT_EQ(WaypointFileAtStart(), "NX300WP.cup");
    dir.Write("NX300WP.wht", "");
    EXPECT_EQ(WaypointFileAtStart(), "NX300WP.wht");
    Options().waypoints = "/elsewhere/points.cup";
    EXPECT_EQ(WaypointFileAtStart(), "/elsewhere/points.cup");
    EXPECT_EQ(AirspaceFileAtStart(), "NX300AS.txt");
    Options().airspace = "/elsewhere/air.txt";
    EXPECT_EQ(AirspaceFileAtStart(), "/elsewhere/air.txt");
    fs::current_path(home);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int RunProgram(const std::string& arguments) {
    // std::system answers a wait status, not the exit code. A program ended by a signal gives -1
    // here, which can't pass for success.
    const int status = std::system((std::string(NX_BINARY) + " " + arguments).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A point made on the unit reaches the CUP file the program writes, beside the data file's points.
TEST_F(UnitOptionsTest, ExportWritesTheKeptPointsAsCup) {
    const std::string data = std::string(NX_SOURCE_DIR) + "/data";
    const std::string state = dir.File("state");
    // The state of a unit that read data/ and got one point more.
    ASSERT_TRUE(ResetUnit());
    SetImportReporter(ImportReporter{});
    ImportFile(data + "/NX300WP.wht", kWaypointFileType, false, false);
    const size_t dataPoints = PointNames().entries.size();
    // The pilot's point, through the catalogue.
    ASSERT_EQ(SavePilotPoint(
                  PointType::Waypoint,
                  Airfield(Waypoint(Position{1791000, 431000}, 321, 0, "Made on \"unit\"", "mine"),
                           0, 0, 0, 0),
                  kNoRecord)
                  .refusal,
              PointRefusal::None);
    std::string error;
    ASSERT_TRUE(WriteStateFile(state, EncodeState(), error)) << error;

    const std::string out = dir.File("export.cup");
    ASSERT_EQ(RunProgram("--data " + data + " --state " + state + " --export-waypoints " + out), 0);
    const std::string text = ReadAll(out);
    EXPECT_EQ(text.rfind(std::string(kCupHeader), 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("\"Made on \"\"unit\"\"\",\"\",,4945.000N,01158.334E,321m,1,,,,\"mine\""),
              std::string::npos)
        << text;
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, dataPoints + 2); // header, the data file's points and the new one

    // Read back through --waypoints: every line a point.
    ASSERT_TRUE(ResetUnit());
    SetImportReporter(ImportReporter{});
    ImportFile(out, kWaypointFileType, false, false);
    EXPECT_EQ(LastImport().loaded, dataPoints + 1);
    EXPECT_EQ(LastImport().faults, 0u);
}

// --waypoints and --airspace in a run: the files named are read instead of the data folder's.
int gAirspaces = -1;
// The pass hook below captures nothing, so it hands its findings out through these globals.
std::vector<std::string> gPoints;

TEST_F(UnitOptionsTest, RunReadsTheFilesNamed) {
    const fs::path home = fs::current_path();
    Options().waypoints =
        dir.Write("run.cup", "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n"
                             "\"Only\",,,4945.000N,01158.334E,321m,5,090,800m,122.500,\n");
    Options().airspace =
        dir.Write("run.txt", "AC D\nAN ONE\nAL GND\nAH 2000ft\nDP 49:00:00 N 011:00:00 E\n"
                             "DP 49:10:00 N 011:00:00 E\nDP 49:10:00 N 011:10:00 E\n");
    fs::current_path(std::string(NX_SOURCE_DIR) + "/data");
    ASSERT_TRUE(AllocateMemoryBlock());
    gAirspaces = -1;
    gPoints.clear();
    SIM_SetPassHook([](int pass) {
        if (pass != 3) return;
        gAirspaces = static_cast<int>(importtest::Airspaces().size());
        for (const NameEntry& e : PointNames().entries) gPoints.push_back(e.name);
    });
    std::string error;
    EXPECT_EQ(SIM_RunHeadless("4 off\n", MainTask, &error), 0) << error;
    SIM_SetPassHook(nullptr);
    fs::current_path(home);
    EXPECT_EQ(gAirspaces, 1);
    EXPECT_EQ(gPoints, (std::vector<std::string>{"Only"}));
}

} // namespace
