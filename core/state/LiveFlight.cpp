#include "core/state/LiveFlight.h"

namespace {
LiveFlight gLive;
}

LiveFlight& GetLiveFlight() {
    return gLive;
}

void ResetLiveFlight() {
    gLive = LiveFlight{};
}
