#pragma once

#include <functional>
#include <string_view>

namespace engine {

/// Log priorities, numbered as the Android log numbers them.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

/// Writes one line with a module tag ("RENDER", "SAVE", …) to the platform log (stderr on the desktop).
void log(LogPriority priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

/// Receives every log line besides the platform log; tests use it to read what was logged.
using LogSink = std::function<void(LogPriority priority, std::string_view tag, std::string_view message)>;
/// Installs a sink (an empty function removes it).
void setLogSink(LogSink sink);
/// Lines below this priority are not written to stderr (the sink still sees them). Default: Debug.
void setLogThreshold(LogPriority threshold);

[[noreturn]] void assertionFailed(const char* condition, const char* message, const char* file, int line);

} // namespace engine

/// A programmer error: logs where and why, then aborts.
#define ENGINE_ASSERT(condition, message)                                                                    \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::engine::assertionFailed(#condition, message, __FILE__, __LINE__);                              \
        }                                                                                                    \
    } while (false)

/// A bad argument at a public entry point: logs an error with the tag and returns `value`.
#define ENGINE_CHECK_RETURN(condition, value, tag, ...)                                                      \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::engine::log(::engine::LogPriority::Error, tag, __VA_ARGS__);                                   \
            return value;                                                                                    \
        }                                                                                                    \
    } while (false)
