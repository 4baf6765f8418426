// Task records, the task store with its name list, the active task and the area target table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/UnitReset.h"
#include "nav/Geodesy.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskStore.h"
#include "task/TaskZone.h"

namespace {

// Takes tasks from a value in memory to a stored record, on to the flat run of points being flown,
// and through deletion. Zones and point lists are stored first, because a task holds their handles
// and takes its bounds from them. SaveTask then writes the record, claims a table slot and adds a
// name entry, and ActivateTask turns the record's handle into the active run. These steps share
// global state, so the fixture resets it before each test. Other tests check TaskRun's distance,
// speed and limit arithmetic on its own, and the ring of area targets that activation reads.
constexpr Position kLine{1788480, 436248};

// The helpers build from the bottom up: points are stored, then the list that holds their handles,
// then the task that holds the list's handle. A handle is an offset from RecordBase(), so it means
// nothing once the unit has been reset.
class TaskStoreTest : public ::testing::Test {
protected:
    // Order matters. ResetTargetTable works on the attached block, so the attach comes first; it
    // also undoes the detached state that the last test leaves behind. The name list is built
    // after the reset so that it starts without names from an earlier test. A failed ASSERT here
    // makes gtest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(ResetUnit());
        AttachTargetTable(TargetTableBlock());
        ResetTargetTable();
        BuildTaskNameList();
    }

    static uint32_t Line(const std::string& name = "line") {
        return StoreZone(LineZone(kLine.lat, kLine.lon, 405, 20000, 500, name));
    }

    static uint32_t Turnpoint(int32_t lat, int32_t lon, const std::string& name = "tp") {
        return StoreTurnpoint(TurnpointZone(name, lat, lon, 50, 500, 9000, 0));
    }

    static uint32_t Turnpoints(const std::vector<uint32_t>& handles) {
        TurnpointList list(StoreMemoryBase());
        for (uint32_t h : handles) list.append(h);
        return StorePointList(list);
    }

    // An area list of n circle areas on a row east of the line.
    static uint32_t Areas(int n) {
        AreaList list(StoreMemoryBase());
        for (int i = 0; i < n; ++i) {
            list.append(StoreTaskArea(
                CircleArea("area " + std::to_string(i), 1790000, 440000 + 3000 * i, 300)));
        }
        return StorePointList(list);
    }

    // Builds the value without storing it. The zones and the list must already be stored, since
    // the bounds are ready as soon as the task is constructed. The fixed limits are time limit
    // 200, start ceiling 1000, finish floor 100, finish ceiling 200 and flag 1.
    static Task MakeTask(int32_t kind, uint32_t start, uint32_t finish, uint32_t list,
                         const std::string& name) {
        return Task(kind, StoreMemoryBase(), start, finish, list, name, 200, 1000, 100, 200, 1);
    }

    // A stored racing task from the line around one turnpoint and back.
    static TaskStoreOutcome SaveRace(const std::string& name, uint32_t line) {
        // Each call stores its own turnpoint and list, so two races made here share nothing but
        // the line passed in.
        const uint32_t list = Turnpoints({Turnpoint(1786480, 437448)});
        return SaveTask(MakeTask(kTaskRacing, line, line, list, name));
    }
};

// --- the task record
// ------------------------------------------------------------------------------

