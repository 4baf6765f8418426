// The catalogue: the one owner of the unit's points and tasks, below the screens. Every writer
// of a point or a task goes through it: the "Wpt" and "Task" pages, the CUP file's points and
// tasks, a flight log's declared task, and the kept state when it lays the pilot's changes over
// what the data files gave. It applies one name rule (store/NameRule.h) and one commit rule to
// all of them: everything is checked first (the name, the slot, the validity, the exact bytes
// against the room left), then the new records are written, and only then is the old record
// given up. A refusal writes nothing and answers its reason, which the caller shows.
//
// It also knows where every point and task came from: a data file (or the unit's sample data,
// or a flight log), or the pilot (created, or edited from a file's version, which it remembers).
// The kept state (catalogue/Changes.h) is made of that knowledge.
//
// Changes are announced, not called by name: after a point is stored, replaced or deleted, a
// task saved or deleted, or the current task switched, every listener hears one notice (the
// go-to and emergency targets, the main page's target list, the map, the task monitor's active
// task, the pages' lists).
#pragma once

#include <cstdint>
#include <string>

#include "store/NameRule.h"
#include "store/RecordStore.h"
#include "task/TaskEditor.h"
#include "waypoints/PointEditor.h"
#include "waypoints/Waypoint.h"

// --- notices ----------------------------------------------------------------------------------

enum class NoticeKind {
    PointsListed,  // the point lists were built again (a data file was read, changes laid over)
    PointStored,   // a new point: `to`
    PointReplaced, // point `from` is now point `to` (an edit or a rename)
    PointDeleted,  // point `from` is gone
    TaskStored,    // a new task: `to`
    TaskReplaced,  // task `from` is now task `to`
    TaskDeleted,   // task `from` is gone
    CurrentTask,   // the task flown switched from task `from` to task `to` (kNoRecord: none):
                   // another one chosen, the current one deleted, or its zones changed
};

struct CatalogueNotice {
    NoticeKind kind = NoticeKind::PointsListed;
    uint32_t from = kNoRecord;
    uint32_t to = kNoRecord;
};

using CatalogueListener = void (*)(const CatalogueNotice& notice);
// Adds a listener (the same one twice is kept once). Listeners stay for the program's life; the
// unit's parts add theirs when they are built.
void ListenToCatalogue(CatalogueListener listener);
// Tells every listener, in the order they were added.
void AnnounceCatalogue(const CatalogueNotice& notice);
// How many notices were announced since the unit reset (tests read it).
uint32_t CatalogueNoticeCount();

// --- points -----------------------------------------------------------------------------------

// The pilot's new point (`replaced` kNoRecord) or his change of the stored point `replaced` of
// the same type. The name is cleaned by the name rule (a name of blanks only is no name) and must
// be no other point's listed name. On success the point is the pilot's own and the notice goes
// out.
PointCommit SavePilotPoint(PointType type, const Airfield& point, uint32_t replaced);
// The pilot deletes a stored point: a file's point is remembered as deleted, his own is gone.
bool DeletePilotPoint(PointType type, uint32_t offset);

// A data file's point (a waypoint file, a CUP file, a flight log's declared point): the name and
// the remark are cleaned by the name rule; the record is written when it fits the room left
// (the reserve for the kept state not counted). Its name may meet another point's: the lists,
// built with ListPoints, then mark it. Answers the record's offset or kNoRecord (full).
uint32_t AddFilePoint(const Airfield& point, bool isAirfield);
// Builds the point lists again by the name rule and announces it.
void ListPoints();

// Points stored since the unit reset that are the pilot's own (created or edited).
bool IsPilotPoint(uint32_t offset);

// --- tasks ------------------------------------------------------------------------------------

// The pilot's new task (`replaced` kNoRecord) or his change of the stored task `replaced`; the
// commit rule of task/TaskEditor.h, after the name rule. On success the task is the pilot's own
// and the notice goes out; when the task flown got other zones, also the notice that the task
// flown switched (it is flown afresh). A new task does not become the current one by itself.
TaskCommit SavePilotTask(TaskDraft& draft, uint32_t replaced);
// The pilot deletes the task of entry `index` of the task name list; the current task index
// follows (task/TaskStore.h) and the notice goes out. When it was the current task, the entry
// that took its place is chosen (ChooseCurrentTask), or none when no task is left. False for an
// index outside the list.
bool DeletePilotTask(int index);

// A data file's task (a CUP task, a flight log's declared task): by the same rules as the
// pilot's, except that a name another task already has is listed with a mark instead of being
// refused, and that the slots held back for the kept state are not used.
TaskCommit AddFileTask(TaskDraft draft);

// Chooses the current task (an entry of the task name list) and flies it (the active task, which
// the monitor judges); the notice goes out, also when it is the task flown already (it is flown
// from its start again). An index outside the list clears the active task. Answers whether a task
// is flown.
bool ChooseCurrentTask(int index);

bool IsPilotTask(uint32_t handle);

// --- a data set -------------------------------------------------------------------------------

// A set of records handed over whole (the unit's sample data): points, and the records of tasks
// in which one zone, turnpoint, area or list serves several of the set's tasks, as the set names
// them. The records are stored in the set's order, then its tasks.
struct DataSetRecord {
    enum class Kind : uint8_t { Waypoint, Airfield, TaskPoint, List };
    Kind kind = Kind::Waypoint;
    Airfield point;            // Waypoint, Airfield
    EditPoint zone;            // TaskPoint: a start or finish zone, a turnpoint or an area
    std::string name;          // TaskPoint: its name
    std::vector<size_t> items; // List: the set's turnpoints or areas, in flying order
};
struct DataSetTask {
    TaskDraft fields;                       // name, kind, limits and "Auto Angle"
    size_t start = 0, list = 0, finish = 0; // the set's records
};
struct DataSet {
    std::vector<DataSetRecord> records;
    std::vector<DataSetTask> tasks;
};
struct DataSetCommit {
    TaskRefusal refusal = TaskRefusal::None;
    std::vector<uint32_t> handles; // per record, in the set's order
    std::vector<int> taskSlots;    // per task
};
// Stores the set as a data file's points and tasks, by the one commit rule: every task checked
// (its records read as a draft and validated, its name by the name rule, a taken name listed with
// a mark), the task slots and the bytes of every record against the room left (the reserve for
// the kept state not counted), and only then everything written. A refusal writes nothing: a
// set whose records do not make its tasks is Invalid, NoSlot and NoRoom as for a task.
DataSetCommit AddFileDataSet(const DataSet& set);

// --- room held back for the kept state --------------------------------------------------------

// Holds back `bytes` of the record area and `slots` task slots for the pilot's own items until
// ReleaseReserve: a data file read meanwhile stops where it would use them.
void ReserveRoom(uint32_t bytes, int slots);
void ReleaseReserve();
int ReservedTaskSlots();

// Everything the catalogue knows of origins and notices back to the start (the listeners stay).
void ResetCatalogue();
