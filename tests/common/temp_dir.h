// temp_dir.h -- scratch room for tests: a temporary directory, a text file, an environment
// variable set for a while
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// A fresh directory under the system's temporary one, removed with the object.
struct TempDir {
    std::string path;
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sr-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

inline void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Sets an environment variable for the life of the object, then puts back what was there.
struct EnvVar {
    std::string name;
    bool had;
    std::string old;
    EnvVar(const char* n, const char* value) : name(n)
    {
        const char* was = std::getenv(n);
        had = was != nullptr;
        old = had ? was : "";
        if (value != nullptr)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~EnvVar()
    {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};