TEST_F(TaskStoreTest, RecordHoldsTheLimitsAndReadsBack) {
    // Stores one task and checks it twice: byte by byte against the record layout, then through
    // the readers. The byte checks catch a layout change that writer and reader make together,
    // which a round trip alone would let pass.
    const uint32_t line = Line();
    const uint32_t finish = StoreZone(CircleZone(1784000, 436348, 430, 300, "finish"));
    const uint32_t list = Areas(2);
    const Task task = MakeTask(kTaskSaa, line, finish, list, "area task");
    const TaskStoreOutcome out = StoreTask(task);
    ASSERT_EQ(out.result, TaskResult::Ok);
    const uint8_t* r = RecordBase() + out.handle;
    // Bytes 13-28: start hmax 1000, finish hmin 100, finish hmax 200, time limit 200.
    const std::vector<uint8_t> limits(r + 13, r + 29);
    // Multi-byte values are little-endian: 1000 is 0x03E8 and is stored as E8 03 00 00.
    EXPECT_EQ(limits,
              (std::vector<uint8_t>{0xE8, 0x03, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 200, 0, 0, 0}));
    // Byte 0 is the kind, byte 49 the flag and byte 50 the name length. The name's characters
    // follow from byte 51; "area task" has 9.
    EXPECT_EQ(r[0], kTaskSaa);
    EXPECT_EQ(r[49], 1);
    EXPECT_EQ(r[50], 9);
    EXPECT_EQ(r[51], 'a');
    // The 32-bit fields start at byte 1, directly after the one-byte kind, so they are not aligned
    // and are read by byte offset with LoadU32. The casts compare signed coordinates as raw words.
    const struct {
        uint32_t at, value;
    } words[] = {
        {1, kRecordAreaStart},
        {5, line},
        {9, finish},
        {29, list},
        {33, static_cast<uint32_t>(task.bounds.north)},
        {37, static_cast<uint32_t>(task.bounds.west)},
        {41, static_cast<uint32_t>(task.bounds.south)},
        {45, static_cast<uint32_t>(task.bounds.east)},
    };
    for (const auto& w : words) EXPECT_EQ(LoadU32(r, w.at), w.value) << "byte " << w.at;
    // The size is 51 fixed bytes plus the name, here 60 in all.
    EXPECT_EQ(TaskRecordSize(RecordBase(), out.handle), 51u + 9u);

    const Task back = ReadTask(RecordBase(), out.handle);
    EXPECT_EQ(back.kind, kTaskSaa);
    EXPECT_EQ(back.startZone, line);
    EXPECT_EQ(back.finishZone, finish);
    EXPECT_EQ(back.pointList, list);
    EXPECT_EQ(back.memoryBase, kRecordAreaStart);
    EXPECT_EQ(back.name, "area task");
    EXPECT_EQ(back.timeLimit, 200);
    EXPECT_EQ(back.startMaxHeight, 1000);
    EXPECT_EQ(back.finishMinHeight, 100);
    EXPECT_EQ(back.finishMaxHeight, 200);
    EXPECT_EQ(back.flag, 1);
    EXPECT_EQ(TaskBounds(RecordBase(), out.handle), back.bounds);
    EXPECT_EQ(TaskListRef(RecordBase(), out.handle).pointList, list);
}

TEST_F(TaskStoreTest, BoundsRunFromTheLineToADistantTurnpointsPosition) {
    const uint32_t line = Line();
    const Position far{1850000, 480000}; // some 130 km north-east
    const uint32_t list = Turnpoints({Turnpoint(far.lat, far.lon)});
    const Task task = MakeTask(kTaskRacing, line, line, list, "far");
    // The far turnpoint lies north and east of the line, so it sets those two edges, while the
    // line's own box keeps the west and south ones.
    const Bounds lineBox = ZoneBounds(RecordBase(), line);
    // The turnpoint adds its position, not its 5-km sector.
    EXPECT_EQ(task.bounds, (Bounds{far.lat, lineBox.west, lineBox.south, far.lon}));

    const TaskStoreOutcome out = StoreTask(task);
    ASSERT_EQ(out.result, TaskResult::Ok);
    EXPECT_TRUE(ContainsRecord(TaskTable(), out.handle));
    // A stored task is indexed under the cells of its start and its turnpoint. The cell numbers
    // fit whole degrees at 36000 units per degree: the line gives 1788480 / 36000 = 49.68 and
    // 436248 / 36000 = 12.12, hence cell 49, 12.
    EXPECT_EQ(FindCell(TaskTable(), 49, 12).offsets.size(), 1u); // the line's cell
    EXPECT_EQ(FindCell(TaskTable(), 51, 13).offsets.size(), 1u); // the turnpoint's cell
}

// --- the active task --------------------------------------------------------------------------

TaskRun RunThrough(std::vector<Position> points) {
    // Reset comes first because it sets pointCount and clears old state; the points must be in
    // place before ComputeTotal sums the legs between them.
    TaskRun run;
    run.Reset(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) run.points[i] = points[i];
    run.ComputeTotal();
    return run;
}

