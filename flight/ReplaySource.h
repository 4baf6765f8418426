// A recorded flight replayed as a flight source: it starts at the first fix in the first pass,
// and every further pass moves its clock 100 ms x the speed on (1..100); at the last fix the
// aircraft stays. The speed and pause keys change the speed and stop the clock. Every recorded
// fix the clock reaches goes to the task monitor as a point of the track, so the task is judged
// alike at every speed. A declared task (the flight log's) is offered as a stored task named
// after the file.
#pragma once

#include "task/TaskEditor.h"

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
    std::string DataNote() const override;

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
    TaskRefusal refusal_ = TaskRefusal::None;
    std::string declared_; // the stored task's name
    size_t nextTrack_ = 0; // the first fix not yet handed to TakeTrack
};

// The speeds the slower and faster keys step through.
int SlowerSpeed(int speed);
int FasterSpeed(int speed);

// The declared task's zones (1/100 km): start and finish circles of 3 km, racing turnpoints of a
// 0.5 km cylinder with a 10 km sector, each sector on the outward bisector of its legs (the
// editor's rule, TurnpointSectorDirection). A flight log declares no height limits, so the task
// has none: the limits of a file's task without any, as a CUP file's (Start hmax and Finish
// hmax 9999 m, Finish hmin 0 m), which the editor's checks take (hmin below hmax).
inline constexpr int32_t kDeclaredCircleRadius = 300;
inline constexpr int32_t kDeclaredInnerRadius = 50;
inline constexpr int32_t kDeclaredOuterRadius = 1000;
inline constexpr int32_t kDeclaredStartMaxHeight = 9999;
inline constexpr int32_t kDeclaredFinishMinHeight = 0;
inline constexpr int32_t kDeclaredFinishMaxHeight = 9999;

// The declared task as a draft: start and finish circles, racing turnpoints between, the
// declared names, the limits, the sectors' directions. The one place that decides the values a
// declared task carries.
TaskDraft DeclaredTaskDraft(const std::string& name, const std::vector<DeclaredPoint>& points);
// Stores a declared task through the catalogue, as a flight log's (a file's) task: each point as
// a waypoint unless a stored point has its name and position (a point under another point's name
// is listed with a mark), and the task by the rules of every task (under a marked name when a
// task of its name is there). Answers whether the task was stored, and its name as listed in
// `storedName`, or why not in `refusal`; fewer than three points make no task (Invalid).
bool StoreDeclaredTask(const std::string& name, const std::vector<DeclaredPoint>& points,
                       std::string* storedName = nullptr, TaskRefusal* refusal = nullptr);
