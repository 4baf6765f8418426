#include "import/Import.h"
#include "import/ImportText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "import/AirspaceLine.h"
#include "catalogue/Catalogue.h"
#include "import/CupTask.h"
#include "import/WaypointLine.h"
#include "map/Airspace.h"
#include "nav/Geodesy.h"
#include "store/RecordStore.h"
#include "task/TaskZone.h"
#include "waypoints/Waypoint.h"

namespace {

bool gStoreFull = false;
bool gRefused = false; // the line being parsed had a record the store could not take
ImportReporter gReporter;
void (*gConsole)(const char* line) = nullptr;
AirspaceReader gAirspaceReader;
ImportRegion gRegion;

bool KeepAirspace(const Airspace& airspace) {
    if (StoreAirspace(airspace, AirspaceDatabase()) != kNoRecord) return true;
    gStoreFull = true;
    gRefused = true;
    return false;
}

void AirspaceTooLarge() {
    gStoreFull = true;
    gRefused = true;
}

constexpr AirspaceSink kStoreSink{KeepAirspace, AirspaceTooLarge};

using LineParser = int (*)(std::string_view);

ImportOutcome gLastImport;
uint32_t gProgress = 0;

// Tells the pilot, through the reporter the unit handed in.
void ShowImportMessage(const std::string& text) {
    if (gReporter.message) gReporter.message(text.c_str());
}

// Counts a line's answer. A line whose record only the full store refused is no fault of the
// file: it is counted apart.
void Count(ImportOutcome& outcome, int result) {
    if (gRefused) {
        if (outcome.notStored++ == 0) outcome.storedBeforeFull = outcome.loaded;
        gRefused = false;
        return;
    }
    if (result == kLineFault) {
        ++outcome.faults;
    } else if (result != kLineConsumed) {
        ++outcome.loaded;
    }
}

// Follows UTF-8 through a file's chunks: whether every byte so far is UTF-8, and whether a
// character beyond ASCII came (byte-order marks, U+FEFF, are invisible and do not count).
struct Utf8Scan {
    int pending = 0; // continuation bytes still to come; -1 once the bytes are not UTF-8
    uint32_t code = 0;
    bool wide = false;