TEST_F(TaskStoreTest, ResetAdvanceAndCurrentTargetAfterTheFinish) {
    TaskRun run;
    // Fills in start data so that Reset has something to clear.
    run.RecordStart(1023, 950, 120);
    run.Reset(5);
    EXPECT_EQ(run.pointCount, 5);
    EXPECT_EQ(run.targetIndex, 0);
    EXPECT_EQ(run.startTime, kTimeNotSet);
    EXPECT_EQ(run.finishTime, kTimeNotSet);
    EXPECT_EQ(run.startAltitude, 0);
    for (int i = 0; i < 5; ++i) run.points[i] = Position{1780000 + 1000 * i, 430000};

    for (int i = 1; i <= 5; ++i) EXPECT_EQ(run.Advance(), i);
    EXPECT_EQ(run.Advance(), 5); // past the finish the index stays at pointCount
    // With the index at 5, one past the last point, CurrentTarget returns the finish and also
    // moves targetIndex back to 4. The call changes the run, so the order of these two checks
    // matters.
    EXPECT_EQ(run.CurrentTarget(), run.points[4]);
    EXPECT_EQ(run.targetIndex, 4);
}

TEST_F(TaskStoreTest, SetTargetSumsTheLegsBeforeTheTarget) {
    // The corners of a box, flown as three legs: north, east, then south.
    const Position a{1780000, 430000}, b{1790000, 430000}, c{1790000, 440000}, d{1780000, 440000};
    TaskRun run = RunThrough({a, b, c, d});
    const double ab = Distance(a, b), bc = Distance(b, c), cd = Distance(c, d);
    EXPECT_NEAR(run.totalDistance, ab + bc + cd, 1e-3);

    run.SetTarget(0);
    EXPECT_EQ(run.doneDistance, 0.0f);
    EXPECT_EQ(run.legDistance, 0.0f);
    // doneDistance counts the legs completed before the target, and legDistance is the leg that
    // leads to it. For target 1 nothing is done and the leg is ab; for target 3 ab and bc are done
    // and the leg is cd.
    run.SetTarget(1);
    EXPECT_EQ(run.targetIndex, 1);
    EXPECT_EQ(run.doneDistance, 0.0f);
    EXPECT_NEAR(run.legDistance, ab, 1e-4);
    run.SetTarget(3);
    EXPECT_NEAR(run.doneDistance, ab + bc, 1e-3);
    EXPECT_NEAR(run.legDistance, cd, 1e-4);
    // An index equal to pointCount means the task is finished, the same value Advance stops at.
    run.SetTarget(4); // completed: no leg
    EXPECT_EQ(run.legDistance, 0.0f);
}

TEST_F(TaskStoreTest, AverageSpeedAndRemainingTimeNeedEnoughFlight) {
    // A result of -1 means that no value can be given yet. Speed is flown distance over time, 40 /
    // 0.5 = 80, and remaining time is the rest at that speed, (100 - 40) / 80 = 0.75 h. Remaining
    // time asks for more than speed does: 30 km in 0.15 h gives 200 km/h but no estimate.
    struct Case {
        float hours, flown, total;
        double speed, remaining;
    } cases[] = {
        {0.05f, 40.0f, 100.0f, -1.0, -1.0},  // too early for either
        {0.15f, 30.0f, 100.0f, 200.0, -1.0}, //
        {0.5f, 40.0f, 100.0f, 80.0, 0.75},   //
        {0.5f, 9.9f, 100.0f, 19.8, -1.0},    // too little distance made good
        {0.0f, 0.0f, 100.0f, -1.0, -1.0},    //
        {-3.0f, 20.0f, 100.0f, -1.0, -1.0},  // no clock in this build: negative time
    };
    for (const Case& c : cases) {
        TaskRun run;
        // The fields are set directly, so the results depend on neither a clock nor a flown track.
        run.elapsedHours = c.hours;
        run.flownDistance = c.flown;
        run.totalDistance = c.total;
        EXPECT_NEAR(run.AverageSpeed(), c.speed, 1e-4) << c.hours << " h, " << c.flown << " km";
        EXPECT_NEAR(run.RemainingTime(), c.remaining, 1e-4) << c.hours << " h, " << c.flown;
    }
}

