// Fuzz target: the kept state. The first byte chooses the format (odd: the first, even: today's),
// the rest is the payload as it stands in the state file after its header. A payload that reads
// is applied over the sample data, encoded, applied again over fresh sample data and encoded
// again: the two encodings must agree (the round trip is stable), and nothing may be undefined
// on the way (the targets run under the sanitizers).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "FuzzStore.h"
#include "config/Settings.h"
#include "core/DemoData.h"
#include "core/StateFile.h"
#include "core/UnitReset.h"
#include "core/UnitState.h"
#include "task/TaskStore.h"
#include "waypoints/Waypoint.h"

namespace {

// The unit as its start leaves it before the state is laid over: reset, the sample data and
// the sample pilots.
void FreshUnit() {
    ResetStoreForInput();
    ResetUnit(StoreReset::Keep);
    EmptyStore();
    BuildDemoData();
    RebuildPointLists();
    BuildTaskNameList();
    CreateSamplePilots();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint32_t version = (data[0] & 1) ? kFirstStateVersion : kStateVersion;
    const std::vector<uint8_t> payload(data + 1, data + size);
    FreshUnit();
    if (ApplyStatePayload(payload, version)) {
        ResumeKeptState();
        const std::vector<uint8_t> once = EncodeState();
        FreshUnit();
        if (!ApplyStatePayload(once)) __builtin_trap();
        ResumeKeptState();
        const std::vector<uint8_t> twice = EncodeState();
        if (twice != once) {
            // Where the encodings part, for the one who reads the crash.
            size_t i = 0;
            while (i < once.size() && i < twice.size() && once[i] == twice[i]) ++i;
            std::fprintf(stderr,
                         "fuzz_state: the second encoding differs from byte %zu (%zu, %zu)\n", i,
                         once.size(), twice.size());
            __builtin_trap();
        }
    }
    // What the input made (pilots, lists, the catalogue's origins) goes within the input.
    ResetUnit(StoreReset::Keep);
    ResetStoreForInput();
    return 0;
}
