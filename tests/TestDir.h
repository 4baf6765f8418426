// A fresh folder for one test. Every file a test writes (scratch inputs, state folders, pictures,
// dumps, the program's standard error) goes into one of these, so that tests running at the same
// time, in any order, in one process or in two suites on one machine, never share a path.
//
// The folder is made under the temporary directory with a name unique to the process, the test
// and the call ("nx320-<pid>-<suite>.<test>-<n>"). It is removed when the test passed; when the
// test failed it is kept, and every failure reported while it exists names it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace nxtest {

class TestDir {
public:
    TestDir() : path_(MakePath()), trace_(__FILE__, __LINE__, "test folder: " + path_.string()) {
        std::error_code ec;
        std::filesystem::create_directories(path_, ec);
        if (ec) ADD_FAILURE() << "cannot create " << path_ << ": " << ec.message();
    }
    ~TestDir() {
        if (::testing::Test::HasFailure()) {
            std::fprintf(stderr, "test folder kept: %s\n", path_.c_str());
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder's name as text, without a trailing separator.
    std::string str() const { return path_.string(); }
    // A path inside the folder.
    std::string File(std::string_view name) const { return (path_ / name).string(); }
    // A file inside the folder with exactly these bytes; answers its path.
    std::string Write(std::string_view name, std::string_view bytes) const {
        const std::string file = File(name);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) ADD_FAILURE() << "cannot write " << file;
        return file;
    }
    // The bytes of a file ("" when it cannot be read).
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A sub-folder, made when it is not there; answers its path.
    std::string Sub(std::string_view name) const {
        std::error_code ec;
        std::filesystem::create_directories(path_ / name, ec);
        return File(name);
    }

    // The folder for what a failed check leaves to look at (the pictures of a golden mismatch),
    // for checks that have no TestDir at hand: made by the first failure of a test that asks for
    // it ("nx320-<pid>-<suite>.<test>-failed"), never removed, and named by that failure.
    static std::filesystem::path FailureFolder() {
        const std::filesystem::path folder =
            std::filesystem::path(::testing::TempDir()) / (Stem() + "-failed");
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        return folder;
    }

private:
    // "nx320-<pid>-<suite>.<test>": the process and the running test.
    static std::string Stem() {
        std::string name = "nx320-" + std::to_string(getpid()) + "-";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
            for (char c : std::string(info->test_suite_name()) + "." + info->name())
                name += std::isalnum(static_cast<unsigned char>(c)) || c == '.' ? c : '_';
        } else {
            name += "setup";
        }
        if (name.size() > 150) name.resize(150);
        return name;
    }
    static std::filesystem::path MakePath() {
        static std::atomic<int> counter{0};
        return std::filesystem::path(::testing::TempDir()) /
               (Stem() + "-" + std::to_string(counter++));
    }

    std::filesystem::path path_;
    ::testing::ScopedTrace trace_;
};

} // namespace nxtest
