// skip_cases.cpp -- a test program whose every suite ends in its own way, for skip_test.cpp
//
// Never run by CTest itself: skip_test.cpp runs one suite at a time and reads how it ended.
#include "tests/common/skip.h"

#include <gtest/gtest.h>

namespace {

class SetUpFails : public testing::Test {
protected:
    static void SetUpTestSuite() { FAIL() << "the suite's prerequisite is missing"; }
};

TEST_F(SetUpFails, NeverRuns)
{
    ADD_FAILURE() << "ran although the suite's set-up failed";
}

TEST(BareSkip, SkipsWithoutAReason)
{
    GTEST_SKIP() << "some tool is not installed";
}

TEST(AllowedSkip, SkipsForAnAllowedReason)
{
    SKYRAKE_SKIP(SkipReason::built_without_the_game);
}

TEST(Passes, Passes)
{
    SUCCEED();
}

} // namespace
