// The engineer's line per data file on the console: the path read and what became of its
// records, or why it was not read; and UTF-8 waypoint files read into the unit's Latin-1.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImportTestUtil.h"
#include "core/UnitReset.h"
#include "core/kit/GUI.h"
#include "import/Import.h"
#include "store/RecordStore.h"
#include "waypoints/Waypoint.h"

namespace {

std::vector<std::string> lines;

class ImportConsole : public ::testing::Test {
protected:
    nxtest::TestDir dir;
    void SetUp() override {
        GUI_Init();
        ASSERT_TRUE(ResetUnit());
        lines.clear();
        SetImportConsole([](const char* line) { lines.emplace_back(line); });
    }
    void TearDown() override { SetImportConsole(nullptr); }
    // A file of exactly these bytes in the test's folder; answers its path.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        return dir.Write(name, bytes);
    }
    // The one console line of importing `path`, without the path in front.
    static std::string Import(const std::string& path, int32_t type) {
        lines.clear();
        ImportFile(path, type, false, false);
        EXPECT_EQ(lines.size(), 1u);
        if (lines.empty()) return "";
        const std::string absolute = std::filesystem::absolute(path).string();
        EXPECT_EQ(lines[0].rfind(absolute + ": ", 0), 0u) << lines[0];
        return lines[0].substr(absolute.size() + 2);
    }
};

std::string PointLine(const std::string& name) {
    return name + ",remark,,4952.067,N,01219.000,E,491M,122.500,,090,800M,,17";
}

struct FileCase {
    const char* name;
    const char* bytes; // null: no file at all
    size_t size;
    const char* line;
};

class ImportConsoleFile : public ImportConsole, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ImportConsoleFile, SaysWhatBecameOfIt) {
    const FileCase& c = GetParam();
    const std::string path =
        c.bytes ? WriteFile(c.name, std::string(c.bytes, c.size)) : dir.File(c.name);
    EXPECT_EQ(Import(path, kWaypointFileType), c.line);
}

const std::string kTwoPoints = PointLine("A") + "\nno point\n" + PointLine("B") + "\n";

INSTANTIATE_TEST_SUITE_P(
    Files, ImportConsoleFile,
    ::testing::Values(FileCase{"missing.wht", nullptr, 0, "not read: missing"},
                      FileCase{"empty.wht", "", 0, "not read: empty"},
                      FileCase{"binary.wht", "AB\0CD\n", 6,
                               "read though it is not text (NUL bytes); 0 records stored, 1 "
                               "faulted"},
                      FileCase{"two.wht", kTwoPoints.c_str(), kTwoPoints.size(),
                               "read; 2 records stored, 1 faulted"}),
    [](const ::testing::TestParamInfo<FileCase>& info) {
        std::string n = info.param.name;
        return n.substr(0, n.find('.'));
    });

TEST_F(ImportConsole, DirectoryIsNotRead) {
    const std::string path = dir.Sub("folder.wht");
    EXPECT_EQ(Import(path, kWaypointFileType), "not read: a directory");
}

TEST_F(ImportConsole, UnreadableFileIsNotRead) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = WriteFile("locked.wht", PointLine("A") + "\n");
    chmod(path.c_str(), 0);
    EXPECT_EQ(Import(path, kWaypointFileType), "not read: unreadable");
}

// Waypoints until the store is full: the points stored before it filled and those refused.
TEST_F(ImportConsole, FullStoreSaysWhenItFilled) {
    std::string file;
    const int count = 6000;
    for (int i = 0; i < count; ++i) file += PointLine("Point number " + std::to_string(i)) + "\n";
    const std::string line = Import(WriteFile("full.wht", file), kWaypointFileType);
    const ImportOutcome& o = LastImport();
    ASSERT_TRUE(o.storeFull);
    // The points the store could not take are no faults of the file.
    EXPECT_EQ(o.faults, 0u);
    EXPECT_EQ(o.loaded + o.notStored, static_cast<uint32_t>(count));
    EXPECT_EQ(line, "read; " + std::to_string(o.loaded) +
                        " records stored, 0 faulted; store full after " + std::to_string(o.loaded) +
                        " points; " + std::to_string(o.notStored) + " not stored");
}

// A CUP file says the same when its points fill the store: the Australian file holds more points
// than the unit can keep.
TEST_F(ImportConsole, FullStoreOfCupPoints) {
    const std::string file = "../shared/testdata/cup/AU-waypoints.cup";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
    const std::string line = Import(file, kWaypointFileType);
    const ImportOutcome& o = LastImport();
    ASSERT_TRUE(o.storeFull) << line;
    EXPECT_GT(o.notStored, 0u);
    EXPECT_NE(line.find("; store full after " + std::to_string(o.storedBeforeFull) + " points; " +
                        std::to_string(o.notStored) + " not stored"),
              std::string::npos)
        << line;
}

// The real airspace files of several countries do not fit beside each other.
TEST_F(ImportConsole, FullStoreOfAirspaces) {
    const std::string data = "../shared/testdata/";
    if (!std::filesystem::exists(data + "France-airspace.txt")) GTEST_SKIP() << "no " << data;
    std::string last;
    for (const char* f : {"Germany-airspace.txt", "France-airspace.txt", "AU-airspace.txt",
                          "Switzerland-airspace.txt", "CZ-airspace.txt", "SI-airspace.txt"}) {
        last = Import(data + f, kAirspaceFileType);
        if (LastImport().storeFull) break;
    }
    ASSERT_TRUE(LastImport().storeFull) << last;
    EXPECT_NE(last.find("; store full after "), std::string::npos) << last;
    EXPECT_NE(last.find(" airspaces; "), std::string::npos) << last;
    EXPECT_NE(last.find(" not stored"), std::string::npos) << last;
}

std::string StoredName() {
    std::vector<uint32_t> offsets = importtest::Offsets(WaypointDatabase());
    if (offsets.empty()) return "";
    return ReadWaypoint(RecordBase(), offsets[0]).name;
}

struct CharsetCase {
    const char* file; // the name as the file writes it
    const char* unit; // the name as the unit keeps it (Latin-1)
    bool utf8;
};

class ImportConsoleCharset : public ImportConsole,
                             public ::testing::WithParamInterface<CharsetCase> {};

TEST_P(ImportConsoleCharset, NamesAreKeptInLatin1) {
    const std::string line =
        Import(WriteFile("charset.wht", PointLine(GetParam().file) + "\n"), kWaypointFileType);
    EXPECT_EQ(line, std::string("read") + (GetParam().utf8 ? " as UTF-8" : "") +
                        "; 1 records stored, 0 faulted");
    EXPECT_EQ(StoredName(), GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ImportConsoleCharset,
    ::testing::Values(CharsetCase{"K\xC3\xB6ln", "K\xF6ln", true},               // UTF-8 ö
                      CharsetCase{"K\xF6ln", "K\xF6ln", false},                  // Latin-1 ö
                      CharsetCase{"\xC3\x85re 5\xC2\xB0", "\xC5re 5\xB0", true}, // Å and °
                      CharsetCase{"Euro \xE2\x82\xAC", "Euro ?", true},          // beyond Latin-1
                      CharsetCase{"Plain", "Plain", false}));

} // namespace