    void Feed(const unsigned char* b, size_t n) {
        for (size_t i = 0; i < n && pending >= 0; ++i) {
            const unsigned char c = b[i];
            if (pending > 0) {
                if ((c & 0xC0) != 0x80) {
                    pending = -1;
                    break;
                }
                code = (code << 6) | (c & 0x3Fu);
                if (--pending == 0 && code != 0xFEFF) wide = true;
            } else if (c >= 0x80) {
                pending = c >= 0xC2 && c <= 0xDF   ? 1
                          : c >= 0xE0 && c <= 0xEF ? 2
                          : c >= 0xF0 && c <= 0xF4 ? 3
                                                   : -1;
                code = c & (pending == 1 ? 0x1Fu : pending == 2 ? 0x0Fu : 0x07u);
            }
        }
    }
    bool Utf8() const { return pending == 0 && wide; }
};

// Length of a UTF-8 byte-order mark at the start of the bytes (0 when there is none). Editors
// put one before the first line of a file; it is not part of that line.
size_t ByteOrderMarkLength(const char* bytes, size_t n) {
    return n >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

// How a file's bytes are text.
enum class TextForm { Bytes, Utf16Le, Utf16Be };

// UTF-16 by its byte-order mark, or, without one, by its first bytes: ASCII text in UTF-16 has
// a NUL byte in every other place.
TextForm FormOf(const unsigned char* b, size_t n) {
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return TextForm::Utf16Le;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return TextForm::Utf16Be;
    const size_t look = std::min<size_t>(n, 512) & ~size_t{1};
    if (look < 8) return TextForm::Bytes;
    size_t zeroEven = 0, zeroOdd = 0;
    for (size_t i = 0; i < look; i += 2) {
        zeroEven += b[i] == 0;
        zeroOdd += b[i + 1] == 0;
    }
    const size_t units = look / 2;
    if (zeroOdd * 10 >= units * 9 && zeroEven == 0) return TextForm::Utf16Le;
    if (zeroEven * 10 >= units * 9 && zeroOdd == 0) return TextForm::Utf16Be;
    return TextForm::Bytes;
}

// Collects the bytes of one line: the plain collector holds at most kMaxImportLine bytes (a
// longer line is overlong and handed to no parser); a CUP file's collector keeps the first
// bytes of every field, so its lines may be of any length.
class LineCollector {
public:
    explicit LineCollector(bool cupFields) : cupFields_(cupFields) {
        if (!cupFields_) line_.reserve(kMaxImportLine + 2);
    }
    void Append(const char* bytes, size_t n) {
        if (n == 0) return;
        any_ = true;
        if (cupFields_) {
            cup_.Append(bytes, n);
        } else if (!overlong_) {
            // One byte beyond the limit is room for a carriage return before the feed.
            if (line_.size() + n > kMaxImportLine + 1) {
                overlong_ = true;
                line_.clear();
            } else {
                line_.append(bytes, n);
            }
        }
    }
    bool Any() const { return any_; }
    bool Overlong() const { return overlong_; }
    std::string Take() {
        any_ = overlong_ = false;
        if (cupFields_) return cup_.Take();
        std::string line;
        line.swap(line_);
        line_.reserve(kMaxImportLine + 2);
        return line;
    }

private:
    bool cupFields_;
    bool any_ = false;
    bool overlong_ = false;
    std::string line_;
    CupLineBuilder cup_;
};

// What can be told about a data file before it is read.
struct FileCheck {
    bool readable = false; // a regular file that could be opened and is worth reading
    std::string why;       // why it is not read: "missing", "a directory", ...
    uint64_t size = 0;
    bool utf8 = false;    // UTF-8 text with characters beyond ASCII (or UTF-16)
    bool notText = false; // NUL bytes: read all the same, as the unit always has
    TextForm form = TextForm::Bytes;
    bool lineFeeds = false; // a line feed somewhere: else carriage returns end the lines
};

// Reads the lines of `file` and hands each to the parser (see the header for what a line is).
void ReadLines(std::FILE* file, LineParser parser, bool cupFields, bool showProgress, uint64_t step,
               const FileCheck& check, ImportOutcome& outcome) {
    LineCollector collector(cupFields);
    uint64_t accumulator = 0;
    std::array<char, 16384> chunk;
    std::string decoded; // the chunk as UTF-8, for a UTF-16 file
    importtext::Utf16ToUtf8 utf16(check.form == TextForm::Utf16Be);
    const char ending = check.lineFeeds ? '\n' : '\r';

    auto endLine = [&]() {
        bool overlong = collector.Overlong();
        std::string line = collector.Take();
        if (check.lineFeeds && !line.empty() && line.back() == '\r') line.pop_back();
        if (!cupFields && line.size() > kMaxImportLine) overlong = true;
        if (!cupFields && !overlong) {
            if (check.utf8) {
                line = importtext::Utf8ToLatin1(line);
            } else {
                importtext::Cp1252ToLatin1InPlace(line);
            }
        }
        gRefused = false;
        const int result = overlong ? kLineFault : parser(line);
        if (showProgress) {
            accumulator += step;
            const uint64_t percent = check.size > 0 ? accumulator / check.size : 100;
            gProgress = percent > std::numeric_limits<uint32_t>::max()
                            ? std::numeric_limits<uint32_t>::max()
                            : static_cast<uint32_t>(percent);
            if (gReporter.progress) gReporter.progress(gProgress);
        }
        Count(outcome, result);
    };

    auto feed = [&](const char* data, size_t got, bool first) {
        size_t i = first ? ByteOrderMarkLength(data, got) : 0; // skip a leading mark
        while (i < got) {
            const char* start = data + i;
            const void* end = std::memchr(start, ending, got - i);
            const size_t n =
                end ? static_cast<size_t>(static_cast<const char*>(end) - start) : got - i;
            collector.Append(start, n);
            i += n;
            if (end) {
                endLine();
                ++i;
            }
        }
    };

    bool first = true;
    for (;;) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        if (got == 0) break;
        if (check.form == TextForm::Bytes) {
            feed(chunk.data(), got, first);
        } else {
            decoded.clear();
            utf16.Feed(reinterpret_cast<const unsigned char*>(chunk.data()), got, decoded);
            feed(decoded.data(), decoded.size(), false);
        }
        first = false;
    }
    if (check.form != TextForm::Bytes) {
        decoded.clear();
        utf16.Finish(decoded);
        feed(decoded.data(), decoded.size(), false);
    }
    if (collector.Any()) endLine();
}

// --- the points of a waypoint file, gathered and stored by the region -------------------------

// A point of the file waiting to be stored: its place in the file, its distance from the
// region's centre (0 without a region) and its record's bytes; the point itself lies in a slot
// of the gathering's pool.
struct PendingPoint {
    uint32_t index = 0;
    double distance = 0.0;
    uint32_t bytes = 0;
    uint32_t slot = 0;
};

// The order of keeping: nearest first, the file's order among equals.
bool KeptBefore(const PendingPoint& a, const PendingPoint& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
}

// Gathers the points of a waypoint file in bounded memory: it holds no more points than the
// record area has room for. Once a point had to be given up for room, every point after it in
// the order of keeping is given up too, so that what is kept is always the nearest points (the
// first in the file without a region) that fit.
class PointGathering {
public:
    void Begin() {
        pending_.clear();
        pool_.clear();
        freeSlots_.clear();
        total_ = 0;
        next_ = 0;
        cutoff_ = false;
        outside_ = 0;
        forRoom_ = 0;
        room_ = Room();
    }

