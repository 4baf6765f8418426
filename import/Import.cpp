#include "import/Import.h"
#include "import/ImportText.h"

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
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

namespace {

bool gStoreFull = false;
bool gRefused = false; // the line being parsed had a record the store could not take
ImportReporter gReporter;
void (*gConsole)(const char* line) = nullptr;
AirspaceReader gAirspaceReader;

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

void Count(ImportOutcome& outcome, int result) {
    if (gRefused) {
        if (outcome.notStored++ == 0) outcome.storedBeforeFull = outcome.loaded;
        gRefused = false;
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

// A UTF-8 line in the unit's character set (Latin-1).
void Utf8ToLatin1(std::string& line) {
    line = importtext::Utf8ToLatin1(line);
}

// Length of a UTF-8 byte-order mark at the start of the bytes (0 when there is none). Editors
// put one before the first line of a file; it is not part of that line.
size_t ByteOrderMarkLength(const char* bytes, size_t n) {
    return n >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

// Reads the lines of `file` and hands each to the parser. A line is the text up to a line feed
// (a last line without one counts too); a carriage return before the line feed is not part of
// it, nor is a byte-order mark at the start of the file. Lines longer than kMaxImportLine are
// counted as faults without being parsed.
void ReadLines(std::FILE* file, LineParser parser, bool showProgress, uint64_t step, uint64_t size,
               bool utf8, ImportOutcome& outcome) {
    std::string line;
    line.reserve(kMaxImportLine + 1);
    bool overlong = false;
    bool any = false; // bytes of a line not yet handed on
    uint64_t accumulator = 0;
    std::array<char, 16384> chunk;

    auto endLine = [&]() {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxImportLine) overlong = true;
        if (utf8 && !overlong) Utf8ToLatin1(line);
        gRefused = false;
        const int result = overlong ? kLineFault : parser(line);
        if (showProgress) {
            accumulator += step;
            const uint64_t percent = size > 0 ? accumulator / size : 100;
            gProgress = percent > std::numeric_limits<uint32_t>::max()
                            ? std::numeric_limits<uint32_t>::max()
                            : static_cast<uint32_t>(percent);
            if (gReporter.progress) gReporter.progress(gProgress);
        }
        Count(outcome, result);
        line.clear();
        overlong = false;
        any = false;
    };

    bool first = true;
    for (;;) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        if (got == 0) break;
        size_t i = first ? ByteOrderMarkLength(chunk.data(), got) : 0; // skip a leading mark
        first = false;
        while (i < got) {
            const char* start = chunk.data() + i;
            const void* lf = std::memchr(start, '\n', got - i);
            const size_t n =
                lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : got - i;
            if (n > 0) any = true;
            if (!overlong) {
                // One byte beyond the limit is room for a carriage return before the feed.
                if (line.size() + n > kMaxImportLine + 1) {
                    overlong = true;
                    line.clear();
                } else {
                    line.append(start, n);
                }
            }
            i += n;
            if (lf) {
                endLine();
                ++i;
            }
        }
    }
    if (any) endLine();
}

// --- the CUP waypoint file ---------------------------------------------------------------------

CupReader gCupReader;
uint32_t gCupTasksKept = 0;
uint32_t gCupTasksRefused = 0;

bool KeepCupPoint(const Airfield& point, bool isAirfield) {
    const uint32_t offset = AddFilePoint(point, isAirfield);
    if (offset != kNoRecord) return true;
    gStoreFull = true;
    gRefused = true;
    return false;
}

bool KeepCupTask(const CupTask& task) {
    const bool kept = StoreCupTask(task) == CupTaskResult::Stored;
    ++(kept ? gCupTasksKept : gCupTasksRefused);
    return kept;
}

constexpr CupSink kCupSink{KeepCupPoint, KeepCupTask};

int ParseCupLine(std::string_view line) {
    return ReadCupLine(gCupReader, line, kCupSink);
}

// --- the formats ------------------------------------------------------------------------------

void BeginPoints(bool keep) {
    if (!keep) {
        ClearWaypoints();
        ClearAirfields();
    }
}

void BeginCup(bool keep) {
    BeginPoints(keep);
    gCupReader = CupReader();
    gCupTasksKept = 0;
    gCupTasksRefused = 0;
}

int EndCup() {
    return FinishCupFile(gCupReader, kCupSink);
}

std::string CupTaskNote() {
    if (gCupTasksKept + gCupTasksRefused == 0) return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%u Tasks loaded; %u not loaded", gCupTasksKept,
                  gCupTasksRefused);
    return buffer;
}

void BeginAirspace(bool) {
    ParseAirspaceLine("Z1");
}

int EndAirspace() {
    return ParseAirspaceLine("ZZ");
}

// One row per file format: which file type it serves, how its first line is recognised (none:
// the type's fallback, the last row of the type), what runs before the first line, the line
// parser, what the end of the file gives (counted like a line), a further message after the
// summary, the bytes-per-line estimate and the summary text. A further format is one row here.
struct ImportFormat {
    int32_t type;
    bool (*recognise)(std::string_view firstLine);
    void (*begin)(bool keep);
    LineParser parse;
    int (*end)();
    std::string (*note)();
    uint64_t estimate;
    const char* text;
};

constexpr ImportFormat kFormats[] = {
    {kWaypointFileType, LooksLikeCup, BeginCup, ParseCupLine, EndCup, CupTaskNote, 60,
     "Waypoints loaded"},
    {kWaypointFileType, nullptr, BeginPoints, ParseWaypointLine, nullptr, nullptr, 60,
     "Waypoints loaded"},
    {kAirspaceFileType, nullptr, BeginAirspace, ParseAirspaceLine, EndAirspace, nullptr, 19,
     "Airspaces loaded"},
};

// The first line of an open file (at most kMaxImportLine bytes, without a byte-order mark and
// line break); the file is rewound.
std::string FirstLine(std::FILE* file) {
    std::string head(kMaxImportLine, '\0');
    const size_t got = std::fread(head.data(), 1, head.size(), file);
    head.resize(got);
    std::rewind(file);
    size_t from = ByteOrderMarkLength(head.data(), head.size());
    size_t end = head.find('\n', from);
    if (end == std::string::npos) end = head.size();
    if (end > from && head[end - 1] == '\r') --end;
    return head.substr(from, end - from);
}

// The row for a file of `type`: the first whose recognition accepts the first line, else the
// type's fallback; nullptr for a type no row serves.
const ImportFormat* ChooseFormat(int32_t type, std::FILE* file) {
    const std::string first = file ? FirstLine(file) : std::string();
    for (const ImportFormat& f : kFormats) {
        if (f.type != type) continue;
        if (f.recognise == nullptr || (file && f.recognise(first))) return &f;
    }
    return nullptr;
}

// What can be told about a data file before it is read.
struct FileCheck {
    bool readable = false; // a regular file that could be opened and is worth reading
    std::string why;       // why it is not read: "missing", "a directory", ...
    uint64_t size = 0;
    bool utf8 = false;    // UTF-8 text with characters beyond ASCII
    bool notText = false; // NUL bytes: read all the same, as the unit always has
};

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
        // A text file has no NUL bytes; only the first chunk is looked at for them.
        if (c.size == 0 && std::memchr(chunk.data(), 0, got)) binary = true;
        scan.Feed(chunk.data(), got);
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
        c.utf8 = !binary && scan.Utf8();
    }
    return c;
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
        line += "read" + std::string(check.utf8 ? " as UTF-8" : "") +
                (check.notText ? " though it is not text (NUL bytes)" : "") + "; " +
                std::to_string(outcome.loaded) + " records stored, " +
                std::to_string(outcome.faults) + " faulted";
        if (outcome.notStored > 0) {
            line += "; store full after " + std::to_string(outcome.storedBeforeFull) + " " + kind +
                    "; " + std::to_string(outcome.notStored) + " not stored";
        }
    }
    gConsole(line.c_str());
}

} // namespace

