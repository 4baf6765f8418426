// Every test starts from the unit's reset: the table of every part's power-on state runs before
// each test, before its fixture is made, so that no test sees what an earlier one left, in
// whatever order the tests run in one process (--gtest_shuffle) or one by one under CTest.
#include "core/UnitReset.h"

#include <gtest/gtest.h>

namespace {

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (!ResetUnit()) ADD_FAILURE() << "the unit's record store could not be allocated";
    }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return true;
}();

} // namespace
