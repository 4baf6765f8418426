// The line readers of the flight sources (IGC flight logs, NMEA 0183 sentences), the time checks
// of a flight's fixes and the replay of a series of fixes at the pass clock.
#include "flight/IgcReader.h"
#include "flight/NmeaReader.h"
#include "flight/Track.h"
#include "nav/Geodesy.h"
#include "tests/CaseName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// --- IGC ------------------------------------------------------------------------------------

struct IgcCase {
    const char* name;
    const char* line;
    IgcLine::Kind kind;
};
void PrintTo(const IgcCase& c, std::ostream* os) {
    *os << c.name;
}

class IgcLineKinds : public ::testing::TestWithParam<IgcCase> {};

TEST_P(IgcLineKinds, ReadAs) {
    EXPECT_EQ(ReadIgcLine(GetParam().line, {}).kind, GetParam().kind) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IgcLineKinds,
    ::testing::Values(
        IgcCase{"valid fix", "B0208373632997S14600455EA0017400180", IgcLine::Fix},
        IgcCase{"fix with line end", "B0208373632997S14600455EA0017400180\r\n", IgcLine::Fix},
        IgcCase{"negative altitudes", "B0208373632997S14600455EA-0012-0003", IgcLine::Fix},
        IgcCase{"invalid fix", "B0208373632997S14600455EV0017400180", IgcLine::Invalid},
        IgcCase{"short fix", "B0208373632997S14600455EA00174", IgcLine::Bad},
        IgcCase{"bad hour", "B2508373632997S14600455EA0017400180", IgcLine::Bad},
        IgcCase{"bad minutes of latitude", "B0208373660997S14600455EA0017400180", IgcLine::Bad},
        IgcCase{"sixty minutes rounded up", "B0224073630099S14560000EA0133901401", IgcLine::Fix},
        IgcCase{"bad hemisphere", "B0208373632997X14600455EA0017400180", IgcLine::Bad},
        IgcCase{"bad validity", "B0208373632997S14600455EX0017400180", IgcLine::Bad},
        IgcCase{"letters in altitude", "B0208373632997S14600455EA00I7400180", IgcLine::Bad},
        IgcCase{"declared point", "C3633075S14600328EBENALLA", IgcLine::TaskPoint},
        IgcCase{"take-off place", "C0000000N00000000ETAKEOFF", IgcLine::Other},
        IgcCase{"declaration header", "C271209020837000000000001", IgcLine::Other},
        IgcCase{"point without name", "C3633075S14600328E  ", IgcLine::Bad},
        IgcCase{"extensions", "I023638FXA3941SIU", IgcLine::Extensions},
        IgcCase{"extension inside the fix", "I012025FXA", IgcLine::Bad},
        IgcCase{"date", "HFDTE271209", IgcLine::Date},
        IgcCase{"date with flight number", "HFDTEDATE:271209,01", IgcLine::Date},
        IgcCase{"date of month 13", "HFDTE271309", IgcLine::Bad},
        IgcCase{"header", "HFPLTPILOTINCHARGE:Someone", IgcLine::Other},
        IgcCase{"security", "G39d053c90d94d789", IgcLine::Other},
        IgcCase{"empty", "", IgcLine::Other}),
    [](const auto& info) { return casename::Ident(info.param.name); });

TEST(IgcLine, FixFields) {
    const IgcLine l = ReadIgcLine("B0208373632997S14600455EA0017400180", {});
    ASSERT_EQ(l.kind, IgcLine::Fix);
    EXPECT_EQ(l.fix.timeMs, (2 * 3600 + 8 * 60 + 37) * 1000);
    // 36 degrees 32.997 minutes south: 36 x 36000 + 32997 x 0.6 = 1315798.2.
    EXPECT_EQ(l.fix.position.lat, -1315798);
    EXPECT_EQ(l.fix.position.lon, 146 * 36000 + 273);
    EXPECT_EQ(l.fix.pressureAltitude, 174.0);
    EXPECT_EQ(l.fix.gnssAltitude, 180.0);
}

TEST(IgcLine, ExtensionsGiveTasAndSatellites) {
    const IgcLine i = ReadIgcLine("I023637SIU3840TAS", {});
    ASSERT_EQ(i.kind, IgcLine::Extensions);
    const IgcLine l = ReadIgcLine("B0208373632997S14600455EA001740018009123", i.extensions);
    ASSERT_EQ(l.kind, IgcLine::Fix);
    EXPECT_EQ(l.fix.satellites, 9);
    EXPECT_EQ(l.fix.tasKmh, 123.0);
    // A fix shorter than its extensions keeps them unknown.
    const IgcLine s = ReadIgcLine("B0208373632997S14600455EA0017400180", i.extensions);
    EXPECT_EQ(s.fix.satellites, -1);
    EXPECT_EQ(s.fix.tasKmh, -1.0);
}

