#include "flight/NmeaReader.h"

#include "flight/SourceFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxSentence = 200; // far above the standard's 82 characters
constexpr int kMaxFields = 24;
constexpr double kKmhPerKnot = 1.852;
constexpr double kMetresPerFoot = 0.3048;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A decimal number without exponent; false when the field is empty or does not read.
bool Number(std::string_view f, double& out) {
    if (f.empty() || f.size() > 20) return false;
    for (char c : f)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+')
            return false;
    std::string text(f);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// hhmmss(.ss) as ms of the day.
bool Time(std::string_view f, int64_t& ms) {
    double v;
    if (f.size() < 6 || !Number(f, v) || v < 0.0) return false;
    for (size_t i = 0; i < 6; ++i)
        if (!std::isdigit(static_cast<unsigned char>(f[i]))) return false;
    const int hh = (f[0] - '0') * 10 + (f[1] - '0');
    const int mm = (f[2] - '0') * 10 + (f[3] - '0');
    const int ss = (f[4] - '0') * 10 + (f[5] - '0');
    if (hh > 23 || mm > 59 || ss > 60) return false;
    const double fraction = v - std::floor(v / 1.0);
    ms = (hh * 3600 + mm * 60 + ss) * 1000LL + std::lround(fraction * 1000.0) % 1000;
    return true;
}

// (d)ddmm.mmmm with its hemisphere letter, in 1/36000 degree (truncated toward zero) and in
// degrees at the sentence's precision.
bool Coordinate(std::string_view f, std::string_view hemisphere, int degreeDigits, char positive,
                char negative, int32_t& out, double& outDeg) {
    double v;
    if (hemisphere.size() != 1 || (hemisphere[0] != positive && hemisphere[0] != negative))
        return false;
    if (f.size() < static_cast<size_t>(degreeDigits) + 2 || !Number(f, v) || v < 0.0) return false;
    const double degrees = std::floor(v / 100.0);
    const double minutes = v - degrees * 100.0;
    if (minutes >= 60.0 || degrees > (degreeDigits == 2 ? 90.0 : 180.0)) return false;
    const double units = std::trunc(degrees * 36000.0 + minutes * 600.0);
    if (units > (degreeDigits == 2 ? 90.0 : 180.0) * 36000.0) return false;
    out = static_cast<int32_t>(hemisphere[0] == negative ? -units : units);
    const double deg = degrees + minutes / 60.0;
    outDeg = hemisphere[0] == negative ? -deg : deg;
    return true;
}

std::vector<std::string_view> Fields(std::string_view body) {
    std::vector<std::string_view> fields;
    while (fields.size() < kMaxFields) {
        const size_t comma = body.find(',');
        fields.push_back(body.substr(0, comma));
        if (comma == std::string_view::npos) break;
        body.remove_prefix(comma + 1);
    }
    return fields;
}

NmeaSentence ReadRmc(const std::vector<std::string_view>& f) {
    NmeaSentence s;
    s.kind = NmeaSentence::Bad;
    s.fault = NmeaSentence::BadFields;
    if (f.size() < 10 || !Time(f[1], s.timeOfDayMs)) return s;
    if (f[2] != "A" && f[2] != "V") return s;
    s.valid = f[2] == "A";
    s.kind = NmeaSentence::Rmc;
    s.fault = NmeaSentence::None;
    if (!s.valid) return s;
    if (!Coordinate(f[3], f[4], 2, 'N', 'S', s.position.lat, s.latDeg) ||
        !Coordinate(f[5], f[6], 3, 'E', 'W', s.position.lon, s.lonDeg)) {
        s.kind = NmeaSentence::Bad;
        s.fault = NmeaSentence::BadFields;
        return s;
    }
    double knots, track;
    if (Number(f[7], knots) && knots >= 0.0 && knots < 10000.0) s.groundKmh = knots * kKmhPerKnot;
    if (Number(f[8], track) && track >= 0.0 && track <= 360.0) s.track = std::fmod(track, 360.0);
    if (f[9].size() == 6 &&
        std::all_of(f[9].begin(), f[9].end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int dd = (f[9][0] - '0') * 10 + (f[9][1] - '0');
        const int mm = (f[9][2] - '0') * 10 + (f[9][3] - '0');
        const int yy = (f[9][4] - '0') * 10 + (f[9][5] - '0');
        if (dd >= 1 && dd <= 31 && mm >= 1 && mm <= 12)
            s.date = (yy >= 80 ? 1900 + yy : 2000 + yy) * 10000 + mm * 100 + dd;
    }
    return s;
}

NmeaSentence ReadGga(const std::vector<std::string_view>& f) {
    NmeaSentence s;
    s.kind = NmeaSentence::Bad;
    s.fault = NmeaSentence::BadFields;
    double quality;
    if (f.size() < 10 || !Time(f[1], s.timeOfDayMs) || !Number(f[6], quality)) return s;
    s.valid = quality > 0.0;
    s.kind = NmeaSentence::Gga;
    s.fault = NmeaSentence::None;
    if (!s.valid) return s;
    if (!Coordinate(f[2], f[3], 2, 'N', 'S', s.position.lat, s.latDeg) ||
        !Coordinate(f[4], f[5], 3, 'E', 'W', s.position.lon, s.lonDeg)) {
        s.kind = NmeaSentence::Bad;
        s.fault = NmeaSentence::BadFields;
        return s;
    }
    double satellites, altitude;
    if (Number(f[7], satellites) && satellites >= 0.0 && satellites < 100.0)
        s.satellites = static_cast<int>(satellites);
    if (Number(f[9], altitude) && std::fabs(altitude) < 100000.0) {
        s.altitude = altitude;
        s.hasAltitude = true;
    }
    return s;
}

NmeaSentence ReadPressure(const std::vector<std::string_view>& f) {
    NmeaSentence s;
    s.kind = NmeaSentence::Bad;
    s.fault = NmeaSentence::BadFields;
    double altitude;
    if (f.size() < 3 || !Number(f[1], altitude) || std::fabs(altitude) > 100000.0) return s;
    if (f[2] != "f" && f[2] != "F" && f[2] != "m" && f[2] != "M") return s;
    s.altitude = (f[2] == "f" || f[2] == "F") ? altitude * kMetresPerFoot : altitude;
    s.hasAltitude = true;
    s.valid = true;
    s.kind = NmeaSentence::Pressure;
    s.fault = NmeaSentence::None;
    return s;
}

} // namespace

NmeaSentence ReadNmeaLine(std::string_view line) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.remove_suffix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())))
        line.remove_prefix(1);
    NmeaSentence bad;
    bad.kind = NmeaSentence::Bad;
    bad.fault = NmeaSentence::BadFields;
    if (line.empty()) return NmeaSentence{};
    if (line.size() > kMaxSentence || line[0] != '$') return bad;
    const size_t star = line.rfind('*');
    if (star == std::string_view::npos || star + 3 != line.size()) {
        bad.fault = NmeaSentence::NoChecksum;
        return bad;
    }
    const int hi = HexDigit(line[star + 1]), lo = HexDigit(line[star + 2]);
    if (hi < 0 || lo < 0) {
        bad.fault = NmeaSentence::NoChecksum;
        return bad;
    }
    unsigned sum = 0;
    for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    if (sum != static_cast<unsigned>(hi * 16 + lo)) {
        bad.fault = NmeaSentence::WrongChecksum;
        return bad;
    }
    const std::vector<std::string_view> f = Fields(line.substr(1, star - 1));
    const std::string_view address = f[0];
    if (address == "PGRMZ") return ReadPressure(f);
    if (address.size() != 5 || address[0] == 'P') return NmeaSentence{};
    const std::string_view type = address.substr(2);
    if (type == "RMC") return ReadRmc(f);
    if (type == "GGA") return ReadGga(f);
    return NmeaSentence{};
}

