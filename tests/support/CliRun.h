#pragma once
// Runs the real pellucor-cli as a user would, on a home of its own (HOME and XDG_CONFIG_HOME, so
// its settings never touch the developer's), and collects what it printed and how it ended.
#include "fixtures/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellucor::test {

struct CliRun {
    int status = -1;  // the exit code, or 128 + the signal that ended it
    std::string out, err;
};

// Starts `cli` (the program's path) in `cwd` with its settings under home/config. What it prints
// goes to the files "stdout" and "stderr" in `outputs` (the home unless another run's output must
// stay apart), which must exist; they can be read while it runs. Returns its process id.
inline pid_t startCli(const char* cli, const std::filesystem::path& home, const std::filesystem::path& cwd,
                      const std::vector<std::string>& args, const std::filesystem::path& outputs = {}) {
    const std::filesystem::path files = outputs.empty() ? home : outputs;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        const int o = ::open((files / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open((files / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv{const_cast<char*>(cli)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(cli, argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for a process startCli started: its exit code, or 128 + the signal that ended it.
inline int waitCli(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// startCli and waitCli, with what the run printed.
inline CliRun runCli(const char* cli, const std::filesystem::path& home, const std::filesystem::path& cwd,
                     const std::vector<std::string>& args) {
    CliRun run;
    run.status = waitCli(startCli(cli, home, cwd, args));
    run.out = fixtures::readFile(home / "stdout");
    run.err = fixtures::readFile(home / "stderr");
    return run;
}

}  // namespace pellucor::test
