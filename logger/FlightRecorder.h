// The flight recorder: keeps every flight the unit flies as an IGC file in a folder of its own
// ("flights" in the state folder), from take-off to landing, and its logbook entry.
//
// The unit hands it one sample per pass while a source flies (the source's UTC time, position,
// altitudes and speeds). A flight begins when the ground speed has stayed above kMovingKmh for
// kTakeoffSeconds; its file begins with the first sample of that window. It ends when the ground
// speed has stayed below kMovingKmh, and the altitude within kLandedMetres, for kLandingSeconds,
// or when the unit stops. A fix is written every "Interval" seconds, and every "Int. near TP"
// seconds while the aircraft is within a turnpoint's zone.
//
// Every record is written and flushed as it comes, so the file is a valid IGC file up to its
// last complete record whatever happens: a write that fails (a full disk, a folder taken away)
// ends the recording there, cuts a half-written record off and is reported; a kill leaves at most
// the last record incomplete, and the next start repairs the file (see RepairFlights).
#pragma once

#include "logger/IgcRecords.h"
#include "logger/Logbook.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

inline constexpr double kMovingKmh = 30.0;
inline constexpr int kTakeoffSeconds = 10;
inline constexpr int kLandingSeconds = 60;
inline constexpr double kLandedMetres = 30.0;

// What a source gives at one moment.
struct RecorderSample {
    igc::Date date;         // UTC
    int64_t msOfDay = 0;    // UTC, 0 ... 86 399 999
    double latitude = 0.0;  // degrees
    double longitude = 0.0; // degrees
    bool hasPressure = false;
    double pressureAltitude = 0.0; // m
    bool hasGnss = false;
    double gnssAltitude = 0.0; // m
    double groundKmh = 0.0;
    double tasKmh = -1.0; // -1: not known
    int satellites = -1;  // -1: not known
    bool nearTurnpoint = false;
};

// What the recorder asks of the unit when a flight begins.
struct TakeoffInfo {
    igc::Header header;    // its date and flight number are the recorder's
    igc::Declaration task; // the current task; no points for none
    std::string origin;    // the L record's text: where the flight comes from
};

// What the recorder tells the unit.
enum class RecorderEvent { TookOff, Landed, Failed };

class FlightRecorder {
public:
    using InfoSource = std::function<TakeoffInfo()>;
    using Reporter = std::function<void(RecorderEvent, const std::string& text)>;

    FlightRecorder() = default;
    ~FlightRecorder();
    FlightRecorder(const FlightRecorder&) = delete;
    FlightRecorder& operator=(const FlightRecorder&) = delete;

    // Records into `folder` (made when it is missing) from now on; the logbook is kept in it too.
    void Open(const std::string& folder, InfoSource info, Reporter report);
    bool IsOpen() const { return !folder_.empty(); }
    // The intervals, seconds (1 ... 20).
    void SetIntervals(int interval, int nearTurnpoint);
    void Sample(const RecorderSample& s);
    // Ends a flight in progress (at its last sample) and lets go of the folder.
    void Close();
    // Ends a flight in progress and stays open (the source changes).
    void EndFlight();
    // Takes nothing until the next EndFlight (a replay of the recorder's own file).
    void Pause(bool paused) { paused_ = paused; }
    const std::string& Folder() const { return folder_; }

    bool Recording() const { return file_ != nullptr; }
    // The file being written ("" when none).
    const std::string& CurrentFile() const { return currentPath_; }
    int RecordsWritten() const { return written_; }

private:
    struct Timed {
        RecorderSample s;
        int64_t t; // ms since 1970, UTC
    };
    void Begin(const Timed& first);
    void Write(const Timed& x);
    void End(const Timed& last);
    bool Put(const std::string& line);
    void Fail(const std::string& why);

    std::string folder_;
    InfoSource info_;
    Reporter report_;
    int interval_ = 10;
    int intervalTp_ = 1;

    std::vector<Timed> window_; // samples above the moving speed before a take-off
    std::FILE* file_ = nullptr;
    std::string currentPath_;
    long goodBytes_ = 0; // the file's length after its last complete record
    igc::Extensions ext_;
    igc::Date flightDate_;
    int64_t flightDay_ = 0; // ms since 1970 of the flight date's midnight
    int64_t lastWritten_ = -1;
    int64_t lastTime_ = -1;
    std::optional<Timed> slowSince_; // the first sample of a run below the moving speed
    Timed takeoff_{};
    Timed last_{};
    int written_ = 0;
    bool failed_ = false; // no more recording this run
    bool paused_ = false;
};

// The unit's recorder: open while the unit keeps the pilot's work in a state folder.
FlightRecorder& UnitRecorder();
// Closes the unit's recorder (a fresh start of the unit; nothing is written).
void ResetUnitRecorder();

// Milliseconds since 1970 of a UTC date's midnight, and the UTC date of a moment.
int64_t DayStartMs(const igc::Date& date);
igc::Date DateOfMs(int64_t msSince1970);

// A flight file in the folder, as the logger page lists it.
struct StoredFlight {
    std::string file; // the file's name without its extension ("6CVX0051")
    std::string path; // the full path
    igc::Date date;   // from the file's date record
    int flightOfDay = 0;
    int startSecond = -1; // the first fix's UTC time, -1 when it has none
    uintmax_t bytes = 0;
};
// The recorder's flight files in `folder`, newest first.
std::vector<StoredFlight> ListStoredFlights(const std::string& folder);
// "25kB" as the flight list shows a size.
std::string SizeText(uintmax_t bytes);

// At start: a flight the unit was killed while recording is cut after its last complete record
// and gets its logbook entry; a flight file that cannot be read as one is renamed aside
// ("….IGC.bad-1"). Answers one line per file it changed, for the pilot.
std::vector<std::string> RepairFlights(const std::string& folder);

// The logbook kept in the folder: read at start (answers false when there is none), written
// whenever it changes.
bool LoadLogbook(const std::string& folder);
bool SaveLogbook(const std::string& folder);

// How many whole hours of recording the folder's free space holds at `interval` seconds per fix
// with fixes of `recordBytes` bytes; -1 when the free space cannot be read.
long long RecordingHoursLeft(const std::string& folder, int interval, int recordBytes);