TEST_F(TaskStoreTest, StartAndFinishLimits) {
    TaskRun run;
    // The start has a ceiling of 1000, and a start at exactly 1000 still counts. The finish must
    // lie in a band: its floor of 100 is included, and 201 is above its ceiling.
    run.SetLimits(1000, 405, 100, 200, kTaskRacing, 0);
    EXPECT_TRUE(run.StartValid(950));
    EXPECT_TRUE(run.StartValid(1000));
    EXPECT_FALSE(run.StartValid(1001));
    EXPECT_TRUE(run.FinishValid(150));
    EXPECT_TRUE(run.FinishValid(100));
    EXPECT_FALSE(run.FinishValid(201));
    // The same heights now fail under tighter limits: 950 is above 900, and 150 is below 160.
    run.SetLimits(900, 405, 160, 200, kTaskRacing, 0);
    EXPECT_FALSE(run.StartValid(950));
    EXPECT_FALSE(run.FinishValid(150));
}

TEST_F(TaskStoreTest, ActivateBuildsTheFlatTask) {
    const uint32_t line = Line();
    const uint32_t finish = StoreZone(CircleZone(1784000, 436348, 430, 300, "finish"));
    const uint32_t t1 = Turnpoint(1786480, 437448, "one");
    const uint32_t t2 = Turnpoint(1783480, 431140, "two");
    const uint32_t list = Turnpoints({t1, t2});
    const TaskStoreOutcome out = SaveTask(MakeTask(kTaskScc, line, finish, list, "scc"));
    ASSERT_EQ(out.result, TaskResult::Ok);

    // Leaves start data in the active run, so the check on startTime below proves that activation
    // clears it.
    ActiveTask().RecordStart(1023, 950, 120);
    ASSERT_EQ(ActivateTask(out.handle), TaskResult::Ok);
    const TaskRun& run = ActiveTask();
    // Start, two turnpoints and finish make 4 points, in flying order. The zones shrink to their
    // positions here; the finish zone's elevation, 430, is carried over separately.
    EXPECT_EQ(run.pointCount, 4);
    EXPECT_EQ(run.startTime, kTimeNotSet);
    EXPECT_EQ(run.points[0], kLine);
    EXPECT_EQ(run.points[1], (Position{1786480, 437448}));
    EXPECT_EQ(run.points[2], (Position{1783480, 431140}));
    EXPECT_EQ(run.points[3], (Position{1784000, 436348}));
    EXPECT_EQ(run.finishElevation, 430);
    EXPECT_EQ(run.startMaxHeight, 1000);
    EXPECT_EQ(run.kind, static_cast<uint32_t>(kTaskScc));
    EXPECT_NEAR(run.totalDistance,
                Distance(run.points[0], run.points[1]) + Distance(run.points[1], run.points[2]) +
                    Distance(run.points[2], run.points[3]),
                1e-3);
    // A turnpoint task fills the turnpoint list and leaves the area list empty. The original
    // handles stay available beside the flat points.
    EXPECT_EQ(ActiveTurnpointList().handles, (std::vector<uint32_t>{t1, t2}));
    EXPECT_EQ(ActiveAreaList().count(), 0u);
    EXPECT_EQ(ActiveRefs().taskHandle, out.handle);
    EXPECT_EQ(ActiveRefs().startZone, line);
    EXPECT_EQ(ActiveRefs().finishZone, finish);
}

