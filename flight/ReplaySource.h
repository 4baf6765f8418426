// A recorded flight replayed as a flight source: it starts at the first fix in the first pass,
// and every further pass moves its clock 100 ms x the speed on (1..100); at the last fix the
// aircraft stays. The speed and pause keys change the speed and stop the clock. Every recorded
// fix the clock reaches goes to the task monitor as a point of the track, so the task is judged
// alike at every speed. A declared task (the flight log's) is offered as a stored task named
// after the file.
#pragma once

#include "flight/FlightSource.h"
#include "flight/Track.h"

#include <string>
#include <vector>

struct DeclaredPoint {
    std::string name;
    Position position;
};

class ReplaySource : public FlightSource {
public:
    // `label` names the source in the status and the summary (the file's name).
    ReplaySource(std::string label, std::vector<TrackFix> fixes, InputCounts counts, int speed,
                 std::vector<DeclaredPoint> task = {});

    void AddData() override;
    bool Start(FixRecord& fix) override;
    void Pass(FixRecord& fix, int wavePhase) override;
    double Climb() const override { return climb_; }
    const Measurement* Measured() const override { return &measured_; }
    int32_t FirstDay() const override { return replay_.Fixes().front().date; }
    void Step(FixRecord&) override {}
    Position RestPosition() const override;
    void ReplayKey(int key) override;
    std::string Status() const override;
    std::string Summary() const override;
    bool HasTrack() const override { return true; }
    void TakeTrack(std::vector<TrackPoint>& out) override;
    bool TakesReplayKeys() const override { return true; }
    std::string DeclaredTask() const override { return declared_; }

    int Speed() const { return speed_; }
    bool Paused() const { return paused_; }
    const TrackReplay& Replay() const { return replay_; }

private:
    std::string label_;
    TrackReplay replay_;
    InputCounts counts_;
    int speed_;
    bool paused_ = false;
    bool started_ = false; // the first pass has shown the first fix
    double climb_ = 0.0;
    Measurement measured_;
    std::vector<DeclaredPoint> task_;
    bool taskRefused_ = false; // the store could not take the declared task
    std::string declared_;     // the stored task's name
    size_t nextTrack_ = 0;     // the first fix not yet handed to TakeTrack
};

// The speeds the slower and faster keys step through.
int SlowerSpeed(int speed);
int FasterSpeed(int speed);

// The declared task's zones (1/100 km): start and finish circles of 3 km, racing turnpoints of a
// 0.5 km cylinder with a 10 km sector, the sector along the outward bisector of the legs (the
// editor's rule). A flight log declares no height limits, so the task has none within what the
// editor takes: Start hmax and Finish hmax 5000 m, Finish hmin 0 m.
inline constexpr int32_t kDeclaredCircleRadius = 300;
inline constexpr int32_t kDeclaredInnerRadius = 50;
inline constexpr int32_t kDeclaredOuterRadius = 1000;
inline constexpr int32_t kDeclaredMaxHeight = 5000;
inline constexpr int32_t kDeclaredMinHeight = 0;

// Stores a declared task: each point as a waypoint unless a stored point has its name and
// position, then the task under `name` through the task editor's commit (zones above, checked
// as the editor checks a task). Answers whether the task was stored or a task of that name is
// there already (then nothing is stored); fewer than three points make no task.
bool StoreDeclaredTask(const std::string& name, const std::vector<DeclaredPoint>& points);
