// The kept state: what a run keeps shows again in the next run; a damaged state is refused,
// kept aside and the unit starts fresh; a kill at any moment of the write leaves a whole state;
// the pilot's points survive a changed data file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ImportTestUtil.h"
#include "tests/TestDir.h"
#include "store/NameList.h"
#include "config/Settings.h"
#include "core/MainTask.h"
#include "core/StateFile.h"
#include "core/UnitReset.h"
#include "core/UnitState.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "core/kit/GUI.h"
#include "core/kit/DIALOG.h"
#include "catalogue/Catalogue.h"
#include "import/Import.h"
#include "logger/pages/LoggerPage.h"
#include "store/RecordStore.h"
#include "task/TaskData.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"
#include "tests/KeyScript.h"
#include "ui/SoftKeys.h"
#include "waypoints/pages/WptPage.h"
#include "ui/MessageBox.h"
#include "waypoints/Waypoint.h"

namespace {

namespace fs = std::filesystem;
using keyscript::Key;
using keyscript::Push;
using keyscript::Turn;

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

void PutBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The entry of `name` in the list, or -1.
int FindName(const NameList& list, const std::string& name) {
    for (size_t i = 0; i < list.entries.size(); ++i) {
        if (list.entries[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool HasName(const NameList& list, const std::string& name) {
    return FindName(list, name) >= 0;
}

// The same task as the pilot's own, through the catalogue.
void StorePilotTask(const std::string& name) {
    TaskDraft d;
    d.name = name;
    d.startMaxHeight = 1500;
    d.finishMinHeight = 0;
    d.finishMaxHeight = 2000;
    d.autoAngle = false;
    auto add = [&d](int kind, int32_t p1, int32_t p2, int32_t dir, Position at, int32_t elev,
                    const char* n) {
        EditPoint e;
        e.kind = kind;
        e.param1 = p1;
        e.param2 = p2;
        e.direction = dir;
        e.position = at;
        e.elevation = elev;
        d.points.push_back(e);
        d.pointNames.push_back(n);
    };
    add(kPointCircle, 300, 0, 0, Position{1790000, 430000}, 400, "My start");
    add(kPointTurnpoint, 50, 50, 0, Position{1800000, 440000}, 500, "My TP");
    add(kPointLine, 200, 0, 9000, Position{1790000, 430000}, 400, "My finish");
    ASSERT_EQ(SavePilotTask(d, kNoRecord).refusal, TaskRefusal::None);
}

// --- two runs with a key script ---------------------------------------------------------------

// Runs the headless unit with data/ and the state folder; the hook sees every unit pass. Every
// message box is recorded and closed.
std::vector<std::string> gBoxes;
std::function<void(int)> gCheck;

void RecordingHook(int pass) {
    if (WM_HWIN box = MessageBoxWindow()) {
        char text[96] = "";
        MULTIEDIT_GetText(WM_GetDialogItem(box, ID_BOX_TEXT), text, sizeof text);
        gBoxes.emplace_back(text);
        frame::PressHardkey(SIM_KEY_SOFT1);
        frame::ReleaseHardkey(SIM_KEY_SOFT1);
        return;
    }
    if (gCheck) gCheck(pass);
}

class KeptState : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AllocateMemoryBlock());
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
    }
    static void Run(const std::string& folder, const std::string& script, bool fresh = false) {
        SetStateFolder(folder, fresh);
        ASSERT_TRUE(AllocateMemoryBlock());
        SIM_SetPassHook(RecordingHook);
        std::string error;
        ASSERT_EQ(SIM_RunHeadless(script, MainTask, &error), 0) << error;
    }
    fs::path home;
    nxtest::TestDir scratch;
};

TEST_F(KeptState, SecondRunShowsWhatTheFirstMade) {
    const std::string dir = scratch.Sub("two_runs");
    // First run: at pass 20 (the start-up reports closed) a point, a task as the current task
    // and the go-to target, a renamed pilot; then the keys set dUTC on the "Logger" page to -12
    // and close the menu, which writes the state; the off key writes it again.
    gCheck = [](int pass) {
        if (pass != 20) return;
        ASSERT_EQ(
            SavePilotPoint(PointType::Waypoint,
                           Airfield(Waypoint(Position{1791000, 431000}, 321, 0, "My point", "mine"),
                                    0, 0, 0, 0),
                           kNoRecord)
                .refusal,
            PointRefusal::None);
        StorePilotTask("My task");
        SetCurrentTaskIndex(FindName(TaskNames(), "My task"));
        SetGotoTarget(WaypointNames().entries[FindName(WaypointNames(), "My point")].value);
        PilotList()[1]->name = "Renamed";
        PilotList()[1]->classMask = 0x1234;
        SelectPilot(1);
        config2Records[kAudioLow].value = -30;
    };
    std::string script = Key(22, 1) + Key(23, 4) + Key(24, 2) + Key(25, 2);
    script += Turn(26, 'a', 3) + Push(27) + Turn(28, 'a', -12) + Push(29) + Key(30, 1);
    script += "32 off\n";
    Run(dir, script);
    EXPECT_EQ(loggerRecords[kLogUtcOffset].value, -12);
    std::vector<uint8_t> kept;
    ASSERT_EQ(ReadStateFile(dir + "/" + kStateFileName, kept), StateFileResult::Ok);

    // Second run: everything is there at its first pass, and the unit's state reads the same.
    bool checked = false;
    gCheck = [&](int pass) {
        if (pass != 15) return;
        checked = true;
        EXPECT_TRUE(HasName(WaypointNames(), "My point"));
        EXPECT_EQ(loggerRecords[kLogUtcOffset].value, -12);
        EXPECT_EQ(config2Records[kAudioLow].value, -30);
        ASSERT_GE(PilotList().size(), 2u);
        EXPECT_EQ(PilotList()[1]->name, "Renamed");
        EXPECT_EQ(CurrentProfile(), PilotList()[1].get());
        EXPECT_EQ(CurrentProfile()->classMask, 0x1234u);
        const int task = FindName(TaskNames(), "My task");
        ASSERT_GE(task, 0);
        EXPECT_EQ(CurrentTaskIndex(), task);
        EXPECT_EQ(GetGotoTarget().targetHandle,
                  WaypointNames().entries[FindName(WaypointNames(), "My point")].value);
        const std::vector<uint8_t> now = EncodeState();
        const auto differ = std::mismatch(now.begin(), now.end(), kept.begin(), kept.end());
        EXPECT_TRUE(now == kept) << "the states differ from byte " << (differ.first - now.begin())
                                 << " of " << now.size() << " and " << kept.size();
    };
    Run(dir, "16 off\n");
    EXPECT_TRUE(checked);
    EXPECT_EQ(
        std::count(gBoxes.begin(), gBoxes.end(), std::string("Saved state is corrupt: not loaded")),
        0);

    // --fresh: the unit starts from the built-in values; the next write replaces the state.
    checked = false;
    gCheck = [&](int pass) {
        if (pass != 15) return;
        checked = true;
        EXPECT_FALSE(HasName(WaypointNames(), "My point"));
        EXPECT_EQ(loggerRecords[kLogUtcOffset].value, 0);
    };
    Run(dir, "16 off\n", true);
    EXPECT_TRUE(checked);
    std::vector<uint8_t> after;
    ASSERT_EQ(ReadStateFile(dir + "/" + kStateFileName, after), StateFileResult::Ok);
    EXPECT_NE(after, kept);
}

// A point made on the "Wpt" page with the keys is there in the next run.
TEST_F(KeptState, PointMadeWithTheKeysIsThereNextRun) {
    const std::string dir = scratch.Sub("wpt_keys");
    SetStateFolder(dir, false);
    constexpr int kGroup = 5; // the "Wpt" page's focus group
    auto focusTo = [](keyscript::Driver& d, int record) {
        d.TurnATo([record] { return record - focusIndex[kGroup]; });
    };
    auto number = [&](keyscript::Driver& d, int record, int coarse, int fine) {
        focusTo(d, record);
        d.Push().TurnB(coarse).TurnA(fine).Push();
    };
    keyscript::Driver d;
    d.answers = {1, 0, 1, 1, 0};
    // "Menu", "M1/M2", "Page": the "Wpt" page; type "Waypoint"; "New", "a0" on the keyboard.
    d.Key(1).Key(4).Key(2);
    focusTo(d, kWpType);
    d.Push().TurnA(1).Push();
    focusTo(d, kWpName);
    d.Push().Key(3).TurnA(1).Push().TurnA(-1).Push().Key(1);
    number(d, kWpLat, 5, 0);                  // 50°
    number(d, kWpLatRest, 0, 1);              // 01'
    number(d, kWpLon, 1, 1);                  // 11°
    number(d, kWptPageRecordCount + 0, 5, 0); // 500 m
    focusTo(d, kWpEditData);
    d.Push();
    d.Do([] { ASSERT_GE(FindName(WaypointNames(), "a0"), 0); });
    d.Key(1); // "Main": the menus close and the state is written
    d.Do([&] {
        std::vector<uint8_t> payload;
        EXPECT_EQ(ReadStateFile(dir + "/" + kStateFileName, payload), StateFileResult::Ok);
    });
    keyscript::Run(d);

    keyscript::Driver next;
    next.Do([] {
        const int i = FindName(WaypointNames(), "a0");
        ASSERT_GE(i, 0);
        const Waypoint w = ReadWaypoint(RecordBase(), WaypointNames().entries[i].value);
        EXPECT_EQ(w.position, (Position{50 * 36000 + 600, 11 * 36000}));
        EXPECT_EQ(w.elevation, 500);
    });
    ASSERT_TRUE(AllocateMemoryBlock());
    keyscript::Run(next);
}

// A damaged state: the message on the screen and on standard error, the file kept aside, and a
// fresh start.
TEST_F(KeptState, DamagedStateIsKeptAsideAndTheUnitStartsFresh) {
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>& bytes);
        const char* box;
    };
    const Case cases[] = {
        {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() - 7); },
         "Saved state is cut short: not loaded"},
        {"bit_flipped", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 0x10; },
         "Saved state is corrupt: not loaded"},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "Saved state is empty: not loaded"},
        {"header_only", [](std::vector<uint8_t>& b) { b.resize(11); },
         "Saved state is cut short: not loaded"},
        {"other_version", [](std::vector<uint8_t>& b) { b[8] = 3; },
         "Saved state is of another version: not loaded"},
        {"not_ours",
         [](std::vector<uint8_t>& b) {
             b.assign({'h', 'e', 'l', 'l', 'o'});
         },
         "Saved state is not a state file: not loaded"},
        {"longer", [](std::vector<uint8_t>& b) { b.push_back(0); },
         "Saved state is corrupt: not loaded"},
    };
    // A good state with dUTC +5, made by a first run.
    const std::string source = scratch.Sub("damaged_source");
    gCheck = [](int pass) {
        if (pass == 20) loggerRecords[kLogUtcOffset].value = 5;
    };
    Run(source, "21 off\n");
    const std::vector<uint8_t> good = FileBytes(source + "/" + kStateFileName);
    ASSERT_GT(good.size(), kStateHeaderSize);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = scratch.Sub(std::string("damaged_") + c.name);
        const std::string path = dir + "/" + kStateFileName;
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        PutBytes(path, bad);
        gBoxes.clear();
        int32_t utc = 99;
        gCheck = [&](int pass) {
            if (pass == 15) utc = loggerRecords[kLogUtcOffset].value;
        };
        ::testing::internal::CaptureStderr();
        Run(dir, "16 off\n");
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(std::find(gBoxes.begin(), gBoxes.end(), c.box), gBoxes.end());
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_NE(err.find("starting fresh"), std::string::npos) << err;
        EXPECT_EQ(utc, 0);                          // fresh
        EXPECT_EQ(FileBytes(path + ".bad-1"), bad); // kept aside as it was
        // The run's own writes made a new, good state.
        std::vector<uint8_t> payload;
        EXPECT_EQ(ReadStateFile(path, payload), StateFileResult::Ok);
    }
}

