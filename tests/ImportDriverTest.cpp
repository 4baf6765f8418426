// The import driver: reading files line by line, counting, clearing, the "Z1"/"ZZ" framing, the
// summary texts, a full store and input of any size or content.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/UnitReset.h"
#include "ImportTestUtil.h"
#include "core/kit/DIALOG.h"
#include "import/Import.h"
#include "store/GridIndex.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"
#include "waypoints/Waypoint.h"

namespace {

using importtest::Airspaces;
using importtest::Offsets;

std::string PointLine(const std::string& name, const char* type = "") {
    return name + ",remark," + type + ",4952.067,N,01219.000,E,491M,122.500,,090,800M,,17";
}

std::vector<std::string> Names(const NameList& list) {
    std::vector<std::string> names;
    for (const NameEntry& e : list.entries) names.push_back(e.name);
    return names;
}

// The text of the open message box, "" when none is open.
std::string BoxText() {
    if (MessageBoxWindow() == 0) return "";
    char text[128] = "";
    MULTIEDIT_GetText(WM_GetDialogItem(MessageBoxWindow(), ID_BOX_TEXT), text, sizeof text);
    return text;
}

// The texts the pilot sees, acknowledging each with "OK".
std::vector<std::string> AcknowledgeAll() {
    std::vector<std::string> seen;
    while (MessageBoxWindow() != 0 && seen.size() < 10) {
        seen.push_back(BoxText());
        CloseMessage();
    }
    return seen;
}

class ImportDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        GUI_Init();
        ASSERT_TRUE(ResetUnit());
    }
    // A file of exactly these bytes in the test's folder; answers its path.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        return dir.Write(name, bytes);
    }
    nxtest::TestDir dir;
};

