// Waypoint, airspace and flight files as other programs write them: CUP headers in either
// naming and any column order, typographic quotes, Windows-1252, long lines, comment and option
// lines, runway directions of the second half circle, UTF-16 and old Mac line ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestDir.h"
#include "core/UnitReset.h"
#include "flight/IgcReader.h"
#include "flight/NmeaReader.h"
#include "import/Import.h"
#include "map/Airspace.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskStore.h"
#include "waypoints/Waypoint.h"

namespace {

struct Point {
    bool isAirfield = false;
    Airfield p;
};

std::vector<uint32_t> OffsetsOf(const Database& db) {
    std::vector<uint32_t> offsets;
    for (const auto& cell : db.cells)
        offsets.insert(offsets.end(), cell->offsets.begin(), cell->offsets.end());
    std::sort(offsets.begin(), offsets.end());
    return offsets;
}

// Every stored point, by id.
std::vector<Point> Stored() {
    std::vector<Point> points;
    for (uint32_t o : OffsetsOf(WaypointDatabase())) {
        Point q;
        static_cast<Waypoint&>(q.p) = ReadWaypoint(RecordBase(), o);
        points.push_back(q);
    }
    for (uint32_t o : OffsetsOf(AirfieldDatabase()))
        points.push_back({true, ReadAirfield(RecordBase(), o)});
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.p.id < b.p.id; });
    return points;
}

// UTF-16 of an ASCII or UTF-8 text (the characters used here lie in the basic plane).
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = c;
        size_t n = 1;
        if (c >= 0xE0) {
            cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            n = 3;
        } else if (c >= 0xC0) {
            cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            n = 2;
        }
        i += n;
        const char hi = static_cast<char>(cp >> 8), lo = static_cast<char>(cp & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

class FileVariants : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ResetUnit()); }
    // Imports the bytes as a waypoint file.
    void Import(const std::string& bytes, const char* name = "points.cup") {
        ASSERT_TRUE(ResetUnit());
        ImportFile(dir.Write(name, bytes), kWaypointFileType, false, false);
    }
    nxtest::TestDir dir;
};

constexpr const char* kPoint = "\"Lesce\",\"LJBL\",SI,4621.379N,01410.467E,504.0m,5,144,1130.0m,"
                               "123.500,\"Home Airfield\"";