    // A point outside the region is only counted (not a fault, not stored).
    void Add(Airfield point, bool isAirfield) {
        PendingPoint p;
        p.index = next_++;
        if (gRegion.limited) {
            p.distance = Distance(gRegion.centre, point.position);
            if (!(p.distance <= gRegion.radiusKm)) {
                ++outside_;
                return;
            }
        }
        if (cutoff_ && !KeptBefore(p, cutoffPoint_)) {
            ++forRoom_;
            return;
        }
        const auto text = [](const std::string& t) {
            return static_cast<uint32_t>(std::min(t.size(), kMaxStoredText));
        };
        p.bytes = (isAirfield ? kAirfieldFixedSize : kWaypointFixedSize) + text(point.name) +
                  text(point.remark);
        if (freeSlots_.empty()) {
            p.slot = static_cast<uint32_t>(pool_.size());
            pool_.push_back({isAirfield, std::move(point)});
        } else {
            p.slot = freeSlots_.back();
            freeSlots_.pop_back();
            pool_[p.slot] = {isAirfield, std::move(point)};
        }
        total_ += p.bytes;
        pending_.push_back(p);
        std::push_heap(pending_.begin(), pending_.end(), KeptBefore);
        while (total_ > room_ && !pending_.empty()) GiveUpFarthest();
    }

    // Stores the points kept, in the file's order; answers how many were stored.
    uint32_t Store(uint32_t& firstRefusalAt) {
        std::vector<PendingPoint> kept = std::move(pending_);
        pending_.clear();
        // What the file's tasks took meanwhile is no longer there: give up the farthest again.
        std::sort(kept.begin(), kept.end(), KeptBefore);
        const uint64_t room = Room();
        uint64_t sum = 0;
        size_t fit = 0;
        while (fit < kept.size() && sum + kept[fit].bytes <= room) sum += kept[fit++].bytes;
        forRoom_ += static_cast<uint32_t>(kept.size() - fit);
        kept.resize(fit);
        std::sort(kept.begin(), kept.end(),
                  [](const PendingPoint& a, const PendingPoint& b) { return a.index < b.index; });
        uint32_t stored = 0;
        firstRefusalAt = 0;
        for (const PendingPoint& p : kept) {
            const Slot& s = pool_[p.slot];
            const uint32_t offset = AddFilePoint(s.point, s.isAirfield);
            if (offset == kNoRecord) {
                if (forRoom_++ == 0) firstRefusalAt = stored;
                continue;
            }
            ++stored;
        }
        if (forRoom_ > 0 && firstRefusalAt == 0) firstRefusalAt = stored;
        pool_.clear();
        freeSlots_.clear();
        return stored;
    }

