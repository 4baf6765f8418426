// One writer per state folder, and a state that cannot be kept told on the screen: a state path
// that is not a file, a state that cannot be opened, a write that fails, a second unit on the
// folder; and two units on one folder killed at random moments never leave a damaged state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/Bytes.h"
#include "catalogue/Changes.h"
#include "task/TaskZone.h"
#include "task/TaskEditor.h"
#include "catalogue/Catalogue.h"
#include "core/MainTask.h"
#include "core/StateFile.h"
#include "core/UnitReset.h"
#include "core/UnitState.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "core/kit/DIALOG.h"
#include "logger/pages/LoggerPage.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"
#include "store/NameList.h"
#include "tests/KeyScript.h"
#include "tests/TestDir.h"
#include "ui/MessageBox.h"

namespace {

namespace fs = std::filesystem;
using keyscript::Key;

std::vector<std::string> gBoxes;
std::function<void(int)> gCheck;

// Every message box is recorded and closed.
void RecordingHook(int pass) {
    if (WM_HWIN box = MessageBoxWindow()) {
        char text[160] = "";
        MULTIEDIT_GetText(WM_GetDialogItem(box, ID_BOX_TEXT), text, sizeof text);
        gBoxes.emplace_back(text);
        frame::PressHardkey(SIM_KEY_SOFT1);
        frame::ReleaseHardkey(SIM_KEY_SOFT1);
        return;
    }
    if (gCheck) gCheck(pass);
}

bool Shown(const std::string& text) {
    return std::find(gBoxes.begin(), gBoxes.end(), text) != gBoxes.end();
}

class StateFolder : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::current_path();
        fs::current_path(std::string(NX_SOURCE_DIR) + "/data");
        gBoxes.clear();
        gCheck = nullptr;
    }
    void TearDown() override {
        SIM_SetPassHook(nullptr);
        SetStateFolder("", false);
        fs::current_path(home);
        gCheck = nullptr;
        ResetUnit();
    }
    // The headless unit on data/ with the state folder; answers its standard error.
    std::string Run(const std::string& folder, const std::string& script) {
        SetStateFolder(folder, false);
        EXPECT_TRUE(AllocateMemoryBlock());
        SIM_SetPassHook(RecordingHook);
        std::string error;
        ::testing::internal::CaptureStderr();
        const int code = SIM_RunHeadless(script, MainTask, &error);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 0) << error;
        return err;
    }
    fs::path home;
    nxtest::TestDir dir;
};

// A state path that is a folder, a pipe or a link to itself: never a crash or a hang; the pilot
// is told, nothing is kept, and the path stays as it was.
TEST_F(StateFolder, AStatePathThatIsNotAFileIsAClearError) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        StateFileResult read;
        const char* box;
    };
    const Case cases[] = {
        {"folder", [](const std::string& p) { fs::create_directories(p); },
         StateFileResult::NotAFile, "Saved state is not a file: nothing is kept"},
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         StateFileResult::NotAFile, "Saved state is not a file: nothing is kept"},
        {"link to itself", [](const std::string& p) { fs::create_symlink(p, p); },
         StateFileResult::CannotOpen, "Saved state cannot be opened: nothing is kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.Sub(std::string("state_") + c.name);
        const std::string path = folder + "/" + kStateFileName;
        c.make(path);
        std::vector<uint8_t> payload;
        EXPECT_EQ(ReadStateFile(path, payload), c.read);
        gBoxes.clear();
        // A menu visit that would write the state, then the off key.
        const std::string err = Run(folder, Key(20, 1) + Key(21, 1) + "30 off\n");
        EXPECT_TRUE(Shown(c.box)) << err;
        EXPECT_NE(err.find(folder), std::string::npos) << err;
        const fs::file_status status = fs::symlink_status(path);
        EXPECT_NE(status.type(), fs::file_type::regular) << "the state was written over it";
        EXPECT_FALSE(fs::exists(path + ".bad-1"));
    }
}

// A state that cannot be opened is not damaged: it stays in place and loads at the next start.
TEST_F(StateFolder, AStateThatCannotBeOpenedIsLeftForTheNextRun) {
    const std::string folder = dir.Sub("state");
    gCheck = [](int pass) {
        if (pass == 20) loggerRecords[kLogUtcOffset].value = 4;
    };
    Run(folder, "21 off\n");
    const std::string path = folder + "/" + kStateFileName;
    const std::string kept = folder + "/kept.state";
    fs::rename(path, kept);
    fs::create_symlink("nx320.state", path); // a loop: opening it fails
    gCheck = nullptr;
    gBoxes.clear();
    Run(folder, Key(20, 1) + Key(21, 1) + "30 off\n");
    EXPECT_TRUE(Shown("Saved state cannot be opened: nothing is kept"));
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_FALSE(fs::exists(path + ".bad-1"));
    // Mended: the next run loads it.
    fs::remove(path);
    fs::rename(kept, path);
    int32_t utc = 0;
    gCheck = [&](int pass) {
        if (pass == 15) utc = loggerRecords[kLogUtcOffset].value;
    };
    Run(folder, "16 off\n");
    EXPECT_EQ(utc, 4);
}