// The older exports name the columns at length; files name them in any order.
TEST_F(FileVariants, HeadersInEitherNamingAndAnyOrder) {
    struct Case {
        const char* header;
        const char* line;
    };
    const Case cases[] = {
        {"Title,Code,Country,Latitude,Longitude,Elevation,Style,Direction,Length,Frequency,"
         "Description",
         kPoint},
        {"name, code, country, lat, lon, elev, style, rwydir, rwylen, freq, desc", kPoint},
        {"code,name,lat,lon,country,elev,style,rwdir,rwlen,freq,desc",
         "\"LJBL\",\"Lesce\",4621.379N,01410.467E,SI,504.0m,5,144,1130.0m,123.500,"
         "\"Home Airfield\""},
        {"desc,freq,rwlen,rwdir,style,elev,lon,lat,country,code,name",
         "\"Home Airfield\",123.500,1130.0m,144,5,504.0m,01410.467E,4621.379N,SI,\"LJBL\","
         "\"Lesce\""},
        {"LATITUDE,LONGITUDE,TITLE,ELEVATION,STYLE,DIRECTION,LENGTH,FREQUENCY,DESCRIPTION,CODE",
         "4621.379N,01410.467E,\"Lesce\",504.0m,5,144,1130.0m,123.500,\"Home Airfield\",LJBL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        Import(std::string(c.header) + "\r\n" + c.line + "\r\n" + c.line + "\r\n");
        EXPECT_EQ(LastImport().summary, "2 Waypoints loaded; 0 faults");
        const std::vector<Point> p = Stored();
        ASSERT_EQ(p.size(), 2u);
        EXPECT_TRUE(p[0].isAirfield);
        EXPECT_EQ(p[0].p.name, "Lesce");
        EXPECT_EQ(p[0].p.remark, "Home Airfield");
        EXPECT_EQ(p[0].p.kind, 0);
        EXPECT_EQ(p[0].p.position,
                  (Position{46 * 36000 + 21 * 600 + 227, 14 * 36000 + 10 * 600 + 280}));
        EXPECT_EQ(p[0].p.elevation, 504);
        EXPECT_EQ(p[0].p.runwayDirection, 144);
        EXPECT_EQ(p[0].p.runwayLength, 1130);
        EXPECT_EQ(p[0].p.frequency, 123500);
    }
}

// The line is split into fields first and each field then converted: a typographic quote is a
// letter of the text, never the quote of a field.
TEST_F(FileVariants, TypographicQuotesAreLetters) {
    struct Case {
        const char* name; // as the file writes it
        const char* unit; // as the unit keeps it
    };
    const Case cases[] = {
        {"\"\xE2\x80\x9EZur Post\xE2\x80\x9C\"", "\"Zur Post\""}, // UTF-8 „Zur Post“
        {"\"\xE2\x80\x9CInn\xE2\x80\x9D, the\"", "\"Inn\", the"}, // “Inn”, with a comma
        {"\"Bob\xE2\x80\x99s field\"", "Bob's field"},            // ’
        {"\xE2\x80\x9E"
         "Bare\xE2\x80\x9C",
         "\"Bare\""},                             // unquoted field
        {"\"\x84Zur Post\x93\"", "\"Zur Post\""}, // Windows-1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(std::string("name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n") +
               c.name + ",\"ZP\",DE,5000.000N,00800.000E,100m,1,,,,\"Gasthof\"\n");
        EXPECT_EQ(LastImport().summary, "1 Waypoints loaded; 0 faults");
        const std::vector<Point> p = Stored();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].p.name, c.unit);
        EXPECT_EQ(p[0].p.remark, "Gasthof");
    }
}

// Windows-1252, the format's legacy encoding: its letters of 0x80 ... 0x9F become the unit's
// closest Latin-1 letters, in every reader.
TEST_F(FileVariants, Windows1252IsReadAsItsLetters) {
    struct Case {
        const char* text; // Windows-1252
        const char* unit; // Latin-1
    };
    const Case cases[] = {
        {"\x8Akoda \x84Mlad\xE1\x93", "Skoda \"Mlad\xE1\""},
        {"\x8C"
         "uvre \x9C"
         "uf",
         "Ouvre ouf"},
        {"\x8E"
         "ilina \x9E"
         "ar",
         "Zilina zar"},
        {"Pilot\x92s \x96 field", "Pilot's - field"},
        {"\x80 5", "? 5"},      // the euro sign has no letter
        {"Caf\xE9", "Caf\xE9"}, // Latin-1 letters stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        Import(std::string("name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n\"") +
               c.text + "\",,,5000.000N,00800.000E,100m,1,,,,\"" + c.text + "\"\n");
        const std::vector<Point> p = Stored();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].p.name, c.unit);
        EXPECT_EQ(p[0].p.remark, c.unit);

        // The unit's own form and the airspace file read them alike.
        Import(std::string(c.text) + ",remark,,4952.067,N,01219.000,E,491M,,,,,,1\n", "points.wht");
        ASSERT_EQ(WaypointNames().entries.size(), 1u);
        EXPECT_EQ(WaypointNames().entries[0].name, c.unit);
        ASSERT_TRUE(ResetUnit());
        ImportFile(dir.Write("air.txt",
                             std::string("AC D\nAN ") + c.text + "\nDP 49:00:00 N 011:00:00 E\n"),
                   kAirspaceFileType, false, false);
        ASSERT_EQ(OffsetsOf(AirspaceDatabase()).size(), 1u);
        EXPECT_EQ(ReadAirspaceName(RecordBase(), OffsetsOf(AirspaceDatabase())[0]), c.unit);
    }
}