// A payload that passes the checksum but is not well formed changes nothing.
TEST(StatePayload, MalformedPayloadIsRefusedWhole) {
    ASSERT_TRUE(ResetUnit());
    std::vector<uint8_t> payload = EncodeState();
    ASSERT_TRUE(ApplyStatePayload(payload));
    for (size_t cut : {size_t{0}, size_t{3}, payload.size() / 2, payload.size() - 1}) {
        std::vector<uint8_t> part(payload.begin(), payload.begin() + static_cast<long>(cut));
        EXPECT_FALSE(ApplyStatePayload(part)) << cut;
    }
    std::vector<uint8_t> longer = payload;
    longer.push_back(0);
    EXPECT_FALSE(ApplyStatePayload(longer));
    std::vector<uint8_t> huge = payload;
    huge[0] = 0xFF; // a table count no build has
    EXPECT_FALSE(ApplyStatePayload(huge));
}

// A kept task whose zone is wider than a task takes (a crafted state: a turnpoint of 20 000 km,
// which made the task's box the whole world and every start slow) is left out, nothing of it is
// stored, and the rest of the state is loaded.
TEST(StateTasks, KeptTaskWithAWorldWideZoneIsLeftOut) {
    GUI_Init();
    ASSERT_TRUE(ResetUnit());
    auto point = [](int32_t kind, Position at, int32_t r1, int32_t r2) {
        EditPoint e;
        e.kind = kind;
        e.position = at;
        e.param1 = r1;
        e.param2 = r2;
        return e;
    };
    TaskDraft d;
    d.name = "Wide";
    d.startMaxHeight = 1500;
    d.finishMaxHeight = 2000;
    d.points = {point(kPointCircle, Position{1790000, 430000}, 300, 0),
                point(kPointTurnpoint, Position{1800000, 440000}, 4321, 4321),
                point(kPointCircle, Position{1790000, 430000}, 300, 0)};
    d.pointNames = {"My start", "Wide TP", "My finish"};
    ASSERT_EQ(SavePilotTask(d, kNoRecord).refusal, TaskRefusal::None);
    config2Records[kAudioLow].value = -30;
    std::vector<uint8_t> payload = EncodeState();
    // The turnpoint's two radii, 43.21 km, become 20 000 km.
    const uint8_t radius[4] = {0xE1, 0x10, 0, 0};
    const uint8_t world[4] = {0x80, 0x84, 0x1E, 0};
    int patched = 0;
    for (auto at = payload.begin();
         (at = std::search(at, payload.end(), radius, radius + 4)) != payload.end(); ++patched)
        at = std::copy(world, world + 4, at);
    ASSERT_EQ(patched, 2);

    ASSERT_TRUE(ResetUnit());
    config2Records[kAudioLow].value = 0;
    const uint32_t written = RecordArea().writeOffset;
    ::testing::internal::CaptureStderr();
    const bool applied = ApplyStatePayload(payload);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(applied);
    EXPECT_EQ(FindName(TaskNames(), "Wide"), -1);
    EXPECT_EQ(config2Records[kAudioLow].value, -30);
    EXPECT_EQ(RecordArea().writeOffset, written); // not a record of the task
    EXPECT_LE(TaskTable().cells.size(), 4u);
    EXPECT_LE(TurnpointDatabase().cells.size(), 4u);
    EXPECT_NE(err.find("kept task \"Wide\" left out"), std::string::npos) << err;
}