// Bad lines, invalid fixes, times going back and jumps are skipped and counted; the clock runs on
// past midnight.
TEST(IgcFlight, SkipsAndCounts) {
    const char* text = "AXXX\n"
                       "C3633075S14600328EBENALLA\n"
                       "C3533670S14456620EDENILIQUIN\n"
                       "B2359583632997S14600455EA0017400180\n"
                       "B2359593632997S14600455EV0017400180\n" // invalid
                       "B2359593632997S14600455EA0017400180\n"
                       "B2359573632997S14600455EA0017400180\n" // back in time
                       "Bgarbage\n"                            // bad
                       "B0000013632997S14600455EA0017400180\n" // after midnight
                       "B0300013632997S14600455EA0017400180\n" // a jump of three hours
                       "B0000023632997S14600455EA0017400180\n";
    const IgcFlight f = ReadIgcFlight(text);
    ASSERT_EQ(f.fixes.size(), 4u);
    EXPECT_EQ(f.fixes[2].timeMs, (24 * 3600 + 1) * 1000);
    EXPECT_EQ(f.fixes[3].timeMs, (24 * 3600 + 2) * 1000);
    EXPECT_EQ(f.counts.fixes, 4);
    EXPECT_EQ(f.counts.bad, 1);
    EXPECT_EQ(f.counts.invalid, 1);
    EXPECT_EQ(f.counts.timeBack, 1);
    EXPECT_EQ(f.counts.timeJump, 1);
    ASSERT_EQ(f.task.size(), 2u);
    EXPECT_EQ(f.task[1].name, "DENILIQUIN");
}

// The flight's date: the date record of a flight log (the shared Benalla log is of 27 December
// 2009, as its name says) and the date field of RMC sentences.
TEST(FlightDate, FromTheDateRecordAndRmc) {
    const IgcFlight igc = ReadIgcFlight("AXXX\nHFDTE271209\n"
                                        "B2359583632997S14600455EA0017400180\n"
                                        "B0000013632997S14600455EA0017400180\n");
    EXPECT_EQ(igc.date, 20091227);
    ASSERT_EQ(igc.fixes.size(), 2u);
    EXPECT_EQ(igc.fixes[0].date, 20091227);
    EXPECT_EQ(ReadIgcFlight("AXXX\nHFDTEDATE:010299,02\n").date, 19990201);
    EXPECT_EQ(ReadIgcFlight("AXXX\nB2359583632997S14600455EA0017400180\n").date, 0);

    const NmeaFlight nmea = ReadNmeaFlight(
        "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\n");
    ASSERT_EQ(nmea.fixes.size(), 1u);
    EXPECT_EQ(nmea.fixes[0].date, 20241228);
    EXPECT_EQ(ReadNmeaLine("$GPRMC,134752.60,V,,,,,,,281224,,,N*72").date, 0); // no fix
}

// --- NMEA -----------------------------------------------------------------------------------

struct NmeaCase {
    const char* name;
    const char* line;
    NmeaSentence::Kind kind;
    bool valid;
};
void PrintTo(const NmeaCase& c, std::ostream* os) {
    *os << c.name;
}

class NmeaSentenceKinds : public ::testing::TestWithParam<NmeaCase> {};

TEST_P(NmeaSentenceKinds, ReadAs) {
    const NmeaSentence s = ReadNmeaLine(GetParam().line);
    EXPECT_EQ(s.kind, GetParam().kind) << GetParam().line;
    EXPECT_EQ(s.valid, GetParam().valid) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NmeaSentenceKinds,
    ::testing::Values(
        NmeaCase{"rmc", "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61",
                 NmeaSentence::Rmc, true},
        NmeaCase{"gga",
                 "$GPGGA,134749.60,4857.88170,N,00705.83929,E,2,25,1.00,1452.0,M,47.2,M,,*63",
                 NmeaSentence::Gga, true},
        NmeaCase{"pressure", "$PGRMZ,4395,f,3*20", NmeaSentence::Pressure, true},
        NmeaCase{"other talker",
                 "$GNRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*7F",
                 NmeaSentence::Rmc, true},
        NmeaCase{"rmc without fix", "$GPRMC,134749.60,V,,,,,,,281224,,,N*78", NmeaSentence::Rmc,
                 false},
        NmeaCase{"bad checksum",
                 "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*62",
                 NmeaSentence::Bad, false},
        NmeaCase{"no checksum", "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6",
                 NmeaSentence::Bad, false},
        NmeaCase{"no dollar", "GPGSA,A,3*33", NmeaSentence::Bad, false},
        NmeaCase{"unused sentence", "$GPGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0*33", NmeaSentence::Other,
                 false},
        NmeaCase{"traffic", "$PFLAU,11,1,2,1,0,,0,,,*7C", NmeaSentence::Other, false},
        NmeaCase{"empty", "", NmeaSentence::Other, false}),
    [](const auto& info) { return casename::Ident(info.param.name); });