// A write that fails (here: the file size limit, as a full disk) is told in a message box once;
// every later write tries again, and the first that succeeds keeps the work.
TEST_F(StateFolder, AWriteThatFailsIsToldAndTriedAgain) {
    const std::string folder = dir.Sub("state");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = signal(SIGXFSZ, SIG_IGN);
    gCheck = [&](int pass) {
        if (pass == 19) {
            loggerRecords[kLogUtcOffset].value = 6;
            rlimit tiny = old;
            tiny.rlim_cur = 16;
            setrlimit(RLIMIT_FSIZE, &tiny);
        }
        if (pass == 40) setrlimit(RLIMIT_FSIZE, &old);
    };
    // Menu and Main twice while the limit holds (two failed writes), then twice after it.
    const std::string script =
        Key(20, 1) + Key(22, 1) + Key(24, 1) + Key(26, 1) + Key(50, 1) + Key(52, 1) + "60 off\n";
    const std::string err = Run(folder, script);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(std::count(gBoxes.begin(), gBoxes.end(), "State not saved: File too large"), 1)
        << err;
    std::vector<uint8_t> payload;
    ASSERT_EQ(ReadStateFile(folder + "/" + kStateFileName, payload), StateFileResult::Ok);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind(kStateTempName, 0), 0u)
            << "a temporary file was left: " << entry.path();
}

// --state naming a file: told, nothing kept, the file untouched.
TEST_F(StateFolder, AStateFolderThatIsAFileKeepsNothing) {
    const std::string file = dir.Write("not-a-folder", "text");
    Run(file, Key(20, 1) + Key(21, 1) + "30 off\n");
    EXPECT_TRUE(Shown("State folder is not a folder: nothing is kept"))
        << ::testing::PrintToString(gBoxes);
    EXPECT_TRUE(fs::is_regular_file(file));
}

// A second unit on a folder another unit holds says so and keeps nothing.
TEST_F(StateFolder, ASecondUnitOnTheFolderKeepsNothing) {
    const std::string folder = dir.Sub("state");
    int ready[2], stop[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(stop), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        std::string error;
        const char ok = LockStateFolder(folder, error) ? 1 : 0;
        (void)!write(ready[1], &ok, 1);
        char c;
        (void)!read(stop[0], &c, 1);
        _exit(0);
    }
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 1);
    const std::string err = Run(folder, Key(20, 1) + Key(21, 1) + "30 off\n");
    EXPECT_TRUE(Shown("State folder in use by another unit: nothing is kept")) << err;
    EXPECT_NE(err.find(folder), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(folder + "/" + kStateFileName));
    (void)!write(stop[1], "x", 1);
    int status = 0;
    waitpid(pid, &status, 0);
    for (int fd : {ready[0], ready[1], stop[0], stop[1]}) close(fd);
    // The folder is free again: the next unit keeps its state.
    gBoxes.clear();
    Run(folder, "30 off\n");
    EXPECT_TRUE(fs::exists(folder + "/" + kStateFileName));
}

// More of the pilot's own points than the store holds: the unit says so on the screen.
TEST_F(StateFolder, OwnItemsThatDoNotFitAreToldOnTheScreen) {
    const std::string folder = dir.Sub("state");
    bytes::Writer w;
    w.U32(0);
    w.Text("");
    w.Text("");
    w.U32(0);
    w.I32(0);
    constexpr uint32_t kMine = 6000;
    w.U32(kMine);
    for (uint32_t i = 0; i < kMine; ++i) {
        w.U8(0);
        WriteKeptPoint(w,
                       Airfield(Waypoint(Position{1700000 + static_cast<int32_t>(i), 400000}, 0, 0,
                                         "Mine " + std::to_string(i), ""),
                                0, 0, 0, 0),
                       false);
    }
    for (int i = 0; i < 3; ++i) w.U32(0);
    w.Text("");
    w.U8(255);
    std::string error;
    ASSERT_TRUE(WriteStateFile(folder, w.out, error)) << error;
    Run(folder, "30 off\n");
    const bool told = std::any_of(gBoxes.begin(), gBoxes.end(), [](const std::string& b) {
        return b.find(" of your points and tasks could not be loaded: memory full") !=
               std::string::npos;
    });
    EXPECT_TRUE(told) << ::testing::PrintToString(gBoxes);
}

