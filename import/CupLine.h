// The lines of a CUP waypoint file, the format gliding waypoint databases and planning programs
// exchange, one at a time. The reader only reads: each point and each completed task is handed to
// the sink it is given, which keeps it (or refuses it) wherever it likes.
//
// A file is a header line naming the columns, one point per line, and optionally the line
// "-----Related Tasks-----" followed by tasks. What the reader accepts:
// - Fields are separated by commas. A field may be quoted; inside quotes a comma is text and a
//   doubled quote is one quote; a quote that is neither doubled nor followed by the field's end
//   (blanks, then a comma or the line's end) is taken as text. Blanks around values are dropped.
// - The header line gives the columns by their names, in any order and in either naming: today's
//   short names (name, code, country, lat, lon, elev, style, rwdir or rwydir, rwlen or rwylen,
//   freq, desc) or the long ones of older exports (Title, Code, Country, Latitude, Longitude,
//   Elevation, Style, Direction, Length, Frequency, Description), any case; so the variants with
//   or without "rwwidth", "userdata" and "pics" are read alike. A first line that names the name,
//   latitude and longitude columns is the header. Without a header the columns are name, code,
//   country, lat, lon, elev, style, rwdir, rwlen, freq, desc.
// - lat DDMM.mmm with N or S, lon DDDMM.mmm with E or W (any number of decimals; blanks after
//   the letter are dropped).
// - elev and rwlen: a number with decimals and the unit m, ft, km, NM or ml; no unit is metres.
// - rwdir in degrees: a runway is kept as the lower heading of its pair (270 is kept as 90, which
//   the unit shows "09 / 27"); freq in MHz; code and desc texts.
// - Texts in UTF-8 or Windows-1252 (a line that is not valid UTF-8 is Windows-1252); the line is
//   split first and each field then taken in the line's encoding, so typographic quotes are
//   letters of a text. They are stored in the unit's character set, Latin-1: characters beyond it
//   become the closest ASCII letter or sign, or "?". Names are cut to 24 characters and
//   descriptions to 40, the lengths the unit's editor keeps. A point without a description keeps
//   its code as its remark.
// - style gives the point type (see CupPointType); the point's id is its number in the file
//   (the first point 1).
// - Empty lines and comment lines (their first non-blank character "*") are passed over. A point
//   line without valid coordinates is a fault.
//
// The task section: a task line (the task's name, then the names of the take-off, the start, the
// turnpoints, the finish and the landing), then the option lines that belong to it: "Options,...",
// "ObsZone=N,..." (N = 0 is the start), "Point=N,..." (the task's point N, numbered as in
// ObsZone, written out as a point line and used instead of a point of the file by that name) and
// any other "WORD=..." line ("STARTS=...", "STx=..."), which sets nothing the unit keeps. A task
// is complete when the next task line begins or the file ends (FinishCupFile).
//
// Lines of any length: CupLineBuilder collects a line in bounded memory, keeping of each field
// its first kCupFieldKeep bytes, more than the reader keeps of any text, so that a point with a
// long field the unit does not keep ("userdata", a long description) is read all the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "waypoints/Waypoint.h"

// Longest name and remark the reader keeps, in characters (the unit's editor keeps as many).
inline constexpr size_t kCupNameLength = 24;
inline constexpr size_t kCupRemarkLength = 40;

// The task section's marker line.
inline constexpr std::string_view kCupTaskMarker = "-----Related Tasks-----";

// The unit's point type of a CUP style: 5 (airfield, paved runway) an airfield of kind 0,
// 2 (airfield, grass runway) kind 1, 4 (gliding site) kind 2, 3 (outlanding field) kind 3;
// every other style a plain waypoint. Answers the airfield kind, or -1 for a waypoint.
int32_t CupPointType(int32_t style);

// One observation zone of a task, as the file gives it; lengths in metres, angles in degrees.
struct CupZone {
    bool given = false; // an ObsZone line was read for this point
    int32_t style = 1;
    double r1 = 0.0;
    double a1 = 0.0;
    double r2 = 0.0;
    double a2 = 0.0;
    double a12 = 0.0;
    bool line = false;
};

struct CupTask {
    std::string name;
    // The flown points: start, turnpoints, finish (take-off and landing left out).
    std::vector<std::string> pointNames;
    std::vector<Waypoint> points;     // resolved when the task is complete; same order
    std::vector<CupZone> zones;       // one per flown point
    bool areaTask = false;            // "Options" said AAT=True
    std::vector<std::string> missing; // names that resolve to no point
};

