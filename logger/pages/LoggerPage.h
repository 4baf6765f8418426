// The "Logger" page of "Menu2": the flight list, the remaining recording time, the flight
// logbook in local time, the offset of local time from UTC and the two recording intervals.
// While the unit's flight recorder is open (the unit keeps a state folder) the page shows its
// flights, its logbook and the time the free space holds, the intervals are the pilot's, and a
// push on a flight offers to replay it. Without a recorder the page writes sample content
// whenever it is created.
#pragma once

#include "core/kit/DIALOG.h"
#include "ui/SoftKeys.h"

#include <functional>
#include <string>

// The page's records in focus order; the remaining time is never focused.
enum LoggerRecord {
    kLogFlightList,
    kLogTimeRemaining,
    kLogLogbookList,
    kLogUtcOffset,  // "dUTC": hours added to UTC, -12 ... 14, kept while the unit runs
    kLogInterval,   // seconds, 1 ... 20 (10 at every creation while no recorder is open)
    kLogIntervalTp, // "Int. near TP": seconds, 1 ... 20 (1 at every creation, likewise)
    kLoggerRecordCount
};
extern FieldRecord loggerRecords[kLoggerRecordCount];

// Fills the logbook list of the page anew from the logbook, in local time.
void ListLogbook();
// Writes dUTC, and sets the two intervals to 10 and 1 and writes them.
void ShowLoggerSettings();
// Empties the logbook, and the page's logbook list while the page exists.
void ResetLogbook();

// The page's parts, for the menu frame that hosts it.
const GUI_WIDGET_CREATE_INFO* LoggerDialog();
int LoggerDialogRows();
void LoggerPageCallback(WM_MESSAGE* m);
void RegisterLoggerFocus();

// The records back to their start values, no page (a fresh start of the unit).
void ResetLoggerPage();

// What "Replay flight?" answered with OK does with the chosen flight file (the unit connects it).
void SetReplayFlightAction(std::function<void(const std::string&)> action);