void NmeaAssembler::Complete(std::vector<TrackFix>& out, bool learn) {
    if (pendingKinds_ == 0) return;
    if (learn && pendingTime_ >= 0) groupKinds_ = pendingKinds_;
    lastComplete_ = !learn;
    const bool had = pendingTime_ >= 0;
    const bool position = pendingPosition_, invalid = pendingInvalid_;
    TrackFix f = pending_;
    pending_ = TrackFix{};
    pendingKinds_ = 0;
    pendingPosition_ = pendingInvalid_ = false;
    pendingTime_ = -1;
    if (!had) return; // a pressure alone
    if (invalid || !position) {
        ++counts_.invalid;
        return;
    }
    if (hasPressure_) {
        f.pressureAltitude = pressure_;
        f.hasPressure = true;
    }
    clock_.Take(f, counts_, out);
}

void NmeaAssembler::Line(std::string_view line, std::vector<TrackFix>& out) {
    const NmeaSentence s = ReadNmeaLine(line);
    uint8_t member = 0;
    switch (s.kind) {
    case NmeaSentence::Other: return;
    case NmeaSentence::Bad:
        ++counts_.bad;
        if (s.fault == NmeaSentence::NoChecksum) ++counts_.noChecksum;
        if (s.fault == NmeaSentence::WrongChecksum) ++counts_.badChecksum;
        return;
    case NmeaSentence::Pressure: member = kPressure; break;
    case NmeaSentence::Rmc: member = kRmc; break;
    case NmeaSentence::Gga: member = kGga; break;
    }
    // A sentence of another time, or a second one of a kind the group holds, begins the next
    // group: the one in hand ended unfinished.
    const bool timed = member != kPressure;
    if ((timed && pendingTime_ >= 0 && s.timeOfDayMs != pendingTime_) ||
        (!timed && (pendingKinds_ & kPressure) != 0))
        Complete(out, true);
    pendingKinds_ |= member;
    if (!timed) {
        pressure_ = s.altitude;
        hasPressure_ = true;
    } else {
        pendingTime_ = s.timeOfDayMs;
        pending_.timeMs = s.timeOfDayMs;
        if (!s.valid) {
            pendingInvalid_ = true;
        } else {
            pending_.position = s.position;
            pending_.latDeg = s.latDeg;
            pending_.lonDeg = s.lonDeg;
            pending_.precise = true;
            pendingPosition_ = true;
            if (s.kind == NmeaSentence::Rmc) {
                pending_.groundKmh = s.groundKmh;
                pending_.track = s.track;
                pending_.date = s.date;
            } else {
                pending_.satellites = s.satellites;
                if (s.hasAltitude) {
                    pending_.gnssAltitude = s.altitude;
                    pending_.hasGnss = true;
                }
            }
        }
    }
    // Every kind the stream's groups hold has arrived: the group is complete now.
    if (groupKinds_ != 0 && pendingTime_ >= 0 && (pendingKinds_ & groupKinds_) == groupKinds_)
        Complete(out, false);
}

