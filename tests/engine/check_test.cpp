// The checks at the engine's public entry points: they log where they failed and return early.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

std::vector<std::string> lines;

int half(int value) {
    ENGINE_CHECK_RETURN(value % 2 == 0, -1, "TEST", "half: %d is odd", value);
    return value / 2;
}

void record(const char* text, std::vector<std::string>& into) {
    ENGINE_CHECK(text != nullptr, "TEST", "record: no text");
    into.emplace_back(text);
}

// Collects what the failed checks log into lines, which is emptied before each test, and expects
// every message to come with Error priority.
class CheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        lines.clear();
        engine::setLogSink([](engine::LogPriority priority, std::string_view tag, std::string_view message) {
            EXPECT_EQ(priority, engine::LogPriority::Error);
            lines.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    // The sink outlives the test unless it is replaced here, and later tests would go on writing
    // into lines.
    void TearDown() override { engine::setLogSink({}); }
};

TEST_F(CheckTest, AFailedCheckLogsItsFileAndLineAndReturnsEarly) {
    EXPECT_EQ(half(8), 4);
    EXPECT_EQ(half(7), -1);
    std::vector<std::string> kept;
    record("a", kept);
    record(nullptr, kept);
    EXPECT_EQ(kept, std::vector<std::string>{"a"});
    ASSERT_EQ(lines.size(), 2u);
    // The message names the line of the check itself, so adding or removing lines above half or
    // record changes these two texts.
    EXPECT_EQ(lines[0], "TEST: half: 7 is odd (check_test.cpp:15)");
    EXPECT_EQ(lines[1], "TEST: record: no text (check_test.cpp:20)");
}

} // namespace
