#include "logger/pages/LoggerPage.h"

#include "core/kit/GUI.h"
#include "logger/FlightRecorder.h"
#include "logger/Logbook.h"
#include "ui/Format.h"
#include "ui/MessageBox.h"
#include "ui/PageFields.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

#define ID_FLIGHTS 0x200
#define ID_TIME_REMAINING 0x161
#define ID_LOGBOOK 0x180
#define ID_UTC_OFFSET 0x102
#define ID_INTERVAL 0x100
#define ID_INTERVAL_TP 0x101

const GUI_WIDGET_CREATE_INFO kLoggerDialog[] = {
    {WINDOW_CreateIndirect, "Logger/Nav", 0, 0, 0, 350, 234, 0x10, 0, 0},
    {TEXT_CreateIndirect, "Stored Flights", 0x160, 5, 3, 120, 15, 0, 0, 0},
    {LISTVIEW_CreateIndirect, "Interval", ID_FLIGHTS, 5, 20, 180, 120, 0, 0, 0},
    {TEXT_CreateIndirect, "Time rem.", ID_TIME_REMAINING, 5, 141, 100, 20, 0, 0, 0},
    {TEXT_CreateIndirect, "Logbook", 0x162, 5, 159, 70, 15, 0, 0, 0},
    {DROPDOWN_CreateIndirect, "Logbook", ID_LOGBOOK, 5, 175, 235, 70, 2, 0, 0},
    {TEXT_CreateIndirect, "dUTC", 0x165, 250, 175, 30, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "dUTC", ID_UTC_OFFSET, 290, 175, 40, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Interval", 0x163, 200, 20, 45, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "Interval", ID_INTERVAL, 265, 20, 60, 20, 1, 10, 0},
    {TEXT_CreateIndirect, "Int. near TP", 0x164, 200, 43, 60, 15, 0, 0, 0},
    {EDIT_CreateIndirect, "Int. near TP", ID_INTERVAL_TP, 265, 43, 60, 20, 1, 10, 0},
};

// Widget and label ids of the records; the remaining time has no label.
constexpr int kIds[kLoggerRecordCount][2] = {
    {ID_FLIGHTS, 0x160},    {ID_TIME_REMAINING, 0}, {ID_LOGBOOK, 0x162},
    {ID_UTC_OFFSET, 0x165}, {ID_INTERVAL, 0x163},   {ID_INTERVAL_TP, 0x164},
};

constexpr GUI_COLOR kFieldColour = 0xCCCCCC;
constexpr int32_t kStyleNumber = 4;
constexpr int32_t kStyleNone = 6;

constexpr FieldRecord Record(int32_t type, int32_t style, int32_t kind, int32_t minValue,
                             int32_t maxValue, uint8_t focusable, int32_t value) {
    return FieldRecord{0,    0,        type,     focusable, 1, style,
                       kind, minValue, maxValue, value,     0, kFieldColour};
}
constexpr FieldRecord kLoggerStart[kLoggerRecordCount] = {
    Record(kFieldListview, kStyleNone, 0, 0, 1, 1, 0),
    Record(kFieldTextNumber, kStyleNone, 0, 0, -1, 0, 0),
    Record(kFieldDropdown, kStyleNone, 0, 0, -1, 1, 0),
    Record(kFieldEdit, kStyleNumber, 27, -12, 14, 1, 0),
    Record(kFieldEdit, kStyleNumber, 26, 1, 20, 1, 10),
    Record(kFieldEdit, kStyleNumber, 26, 1, 20, 1, 1),
};
constexpr int32_t kIntervalAtCreation = 10;
constexpr int32_t kIntervalTpAtCreation = 1;

// The sample flight files: the short IGC name (year, month, day, maker code X, recorder 005,
// flight 1), the date, the take-off time and the size.
constexpr GUI_ConstString kSampleFlights[][4] = {
    {"62NX0051", "06/02/23", "10:24", "25kB"},
    {"62PX0051", "06/02/25", "11:43", "31kB"},
};

WM_HWIN pageWindow = 0; // the page while it exists

// The recorded flights the list shows, in its order, and what a chosen one is replayed with.
std::vector<StoredFlight> listedFlights;
std::function<void(const std::string&)> replayAction;
std::string flightToReplay;

// The longest fix record the recorder writes (the extensions and the line end included): the
// remaining time is never more than the free space holds.
constexpr int kLongestFixBytes = 45;
constexpr long long kMostHoursShown = 9999;

using pagefields::ShowNumber;

void EmptyLogbookList() {
    WM_HWIN list = loggerRecords[kLogLogbookList].handle;
    pagefields::EmptyDropdown(list);
}

std::string TwoDigits(int v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", ((v % 100) + 100) % 100);
    return text;
}

void ListRecordedFlights() {
    WM_HWIN flights = loggerRecords[kLogFlightList].handle;
    listedFlights = ListStoredFlights(UnitRecorder().Folder());
    for (const StoredFlight& f : listedFlights) {
        const std::string date =
            TwoDigits(f.date.year) + "/" + TwoDigits(f.date.month) + "/" + TwoDigits(f.date.day);
        const std::string start = f.startSecond < 0 ? "--:--"
                                                    : TwoDigits(f.startSecond / 3600) + ":" +
                                                          TwoDigits(f.startSecond / 60 % 60);
        const std::string size = SizeText(f.bytes);
        const GUI_ConstString row[4] = {f.file.c_str(), date.c_str(), start.c_str(), size.c_str()};
        LISTVIEW_AddRow(flights, row);
    }
    const long long hours = RecordingHoursLeft(UnitRecorder().Folder(),
                                               loggerRecords[kLogInterval].value, kLongestFixBytes);
    char text[40];
    if (hours < 0) {
        std::snprintf(text, sizeof text, "time rem. = ? h");
    } else if (hours > kMostHoursShown) {
        std::snprintf(text, sizeof text, "time rem. > %lld h", kMostHoursShown);
    } else {
        std::snprintf(text, sizeof text, "time rem. = %lld h", hours);
    }
    TEXT_SetText(loggerRecords[kLogTimeRemaining].handle, text);
}

void InitPage(WM_HWIN page) {
    pageWindow = page;
    pagefields::BindAll(loggerRecords, kLoggerRecordCount, page, kIds);
    WM_HWIN flights = loggerRecords[kLogFlightList].handle;
    LISTVIEW_AddColumn(flights, 55, "File", GUI_TA_LEFT);
    LISTVIEW_AddColumn(flights, 50, "Date", GUI_TA_LEFT);
    LISTVIEW_AddColumn(flights, 35, "Start", GUI_TA_LEFT);
    LISTVIEW_AddColumn(flights, 35, "Size", GUI_TA_RIGHT);
    WM_HWIN logbook = loggerRecords[kLogLogbookList].handle;
    DROPDOWN_SetAutoScroll(logbook, 1);
    DROPDOWN_SetFont(logbook, &GUI_FontRounded18B);
    if (!UnitRecorder().IsOpen()) {
        // No recorder: the sample content.
        WriteSampleLogbook();
        ListLogbook();
        ShowLoggerSettings();
        for (const auto& row : kSampleFlights) LISTVIEW_AddRow(flights, row);
        TEXT_SetText(loggerRecords[kLogTimeRemaining].handle, "time rem. = 45 h");
        return;
    }
    ListLogbook();
    ShowLoggerSettings();
    ListRecordedFlights();
}

void ReplayAnswered(int answer, uint8_t /*tag*/) {
    if (answer == 1 && replayAction && !flightToReplay.empty()) replayAction(flightToReplay);
    flightToReplay.clear();
}

// The push that closes the flight list on a recorded flight offers to replay it.
void FlightChosen() {
    if (!UnitRecorder().IsOpen()) return;
    const int row = LISTVIEW_GetSel(loggerRecords[kLogFlightList].handle);
    if (row < 0 || row >= static_cast<int>(listedFlights.size())) return;
    flightToReplay = listedFlights[static_cast<size_t>(row)].path;
    ShowConfirmBox("Replay flight?", ReplayAnswered, 0);
}

} // namespace

