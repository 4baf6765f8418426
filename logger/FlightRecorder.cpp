#include "logger/FlightRecorder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".IGC";
constexpr const char* kLogbookFile = "logbook";
// Names the file being written while a flight is recorded; gone when it was closed cleanly.
constexpr const char* kOpenMarker = "recording";

// The flight file of each logbook entry ("" for an entry the recorder did not write), in the
// logbook's order: a flight repaired at start that has its entry already is not entered again.
std::vector<std::string> logbookFiles;

// The logbook's entries and their files agree in number (the logbook may have been emptied or
// filled by others since).
void AlignLogbookFiles() {
    logbookFiles.resize(Logbook().size());
}

void LogFlight(const LogbookEntry& entry, const std::string& file) {
    AlignLogbookFiles();
    AppendLogbookEntry(entry);
    logbookFiles.push_back(file);
}

int64_t SampleTime(const RecorderSample& s) {
    return DayStartMs(s.date) + std::clamp<int64_t>(s.msOfDay, 0, 86'399'999);
}

uint16_t Hhmm(int secondOfDay) {
    int s = std::clamp(secondOfDay, 0, 86399);
    return static_cast<uint16_t>(s / 3600 * 100 + s / 60 % 60);
}

uint32_t LogbookDate(const igc::Date& d) {
    return static_cast<uint32_t>((d.year % 100) * 10000 + d.month * 100 + d.day);
}

std::string ErrorText(int err) {
    return err == ENOSPC ? "disk full" : std::strerror(err);
}

// Writes `text` into `path` through a temporary file of this process, so that a reader sees the
// old content or the new.
bool WriteWhole(const fs::path& path, const std::string& text) {
    fs::path tmp = path;
    tmp += ".tmp-" + std::to_string(getpid());
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, path, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// The lines of a file (CR LF or LF), at most `limit` of them; `whole` says whether the last line
// ended.
std::vector<std::string> ReadLines(const fs::path& path, size_t limit, bool* whole = nullptr) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool ended = true;
    while (lines.size() < limit && std::getline(in, line)) {
        ended = !in.eof();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (whole) *whole = ended;
    return lines;
}

bool ReadDateRecord(const std::string& line, igc::Date& date) {
    // "HFDTEDATE:DDMMYY,NN" or the older "HFDTEDDMMYY".
    if (line.rfind("HFDTE", 0) != 0) return false;
    size_t at = line.rfind("DATE:", 10) == 5 ? 10 : 5;
    if (line.size() < at + 6) return false;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        char a = line[at + 2 * i], b = line[at + 2 * i + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return false;
        v[i] = (a - '0') * 10 + (b - '0');
    }
    if (v[0] < 1 || v[0] > 31 || v[1] < 1 || v[1] > 12) return false;
    date = igc::Date{(v[2] >= 80 ? 1900 : 2000) + v[2], v[1], v[0]};
    return true;
}

int BTime(const std::string& line) {
    if (line.size() < 7 || line[0] != 'B') return -1;
    int v = 0;
    for (int i = 1; i < 7; ++i) {
        if (line[i] < '0' || line[i] > '9') return -1;
        v = v * 10 + (line[i] - '0');
    }
    const int h = v / 10000, m = v / 100 % 100, s = v % 100;
    if (h > 23 || m > 59 || s > 59) return -1;
    return h * 3600 + m * 60 + s;
}

} // namespace

int64_t DayStartMs(const igc::Date& date) {
    using namespace std::chrono;
    const year_month_day ymd{year{date.year}, month{static_cast<unsigned>(date.month)},
                             day{static_cast<unsigned>(date.day)}};
    const sys_days days{ymd};
    return static_cast<int64_t>(days.time_since_epoch().count()) * 86'400'000;
}

igc::Date DateOfMs(int64_t ms) {
    using namespace std::chrono;
    const int64_t days = ms >= 0 ? ms / 86'400'000 : -((-ms + 86'399'999) / 86'400'000);
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return igc::Date{static_cast<int>(ymd.year()), static_cast<int>(unsigned{ymd.month()}),
                     static_cast<int>(unsigned{ymd.day()})};
}

FlightRecorder::~FlightRecorder() {
    Close();
}

void FlightRecorder::Open(const std::string& folder, InfoSource info, Reporter report) {
    Close();
    folder_ = folder;
    info_ = std::move(info);
    report_ = std::move(report);
    failed_ = false;
    std::error_code ec;
    fs::create_directories(folder_, ec);
}

