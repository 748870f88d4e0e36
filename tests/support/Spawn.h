#pragma once
// Starts a program as a child process without running any of the test's own code in the child.
// The tests that start programs have threads of their own (proxies, readers); a child made by a
// bare fork() inherits whatever lock another thread held at that moment (the allocator's, the
// environment's) and can hang in its first malloc before it ever runs the program. posix_spawn
// makes the child do nothing but the file and group set-up and the exec.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace pellucor::test {

struct SpawnSpec {
    std::vector<std::string> argv;           // argv[0] is the program's path
    std::map<std::string, std::string> env;  // set (or replaced) in the child's environment
    std::filesystem::path cwd{};             // empty: the test's own
    std::filesystem::path out, err;          // created or truncated; what the child prints
    bool ownGroup = false;                   // a process group of its own, to signal it alone
};

inline pid_t spawn(const SpawnSpec& spec) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (!spec.env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : spec.env) envText.push_back(name + "=" + value);
    std::vector<char*> envp, argv;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!spec.cwd.empty()) posix_spawn_file_actions_addchdir_np(&files, spec.cwd.c_str());
    posix_spawn_file_actions_addopen(&files, 1, spec.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, spec.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (spec.ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (failed) throw std::runtime_error("cannot start " + spec.argv.front() + ": " + std::to_string(failed));
    return pid;
}

}  // namespace pellucor::test
