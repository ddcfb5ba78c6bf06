// game_in_data.h -- the whole game run by a test: the built data there, the world fresh, and
// the current directory put back afterwards
//
// For a test program built with SKYRAKE_DATA_DIR (the build's data folder). SetUp fails when
// the data is not there (a missing prerequisite never skips) and starts from a fresh world;
// TearDown frees every actor and puts back the current directory, wherever the test went.
#pragma once

#include "tests/common/actors_world.h"
#include "tests/common/world.h"

#include <gtest/gtest.h>

#include <filesystem>

class GameInData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(SKYRAKE_DATA_DIR) /
                                                     "SR.LEV"))
            << "no game data in " << SKYRAKE_DATA_DIR;
        old_dir = std::filesystem::current_path();
        world_reset();
    }
    void TearDown() override
    {
        if (!old_dir.empty())
            std::filesystem::current_path(old_dir);
        actors_world_end();
        world_reset();
    }
    std::filesystem::path old_dir;
};