// --- the data file changes between runs -------------------------------------------------------

TEST(StatePoints, OwnPointsAndDeletionsOutliveAChangedDataFile) {
    const std::string first = "\"Alpha\",,,5000.000N,00800.000E,100m,1,,,,\n"
                              "\"Bravo\",,,5010.000N,00800.000E,100m,1,,,,\n"
                              "\"Charlie\",,,5020.000N,00800.000E,100m,5,090,800m,,\n";
    const std::string header = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n";
    const nxtest::TestDir scratch;
    ASSERT_TRUE(ResetUnit());
    SetImportReporter(ImportReporter{});
    ImportFile(scratch.Write("v1.cup", header + first), kWaypointFileType, false, false);
    // The pilot deletes Bravo, changes Charlie and creates Delta, through the catalogue.
    const auto at = [](const NameList& l, const char* n) {
        return l.entries[FindName(l, n)].value;
    };
    ASSERT_TRUE(DeletePilotPoint(PointType::Waypoint, at(WaypointNames(), "Bravo")));
    Airfield charlie = ReadAirfield(RecordBase(), at(AirfieldNames(), "Charlie"));
    charlie.elevation = 222;
    ASSERT_EQ(SavePilotPoint(PointType::Airfield, charlie, at(AirfieldNames(), "Charlie")).refusal,
              PointRefusal::None);
    ASSERT_EQ(
        SavePilotPoint(PointType::Waypoint,
                       Airfield(Waypoint(Position{1900000, 300000}, 5, 0, "Delta", ""), 0, 0, 0, 0),
                       kNoRecord)
            .refusal,
        PointRefusal::None);
    BuildTaskNameList();
    TaskDraft kept;
    kept.name = "Kept task";
    kept.finishMinHeight = 0;
    kept.finishMaxHeight = 2000;
    for (int kind : {int{kPointCircle}, int{kPointTurnpoint}, int{kPointLine}}) {
        EditPoint e;
        e.kind = kind;
        e.param1 = kind == kPointLine ? 200 : 300;
        e.position = Position{1790000 + 1000 * kind, 430000};
        kept.points.push_back(e);
        kept.pointNames.push_back("P" + std::to_string(kind));
    }
    ASSERT_EQ(SavePilotTask(kept, kNoRecord).refusal, TaskRefusal::None);
    const std::vector<uint8_t> payload = EncodeState();

    // The next run: the file lost Alpha and gained Echo; Bravo and Charlie are unchanged.
    ASSERT_TRUE(ResetUnit());
    SetImportReporter(ImportReporter{});
    const std::string second = "\"Bravo\",,,5010.000N,00800.000E,100m,1,,,,\n"
                               "\"Charlie\",,,5020.000N,00800.000E,100m,5,090,800m,,\n"
                               "\"Echo\",,,5030.000N,00800.000E,100m,1,,,,\n";
    ImportFile(scratch.Write("v2.cup", header + second), kWaypointFileType, false, false);
    ASSERT_TRUE(ApplyStatePayload(payload));
    std::vector<std::string> names;
    for (const NameEntry& e : PointNames().entries) names.push_back(e.name);
    // Alpha went with the file, Bravo stays deleted, Charlie is the pilot's version only, Delta
    // is his, Echo is the file's new point.
    EXPECT_EQ(names, (std::vector<std::string>{"Charlie", "Delta", "Echo"}));
    EXPECT_EQ(ReadAirfield(RecordBase(), at(AirfieldNames(), "Charlie")).elevation, 222);
    EXPECT_GE(FindName(TaskNames(), "Kept task"), 0);
}

