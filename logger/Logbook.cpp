#include "logger/Logbook.h"

#include <cstdio>

namespace {

std::vector<LogbookEntry> entries;

constexpr LogbookEntry kSamples[] = {
    {70905, 1112, 1213},
    {70906, 1412, 1613},
};

// An hour moved by the offset: a value beyond any hour reads 0, and the hour wraps around
// midnight. Returns the days it moved over (-1, 0 or +1).
int ShiftHour(int& hour) {
    if (hour > 99) hour = 0;
    if (hour > 23) {
        hour -= 24;
        return 1;
    }
    if (hour < 0) {
        hour += 24;
        return -1;
    }
    return 0;
}

unsigned Minute(uint16_t time) {
    unsigned m = time % 100u;
    return m > 59 ? 0 : m;
}

bool LeapYear(unsigned year) {
    return year % 4 == 0;
}

unsigned DaysIn(unsigned month, unsigned year) {
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    case 2: return LeapYear(year) ? 29 : 28;
    default: return 30; // April, June, September, November, and a month the date does not name
    }
}

// The years are two digits: the year after 99 is 00 and the one before 00 is 99.
unsigned NextYear(unsigned year) {
    return (year + 1) % 100;
}
unsigned PreviousYear(unsigned year) {
    return (year + 99) % 100;
}

} // namespace

const std::vector<LogbookEntry>& Logbook() {
    return entries;
}

int32_t LogbookCount() {
    return static_cast<int32_t>(entries.size());
}

void WriteSampleLogbook() {
    entries.assign(std::begin(kSamples), std::end(kSamples));
}

void ClearLogbook() {
    entries.clear();
}

void AppendLogbookEntry(const LogbookEntry& entry) {
    entries.push_back(entry);
}

LocalDate LocalTakeoffDate(const LogbookEntry& entry, int offsetHours) {
    int hour = entry.startTime / 100 + offsetHours;
    int move = ShiftHour(hour);
    unsigned month = (entry.date / 100) % 100;
    if (month > 12) month = 0;
    unsigned year = entry.date / 10000;
    if (year > 99) year = 0;
    int day = static_cast<int>(entry.date % 100) + move;
    if (move > 0 && day > static_cast<int>(DaysIn(month, year))) {
        day = 1;
        if (month == 12) {
            month = 1;
            year = NextYear(year);
        } else {
            ++month;
        }
    } else if (move < 0 && day < 1) {
        if (month == 1) {
            month = 12;
            year = PreviousYear(year);
        } else if (month == 0) {
            // A date without a month: the day goes back to 30 and the month stays unnamed.
        } else {
            --month;
        }
        day = static_cast<int>(DaysIn(month, year));
    }
    return LocalDate{year, month, static_cast<unsigned>(day)};
}

std::string LogbookLine(int index, const LogbookEntry& entry, int offsetHours) {
    LocalDate date = LocalTakeoffDate(entry, offsetHours);
    int startHour = entry.startTime / 100 + offsetHours;
    ShiftHour(startHour);
    int endHour = entry.endTime / 100 + offsetHours;
    ShiftHour(endHour);
    char line[64];
    std::snprintf(line, sizeof line, "%2u  %02u/%02u/%02u  %02u:%02u  %02u:%02u",
                  static_cast<unsigned>(index + 1), date.year, date.month, date.day,
                  static_cast<unsigned>(startHour), Minute(entry.startTime),
                  static_cast<unsigned>(endHour), Minute(entry.endTime));
    return line;
}

void ResetLogbookData() {
    entries.clear();
}
