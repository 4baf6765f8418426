// Any key sequence: the firmware runs headless through long random scripts of
// soft keys, pushes and turns and must neither crash nor hang.
#include "core/MainTask.h"
#include "core/frame/SIM.h"
#include "store/RecordStore.h"

#include "tests/CaseName.h"
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

class RandomKeys : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomKeys, FirmwareSurvivesAnyKeySequence) {
    std::mt19937 rng(GetParam());
    std::string script;
    for (int pass = 1; pass <= 400; ++pass) {
        switch (rng() % 6) {
        case 0:
            script += std::to_string(pass) + " key " + std::to_string(1 + rng() % 4) + "\n";
            break;
        case 1: script += std::to_string(pass) + " push\n"; break;
        case 2:
            script +=
                std::to_string(pass) + " turn a " + std::to_string(int(rng() % 61) - 30) + "\n";
            break;
        case 3:
            script +=
                std::to_string(pass) + " turn b " + std::to_string(int(rng() % 21) - 10) + "\n";
            break;
        default: break;
        }
    }
    // A zero count is not a valid turn; drop those lines.
    std::string clean;
    for (size_t pos = 0; pos < script.size();) {
        size_t end = script.find('\n', pos);
        std::string line = script.substr(pos, end - pos);
        if (line.size() < 2 || line.compare(line.size() - 2, 2, " 0") != 0) clean += line + "\n";
        pos = end + 1;
    }
    clean += "401 off\n";
    ASSERT_TRUE(AllocateMemoryBlock());
    std::string error;
    EXPECT_EQ(SIM_RunHeadless(clean, MainTask, &error), 0) << error;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeys, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<unsigned>& i) {
                             return "seed" + std::to_string(i.param);
                         });

} // namespace
