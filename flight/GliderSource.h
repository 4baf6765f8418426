// A glider the pilot flies himself (`--fly`): it starts 1000 m above the home airfield (the
// Pilot page's "Home", else the demo start position), heading north at 100 km/h, and each pass
// moves it by its air speed, heading and the wind; the bank turns it (g tan(bank) / TAS), the
// polar and the bank's load factor sink it, and a field of thermals lifts it. The ground is the
// elevation of the nearest airfield; reaching it is a landing, and the flight ends there.
#pragma once

#include "core/state/FlightState.h"
#include "flight/FlightSource.h"
#include "flight/Thermals.h"

#include <memory>
#include <string>

// The glider's controls and their limits.
inline constexpr int kBankLimit = 60;      // degrees either way
inline constexpr int kBankStep = 15;       // degrees a key press
inline constexpr int kAirspeedMin = 70;    // km/h
inline constexpr int kAirspeedMax = 200;   // km/h
inline constexpr int kAirspeedStep = 5;    // km/h a key press
inline constexpr int kStartAirspeed = 100; // km/h
inline constexpr int kStartHeight = 1000;  // m above the home field
inline constexpr int kDefaultThermalSeed = 1;
inline constexpr int kFlySatellites = 9;
inline constexpr int64_t kFlyStartUtcMs = 12LL * 3600 * 1000; // the clock starts at 12:00 UTC

struct FlyOptions {
    int windFrom = 0; // degrees
    int windKmh = 0;
    uint32_t seed = kDefaultThermalSeed;
};
// Reads "DIR/KMH" (0..359, 0..150) into `o`; false for anything else.
bool ParseFlyWind(const std::string& text, FlyOptions& o);
// The value OpenFlightSource takes for "fly": "DIR/KMH SEED".
std::string FlyValue(const FlyOptions& o);
bool ParseFlyValue(const std::string& value, FlyOptions& o);

// The glider's flight without the unit: position in m east and north of the start, altitude,
// heading, bank and air speed, and the vertical speeds.
class GliderModel {
public:
    GliderModel(const ThermalField& field, double windEast, double windNorth, double altitude);
    void SetBank(double degrees);
    void SetAirspeed(double kmh);
    // Moves the glider `dt` seconds on, flying `polar`; the ground lies at `ground` m.
    void Step(double dt, const GliderPolar& polar, double ground);

    double east = 0.0, north = 0.0; // m from the start
    double altitude = 0.0;          // m above sea level
    double heading = 0.0;           // degrees, 0 north
    double bank = 0.0;              // degrees, right positive
    double airspeedKmh = kStartAirspeed;
    double targetAirspeedKmh = kStartAirspeed;
    double teClimb = 0.0; // m/s: the air's lift and the glider's sink
    double lift = 0.0;    // m/s: the air alone
    double time = 0.0;    // s since the start
    bool landed = false;
    // Over the ground: m/s east and north.
    double GroundEast() const;
    double GroundNorth() const;

private:
    const ThermalField& field_;
    double windEast_, windNorth_;
};

class GliderSource : public FlightSource {
public:
    explicit GliderSource(const FlyOptions& options);
    bool Start(FixRecord& fix) override;
    void Pass(FixRecord& fix, int wavePhase) override;
    double Climb() const override { return model_ ? model_->teClimb * 10.0 : 0.0; }
    const Measurement* Measured() const override { return &measured_; }
    void Step(FixRecord&) override {}
    Position RestPosition() const override { return origin_; }
    int Control(int control, int value, bool step) override;
    bool Steered() const override { return true; }
    std::string Status() const override;
    // The glider's clock makes its flight a track: each pass's fix goes to the task monitor.
    bool HasTrack() const override { return model_ != nullptr; }
    void TakeTrack(std::vector<TrackPoint>& out) override;

    const GliderModel* Model() const { return model_.get(); }
    const FlyOptions& Options() const { return options_; }
    // The bank and air speed commanded.
    int Bank() const { return bank_; }
    int Airspeed() const { return airspeed_; }

private:
    double GroundAt(const Position& p) const;
    void Measure(FixRecord& fix);
    FlyOptions options_;
    double windEast_ = 0.0, windNorth_ = 0.0;
    ThermalField field_;
    std::unique_ptr<GliderModel> model_;
    Position origin_;
    double cosOrigin_ = 1.0;
    double ground_ = 0.0; // m, the nearest field's elevation
    double homeElevation_ = 0.0;
    TrackPoint point_;        // the latest fix, for the task monitor
    bool pointTaken_ = true;  // TakeTrack has handed it
    int groundCountdown_ = 0; // passes until the ground is looked up again
    int bank_ = 0;
    int airspeed_ = kStartAirspeed;
    bool toldLanded_ = false;
    Measurement measured_;
};

std::unique_ptr<FlightSource> OpenGliderSource(const std::string& value, int speed,
                                               std::string* error);