void NmeaAssembler::Quiet(std::vector<TrackFix>& out) {
    if (pendingKinds_ == kPressure && pendingTime_ < 0 && lastComplete_) {
        // A pressure after a complete group, then quiet: the stream sends it last in a group.
        groupKinds_ |= kPressure;
        pendingKinds_ = 0;
        return;
    }
    // A group the quiet ends shows what the stream's groups hold only while nothing is known:
    // later it is one the stream left unfinished.
    Complete(out, groupKinds_ == 0);
}

void NmeaAssembler::Finish(std::vector<TrackFix>& out) {
    Complete(out, true);
    clock_.Flush(counts_, out);
}

void NmeaAssembler::Restart() {
    pending_ = TrackFix{};
    pendingKinds_ = groupKinds_ = 0;
    lastComplete_ = false;
    pendingPosition_ = pendingInvalid_ = false;
    pendingTime_ = -1;
    clock_.Reset();
}

NmeaFlight ReadNmeaFlight(std::string_view text) {
    NmeaFlight flight;
    NmeaAssembler assembler;
    const bool lineFeeds = TextHasLineFeeds(text);
    while (!text.empty()) assembler.Line(TakeLine(text, lineFeeds), flight.fixes);
    assembler.Finish(flight.fixes);
    flight.counts = assembler.Counts();
    return flight;
}
