// The one key-script driver of the tests: runs the firmware headless and drives it through the
// real hardkey callbacks and key latches, either by a key script (pass-numbered lines) or by
// steps taken one a pass as a pilot would (one key, push or turn per pass, checks between them,
// a turn's count computed when the step is reached). At the top of every pass, on the
// application's thread, the driver
//   1. calls `onPass` with the unit's pass number (the screen as the previous pass left it),
//   2. runs the check of that script pass,
//   3. reads the boxes: a message box is recorded and, if `answerMessages`, closed with "OK";
//      a confirmation box is recorded and, if `answerQuestions`, answered from `answers`
//      (1 "OK", 0 "Cancel"), `defaultAnswer` when the queue is empty,
//   4. takes the next step, unless a box was answered in this pass.
// The first `settle` passes belong to the start-up: the import's reports are closed with "OK"
// and not recorded, and script pass P is unit pass P + settle. When the steps are done the off
// key ends the run.
#pragma once

#include "core/MainTask.h"
#include "core/UnitReset.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "core/kit/DIALOG.h"
#include "store/RecordStore.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"
#include "tests/TestDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace keyscript {

// The passes the start-up reports of the data import take to be answered.
inline constexpr int kSettled = 10;

struct Step {
    enum Kind { Key, Push, TurnA, TurnB, Check, Wait, Until } kind;
    int n = 0;
    std::function<int()> amount;     // TurnA, TurnB: the count, computed when reached
    std::function<void()> check;     // Check
    std::function<bool()> condition; // Until: wait (at most n passes) until it holds

    Step(Kind k, int count = 0) : kind(k), n(count) {}
};

struct Driver {
    // What the test looks at.
    std::function<void(int)> onPass;             // every pass, with the unit's pass number
    std::map<int, std::function<void()>> checks; // keyed by script pass
    int checksRun = 0;
    // How the boxes are answered.
    int settle = 0;
    bool settledOnMain = false; // expect the main page's keys when the settling passes are over
    bool answerMessages = true;
    bool answerQuestions = true;
    int defaultAnswer = 1;
    std::deque<int> answers; // 1 OK, 0 Cancel
    // What the boxes said: messages and questions apart, and both in the order they came.
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> boxes;
    // The steps.
    std::vector<Step> steps;
    size_t next = 0;
    int waiting = 0;
    bool done = false;

    Driver& Key(int k) { return Add({Step::Key, k}); }
    Driver& Push() { return Add({Step::Push}); }
    Driver& TurnA(int n) { return Add({Step::TurnA, n}); }
    Driver& TurnB(int n) { return Add({Step::TurnB, n}); }
    Driver& TurnATo(std::function<int()> amount) {
        Step s{Step::TurnA};
        s.amount = std::move(amount);
        return Add(s);
    }
    Driver& Do(std::function<void()> check) {
        Step s{Step::Check};
        s.check = std::move(check);
        return Add(s);
    }
    Driver& Wait(int passes) { return Add({Step::Wait, passes}); }
    Driver& Until(std::function<bool()> condition, int maxPasses) {
        Step s{Step::Until, maxPasses};
        s.condition = std::move(condition);
        return Add(s);
    }
    Driver& Add(Step s) {
        steps.push_back(std::move(s));
        return *this;
    }
};

inline Driver* current = nullptr;

inline void Press(int hardkey) {
    frame::PressHardkey(hardkey);
    frame::ReleaseHardkey(hardkey);
}

inline std::string BoxText(WM_HWIN box) {
    char text[400] = "";
    MULTIEDIT_GetText(WM_GetDialogItem(box, ID_BOX_TEXT), text, sizeof text);
    return text;
}

inline void TurnKnob(int plus, int minus, int n) {
    for (int i = 0; i < (n < 0 ? -n : n); ++i) Press(n > 0 ? plus : minus);
}

// Reads and answers an open box; true when a key was pressed for it.
inline bool AnswerBoxes(Driver& d, int pass) {
    const bool settling = pass <= d.settle;
    if (WM_HWIN box = MessageBoxWindow()) {
        const std::string text = BoxText(box);
        const bool answer = d.answerMessages || settling;
        if (!settling && (answer || d.messages.empty() || d.messages.back() != text)) {
            d.messages.push_back(text);
            d.boxes.push_back(text);
        }
        if (answer) Press(SIM_KEY_SOFT1);
        return answer;
    }
    if (WM_HWIN box = ConfirmBoxWindow()) {
        if (!d.answerQuestions) return false;
        const std::string text = BoxText(box);
        d.questions.push_back(text);
        d.boxes.push_back(text);
        int answer = d.defaultAnswer;
        if (!d.answers.empty()) {
            answer = d.answers.front();
            d.answers.pop_front();
        }
        Press(answer ? SIM_KEY_SOFT1 : SIM_KEY_SOFT2);
        return true;
    }
    return false;
}