    uint32_t Outside() const { return outside_; }
    uint32_t ForRoom() const { return forRoom_; }

private:
    struct Slot {
        bool isAirfield = false;
        Airfield point;
    };

    // The room a file may use (what the kept state holds back for the pilot's own not counted).
    static uint64_t Room() { return AreaRoom(RecordArea()); }

    // The heap's top is the point kept last: the farthest.
    void GiveUpFarthest() {
        std::pop_heap(pending_.begin(), pending_.end(), KeptBefore);
        const PendingPoint far = pending_.back();
        pending_.pop_back();
        if (!cutoff_ || KeptBefore(far, cutoffPoint_)) {
            cutoffPoint_ = far;
            cutoff_ = true;
        }
        total_ -= far.bytes;
        ++forRoom_;
        freeSlots_.push_back(far.slot);
    }

    std::vector<PendingPoint> pending_; // a heap, the farthest on top
    std::vector<Slot> pool_;
    std::vector<uint32_t> freeSlots_;
    uint64_t total_ = 0;
    uint64_t room_ = 0;
    uint32_t next_ = 0;
    bool cutoff_ = false;
    PendingPoint cutoffPoint_; // the nearest point given up for room
    uint32_t outside_ = 0;
    uint32_t forRoom_ = 0;
};

PointGathering gPoints;

// The unit's own waypoint form: each point is gathered.
int GatherWaypointLine(std::string_view line) {
    WaypointLine read = ReadWaypointLine(line);
    if (!read.valid) return kLineFault;
    gPoints.Add(std::move(read.point), read.isAirfield);
    return kLineData;
}

// --- the CUP waypoint file ---------------------------------------------------------------------

CupReader gCupReader;
uint32_t gCupTasksKept = 0;
uint32_t gCupTasksRefused = 0;
std::vector<std::string> gCupTaskRefusals;

bool GatherCupPoint(const Airfield& point, bool isAirfield) {
    gPoints.Add(point, isAirfield);
    return true;
}

// Why a task of the file was not stored, as the pilot is told.
std::string TaskRefusalText(const CupTask& task, CupTaskResult result) {
    std::string text = "Task \"" + task.name + "\" not loaded: ";
    switch (result) {
    case CupTaskResult::MissingPoint:
        return text + (task.missing.empty() ? std::string("a point is missing")
                                            : "no point \"" + task.missing.front() + "\"");
    case CupTaskResult::AreaTask: return text + "an area task";
    case CupTaskResult::ZoneNotMapped: return text + "a zone the unit has not";
    case CupTaskResult::ZoneTooWide:
        return text + "a zone wider than " + std::to_string(kMaxZoneSize / 100) + " km";
    case CupTaskResult::TooManyPoints: return text + "too many points";
    case CupTaskResult::NoFreeSlot: return text + "no free task slot";
    case CupTaskResult::NameTaken: return text + "the name is taken";
    case CupTaskResult::StoreFull: return text + "memory full";
    case CupTaskResult::NoName: return text + "no name";
    case CupTaskResult::NotValid: return text + "no turnpoints or limits a task needs";
    case CupTaskResult::Stored: break;
    }
    return text;
}

bool KeepCupTask(const CupTask& task) {
    const CupTaskResult result = StoreCupTask(task);
    const bool kept = result == CupTaskResult::Stored;
    ++(kept ? gCupTasksKept : gCupTasksRefused);
    if (!kept && gCupTaskRefusals.size() < 8)
        gCupTaskRefusals.push_back(TaskRefusalText(task, result));
    return kept;
}

constexpr CupSink kCupSink{GatherCupPoint, KeepCupTask};

int ParseCupLine(std::string_view line) {
    return ReadCupLine(gCupReader, line, kCupSink);
}

// --- the formats ------------------------------------------------------------------------------

void BeginPoints(bool keep) {
    if (!keep) {
        ClearWaypoints();
        ClearAirfields();
    }
    gPoints.Begin();
}

void BeginCup(bool keep) {
    BeginPoints(keep);
    gCupReader = CupReader();
    gCupTasksKept = 0;
    gCupTasksRefused = 0;
    gCupTaskRefusals.clear();
}

int EndCup() {
    return FinishCupFile(gCupReader, kCupSink);
}

std::vector<std::string> CupTaskNotes() {
    if (gCupTasksKept + gCupTasksRefused == 0) return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%u Tasks loaded; %u not loaded", gCupTasksKept,
                  gCupTasksRefused);
    std::vector<std::string> notes{buffer};
    notes.insert(notes.end(), gCupTaskRefusals.begin(), gCupTaskRefusals.end());
    return notes;
}

