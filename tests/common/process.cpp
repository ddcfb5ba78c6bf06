// process.cpp -- run_process on a POSIX host: posix_spawn, its file actions and waitpid; under
// node (the web build), node's own child_process
#include "tests/common/process.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__

namespace {

// A program under node cannot fork or spawn; node itself can. The spec goes over as JSON. A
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
            stdio: [stdin, stdout, stderr]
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
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