void FlightRecorder::SetIntervals(int interval, int nearTurnpoint) {
    interval_ = std::clamp(interval, 1, 20);
    intervalTp_ = std::clamp(nearTurnpoint, 1, 20);
}

void FlightRecorder::Sample(const RecorderSample& s) {
    if (!IsOpen() || failed_ || paused_) return;
    if (s.date.month < 1 || s.date.month > 12 || s.date.day < 1 || s.date.day > 31) return;
    const Timed x{s, SampleTime(s)};
    if (x.t <= lastTime_) return; // the same moment again, or time run back: nothing new
    lastTime_ = x.t;
    const bool moving = s.groundKmh > kMovingKmh;
    if (!file_) {
        if (!moving) {
            window_.clear();
            return;
        }
        window_.push_back(x);
        if (x.t - window_.front().t < kTakeoffSeconds * 1000) return;
        Begin(window_.front());
        for (const Timed& w : window_) {
            if (file_) Write(w);
        }
        window_.clear();
        return;
    }
    Write(x);
    if (!file_) return;
    const double altitude = s.hasPressure ? s.pressureAltitude : s.gnssAltitude;
    const bool tasSlow = s.tasKmh < 0 || s.tasKmh <= kMovingKmh;
    if (moving || !tasSlow) {
        slowSince_.reset();
        return;
    }
    if (!slowSince_) {
        slowSince_ = x;
        return;
    }
    const RecorderSample& first = slowSince_->s;
    const double firstAltitude = first.hasPressure ? first.pressureAltitude : first.gnssAltitude;
    if (std::fabs(altitude - firstAltitude) > kLandedMetres) {
        slowSince_ = x; // still coming down
        return;
    }
    if (x.t - slowSince_->t >= kLandingSeconds * 1000) End(*slowSince_);
}

void FlightRecorder::Begin(const Timed& first) {
    TakeoffInfo info = info_ ? info_() : TakeoffInfo{};
    flightDate_ = first.s.date;
    flightDay_ = DayStartMs(flightDate_);
    // The next free flight number of that day.
    int number = 1;
    for (const StoredFlight& f : ListStoredFlights(folder_)) {
        if (f.date == flightDate_) number = std::max(number, f.flightOfDay + 1);
    }
    std::string name = igc::ShortFileName(flightDate_, number);
    if (name.empty()) {
        Fail("35 flights on one day");
        return;
    }
    currentPath_ = (fs::path(folder_) / (name + kExtension)).string();
    // The marker first: a kill at any moment after it leaves a file the next start repairs.
    if (!WriteWhole(fs::path(folder_) / kOpenMarker, name + kExtension + "\n")) {
        Fail("cannot write in the flight folder");
        return;
    }
    file_ = std::fopen(currentPath_.c_str(), "wxb");
    if (!file_) {
        Fail(ErrorText(errno));
        std::error_code ec;
        fs::remove(fs::path(folder_) / kOpenMarker, ec);
        return;
    }
    goodBytes_ = 0;
    written_ = 0;
    lastWritten_ = -1;
    slowSince_.reset();
    takeoff_ = first;
    last_ = first;
    ext_ = igc::Extensions{true, first.s.satellites >= 0, first.s.tasKmh >= 0};
    info.header.date = flightDate_;
    info.header.flightOfDay = number;
    bool ok = Put(igc::ARecord());
    for (const std::string& h : igc::HRecords(info.header)) ok = ok && Put(h);
    if (const std::string i = igc::IRecord(ext_); ok && !i.empty()) ok = Put(i);
    info.task.date = flightDate_;
    info.task.secondOfDay = static_cast<int>(first.s.msOfDay / 1000);
    for (const std::string& c : igc::CRecords(info.task)) ok = ok && Put(c);
    if (ok && !info.origin.empty()) ok = Put(igc::LRecord(info.origin));
    if (ok && report_) report_(RecorderEvent::TookOff, name);
}

void FlightRecorder::Write(const Timed& x) {
    const int every = (x.s.nearTurnpoint ? intervalTp_ : interval_) * 1000;
    if (lastWritten_ >= 0 && x.t - lastWritten_ < every) {
        last_ = x;
        return;
    }
    const RecorderSample& s = x.s;
    igc::Fix f;
    // The time of day of the flight's first date: a flight over midnight goes on counting in the
    // next day (the format's times wrap at midnight).
    f.secondOfDay = static_cast<int>(((x.t - flightDay_) / 1000) % 86400);
    f.latitude = s.latitude;
    f.longitude = s.longitude;
    f.valid3d = s.hasGnss;
    f.pressureAltitude = s.hasPressure ? static_cast<int>(std::lround(s.pressureAltitude)) : 0;
    f.gnssAltitude = s.hasGnss ? static_cast<int>(std::lround(s.gnssAltitude)) : 0;
    f.accuracy = s.hasGnss ? 10 : 50;
    f.satellites = std::max(s.satellites, 0);
    f.tasKmh = s.tasKmh < 0 ? 0 : static_cast<int>(std::lround(s.tasKmh));
    if (!Put(igc::BRecord(f, ext_))) return;
    lastWritten_ = x.t;
    last_ = x;
    ++written_;
}