int ImportFile(const std::string& fileName, int32_t type, bool showProgress, bool keep) {
    ImportOutcome outcome;
    gStoreFull = false;
    gProgress = 0;

    const ImportFormat* format = ChooseFormat(type, nullptr);
    FileCheck check;
    std::string note;
    if (format != nullptr) {
        check = CheckFile(fileName);
        std::FILE* file = check.readable ? std::fopen(fileName.c_str(), "rb") : nullptr;
        format = ChooseFormat(type, file);
        format->begin(keep);
        if (file) {
            ReadLines(file, format->parse, showProgress, format->estimate * 100, check.size,
                      check.utf8, outcome);
            std::fclose(file);
        }
        if (format->end) {
            gRefused = false;
            Count(outcome, format->end());
        }
        if (format->note) note = format->note();
    }

    if (type == kWaypointFileType) ListPoints();
    SaveAllIndexes();
    if (showProgress) gProgress = 100;

    if (format == nullptr) {
        outcome.summary = kInvalidFileTypeText;
    } else {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%u %s; %u faults", outcome.loaded, format->text,
                      outcome.faults);
        outcome.summary = buffer;
    }
    outcome.storeFull = gStoreFull;
    if (format != nullptr) ReportFileRead(fileName, check, outcome, type);
    gLastImport = outcome;
    ShowImportMessage(outcome.summary);
    if (!note.empty()) ShowImportMessage(note);
    if (outcome.storeFull) ShowImportMessage(kMemoryFullText);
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
