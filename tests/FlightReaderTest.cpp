// The line readers of the flight sources (IGC flight logs, NMEA 0183 sentences), the time checks
// of a flight's fixes and the replay of a series of fixes at the pass clock.
#include "flight/IgcReader.h"
#include "flight/NmeaReader.h"
#include "flight/Track.h"
#include "nav/Geodesy.h"
#include "tests/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// --- IGC ------------------------------------------------------------------------------------

struct IgcCase {
    // casename::Ident turns this into the last part of the test's name, so two cases must not come
    // out alike: GoogleTest refuses duplicate names in one suite.
    const char* name;
    const char* line;
    IgcLine::Kind kind;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IgcCase. Without it a case is printed as the raw bytes of the struct.
void PrintTo(const IgcCase& c, std::ostream* os) {
    *os << c.name;
}

class IgcLineKinds : public ::testing::TestWithParam<IgcCase> {};

TEST_P(IgcLineKinds, ReadAs) {
    // The empty second argument means that no extensions were declared before the line. Only the
    // kind is compared here; the field values have their own tests below.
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
    // Milliseconds since midnight: 02:08:37 is 7717 s, so 7717000.
    EXPECT_EQ(l.fix.timeMs, (2 * 3600 + 8 * 60 + 37) * 1000);
    // 36 degrees 32.997 minutes south: 36 x 36000 + 32997 x 0.6 = 1315798.2.
    EXPECT_EQ(l.fix.position.lat, -1315798);
    // A degree is 36000 units, a thousandth of a minute 0.6: 00.455 minutes give 455 x 0.6 = 273.
    // East stays positive, south above is negative.
    EXPECT_EQ(l.fix.position.lon, 146 * 36000 + 273);
    EXPECT_EQ(l.fix.pressureAltitude, 174.0);
    EXPECT_EQ(l.fix.gnssAltitude, 180.0);
}

TEST(IgcLine, ExtensionsGiveTasAndSatellites) {
    // Two extensions: SIU in columns 36 to 37 and TAS in columns 38 to 40, directly after the 35
    // fixed characters.
    const IgcLine i = ReadIgcLine("I023637SIU3840TAS", {});
    ASSERT_EQ(i.kind, IgcLine::Extensions);
    // The tail "09123" splits by those columns into 09 satellites and 123 km/h. The extensions
    // must be passed in with the line, as a B line does not describe its own tail.
    const IgcLine l = ReadIgcLine("B0208373632997S14600455EA001740018009123", i.extensions);
    ASSERT_EQ(l.kind, IgcLine::Fix);
    EXPECT_EQ(l.fix.satellites, 9);
    EXPECT_EQ(l.fix.tasKmh, 123.0);
    // A fix shorter than its extensions keeps them unknown.
    const IgcLine s = ReadIgcLine("B0208373632997S14600455EA0017400180", i.extensions);
    // -1 marks an unknown value, so that it can't be mistaken for a real count or speed of 0.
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
    EXPECT_EQ(f.counts.timeJump, 1); // the three-hour jump was a lone fix
    ASSERT_EQ(f.task.size(), 2u);
    EXPECT_EQ(f.task[1].name, "DENILIQUIN");
}

// --- the time checks --------------------------------------------------------------------------

struct ClockCase {
    const char* name;
    std::vector<int64_t> seconds; // the fixes' times of day, in the order read
    std::vector<int64_t> kept;    // the times kept (since the first day's midnight)
    std::vector<int64_t> resumed; // those of them that resume after a pause
    int timeBack = 0, timeJump = 0;
};
void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

class FixClockCases : public ::testing::TestWithParam<ClockCase> {};

// A pause resumes the flight at the next fix; a lone fix far ahead is skipped alone, and so is
// one back in time.
TEST_P(FixClockCases, KeepsTheFlight) {
    const ClockCase& c = GetParam();
    FixClock clock;
    InputCounts counts;
    std::vector<TrackFix> out;
    for (int64_t s : c.seconds) {
        TrackFix f;
        f.timeMs = s * 1000;
        clock.Take(f, counts, out);
    }
    clock.Flush(counts, out);
    std::vector<int64_t> kept, resumed;
    for (const TrackFix& f : out) {
        kept.push_back(f.timeMs / 1000);
        if (f.resumed) resumed.push_back(f.timeMs / 1000);
    }
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(resumed, c.resumed);
    EXPECT_EQ(counts.fixes, static_cast<int>(c.kept.size()));
    EXPECT_EQ(counts.pauses, static_cast<int>(c.resumed.size()));
    EXPECT_EQ(counts.timeBack, c.timeBack);
    EXPECT_EQ(counts.timeJump, c.timeJump);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, FixClockCases,
    ::testing::Values(
        ClockCase{"a pause of 70 minutes", {100, 101, 4301, 4302}, {100, 101, 4301, 4302}, {4301}},
        ClockCase{"a lone fix ten minutes ahead",
                  {100, 101, 701, 102, 103},
                  {100, 101, 102, 103},
                  {},
                  0,
                  1},
        ClockCase{"a gap of two minutes", {100, 101, 221, 222}, {100, 101, 221, 222}, {}},
        ClockCase{"back in time while a fix is held",
                  {100, 101, 701, 50, 102},
                  {100, 101, 102},
                  {},
                  1,
                  1},
        ClockCase{"a lone fix back in time", {100, 101, 90, 102}, {100, 101, 102}, {}, 1},
        ClockCase{"a pause at the end", {100, 101, 4301}, {100, 101, 4301}, {4301}},
        ClockCase{"past midnight", {86398, 86399, 0, 1}, {86398, 86399, 86400, 86401}, {}},
        ClockCase{"a pause past midnight", {86000, 86001, 1000}, {86000, 86001, 87400}, {87400}}),
    [](const auto& info) { return casename::Ident(info.param.name); });

// The Benalla flight log with its B records' times changed by `edit` (index of the fix, its time
// of day in seconds) written back; null when the shared file is not there.
const char* const kBenallaLog = "../shared/testdata/flights/benalla-2009-12-27.igc";

std::string EditedBenalla(int64_t (*edit)(int index, int64_t seconds)) {
    std::ifstream in(kBenallaLog, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string out, line;
    int index = 0;
    while (std::getline(ss, line)) {
        if (line.size() > 7 && line[0] == 'B') {
            const int64_t s = std::stoll(line.substr(1, 2)) * 3600 +
                              std::stoll(line.substr(3, 2)) * 60 + std::stoll(line.substr(5, 2));
            const int64_t t = edit(index++, s) % 86400;
            char hms[16];
            std::snprintf(hms, sizeof hms, "%02d%02d%02d", static_cast<int>(t / 3600),
                          static_cast<int>(t / 60 % 60), static_cast<int>(t % 60));
            line.replace(1, 6, hms);
        }
        out += line + "\n";
    }
    return out;
}

// A logger paused for 70 minutes after fix 3000: the flight goes on after the pause, every fix
// is kept, the first one after it resumes.
TEST(IgcFlight, ALongPauseResumesTheFlight) {
    if (!std::filesystem::exists(kBenallaLog)) GTEST_SKIP() << "no shared test data";
    const IgcFlight f =
        ReadIgcFlight(EditedBenalla([](int i, int64_t s) { return i > 3000 ? s + 4200 : s; }));
    EXPECT_EQ(f.fixes.size(), 7630u);
    EXPECT_EQ(f.counts.Skipped(), 0) << f.counts.Text();
    EXPECT_EQ(f.counts.pauses, 1);
    ASSERT_GT(f.fixes.size(), 3002u);
    EXPECT_TRUE(f.fixes[3001].resumed);
    EXPECT_NE(f.counts.Text().find("1 pause resumed"), std::string::npos) << f.counts.Text();
}

// One B record ten minutes ahead of its neighbours is skipped alone.
TEST(IgcFlight, ALoneRecordTenMinutesAheadIsSkippedAlone) {
    if (!std::filesystem::exists(kBenallaLog)) GTEST_SKIP() << "no shared test data";
    const IgcFlight f =
        ReadIgcFlight(EditedBenalla([](int i, int64_t s) { return i == 3000 ? s + 600 : s; }));
    EXPECT_EQ(f.fixes.size(), 7629u);
    EXPECT_EQ(f.counts.timeJump, 1);
    EXPECT_EQ(f.counts.timeBack, 0);
    EXPECT_EQ(f.counts.pauses, 0);
}

// Line ends of CR alone (files of older systems) read as lines, as do LF and CR LF.
TEST(IgcFlight, CarriageReturnLineEndsRead) {
    const std::string lines[] = {"HFDTE271209", "C3633075S14600328EBENALLA",
                                 "B0208373632997S14600455EA0017400180",
                                 "B0208423632997S14600455EA0017400180"};
    for (const char* end : {"\r", "\n", "\r\n"}) {
        std::string text;
        for (const std::string& l : lines) text += l + end;
        const IgcFlight f = ReadIgcFlight(text);
        EXPECT_EQ(f.fixes.size(), 2u) << "line end " << static_cast<int>(end[0]);
        EXPECT_EQ(f.task.size(), 1u);
    }
    const NmeaFlight n =
        ReadNmeaFlight("$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\r"
                       "$GPRMC,134750.60,A,4857.88193,N,00705.82413,E,36.0,270.2,281224,,,D*6F\r");
    EXPECT_EQ(n.fixes.size(), 2u);
}

// Speed and track of a 1-s log, from the records' own precision over two seconds: a straight
// flight at 100 km/h on 60 degrees reads within 3 km/h and 1.5 degrees at every moment (cut to
// the unit's 0.1" grid first, two fixes a second apart differ by up to 11 km/h and 3.5 degrees).
TEST(TrackReplay, OneSecondLogGivesSteadySpeedAndTrack) {
    const double lat0 = -36.5, lon0 = 146.0, kmh = 100.0, course = 60.0;
    const double kmPerDegree = 111.1329;
    std::string text;
    for (int s = 0; s < 120; ++s) {
        const double km = kmh / 3600.0 * s;
        const double lat = lat0 + km * std::cos(course * M_PI / 180.0) / kmPerDegree;
        const double lon = lon0 + km * std::sin(course * M_PI / 180.0) /
                                      (kmPerDegree * std::cos(lat0 * M_PI / 180.0));
        // DDMMmmm with the thousandths of minutes rounded, as a logger writes them.
        auto field = [](double deg, int digits) {
            const long thousandths = std::lround(std::fabs(deg) * 60000.0);
            char f[32];
            std::snprintf(f, sizeof f, "%0*ld%05ld", digits, thousandths / 60000,
                          thousandths % 60000);
            return std::string(f);
        };
        char line[64];
        std::snprintf(line, sizeof line, "B10%02d%02d%sS%sEA0100001000\n", s / 60, s % 60,
                      field(lat, 2).c_str(), field(lon, 3).c_str());
        text += line;
    }
    const IgcFlight f = ReadIgcFlight(text);
    ASSERT_EQ(f.fixes.size(), 120u);
    TrackReplay r(f.fixes);
    r.Advance(3000);
    double worstKmh = 0.0, worstTrack = 0.0;
    while (!r.AtEnd()) {
        const FlightValues v = r.Values();
        worstKmh = std::max(worstKmh, std::fabs(v.groundKmh - kmh));
        worstTrack = std::max(worstTrack, std::fabs(v.track - course));
        r.Advance(100);
    }
    EXPECT_LT(worstKmh, 3.0);
    EXPECT_LE(worstTrack, 1.5);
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

    const NmeaFlight nmea =
        ReadNmeaFlight("$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\n");
    ASSERT_EQ(nmea.fixes.size(), 1u);
    EXPECT_EQ(nmea.fixes[0].date, 20241228);
    EXPECT_EQ(ReadNmeaLine("$GPRMC,134752.60,V,,,,,,,281224,,,N*72").date, 0); // no fix
}

// --- NMEA -----------------------------------------------------------------------------------

struct NmeaCase {
    const char* name;
    const char* line;
    NmeaSentence::Kind kind;
    // Separate from the kind: an RMC sentence with status V is still read as Rmc, but with valid
    // false.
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

// "bad checksum" is "rmc" with only the last digit changed. The sum covers the talker letters too,
// so GN in place of GP turns 61 into 7F. An empty line is Other, not Bad.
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
    // Knots to km/h: 35.9 x 1.852 = 66.4868.
    EXPECT_NEAR(r.groundKmh, 35.9 * 1.852, 1e-9);
    EXPECT_NEAR(r.track, 270.6, 1e-9);
    const NmeaSentence z = ReadNmeaLine("$PGRMZ,4395,f,3*20");
    // Feet to metres: 4395 x 0.3048 = 1339.596.
    EXPECT_NEAR(z.altitude, 4395 * 0.3048, 1e-9);
}

// The sentences of one time make one fix, with the pressure altitude of $PGRMZ; sentences of an
// invalid fix and times going back are counted.
TEST(NmeaFlight, AssemblesFixesAndCounts) {
    // $PGRMZ carries no time and so joins the fix of the sentences before it. The "back" line is
    // the first sentence again, correct in itself and refused only because 13:47:50.60 has already
    // been seen.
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

// A sentence with its checksum.
std::string Sentence(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

std::string Rmc(int second) {
    return Sentence("GPRMC,1347" + std::to_string(second) +
                    ".60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D");
}
std::string Gga(int second) {
    return Sentence("GPGGA,1347" + std::to_string(second) +
                    ".60,4857.88170,N,00705.83929,E,2,25,1.00,1452.0,M,47.2,M,,");
}
std::string Pgrmz(int feet) {
    return Sentence("PGRMZ," + std::to_string(feet) + ",f,3");
}

struct GroupCase {
    const char* name;
    std::vector<std::string> lines; // "quiet": the stream is quiet for a moment
    std::vector<int> fixes;         // the fixes completed after each line
};
void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.name;
}

class NmeaGroups : public ::testing::TestWithParam<GroupCase> {};

// A group is complete when its last sentence arrives, whatever order the stream sends them in,
// once the first group (ended by the next one, or by a quiet moment) has shown what a group
// holds; until then the stream's group ends when the next begins.
TEST_P(NmeaGroups, CompleteWhenTheirSentencesHaveArrived) {
    NmeaAssembler a;
    std::vector<TrackFix> out;
    std::vector<int> counts;
    for (const std::string& line : GetParam().lines) {
        if (line == "quiet")
            a.Quiet(out);
        else
            a.Line(line, out);
        counts.push_back(static_cast<int>(out.size()));
    }
    EXPECT_EQ(counts, GetParam().fixes);
    for (size_t i = 1; i < out.size(); ++i) EXPECT_EQ(out[i].timeMs - out[i - 1].timeMs, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NmeaGroups,
    ::testing::Values(
        GroupCase{"position then pressure",
                  {Rmc(49), Gga(49), Pgrmz(4395), Rmc(50), Gga(50), Pgrmz(4394), Rmc(51), Gga(51),
                   Pgrmz(4393)},
                  {0, 0, 0, 1, 1, 2, 2, 2, 3}},
        GroupCase{"pressure first",
                  {Pgrmz(4395), Rmc(49), Gga(49), Pgrmz(4394), Rmc(50), Gga(50), Pgrmz(4393),
                   Rmc(51), Gga(51)},
                  {0, 0, 0, 1, 1, 2, 2, 2, 3}},
        GroupCase{"rmc alone", {Rmc(49), Rmc(50), Rmc(51)}, {0, 2, 3}},
        GroupCase{"a quiet moment ends the first group",
                  {Rmc(49), Gga(49), Pgrmz(4395), "quiet", Rmc(50), Gga(50), Pgrmz(4394)},
                  {0, 0, 0, 1, 1, 1, 2}},
        GroupCase{"traffic sentences between",
                  {Rmc(49), Gga(49), "$PFLAU,11,1,2,1,0,,0,,,*7C", Rmc(50),
                   "$PFLAU,11,1,2,1,0,,0,,,*7C", Gga(50)},
                  {0, 0, 0, 1, 1, 2}},
        GroupCase{"a group left unfinished",
                  {Rmc(49), Gga(49), Rmc(50), Gga(50), Rmc(51), "quiet", Rmc(52), Gga(52)},
                  {0, 0, 1, 2, 2, 3, 3, 4}}),
    [](const auto& info) { return casename::Ident(info.param.name); });

// A group takes the pressure altitude of its own $PGRMZ, whether it comes first or last.
TEST(NmeaGroups, TakeTheirOwnPressure) {
    for (bool first : {true, false}) {
        NmeaAssembler a;
        std::vector<TrackFix> out;
        for (int s = 49; s <= 51; ++s) {
            if (first) a.Line(Pgrmz(4400 + s), out);
            a.Line(Rmc(s), out);
            a.Line(Gga(s), out);
            if (!first) a.Line(Pgrmz(4400 + s), out);
        }
        a.Finish(out);
        ASSERT_EQ(out.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i].pressureAltitude, (4449 + i) * 0.3048, 1e-9)
                << (first ? "first" : "last") << " fix " << i;
    }
}

// Sentences without a checksum and with a wrong one are counted apart from other bad lines.
TEST(NmeaFlight, CountsMissingAndWrongChecksums) {
    const NmeaFlight f =
        ReadNmeaFlight("$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D\n"
                       "$GPGGA,134749.60,4857.88170,N,00705.83929,E,2,25,1.00,1452.0,M,47.2,M,,\n"
                       "$GPRMC,134750.60,A,4857.88193,N,00705.82413,E,36.0,270.2,281224,,,D*6E\n"
                       "$GPRMC,13475x.60,A,4857.88193,N,00705.82413,E,36.0,270.2,281224,,,D*27\n");
    EXPECT_TRUE(f.fixes.empty());
    EXPECT_EQ(f.counts.bad, 4);
    EXPECT_EQ(f.counts.noChecksum, 2);
    EXPECT_EQ(f.counts.badChecksum, 1);
}

// --- the replay -------------------------------------------------------------------------------

TrackFix Fix(int64_t seconds, int32_t lat, int32_t lon, double pressure, double gnss) {
    TrackFix f;
    f.timeMs = seconds * 1000;
    f.position = Position{lat, lon};
    f.pressureAltitude = pressure;
    f.gnssAltitude = gnss;
    // Both flags are set even when a caller passes 0 as the pressure altitude.
    f.hasPressure = f.hasGnss = true;
    return f;
}

// Between two fixes the position is interpolated; speed and track are those of the leg the
// clock is on; the climb is the change over two seconds; the clock stops at the last fix.
TEST(TrackReplay, InterpolatesAndHoldsAtTheEnd) {
    // A leg of 10 s to the north climbing 20 m, then a level one of 10 s to the east, so a mix-up
    // of legs shows in track and climb.
    TrackReplay r({Fix(100, 0, 0, 1000, 1100), Fix(110, 3600, 0, 1020, 1120),
                   Fix(120, 3600, 3600, 1020, 1120)});
    FlightValues v = r.Values();
    // The clock starts at the first fix's own time, not at zero.
    EXPECT_EQ(v.timeMs, 100000);
    EXPECT_EQ(v.position, (Position{0, 0}));
    r.Advance(5000);
    v = r.Values();
    EXPECT_EQ(v.position, (Position{1800, 0}));
    EXPECT_EQ(v.track, 0);
    EXPECT_NEAR(v.groundKmh, Distance(Position{0, 0}, Position{3600, 0}) / 10 * 3600, 1e-9);
    // Pressure altitude is 1010 m at 105 s and 1006 m at 103 s: 4 m over 2 s.
    EXPECT_NEAR(v.climb, 2.0, 1e-9);
    EXPECT_NEAR(v.stdAltitude, 1010.0, 1e-9);
    EXPECT_NEAR(v.qnhAltitude, 1110.0, 1e-9);
    // Height above the first fix by pressure: 1010 - 1000.
    EXPECT_NEAR(v.qfeAltitude, 10.0, 1e-9);
    EXPECT_EQ(v.flightMs, 5000);
    // Advances add up: the clock is now at 115 s, and the two seconds before it lie wholly on the
    // level leg.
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
    // The pressures are zero although Fix sets hasPressure, so the zeros themselves have to count
    // as "not recorded".
    TrackReplay r({Fix(0, 0, 0, 0, 500), Fix(10, 100, 0, 0, 530)});
    r.Advance(4000);
    // GNSS altitude is 512 m at 4 s and 506 m at 2 s: 6 m over 2 s. The standard altitude falls
    // back to GNSS as well.
    EXPECT_NEAR(r.Values().climb, 3.0, 1e-9);
    EXPECT_NEAR(r.Values().stdAltitude, 512.0, 1e-9);
}

TEST(TrackReplay, Hhmmss) {
    // With true the hours wrap at a day, 25:02:03 becoming 01:02:03, and the 999 ms are cut off,
    // not rounded. The result is a plain number, so the leading zero is gone.
    EXPECT_EQ(Hhmmss((25 * 3600 + 2 * 60 + 3) * 1000LL + 999, true), 10203);
    EXPECT_EQ(Hhmmss((25 * 3600 + 2 * 60 + 3) * 1000LL, false), 250203);
}

} // namespace