// A CUP line may be of any length: the fields the unit keeps are read from it whole.
TEST_F(FileVariants, LongLinesKeepTheirPoint) {
    const std::string header = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc,"
                               "userdata,pics\n";
    struct Case {
        std::string line;
        const char* name;
        std::string remark;
    };
    const std::string longText(20000, 'u');
    const std::string quotedLong = "\"" + std::string(9000, 'q') + ", \"\"still\"\" inside\"";
    const std::string umlauts = [] {
        std::string t;
        for (int i = 0; i < 3000; ++i) t += "\xC3\xBC"; // ü in UTF-8
        return t;
    }();
    const Case cases[] = {
        {"\"A\",,,5000.000N,00800.000E,1m,1,,,,\"desc\",\"" + longText + "\",\"a.jpg\"", "A",
         "desc"},
        {"\"B\",,,5000.000N,00800.000E,1m,1,,,," + quotedLong + ",x", "B", std::string(40, 'q')},
        {"\"C\",,,5000.000N,00800.000E,1m,1,,,,\"" + umlauts + "\",\"" + longText + "\"", "C",
         std::string(40, '\xFC')},
        {"\"" + std::string(5000, 'N') + "\",,,5000.000N,00800.000E,1m,1,,,,\"d\"",
         "NNNNNNNNNNNNNNNNNNNNNNNN", "d"},
        {"\"D\",,,5000.000N,00800.000E,1m,1,,,,\"d\"," + std::string(100000, ','), "D", "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(header + c.line + "\n" + "\"Next\",,,5100.000N,00800.000E,1m,1,,,,\"n\"\n");
        EXPECT_EQ(LastImport().summary, "2 Waypoints loaded; 0 faults");
        const std::vector<Point> p = Stored();
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[0].p.name, c.name);
        EXPECT_EQ(p[0].p.remark, c.remark);
        EXPECT_EQ(p[0].p.position.lat, 1800000);
        EXPECT_EQ(p[1].p.name, "Next");
    }
}

// A name or description cut to what the unit keeps loses the blank the cut leaves at its end, as
// a blank around any value goes, so that what the unit writes reads back the same.
TEST_F(FileVariants, ACutLeavesNoBlankAtTheEnd) {
    Import("name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n"
           "\"ABCDEFGHIJKLMNOPQRSTUVW XYZ\",,,5000.000N,00800.000E,1m,1,,,,"
           "\"Caslav, ARP Military, MTWR 134.205, APP 1\"\n");
    const std::vector<Point> p = Stored();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].p.name, "ABCDEFGHIJKLMNOPQRSTUVW");
    EXPECT_EQ(p[0].p.remark, "Caslav, ARP Military, MTWR 134.205, APP");
}

// "*" begins a comment; the task section's option lines set what the unit keeps or nothing.
TEST_F(FileVariants, CommentsAndOptionLinesAreNoFaults) {
    Import("* Waypoints of a club, made by hand\n"
           "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n"
           "* the airfields\n"
           "\"A\",,,5000.000N,00800.000E,100m,1,,,,\n"
           "   ** indented comment\n"
           "\"B\",,,5010.000N,00800.000E,200m,1,,,,\n"
           "\"C\",,,5010.000N,00815.000E,300m,1,,,,\n"
           "-----Related Tasks-----\n"
           "Options,NoStart=12:00:00,TaskTime=02:00:00\n"
           "\"Tri\",\"A\",\"A\",\"B\",\"C\",\"A\",\"A\"\n"
           "* a comment in the tasks\n"
           "Options,NoStart=12:00:00,TaskTime=02:00:00,WpDis=True\n"
           "STARTS=\"A\",\"B\",\"C\",\"A\",\"B\"\n"
           "ObsZone=0,Style=2,R1=500m,A1=180,Line=1\n"
           "STx=12:00:00\n"
           "NearDis=0.5km\n"
           "\"Two\",\"A\",\"A\",\"C\",\"A\",\"A\"\n"
           "STARTS=A,B\n");
    EXPECT_EQ(LastImport().summary, "3 Waypoints loaded; 0 faults");
    const auto& tasks = TaskNames().entries;
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].name, "Tri");
    EXPECT_EQ(tasks[1].name, "Two");
    EXPECT_EQ(LastImport().notes, (std::vector<std::string>{"2 Tasks loaded; 0 not loaded"}));
}

