/*
 * Turns printf-style calls into one finished string and hands it to the outputs. log and
 * checkFailed both go through formatted and then write, which applies the threshold to stderr and
 * the system log but passes every line to the sink. The sink and threshold are process-wide state,
 * and assertionFailed logs by the same path before it aborts.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {

#ifdef __ANDROID__
constexpr const char* kAndroidTag = "pim";
#endif

LogSink& sink() {
    // Built on first use, so logging also works from the static initialisers of other source
    // files.
    static LogSink instance;
    return instance;
}

LogPriority& threshold() {
    static LogPriority value = LogPriority::Debug;
    return value;
}

char priorityLetter(LogPriority priority) {
    switch (priority) {
    case LogPriority::Verbose:
        return 'V';
    case LogPriority::Debug:
        return 'D';
    case LogPriority::Info:
        return 'I';
    case LogPriority::Warn:
        return 'W';
    case LogPriority::Error:
        return 'E';
    }
    return '?';
}

std::string formatted(const char* format, va_list args) {
    va_list copy;
    // vsnprintf uses up its argument list, and a long message needs a second pass, so the first
    // one runs on a copy.
    va_copy(copy, args);
    char buffer[1024];
    int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    std::string message;
    // The length leaves out the terminator: 1023 characters fit the buffer, 1024 do not and are
    // formatted again at full size. A negative length, a formatting error, gives an empty message.
    if (length >= static_cast<int>(sizeof buffer)) {
        message.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(message.data(), message.size(), format, args);
        // Drops the terminator, for which the extra character was reserved.
        message.pop_back();
    } else if (length > 0) {
        message.assign(buffer, static_cast<std::size_t>(length));
    }
    return message;
}

void write(LogPriority priority, const char* tag, const std::string& message) {
    if (priority >= threshold()) {
        std::fprintf(stderr, "%c %s: %s\n", priorityLetter(priority), tag, message.c_str());
#ifdef __ANDROID__
        // An app's stderr goes nowhere: the system log (logcat) has it all under one tag, with the
        // module's tag leading the line as on the desktop.
        __android_log_print(static_cast<int>(priority), kAndroidTag, "%s: %s", tag, message.c_str());
#endif
    }
    // An empty std::function throws when called, so the sink is tested first.
    if (sink()) {
        sink()(priority, tag, message);
    }
}

} // namespace

void log(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatted(format, args);
    va_end(args);
    write(priority, tag, message);
}

void checkFailed(const char* tag, const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatted(format, args);
    va_end(args);
    // The place is appended after formatting, so a '%' in the file name is never read as a
    // directive.
    write(LogPriority::Error, tag, message + " (" + file + ":" + std::to_string(line) + ")");
}

void setLogSink(LogSink newSink) {
    sink() = std::move(newSink);
}

void setLogThreshold(LogPriority value) {
    threshold() = value;
}

void assertionFailed(const char* condition, const char* message, const char* file, int line) {
    log(LogPriority::Error, "ASSERT", "%s:%d: %s (%s)", file, line, message, condition);
    std::abort();
}

} // namespace engine
