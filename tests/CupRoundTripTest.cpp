// Every shared CUP file read, written as the unit writes its points (--export-waypoints), read
// again and written again gives the same file: nothing the writer writes reads back otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestDir.h"
#include "core/UnitReset.h"
#include "core/UnitState.h"
#include "import/Import.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The first line where two texts differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string lx, ly;
    for (int n = 1;; ++n) {
        const bool more = static_cast<bool>(std::getline(x, lx));
        const bool moreToo = static_cast<bool>(std::getline(y, ly));
        if (!more && !moreToo) return "";
        if (lx != ly || more != moreToo)
            return "line " + std::to_string(n) + ":\n  " + lx + "\n  " + ly;
    }
}

TEST(CupRoundTrip, EverySharedFileExportsAndReadsBackToTheSameExport) {
    const std::filesystem::path dir = "../shared/testdata/cup";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no " << dir;
    nxtest::TestDir scratch;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".cup") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        const std::string first = scratch.File(entry.path().stem().string() + "-1.cup");
        const std::string second = scratch.File(entry.path().stem().string() + "-2.cup");
        ASSERT_TRUE(ResetUnit());
        SetImportReporter(ImportReporter{});
        ImportFile(entry.path().string(), kWaypointFileType, false, false);
        ASSERT_GT(LastImport().loaded, 0u);
        ASSERT_EQ(ExportWaypoints(first), 0);

        ASSERT_TRUE(ResetUnit());
        SetImportReporter(ImportReporter{});
        ImportFile(first, kWaypointFileType, false, false);
        EXPECT_EQ(LastImport().faults, 0u);
        EXPECT_EQ(LastImport().notStored, 0u);
        ASSERT_EQ(ExportWaypoints(second), 0);
        const std::string a = ReadAll(first), b = ReadAll(second);
        EXPECT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b) << FirstDifference(a, b);
    }
    EXPECT_GE(files, 4);
}

} // namespace