// The Wpt page shows a runway as the pair of headings d / 10 and d / 10 + 18: a direction of the
// second half circle is kept as the lower heading of its runway.
TEST_F(FileVariants, RunwayDirectionsAreHeadingPairs) {
    struct Case {
        const char* rwdir;
        uint16_t kept;
    };
    const Case cases[] = {{"090", 90}, {"144", 144}, {"179", 179}, {"180", 0},  {"270", 90},
                          {"275", 95}, {"359", 179}, {"360", 0},   {"400", 90}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rwdir);
        Import(std::string("name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n") +
               "\"F\",,,5000.000N,00800.000E,100m,2," + c.rwdir + ",800m,,\n");
        const std::vector<Point> cup = Stored();
        ASSERT_EQ(cup.size(), 1u);
        EXPECT_EQ(cup[0].p.runwayDirection, c.kept);
        Import(std::string("F,r,A,4952.067,N,01219.000,E,491M,,,") + c.rwdir + ",800M,,1\n",
               "points.wht");
        const std::vector<Point> wht = Stored();
        ASSERT_EQ(wht.size(), 1u);
        EXPECT_EQ(wht[0].p.runwayDirection, c.kept);
    }
}

// UTF-16 files (with a byte-order mark, either byte order) are read as text.
TEST_F(FileVariants, Utf16FilesAreRead) {
    const std::string cup =
        "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
        "\"M\xC3\xBCnchen\",,,5000.000N,00800.000E,100m,1,,,,\"\xC5\xA0kola\"\r\n"
        "\"Zweite\",,,5010.000N,00800.000E,100m,1,,,,\r\n";
    const std::string wht = "M\xC3\xBCnchen,\xC5\xA0kola,,4952.067,N,01219.000,E,491M,,,,,,1\r\n";
    const std::string air = "AC D\r\nAN M\xC3\xBCnchen\r\nDP 49:00:00 N 011:00:00 E\r\n";
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big endian" : "little endian");
        Import(Utf16(cup, big));
        EXPECT_EQ(LastImport().summary, "2 Waypoints loaded; 0 faults");
        EXPECT_TRUE(LastImport().notes.empty());
        std::vector<Point> p = Stored();
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[0].p.name, "M\xFCnchen");
        EXPECT_EQ(p[0].p.remark, "Skola");

        Import(Utf16(wht, big), "points.wht");
        EXPECT_EQ(LastImport().summary, "1 Waypoints loaded; 0 faults");
        p = Stored();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].p.name, "M\xFCnchen");

        ASSERT_TRUE(ResetUnit());
        ImportFile(dir.Write("air.txt", Utf16(air, big)), kAirspaceFileType, false, false);
        EXPECT_EQ(LastImport().summary, "1 Airspaces loaded; 0 faults");
        ASSERT_EQ(OffsetsOf(AirspaceDatabase()).size(), 1u);
        EXPECT_EQ(ReadAirspaceName(RecordBase(), OffsetsOf(AirspaceDatabase())[0]), "M\xFCnchen");
    }
    // Without a mark, ASCII text in UTF-16 is told by its NUL bytes.
    Import(Utf16(cup, false).substr(2));
    EXPECT_EQ(LastImport().summary, "2 Waypoints loaded; 0 faults");
}

