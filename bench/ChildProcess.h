#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern char** environ;

/// What a benchmark's child process printed, one "key value" a line (the values of a key kept in
/// order), and when it was started and reaped (nanoseconds of the steady clock).
struct ChildOutput {
    std::map<std::string, std::vector<double>> values;
    std::vector<std::string> lines; ///< everything printed, line by line
    long long started = 0;
    long long reaped = 0;
    double cpuSeconds = 0; ///< the child's user and system time, all its threads
};

/// Runs `argv` with its standard error going nowhere and reads what it prints; the benchmark stops
/// (status 1) when the child cannot start or fails.
inline ChildOutput runChildProcess(std::vector<std::string> argv) {
    auto now = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> raw;
    for (std::string& arg : argv) {
        raw.push_back(arg.data());
    }
    raw.push_back(nullptr);
    ChildOutput run;
    pid_t pid = 0;
    run.started = now();
    if (posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    close(fds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.reaped = now();
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed (status %d)\n", argv[0].c_str(), argv.size() > 2 ? argv[2].c_str() : "",
                     status);
        std::exit(1);
    }
    std::size_t at = 0;
    while (at < output.size()) {
        std::size_t end = output.find('\n', at);
        std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? output.size() : end + 1;
        run.lines.push_back(line);
        if (std::size_t space = line.find(' '); space != std::string::npos) {
            run.values[line.substr(0, space)].push_back(std::atof(line.c_str() + space + 1));
        }
    }
    return run;
}
