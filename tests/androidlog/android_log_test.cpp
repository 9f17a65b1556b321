// On Android the engine's log goes to the system log as well as to stderr and the sink.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

struct SystemLine {
    int priority;
    std::string tag;
    std::string text;
};

// The list is a function-local static, so it exists from the first call on and keeps its lines
// between tests; a test clears it before counting.
std::vector<SystemLine>& systemLog() {
    static std::vector<SystemLine> lines;
    return lines;
}

} // namespace

// The system log's entry point, in place of liblog's.
extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Text beyond 2047 characters is cut here. The push below copies tag and text into strings,
    // because this buffer ends with the call.
    char text[2048];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    systemLog().push_back({priority, tag, text});
    return 1;
}

TEST(AndroidLog, EveryLineReachesTheSystemLogUnderOneTagAndStillStderrAndTheSink) {
    using engine::LogPriority;
    std::vector<std::string> sunk;
    // The sink holds a reference to a local vector, so it has to be replaced before the test
    // returns.
    engine::setLogSink([&](LogPriority, std::string_view tag, std::string_view message) {
        sunk.push_back(std::string(tag) + " " + std::string(message));
    });
    systemLog().clear();
    testing::internal::CaptureStderr();
    engine::log(LogPriority::Warn, "AUDIO", "cannot read %s (%d%%)", "SE_Alarm.mp3", 50);
    // The argument itself holds a conversion mark. If the finished line were used as a format
    // again, it would ask for an argument nobody passed.
    engine::log(LogPriority::Error, "SAVE", "a %s in the text", "%s");
    // Raising the threshold to Info drops the Debug line that follows; it is set to Debug again
    // afterwards because the setting outlives this test.
    engine::setLogThreshold(LogPriority::Info);
    engine::log(LogPriority::Debug, "RENDER", "below the threshold");
    engine::setLogThreshold(LogPriority::Debug);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    engine::setLogSink({});

    // Android's numbers: 5 is ANDROID_LOG_WARN, 6 ANDROID_LOG_ERROR.
    ASSERT_EQ(systemLog().size(), 2u) << "a line below the threshold is not written";
    EXPECT_EQ(systemLog()[0].priority, 5);
    EXPECT_EQ(systemLog()[0].tag, "pim");
    EXPECT_EQ(systemLog()[0].text, "AUDIO: cannot read SE_Alarm.mp3 (50%)");
    EXPECT_EQ(systemLog()[1].priority, 6);
    EXPECT_EQ(systemLog()[1].text, "SAVE: a %s in the text") << "the message is text, never a format";
    EXPECT_EQ(stderrText, "W AUDIO: cannot read SE_Alarm.mp3 (50%)\nE SAVE: a %s in the text\n");
    // Three against the system log's two: the Debug line still reaches the sink.
    EXPECT_EQ(sunk.size(), 3u) << "the sink sees every line";
}