void LoggerPageCallback(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT: break;
    case WM_INIT_DIALOG: InitPage(m->hWin); break;
    case WM_NOTIFY_PARENT:
        if (m->Data.v == WM_NOTIFICATION_RELEASED &&
            m->hWinSrc == loggerRecords[kLogFlightList].handle)
            FlightChosen();
        break;
    case MSG_PAGE_COMMAND: break; // the page takes no command: the fields edit themselves
    case WM_DELETE:
        if (m->hWin == pageWindow) pageWindow = 0;
        WM_DefaultProc(m);
        break;
    default: WM_DefaultProc(m); break;
    }
}

FieldRecord loggerRecords[kLoggerRecordCount] = {kLoggerStart[0], kLoggerStart[1], kLoggerStart[2],
                                                 kLoggerStart[3], kLoggerStart[4], kLoggerStart[5]};

void ListLogbook() {
    if (!pageWindow) return;
    EmptyLogbookList();
    const std::vector<LogbookEntry>& flights = Logbook();
    WM_HWIN list = loggerRecords[kLogLogbookList].handle;
    for (size_t i = 0; i < flights.size(); ++i) {
        std::string line =
            LogbookLine(static_cast<int>(i), flights[i], loggerRecords[kLogUtcOffset].value);
        DROPDOWN_AddString(list, line.c_str());
    }
}

void ShowLoggerSettings() {
    // With a recorder the intervals are the pilot's and act; without, the page starts them anew.
    if (!UnitRecorder().IsOpen()) {
        loggerRecords[kLogInterval].value = kIntervalAtCreation;
        loggerRecords[kLogIntervalTp].value = kIntervalTpAtCreation;
    }
    if (!pageWindow) return;
    ShowNumber(loggerRecords[kLogUtcOffset]);
    ShowNumber(loggerRecords[kLogInterval]);
    ShowNumber(loggerRecords[kLogIntervalTp]);
}

void ResetLogbook() {
    // The list of a page that exists shows the emptied logbook at once, whichever page is shown.
    if (pageWindow) EmptyLogbookList();
    ClearLogbook();
    // The recorder's logbook is emptied for good; its flight files stay.
    if (UnitRecorder().IsOpen()) SaveLogbook(UnitRecorder().Folder());
}

const GUI_WIDGET_CREATE_INFO* LoggerDialog() {
    return kLoggerDialog;
}

int LoggerDialogRows() {
    return static_cast<int>(std::size(kLoggerDialog));
}

void RegisterLoggerFocus() {
    RegisterFocusList(0, loggerRecords, kLoggerRecordCount);
}

void ResetLoggerPage() {
    std::copy(std::begin(kLoggerStart), std::end(kLoggerStart), loggerRecords);
    pageWindow = 0;
    listedFlights.clear();
    flightToReplay.clear();
}

void SetReplayFlightAction(std::function<void(const std::string&)> action) {
    replayAction = std::move(action);
}