inline void TakeSteps(Driver& d) {
    if (d.waiting > 0) {
        --d.waiting;
        return;
    }
    while (d.next < d.steps.size()) {
        Step& s = d.steps[d.next];
        if (s.kind == Step::Check) {
            ++d.next;
            s.check();
            continue;
        }
        if (s.kind == Step::Until) {
            if (s.condition() || s.n-- <= 0) {
                ++d.next;
                continue;
            }
            return;
        }
        ++d.next;
        switch (s.kind) {
        case Step::Key: Press(SIM_KEY_SOFT1 + s.n - 1); break;
        case Step::Push: Press(SIM_KEY_PUSH); break;
        case Step::TurnA:
            TurnKnob(SIM_KEY_TURN_A_PLUS, SIM_KEY_TURN_A_MINUS, s.amount ? s.amount() : s.n);
            break;
        case Step::TurnB:
            TurnKnob(SIM_KEY_TURN_B_PLUS, SIM_KEY_TURN_B_MINUS, s.amount ? s.amount() : s.n);
            break;
        case Step::Wait: d.waiting = s.n - 1; break;
        default: break;
        }
        return;
    }
    d.done = true;
    Press(SIM_KEY_OFF);
}

inline void PassHook(int unitPass) {
    Driver& d = *current;
    if (d.onPass) d.onPass(unitPass);
    const int pass = unitPass - d.settle;
    if (d.settledOnMain && pass == 1) {
        EXPECT_EQ(GetSoftKeyState(), kStateMain) << "the reports are still open";
    }
    if (auto it = d.checks.find(pass); it != d.checks.end()) {
        ++d.checksRun;
        it->second();
    }
    if (AnswerBoxes(d, unitPass)) return;
    if (pass < 1 || d.done || d.steps.empty()) return;
    TakeSteps(d);
}

// The script with every pass number moved by `by`.
inline std::string Shifted(const std::string& script, int by) {
    if (by == 0) return script;
    std::string out;
    for (size_t pos = 0; pos < script.size();) {
        size_t end = script.find('\n', pos);
        std::string line = script.substr(pos, end - pos);
        size_t space = line.find(' ');
        out += std::to_string(std::stoi(line.substr(0, space)) + by) + line.substr(space) + "\n";
        pos = end == std::string::npos ? script.size() : end + 1;
    }
    return out;
}

// Runs the unit through `script` (its pass numbers counted after the settling passes), which
// ends at the pass of the last check when it has checks; every check must have run.
inline void Run(Driver& d, const std::string& script) {
    current = &d;
    SIM_SetPassHook(PassHook);
    std::string full = script;
    if (!d.checks.empty()) full += std::to_string(d.checks.rbegin()->first) + " off\n";
    std::string error;
    const int rc = SIM_RunHeadless(Shifted(full, d.settle), MainTask, &error);
    SIM_SetPassHook(nullptr);
    current = nullptr;
    ASSERT_EQ(rc, 0) << error;
    EXPECT_EQ(d.checksRun, static_cast<int>(d.checks.size()));
}

// Runs the unit until the driver's steps are done (or `maxPasses`); every step must have run.
inline void Run(Driver& d, int maxPasses = 20000) {
    if (d.settle == 0) d.settle = kSettled;
    Run(d, std::to_string(maxPasses) + " off\n");
    EXPECT_TRUE(d.done) << "steps left: " << d.steps.size() - d.next;
}

// The unit from its reset, with the working directory given back after the test, and a fresh
// folder of the test's own (`scratch`) for the files it writes.
class Unit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ResetUnit());
        home = std::filesystem::current_path();
    }
    void TearDown() override {
        SIM_SetPassHook(nullptr);
        current = nullptr;
        std::filesystem::current_path(home);
    }
    // The unit reads its data files from data/, as `nx320 --data data` does.
    static void UseSampleData() {
        std::filesystem::current_path(std::string(NX_SOURCE_DIR) + "/data");
    }
    // The unit reads its data files from the test's folder, which holds only the files named:
    // each a link (the unit's file name, the file it stands for; a relative one is taken from
    // the project root).
    void UseFiles(const std::vector<std::pair<std::string, std::string>>& links) {
        for (const auto& [name, target] : links)
            std::filesystem::create_symlink(std::filesystem::absolute(home / target),
                                            scratch.path() / name);
        std::filesystem::current_path(scratch.path());
    }
    void Run(const std::string& script) { keyscript::Run(drive, script); }
    std::filesystem::path home;
    nxtest::TestDir scratch;
    Driver drive;
};

// The unit with the sample data files of data/.
class SampleDataUnit : public Unit {
protected:
    void SetUp() override {
        Unit::SetUp();
        UseSampleData();
    }
};

// The sample-data unit driven by a script with checks: the start-up reports are answered before
// the script begins, later boxes belong to the script.
class ScriptedUnit : public SampleDataUnit {
protected:
    void SetUp() override {
        SampleDataUnit::SetUp();
        drive.settle = kSettled;
        drive.settledOnMain = true;
        drive.answerMessages = false;
        drive.answerQuestions = false;
    }
    std::map<int, std::function<void()>>& checks = drive.checks;
};

// Script lines.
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

} // namespace keyscript
