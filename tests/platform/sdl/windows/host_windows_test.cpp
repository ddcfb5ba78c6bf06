// host_windows_test.cpp -- the SDL back end's own ways on Windows, and the game's .exe itself:
// the user's folders, the console the game was started from, the resources and the imports
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/windows/resources.h"
#include "tests/common/temp_dir.h"
#include "tests/platform/sdl/pictures_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// screenshot_dir lives beside sdl_backend.h, which names the game's seam; it is declared here
// again so that windows.h can come in.
std::string screenshot_dir();

namespace {

// ---------------------------------------------------------------------------------------------
// The user's folders

TEST(WindowsHost, PicturesAreTheUsersPicturesFolderOrTheApplicationDataOnes)
{
    const char* appdata = std::getenv("APPDATA");
    ASSERT_NE(appdata, nullptr) << "Windows names the roaming application data folder";
    const std::string fallback = std::string(appdata) + "\\SkyRake\\screenshots";
    TempDir pictures("skyrake-pictures");
    struct Case {
        const char* name;
        std::string folder;             // the Pictures folder as the registry names it
        std::string expected;           // pictures_dir()
    } cases[] = {
        {"a folder that is there", pictures.path(), pictures.path()},
        {"a folder that is not there", pictures.path() + "\\gone", ""},
        {"none", "", ""},
    };
    for (const Case& c : cases) {
        // The case's folder has to be in place before the three calls below ask for it, so the
        // object is made first and lives for one turn of the loop.
        PicturesFolder folder(c.folder);
        EXPECT_EQ(pictures_dir(), c.expected) << c.name;
        // The fallback is the same in each case, even when the Pictures folder is there; choosing
        // between the two is left to screenshot_dir.
        EXPECT_EQ(screenshot_fallback_dir(), fallback) << c.name;
        EXPECT_EQ(screenshot_dir(), c.expected.empty() ? fallback : c.expected) << c.name;
    }
}

TEST(WindowsHost, SettingsLiveInTheRoamingApplicationDataFolder)
{
    const char* appdata = std::getenv("APPDATA");
    ASSERT_NE(appdata, nullptr) << "Windows names the roaming application data folder";
    // The process id keeps test runs going on at the same time out of each other's folder, and the
    // name apart from the game's own.
    const std::string name = "SkyRake-test-" + std::to_string(GetCurrentProcessId());
    const std::filesystem::path expected = std::filesystem::path(appdata) / name;
    std::error_code ignored;
    // A folder left by an earlier run with the same id would hide whether host_settings_dir makes
    // it. The error_code overload reports a failure there instead of throwing.
    std::filesystem::remove_all(expected, ignored);

    std::string dir = host_settings_dir(name.c_str());
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\') << dir;
    // Appending "" to a path adds the trailing separator, so both sides end in one; without it the
    // two paths would compare as different.
    EXPECT_EQ(std::filesystem::path(dir), expected / "") << dir << " vs " << expected.string();
    EXPECT_TRUE(std::filesystem::is_directory(expected)) << "made when missing";
    EXPECT_EQ(host_settings_dir(name.c_str()), dir) << "the same folder once it is there";
    std::filesystem::remove_all(expected, ignored);
}

// ---------------------------------------------------------------------------------------------
// The game's .exe

std::vector<uint8_t> file_bytes(const char* path)
{
    // Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
    // vector, which imported_dlls turns into {"?"} and the subsystem test stops on by its size.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game's .exe loaded as data: its resources without running it.
struct GameModule {
    // Loaded this way, the module runs no code and has none of its imports resolved; it serves
    // resource lookups. It is null when the file can't be loaded, so tests check it first.
    HMODULE module = LoadLibraryExA(SKYRAKE_GAME_EXE, nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ~GameModule()
    {
        if (module != nullptr)
            FreeLibrary(module);
    }
    // Finds, loads and locks the resource, each step skipped once one before it has failed, and
    // returns "" in that case. The bytes are copied with the length from SizeofResource, as a
    // resource need not end in a zero; the copy outlives the module.
    std::string resource(LPCSTR name, LPCSTR type) const
    {
        HRSRC found = FindResourceA(module, name, type);
        HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
        const char* bytes = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
        return bytes != nullptr ? std::string(bytes, SizeofResource(module, found)) : "";
    }
};

TEST(WindowsGameExe, TheManifestAsksForPerMonitorDpiAwarenessAndNoElevation)
{
    GameModule game;
    // FindResource with a null module searches the running program, so without this stop the test
    // would look for a manifest in its own .exe.
    ASSERT_NE(game.module, nullptr) << SKYRAKE_GAME_EXE;
    // 24 is the resource type RT_MANIFEST, and 1 is the id under which Windows looks for an .exe's
    // manifest when it starts a process.
    std::string manifest = game.resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_FALSE(manifest.empty()) << "no manifest in the .exe";
    for (const char* wanted : {"<dpiAwareness", "PerMonitorV2", "<dpiAware", "true/pm",
                               "level=\"asInvoker\"", "Microsoft.Windows.Common-Controls"})
        EXPECT_NE(manifest.find(wanted), std::string::npos) << wanted << " in\n" << manifest;
}

TEST(WindowsGameExe, TheIconIsThereAtEverySizeAWindowAndExplorerAskFor)
{
    GameModule game;
    ASSERT_NE(game.module, nullptr) << SKYRAKE_GAME_EXE;
    for (int size : {16, 24, 32, 48, 256}) {
        // Loaded without LR_SHARED, so the icon belongs to the test and is destroyed at the end of
        // each turn.
        HICON icon = static_cast<HICON>(LoadImageA(game.module,
                                                   MAKEINTRESOURCEA(SKYRAKE_ICON_RESOURCE),
                                                   IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info)) << size;
        BITMAP colours{};
        GetObject(info.hbmColor, sizeof colours, &colours);
        EXPECT_EQ(colours.bmWidth, size);
        EXPECT_EQ(colours.bmHeight, size);
        EXPECT_EQ(colours.bmBitsPixel, 32) << "colours with their own alpha";
        // GetIconInfo makes new bitmaps for the colours and the mask and hands them to the caller.
        // DestroyIcon doesn't free them, so each is deleted by itself.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(WindowsGameExe, TheVersionInformationNamesTheGameAndItsVersion)
{
    DWORD ignored = 0;
    DWORD bytes = GetFileVersionInfoSizeA(SKYRAKE_GAME_EXE, &ignored);
    ASSERT_GT(bytes, 0u) << "no version information in " << SKYRAKE_GAME_EXE;
    // VerQueryValueA returns pointers into this buffer and not copies, so it has to outlive both
    // the lambda's lookups and the use of fixed.
    std::vector<char> info(bytes);
    ASSERT_TRUE(GetFileVersionInfoA(SKYRAKE_GAME_EXE, 0, bytes, info.data()));
    auto text = [&](const char* key) {
        char* value = nullptr;
        UINT length = 0;
        // The string table is named by language and code page in hexadecimal: 0409 is US English,
        // 04b0 is 1200, Unicode. Strings stored under another pair would not be found.
        std::string path = std::string("\\StringFileInfo\\040904b0\\") + key;
        // A key that is missing comes back as "", which then fails the comparison with the
        // expected text instead of reading through a null pointer.
        if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
            value == nullptr)
            return std::string();
        return std::string(value);
    };
    EXPECT_EQ(text("ProductName"), "SkyRake");
    EXPECT_EQ(text("ProductVersion"), SKYRAKE_VERSION);
    EXPECT_EQ(text("FileVersion"), SKYRAKE_VERSION);
    EXPECT_EQ(text("OriginalFilename"), "skyrake.exe");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block "\\" is the fixed, binary part of the version information, kept apart from
    // the strings above; both have to agree with the build's version.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each 32-bit half holds two numbers. Version 1.2.3 would be 0x00010002 in the MS half, with 3
    // in the high word of the LS half.
    EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), SKYRAKE_VERSION_MAJOR);
    EXPECT_EQ(LOWORD(fixed->dwProductVersionMS), SKYRAKE_VERSION_MINOR);
    EXPECT_EQ(HIWORD(fixed->dwProductVersionLS), SKYRAKE_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// The names of the DLLs a PE file imports, lower case; {"?"} when it is no PE file.
std::set<std::string> imported_dlls(const std::vector<uint8_t>& file)
{
    // Tells whether size bytes from offset lie within the file; the reads below ask it first.
    // SIZE_MAX must be ruled out before asking, since SIZE_MAX + 1 wraps to 0 and would pass.
    auto at = [&](size_t offset, size_t size) { return offset + size <= file.size(); };
    if (!at(0, sizeof(IMAGE_DOS_HEADER)))
        return {"?"};
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, file.data(), sizeof dos);
    IMAGE_NT_HEADERS64 nt;
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || !at(size_t(dos.e_lfanew), sizeof nt))
        return {"?"};
    std::memcpy(&nt, file.data() + dos.e_lfanew, sizeof nt);
    // A 32-bit PE file ends here too, as its optional header is laid out differently. The "?" is
    // no system library, so the caller's check fails on it.
    if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return {"?"};
    // Addresses in the image to offsets in the file, through the section table.
    const size_t sections = size_t(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                            nt.FileHeader.SizeOfOptionalHeader;
    auto file_offset = [&](DWORD rva) -> size_t {
        for (size_t i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            IMAGE_SECTION_HEADER s;
            if (!at(sections + i * sizeof s, sizeof s))
                break;
            std::memcpy(&s, file.data() + sections + i * sizeof s, sizeof s);
            // Measured by the bytes the section has in the file, so an address in its zero-filled
            // tail finds no offset. With a section at 0x1000 stored at 0x400, address 0x1010
            // becomes 0x410.
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        return SIZE_MAX;
    };
    std::set<std::string> names;
    const IMAGE_DATA_DIRECTORY& imports = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    size_t entry = file_offset(imports.VirtualAddress);
    // The import table is an array without a count: a descriptor with no name ends it, and so does
    // the end of the file. When no section holds the table, the loop doesn't start and the set
    // stays empty.
    for (IMAGE_IMPORT_DESCRIPTOR d; entry != SIZE_MAX && at(entry, sizeof d); entry += sizeof d) {
        std::memcpy(&d, file.data() + entry, sizeof d);
        if (d.Name == 0)
            break;
        size_t name = file_offset(d.Name);
        std::string dll;
        // Stops at the terminating zero, at the end of the file or after 256 characters. Lower
        // case makes a name such as KERNEL32.dll match the caller's list.
        for (; name != SIZE_MAX && at(name, 1) && file[name] != 0 && dll.size() < 256; ++name)
            dll += char(std::tolower(file[name]));
        names.insert(dll);
    }
    return names;
}

TEST(WindowsGameExe, BothProgramsStandAloneOnTheSystemsOwnLibraries)
{
    // What every Windows since 7 has; no C++ runtime, SDL, libpng or zlib of their own.
    const std::set<std::string> system = {"advapi32.dll", "gdi32.dll",   "imm32.dll",
                                          "kernel32.dll", "msvcrt.dll",  "ole32.dll",
                                          "oleaut32.dll", "setupapi.dll", "shell32.dll",
                                          "user32.dll",   "version.dll", "winmm.dll"};
    for (const char* program : {SKYRAKE_GAME_EXE, SKYRAKE_RUN_EXE}) {
        std::set<std::string> dlls = imported_dlls(file_bytes(program));
        // An empty set would pass the loop below with nothing compared.
        ASSERT_FALSE(dlls.empty()) << program;
        for (const std::string& dll : dlls)
            EXPECT_TRUE(system.count(dll) == 1) << program << " needs " << dll;
    }
}

TEST(WindowsGameExe, TheGameIsAWindowProgramAndTheRunnerAConsoleOne)
{
    struct Case {
        const char* program;
        WORD subsystem;
    } cases[] = {{SKYRAKE_GAME_EXE, IMAGE_SUBSYSTEM_WINDOWS_GUI},
                 {SKYRAKE_RUN_EXE, IMAGE_SUBSYSTEM_WINDOWS_CUI}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file = file_bytes(c.program);
        ASSERT_GT(file.size(), sizeof(IMAGE_DOS_HEADER)) << c.program;
        IMAGE_DOS_HEADER dos;
        std::memcpy(&dos, file.data(), sizeof dos);
        IMAGE_NT_HEADERS64 nt;
        ASSERT_LE(size_t(dos.e_lfanew) + sizeof nt, file.size()) << c.program;
        std::memcpy(&nt, file.data() + dos.e_lfanew, sizeof nt);
        // Windows decides by this field whether a program is given a console when it starts: a GUI
        // program gets none, a CUI program does.
        EXPECT_EQ(nt.OptionalHeader.Subsystem, c.subsystem) << c.program;
    }
}

// ---------------------------------------------------------------------------------------------
// The console the game was started from

// The text of this process's console screen, every line.
std::string console_text()
{
    // CONOUT$ opens the screen of the attached console even when standard output goes elsewhere,
    // as it may in a test run. Reading the characters back needs GENERIC_READ.
    HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::string text;
    if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
        // Room for the whole buffer, including what has scrolled out of view: 80 x 25 would be
        // 2000 characters. The rows follow each other with no line breaks, so a message that wraps
        // at the edge is still found in one piece.
        text.resize(size_t(info.dwSize.X) * size_t(info.dwSize.Y));
        DWORD read = 0;
        ReadConsoleOutputCharacterA(screen, text.data(), DWORD(text.size()), COORD{0, 0}, &read);
        text.resize(read);
    }
    if (screen != INVALID_HANDLE_VALUE)
        CloseHandle(screen);
    return text;
}

TEST(WindowsGameExe, HelpAndVersionGoToTheConsoleItWasStartedFrom)
{
    // A console of our own, as a command prompt has; the game gets no standard streams, as
    // a window program started from one does.
    FreeConsole();
    // A process can have one console at a time, so AllocConsole fails unless the old one was let
    // go first.
    ASSERT_TRUE(AllocConsole()) << "no console for the test";
    struct Case {
        const char* option;
        const char* expected;
    } cases[] = {{"--version", "skyrake " SKYRAKE_VERSION},
                 {"--help", "usage: skyrake [--data DIR]"},
                 {"--bogus", "skyrake: unknown option '--bogus'"}};
    for (const Case& c : cases) {
        HANDLE screen = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(screen, &info);
        DWORD written = 0;
        // Blanks the whole screen before each run, so that text left by the previous option can't
        // satisfy the search.
        FillConsoleOutputCharacterA(screen, ' ', DWORD(info.dwSize.X) * DWORD(info.dwSize.Y),
                                    COORD{0, 0}, &written);
        CloseHandle(screen);

        // The quotes keep a path with spaces together, since CreateProcessA gets no separate
        // program name and takes it from the start of this line.
        std::string command = std::string("\"") + SKYRAKE_GAME_EXE + "\" " + c.option;
        STARTUPINFOA start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;    // and none of them given
        PROCESS_INFORMATION child{};
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &start, &child))
            << command;
        // The console is read after the child has ended, when its output is complete. A child that
        // hangs fails the test after 30 seconds.
        ASSERT_EQ(WaitForSingleObject(child.hProcess, 30000), WAIT_OBJECT_0) << command;
        // 99 is neither of the expected codes, so a failed GetExitCodeProcess would show as a
        // mismatch.
        DWORD status = 99;
        GetExitCodeProcess(child.hProcess, &status);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        // An unknown option ends with 2; help and version end with 0.
        EXPECT_EQ(status, std::strcmp(c.option, "--bogus") == 0 ? 2u : 0u) << c.option;
        EXPECT_NE(console_text().find(c.expected), std::string::npos)
            << c.option << " wrote, on the console:\n" << console_text();
    }
    FreeConsole();
}

} // namespace
