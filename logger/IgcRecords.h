// The records of an IGC flight file as the unit's flight recorder writes them: the A record
// naming the recorder, the H records of the flight, the I record of the fix extensions, the C
// records of the declared task, the B records of the fixes and the L records of comments. Each
// function answers one line without its line end; the file puts CR LF after every line.
//
// The unit is a simulator: its files carry no G record (no security is claimed), and an L record
// says where the flight comes from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace igc {

// The one-letter manufacturer code of the short file names, the three-letter code of the A
// record and the recorder's serial.
inline constexpr char kMakerLetter = 'X';
inline constexpr const char* kMakerCode = "XNX";
inline constexpr const char* kSerial = "005";

// A UTC calendar date (four-digit year).
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const Date&) const = default;
    auto operator<=>(const Date&) const = default;
};

// What the H records say of the flight.
struct Header {
    Date date;           // UTC date of the first fix
    int flightOfDay = 1; // the flight's number on that day, 1 ...
    std::string pilot;   // "" when no pilot is chosen
    std::string copilot; // "" for none
    std::string gliderType;
    std::string gliderId;
    std::string competitionId;
    std::string firmware;     // the unit's firmware version
    std::string hardware;     // its hardware revision
    std::string recorderType; // maker and model of the recorder
};

// The fix extensions the file's B records carry after the 35 fixed bytes.
struct Extensions {
    bool fxa = true;  // fix accuracy, metres (3 digits)
    bool siu = false; // satellites in use (2 digits)
    bool tas = false; // true air speed, km/h (3 digits)
};

// A point of the declared task.
struct TaskPoint {
    double latitude = 0.0;  // degrees, north positive
    double longitude = 0.0; // degrees, east positive
    std::string name;
};

// The declared task: when it was declared, its number of that day and its points from the
// start to the finish (the take-off and the landing are written as unknown).
struct Declaration {
    Date date;
    int secondOfDay = 0;
    std::string name;
    std::vector<TaskPoint> points; // start, turnpoints, finish
};

// One recorded fix.
struct Fix {
    int secondOfDay = 0;      // UTC, 0 ... 86399
    double latitude = 0.0;    // degrees
    double longitude = 0.0;   // degrees
    bool valid3d = true;      // 'A': a three-dimensional fix; 'V': no GNSS altitude
    int pressureAltitude = 0; // m, standard atmosphere; 0 when none is recorded
    int gnssAltitude = 0;     // m above the ellipsoid/geoid as the source gives it
    int accuracy = 0;         // m
    int satellites = 0;
    int tasKmh = 0;
};

// "AXNX005NX320SIM": maker, serial and the text naming the recorder.
std::string ARecord();
// The H records: date, fix accuracy, pilot, copilot, glider type and id, GPS datum, firmware and
// hardware version, recorder type, GPS receiver, pressure sensor, competition id, the altitude
// references.
std::vector<std::string> HRecords(const Header& header);
// "I033638FXA3940SIU4143TAS" for the extensions the B records carry; "" for none.
std::string IRecord(const Extensions& ext);
// The C records of the declared task: the declaration line, the take-off, each point, the
// landing. None for a task of fewer than two points.
std::vector<std::string> CRecords(const Declaration& task);
// "BHHMMSSDDMMmmmNDDDMMmmmEAPPPPPGGGGG" and the extensions.
std::string BRecord(const Fix& fix, const Extensions& ext);
// "L" with the maker's code and the text (letters outside printable ASCII become '?').
std::string LRecord(const std::string& text);

// The position part of a B or C record: "DDMMmmmN" and "DDDMMmmmE", rounded to the thousandth
// of a minute.
std::string LatitudeText(double degrees);
std::string LongitudeText(double degrees);

// The eight-character short name of a flight file without its extension: year digit, month
// (1 ... 9, A ... C), day (1 ... 9, A ... V), the maker's letter, the serial and the flight of the
// day (1 ... 9, A ... Z). Answers "" for a flight number beyond 35.
std::string ShortFileName(const Date& date, int flightOfDay);

// The date of a short name's year digit, month and day, taking the year of the decade that ends
// with `latestYear`; false when the name is not one of the recorder's short names.
bool ParseShortFileName(const std::string& name, int latestYear, Date& date, int& flightOfDay);

} // namespace igc
