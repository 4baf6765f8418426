#include "core/FileKind.h"

#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "flight/IgcReader.h"
#include "flight/NmeaReader.h"
#include "import/CupLine.h"
#include "import/ImportText.h"
#include "import/WaypointLine.h"

namespace {

constexpr size_t kLook = 65536;
constexpr size_t kLines = 60; // the lines looked at, without empty and comment lines

// The first lines of the text that are neither empty nor comments ("*"), without their line
// ends; a text without line feeds has its lines ended by carriage returns.
std::vector<std::string_view> FirstLines(std::string_view text, bool partial) {
    std::vector<std::string_view> lines;
    const char ending = text.find('\n') != std::string_view::npos ? '\n' : '\r';
    while (!text.empty() && lines.size() < kLines) {
        const size_t end = text.find(ending);
        if (end == std::string_view::npos && partial) break; // cut by the look
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view t = importtext::Trim(line);
        if (t.empty() || t[0] == '*') continue;
        lines.push_back(line);
    }
    return lines;
}

bool StartsWith(std::string_view t, std::string_view prefix) {
    return t.substr(0, prefix.size()) == prefix;
}

bool IsAirspace(const std::vector<std::string_view>& lines) {
    bool block = false, geometry = false;
    for (std::string_view line : lines) {
        const std::string_view t = importtext::TrimLeft(line);
        if (StartsWith(t, "AC ") || t == "AC") block = true;
        if (StartsWith(t, "DP ") || StartsWith(t, "DC ") || StartsWith(t, "DB ") ||
            StartsWith(t, "V X="))
            geometry = true;
    }
    return block && geometry;
}

bool IsIgc(const std::vector<std::string_view>& lines) {
    if (lines.empty() || (lines[0][0] != 'A' && lines[0][0] != 'H')) return false;
    // A log begins with its A record (the recorder) and the H records of its header, whatever
    // its fixes (a log without one is an IGC file that cannot be flown).
    if (lines.size() >= 2 && lines[0][0] == 'A' && lines[1][0] == 'H') return true;
    std::vector<IgcExtension> extensions;
    for (std::string_view line : lines) {
        const IgcLine l = ReadIgcLine(line, extensions);
        if (l.kind == IgcLine::Extensions) extensions = l.extensions;
        if (l.kind == IgcLine::Fix || l.kind == IgcLine::Invalid) return true;
    }
    // A log whose fixes come after a long header.
    for (std::string_view line : lines) {
        if (!StartsWith(line, "A") && !StartsWith(line, "H") && !StartsWith(line, "I") &&
            !StartsWith(line, "C") && !StartsWith(line, "L") && !StartsWith(line, "G"))
            return false;
    }
    return lines.size() == kLines;
}

bool IsNmea(const std::vector<std::string_view>& lines) {
    size_t sentences = 0;
    for (std::string_view line : lines) {
        const NmeaSentence s = ReadNmeaLine(line);
        if (s.kind == NmeaSentence::Rmc || s.kind == NmeaSentence::Gga) return true;
        if (s.kind == NmeaSentence::Other && StartsWith(line, "$")) ++sentences;
    }
    return sentences > 0 && sentences == lines.size();
}

bool IsWaypoints(const std::vector<std::string_view>& lines) {
    if (lines.empty()) return false;
    if (LooksLikeCup(lines[0])) return true;
    size_t points = 0;
    for (std::string_view line : lines) points += ReadWaypointLine(line).valid ? 1 : 0;
    // The unit's form has no header: most of its lines are points.
    return points > 0 && 2 * points >= lines.size();
}

} // namespace

FileKind FileKindOfText(const std::string& bytes) {
    std::string text = bytes.substr(0, kLook);
    const bool partial = bytes.size() > kLook;
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    if (text.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        std::string decoded;
        importtext::Utf16ToUtf8 utf16(b[0] == 0xFE);
        utf16.Feed(b, text.size(), decoded);
        text = std::move(decoded);
    } else if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    if (std::memchr(text.data(), 0, text.size()) != nullptr) return FileKind::None; // not text
    const std::vector<std::string_view> lines = FirstLines(text, partial);
    if (lines.empty()) return FileKind::None;
    // Flight logs first: an NMEA sentence also splits at commas into something like a point.
    if (IsIgc(lines)) return FileKind::Igc;
    if (IsNmea(lines)) return FileKind::Nmea;
    if (IsAirspace(lines)) return FileKind::Airspace;
    if (IsWaypoints(lines)) return FileKind::Waypoints;
    return FileKind::None;
}

FileKind FileKindOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileKind::None;
    std::string bytes(kLook + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return FileKindOfText(bytes);
}

const char* FileKindName(FileKind kind) {
    switch (kind) {
    case FileKind::Airspace: return "airspace";
    case FileKind::Waypoints: return "waypoints";
    case FileKind::Igc: return "igc";
    case FileKind::Nmea: return "nmea";
    case FileKind::None: break;
    }
    return "";
}
