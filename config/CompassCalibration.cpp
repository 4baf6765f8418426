#include "config/CompassCalibration.h"

#include "ui/MessageBox.h"

namespace {

void SecondAnswer(int answer, uint8_t) {
    if (answer == 0) ShowMessage(kCalibrationCancelled2);
}

void FirstAnswer(int answer, uint8_t) {
    if (answer == 0) {
        ShowMessage(kCalibrationCancelled1);
        return;
    }
    ShowConfirmBox(kCalibrationStep2, SecondAnswer, 0);
}

} // namespace

void StartCompassCalibration() {
    ShowConfirmBox(kCalibrationStep1, FirstAnswer, 0);
}
