/*
 * Writes host requests to one process-wide file, one escaped line per request, and drops them
 * while that file is closed.
 */
#include "engine/platform/desktop/HostLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Returns a reference to the pointer, so openHostLog() and closeHostLog() can assign through it;
// null means closed.
std::FILE*& hostLogFile() {
    static std::FILE* file = nullptr;
    return file;
}

// The backslash is escaped too, so a real newline (written as \n) differs from a typed backslash
// and n (written as \\n).
void escapeInto(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

bool openHostLog(const std::string& path) {
    // The previous file is closed first, so a failed open leaves no log open at all.
    closeHostLog();
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        log(LogPriority::Error, "DESKTOP", "cannot write the host log %s: %s", path.c_str(),
            std::strerror(errno));
        return false;
    }
    hostLogFile() = file;
    return true;
}

void closeHostLog() {
    if (hostLogFile()) {
        std::fclose(hostLogFile());
        hostLogFile() = nullptr;
    }
}

bool isHostLogOpen() {
    return hostLogFile() != nullptr;
}

std::string formatHostLogLine(const std::string& name, const std::string& args) {
    std::string line;
    escapeInto(line, name);
    // Without arguments the line has no trailing space.
    if (!args.empty()) {
        line += ' ';
        escapeInto(line, args);
    }
    return line;
}

void writeHostLogLine(const std::string& name, const std::string& args) {
    std::FILE* file = hostLogFile();
    if (!file) {
        return;
    }
    std::string line = formatHostLogLine(name, args) + "\n";
    std::fwrite(line.data(), 1, line.size(), file);
    std::fflush(file);
}

} // namespace engine
