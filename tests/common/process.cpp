// process.cpp -- run_process on a POSIX host: posix_spawn, its file actions and waitpid
#include "tests/common/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

std::string read_whole_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    if (in)
        contents << in.rdbuf();
    return contents.str();
}