// The pilot's own point has the name of a point the data file brings (made while the file did not
// hold it): both stay reachable, his under the name, the file's with a mark, and he is told.
TEST_F(StateFolder, APointOfHisNameInTheFileIsListedWithAMarkAndToldOnTheScreen) {
    const std::string folder = dir.Sub("state");
    bytes::Writer w;
    w.U32(0); // no settings
    w.Text("");
    w.Text("");
    w.U32(0); // no pilots
    w.I32(0);
    w.U32(1); // one point of his: "Weiden", somewhere else than the file's
    w.U8(0);
    WriteKeptPoint(w, Airfield(Waypoint(Position{1790000, 430000}, 0, 0, "Weiden", ""), 0, 0, 0, 0),
                   false);
    for (int i = 0; i < 3; ++i) w.U32(0);
    w.Text("");
    w.U8(255);
    std::string error;
    ASSERT_TRUE(WriteStateFile(folder, w.out, error)) << error;
    static bool checked = false;
    checked = false;
    gCheck = [](int pass) {
        if (pass != 20) return;
        checked = true;
        EXPECT_EQ(ReadWaypointPosition(RecordBase(), PointNames().names.at("Weiden")),
                  (Position{1790000, 430000}));
        EXPECT_EQ(PointNames().names.count("Weiden~2"), 1u);
    };
    Run(folder, "30 off\n");
    EXPECT_TRUE(checked);
    EXPECT_TRUE(Shown("The file's \"Weiden\" is listed as \"Weiden~2\": yours keeps the name"))
        << ::testing::PrintToString(gBoxes);
}

// A kept task that is no task the editor would store (a damaged or crafted state's: a turnpoint
// of 20 000 km) is left out, and the pilot is told on the screen, not only on standard error.
TEST_F(StateFolder, AKeptTaskLeftOutIsToldOnTheScreen) {
    const std::string folder = dir.Sub("state");
    ASSERT_TRUE(ResetUnit());
    TaskDraft d;
    d.name = "Wide";
    d.startMaxHeight = 1500;
    d.finishMaxHeight = 2000;
    const int32_t kinds[] = {kPointCircle, kPointTurnpoint, kPointCircle};
    for (int i = 0; i < 3; ++i) {
        EditPoint e;
        e.kind = kinds[i];
        e.position = Position{1790000 + 6000 * (i % 2), 430000};
        e.param1 = e.param2 = i == 1 ? 4321 : 300;
        d.points.push_back(e);
        d.pointNames.push_back("Wide " + std::to_string(i));
    }
    ASSERT_EQ(SavePilotTask(d, kNoRecord).refusal, TaskRefusal::None);
    std::vector<uint8_t> payload = EncodeState();
    // The turnpoint's radii, 43.21 km, become 20 000 km.
    const uint8_t radius[4] = {0xE1, 0x10, 0, 0};
    const uint8_t world[4] = {0x80, 0x84, 0x1E, 0};
    for (auto at = payload.begin();
         (at = std::search(at, payload.end(), radius, radius + 4)) != payload.end();)
        at = std::copy(world, world + 4, at);
    std::string error;
    ASSERT_TRUE(WriteStateFile(folder, payload, error)) << error;
    const std::string err = Run(folder, "30 off\n");
    EXPECT_TRUE(Shown("Kept task \"Wide\" left out: Zone wider than 100 km!"))
        << ::testing::PrintToString(gBoxes) << err;
}

// Two units started on one folder and killed at random moments while they write, 100 rounds:
// the state always loads whole, nothing is set aside, no temporary file outlives a round's
// next start. (About 100 short runs: the rounds are what the test is about.)
TEST(StateRace, TwoUnitsKilledAtRandomNeverLeaveADamagedState) {
    nxtest::TestDir dir;
    const std::string folder = dir.Sub("state");
    const std::string script = dir.Write("script.txt", [] {
        std::string s;
        for (int pass = 20; pass < 400; pass += 2) s += Key(pass, 1) + Key(pass + 1, 1);
        return s + "401 off\n";
    }());
    const std::string data = std::string(NX_SOURCE_DIR) + "/data";
    auto start = [&] {
        const pid_t pid = fork();
        if (pid == 0) {

            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(NX_BINARY, NX_BINARY, "--headless", "--script", script.c_str(), "--data",
                  data.c_str(), "--state", folder.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    };
    // A whole first run leaves a state, so that every round has one to keep whole, however late
    // or early its kills come on a loaded machine.
    {
        const pid_t first = start();
        int status = 0;
        waitpid(first, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> wait(5, 120);
    for (int round = 0; round < 100; ++round) {
        const pid_t a = start();
        const pid_t b = start();
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(random)));
        kill(a, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(random) / 4));
        kill(b, SIGKILL);
        for (pid_t pid : {a, b}) {
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 127);
        }
        std::vector<uint8_t> payload;
        uint32_t version = 0;
        const StateFileResult r = ReadStateFile(folder + "/" + kStateFileName, payload, version);
        ASSERT_EQ(r, StateFileResult::Ok) << "round " << round << ": " << StateFileProblem(r);
        ASSERT_TRUE(ResetUnit());
        ASSERT_TRUE(ApplyStatePayload(payload, version)) << "round " << round;
        for (const auto& entry : fs::directory_iterator(folder))
            ASSERT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos);
    }
    ResetUnit();
}

} // namespace
