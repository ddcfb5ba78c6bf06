// test_main.cpp -- the main of every test program: GoogleTest's, where a skip must be allowed
//
// GoogleTest skips a test for GTEST_SKIP, and skips every test of a suite whose SetUpTestSuite
// failed (a tool not found, a file not written); CTest counts a test that prints "[  SKIPPED ]"
// as not run, never as failed, so a missing prerequisite would read "100% tests passed". Here
// GoogleTest's own printer shows everything except such skips: a skip for one of the reasons of
// skip.h is shown (and counted by CTest) as a skip; any other is shown as a failure, with its
// message or the suite whose set-up failed, and the program ends with status 1.
#include "tests/common/skip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The message of the test's skip ("" for the skip of a suite whose set-up failed).
std::string skip_text(const testing::TestResult& result)
{
    for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.skipped())
            return part.message() != nullptr ? part.message() : "";
    }
    return "";
}

std::string full_name(const testing::TestInfo& test)
{
    return std::string(test.test_suite_name()) + "." + test.name();
}

// GoogleTest's printer, less the skips that are not allowed.
class SkipGuard : public testing::TestEventListener {
public:
    // Takes the printer over (nothing is printed when there is none).
    explicit SkipGuard(testing::TestEventListener* printer)
        : printer_(printer != nullptr ? printer : new testing::EmptyTestEventListener)
    {
    }

    // Tests that skipped without an allowed reason.
    const std::vector<std::string>& refused() const { return refused_; }

    void OnTestEnd(const testing::TestInfo& test) override
    {
        const testing::TestResult& result = *test.result();
        if (!result.Skipped()) {
            printer_->OnTestEnd(test);
            return;
        }
        const std::string why = skip_text(result);
        if (is_allowed_skip(why)) {
            printer_->OnTestEnd(test);
            return;
        }
        refused_.push_back(full_name(test));
        std::printf("[  FAILED  ] %s skipped without an allowed reason (tests/common/skip.h): %s\n",
                    full_name(test).c_str(),
                    why.empty() ? "its suite's set-up failed (see above)" : why.c_str());
        std::fflush(stdout);
    }

    void OnTestIterationEnd(const testing::UnitTest& unit, int iteration) override
    {
        if (refused_.empty()) {
            printer_->OnTestIterationEnd(unit, iteration);
            return;
        }
        // GoogleTest's summary would list these as skipped: ours lists them as failed.
        std::printf("[==========] %d tests from %d test suites ran.\n", unit.test_to_run_count(),
                    unit.test_suite_to_run_count());
        std::printf("[  PASSED  ] %d tests.\n", unit.successful_test_count());
        for (int s = 0; s < unit.total_test_suite_count(); ++s) {
            const testing::TestSuite& suite = *unit.GetTestSuite(s);
            if (suite.ad_hoc_test_result().Failed())
                std::printf("[  FAILED  ] %s: SetUpTestSuite or TearDownTestSuite\n",
                            suite.name());
            for (int t = 0; t < suite.total_test_count(); ++t) {
                const testing::TestInfo& test = *suite.GetTestInfo(t);
                if (test.should_run() && test.result()->Failed())
                    std::printf("[  FAILED  ] %s\n", full_name(test).c_str());
            }
        }
        for (const std::string& name : refused_)
            std::printf("[  FAILED  ] %s (skipped without an allowed reason)\n", name.c_str());
        std::fflush(stdout);
    }

    // Everything else as GoogleTest prints it.
    void OnTestProgramStart(const testing::UnitTest& u) override { printer_->OnTestProgramStart(u); }
    void OnTestIterationStart(const testing::UnitTest& u, int i) override
    {
        printer_->OnTestIterationStart(u, i);
    }
    void OnEnvironmentsSetUpStart(const testing::UnitTest& u) override
    {
        printer_->OnEnvironmentsSetUpStart(u);
    }
    void OnEnvironmentsSetUpEnd(const testing::UnitTest& u) override
    {
        printer_->OnEnvironmentsSetUpEnd(u);
    }
    void OnTestSuiteStart(const testing::TestSuite& s) override { printer_->OnTestSuiteStart(s); }
    void OnTestStart(const testing::TestInfo& t) override { printer_->OnTestStart(t); }
    void OnTestPartResult(const testing::TestPartResult& r) override
    {
        if (r.skipped() && !is_allowed_skip(r.message() != nullptr ? r.message() : ""))
            return;    // OnTestEnd says it failed
        printer_->OnTestPartResult(r);
    }
    void OnTestSuiteEnd(const testing::TestSuite& s) override { printer_->OnTestSuiteEnd(s); }
    void OnTestDisabled(const testing::TestInfo& t) override { printer_->OnTestDisabled(t); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
    // GoogleTest's printer still prints a suite's start and end under their older names.
    void OnTestCaseStart(const testing::TestCase& s) override { printer_->OnTestCaseStart(s); }
    void OnTestCaseEnd(const testing::TestCase& s) override { printer_->OnTestCaseEnd(s); }
#endif
    void OnEnvironmentsTearDownStart(const testing::UnitTest& u) override
    {
        printer_->OnEnvironmentsTearDownStart(u);
    }
    void OnEnvironmentsTearDownEnd(const testing::UnitTest& u) override
    {
        printer_->OnEnvironmentsTearDownEnd(u);
    }
    void OnTestProgramEnd(const testing::UnitTest& u) override { printer_->OnTestProgramEnd(u); }

private:
    std::unique_ptr<testing::TestEventListener> printer_;
    std::vector<std::string> refused_;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    SkipGuard* guard = new SkipGuard(listeners.Release(listeners.default_result_printer()));
    listeners.Append(guard);    // the listeners own it
    const int status = RUN_ALL_TESTS();
    return guard->refused().empty() ? status : 1;
}
