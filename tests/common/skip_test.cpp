// skip_test.cpp -- the tests' main: only an allowed skip is a skip, any other is a failure
#include "tests/common/process.h"
#include "tests/common/skip.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Runs the skip_cases program once per scenario, choosing its suites with a gtest filter, and
// checks the exit status and printed text that the tests' main produces. run_cases collects both
// into an Ended, which the tests then search for expected lines. Whatever a failing check prints
// goes through quoted first, so that the child's skip marks do not reach CTest as this test's own.
// The last test checks the messages directly, without a child process.
struct Ended {
    int status = -1;
    std::string output;
};

// skip_cases with this filter: its status and everything it printed.
Ended run_cases(const std::string& filter)
{
    TempDir io("skyrake-skip-cases");
    ProcessSpec spec;
    spec.argv = {SKYRAKE_SKIP_CASES, "--gtest_filter=" + filter};
    // The same name for both streams puts them into one file, so a check need not know which
    // stream a line was written to.
    spec.out = spec.err = io.file("output");
    Ended ended;
    ended.status = run_process(spec);
    ended.output = read_whole_file(spec.out);
    return ended;
}

const std::string skipped_mark = "[  SKIPPED ]";

bool shows_skipped(const std::string& output)
{
    return output.find(skipped_mark) != std::string::npos;
}

// The output as this test may print it: CTest takes any "[  SKIPPED ]" in it for a skip of this
// test itself.
std::string quoted(std::string output)
{
    // The replacement is lower case and does not contain the mark, so searching again from the
    // same position moves on and the loop ends.
    for (size_t at = output.find(skipped_mark); at != std::string::npos;
         at = output.find(skipped_mark, at))
        output.replace(at, skipped_mark.size(), "[  skipped ]");
    return output;
}

TEST(SkipGuard, ASuiteWhoseSetUpFailedFailsAndIsNotShownAsSkipped)
{
    const Ended e = run_cases("SetUpFails.*");
    // Exactly 1, gtest's status for failed tests, rather than just non-zero: a child that crashed
    // or did not start gives -1 and must not count as the expected failure.
    EXPECT_EQ(e.status, 1) << quoted(e.output);
    EXPECT_FALSE(shows_skipped(e.output)) << quoted(e.output);
    EXPECT_NE(e.output.find("the suite's prerequisite is missing"), std::string::npos) << quoted(e.output);
    EXPECT_NE(e.output.find("SetUpFails.NeverRuns skipped without an allowed reason"),
              std::string::npos)
        << quoted(e.output);
    // This text comes from the body of the test, so finding it would mean that the body ran in
    // spite of the failed set-up.
    EXPECT_EQ(e.output.find("ran although"), std::string::npos) << quoted(e.output);
}

TEST(SkipGuard, ASkipWithoutAnAllowedReasonFails)
{
    const Ended e = run_cases("BareSkip.*");
    EXPECT_EQ(e.status, 1) << quoted(e.output);
    EXPECT_FALSE(shows_skipped(e.output)) << quoted(e.output);
    // The refusal has to repeat the skip's own message, so that the reader learns what was
    // missing.
    EXPECT_NE(e.output.find("BareSkip.SkipsWithoutAReason skipped without an allowed reason "
                            "(tests/common/skip.h): some tool is not installed"),
              std::string::npos)
        << quoted(e.output);
}

TEST(SkipGuard, AnAllowedSkipIsShownAsSkippedAndPasses)
{
    const Ended e = run_cases("AllowedSkip.*");
    EXPECT_EQ(e.status, 0) << quoted(e.output);
    EXPECT_TRUE(shows_skipped(e.output)) << quoted(e.output);
    EXPECT_NE(e.output.find(skip_message(SkipReason::built_without_the_game)), std::string::npos)
        << quoted(e.output);
}

TEST(SkipGuard, OneRefusedSkipFailsARunThatOtherwisePasses)
{
    // A colon separates the patterns, so one run holds a pass, an allowed skip and a refused one.
    const Ended e = run_cases("Passes.*:AllowedSkip.*:BareSkip.*");
    EXPECT_EQ(e.status, 1) << quoted(e.output);
    EXPECT_NE(e.output.find("[       OK ] Passes.Passes"), std::string::npos) << quoted(e.output);
    EXPECT_NE(e.output.find("[  FAILED  ] BareSkip.SkipsWithoutAReason (skipped without an "
                            "allowed reason)"),
              std::string::npos)
        << quoted(e.output);
    // The passing suite alone gives 0, which shows that the status 1 above does not come from it.
    const Ended passing = run_cases("Passes.*");
    EXPECT_EQ(passing.status, 0) << quoted(passing.output);
}

TEST(SkipReasons, EachReasonHasAMessageThatIsAllowed)
{
    // The names are written out again here, so a changed name in the table is noticed. A new
    // reason has to be added to this list to be covered.
    const std::pair<SkipReason, std::string> reasons[] = {
        {SkipReason::built_without_the_game, "built_without_the_game"},
        {SkipReason::built_with_sanitizers, "built_with_sanitizers"},
    };
    for (const auto& [reason, name] : reasons) {
        const std::string message = skip_message(reason);
        EXPECT_EQ(message.rfind("allowed skip (" + name + "): ", 0), 0u) << message;
        EXPECT_TRUE(is_allowed_skip(message));
        EXPECT_TRUE(is_allowed_skip(message + ", and more said"));
        // The name alone is not enough: the colon and the explanation belong to the required
        // start.
        EXPECT_FALSE(is_allowed_skip("allowed skip (" + name + ")"));
        // A complete allowed message further along in the text does not count.
        EXPECT_FALSE(is_allowed_skip("allowed skip (no_display): " + message));
    }
    EXPECT_FALSE(is_allowed_skip(""));
}

} // namespace
