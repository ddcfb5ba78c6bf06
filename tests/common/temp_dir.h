// temp_dir.h -- scratch room for tests: a temporary directory, a change of the current one, an
// environment variable set for a while
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh directory under the system's temporary one, named prefix-XXXXXX, removed with
// everything in it when the object goes. Throws std::runtime_error when it cannot be made.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "skyrake-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file in the directory; throws std::runtime_error when it cannot.
    void write(const std::string& name, const std::string& contents) const;
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::string path_;
};

// Makes dir the current directory for the object's life, then goes back to the one before.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::string old_;
};

// Sets an environment variable (unsets it when value is null) for the object's life, then
// puts back what was there.
class EnvVar {
public:
    EnvVar(const char* name, const char* value);
    ~EnvVar();
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

// Writes text to the file at path, whole (a test's own files, anywhere).
void write_text(const std::string& path, const std::string& text);

// A UTF-8 name as std::filesystem takes it on every system, and a path's name back in UTF-8
// (their narrow forms are in Windows's code page): the tests' own way, not the programs'.
std::filesystem::path utf8_path(const std::string& name);
std::string utf8_name(const std::filesystem::path& path);
// The names in a directory, in UTF-8.
std::vector<std::string> utf8_names_in(const std::string& dir);