// Old Mac files end their lines with a carriage return alone.
TEST_F(FileVariants, CarriageReturnsAloneEndLines) {
    Import("name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r"
           "\"A\",,,5000.000N,00800.000E,100m,1,,,,\r"
           "\"B\",,,5010.000N,00800.000E,100m,1,,,,\r");
    EXPECT_EQ(LastImport().summary, "2 Waypoints loaded; 0 faults");
    Import("A,r,,4952.067,N,01219.000,E,491M,,,,,,1\rB,r,,4952.067,N,01219.000,E,491M,,,,,,2",
           "points.wht");
    EXPECT_EQ(LastImport().summary, "2 Waypoints loaded; 0 faults");
    ASSERT_TRUE(ResetUnit());
    ImportFile(dir.Write("air.txt", "AC D\rAN Mac\rDP 49:00:00 N 011:00:00 E\rAC R\rAN Two\r"
                                    "DP 48:00:00 N 011:00:00 E\r"),
               kAirspaceFileType, false, false);
    EXPECT_EQ(LastImport().summary, "2 Airspaces loaded; 0 faults");

    // IGC and NMEA logs alike.
    const std::string igc = "AXXX001\rHFDTE270312\rB1200004700000N01100000EA0100001000\r"
                            "B1200014700010N01100010EA0100101001\r";
    const IgcFlight flight = ReadIgcFlight(igc);
    EXPECT_EQ(flight.fixes.size(), 2u);
    const std::string nmea = "$GPRMC,120000,A,4700.000,N,01100.000,E,50.0,90.0,270312,,,A*79\r"
                             "$GPRMC,120001,A,4700.000,N,01100.010,E,50.0,90.0,270312,,,A*79\r";
    const NmeaFlight log = ReadNmeaFlight(nmea);
    EXPECT_EQ(log.fixes.size(), 2u);
}

// Every reason a file was not read, or not read whole, is in the file's one message, after the
// summary, where the pilot sees it (standard error keeps its line for scripts).
TEST_F(FileVariants, EveryReasonIsInTheFilesMessage) {
    std::vector<std::string> messages;
    static std::vector<std::string>* seen = nullptr;
    seen = &messages;
    SetImportReporter(ImportReporter{[](const char* t) { seen->emplace_back(t); }});
    std::string full;
    for (int i = 0; i < 6000; ++i)
        full += "Point number " + std::to_string(i) + ",r,,4952.067,N,01219.000,E,491M,,,,,,1\n";
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02\x80\nabc,def\n", 27);
    struct Case {
        std::string path;
        std::vector<std::string> notes; // "*" stands for the count of points left out
    };
    const Case cases[] = {
        {dir.File("gone.wht"), {"gone.wht not read: missing"}},
        {dir.str(), {dir.path().filename().string() + " not read: a directory"}},
        {dir.Write("empty.wht", ""), {"empty.wht not read: empty"}},
        {dir.Write("picture.png", png), {"picture.png is not a text file"}},
        {dir.Write("full.wht", full), {"*"}},
        {dir.Write("fine.wht", "A,r,,4952.067,N,01219.000,E,491M,,,,,,1\n"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(ResetUnit());
        SetImportReporter(ImportReporter{[](const char* t) { seen->emplace_back(t); }});
        messages.clear();
        ImportFile(c.path, kWaypointFileType, false, false);
        const ImportOutcome& o = LastImport();
        std::vector<std::string> notes = c.notes;
        for (std::string& n : notes) {
            if (n == "*") n = "Memory full: " + std::to_string(o.notStored) + " points not loaded";
        }
        EXPECT_EQ(o.notes, notes);
        std::string message = o.summary;
        for (const std::string& n : notes) message += "\n" + n;
        EXPECT_EQ(messages, std::vector<std::string>{message});
    }
    SetImportReporter(ImportReporter{});
}

// At start the boxes say it: a missing waypoint file is named in the waypoint summary's box.
TEST_F(FileVariants, TheStartUpBoxesSayWhy) {
    const std::string script = dir.Write("run.txt", "2 key 1\n3 dump " + dir.File("d3.txt") + "\n");
    const std::string cmd = std::string("'") + NX_BINARY + "' --headless --script '" + script +
                            "' --data '" + NX_SOURCE_DIR + "/data' --waypoints '" +
                            dir.File("nothere.cup") + "' 2>" + dir.File("err.txt");
    ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
    std::ifstream in(dir.File("d3.txt"));
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(dump.find("text=\"0 Waypoints loaded; 0 faults\\nnothere.cup not read: missing\""),
              std::string::npos)
        << dump;
    std::ifstream err(dir.File("err.txt"));
    const std::string errors((std::istreambuf_iterator<char>(err)),
                             std::istreambuf_iterator<char>());
    EXPECT_NE(errors.find("nothere.cup: not read: missing"), std::string::npos) << errors;
}

} // namespace