TEST(NmeaSentence, Fields) {
    const NmeaSentence r =
        ReadNmeaLine("$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\r\n");
    EXPECT_EQ(r.timeOfDayMs, (13 * 3600 + 47 * 60 + 49) * 1000 + 600);
    EXPECT_EQ(r.position.lat, 48 * 36000 + 34729); // 57.88170' x 600 = 34729.02
    EXPECT_NEAR(r.groundKmh, 35.9 * 1.852, 1e-9);
    EXPECT_NEAR(r.track, 270.6, 1e-9);
    const NmeaSentence z = ReadNmeaLine("$PGRMZ,4395,f,3*20");
    EXPECT_NEAR(z.altitude, 4395 * 0.3048, 1e-9);
}

// The sentences of one time make one fix, with the pressure altitude of $PGRMZ; sentences of an
// invalid fix and times going back are counted.
TEST(NmeaFlight, AssemblesFixesAndCounts) {
    const char* text =
        "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\n"
        "$GPGGA,134749.60,4857.88170,N,00705.83929,E,2,25,1.00,1452.0,M,47.2,M,,*63\n"
        "$PGRMZ,4395,f,3*20\n"
        "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*62\n" // bad sum
        "$GPRMC,134750.60,A,4857.88193,N,00705.82413,E,36.0,270.2,281224,,,D*6F\n"
        "$GPGGA,134750.60,4857.88193,N,00705.82413,E,2,25,1.00,1451.7,M,47.2,M,,*67\n"
        "$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\n" // back
        "$GPRMC,134752.60,V,,,,,,,281224,,,N*72\n";                                // invalid
    const NmeaFlight f = ReadNmeaFlight(text);
    ASSERT_EQ(f.fixes.size(), 2u);
    EXPECT_EQ(f.fixes[0].satellites, 25);
    EXPECT_EQ(f.fixes[0].gnssAltitude, 1452.0);
    EXPECT_TRUE(f.fixes[0].hasPressure);
    EXPECT_NEAR(f.fixes[0].pressureAltitude, 4395 * 0.3048, 1e-9);
    EXPECT_EQ(f.fixes[1].timeMs - f.fixes[0].timeMs, 1000);
    EXPECT_EQ(f.counts.bad, 1);
    EXPECT_EQ(f.counts.timeBack, 1);
    EXPECT_EQ(f.counts.invalid, 1);
}

// --- the replay -------------------------------------------------------------------------------

TrackFix Fix(int64_t seconds, int32_t lat, int32_t lon, double pressure, double gnss) {
    TrackFix f;
    f.timeMs = seconds * 1000;
    f.position = Position{lat, lon};
    f.pressureAltitude = pressure;
    f.gnssAltitude = gnss;
    f.hasPressure = f.hasGnss = true;
    return f;
}

// Between two fixes the position is interpolated; speed and track are those of the leg the
// clock is on; the climb is the change over two seconds; the clock stops at the last fix.
TEST(TrackReplay, InterpolatesAndHoldsAtTheEnd) {
    TrackReplay r({Fix(100, 0, 0, 1000, 1100), Fix(110, 3600, 0, 1020, 1120),
                   Fix(120, 3600, 3600, 1020, 1120)});
    FlightValues v = r.Values();
    EXPECT_EQ(v.timeMs, 100000);
    EXPECT_EQ(v.position, (Position{0, 0}));
    r.Advance(5000);
    v = r.Values();
    EXPECT_EQ(v.position, (Position{1800, 0}));
    EXPECT_EQ(v.track, 0);
    EXPECT_NEAR(v.groundKmh, Distance(Position{0, 0}, Position{3600, 0}) / 10 * 3600, 1e-9);
    EXPECT_NEAR(v.climb, 2.0, 1e-9);
    EXPECT_NEAR(v.stdAltitude, 1010.0, 1e-9);
    EXPECT_NEAR(v.qnhAltitude, 1110.0, 1e-9);
    EXPECT_NEAR(v.qfeAltitude, 10.0, 1e-9);
    EXPECT_EQ(v.flightMs, 5000);
    r.Advance(10000);
    v = r.Values();
    EXPECT_EQ(v.track, 90);
    EXPECT_NEAR(v.climb, 0.0, 1e-9);
    r.Advance(3600 * 1000);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(r.Values().position, (Position{3600, 3600}));
    EXPECT_EQ(r.Clock(), 120000);
}

TEST(TrackReplay, ClimbFromGnssWhenNoPressureIsRecorded) {
    TrackReplay r({Fix(0, 0, 0, 0, 500), Fix(10, 100, 0, 0, 530)});
    r.Advance(4000);
    EXPECT_NEAR(r.Values().climb, 3.0, 1e-9);
    EXPECT_NEAR(r.Values().stdAltitude, 512.0, 1e-9);
}

TEST(TrackReplay, Hhmmss) {
    EXPECT_EQ(Hhmmss((25 * 3600 + 2 * 60 + 3) * 1000LL + 999, true), 10203);
    EXPECT_EQ(Hhmmss((25 * 3600 + 2 * 60 + 3) * 1000LL, false), 250203);
}

} // namespace
