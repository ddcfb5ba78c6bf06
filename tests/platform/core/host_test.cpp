// host_test.cpp -- the host system's own ways (platform/host.h), on whichever system runs them
#include "platform/host.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace {

TEST(Host, TheProgramsFolderHoldsTheProgramItself)
{
    const std::string dir = host_program_dir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(std::filesystem::path(dir).is_absolute()) << dir;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(dir) / SKYRAKE_TEST_PROGRAM))
        << SKYRAKE_TEST_PROGRAM << " is not in " << dir;
}

TEST(Host, LocalTimeIsAWholeTimeOfDayAndMovesWithTheClock)
{
    // One day later is the same time of day, a day of the year on (away from New Year and
    // from the changes of summer time, which fall on no 2nd of July).
    std::tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 6;
    noon.tm_mday = 2;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const std::time_t when = std::mktime(&noon);
    ASSERT_NE(when, static_cast<std::time_t>(-1));
    std::tm local{}, next{};
    ASSERT_TRUE(host_local_time(when, &local));
    ASSERT_TRUE(host_local_time(when + 24 * 3600 + 61, &next));
    EXPECT_EQ(local.tm_hour, 12);
    EXPECT_EQ(local.tm_min, 0);
    EXPECT_EQ(local.tm_mday, 2);
    EXPECT_EQ(next.tm_mday, 3);
    EXPECT_EQ(next.tm_hour, 12);
    EXPECT_EQ(next.tm_min, 1);
    EXPECT_EQ(next.tm_sec, 1);
    EXPECT_EQ(next.tm_yday, local.tm_yday + 1);
}

} // namespace
