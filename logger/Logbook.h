// The flight logbook: one entry per recorded flight with its UTC date, take-off and landing time.
// The pilot sees it in local time, so each line moves the times by the hours of the offset from
// UTC and the take-off date with them, over day, month and year ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LogbookEntry {
    uint32_t date; // UTC date: year (two digits) x 10000 + month x 100 + day; 70905 = 5 Sep 2007
    uint16_t startTime; // UTC take-off: hours x 100 + minutes; 1112 = 11:12
    uint16_t endTime;   // UTC landing, same form
};

// The entries in flight order.
const std::vector<LogbookEntry>& Logbook();
int32_t LogbookCount();
// The recorder is not present: the logger page writes these two sample flights whenever it is
// created.
void WriteSampleLogbook();
// Empties the logbook.
void ClearLogbook();
// Adds a flight at the end (tests and the samples).
void AppendLogbookEntry(const LogbookEntry& entry);

// A take-off date in local time.
struct LocalDate {
    unsigned year; // two digits
    unsigned month;
    unsigned day;
};
// The take-off date of `entry` in local time, `offsetHours` from UTC: the take-off hour moved
// past midnight moves the day, and with it the month and the year.
LocalDate LocalTakeoffDate(const LogbookEntry& entry, int offsetHours);

// Line `index` (0 = the first flight) as the logbook list shows it: number, take-off date,
// take-off and landing time, all in local time ("%2u  yy/mm/dd  hh:mm  hh:mm"). The landing keeps
// the take-off date.
std::string LogbookLine(int index, const LogbookEntry& entry, int offsetHours);

// The empty logbook of a fresh start.
void ResetLogbookData();