void FlightRecorder::End(const Timed& last) {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    // The logbook entry before the marker goes: a kill between the two leaves a flight the next
    // start finds open, whose entry it then finds there already.
    LogFlight(LogbookEntry{LogbookDate(flightDate_),
                           Hhmm(static_cast<int>((takeoff_.t - flightDay_) / 1000 % 86400)),
                           Hhmm(static_cast<int>((last.t - flightDay_) / 1000 % 86400))},
              fs::path(currentPath_).filename().string());
    SaveLogbook(folder_);
    std::error_code ec;
    fs::remove(fs::path(folder_) / kOpenMarker, ec);
    const std::string name = fs::path(currentPath_).stem().string();
    currentPath_.clear();
    slowSince_.reset();
    window_.clear();
    if (report_) report_(RecorderEvent::Landed, name);
}

bool FlightRecorder::Put(const std::string& line) {
    if (!file_) return false;
    const std::string bytes = line + "\r\n";
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() &&
                    std::fflush(file_) == 0;
    if (!ok) {
        Fail(ErrorText(errno));
        return false;
    }
    goodBytes_ += static_cast<long>(bytes.size());
    return true;
}

void FlightRecorder::Fail(const std::string& why) {
    if (file_) {
        // Whatever of the failed record reached the file is cut off: the file ends with its last
        // complete record.
        std::fflush(file_);
        if (ftruncate(fileno(file_), goodBytes_) != 0) {
            // Nothing more can be done; the next start repairs the file.
        }
        std::fclose(file_);
        file_ = nullptr;
        std::error_code ec;
        if (goodBytes_ == 0) fs::remove(currentPath_, ec); // nothing of the flight was written
        if (goodBytes_ > 0) {
            LogFlight(LogbookEntry{LogbookDate(flightDate_),
                                   Hhmm(static_cast<int>((takeoff_.t - flightDay_) / 1000 % 86400)),
                                   Hhmm(static_cast<int>((last_.t - flightDay_) / 1000 % 86400))},
                      fs::path(currentPath_).filename().string());
            SaveLogbook(folder_);
        }
        fs::remove(fs::path(folder_) / kOpenMarker, ec);
        currentPath_.clear();
    }
    failed_ = true;
    window_.clear();
    if (report_) report_(RecorderEvent::Failed, why);
}

void FlightRecorder::Close() {
    EndFlight();
    folder_.clear();
    paused_ = false;
}

void FlightRecorder::EndFlight() {
    if (file_) End(last_);
    window_.clear();
    slowSince_.reset();
    lastTime_ = -1;
}

FlightRecorder& UnitRecorder() {
    static FlightRecorder recorder;
    return recorder;
}

void ResetUnitRecorder() {
    UnitRecorder().Close();
    UnitRecorder().SetIntervals(10, 1);
}

std::vector<StoredFlight> ListStoredFlights(const std::string& folder) {
    std::vector<StoredFlight> flights;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != kExtension || !it->is_regular_file(ec)) continue;
        StoredFlight f;
        f.file = p.stem().string();
        f.path = p.string();
        f.bytes = it->file_size(ec);
        igc::Date nameDate;
        int number = 0;
        bool named = igc::ParseShortFileName(f.file, 2099, nameDate, number);
        for (const std::string& line : ReadLines(p, 60)) {
            if (ReadDateRecord(line, f.date)) continue;
            if (int t = BTime(line); t >= 0) {
                f.startSecond = t;
                break;
            }
        }
        if (f.date.year == 0) {
            if (!named) continue;
            f.date = nameDate;
        }
        f.flightOfDay = named ? number : 0;
        flights.push_back(f);
    }
    std::sort(flights.begin(), flights.end(), [](const StoredFlight& a, const StoredFlight& b) {
        if (a.date != b.date) return a.date > b.date;
        if (a.flightOfDay != b.flightOfDay) return a.flightOfDay > b.flightOfDay;
        return a.file > b.file;
    });
    return flights;
}