TEST_F(ImportDriverTest, ThreeGoodLinesAndOneBadLine) {
    const std::string path =
        WriteFile("three_one.wht", PointLine("A") + "\n" + PointLine("B", "S") + "\nnot a point\n" +
                                       PointLine("C") + "\n");
    EXPECT_EQ(ImportFile(path, kWaypointFileType, false, false), 0);
    EXPECT_EQ(LastImportSummary(), "3 Waypoints loaded; 1 faults");
    EXPECT_EQ(LastImport().loaded, 3u);
    EXPECT_EQ(LastImport().faults, 1u);
    EXPECT_FALSE(LastImport().storeFull);
    // the name lists are rebuilt at the end of the file
    EXPECT_EQ(Names(WaypointNames()), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(Names(AirfieldNames()), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Names(PointNames()), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ImportDriverTest, SummariesQueueBehindTheOpenMessageBox) {
    ImportFile(WriteFile("one.txt", "AC D\nDP 49:00:00 N 011:00:00 E\n"), kAirspaceFileType, false,
               false);
    EXPECT_EQ(softKeyState, kStateMessage);
    ImportFile(WriteFile("one.wht", PointLine("A") + "\nbad\n"), kWaypointFileType, false, false);
    ImportFile(WriteFile("one.wht", ""), 7, false, false);
    EXPECT_EQ(AcknowledgeAll(),
              (std::vector<std::string>{"1 Airspaces loaded; 0 faults",
                                        "1 Waypoints loaded; 1 faults", "Not a valid file type!"}));
    EXPECT_EQ(softKeyState, kStateMain);
}

TEST_F(ImportDriverTest, ThreeAirspaceBlocks) {
    const std::string path =
        WriteFile("three.txt", "* three blocks\nAC D\nAN One\nAL GND\nAH FL65\n"
                               "DP 49:00:00 N 011:00:00 E\n\nAC C\nAN Two\n"
                               "DP 49:00:00 N 011:00:00 E\nAC R\nAN Three\n"
                               "V X=49:00:00 N 011:00:00 E\nDC 2\n");
    ImportFile(path, kAirspaceFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "3 Airspaces loaded; 0 faults");
    EXPECT_EQ(Airspaces().size(), 3u);
    // the airspaces of an earlier file stay; a second import adds
    ImportFile(path, kAirspaceFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "3 Airspaces loaded; 0 faults");
    EXPECT_EQ(Airspaces().size(), 6u);
}

TEST_F(ImportDriverTest, BlockWithoutGeometryIsNotStoredNorCounted) {
    const std::string path = WriteFile("style.txt", "AC Q\nAN Style\nSP 0,1,0,0,0\nSB 0,0,0\n"
                                                    "AC R\nAN Real\nDP 49:00:00 N 011:00:00 E\n"
                                                    "AC D\nAN Empty at the end\n");
    ImportFile(path, kAirspaceFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "1 Airspaces loaded; 0 faults");
    const auto all = Airspaces();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(ReadAirspaceName(RecordBase(), all[0]), "Real");
}

TEST_F(ImportDriverTest, MissingWaypointFileEmptiesBothCollections) {
    AddWaypoint(Waypoint(Position{1, 1}, 0, 0, "W", ""));
    AddAirfield(Airfield(Waypoint(Position{1, 1}, 0, 0, "F", ""), 0, 0, 0, 0));
    RebuildPointLists();
    ImportFile(dir.File("no_such_file.wht"), kWaypointFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "0 Waypoints loaded; 0 faults");
    EXPECT_TRUE(WaypointDatabase().cells.empty());
    EXPECT_TRUE(AirfieldDatabase().cells.empty());
    EXPECT_TRUE(PointNames().entries.empty());

    ImportFile("", kAirspaceFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "0 Airspaces loaded; 0 faults");
}

TEST_F(ImportDriverTest, LastLineWithoutLineFeedIsParsed) {
    ImportFile(WriteFile("nolf.wht", PointLine("A") + "\n" + PointLine("B")), kWaypointFileType,
               false, false);
    EXPECT_EQ(LastImportSummary(), "2 Waypoints loaded; 0 faults");
    ImportFile(WriteFile("nolf.txt", "AC D\nDP 49:00:00 N 011:00:00 E"), kAirspaceFileType, false,
               false);
    EXPECT_EQ(LastImportSummary(), "1 Airspaces loaded; 0 faults");
}

TEST_F(ImportDriverTest, KeepAddsWithoutClearing) {
    const std::string path = WriteFile("keep.wht", PointLine("A") + "\n" + PointLine("F", "F"));
    ImportFile(path, kWaypointFileType, false, false);
    ImportFile(path, kWaypointFileType, false, true);
    EXPECT_EQ(LastImportSummary(), "2 Waypoints loaded; 0 faults");
    EXPECT_EQ(Offsets(WaypointDatabase()).size(), 2u);
    EXPECT_EQ(Offsets(AirfieldDatabase()).size(), 2u);
    // without keep the file replaces the points
    ImportFile(path, kWaypointFileType, false, false);
    EXPECT_EQ(Offsets(WaypointDatabase()).size(), 1u);
    EXPECT_EQ(Offsets(AirfieldDatabase()).size(), 1u);
}

TEST_F(ImportDriverTest, InvalidTypeReadsNothingButFinishesTheDatabase) {
    AddWaypoint(Waypoint(Position{1, 1}, 0, 0, "W", ""));
    const std::string path = WriteFile("any.wht", PointLine("A") + "\n");
    for (int32_t type : {0, 1, 4, -1}) {
        ImportFile(path, type, false, false);
        EXPECT_EQ(LastImportSummary(), "Not a valid file type!");
        EXPECT_EQ(Offsets(WaypointDatabase()).size(), 1u);
    }
    EXPECT_GT(IndexArea().writeOffset, 0u); // the grid images were saved
}

TEST_F(ImportDriverTest, EmptyFiles) {
    ImportFile(WriteFile("empty.txt", ""), kAirspaceFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "0 Airspaces loaded; 0 faults");
    ImportFile(WriteFile("empty.wht", ""), kWaypointFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "0 Waypoints loaded; 0 faults");
    // a single line feed is one empty line: a fault for the waypoint reader
    ImportFile(WriteFile("lf.wht", "\n"), kWaypointFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "0 Waypoints loaded; 1 faults");
}

TEST_F(ImportDriverTest, CarriageReturnIsNotPartOfTheLine) {
    ImportFile(WriteFile("crlf.txt", "AC D\r\nAN Name\r\nAL FL95\r\nAH 3000 ft AGL\r\n"
                                     "DP 49:00:00 N 011:00:00 E\r\n"),
               kAirspaceFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "1 Airspaces loaded; 0 faults");
    const uint32_t a = Airspaces().at(0);
    EXPECT_EQ(ReadAirspaceName(RecordBase(), a), "Name");
    EXPECT_EQ(ReadLowerLimit(RecordBase(), a), 9500);
    EXPECT_EQ(ReadLowerReference(RecordBase(), a), 1);
    EXPECT_EQ(ReadUpperReference(RecordBase(), a), 2);

    ImportFile(WriteFile("crlf.wht", "A,Remark\r,A,4952.067,N,01219.000,E\r\n"
                                     "B,x,,4952.067,N,01219.000,E,450,,,,,,1\r\n\r\n"),
               kWaypointFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "2 Waypoints loaded; 1 faults");
    const Airfield f = ReadAirfield(RecordBase(), Offsets(AirfieldDatabase()).at(0));
    EXPECT_EQ(f.position.lon, 443400);
    EXPECT_EQ(f.remark, "Remark\r"); // only the carriage return before the line feed goes
    EXPECT_EQ(ReadWaypointId(RecordBase(), Offsets(WaypointDatabase()).at(0)), 1);
}

// A UTF-8 byte-order mark at the start of a file is not part of its first line; anywhere else
// the same bytes are ordinary text.
TEST_F(ImportDriverTest, ByteOrderMarkAtTheStartIsSkipped) {
    const std::string bom = "\xEF\xBB\xBF";
    ImportFile(WriteFile("bom.wht", bom + PointLine("First") + "\n" + PointLine(bom + "Second")),
               kWaypointFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "2 Waypoints loaded; 0 faults");
    EXPECT_EQ(Names(WaypointNames()), (std::vector<std::string>{"First", bom + "Second"}));

    ImportFile(WriteFile("bom.txt", bom + "AC D\r\nAN First\r\nDP 49:00:00 N 011:00:00 E\r\n"),
               kAirspaceFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "1 Airspaces loaded; 0 faults");
    ASSERT_EQ(Airspaces().size(), 1u);
    EXPECT_EQ(ReadAirspaceClass(RecordBase(), Airspaces()[0]), 2);
    EXPECT_EQ(ReadAirspaceName(RecordBase(), Airspaces()[0]), "First");

    // A file of nothing but the mark, or of a part of it, has no line the mark belongs to.
    ImportFile(WriteFile("bom-only.wht", bom), kWaypointFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "0 Waypoints loaded; 0 faults");
    ImportFile(WriteFile("bom-part.wht", "\xEF\xBB"), kWaypointFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "0 Waypoints loaded; 1 faults");
}

TEST_F(ImportDriverTest, OverlongLineIsAFaultAndReadingGoesOn) {
    // A line of exactly the limit is parsed (also with a carriage return); one byte more is not.
    const std::string base = PointLine("A");
    const std::string fits = base + std::string(kMaxImportLine - base.size(), '9');
    const std::string tooLong = fits + "9";
    const std::string file = fits + "\n" + fits + "\r\n" + tooLong + "\n" +
                             std::string(3 * 65536 + 17, 'x') + "\n" + PointLine("B") + "\n" +
                             tooLong;
    ImportFile(WriteFile("long.wht", file), kWaypointFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "3 Waypoints loaded; 3 faults");

    ImportFile(WriteFile("long.txt", "AC D\nAN " + std::string(kMaxImportLine, 'n') +
                                         "\nAN Short\nDP 49:00:00 N 011:00:00 E\n"),
               kAirspaceFileType, false, false);
    EXPECT_EQ(LastImportSummary(), "1 Airspaces loaded; 1 faults");
    EXPECT_EQ(ReadAirspaceName(RecordBase(), Airspaces().at(0)), "Short");
}

TEST_F(ImportDriverTest, ReaderStateRunsOnIntoTheNextFile) {
    ImportFile(WriteFile("first.txt", "AC R\nAN First\nAL FL50\nDP 49:00:00 N 011:00:00 E\n"),
               kAirspaceFileType, false, false);
    ImportFile(WriteFile("second.txt", "AC RMZ\nDP 48:00:00 N 011:00:00 E\n"), kAirspaceFileType,
               false, false);
    const auto all = Airspaces();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(ReadAirspaceName(RecordBase(), all[1]), "First");
    EXPECT_EQ(ReadAirspaceClass(RecordBase(), all[1]), 7);
    EXPECT_EQ(ReadLowerLimit(RecordBase(), all[1]), 5000);
}

TEST_F(ImportDriverTest, ProgressEndsAtOneHundred) {
    std::string file;
    for (int i = 0; i < 50; ++i) file += PointLine("P" + std::to_string(i)) + "\n";
    ImportFile(WriteFile("progress.wht", file), kWaypointFileType, true, false);
    EXPECT_EQ(ImportProgress(), 100u);
    EXPECT_EQ(LastImportSummary(), "50 Waypoints loaded; 0 faults");
}

TEST_F(ImportDriverTest, FullStoreKeepsEveryStoredPointAndTellsThePilot) {
    std::string file;
    const int lines = 6000;
    for (int i = 0; i < lines; ++i) {
        file += PointLine("Point number " + std::to_string(i), i % 3 ? "" : "L") + "\n";
    }
    ImportFile(WriteFile("full.wht", file), kWaypointFileType, false, false);
    const ImportOutcome& o = LastImport();
    EXPECT_TRUE(o.storeFull);
    // The lines the store could not take are no faults of the file.
    EXPECT_EQ(o.faults, 0u);
    EXPECT_GT(o.notStored, 0u);
    EXPECT_EQ(o.loaded + o.notStored, static_cast<uint32_t>(lines));
    EXPECT_EQ(o.summary, std::to_string(o.loaded) + " Waypoints loaded; " +
                             std::to_string(o.faults) + " faults");
    const auto waypoints = Offsets(WaypointDatabase());
    const auto airfields = Offsets(AirfieldDatabase());
    EXPECT_EQ(waypoints.size() + airfields.size(), o.loaded);
    EXPECT_EQ(PointNames().entries.size(), o.loaded);
    for (uint32_t offset : waypoints) {
        const Waypoint w = ReadWaypoint(RecordBase(), offset);
        EXPECT_EQ(w.name.rfind("Point number ", 0), 0u);
        EXPECT_EQ(w.position, (Position{1795240, 443400}));
    }
    for (uint32_t offset : airfields) {
        EXPECT_EQ(ReadRunwayLength(RecordBase(), offset), 800);
        EXPECT_EQ(ReadAirfieldKind(RecordBase(), offset), 3);
    }
    EXPECT_LE(RecordArea().writeOffset, kRecordAreaEnd - kRecordAreaStart);

    // the pilot is told in the file's message: the counts, then how many did not fit
    const std::string message =
        o.summary + "\nMemory full: " + std::to_string(o.notStored) + " points not loaded";
    ImportFile(WriteFile("small.txt", "AC D\n"), kAirspaceFileType, false, false);
    EXPECT_FALSE(LastImport().storeFull); // the next import starts with a clear report
    EXPECT_EQ(AcknowledgeAll(),
              (std::vector<std::string>{message, "0 Airspaces loaded; 0 faults"}));
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The process's resident high-water mark (VmHWM) in KiB, or -1.
long HighWaterKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Sets the high-water mark back to the present resident set, so that the peak measured after it
// is the peak of what runs after it (an earlier test's peak would hide any growth). False where
// the system does not allow it.
bool ResetHighWater() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good() && HighWaterKiB() >= 0;
}

// Writes `megabytes` of random bytes, broken by stretches without any line feed, and returns the
// number of lines in it.
uint64_t WriteGarbage(const std::string& path, int megabytes, uint32_t seed) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937 random(seed);
    std::string chunk(1 << 20, '\0');
    uint64_t lines = 0;
    char last = '\n';
    for (int m = 0; m < megabytes; ++m) {
        if (m % 7 == 3) {
            chunk.assign(chunk.size(), 'D'); // a megabyte-long line
        } else {
            for (char& c : chunk) c = static_cast<char>(random() & 0xFF);
        }
        for (char c : chunk) lines += c == '\n';
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        last = chunk.back();
    }
    return lines + (last != '\n' ? 1 : 0);
}

TEST_F(ImportDriverTest, HundredMegabytesOfGarbageAreReadToTheEndInBoundedMemory) {
    const std::string path = dir.File("garbage.bin");
    const uint64_t lines = WriteGarbage(path, 100, 8);
    const bool fresh = ResetHighWater();
    const long before = fresh ? HighWaterKiB() : PeakResidentKiB();

    ImportFile(path, kWaypointFileType, false, false);
    // every line is either a point or a fault
    EXPECT_EQ(uint64_t{LastImport().loaded} + LastImport().faults, lines);
    ImportFile(path, kAirspaceFileType, false, false);
    for (uint32_t a : Airspaces()) importtest::ElementTypes(a);

#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer keeps freed memory in quarantine, so the peak says nothing there.)
    // The peak since the reset, not since the process began: the import's own growth.
    const long after = fresh ? HighWaterKiB() : PeakResidentKiB();
    EXPECT_LT(after - before, 64 * 1024);
    EXPECT_TRUE(fresh) << "the peak could not be reset; it may include earlier tests";
#else
    (void)before;
#endif
}

} // namespace
