// The calibration dialogue of the compass module NX350: two questions in a row, and a message
// when the pilot gives up. Nothing is measured or sent: the dialogue only guides the pilot.
#pragma once

inline constexpr char kCalibrationStep1[] = "Start calibration NX350? Step 1.";
inline constexpr char kCalibrationStep2[] = "Turn Glider by 180\xB0. Start step 2?";
inline constexpr char kCalibrationCancelled1[] = "Calibration NX350 not completed!";
inline constexpr char kCalibrationCancelled2[] = "Calibration NX350 not completed! Please restart";

// Asks the first question; the answers lead through the rest.
void StartCompassCalibration();
