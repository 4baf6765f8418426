// Drives the running firmware headless with a key script and runs checks at chosen passes: the
// unit is driven by soft keys and knob events through the real hardkey callbacks and key latches,
// and each check runs at the top of its pass, that is after the events of the pass before.
#pragma once

#include "core/MainTask.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "store/RecordStore.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace scripttest {

// Checks keyed by script pass; each runs at the top of its pass.
inline std::map<int, std::function<void()>> checks;
inline int checksRun = 0;

// The start-up reports of the data import are answered before the script begins: script pass P
// is unit pass P + kSettled. Later message boxes belong to the script.
inline constexpr int kSettled = 10;

inline void PassHook(int unitPass) {
    const int pass = unitPass - kSettled;
    if (pass < 1 && MessageBoxWindow()) {
        frame::PressHardkey(SIM_KEY_SOFT1);
        frame::ReleaseHardkey(SIM_KEY_SOFT1);
    }
    if (pass == 1) {
        EXPECT_EQ(GetSoftKeyState(), kStateMain) << "the reports are still open";
    }
    auto it = checks.find(pass);
    if (it == checks.end()) return;
    ++checksRun;
    it->second();
}

// The script with every pass number moved by kSettled.
inline std::string Settled(const std::string& script) {
    std::string out;
    for (size_t pos = 0; pos < script.size();) {
        size_t end = script.find('\n', pos);
        std::string line = script.substr(pos, end - pos);
        size_t space = line.find(' ');
        out +=
            std::to_string(std::stoi(line.substr(0, space)) + kSettled) + line.substr(space) + "\n";
        pos = end == std::string::npos ? script.size() : end + 1;
    }
    return out;
}

// The unit with the sample data files of data/, as `nx320 --data data` runs it.
class ScriptedUnit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AllocateMemoryBlock());
        checks.clear();
        checksRun = 0;
        home = std::filesystem::current_path();
        std::filesystem::current_path(std::string(NX_SOURCE_DIR) + "/data");
    }
    void TearDown() override {
        SIM_SetPassHook(nullptr);
        std::filesystem::current_path(home);
    }
    std::filesystem::path home;
    // Runs the script until the pass of the last check; every check must have run.
    static void Run(const std::string& script) {
        SIM_SetPassHook(PassHook);
        std::string full = script;
        if (!checks.empty()) full += std::to_string(checks.rbegin()->first) + " off\n";
        std::string error;
        ASSERT_EQ(SIM_RunHeadless(Settled(full), MainTask, &error), 0) << error;
        EXPECT_EQ(checksRun, static_cast<int>(checks.size()));
    }
};

inline std::string Key(int pass, int key) {
    return std::to_string(pass) + " key " + std::to_string(key) + "\n";
}
inline std::string Push(int pass) {
    return std::to_string(pass) + " push\n";
}
inline std::string Turn(int pass, char axis, int n) {
    return std::to_string(pass) + " turn " + axis + " " + (n > 0 ? "+" : "") + std::to_string(n) +
           "\n";
}

} // namespace scripttest
