// process.cpp -- run_process: posix_spawn, its file actions and waitpid on a POSIX host;
// CreateProcess with inherited handles on Windows; node's own child_process under node (the
// web build), where a program cannot fork or spawn
#include "tests/common/process.h"

#if defined(_WIN32)
#include <windows.h>
#else
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#endif

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if defined(_WIN32)

namespace {

// A test's names and words are UTF-8, as the programs' are; Windows takes them wide.
std::wstring wide(const std::string& text)
{
    const int chars = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (chars <= 1)
        return L"";
    std::wstring out(static_cast<size_t>(chars), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), chars);
    out.resize(static_cast<size_t>(chars) - 1);
    return out;
}

// One argument as the C runtime's command-line parser reads it back: as it is when it needs
// no quotes, else in quotes with the backslashes before a quote (and before the closing one)
// doubled and the quote escaped.
std::string quoted(const std::string& arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos)
        return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// The environment block without the variables named in unset (names match in any case, as
// Windows reads them).
std::vector<wchar_t> environment_without(const std::vector<std::string>& unset)
{
    std::vector<wchar_t> block;
    wchar_t* all = GetEnvironmentStringsW();
    for (const wchar_t* e = all; e != nullptr && *e != L'\0'; e += std::wcslen(e) + 1) {
        bool keep = true;
        for (const std::string& name : unset) {
            const std::wstring w = wide(name);
            if (_wcsnicmp(e, w.c_str(), w.size()) == 0 && e[w.size()] == L'=')
                keep = false;
        }
        if (keep)
            block.insert(block.end(), e, e + std::wcslen(e) + 1);
    }
    if (all != nullptr)
        FreeEnvironmentStringsW(all);
    block.push_back(L'\0');
    if (block.size() == 1)
        block.push_back(L'\0');
    return block;
}

