// skip.h -- the only reasons a test may skip instead of pass or fail
//
// A missing prerequisite (a tool, a file, a package, a program of the build) is a failure that
// says what is missing, never a skip. A test may skip only when the build was configured on
// purpose without the very thing it checks, and only through SKYRAKE_SKIP with one of the
// reasons below. The tests' main (test_main.cpp) reports every other skip as a failure: a bare
// GTEST_SKIP, and the silent skip of every test of a suite whose SetUpTestSuite failed. CTest
// counts a test as skipped only when it prints "[  SKIPPED ]", which the main then never does
// for a skip that is not allowed.
#pragma once

#include <gtest/gtest.h>

#include <string>

enum class SkipReason {
    // Configured with -DSKYRAKE_SDL=OFF: the build has no game, so no desktop entry, metainfo,
    // icons or game launcher to install.
    built_without_the_game,
    // Configured with -DSKYRAKE_SANITIZE=ON: the sanitizers' checks carry each source's full
    // path, which no prefix map reaches; the programs that ship are built without them.
    built_with_sanitizers,
};

// The skip's message: "allowed skip (<name>): <why>".
std::string skip_message(SkipReason reason);
// Whether a skip's message starts with the message of one of the reasons.
bool is_allowed_skip(const std::string& message);

// Ends the test as skipped, for that reason.
#define SKYRAKE_SKIP(reason) GTEST_SKIP() << skip_message(reason)
