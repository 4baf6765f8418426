// The unit that cannot go on: memory that runs out in a window's paint, or a thread (the NMEA
// reader's) that the system does not start, stops the unit with one plain line and the kept
// state written, instead of an uncaught exception ending the program.
#include "config/Settings.h"
#include "core/FlightSources.h"
#include "core/MainTask.h"
#include "core/StateFile.h"
#include "core/UnitReset.h"
#include "core/UnitState.h"
#include "core/frame/SIM.h"
#include "core/kit/WM.h"
#include "flight/NmeaSource.h"
#include "tests/KeyScript.h"
#include "tests/TestDir.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

class UnitFaults : public keyscript::SampleDataUnit {
protected:
    void SetUp() override {
        SampleDataUnit::SetUp();
        state = scratch.Sub("state");
        SetStateFolder(state, false);
    }
    void TearDown() override {
        SetStateFolder("", false);
        SetFlightSource(nullptr);
        SampleDataUnit::TearDown();
    }
    // The kept state's "Audio low" after the run, read back from the state file.
    int32_t KeptAudioLow() {
        std::vector<uint8_t> payload;
        EXPECT_EQ(ReadStateFile(state + "/" + kStateFileName, payload), StateFileResult::Ok);
        EXPECT_TRUE(ResetUnit());
        EXPECT_TRUE(ApplyStatePayload(payload));
        return config2Records[kAudioLow].value;
    }
    std::string state;
};

// A window whose paint finds no memory.
void PaintWithoutMemory(WM_MESSAGE* msg) {
    if (msg->MsgId == WM_PAINT) throw std::bad_alloc();
    WM_DefaultProc(msg);
}

TEST_F(UnitFaults, OutOfMemoryInAPaintStopsTheUnitAndKeepsItsState) {
    SIM_SetPassHook([](int pass) {
        if (pass != 20) return;
        config2Records[kAudioLow].value = -30; // a setting the pilot changed, kept at the stop
        WM_CreateWindow(10, 10, 50, 50, WM_CF_SHOW, PaintWithoutMemory, 0);
    });
    std::string error;
    ::testing::internal::CaptureStderr();
    const int rc = SIM_RunHeadless("400 off\n", MainTask, &error);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, kUnitFaultExit) << error;
    EXPECT_NE(err.find("nx320: out of memory: the unit stops; its state is kept\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(KeptAudioLow(), -30);
}

// The NMEA stream's reader thread cannot start: every new thread's stack is made larger than
// any address space, once the unit's own task runs.
class ThreadsRefused : public FlightSource {
public:
    explicit ThreadsRefused(std::unique_ptr<FlightSource> inner) : inner_(std::move(inner)) {}
    ~ThreadsRefused() override { Restore(); }
    bool Start(FixRecord& fix) override {
        pthread_attr_t attr;
        pthread_getattr_default_np(&saved_);
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, size_t{1} << 52);
        changed_ = pthread_setattr_default_np(&attr) == 0;
        pthread_attr_destroy(&attr);
        const bool follows = inner_->Start(fix); // the reader's thread would start here
        Restore();
        return follows;
    }
    void Pass(FixRecord& fix, int wavePhase) override { inner_->Pass(fix, wavePhase); }
    double Climb() const override { return inner_->Climb(); }
    void Step(FixRecord& fix) override { inner_->Step(fix); }
    Position RestPosition() const override { return inner_->RestPosition(); }
    void Stop() override { inner_->Stop(); }

private:
    void Restore() {
        if (!changed_) return;
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
        changed_ = false;
    }
    std::unique_ptr<FlightSource> inner_;
    pthread_attr_t saved_{};
    bool changed_ = false;
};

TEST_F(UnitFaults, AThreadThatCannotStartStopsTheUnitAndKeepsItsState) {
    std::string error;
    std::unique_ptr<FlightSource> live = OpenNmeaSource("udp:0", 1, &error);
    ASSERT_TRUE(live) << error;
    SetFlightSource(std::make_unique<ThreadsRefused>(std::move(live)));
    ::testing::internal::CaptureStderr();
    const int rc = SIM_RunHeadless("400 off\n", MainTask, &error);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, kUnitFaultExit) << error;
    EXPECT_NE(err.find("nx320: the system refused a thread or a lock ("), std::string::npos) << err;
    EXPECT_NE(err.find("): the unit stops; its state is kept\n"), std::string::npos) << err;
    std::vector<uint8_t> payload;
    EXPECT_EQ(ReadStateFile(state + "/" + kStateFileName, payload), StateFileResult::Ok);
}

} // namespace
