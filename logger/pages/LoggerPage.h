// The "Logger" page of "Menu2": the flight list, the remaining recording time, the flight
// logbook in local time, the offset of local time from UTC and the two recording intervals. The
// recorder is not present: the page writes sample content whenever it is created.
#pragma once

#include "core/kit/DIALOG.h"
#include "ui/SoftKeys.h"

// The page's records in focus order; the remaining time is never focused.
enum LoggerRecord {
    kLogFlightList,
    kLogTimeRemaining,
    kLogLogbookList,
    kLogUtcOffset,  // "dUTC": hours added to UTC, -12 ... 14, kept while the unit runs
    kLogInterval,   // seconds, 1 ... 20, 10 whenever the page is created
    kLogIntervalTp, // "Int. near TP": seconds, 1 ... 20, 1 whenever the page is created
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