TEST_F(TaskStoreTest, AreaTaskFliesToItsStoredTargets) {
    const uint32_t line = Line();
    const uint32_t list = Areas(2);
    const TaskStoreOutcome out = SaveTask(MakeTask(kTaskDaa, line, line, list, "daa"));
    ASSERT_EQ(out.result, TaskResult::Ok);

    // Without an entry: the areas' reference points.
    ASSERT_EQ(ActivateTask(out.handle), TaskResult::Ok);
    EXPECT_EQ(ActiveTask().points[1], (Position{1790000, 440000}));
    EXPECT_EQ(ActiveTask().points[2], (Position{1790000, 443000}));
    EXPECT_EQ(ActiveAreaList().count(), 2u);

    AreaTargets picked;
    // Targets are filed under the task's handle, which is how activation finds them. Index 0
    // belongs to the first area and so becomes point 1, after the start.
    picked.task = out.handle;
    picked.targets[0] = Position{1790500, 440100};
    picked.targets[1] = Position{1789500, 443200};
    StoreTargets(picked);
    // Activated again so that the run is built from the stored targets.
    ASSERT_EQ(ActivateTask(out.handle), TaskResult::Ok);
    EXPECT_EQ(ActiveTask().points[1], picked.targets[0]);
    EXPECT_EQ(ActiveTask().points[2], picked.targets[1]);
    EXPECT_EQ(ActiveTask().points[3], kLine);
}

// --- the task store
// -------------------------------------------------------------------------------

TEST_F(TaskStoreTest, DeletingATaskKeepsTheLineASecondTaskUses) {
    const uint32_t line = Line();
    const TaskStoreOutcome first = SaveRace("first", line);
    const TaskStoreOutcome second = SaveRace("second", line);
    ASSERT_EQ(first.result, TaskResult::Ok);
    ASSERT_EQ(second.result, TaskResult::Ok);
    ASSERT_EQ(TaskNames().entries.size(), 2u);
    // Read before the deletion, while the first task is still a stored record.
    const uint32_t firstList = TaskListRef(RecordBase(), first.handle).pointList;

    // DeleteTask takes an index into the name list, not a slot or a handle, so FindValue first
    // looks up the entry that carries this slot.
    ASSERT_TRUE(DeleteTask(FindValue(TaskNames(), first.slot)));
    EXPECT_EQ(TaskNames().entries.size(), 1u);
    EXPECT_EQ(TaskNames().entries[0].name, "second");
    // Deletion frees the task's slot and drops the list that no other task uses. The line stays,
    // because the second task still starts and finishes on it.
    EXPECT_EQ(TaskTable().slots[first.slot], kFreeSlot);
    EXPECT_FALSE(ContainsRecord(TaskTable(), first.handle));
    EXPECT_FALSE(ContainsRecord(PointListDatabase(), firstList));
    EXPECT_TRUE(ContainsRecord(ZoneDatabase(), line));

    // The second task is now the sole name entry, hence index 0. Activating it proves that the
    // line can still be read, as point 0 and again as the finish.
    ASSERT_EQ(ActivateTask(TaskHandleAt(0)), TaskResult::Ok);
    EXPECT_EQ(ActiveTask().points[0], kLine);
    EXPECT_EQ(ActiveTask().points[2], kLine);
    // The deleted task is gone for good: it cannot be activated, and a rebuilt list omits it.
    EXPECT_EQ(ActivateTask(first.handle), TaskResult::NotATask);
    BuildTaskNameList();
    EXPECT_EQ(TaskNames().entries.size(), 1u);
    EXPECT_FALSE(DeleteTask(5));
}

TEST_F(TaskStoreTest, AListTwoTasksShareStaysWhenOneIsDeleted) {
    const uint32_t line = Line();
    const uint32_t list = Turnpoints({Turnpoint(1786480, 437448)});
    const TaskStoreOutcome a = SaveTask(MakeTask(kTaskRacing, line, line, list, "a"));
    // The second task has another kind but holds the same list handle, so deleting the first must
    // not remove the list.
    const TaskStoreOutcome b = SaveTask(MakeTask(kTaskScc, line, line, list, "b"));
    ASSERT_TRUE(DeleteTask(FindValue(TaskNames(), a.slot)));
    EXPECT_TRUE(ContainsRecord(PointListDatabase(), list));
    EXPECT_EQ(ActivateTask(b.handle), TaskResult::Ok);
}

