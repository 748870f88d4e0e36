#pragma once
// Runs the real pellucor-cli as a user would, on a home of its own (HOME and XDG_CONFIG_HOME, so
// its settings never touch the developer's), and collects what it printed and how it ended.
#include "Spawn.h"
#include "fixtures/TempDir.h"

#include <filesystem>
#include <string>
#include <vector>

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
    std::vector<std::string> argv{cli};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn({.argv = argv,
                  .env = {{"HOME", home.string()}, {"XDG_CONFIG_HOME", (home / "config").string()}},
                  .cwd = cwd,
                  .out = files / "stdout",
                  .err = files / "stderr"});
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