struct CupSink {
    // Keeps a point (`isAirfield` says whether `point` is an airfield or only its waypoint part
    // counts); false when it cannot (the line is then a fault).
    bool (*point)(const Airfield& point, bool isAirfield) = nullptr;
    // Keeps a completed task; false when it cannot (its last line is then a fault).
    bool (*task)(const CupTask& task) = nullptr;
};

struct CupColumns {
    int name = 0, code = 1, lat = 3, lon = 4, elev = 5, style = 6, rwdir = 7, rwlen = 8, freq = 9,
        desc = 10;
};

// The reader's state from line to line; a new one for each file.
struct CupReader {
    bool firstLine = true;
    bool inTasks = false;
    CupColumns columns;
    int32_t pointNumber = 0;
    // The points of this file by name, for the tasks (bounded by the file's point lines).
    std::unordered_map<std::string, Waypoint> pointsByName;
    bool taskOpen = false;
    CupTask task;
    std::unordered_map<int, Waypoint> taskPoints; // "Point=N" lines of the open task
};

// The fields of a line, unquoted and without blanks around them (at most 64 fields).
std::vector<std::string> SplitCupLine(std::string_view line);

// A text of the file in the unit's character set: UTF-8 (utf8) or Windows-1252 (see above).
std::string CupText(std::string_view text, bool utf8);
// The same, UTF-8 when the text is valid UTF-8.
std::string CupText(std::string_view text);

// A runway direction in degrees as the unit keeps it: 180 ... 360 as the lower heading of the
// pair (270 as 90, 360 as 0), anything else as it is (Airfield turns values outside 0 ... 360 into
// 90).
int32_t CupRunwayDirection(double degrees);

// A point line read with the given columns (valid false: a fault).
struct CupPoint {
    bool valid = false;
    bool isAirfield = false;
    Airfield point;
};
CupPoint ReadCupPoint(const std::vector<std::string>& fields, const CupColumns& columns, int32_t id,
                      bool utf8 = true);

// Reads one line without its line break. Answers 0 when the line became a point the sink kept,
// 1 for a fault, 2 when it was only consumed (header, empty line, the marker, task lines; a task
// line that completes the previous task answers as the sink answered for that task: 2 kept,
// 1 refused).
int ReadCupLine(CupReader& reader, std::string_view line, const CupSink& sink);
// Ends the file: completes the open task. Answers 2 when there was none or it was kept, 1 when
// it was refused.
int FinishCupFile(CupReader& reader, const CupSink& sink);

// True when the first line of a file (after a byte-order mark) looks like a CUP file: a header
// naming the name, latitude and longitude columns (either naming, any order), or a point line
// with a CUP latitude in its fourth field.
bool LooksLikeCup(std::string_view firstLine);

// Bytes of a field that CupLineBuilder keeps.
inline constexpr size_t kCupFieldKeep = 1024;

// One line of a CUP file collected from its bytes in bounded memory (at most 64 fields of
// kCupFieldKeep bytes): the bytes of a field beyond kCupFieldKeep are dropped (a cut UTF-8
// character with them, and a cut quoted field gets its closing quote), the fields beyond the
// 64th too. What SplitCupLine makes of the result is what it makes of the whole line for every
// field that fits.
class CupLineBuilder {
public:
    void Append(const char* bytes, size_t n);
    // The line collected so far; the builder is empty again.
    std::string Take();

private:
    void Keep(char c, bool inQuotedField);
    void CloseField();
    void DropPartialCharacter();

    std::string line_;
    size_t fields_ = 0; // fields ended by a comma
    size_t kept_ = 0;   // bytes of the current field kept
    bool atStart_ = true;
    bool quoted_ = false;   // the field's first non-blank character is a quote
    uint8_t state_ = 0;     // where the quoted field stands, every byte counted
    uint8_t keptState_ = 0; // the same as far as the kept bytes go
    bool cut_ = false;
};

// One point as a CUP line (the columns of the default header), the writer's counterpart of
// ReadCupPoint: names and texts quoted, Latin-1 written as UTF-8.
std::string CupLineOf(const Airfield& point, bool isAirfield);
// The header line CupLineOf's lines follow.
inline constexpr std::string_view kCupHeader =
    "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc";
