// The tasks of a CUP file's task section, stored as the unit's racing tasks.
//
// The points of a task are the file's own points (or its "Point=N" lines). The observation zones
// map to the unit's zone types as follows (a point without an "ObsZone" line takes the default):
// - start and finish: "Line=1" a line of twice R1, crossed along the first (start) or last
//   (finish) leg; A1 = 180 without a line a circle of R1. Default: a line of 1 km.
// - turnpoints: A1 = 180 and no R2 a cylinder of R1; A1 = 45 with A2 = 180 the racing turnpoint
//   (a cylinder of R2 and a 90-degree sector of R1); A1 = 45 without R2 the sector alone. The
//   sector looks away from both neighbouring points. Default: a cylinder of 500 m.
// Anything else (other angles, area tasks, points that resolve to nothing, more than 28
// turnpoints, a zone wider than 100 km) is refused. The task is stored through the catalogue
// (catalogue/Catalogue.h), by the rules of every task: a name of blanks only, a task without
// turnpoints, a full store or a full task table are refused and nothing is written; a name
// another task has is listed with a mark.
#pragma once

#include "import/CupLine.h"
#include "task/TaskEditor.h"

enum class CupTaskResult {
    Stored,
    MissingPoint,  // a point name resolves to no point
    AreaTask,      // an area task ("AAT=True"): the unit's tasks from a file are racing tasks
    ZoneNotMapped, // an observation zone of no unit zone type
    ZoneTooWide,   // a radius or line wider than a task takes (kMaxZoneSize)
    TooManyPoints, // more turnpoints than a task holds
    NoFreeSlot,    // the task store has no free slot
    NameTaken,     // a stored task has that name (and no mark was free)
    StoreFull,     // the record store could not take the task's records
    NoName,        // a name of blanks only
    NotValid,      // the task fails the editor's checks (no turnpoints, ...)
};

CupTaskResult StoreCupTask(const CupTask& task);
// Why the catalogue refused the last task StoreCupTask handed it (None when it was stored or
// refused before).
TaskRefusal LastCupTaskRefusal();
