#include "logger/IgcRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace igc {

namespace {

// A text of an H or L record: printable ASCII only (the format's character set), no line end.
std::string Printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    return out;
}

// Degrees as whole degrees and thousandths of a minute, rounded, the carry taken into the
// degrees (59.9996' is the next degree).
void DegreesMinutes(double degrees, int& whole, int& milliMinutes) {
    long long total = std::llround(std::fabs(degrees) * 60000.0);
    whole = static_cast<int>(total / 60000);
    milliMinutes = static_cast<int>(total % 60000);
}

std::string DateText(const Date& d) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d", d.day % 100, d.month % 100, d.year % 100);
    return text;
}

std::string TimeText(int secondOfDay) {
    int s = std::clamp(secondOfDay, 0, 86399);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d", s / 3600, s / 60 % 60, s % 60);
    return text;
}

// An altitude in the five characters of a B record: -9999 ... 99999.
std::string AltitudeText(int metres) {
    char text[32];
    std::snprintf(text, sizeof text, "%05d", std::clamp(metres, -9999, 99999));
    return text;
}

std::string Digits(int value, int width) {
    int limit = width == 2 ? 99 : 999;
    char text[32];
    std::snprintf(text, sizeof text, "%0*d", width, std::clamp(value, 0, limit));
    return text;
}

char Base36(int value) {
    return value < 10 ? static_cast<char>('0' + value) : static_cast<char>('A' + value - 10);
}

int FromBase36(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string ARecord() {
    return std::string("A") + kMakerCode + kSerial;
}

std::vector<std::string> HRecords(const Header& h) {
    char flight[16];
    std::snprintf(flight, sizeof flight, "%02d", std::clamp(h.flightOfDay, 1, 99));
    return {
        "HFDTEDATE:" + DateText(h.date) + "," + flight,
        "HFFXA035",
        "HFPLTPILOTINCHARGE:" + Printable(h.pilot),
        "HFCM2CREW2:" + Printable(h.copilot),
        "HFGTYGLIDERTYPE:" + Printable(h.gliderType),
        "HFGIDGLIDERID:" + Printable(h.gliderId),
        "HFDTMGPSDATUM:WGS84",
        "HFRFWFIRMWAREVERSION:" + Printable(h.firmware),
        "HFRHWHARDWAREVERSION:" + Printable(h.hardware),
        "HFFTYFRTYPE:" + Printable(h.recorderType),
        "HFGPSRECEIVER:NONE,SIMULATED",
        "HFPRSPRESSALTSENSOR:NONE,SIMULATED",
        "HFCIDCOMPETITIONID:" + Printable(h.competitionId),
        "HFALGALTGPS:GEO",
        "HFALPALTPRESSURE:ISA",
    };
}

std::string IRecord(const Extensions& ext) {
    struct Item {
        bool on;
        int width;
        const char* code;
    };
    const Item items[] = {{ext.fxa, 3, "FXA"}, {ext.siu, 2, "SIU"}, {ext.tas, 3, "TAS"}};
    std::string fields;
    int count = 0;
    int next = 36; // the first byte after the fixed part of a B record, counted from 1
    for (const Item& item : items) {
        if (!item.on) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%02d%02d%s", next, next + item.width - 1, item.code);
        fields += text;
        next += item.width;
        ++count;
    }
    if (count == 0) return "";
    char head[16];
    std::snprintf(head, sizeof head, "I%02d", count);
    return head + fields;
}

namespace {

// A coordinate as "DDMMmmmN" (latitude: two degree digits, at most 90) or "DDDMMmmmE"
// (longitude: three, at most 180), the hemisphere's letter last.
std::string CoordinateText(double degrees, int degreeDigits, int most, char positive,
                           char negative) {
    int whole = 0, milli = 0;
    DegreesMinutes(degrees, whole, milli);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%05d%c", degreeDigits, std::min(whole, most), milli,
                  degrees < 0 ? negative : positive);
    return text;
}

} // namespace

std::string LatitudeText(double degrees) {
    return CoordinateText(degrees, 2, 90, 'N', 'S');
}

std::string LongitudeText(double degrees) {
    return CoordinateText(degrees, 3, 180, 'E', 'W');
}

std::vector<std::string> CRecords(const Declaration& task) {
    if (task.points.size() < 2) return {};
    char head[64];
    // Declared on the flight's date at the given time; the flight date is the same; task number
    // 0001; the count of turnpoints (the points between the start and the finish).
    std::snprintf(head, sizeof head, "C%s%s%s0001%02d", DateText(task.date).c_str(),
                  TimeText(task.secondOfDay).c_str(), DateText(task.date).c_str(),
                  std::min(static_cast<int>(task.points.size()) - 2, 99));
    std::vector<std::string> lines{head + Printable(task.name)};
    const std::string unknown = "C0000000N00000000E";
    lines.push_back(unknown + "TAKEOFF");
    for (const TaskPoint& p : task.points)
        lines.push_back("C" + LatitudeText(p.latitude) + LongitudeText(p.longitude) +
                        Printable(p.name));
    lines.push_back(unknown + "LANDING");
    return lines;
}

std::string BRecord(const Fix& f, const Extensions& ext) {
    std::string line = "B" + TimeText(f.secondOfDay) + LatitudeText(f.latitude) +
                       LongitudeText(f.longitude) + (f.valid3d ? 'A' : 'V') +
                       AltitudeText(f.pressureAltitude) + AltitudeText(f.gnssAltitude);
    if (ext.fxa) line += Digits(f.accuracy, 3);
    if (ext.siu) line += Digits(f.satellites, 2);
    if (ext.tas) line += Digits(f.tasKmh, 3);
    return line;
}

std::string LRecord(const std::string& text) {
    return std::string("L") + kMakerCode + Printable(text);
}

std::string ShortFileName(const Date& date, int flightOfDay) {
    if (flightOfDay < 1 || flightOfDay > 35 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > 31)
        return "";
    std::string name;
    name += static_cast<char>('0' + (date.year % 10 + 10) % 10);
    name += Base36(date.month);
    name += Base36(date.day);
    name += kMakerLetter;
    name += kSerial;
    name += Base36(flightOfDay);
    return name;
}

bool ParseShortFileName(const std::string& name, int latestYear, Date& date, int& flightOfDay) {
    if (name.size() != 8 || name[3] != kMakerLetter || name.compare(4, 3, kSerial) != 0)
        return false;
    const int digit = name[0] - '0';
    const int month = FromBase36(name[1]);
    const int day = FromBase36(name[2]);
    const int flight = FromBase36(name[7]);
    if (digit < 0 || digit > 9 || month < 1 || month > 12 || day < 1 || day > 31 || flight < 1)
        return false;
    int year = latestYear - ((latestYear % 10 - digit + 10) % 10);
    date = Date{year, month, day};
    flightOfDay = flight;
    return true;
}

} // namespace igc
