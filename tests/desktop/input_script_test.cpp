#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/desktop/InputScript.h"

using engine::InputScript;
using engine::ScriptEvent;
using Kind = ScriptEvent::Kind;

namespace {

std::string describe(const ScriptEvent& e) {
    static const char* names[] = {"down",       "move",         "up",   "tilt", "back",
                                  "menu",       "background",   "foreground", "surface-lost",
                                  "shot",       "hash",         "quit"};
    std::string text = std::to_string(e.frame) + " " + names[static_cast<int>(e.kind)];
    if (e.kind == Kind::Down || e.kind == Kind::Move || e.kind == Kind::Up || e.kind == Kind::Tilt) {
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, " %g %g", e.x, e.y);
        text += numbers;
    }
    if (e.kind == Kind::Shot) {
        text += " " + e.file;
    }
    if (e.kind == Kind::Check) {
        char hex[20];
        std::snprintf(hex, sizeof hex, " %016llx", static_cast<unsigned long long>(e.hash));
        text += hex;
    }
    return text + " @" + std::to_string(e.line);
}

std::vector<std::string> describeAll(const InputScript& script) {
    std::vector<std::string> lines;
    for (const ScriptEvent& e : script.events()) {
        lines.push_back(describe(e));
    }
    return lines;
}

} // namespace

TEST(InputScriptTest, ReadsEveryEventInFrameOrder) {
    InputScript script = InputScript::parse("# a demo\n"
                                            "\n"
                                            "10 touch 360 640   # tap the middle\n"
                                            "5 tilt -0.25 +0.5\n"
                                            "20\tdown 1.5 2\r\n"
                                            "21 move 3e1 40\n"
                                            "22 up 30 40\n"
                                            "30 key back\n"
                                            "30 key menu\n"
                                            "40 background\n"
                                            "41 foreground\n"
                                            "42 surface-lost\n"
                                            "50 shot out/frame50.png\n"
                                            "60 quit");
    ASSERT_TRUE(script.ok()) << script.error();
    std::vector<std::string> expected = {
        "5 tilt -0.25 0.5 @4", "10 down 360 640 @3", "11 up 360 640 @3",    "20 down 1.5 2 @5",
        "21 move 30 40 @6",    "22 up 30 40 @7",     "30 back @8",          "30 menu @9",
        "40 background @10",   "41 foreground @11",  "42 surface-lost @12", "50 shot out/frame50.png @13",
        "60 quit @14",
    };
    EXPECT_EQ(describeAll(script), expected);
    EXPECT_EQ(script.lastFrame(), 60);
}

TEST(InputScriptTest, UnreadableLineStopsWithItsNumberAndWhy) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 touch 1 2\nabc touch 1 2", "line 2: \"abc\" is not a frame number (0 or more)"},
        {"-3 quit", "line 1: \"-3\" is not a frame number (0 or more)"},
        {"12", "line 1: an event must follow the frame number"},
        {"\n\n3 jump",
         "line 3: unknown event \"jump\" (expected touch, down, move, up, tilt, key, background, "
         "foreground, surface-lost, shot, hash or quit)"},
        {"1 touch 5", "line 1: expected \"FRAME touch X Y\""},
        {"1 tilt 0.1 0.2 0.3", "line 1: expected \"FRAME tilt X Y\""},
        {"1 move x 2", "line 1: \"x\" is not a number (expected \"FRAME move X Y\")"},
        {"1 down 2 nan", "line 1: \"nan\" is not a number (expected \"FRAME down X Y\")"},
        {"1 key home", "line 1: unknown key \"home\" (expected back or menu)"},
        {"1 key", "line 1: expected \"FRAME key back|menu\""},
        {"1 shot", "line 1: expected \"FRAME shot FILE\""},
        {"1 quit now", "line 1: expected \"FRAME quit\""},
        {"1 hash 12ab", "line 1: \"12ab\" is not a state hash (16 hex digits)"},
        {"1 hash 0123456789abcdeg", "line 1: \"0123456789abcdeg\" is not a state hash (16 hex digits)"},
        {"1 hash", "line 1: expected \"FRAME hash HEX\""},
        {"device", "line 1: expected \"device NAME\""},
        {"seed 1.5", "line 1: expected \"seed N\" with a whole number N"},
        {"seed 1\nseed 2", "line 2: \"seed\" is given twice"},
        {"start room 0", "line 1: expected \"start title\" or \"start room N\" with N 1 or more"},
        {"start lobby", "line 1: expected \"start title\" or \"start room N\" with N 1 or more"},
        {"1 quit\ndevice android-480x800", "line 2: \"device\" belongs to the header, before the first event"},
        {"1 up 1 1", "line 1: no finger is down at frame 1"},
        {"1 down 1 1\n2 touch 3 3", "line 2: the finger is already down at frame 2"},
        {"9 up 1 1\n1 down 1 1\n5 move 2 2\n7 up 2 2", "line 1: no finger is down at frame 9"},
    };
    for (const Case& c : cases) {
        InputScript script = InputScript::parse(c.text);
        EXPECT_FALSE(script.ok()) << c.text;
        EXPECT_EQ(script.error(), c.error) << c.text;
        EXPECT_TRUE(script.events().empty()) << c.text;
    }
}

TEST(InputScriptTest, ReadsTheHeaderAndStateHashesOfARecordedRun) {
    InputScript replay = InputScript::parse("# recorded\n"
                                            "device iphone-320x480@2x\n"
                                            "seed -7\n"
                                            "start room 12\n"
                                            "0 tilt 0.30000000000000004 -1e-3\n"
                                            "59 hash 00ff00ff00ff00ff\n"
                                            "119 hash FFFFFFFFFFFFFFFF\n");
    ASSERT_TRUE(replay.ok()) << replay.error();
    EXPECT_EQ(replay.header().device, "iphone-320x480@2x");
    EXPECT_EQ(replay.header().seed, -7);
    EXPECT_EQ(replay.header().startRoom, 12);
    EXPECT_TRUE(replay.header().complete());
    std::vector<std::string> expected = {"0 tilt 0.3 -0.001 @5", "59 hash 00ff00ff00ff00ff @6",
                                         "119 hash ffffffffffffffff @7"};
    EXPECT_EQ(describeAll(replay), expected);
    // A recorded tilt keeps every digit: the replayed accelerometer must be the recorded one.
    EXPECT_EQ(replay.events()[0].x, 0.30000000000000004);

    InputScript title = InputScript::parse("start title\n1 quit");
    EXPECT_EQ(title.header().startRoom, 0);
    EXPECT_FALSE(title.header().complete());
    EXPECT_FALSE(InputScript::parse("1 quit").header().startRoom.has_value());
}

TEST(InputScriptTest, LoadNamesTheFile) {
    InputScript missing = InputScript::load("/nonexistent/demo.txt");
    EXPECT_EQ(missing.error(), "/nonexistent/demo.txt: cannot read the input script");
    EXPECT_TRUE(InputScript::load(PIM_SOURCE_DIR "/desktop/demo.input").ok())
        << InputScript::load(PIM_SOURCE_DIR "/desktop/demo.input").error();
}