std::string SizeText(uintmax_t bytes) {
    const uintmax_t kb = (bytes + 1023) / 1024;
    if (kb < 10000) return std::to_string(kb) + "kB";
    return std::to_string((kb + 1023) / 1024) + "MB";
}

namespace {

// Renames a file the recorder cannot read aside ("….IGC.bad-1", the first free number): it is
// never deleted.
bool SetAside(const fs::path& p) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = p;
        aside += ".bad-" + std::to_string(n);
        if (fs::exists(aside, ec)) continue;
        fs::rename(p, aside, ec);
        return !ec;
    }
    return false;
}

} // namespace

std::vector<std::string> RepairFlights(const std::string& folder) {
    std::vector<std::string> said;
    std::error_code ec;
    const fs::path marker = fs::path(folder) / kOpenMarker;
    std::string open;
    if (fs::exists(marker, ec)) {
        std::vector<std::string> lines = ReadLines(marker, 1);
        if (!lines.empty()) open = lines.front();
    }
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (p.extension() != kExtension || !it->is_regular_file(ec)) continue;
        bool whole = true;
        std::vector<std::string> lines = ReadLines(p, static_cast<size_t>(-1), &whole);
        const bool wasOpen = p.filename().string() == open;
        // The last record cut by a kill: the file ends with the record before it.
        if (!whole && !lines.empty()) lines.pop_back();
        const bool readable = !lines.empty() && !lines.front().empty() && lines.front()[0] == 'A';
        if (!readable) {
            std::error_code removed;
            if (wasOpen && lines.empty()) {
                // Killed before its first whole record: nothing was recorded.
                fs::remove(p, removed);
            } else if (SetAside(p)) {
                said.push_back("Flight " + p.stem().string() + " unreadable: set aside");
            }
            continue;
        }
        if (!whole) {
            std::string text;
            for (const std::string& l : lines) text += l + "\r\n";
            if (!WriteWhole(p, text)) continue;
        }
        if (!whole || wasOpen) {
            int first = -1, last = -1;
            igc::Date date;
            for (const std::string& l : lines) {
                ReadDateRecord(l, date);
                if (int t = BTime(l); t >= 0 && t < 86400) {
                    if (first < 0) first = t;
                    last = t;
                }
            }
            if (wasOpen && first < 0) {
                // Killed before its first fix: only the header was written, nothing flown.
                std::error_code removed;
                fs::remove(p, removed);
                continue;
            }
            AlignLogbookFiles();
            const std::string file = p.filename().string();
            const bool logged =
                std::find(logbookFiles.begin(), logbookFiles.end(), file) != logbookFiles.end();
            if (wasOpen && date.year != 0 && !logged) {
                LogFlight(LogbookEntry{LogbookDate(date), Hhmm(first), Hhmm(last)}, file);
                SaveLogbook(folder);
            }
            said.push_back("Flight " + p.stem().string() + " was cut short: repaired");
        }
    }
    fs::remove(marker, ec);
    return said;
}

bool LoadLogbook(const std::string& folder) {
    std::ifstream in(fs::path(folder) / kLogbookFile);
    if (!in) return false;
    ClearLogbook();
    logbookFiles.clear();
    std::string line;
    // "date start end [file]" a line: the logbook entry's three numbers and its flight file.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long date = -1, start = -1, end = -1;
        if (!(fields >> date >> start >> end)) continue;
        if (date < 0 || date > 991231 || start < 0 || start > 2359 || end < 0 || end > 2359)
            continue;
        std::string file;
        fields >> file;
        LogFlight(LogbookEntry{static_cast<uint32_t>(date), static_cast<uint16_t>(start),
                               static_cast<uint16_t>(end)},
                  file);
    }
    return true;
}

bool SaveLogbook(const std::string& folder) {
    AlignLogbookFiles();
    std::string text;
    const std::vector<LogbookEntry>& book = Logbook();
    for (size_t i = 0; i < book.size(); ++i) {
        text += std::to_string(book[i].date) + " " + std::to_string(book[i].startTime) + " " +
                std::to_string(book[i].endTime);
        if (!logbookFiles[i].empty()) text += " " + logbookFiles[i];
        text += "\n";
    }
    return WriteWhole(fs::path(folder) / kLogbookFile, text);
}

long long RecordingHoursLeft(const std::string& folder, int interval, int recordBytes) {
    std::error_code ec;
    const fs::space_info space = fs::space(folder, ec);
    if (ec || recordBytes <= 0) return -1;
    const long double seconds =
        static_cast<long double>(space.available) / recordBytes * std::clamp(interval, 1, 20);
    return static_cast<long long>(seconds / 3600);
}
