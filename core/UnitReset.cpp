#include "core/UnitReset.h"

#include "core/KeyInput.h"
#include "core/kit/WM.h"
#include "core/state/FlightState.h"
#include "import/Import.h"
#include "store/RecordStore.h"
#include "task/AreaTargets.h"
#include "task/TaskStore.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"
#include "ui/TextEditor.h"

namespace {

// One row per part, lowest layer first. The record store's owners (points, airspace, tasks)
// are reset by the store itself whenever its block is allocated.
void (*const kResets[])() = {
    ResetFlightState,     // fix, wind, polar, infobox values
    ResetActiveTask,      // the flat copy of the current task
    DetachTargetTable,    // the area target table's view of its block
    ResetAirspaceReader,  // the airspace file reader between lines
    ResetImportStoreFull, // the importer's store-full report
    ResetSoftKeys,        // state machine, focus lists, labels, screen hooks
    ResetMessageBoxes,    // message queue and the two boxes
    ResetTextEditor,      // the keyboard editor
    ResetKeyLatches,      // the hardkey latches and the running flag
};

// The unit's connections of lower parts to the screens above them.
void ReportImport(const char* text) {
    ShowMessage(text);
}
void RepaintDuringImport(uint32_t) {
    WM_Exec();
}

void Connect() {
    SetImportReporter(ImportReporter{ReportImport, RepaintDuringImport});
}

} // namespace

bool ResetUnit(StoreReset store) {
    bool ok = store == StoreReset::Keep || AllocateMemoryBlock();
    for (auto reset : kResets) reset();
    Connect();
    return ok;
}