void BeginAirspace(bool) {
    ParseAirspaceLine("Z1");
}

int EndAirspace() {
    return ParseAirspaceLine("ZZ");
}

// One row per file format: which file type it serves, how its first line is recognised (none:
// the type's fallback, the last row of the type), what runs before the first line, the line
// parser, what the end of the file gives (counted like a line), the further notes after the
// summary, whether its points are gathered (stored by the region after the last line), whether
// the reader takes the raw lines of any length and decides their encoding itself (CUP: fields
// first, then text), the bytes-per-line estimate and the summary text. A further format is one
// row here.
struct ImportFormat {
    int32_t type;
    bool (*recognise)(std::string_view firstLine);
    void (*begin)(bool keep);
    LineParser parse;
    int (*end)();
    std::vector<std::string> (*notes)();
    bool gathersPoints;
    bool cupFields;
    uint64_t estimate;
    const char* text;
};

constexpr ImportFormat kFormats[] = {
    {kWaypointFileType, LooksLikeCup, BeginCup, ParseCupLine, EndCup, CupTaskNotes, true, true, 60,
     "Waypoints loaded"},
    {kWaypointFileType, nullptr, BeginPoints, GatherWaypointLine, nullptr, nullptr, true, false, 60,
     "Waypoints loaded"},
    {kAirspaceFileType, nullptr, BeginAirspace, ParseAirspaceLine, EndAirspace, nullptr, false,
     false, 19, "Airspaces loaded"},
};

// The first line of an open file (at most kMaxImportLine bytes, without a byte-order mark and
// line break, as UTF-8 for a UTF-16 file); the file is rewound.
std::string FirstLine(std::FILE* file, const FileCheck& check) {
    std::string head(2 * kMaxImportLine, '\0');
    const size_t got = std::fread(head.data(), 1, head.size(), file);
    head.resize(got);
    std::rewind(file);
    if (check.form != TextForm::Bytes) {
        std::string decoded;
        importtext::Utf16ToUtf8 utf16(check.form == TextForm::Utf16Be);
        utf16.Feed(reinterpret_cast<const unsigned char*>(head.data()), head.size(), decoded);
        head = std::move(decoded);
    }
    // The first line that is neither empty nor a comment ("*", which CUP files may begin with).
    size_t from = ByteOrderMarkLength(head.data(), head.size());
    const char ending = check.lineFeeds ? '\n' : '\r';
    for (;;) {
        size_t end = head.find(ending, from);
        const bool last = end == std::string::npos;
        if (last) end = head.size();
        size_t cut = end;
        if (cut > from && head[cut - 1] == '\r') --cut;
        cut = std::min(cut, from + kMaxImportLine);
        const std::string_view line =
            importtext::Trim(std::string_view(head).substr(from, cut - from));
        if (last || (!line.empty() && line[0] != '*')) return head.substr(from, cut - from);
        from = end + 1;
    }
}

// The row for a file of `type`: the first whose recognition accepts the first line, else the
// type's fallback; nullptr for a type no row serves.
const ImportFormat* ChooseFormat(int32_t type, std::FILE* file, const FileCheck& check) {
    const std::string first = file ? FirstLine(file, check) : std::string();
    for (const ImportFormat& f : kFormats) {
        if (f.type != type) continue;
        if (f.recognise == nullptr || (file && f.recognise(first))) return &f;
    }
    return nullptr;
}

