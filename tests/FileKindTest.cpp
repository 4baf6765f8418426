// The kind of a file the pilot opens, told by its content alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestDir.h"
#include "core/FileKind.h"

namespace {

TEST(FileKind, EachKindByItsContent) {
    struct Case {
        const char* what;
        std::string bytes;
        FileKind kind;
    };
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02\x80\0\0\0\xF0\x08\x06", 24);
    const Case cases[] = {
        {"OpenAir",
         "* airspace\r\nAC D\r\nAN Hof\r\nAL GND\r\nAH FL65\r\nDP 50:17:00 N 011:51:00 E\r\n",
         FileKind::Airspace},
        {"OpenAir with circles", "AC CTR\nAN X\nV X=49:00:00 N 011:00:00 E\nDC 5\n",
         FileKind::Airspace},
        {"the unit's points",
         "Bayreuth,EDQD,A,4959.118,N,01138.400,E,488M,134.905,,060,1000M,,1\n"
         "Hof,EDQM,A,5017.316,N,01151.384,E,1959F,118.355,,090,2480M,,2\n",
         FileKind::Waypoints},
        {"CUP",
         "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n"
         "\"Lesce\",\"LJBL\",SI,4621.379N,01410.467E,504.0m,5,144,1130.0m,123.500,\"\"\n",
         FileKind::Waypoints},
        {"CUP, classic header after a comment",
         "* made by hand\nTitle,Code,Country,Latitude,Longitude,Elevation,Style,Direction,Length,"
         "Frequency,Description\n",
         FileKind::Waypoints},
        {"CUP in UTF-16",
         std::string("\xFF\xFE"
                     "n\0a\0m\0e\0,\0l\0a\0t\0,\0l\0o\0n\0\n\0",
                     28),
         FileKind::Waypoints},
        {"IGC", "AXXXABC\r\nHFDTE270312\r\nB1200004700000N01100000EA0100001000\r\n", FileKind::Igc},
        {"IGC without a fix (the unit says it cannot be flown)", "AXXX001\r\nHFDTE151226\r\nno\r\n",
         FileKind::Igc},
        {"NMEA",
         "$GPRMC,120000,A,4700.000,N,01100.000,E,50.0,90.0,270312,,,A*79\n"
         "$GPRMC,120001,A,4700.000,N,01100.010,E,50.0,90.0,270312,,,A*79\n",
         FileKind::Nmea},
        {"NMEA, old Mac line ends",
         "$GPRMC,120000,A,4700.000,N,01100.000,E,50.0,90.0,270312,,,A*79\r", FileKind::Nmea},
        {"a picture", png, FileKind::None},
        {"prose", "Dear pilot,\nhere are the files you asked for.\n", FileKind::None},
        {"empty", "", FileKind::None},
        {"blank lines", "\n\n  \n", FileKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(FileKindOfText(c.bytes), c.kind) << c.what;
}

TEST(FileKind, TheSharedFilesAreTheirKinds) {
    const std::string d = "../shared/testdata/";
    if (!std::filesystem::exists(d + "DE-waypoints.wht")) GTEST_SKIP() << "no " << d;
    struct Case {
        const char* file;
        FileKind kind;
    };
    for (const Case& c :
         {Case{"Germany-airspace.txt", FileKind::Airspace},
          Case{"CZ-airspace.txt", FileKind::Airspace},
          Case{"France-airspace.txt", FileKind::Airspace},
          Case{"SI-airspace.txt", FileKind::Airspace}, Case{"AU-airspace.txt", FileKind::Airspace},
          Case{"Switzerland-airspace.txt", FileKind::Airspace},
          Case{"DE-waypoints.wht", FileKind::Waypoints},
          Case{"CZ-waypoints.wht", FileKind::Waypoints},
          Case{"cup/AU-waypoints.cup", FileKind::Waypoints},
          Case{"cup/CZ-waypoints.cup", FileKind::Waypoints},
          Case{"cup/NRW-sample.cup", FileKind::Waypoints},
          Case{"cup/edge-cases.cup", FileKind::Waypoints},
          Case{"flights/benalla-2009-12-27.igc", FileKind::Igc},
          Case{"nmea/saarland-2024-12-28.nmea", FileKind::Nmea},
          Case{"README.md", FileKind::None}}) {
        EXPECT_EQ(FileKindOf(d + c.file), c.kind) << c.file;
    }
    nxtest::TestDir dir;
    EXPECT_EQ(FileKindOf(dir.File("missing")), FileKind::None);
    EXPECT_EQ(FileKindOf(dir.str()), FileKind::None); // a folder
}

} // namespace
