#include "TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(TestDir, EachFolderIsFreshAndGoneWhenTheTestPassed) {
    std::filesystem::path first;
    {
        nxtest::TestDir a;
        nxtest::TestDir b;
        first = a.path();
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(std::filesystem::is_directory(a.path()));
        EXPECT_TRUE(std::filesystem::is_empty(a.path()));
        a.Write("x.txt", "bytes");
        a.Sub("state");
        EXPECT_TRUE(std::filesystem::exists(a.File("state")));
        EXPECT_NE(a.str().find(std::to_string(getpid())), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(first));
}

} // namespace