// --- killed while writing ---------------------------------------------------------------------

// The program is killed (SIGKILL) at every step of its state writes: the writer stops itself
// before step N (NX320_STATE_WRITE_STOP_AT), the test sees it stopped and kills it there. After
// every kill the state loads whole.
TEST(StateKill, KillAtAnyMomentLeavesAWholeState) {
    const nxtest::TestDir scratch;
    const std::string dir = scratch.Sub("state");
    const std::string script = scratch.Write("kill_script.txt", [] {
        std::string s;
        // Menu and Main over and over: every close writes the state. (The first presses close
        // the start-up reports.) Whatever the moment of the kill, the checksum proves the file
        // whole: a mix of two writes, or a cut one, would not load.
        for (int pass = 20; pass < 200; pass += 2) s += Key(pass, 1) + Key(pass + 1, 1);
        return s + "201 off\n";
    }());
    const std::string data = std::string(NX_SOURCE_DIR) + "/data";
    // Runs the program; with a step, kills it where it stopped itself before that step. Answers
    // the status it ended with.
    auto run = [&](long step) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (step > 0) setenv("NX320_STATE_WRITE_STOP_AT", std::to_string(step).c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(NX_BINARY, NX_BINARY, "--headless", "--script", script.c_str(), "--data",
                  data.c_str(), "--state", dir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Stopped or ended, within a generous minute.
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (waitpid(pid, &status, WUNTRACED | WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the program neither stopped nor ended (step " << step << ")";
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (WIFSTOPPED(status)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        return status;
    };
    // A whole first run leaves a state.
    const int status = run(0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<uint8_t> payload;
    ASSERT_EQ(ReadStateFile(dir + "/" + kStateFileName, payload), StateFileResult::Ok);

    // Every step of the first two writes of a run and the first of the third (a write has nine:
    // the temporary file opened, four pieces, flushed, closed, renamed, the folder flushed).
    int midWrite = 0;
    for (long step = 1; step <= 19; ++step) {
        const int s = run(step);
        EXPECT_TRUE(WIFSIGNALED(s) && WTERMSIG(s) == SIGKILL) << "step " << step << ": " << s;
        // A temporary file left behind: the kill came while a state was being written.
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().rfind(kStateTempName, 0) != 0) continue;
            ++midWrite;
            fs::remove(entry.path());
        }
        const StateFileResult r = ReadStateFile(dir + "/" + kStateFileName, payload);
        EXPECT_EQ(r, StateFileResult::Ok) << "killed before step " << step;
        ASSERT_TRUE(ResetUnit());
        EXPECT_TRUE(ApplyStatePayload(payload)) << "killed before step " << step;
        ASSERT_FALSE(fs::exists(dir + "/" + kStateFileName + ".bad-1"));
    }
    // Before the open and before the folder's flush (after the rename) no temporary file is
    // there; at the other seven steps of each write it is left behind.
    EXPECT_EQ(midWrite, 7 * 2);
}

} // namespace
