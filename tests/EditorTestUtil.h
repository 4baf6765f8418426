// Drives the running unit step by step from its pass hook, as a pilot would: one key, push or
// turn per pass, checks between them, and the boxes answered as they come (every message is
// read and closed with "OK"; every question is read and answered from a queue, "OK" when the
// queue is empty). A turn's count may be computed when the step is reached, from what the
// screen shows then. When the steps are done the off key ends the run.
#pragma once

#include "core/MainTask.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "core/kit/DIALOG.h"
#include "store/RecordStore.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace edtest {

struct Step {
    enum Kind { Key, Push, TurnA, TurnB, Check, Wait, Until } kind;
    int n = 0;
    std::function<int()> amount;     // TurnA, TurnB: the count, computed when reached
    std::function<void()> check;     // Check
    std::function<bool()> condition; // Until: wait (at most n passes) until it holds

    Step(Kind k, int count = 0) : kind(k), n(count) {}
};

struct Driver {
    std::vector<Step> steps;
    size_t next = 0;
    int waiting = 0;
    bool done = false;
    bool answerBoxes = true;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::deque<int> answers; // 1 OK, 0 Cancel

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

inline Driver* driver = nullptr;
// The start-up reports of the data import are answered before the steps begin.
inline constexpr int kSettled = 10;

inline void Press(int hardkey) {
    frame::PressHardkey(hardkey);
    frame::ReleaseHardkey(hardkey);
}

inline std::string BoxText(WM_HWIN box) {
    char text[400] = "";
    MULTIEDIT_GetText(WM_GetDialogItem(box, ID_BOX_TEXT), text, sizeof text);
    return text;
}

inline void Turn(int plus, int minus, int n) {
    for (int i = 0; i < (n < 0 ? -n : n); ++i) Press(n > 0 ? plus : minus);
}

inline void PassHook(int pass) {
    Driver& d = *driver;
    if (d.done) return;
    if (WM_HWIN box = MessageBoxWindow()) {
        if (pass > kSettled) d.messages.push_back(BoxText(box));
        if (d.answerBoxes || pass <= kSettled) Press(SIM_KEY_SOFT1);
        return;
    }
    if (WM_HWIN box = ConfirmBoxWindow()) {
        if (d.answerBoxes) {
            d.questions.push_back(BoxText(box));
            int answer = 1;
            if (!d.answers.empty()) {
                answer = d.answers.front();
                d.answers.pop_front();
            }
            Press(answer ? SIM_KEY_SOFT1 : SIM_KEY_SOFT2);
            return;
        }
    }
    if (pass <= kSettled) return;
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
            Turn(SIM_KEY_TURN_A_PLUS, SIM_KEY_TURN_A_MINUS, s.amount ? s.amount() : s.n);
            break;
        case Step::TurnB:
            Turn(SIM_KEY_TURN_B_PLUS, SIM_KEY_TURN_B_MINUS, s.amount ? s.amount() : s.n);
            break;
        case Step::Wait: d.waiting = s.n - 1; break;
        default: break;
        }
        return;
    }
    d.done = true;
    Press(SIM_KEY_OFF);
}

// Runs the unit until the driver's steps are done (or `maxPasses`); every step must have run.
inline void Run(Driver& d, int maxPasses = 20000) {
    driver = &d;
    SIM_SetPassHook(PassHook);
    std::string error;
    EXPECT_EQ(SIM_RunHeadless(std::to_string(maxPasses) + " off\n", MainTask, &error), 0) << error;
    SIM_SetPassHook(nullptr);
    driver = nullptr;
    EXPECT_TRUE(d.done) << "steps left: " << d.steps.size() - d.next;
}

// The unit with the sample data files of data/, as `nx320 --data data` runs it.
class SampleDataUnit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AllocateMemoryBlock());
        home = std::filesystem::current_path();
        std::filesystem::current_path(std::string(NX_SOURCE_DIR) + "/data");
    }
    void TearDown() override { std::filesystem::current_path(home); }
    std::filesystem::path home;
};

} // namespace edtest
