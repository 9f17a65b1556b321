/*
 * Feeds short texts to InputScript::parse and checks the events, header, warnings or single error
 * that come back. A good script yields its events sorted by frame, each still carrying the line it
 * was written on; a bad one yields an error and nothing else. The two helpers at the top turn
 * events into strings, so that a whole script can be compared with a plain list. The last test
 * goes through InputScript::load instead, to check what it adds when the text comes from a path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchDirectory.h"
#include "engine/platform/desktop/InputScript.h"

using engine::InputScript;
using engine::ScriptEvent;
using Kind = ScriptEvent::Kind;

namespace {

// Writes an event as its frame, its name, the values that belong to its kind and "@" with its
// source line, such as "10 down 360 640 @3". Kinds without values, such as a key or quit, show
// none.
std::string describe(const ScriptEvent& e) {
    // Indexed by the number of the Kind, so the order must be that of the enumerators. A kind
    // added in the middle of the enum needs its name at the same place here, or the later events
    // are misnamed and the last index runs past the end.
    static const char* names[] = {"down",       "move",       "up",           "tilt", "back", "menu",
                                  "background", "foreground", "surface-lost", "shot", "hash", "quit"};
    std::string text = std::to_string(e.frame) + " " + names[static_cast<int>(e.kind)];
    if (e.kind == Kind::Down || e.kind == Kind::Move || e.kind == Kind::Up || e.kind == Kind::Tilt) {
        char numbers[64];
        // %g keeps six significant digits and drops trailing zeros: 360.0 shows as "360" and
        // 0.30000000000000004 as "0.3". A test that cares about the exact value has to compare the
        // field itself.
        std::snprintf(numbers, sizeof numbers, " %g %g", e.x, e.y);
        text += numbers;
    }
    if (e.kind == Kind::Shot) {
        text += " " + e.file;
    }
    if (e.kind == Kind::Check) {
        char hex[20];
        // Padded to 16 lower-case digits, so a hash with leading zeros keeps its width and one
        // written in capitals reads back in small letters. The space, the digits and the closing
        // NUL take 18 of the 20 bytes.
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

// Each bad script must give exactly one message, naming the line and the reason. The wording is
// compared in full, so a change to a message in the parser has to be made here too.
TEST(InputScriptTest, UnreadableLineStopsWithItsNumberAndWhy) {
    struct Case {
        std::string text;
        std::string error;
    };
    // The tail of the unknown-event message, shared by the cases below that build their expected
    // text from pieces.
    const std::string events =
        " (expected touch, down, move, up, tilt, key, background, foreground, surface-lost, "
        "shot, hash or quit)";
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
        {"start", "line 1: expected \"start WHAT\""},
        {"start title\nstart room 2", "line 2: \"start\" is given twice"},
        {"1 quit\ndevice android-480x800",
         "line 2: \"device\" belongs to the header, before the first event"},
        {"1 up 1 1", "line 1: no finger is down at frame 1"},
        {"1 down 1 1\n2 touch 3 3", "line 2: the finger is already down at frame 2"},
        {"9 up 1 1\n1 down 1 1\n5 move 2 2\n7 up 2 2", "line 1: no finger is down at frame 9"},
        // Words that would not show in a message, or would flood it.
        {std::string("1 ju\0mp", 7), "line 1: unknown event \"ju\\x00mp\"" + events},
        {"1 key \x1b[2J", "line 1: unknown key \"\\x1b[2J\" (expected back or menu)"},
        {"1 " + std::string(1 << 20, 'a'),
         "line 1: unknown event \"" + std::string(40, 'a') + "...\" (1048576 bytes)" + events},
        {"1 shot a\x01"
         "b.png",
         "line 1: the file name \"a\\x01b.png\" holds a control character"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "10 quit",
         "line 1: \"\xEF\xBB\xBF"
         "10\" is not a frame number (0 or more)"},
        // Numbers no screen or accelerometer gives.
        {"1 touch 1e30 5", "line 1: \"1e30\" is out of range (expected \"FRAME touch X Y\" with X and Y from "
                           "-100000 to 100000)"},
        {"1 move 0 -3e38", "line 1: \"-3e38\" is out of range (expected \"FRAME move X Y\" with X and Y from "
                           "-100000 to 100000)"},
        {"1 tilt 3e38 0",
         "line 1: \"3e38\" is out of range (expected \"FRAME tilt X Y\" with X and Y from -100 to 100)"},
        {"1 down 1e400 0", "line 1: \"1e400\" is not a number (expected \"FRAME down X Y\")"},
        {"10 tilt 0 0\n5 tilt 0 0\n6 jump", "line 3: unknown event \"jump\"" + events}, // no warning left
        // Nothing runs after a quit.
        {"10 quit\n20 key back",
         "line 2: frame 20 comes after the quit at frame 10 (line 1), so it would never run"},
        {"10 touch 1 1\n10 quit",
         "line 1: frame 11 comes after the quit at frame 10 (line 2), so it would never run"},
    };
    for (const Case& c : cases) {
        InputScript script = InputScript::parse(c.text);
        // One case is over a megabyte long, so only its start labels a failure.
        std::string shown = c.text.substr(0, 60);
        EXPECT_FALSE(script.ok()) << shown;
        EXPECT_EQ(script.error(), c.error) << shown;
        // Events read before the bad line are dropped as well, so a caller cannot run half a
        // script.
        EXPECT_TRUE(script.events().empty()) << shown;
        // Matters for the case with frames 10, 5 and a bad line: the second line alone would have
        // earned a warning, but the error replaces it.
        EXPECT_TRUE(script.warnings().empty()) << shown;
    }
}

TEST(InputScriptTest, AByteOrderMarkIsSkippedAndLinesOutOfOrderAreReported) {
    InputScript marked = InputScript::parse("\xEF\xBB\xBF"
                                            "10 tilt 1 0\n20 quit\n");
    ASSERT_TRUE(marked.ok()) << marked.error();
    EXPECT_EQ(describeAll(marked), (std::vector<std::string>{"10 tilt 1 0 @1", "20 quit @2"}));
    EXPECT_TRUE(marked.warnings().empty());

    // Frames 10, 5, 12, 3, 2: the 5, the 3 and the 2 come after a later frame, the 12 does not.
    // The first of them is spelled out and the other two are only counted, which keeps a badly
    // shuffled script from flooding the log.
    InputScript shuffled =
        InputScript::parse("10 tilt 0 0\n5 tilt 1 1\n12 tilt 0 1\n3 tilt 1 0\n2 key back\n");
    ASSERT_TRUE(shuffled.ok()) << shuffled.error();
    EXPECT_EQ(shuffled.warnings(),
              (std::vector<std::string>{
                  "line 2: frame 5 comes after frame 10 (line 1); the events run in frame order",
                  "2 more lines come after a later frame"}));
    EXPECT_EQ(shuffled.events().front().frame, 2);
    // Two events on the same frame are in order; only a lower frame earns a warning.
    EXPECT_EQ(InputScript::parse("5 tilt 0 0\n5 key back\n6 quit").warnings(), std::vector<std::string>{});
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
    // The start keeps both of its words, "room 12", not just the first.
    EXPECT_EQ(replay.header().start, "room 12");
    EXPECT_EQ(replay.header().startLine, 4);
    EXPECT_TRUE(replay.header().complete());
    std::vector<std::string> expected = {"0 tilt 0.3 -0.001 @5", "59 hash 00ff00ff00ff00ff @6",
                                         "119 hash ffffffffffffffff @7"};
    // The tilt shows rounded to 0.3 here, so this list alone would not notice lost digits.
    EXPECT_EQ(describeAll(replay), expected);
    // A recorded tilt keeps every digit: the replayed accelerometer must be the recorded one.
    EXPECT_EQ(replay.events()[0].x, 0.30000000000000004);

    InputScript title = InputScript::parse("start title\n1 quit");
    EXPECT_EQ(title.header().start, "title");
    // A start without a device and a seed is not a complete header, though the script itself
    // parses.
    EXPECT_FALSE(title.header().complete());
    EXPECT_EQ(InputScript::parse("1 quit").header().start, "");
}

TEST(InputScriptTest, LoadNamesTheFile) {
    testsupport::ScratchDirectory dir;
    const std::string absent = (dir / "demo.txt").string();
    // The path comes first and the system's own reason for a file that does not exist comes last.
    EXPECT_EQ(InputScript::load(absent).error(), absent + ": cannot read the input script: No such file or directory");
    // A directory gets a reason of its own, since on Linux it can be opened for reading and fails
    // only when it is read.
    EXPECT_EQ(InputScript::load(PIM_SOURCE_DIR "/desktop").error(),
              PIM_SOURCE_DIR "/desktop: cannot read the input script: it is a directory");
    // Parses the demo script in the source tree too, so a mistake made there shows up here with
    // its line. The second load runs only on failure, to print the reason.
    EXPECT_TRUE(InputScript::load(PIM_SOURCE_DIR "/desktop/demo.input").ok())
        << InputScript::load(PIM_SOURCE_DIR "/desktop/demo.input").error();
}