TEST_F(TaskStoreTest, AFullTableRefusesTheTaskWithoutANameEntry) {
    const uint32_t line = Line();
    const uint32_t list = Turnpoints({Turnpoint(1786480, 437448)});
    // Slots are handed out in ascending order from an empty table, so the i-th task lands in slot
    // i. One shared line and list serve them all, which leaves the task table as the part that
    // fills up.
    for (int i = 0; i < kSlotCount; ++i) {
        const TaskStoreOutcome out =
            SaveTask(MakeTask(kTaskRacing, line, line, list, "task " + std::to_string(i)));
        ASSERT_EQ(out.result, TaskResult::Ok);
        EXPECT_EQ(out.slot, i);
    }
    // The write offset must not move on a refusal: the free slot is checked before anything is
    // written, so a full table costs no record space.
    const uint32_t written = RecordArea().writeOffset;
    const TaskStoreOutcome refused = SaveTask(MakeTask(kTaskRacing, line, line, list, "one more"));
    EXPECT_EQ(refused.result, TaskResult::NoFreeSlot);
    EXPECT_EQ(refused.slot, -1);
    EXPECT_EQ(refused.nameIndex, -1);
    EXPECT_EQ(TaskNames().entries.size(), 50u);
    EXPECT_EQ(RecordArea().writeOffset, written);

    // Deleting one frees its slot for the next.
    ASSERT_TRUE(DeleteTask(0));
    const TaskStoreOutcome again = SaveTask(MakeTask(kTaskRacing, line, line, list, "one more"));
    EXPECT_EQ(again.result, TaskResult::Ok);
    EXPECT_EQ(TaskNames().entries.size(), 50u);
}

TEST_F(TaskStoreTest, TasksBeyondTheLimitsAreNeitherStoredNorActivated) {
    const uint32_t line = Line();
    std::vector<uint32_t> many;
    // Turnpoints may number 28, since start and finish bring the run to 30 points. Storing the
    // list of 29 works; it is the task that gets refused.
    for (int i = 0; i < 29; ++i) many.push_back(Turnpoint(1786480, 437448 + 100 * i));
    const uint32_t list29 = Turnpoints(many);
    many.pop_back();
    const uint32_t list28 = Turnpoints(many);
    // Each limit is tried at its last accepted value and one above: 28 and 29 turnpoints, 5 and 6
    // areas. The lists are stored while this array is built, so the write offset taken inside the
    // loop measures SaveTask alone.
    struct Case {
        int32_t kind;
        uint32_t list;
        TaskResult result;
    } cases[] = {
        {kTaskRacing, list28, TaskResult::Ok},
        {kTaskRacing, list29, TaskResult::TooManyPoints},
        {kTaskSaa, Areas(5), TaskResult::Ok},
        {kTaskDaa, Areas(6), TaskResult::TooManyAreas},
        {kTaskSaa, list28, TaskResult::BadList},      // an area task needs an area list
        {kTaskRacing, Areas(2), TaskResult::BadList}, // and a racing task a turnpoint list
        {kTaskRacing, kNoRecord, TaskResult::BadList},
    };
    for (const Case& c : cases) {
        const uint32_t written = RecordArea().writeOffset;
        const TaskStoreOutcome out = SaveTask(MakeTask(c.kind, line, line, c.list, "t"));
        EXPECT_EQ(out.result, c.result) << c.kind << " " << c.list;
        if (out.result == TaskResult::Ok) {
            EXPECT_EQ(ActivateTask(out.handle), TaskResult::Ok);
            EXPECT_EQ(ActiveTask().pointCount, ListCount(RecordBase(), c.list) + 2);
            // The deletion is needed for the next round: all cases use the name "t", and a name
            // still in the list would be refused as taken.
            ASSERT_TRUE(DeleteTask(out.nameIndex));
        } else {
            EXPECT_EQ(RecordArea().writeOffset, written);
            EXPECT_TRUE(TaskNames().entries.empty());
        }
    }
    EXPECT_EQ(SaveTask(MakeTask(kTaskRacing, kNoRecord, line, list28, "t")).result,
              TaskResult::BadZone);
    // A task area has a valid handle too, but it is not a zone and cannot serve as a finish.
    const uint32_t area = StoreTaskArea(CircleArea("area", kLine.lat, kLine.lon, 300));
    EXPECT_EQ(SaveTask(MakeTask(kTaskRacing, line, area, list28, "t")).result, TaskResult::BadZone);

    // A record that bypassed the store's checks is still refused on activation, and the active
    // task stays as it was.
    ASSERT_EQ(SaveRace("race", line).result, TaskResult::Ok);
    ASSERT_EQ(ActivateTask(TaskHandleAt(0)), TaskResult::Ok);
    // A copy, so that a later change to the active run would show up in the comparison.
    const TaskRun before = ActiveTask();
    // Writes the record by hand: empty the page buffer of leftovers, serialize the task into it,
    // then flush it to the record area to get a handle.
    DiscardPageBuffer(StorePageBuffer());
    MakeTask(kTaskRacing, line, line, list29, "raw").Write(StorePageBuffer());
    const uint32_t raw = Flush(RecordArea());
    // Without a slot in the task table the handle would be refused as NotATask, and the point
    // limit would not be reached.
    ASSERT_GE(ClaimSlot(TaskTable(), raw), 0);
    EXPECT_EQ(ActivateTask(raw), TaskResult::TooManyPoints);
    EXPECT_EQ(ActiveTask().pointCount, before.pointCount);
    EXPECT_EQ(ActiveTask().points[1], before.points[1]);
    // Neither the "no record" value nor the handle of a stored zone passes as a task.
    EXPECT_EQ(ActivateTask(kNoRecord), TaskResult::NotATask);
    EXPECT_EQ(ActivateTask(line), TaskResult::NotATask);
}

