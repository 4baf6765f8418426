// The editors' models without screens: the task draft read from the store, validated and
// committed, and the waypoint commit. Every refusal leaves the store byte-for-byte as it was; a
// commit writes the new records before it gives up the old ones.
#include "core/DemoData.h"
#include "core/UnitReset.h"
#include "nav/Geodesy.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskData.h"
#include "task/TaskEditor.h"
#include "task/TaskStore.h"
#include "tests/EditorInvariants.h"
#include "waypoints/PointEditor.h"
#include "waypoints/Waypoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

class EditorModel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ResetUnit());
        ASSERT_TRUE(BuildDemoData().complete);
        RebuildPointLists();
        BuildTaskNameList();
        AttachTargetTable(TargetTableBlock());
        SetCurrentTaskIndex(0);
        ASSERT_EQ(ActivateTask(TaskHandleAt(0)), TaskResult::Ok);
    }
    // Fills the record area until exactly `left` bytes are free.
    static void FillStore(uint32_t left) {
        const StoreArea& a = RecordArea();
        const std::string chunk(4000, 'x');
        for (uint32_t room = a.end - a.start - a.writeOffset; room > left;
             room = a.end - a.start - a.writeOffset) {
            PageBuffer& b = StorePageBuffer();
            DiscardPageBuffer(b);
            PutBytes(b, chunk.data(), std::min<uint32_t>(4000, room - left));
            ASSERT_NE(Flush(RecordArea()), kNoRecord);
        }
    }
};

TaskDraft NewRace(const std::string& name) {
    TaskDraft d;
    d.name = name;
    d.kind = kTaskRacing;
    d.startMaxHeight = 1000;
    d.finishMinHeight = 100;
    d.finishMaxHeight = 2000;
    const auto& points = PointNames().entries;
    for (int i = 0; i < 3; ++i) {
        EditPoint e;
        e.kind = i == 1 ? kPointTurnpoint : kPointLine;
        e.param1 = 50;
        e.position = ReadWaypointPosition(RecordBase(), points[static_cast<size_t>(i)].value);
        d.points.push_back(e);
        d.pointNames.push_back(points[static_cast<size_t>(i)].name);
    }
    return d;
}

