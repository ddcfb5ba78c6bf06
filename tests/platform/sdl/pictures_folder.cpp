// pictures_folder.cpp -- PicturesFolder: the environment on Unix, the registry on Windows
#include "tests/platform/sdl/pictures_folder.h"

#include "tests/common/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32

namespace {

// Swaps the user's Pictures setting for another value and keeps in Saved what is needed to put the
// earlier one back. On Windows the constructor reads the old registry value before it overwrites
// it, and the destructor writes those bytes back or deletes the entry. On Unix the work lies in
// Saved itself: building its EnvVar members makes the change and destroying them ends it.
const char SHELL_FOLDERS[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const char PICTURES[] = "My Pictures";

} // namespace

struct PicturesFolder::Saved {
    bool had = false;
    DWORD type = REG_EXPAND_SZ;
    std::vector<BYTE> value;
};

PicturesFolder::PicturesFolder(const std::string& dir) : saved_(new Saved)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SHELL_FOLDERS, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    DWORD bytes = 0;
    // The first query passes no buffer, so it yields only the type and the size; the second fills
    // a vector of that size. A missing entry leaves had false.
    if (RegQueryValueExA(key, PICTURES, nullptr, &saved_->type, nullptr, &bytes) == ERROR_SUCCESS) {
        saved_->value.resize(bytes);
        saved_->had = RegQueryValueExA(key, PICTURES, nullptr, &saved_->type,
                                       saved_->value.data(), &bytes) == ERROR_SUCCESS;
    }
    // None: a folder that is not there, which the system reports as no folder at all.
    std::string value = dir.empty() ? "C:\\skyrake-no-such-folder\\Pictures" : dir;
    // The size of a registry string counts its closing zero, hence size() + 1.
    RegSetValueExA(key, PICTURES, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

PicturesFolder::~PicturesFolder()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SHELL_FOLDERS, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    // The old type goes back with the raw bytes, so a plain string does not return as an
    // expandable one.
    if (saved_->had)
        RegSetValueExA(key, PICTURES, 0, saved_->type, saved_->value.data(),
                       static_cast<DWORD>(saved_->value.size()));
    else
        RegDeleteValueA(key, PICTURES);
    RegCloseKey(key);
}

#else

struct PicturesFolder::Saved {
    EnvVar pictures, home, config;
    // With a dir given, HOME and XDG_CONFIG_HOME are passed the values they already have; only an
    // empty dir turns them away from the real home.
    Saved(const std::string& dir)
        : pictures("XDG_PICTURES_DIR", dir.empty() ? nullptr : dir.c_str()),
          home("HOME", dir.empty() ? "/nonexistent-home" : std::getenv("HOME")),
          config("XDG_CONFIG_HOME", dir.empty() ? nullptr : std::getenv("XDG_CONFIG_HOME"))
    {
    }
};

PicturesFolder::PicturesFolder(const std::string& dir) : saved_(new Saved(dir)) {}

// Defaulted here and not in the header, because unique_ptr can delete a Saved only where that type
// is complete.
PicturesFolder::~PicturesFolder() = default;

#endif
