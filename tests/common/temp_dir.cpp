// temp_dir.cpp -- scratch room for tests
#include "tests/common/temp_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

TempDir::TempDir(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary directory " + pattern);
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& contents) const
{
    std::ofstream out(file(name), std::ios::binary);
    out << contents;
    if (!out)
        throw std::runtime_error("cannot write " + file(name));
}

void TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    write(name, std::string(bytes.begin(), bytes.end()));
}

InDirectory::InDirectory(const std::string& dir) : old_(std::filesystem::current_path().string())
{
    std::filesystem::current_path(dir);
}

InDirectory::~InDirectory()
{
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
}

EnvVar::EnvVar(const char* name, const char* value) : name_(name)
{
    const char* was = std::getenv(name);
    had_ = was != nullptr;
    old_ = had_ ? was : "";
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

EnvVar::~EnvVar()
{
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