// A handle the child inherits: a file opened (or made) at path, or a copy of one of ours.
HANDLE inherited_file(const std::string& path, bool write)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(wide(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE inherited_copy(DWORD which)
{
    HANDLE ours = GetStdHandle(which), copy = INVALID_HANDLE_VALUE;
    if (ours == nullptr || ours == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return INVALID_HANDLE_VALUE;
    return copy;
}

} // namespace

int run_process(const ProcessSpec& spec)
{
    if (spec.argv.empty())
        return -1;
    std::string command_line;
    for (const std::string& a : spec.argv)
        command_line += (command_line.empty() ? "" : " ") + quoted(a);
    std::wstring wide_command_line = wide(command_line);
    const std::wstring wide_cwd = wide(spec.cwd);
    std::vector<wchar_t> env;
    if (!spec.unset.empty())
        env = environment_without(spec.unset);

    HANDLE in = inherited_file(spec.in.empty() ? "NUL" : spec.in, false);
    HANDLE out = spec.out.empty() ? inherited_copy(STD_OUTPUT_HANDLE)
                                  : inherited_file(spec.out, true);
    HANDLE err = spec.err.empty()    ? inherited_copy(STD_ERROR_HANDLE)
                 : spec.err == spec.out ? out
                                        : inherited_file(spec.err, true);
    bool ok = in != INVALID_HANDLE_VALUE && (spec.out.empty() || out != INVALID_HANDLE_VALUE) &&
              (spec.err.empty() || err != INVALID_HANDLE_VALUE);

    std::fflush(nullptr);                // nothing buffered is written twice
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = in;
    start.hStdOutput = out;
    start.hStdError = err;
    PROCESS_INFORMATION child{};
    // No application name: the first word is looked up as CreateProcess does (the program's
    // own folder, the current one, the system's, then PATH; ".exe" added).
    if (ok)
        ok = CreateProcessW(nullptr, wide_command_line.data(), nullptr, nullptr, TRUE,
                            CREATE_UNICODE_ENVIRONMENT, env.empty() ? nullptr : env.data(),
                            spec.cwd.empty() ? nullptr : wide_cwd.c_str(), &start, &child) != 0;
    for (HANDLE h : {in, out, err == out ? INVALID_HANDLE_VALUE : err})
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    if (!ok)
        return -1;
    CloseHandle(child.hThread);
    DWORD wait = spec.timeout_seconds > 0 ? DWORD(spec.timeout_seconds) * 1000 : INFINITE;
    DWORD status = 0;
    bool ended = WaitForSingleObject(child.hProcess, wait) == WAIT_OBJECT_0 &&
                 GetExitCodeProcess(child.hProcess, &status) != 0;
    if (!ended) {
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
    }
    CloseHandle(child.hProcess);
    // An exception's code (0xC0000005 and the like) is no status the program chose.
    if (!ended || status >= 0xC0000000u)
        return -1;
    return static_cast<int>(status);
}

#elif defined(__EMSCRIPTEN__)

namespace {

// A program under node cannot fork or spawn; node itself can. What to start goes over as JSON. A
// program of ours built for node (a .js file), also one a wrapper such as timeout starts,
// runs under the same node with the same flags.
EM_JS(int, node_run_process, (const char* spec_json), {
    var spec = JSON.parse(UTF8ToString(spec_json));
    var child = require("child_process");
    var fs = require("fs");
    var env = Object.assign({}, process.env);
    spec.unset.forEach(function(name) { delete env[name]; });
    var opened = [];
    function open(path, flags) {
        var fd = fs.openSync(path, flags, 420);
        opened.push(fd);
        return fd;
    }
    var result;
    try {
        var stdin = open(spec.input === "" ? "/dev/null" : spec.input, "r");
        var stdout = spec.out === "" ? "inherit" : open(spec.out, "w");
        var stderr = spec.err === "" ? "inherit" : spec.err === spec.out ? stdout : open(spec.err, "w");
        var argv = spec.argv.slice();
        for (var i = 0; i < argv.length; ++i) {
            if (argv[i].slice(-3) === ".js") {
                argv.splice.apply(argv, [i, 0, process.execPath].concat(process.execArgv));
                break;
            }
        }
        result = child.spawnSync(argv[0], argv.slice(1), {
            cwd: spec.cwd === "" ? process.cwd() : spec.cwd,
            env: env,
            stdio: [stdin, stdout, stderr],
            timeout: spec.timeout > 0 ? spec.timeout * 1000 : undefined,
            killSignal: "SIGKILL"
        });
    } catch (e) {
        result = {error: e};
    }
    opened.forEach(function(fd) { fs.closeSync(fd); });
    if (result.error || result.status === null)
        return -1;
    return result.status;
});

void add_json_string(std::string& json, const std::string& text)
{
    json += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    json += '"';
}

void add_json_list(std::string& json, const std::vector<std::string>& items)
{
    json += '[';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            json += ',';
        add_json_string(json, items[i]);
    }
    json += ']';
}

} // namespace

int run_process(const ProcessSpec& spec)
{
    if (spec.argv.empty())
        return -1;
    std::string json = "{\"argv\":";
    add_json_list(json, spec.argv);
    const std::pair<const char*, const std::string*> fields[] = {
        {"cwd", &spec.cwd}, {"input", &spec.in}, {"out", &spec.out}, {"err", &spec.err}};
    for (const auto& [name, value] : fields) {
        json += ",\"";
        json += name;
        json += "\":";
        add_json_string(json, *value);
    }
    json += ",\"unset\":";
    add_json_list(json, spec.unset);
    json += ",\"timeout\":" + std::to_string(spec.timeout_seconds);
    json += '}';
    std::fflush(nullptr);                // nothing buffered is written twice
    return node_run_process(json.c_str());
}

#else

namespace {

// The environment without the variables named in unset.
std::vector<char*> environment_without(const std::vector<std::string>& unset)
{
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        bool keep = true;
        for (const std::string& name : unset)
            if (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=')
                keep = false;
        if (keep)
            env.push_back(*e);
    }
    env.push_back(nullptr);
    return env;
}

} // namespace

int run_process(const ProcessSpec& spec)
{
    if (spec.argv.empty())
        return -1;
    std::vector<char*> argv;
    for (const std::string& a : spec.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env = environment_without(spec.unset);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    bool ok = posix_spawn_file_actions_addopen(&actions, 0,
                                               spec.in.empty() ? "/dev/null" : spec.in.c_str(),
                                               O_RDONLY, 0) == 0;
    if (ok && !spec.out.empty())
        ok = posix_spawn_file_actions_addopen(&actions, 1, spec.out.c_str(),
                                              O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
    if (ok && !spec.err.empty()) {
        if (spec.err == spec.out)
            ok = posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0;
        else
            ok = posix_spawn_file_actions_addopen(&actions, 2, spec.err.c_str(),
                                                  O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
    }
    if (ok && !spec.cwd.empty())
        ok = posix_spawn_file_actions_addchdir_np(&actions, spec.cwd.c_str()) == 0;

    std::fflush(nullptr);                // nothing buffered is written twice
    pid_t child = -1;
    const bool search = spec.argv[0].find('/') == std::string::npos;
    if (ok)
        ok = (search ? posix_spawnp : posix_spawn)(&child, argv[0], &actions, nullptr,
                                                   argv.data(), env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ok)
        return -1;
    int status = 0;
    if (spec.timeout_seconds <= 0)
        return waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Looks in at growing steps (1 ms to 20 ms) until it ends or its time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(spec.timeout_seconds);
    auto step = std::chrono::milliseconds(1);
    for (;;) {
        const pid_t got = waitpid(child, &status, WNOHANG);
        if (got == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (got != 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(step);
        step = std::min(step * 2, std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

#endif

std::string read_whole_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    if (in)
        contents << in.rdbuf();
    return contents.str();
}
