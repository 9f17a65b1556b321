#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace desktoptest {

/// What a finished program left behind.
struct Finished {
    int status = -1;    ///< exit status, or −1 when it did not exit normally
    std::string output; ///< stdout and stderr together
};

/// Starts a program with extra environment settings ("NAME=value"), its stdout and stderr going to
/// `outputFile`, in `workingDirectory` when one is given (what it writes by relative paths lands
/// there); returns its process id.
inline pid_t startProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                          const std::string& outputFile, const std::string& workingDirectory = {}) {
    pid_t child = fork();
    if (child == 0) {
        int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) {
            _exit(126);
        }
        for (const std::string& setting : environment) {
            putenv(const_cast<char*>(setting.c_str()));
        }
        std::vector<char*> args;
#ifdef PIM_PROGRAM_EMULATOR
        args.push_back(const_cast<char*>(PIM_PROGRAM_EMULATOR));
#endif
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return child;
}

/// Waits for a started program to end and reads what it wrote.
inline Finished finishProgram(pid_t child, const std::string& outputFile) {
    Finished finished;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        finished.status = WEXITSTATUS(status);
    }
    std::ifstream in(outputFile);
    std::stringstream text;
    text << in.rdbuf();
    finished.output = text.str();
    return finished;
}

/// Runs a program to its end with extra environment settings ("NAME=value"), capturing its output.
inline Finished runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& outputFile, const std::string& workingDirectory = {}) {
    return finishProgram(startProgram(argv, environment, outputFile, workingDirectory), outputFile);
}

/// An X server of its own on a free display, stopped when this goes out of scope.
class VirtualDisplay {
public:
    VirtualDisplay() {
        const char* server = "/usr/bin/Xvfb";
        if (access(server, X_OK) != 0) {
            return;
        }
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeEnds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(pipeEnds[1]);
            execl(server, server, "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                  "1280x1024x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c;
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(pipeEnds[0]);
        if (!number.empty()) {
            display_ = ":" + number;
        }
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    /// "DISPLAY" for the clients, empty when the server did not start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace desktoptest