TEST_F(TaskStoreTest, RefusedWritesAreReportedNotFatal) {
    const uint32_t line = Line();
    const uint32_t list = Turnpoints({Turnpoint(1786480, 437448)});
    ASSERT_EQ(SaveTask(MakeTask(kTaskRacing, line, line, list, "same")).result, TaskResult::Ok);
    // Names are unique: the second task is refused although its slot and record space are
    // available.
    EXPECT_EQ(SaveTask(MakeTask(kTaskRacing, line, line, list, "same")).result,
              TaskResult::NameTaken);
    EXPECT_EQ(TaskNames().entries.size(), 1u);

    // A record area with no room left.
    RecordArea().writeOffset = (kRecordAreaEnd - kRecordAreaStart) - 20;
    const TaskStoreOutcome out = SaveTask(MakeTask(kTaskRacing, line, line, list, "no room"));
    EXPECT_EQ(out.result, TaskResult::StoreFull);
    EXPECT_EQ(out.slot, -1);
    EXPECT_EQ(TaskNames().entries.size(), 1u);
    // Zones meet the same limit and report it through their handle; the 40-character name alone is
    // longer than the space left.
    EXPECT_EQ(StoreZone(LineZone(kLine.lat, kLine.lon, 0, 0, 500, std::string(40, 'z'))),
              kNoRecord);
}

// --- the area target table
// ------------------------------------------------------------------------

AreaTargets TargetsFor(uint32_t task, int32_t seed) {
    // Gives each target its own value, so a mixed-up index shows: with seed 7, target 4 is (11,
    // -11).
    AreaTargets t;
    t.task = task;
    for (int i = 0; i < kTargetsPerTask; ++i) t.targets[i] = Position{seed + i, -seed - i};
    return t;
}