FileCheck CheckFile(const std::string& fileName) {
    FileCheck c;
    std::error_code ec;
    const auto status = std::filesystem::status(fileName, ec);
    if (!std::filesystem::exists(status)) {
        c.why = "missing";
        return c;
    }
    if (std::filesystem::is_directory(status)) {
        c.why = "a directory";
        return c;
    }
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) {
        c.why = "unreadable";
        return c;
    }
    std::array<unsigned char, 16384> chunk;
    Utf8Scan scan;
    bool binary = false;
    for (size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) {
        if (c.size == 0) {
            c.form = FormOf(chunk.data(), got);
            // A text file has no NUL bytes; only the first chunk is looked at for them.
            if (c.form == TextForm::Bytes && std::memchr(chunk.data(), 0, got)) binary = true;
        }
        if (c.form == TextForm::Bytes) {
            scan.Feed(chunk.data(), got);
            if (!c.lineFeeds && std::memchr(chunk.data(), '\n', got)) c.lineFeeds = true;
        } else if (!c.lineFeeds) {
            for (size_t i = 0; i + 1 < got; i += 2) {
                const bool big = c.form == TextForm::Utf16Be;
                if (chunk[i + (big ? 1 : 0)] == '\n' && chunk[i + (big ? 0 : 1)] == 0) {
                    c.lineFeeds = true;
                    break;
                }
            }
        }
        c.size += got;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        c.why = "unreadable";
    } else if (c.size == 0) {
        c.why = "empty";
    } else {
        c.readable = true;
        c.notText = binary;
        c.utf8 = c.form != TextForm::Bytes || (!binary && scan.Utf8());
    }
    return c;
}

std::string BaseName(const std::string& fileName) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    return name.empty() ? fileName : name;
}

// The engineer's line about one data file: the path read and what became of its records, or
// why it was not read.
void ReportFileRead(const std::string& fileName, const FileCheck& check,
                    const ImportOutcome& outcome, int32_t type) {
    if (!gConsole) return;
    std::error_code ec;
    const std::string path = std::filesystem::absolute(fileName, ec).string();
    std::string line = (ec ? fileName : path) + ": ";
    const char* kind = type == kAirspaceFileType ? "airspaces" : "points";
    if (!check.readable) {
        line += "not read: " + check.why;
    } else {
        const char* as = check.form != TextForm::Bytes ? " as UTF-16"
                         : check.utf8                  ? " as UTF-8"
                                                       : "";
        line += "read" + std::string(as) +
                (check.notText ? " though it is not text (NUL bytes)" : "") + "; " +
                std::to_string(outcome.loaded) + " records stored, " +
                std::to_string(outcome.faults) + " faulted";
        if (outcome.outsideRegion > 0) {
            line += "; " + std::to_string(outcome.outsideRegion) + " outside the region";
        }
        if (outcome.notStored > 0) {
            line += "; store full after " + std::to_string(outcome.storedBeforeFull) + " " + kind +
                    "; " + std::to_string(outcome.notStored) + " not stored";
        }
    }
    gConsole(line.c_str());
}

// Points of the file that meet another point under one name stay reachable under a marked name;
// the pilot is told which (`before`: the points marked before the file was listed).
std::string MarkNote(const std::vector<uint32_t>& before) {
    std::vector<uint32_t> now = MarkedPoints();
    std::vector<std::string> names;
    for (uint32_t offset : now) {
        if (std::find(before.begin(), before.end(), offset) == before.end())
            names.push_back(ListedPointName(offset));
    }
    if (names.empty()) return "";
    std::sort(names.begin(), names.end());
    const std::string first = "\"" + names.front() + "\"";
    if (names.size() == 1) return "A name stands for two points: one is listed as " + first;
    return std::to_string(names.size()) + " points share a name: listed with a mark, as " + first;
}

// What the pilot is told about the file besides the summary.
std::vector<std::string> Notes(const std::string& fileName, const FileCheck& check,
                               const ImportOutcome& outcome, int32_t type,
                               std::vector<std::string> formatNotes) {
    std::vector<std::string> notes;
    const std::string name = BaseName(fileName);
    if (!check.readable) notes.push_back(name + " not read: " + check.why);
    if (check.notText) notes.push_back(name + " is not a text file");
    const char* kind = type == kAirspaceFileType ? "airspaces" : "points";
    if (outcome.outsideRegion > 0) {
        notes.push_back(std::to_string(outcome.outsideRegion) + " points outside " +
                        std::to_string(gRegion.radiusKm) + " km not loaded");
    }
    if (outcome.notStored > 0) {
        notes.push_back("Memory full: " + std::to_string(outcome.notStored) + " " + kind +
                        " not loaded");
    }
    notes.insert(notes.end(), formatNotes.begin(), formatNotes.end());
    return notes;
}

} // namespace

