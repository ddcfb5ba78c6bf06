// platform_support.h -- what the platform tests share: a fresh platform per test, PPM pictures
#pragma once

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// Every test starts from the state of a new process.
class FreshPlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        core_reset();
        headless_reset();
    }
    void TearDown() override
    {
        core_reset();
        headless_reset();
    }
};

inline std::string fixture_path(const std::string& name)
{
    return std::string(SKYRAKE_PLATFORM_FIXTURES) + "/" + name;
}

inline std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A plain-text PPM (P3, maxval 255): its colours as 0xRRGGBB, rows top to bottom.
struct Ppm {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
};

inline Ppm read_ppm(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    std::string line;
    while (std::getline(in, line))
        if (line.empty() || line[0] != '#')
            text << line << '\n';
    std::string magic;
    int maxval = 0;
    Ppm p;
    text >> magic >> p.width >> p.height >> maxval;
    for (int i = 0; i < p.width * p.height; ++i) {
        unsigned r = 0, g = 0, b = 0;
        text >> r >> g >> b;
        p.rgb.push_back(r << 16 | g << 8 | b);
    }
    return p;
}
