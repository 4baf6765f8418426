// Key input: latches written by the hardkey callbacks on the frame's side and
// taken one event a pass by the dispatcher.
#include "core/KeyInput.h"
#include "core/frame/FrameInternal.h"
#include "core/kit/GUI.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class KeyInput : public ::testing::Test {
protected:
    void SetUp() override {
        frame::ResetHardkeys();
        ResetKeyLatches();
        GUI_Init();
        RegisterHardkeys();
    }
    static void Click(int key) {
        frame::PressHardkey(key);
        frame::ReleaseHardkey(key);
    }
};

TEST_F(KeyInput, LastSoftKeyBeforeThePassWins) {
    Click(SIM_KEY_SOFT2);
    Click(SIM_KEY_SOFT4);
    DispatchInput();
    EXPECT_EQ(currentSoftKey, 4);
    DispatchInput();
    EXPECT_EQ(currentSoftKey, 0);
}

TEST_F(KeyInput, SoftKeyGoesFirstAndThePushWaitsForTheNextPass) {
    Click(SIM_KEY_PUSH);
    Click(SIM_KEY_SOFT1);
    DispatchInput();
    EXPECT_EQ(currentSoftKey, 1);
    EXPECT_EQ(knobPushLatch.load(), 1); // still pending
    DispatchInput();
    EXPECT_EQ(currentSoftKey, 0);
    EXPECT_EQ(knobPushLatch.load(), 0);
}

TEST_F(KeyInput, TurnsAccumulateAndCancel) {
    for (int i = 0; i < 5; ++i) Click(SIM_KEY_TURN_A_PLUS);
    for (int i = 0; i < 2; ++i) Click(SIM_KEY_TURN_A_MINUS);
    Click(SIM_KEY_TURN_B_MINUS);
    DispatchInput();
    EXPECT_EQ(currentTurnA, 3);
    EXPECT_EQ(knobTurnB.load(), -1); // the second axis waits its turn
    DispatchInput();
    EXPECT_EQ(currentTurnB, -1);
}

TEST_F(KeyInput, HeldBackTurnKeepsCounting) {
    Click(SIM_KEY_SOFT3);
    Click(SIM_KEY_TURN_A_MINUS);
    DispatchInput();
    Click(SIM_KEY_TURN_A_MINUS);
    DispatchInput();
    EXPECT_EQ(currentTurnA, -2);
}

TEST_F(KeyInput, ReleaseGivesNoEvent) {
    frame::ReleaseHardkey(SIM_KEY_SOFT1);
    frame::ReleaseHardkey(SIM_KEY_PUSH);
    frame::ReleaseHardkey(SIM_KEY_TURN_A_PLUS);
    EXPECT_EQ(softKeyLatch.load(), 0);
    EXPECT_EQ(knobPushLatch.load(), 0);
    EXPECT_EQ(knobTurnA.load(), 0);
}

TEST_F(KeyInput, OffStopsOnPressAndOnRelease) {
    frame::PressHardkey(SIM_KEY_OFF);
    EXPECT_EQ(appRunning.load(), 0);
    appRunning = 1;
    frame::ReleaseHardkey(SIM_KEY_OFF);
    EXPECT_EQ(appRunning.load(), 0);
}

TEST_F(KeyInput, LongBurstStopsAtTheLimitInsteadOfWrapping) {
    for (int i = 0; i < 300; ++i) Click(SIM_KEY_TURN_B_PLUS);
    EXPECT_EQ(TakeKnobTurnB(), 127);
}

TEST_F(KeyInput, LatchesAreSafeAcrossThreads) {
    // The frame's thread clicks while the application thread reads; no detent
    // may be lost between a read and the clearing of the latch.
    int total = 0;
    std::thread frameThread([] {
        for (int i = 0; i < 120; ++i) Click(SIM_KEY_TURN_A_PLUS);
    });
    for (int i = 0; i < 4000; ++i) total += TakeKnobTurnA();
    frameThread.join();
    total += TakeKnobTurnA();
    EXPECT_EQ(total, 120);
}

TEST(SimHardkey, IndexRange) {
    auto cb = [](int, int) {};
    EXPECT_EQ(SIM_HARDKEY_SetCallback(129, cb), nullptr);
    EXPECT_EQ(SIM_HARDKEY_SetCallback(128, cb), nullptr);
    EXPECT_EQ(SIM_HARDKEY_SetCallback(128, nullptr), cb);
    EXPECT_EQ(SIM_HARDKEY_GetState(500), 0);
}

} // namespace
