#pragma once

#include <functional>
#include <string_view>

namespace engine {

/// Log priorities, numbered as the Android log numbers them.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

/// Writes one line with a module tag ("RENDER", "SAVE", …) to stderr and, on Android, to the system
/// log under the tag "pim".
void log(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

/// Receives every log line besides the platform log; tests use it to read what was logged.
using LogSink = std::function<void(LogPriority priority, std::string_view tag, std::string_view message)>;
/// Installs a sink (an empty function removes it).
void setLogSink(LogSink sink);
/// Lines below this priority are not written to stderr or the system log (the sink still sees
/// them). Default: Debug.
void setLogThreshold(LogPriority threshold);

/// Logs a failed check of a public entry point as an error: the message, then the file and line.
void checkFailed(const char* tag, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

[[noreturn]] void assertionFailed(const char* condition, const char* message, const char* file, int line);

} // namespace engine

/// A programmer error: logs where and why, then aborts.
#define ENGINE_ASSERT(condition, message)                                                                    \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::engine::assertionFailed(#condition, message, __FILE__, __LINE__);                              \
        }                                                                                                    \
    } while (false)

/// A bad argument at a public entry point: logs an error with the tag, the file and the line, and
/// returns `value`.
#define ENGINE_CHECK_RETURN(condition, value, tag, ...)                                                      \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::engine::checkFailed(tag, __FILE_NAME__, __LINE__, __VA_ARGS__);                                \
            return value;                                                                                    \
        }                                                                                                    \
    } while (false)

/// The same check in a function that returns nothing.
#define ENGINE_CHECK(condition, tag, ...)                                                                    \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::engine::checkFailed(tag, __FILE_NAME__, __LINE__, __VA_ARGS__);                                \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)