// Each refusal: its reason, and nothing stored changed.
struct Refusal {
    const char* name;
    std::function<TaskDraft()> draft;
    bool replaceFirst;
    TaskRefusal expected;
};
class TaskCommitRefusals : public EditorModel, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TaskCommitRefusals, ChangeNothingStored) {
    TaskDraft d = GetParam().draft();
    editcheck::StoreImage before = editcheck::TakeStoreImage();
    uint32_t active = ActiveRefs().taskHandle;
    TaskCommit c = CommitTaskDraft(d, GetParam().replaceFirst ? TaskHandleAt(0) : kNoRecord);
    EXPECT_EQ(c.refusal, GetParam().expected);
    EXPECT_EQ(editcheck::StoreChange(before), "");
    EXPECT_EQ(ActiveRefs().taskHandle, active);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TaskCommitRefusals,
    ::testing::Values(Refusal{"NoName", [] { return NewRace(""); }, false, TaskRefusal::NoName},
                      Refusal{"NameOfAnotherTask", [] { return NewRace("Race arc 1 TP"); }, false,
                              TaskRefusal::NameTaken},
                      Refusal{"RenamedToAnotherTask",
                              [] {
                                  TaskDraft d = ReadTaskDraft(TaskHandleAt(0));
                                  d.name = "SCC 3 TPs";
                                  return d;
                              },
                              true, TaskRefusal::NameTaken},
                      Refusal{"Invalid",
                              [] {
                                  TaskDraft d = NewRace("x");
                                  d.points.pop_back();
                                  d.pointNames.pop_back();
                                  return d;
                              },
                              false, TaskRefusal::Invalid},
                      // A zone wider than a task takes: refused before a record is written.
                      Refusal{"TurnpointWiderThanATaskTakes",
                              [] {
                                  TaskDraft d = NewRace("x");
                                  d.points[1].param2 = kMaxZoneSize + 1;
                                  return d;
                              },
                              false, TaskRefusal::Invalid},
                      Refusal{"NegativeLine",
                              [] {
                                  TaskDraft d = NewRace("x");
                                  d.points[0].param1 = -1;
                                  return d;
                              },
                              false, TaskRefusal::Invalid}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(EditorModel, FullStoreRefusesBeforeWriting) {
    FillStore(60);
    TaskDraft d = NewRace("new");
    editcheck::StoreImage before = editcheck::TakeStoreImage();
    EXPECT_EQ(CommitTaskDraft(d, kNoRecord).refusal, TaskRefusal::NoRoom);
    EXPECT_EQ(editcheck::StoreChange(before), "");
}

TEST_F(EditorModel, FullTaskTableRefusesANewTask) {
    for (int i = 0; TaskNames().entries.size() < 50; ++i) {
        TaskDraft copy = ReadTaskDraft(TaskHandleAt(0));
        copy.name = "Copy " + std::to_string(i);
        ASSERT_EQ(CommitTaskDraft(copy, kNoRecord).refusal, TaskRefusal::None);
    }
    TaskDraft d = NewRace("new");
    editcheck::StoreImage before = editcheck::TakeStoreImage();
    EXPECT_EQ(CommitTaskDraft(d, kNoRecord).refusal, TaskRefusal::NoSlot);
    EXPECT_EQ(editcheck::StoreChange(before), "");
    // Replacing a task still works with every slot taken.
    TaskDraft again = ReadTaskDraft(TaskHandleAt(3));
    again.startMaxHeight += 100;
    TaskCommit c = CommitTaskDraft(again, TaskHandleAt(3));
    EXPECT_EQ(c.refusal, TaskRefusal::None);
    EXPECT_EQ(TaskNames().entries.size(), 50u);
    EXPECT_EQ(editcheck::NameListFault(), "");
}

// A draft read from the store and committed over its task: the same zones and list items, the
// old record gone, the name kept, the current task following it; the active task keeps its start
// and its targets.
TEST_F(EditorModel, RenamedActiveTaskKeepsItsZonesStartAndTargets) {
    const uint32_t old = TaskHandleAt(0);
    ASSERT_EQ(ActiveRefs().taskHandle, old);
    AreaTargets t;
    t.task = old;
    t.targets.fill(Position{100, 200});
    StoreTargets(t);
    ASSERT_EQ(ActivateTask(old), TaskResult::Ok);
    ActiveTask().RecordStart(1023, 1350, 120);
    TaskDraft d = ReadTaskDraft(old);
    std::vector<int32_t> states;
    for (const EditPoint& e : d.points) states.push_back(e.state);
    d.name = "Area task 2";
    EXPECT_FALSE(DraftChangesZones(d, old));
    TaskCommit c = CommitTaskDraft(d, old);
    ASSERT_EQ(c.refusal, TaskRefusal::None);
    EXPECT_TRUE(c.zonesKept);
    EXPECT_EQ(TaskIndexOf(old), -1);
    EXPECT_EQ(TaskHandleAt(c.nameIndex), c.handle);
    EXPECT_EQ(TaskNames().entries[static_cast<size_t>(c.nameIndex)].name, "Area task 2");
    EXPECT_EQ(TaskHandleAt(CurrentTaskIndex()), c.handle);
    TaskDraft back = ReadTaskDraft(c.handle);
    ASSERT_EQ(back.points.size(), states.size());
    for (size_t i = 0; i < states.size(); ++i) EXPECT_EQ(back.points[i].state, states[i]);
    EXPECT_EQ(ActiveRefs().taskHandle, c.handle);
    EXPECT_EQ(ActiveTask().startTime, 1023);
    ASSERT_NE(FindTargets(c.handle), kNoTargetSlot);
    EXPECT_EQ(ActiveTask().points[1], (Position{100, 200}));
    EXPECT_EQ(editcheck::NameListFault(), "");
}

TEST_F(EditorModel, ChangedZonesStartTheActiveTaskAfresh) {
    const uint32_t old = TaskHandleAt(0);
    ActiveTask().RecordStart(1023, 1350, 120);
    TaskDraft d = ReadTaskDraft(old);
    d.points[1].param1 += 100;
    d.points[1].state = -1;
    EXPECT_TRUE(DraftChangesZones(d, old));
    const uint32_t written = RecordArea().writeOffset;
    TaskCommit c = CommitTaskDraft(d, old);
    ASSERT_EQ(c.refusal, TaskRefusal::None);
    EXPECT_FALSE(c.zonesKept);
    EXPECT_GT(c.handle, written); // the new records lie behind everything stored before
    EXPECT_EQ(ActiveRefs().taskHandle, c.handle);
    EXPECT_EQ(ActiveTask().startTime, kTimeNotSet);
}

// A segment area is the ring from R1 out to R2: one whose R2 lies inside R1 is refused with its
// text, once per such area; R2 equal to R1 (the arc itself) passes.
TEST_F(EditorModel, SegmentWithR2InsideR1IsRefused) {
    TaskDraft d = ReadTaskDraft(TaskHandleAt(0));
    ASSERT_EQ(d.points[1].kind, kPointSegmentArea);
    ASSERT_EQ(d.points[2].kind, kPointSegmentArea);
    ASSERT_EQ(ValidateTaskDraft(d), "");
    for (auto [r1, r2] : {std::pair{1000, 0}, std::pair{500, 499}}) {
        d.points[1].param1 = r1;
        d.points[1].param2 = r2;
        d.points[1].state = -1;
        EXPECT_EQ(ValidateTaskDraft(d), "Segment R2 smaller than R1!") << r1 << " / " << r2;
        EXPECT_EQ(CommitTaskDraft(d, TaskHandleAt(0)).refusal, TaskRefusal::Invalid);
    }
    d.points[2].param2 = 0;
    EXPECT_EQ(ValidateTaskDraft(d), "Segment R2 smaller than R1!Segment R2 smaller than R1!");
    d.points[1].param2 = d.points[1].param1;
    d.points[2].param2 = d.points[2].param1;
    EXPECT_EQ(ValidateTaskDraft(d), "");
}

// The area task stored anew with changed zones (not yet started) keeps the target the pilot
// picked in an area it still lies in, and drops, and names, the one that no longer lies in its
// area; the other areas start at their reference points.
TEST_F(EditorModel, ChangedAreasKeepThePickedTargetsThatStillLieInThem) {
    const uint32_t old = TaskHandleAt(0);
    TaskDraft d = ReadTaskDraft(old);
    ASSERT_EQ(d.points.size(), 6u);
    const Position inNorth = MovedBy(d.points[1].position, 8.0, 0.0f);     // segment north, 5-15 km
    const Position nearCircle = MovedBy(d.points[4].position, 1.0, 90.0f); // 3 km circle
    AreaTargets picked;
    picked.task = old;
    const uint8_t* base = RecordBase();
    const AreaList areas = ReadAreaList(base, ReadTask(base, old).pointList);
    for (size_t i = 0; i < areas.count(); ++i) picked.targets[i] = areas.itemPosition(i);
    picked.targets[0] = inNorth;
    picked.targets[3] = nearCircle;
    StoreTargets(picked);
    // The circle shrinks to 0.5 km; the first segment grows outward to 20 km.
    d.points[4].param1 = 50;
    d.points[4].state = -1;
    d.points[1].param2 = 2000;
    d.points[1].state = -1;
    TaskCommit c = CommitTaskDraft(d, old);
    ASSERT_EQ(c.refusal, TaskRefusal::None);
    EXPECT_FALSE(c.zonesKept);
    EXPECT_EQ(c.droppedTargets, std::vector<int>{4});
    EXPECT_EQ(DroppedTargetsText(c.droppedTargets), "Target dropped, not in its area: T4");
    const uint8_t slot = FindTargets(c.handle);
    ASSERT_NE(slot, kNoTargetSlot);
    const AreaTargets kept = ReadTargets(slot);
    const AreaList now = ReadAreaList(RecordBase(), ReadTask(RecordBase(), c.handle).pointList);
    EXPECT_EQ(kept.targets[0], inNorth);
    EXPECT_EQ(kept.targets[3], now.itemPosition(3));
    for (size_t i : {size_t{1}, size_t{2}}) EXPECT_EQ(kept.targets[i], now.itemPosition(i));
    // The active task flies them.
    EXPECT_EQ(ActiveRefs().taskHandle, c.handle);
    EXPECT_EQ(ActiveTask().points[1], inNorth);
    EXPECT_EQ(DroppedTargetsText({2, 4}), "Targets dropped, not in their areas: T2, T4");
}

// A task that is not the active one keeps its picked targets when it is renamed.
TEST_F(EditorModel, RenamedAreaTaskThatIsNotActiveKeepsItsTargets) {
    const uint32_t old = TaskHandleAt(0);
    AreaTargets t;
    t.task = old;
    t.targets.fill(Position{100, 200});
    StoreTargets(t);
    ASSERT_EQ(ActivateTask(TaskHandleAt(1)), TaskResult::Ok);
    TaskDraft d = ReadTaskDraft(old);
    d.name = "Area task renamed";
    TaskCommit c = CommitTaskDraft(d, old);
    ASSERT_EQ(c.refusal, TaskRefusal::None);
    EXPECT_TRUE(c.zonesKept);
    const uint8_t slot = FindTargets(c.handle);
    ASSERT_NE(slot, kNoTargetSlot);
    EXPECT_EQ(ReadTargets(slot).targets[2], (Position{100, 200}));
    EXPECT_TRUE(c.droppedTargets.empty());
}

TEST_F(EditorModel, NewTaskIsStoredAndTheCurrentTaskStays) {
    const uint32_t current = TaskHandleAt(CurrentTaskIndex());
    TaskDraft d = NewRace("0 first");
    TaskCommit c = CommitTaskDraft(d, kNoRecord);
    ASSERT_EQ(c.refusal, TaskRefusal::None);
    EXPECT_EQ(c.nameIndex, 0);
    EXPECT_EQ(TaskHandleAt(CurrentTaskIndex()), current);
    for (const EditPoint& e : d.points) EXPECT_GE(e.state, 0);
    EXPECT_EQ(editcheck::NameListFault(), "");
}

// The waypoint commit: refusals change nothing; a changed point is written before the old one goes.
struct PointCase {
    const char* name;
    std::string pointName;
    bool replaceFirst;
    PointRefusal expected;
};
class PointCommitRefusals : public EditorModel, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointCommitRefusals, ChangeNothingStored) {
    const PointCase& c = GetParam();
    ASSERT_GE(WaypointNames().entries.size(), 2u);
    Airfield p(Waypoint(Position{36000, 36000}, 1, 2, c.pointName, "r"), 0, 0, 0, 0);
    if (c.pointName == "@1") p.name = WaypointNames().entries[1].name;
    editcheck::StoreImage before = editcheck::TakeStoreImage();
    PointCommit r = CommitPoint(PointType::Waypoint, p,
                                c.replaceFirst ? WaypointNames().entries[0].value : kNoRecord);
    EXPECT_EQ(r.refusal, c.expected);
    EXPECT_EQ(editcheck::StoreChange(before), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointCommitRefusals,
    ::testing::Values(PointCase{"NoName", "", false, PointRefusal::NoName},
                      PointCase{"NewWithATakenName", "@1", false, PointRefusal::NameTaken},
                      PointCase{"RenamedToATakenName", "@1", true, PointRefusal::NameTaken}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

TEST_F(EditorModel, FullStoreRefusesAPoint) {
    FillStore(20);
    Airfield p(Waypoint(Position{36000, 36000}, 1, 2, "new point", "remark"), 0, 0, 0, 0);
    editcheck::StoreImage before = editcheck::TakeStoreImage();
    EXPECT_EQ(CommitPoint(PointType::Waypoint, p, kNoRecord).refusal, PointRefusal::NoRoom);
    EXPECT_EQ(CommitPoint(PointType::Waypoint, p, WaypointNames().entries[0].value).refusal,
              PointRefusal::NoRoom);
    EXPECT_EQ(editcheck::StoreChange(before), "");
}

TEST_F(EditorModel, ChangedPointKeepsItsNameInANewRecord) {
    const NameEntry first = WaypointNames().entries[0];
    Waypoint w = ReadWaypoint(RecordBase(), first.value);
    w.elevation += 100;
    PointCommit r = CommitPoint(PointType::Waypoint, Airfield(w, 0, 0, 0, 0), first.value);
    ASSERT_EQ(r.refusal, PointRefusal::None);
    EXPECT_GT(r.offset, first.value);
    EXPECT_EQ(WaypointNames().entries[static_cast<size_t>(r.index)].name, first.name);
    EXPECT_EQ(WaypointNames().entries[static_cast<size_t>(r.index)].value, r.offset);
    EXPECT_EQ(ReadWaypointElevation(RecordBase(), r.offset), w.elevation);
    EXPECT_EQ(editcheck::NameListFault(), "");
}

} // namespace
