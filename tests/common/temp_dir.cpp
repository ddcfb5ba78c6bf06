// temp_dir.cpp -- scratch room for tests
#include "tests/common/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// Each class takes something in its constructor and gives it back in its destructor: a fresh
// directory, the current directory or an environment variable's value. The last two belong to the
// whole process, so objects that overlap on them must go in the reverse order of their making. The
// free functions carry names between UTF-8 strings and paths, and TempDir::write opens its files
// through utf8_path.
TempDir::TempDir(const std::string& prefix)
{
    // A new name each time: making a directory fails when the name is taken, so the first one
    // made is ours alone.
    static std::mt19937_64 names{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // A taken name leads to another try, up to 100 in all; any other error ends the loop at once,
    // since a new name would not help. Both ways out leave path_ empty, which the check below
    // turns into the exception.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        std::string name = prefix + "-";
        for (int i = 0; i < 6; ++i)
            name += letters[names() % (sizeof letters - 1)];
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error))
            path_ = (base / name).string();
        else if (error && error != std::errc::file_exists)
            break;
    }
    if (path_.empty())
        throw std::runtime_error("cannot make a temporary directory in " + base.string());
}

TempDir::~TempDir()
{
    // A throw out of a destructor would end the test program, so a failed removal is passed over.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& contents) const
{
    std::ofstream out(utf8_path(file(name)), std::ios::binary);
    out << contents;
    if (!out)
        throw std::runtime_error("cannot write " + file(name));
}

void TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    // The string is built from a range, so zero bytes are kept and do not end it.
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

namespace {

// Sets the variable, or unsets it for a null value.
void set_variable(const char* name, const char* value)
{
#ifdef _WIN32
    // An empty value removes the variable on Windows, so an empty one cannot be kept.
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

} // namespace

EnvVar::EnvVar(const char* name, const char* value) : name_(name)
{
    const char* was = std::getenv(name);
    // had_ keeps a variable that was unset apart from one that was empty. The value is copied
    // before set_variable runs, because the pointer from getenv may not outlive the change.
    had_ = was != nullptr;
    old_ = had_ ? was : "";
    set_variable(name, value);
}

EnvVar::~EnvVar()
{
    set_variable(name_.c_str(), had_ ? old_.c_str() : nullptr);
}

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::filesystem::path utf8_path(const std::string& name)
{
    // The char8_t string is what tells path that the bytes are UTF-8; a plain one would be read in
    // the system's narrow encoding.
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string utf8_name(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

std::vector<std::string> utf8_names_in(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code error;
    // A directory that cannot be opened gives an empty list, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(utf8_path(dir), error))
        names.push_back(utf8_name(entry.path().filename()));
    // The iterator promises no order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}