int ImportFile(const std::string& fileName, int32_t type, bool showProgress, bool keep) {
    ImportOutcome outcome;
    gStoreFull = false;
    gProgress = 0;

    FileCheck check;
    const ImportFormat* format = ChooseFormat(type, nullptr, check);
    std::vector<std::string> formatNotes;
    if (format != nullptr) {
        check = CheckFile(fileName);
        std::FILE* file = check.readable ? std::fopen(fileName.c_str(), "rb") : nullptr;
        format = ChooseFormat(type, file, check);
        outcome.cup = format->cupFields;
        format->begin(keep);
        if (file) {
            ReadLines(file, format->parse, format->cupFields, showProgress, format->estimate * 100,
                      check, outcome);
            std::fclose(file);
        }
        if (format->end) {
            gRefused = false;
            Count(outcome, format->end());
        }
        if (format->gathersPoints) {
            // The lines of the points counted as data; now the points are stored.
            uint32_t firstRefusalAt = 0;
            const uint32_t stored = gPoints.Store(firstRefusalAt);
            const uint32_t gathered = stored + gPoints.Outside() + gPoints.ForRoom();
            outcome.loaded -= std::min(outcome.loaded, gathered - stored);
            outcome.outsideRegion = gPoints.Outside();
            outcome.notStored += gPoints.ForRoom();
            if (gPoints.ForRoom() > 0) {
                gStoreFull = true;
                outcome.storedBeforeFull = firstRefusalAt;
            }
        }
        if (format->notes) formatNotes = format->notes();
    }

    std::string marks;
    if (type == kWaypointFileType) {
        const std::vector<uint32_t> before = MarkedPoints();
        ListPoints();
        marks = MarkNote(before);
    }
    SaveAllIndexes();
    if (showProgress) gProgress = 100;

    if (format == nullptr) {
        outcome.summary = kInvalidFileTypeText;
    } else {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%u %s; %u faults", outcome.loaded, format->text,
                      outcome.faults);
        outcome.summary = buffer;
        outcome.notes = Notes(fileName, check, outcome, type, std::move(formatNotes));
        if (!marks.empty()) outcome.notes.push_back(marks);
    }
    outcome.storeFull = gStoreFull;
    if (format != nullptr) ReportFileRead(fileName, check, outcome, type);
    gLastImport = outcome;
    std::string message = outcome.summary;
    for (const std::string& note : outcome.notes) message += "\n" + note;
    ShowImportMessage(message);
    return 0;
}

const ImportOutcome& LastImport() {
    return gLastImport;
}

const std::string& LastImportSummary() {
    return gLastImport.summary;
}

uint32_t ImportProgress() {
    return gProgress;
}

bool ImportStoreFull() {
    return gStoreFull;
}

void ResetImportStoreFull() {
    gStoreFull = false;
}

void SetImportRegion(const ImportRegion& region) {
    gRegion = region;
}

const ImportRegion& CurrentImportRegion() {
    return gRegion;
}

void ResetImportRegion() {
    gRegion = ImportRegion{};
}

int ParseWaypointLine(std::string_view line) {
    const WaypointLine read = ReadWaypointLine(line);
    if (!read.valid) return kLineFault;
    const uint32_t offset = AddFilePoint(read.point, read.isAirfield);
    if (offset == kNoRecord) {
        gStoreFull = true;
        gRefused = true;
        return kLineFault;
    }
    return kLineData;
}

int ParseAirspaceLine(std::string_view line) {
    return ReadAirspaceLine(gAirspaceReader, line, kStoreSink);
}

void ResetAirspaceReader() {
    gAirspaceReader = AirspaceReader();
}

void SetImportConsole(void (*console)(const char* line)) {
    gConsole = console;
}

void SetImportReporter(const ImportReporter& reporter) {
    gReporter = reporter;
}