TEST_F(TaskStoreTest, TargetTableIsARingOfSixEntries) {
    const uint8_t* block = TargetTableBlock();
    // Six new tasks fill slots 0 to 5 in order. Byte 576 of the block holds the slot to use next,
    // which is back at 0 after the sixth.
    for (uint32_t task = 100; task < 106; ++task)
        EXPECT_EQ(StoreTargets(TargetsFor(task, 1)), task - 100);
    EXPECT_EQ(block[576], 0); // the ring wrapped
    // A seventh task takes the slot of the task used six tasks before.
    EXPECT_EQ(StoreTargets(TargetsFor(106, 7)), 0);
    EXPECT_EQ(FindTargets(100), kNoTargetSlot);
    EXPECT_EQ(FindTargets(106), 0);
    EXPECT_EQ(ReadTargets(0).targets[4], (Position{11, -11}));
    EXPECT_EQ(block[576], 1);

    // Storing again for a task with an entry overwrites it and leaves the ring alone.
    EXPECT_EQ(StoreTargets(TargetsFor(103, 50)), 3);
    EXPECT_EQ(ReadTargets(3).targets[0], (Position{50, -50}));
    EXPECT_EQ(ReadTargets(3).task, 103u);
    EXPECT_EQ(TargetTable().nextSlot, 1);
    EXPECT_EQ(block[576], 1);
    // Even when the last lookup was made for another task.
    FindTargets(104);
    EXPECT_EQ(StoreTargets(TargetsFor(103, 60)), 3);
    EXPECT_EQ(ReadTargets(4).task, 104u);

    // A reset marks the entries free and sets their targets to (255, 255). A slot outside 0 to 5,
    // such as 9, reads as a free entry, and the free marker itself is refused as a task to store
    // under.
    ResetTargetTable();
    for (uint32_t task : {100u, 103u, 106u, 0u}) EXPECT_EQ(FindTargets(task), kNoTargetSlot);
    EXPECT_EQ(ReadTargets(2).task, kFreeTargetTask);
    EXPECT_EQ(ReadTargets(2).targets[0], (Position{255, 255}));
    EXPECT_EQ(ReadTargets(9).task, kFreeTargetTask);
    EXPECT_EQ(StoreTargets(TargetsFor(kFreeTargetTask, 1)), kNoTargetSlot);
}

TEST_F(TaskStoreTest, ValidationRepairsTheRingAndFreesEntriesOfLostTasks) {
    const uint32_t line = Line();
    const TaskStoreOutcome kept = SaveTask(MakeTask(kTaskSaa, line, line, Areas(1), "kept"));
    const TaskStoreOutcome lost = SaveTask(MakeTask(kTaskSaa, line, line, Areas(1), "lost"));
    StoreTargets(TargetsFor(kept.handle, 1));
    StoreTargets(TargetsFor(lost.handle, 2));
    // True means that nothing had to be repaired.
    EXPECT_TRUE(ValidateTargetTable(TaskTable()));

    ASSERT_TRUE(DeleteTask(FindValue(TaskNames(), lost.slot)));
    // Deleting the task left its targets in the table. Validation compares the entries with the
    // task table, frees the orphan and returns false to report the change; the second call below
    // finds nothing more to do.
    EXPECT_FALSE(ValidateTargetTable(TaskTable()));
    EXPECT_EQ(FindTargets(lost.handle), kNoTargetSlot);
    EXPECT_EQ(FindTargets(kept.handle), 0);
    EXPECT_TRUE(ValidateTargetTable(TaskTable()));

    // A stored ring position of 7 is reset to 0 and reported.
    uint8_t* block = TargetTableBlock();
    block[576] = 7;
    // Attaching reads the ring position from the block. Valid positions are 0 to 5, so 7 becomes 0
    // in memory, and the next validation still reports it once. The stored targets survive the
    // repair.
    AttachTargetTable(block);
    EXPECT_EQ(TargetTable().nextSlot, 0);
    EXPECT_FALSE(ValidateTargetTable(TaskTable()));
    EXPECT_EQ(block[576], 0);
    EXPECT_EQ(TargetTable().nextSlot, 0);
    EXPECT_EQ(FindTargets(kept.handle), 0);
    EXPECT_TRUE(ValidateTargetTable(TaskTable()));
}

TEST_F(TaskStoreTest, DetachedTargetTableFindsAndStoresNothing) {
    // With no block attached, lookups and stores return kNoTargetSlot, reads give a free entry and
    // a reset does nothing harmful. Validation returns false here as well, so false does not
    // always mean that an entry was repaired.
    AttachTargetTable(nullptr);
    EXPECT_EQ(FindTargets(1), kNoTargetSlot);
    EXPECT_EQ(StoreTargets(TargetsFor(1, 1)), kNoTargetSlot);
    EXPECT_FALSE(ValidateTargetTable(TaskTable()));
    ResetTargetTable();
    EXPECT_EQ(ReadTargets(0).task, kFreeTargetTask);
}

} // namespace
