/*
 * Checks how a list of command-line arguments becomes player options, where saved data goes, and
 * how host requests are written out as text. The option tests parse an argument list, then compare
 * either the resulting fields or the exact error text. The saved-data test adds a second stage,
 * resolveReplayOptions, which works on the options that parsing returned. The last two tests use
 * process-wide state, the environment variables and the open host log, so the order of their
 * statements matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDirectory.h"
#include "desktop/PlayerOptions.h"
#include "engine/platform/desktop/HostLog.h"

using pim::parsePlayerOptions;

namespace {

// Taking a vector lets a test pass a braced list. The views point at string literals, which
// outlive the call.
pim::ParsedOptions parse(std::vector<std::string_view> args) {
    return parsePlayerOptions(args);
}

} // namespace

TEST(PlayerOptionsTest, ReadsEveryOption) {
    // Mixes both spellings on purpose: a value may be the next argument, as in --seed 42, or
    // follow an equals sign, as in --frames=120.
    auto parsed = parse({"--headless", "--device", "iphone-320x480@2x", "--frames=120", "--screenshot",
                         "out.png", "--data-dir", "/tmp/d", "--input", "in.txt", "--host-log=host.txt",
                         "--seed", "42", "--assets", "a", "--showcase"});
    ASSERT_EQ(parsed.error, "");
    const pim::PlayerOptions& o = parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.device.name, "iphone-320x480@2x");
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.input, "in.txt");
    EXPECT_EQ(o.hostLog, "host.txt");
    EXPECT_EQ(o.seed, 42);
    EXPECT_EQ(o.assetsDir, "a");
    EXPECT_TRUE(o.showcase);
    EXPECT_FALSE(o.help);

    // An empty list is valid input: it gives no error, and frames and seed test as false until an
    // option sets them.
    auto defaults = parse({});
    EXPECT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.options.device.name, "android-720x1280");
    EXPECT_FALSE(defaults.options.headless);
    EXPECT_FALSE(defaults.options.frames);
    EXPECT_FALSE(defaults.options.seed);
    EXPECT_FALSE(defaults.options.showcase);
    EXPECT_TRUE(parse({"--help"}).options.help);

    // Recording and shots may accompany a replay, unlike a second source of input, which is
    // refused.
    auto replays = parse({"--replay", "run.replay", "--record=again.replay", "--shots", "pictures"});
    ASSERT_EQ(replays.error, "");
    EXPECT_EQ(replays.options.replay, "run.replay");
    EXPECT_EQ(replays.options.record, "again.replay");
    EXPECT_EQ(replays.options.shots, "pictures");
    EXPECT_TRUE(parse({"--demo"}).options.demo);
}

TEST(PlayerOptionsTest, RejectsWhatItCannotUse) {
    struct Case {
        std::vector<std::string_view> args;
        std::string error;
    };
    // Errors are compared whole, so wording, the quoted value and the order of the device list are
    // all fixed here. "12x" fails although it starts with a number, frames start at 1 while seeds
    // start at 0, and "--input=" counts as having no value.
    const Case cases[] = {
        {{"--frames", "0"}, "--frames needs a whole number of 1 or more, not \"0\""},
        {{"--frames", "12x"}, "--frames needs a whole number of 1 or more, not \"12x\""},
        {{"--seed", "-1"}, "--seed needs a whole number of 0 or more, not \"-1\""},
        {{"--device", "nokia"},
         "unknown device \"nokia\" (one of android-720x1280, android-480x800, "
         "android-1280x720, iphone-320x480@2x, iphone-320x480, ipad-768x1024, android-1080x2340)"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--input="}, "--input needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--showcase=1"}, "--showcase takes no value"},
        {{"--fullscreen"}, "unknown option --fullscreen (see --help)"},
        {{"--colour", "red"}, "unknown option --colour (see --help)"},
        {{"--demo", "--input", "a.txt"},
         "--demo, --replay, --autoplay and --input each give the run's input: use one of them"},
        {{"--replay", "a", "--autoplay", "b"},
         "--demo, --replay, --autoplay and --input each give the run's input: use one of them"},
        {{"--demo", "--showcase"}, "--showcase has no replays"},
        {{"--record"}, "--record needs a value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.args).error, c.error);
    }
}

// A run the player does not play itself keeps off the player's own saved data: each gets a new
// directory of its own, unless --data-dir names one.
TEST(PlayerOptionsTest, RunsThePlayerDoesNotPlayGetSavedDataOfTheirOwn) {
    struct Case {
        std::vector<std::string_view> args;
        bool own;
    };
    const Case cases[] = {{{"--autoplay", "plans"}, true},
                          {{"--autoplay", "plans", "--data-dir", "/tmp/d"}, false},
                          {{"--input", "script.txt"}, false},
                          {{}, false}};
    for (const Case& c : cases) {
        pim::ParsedOptions parsed = pim::parsePlayerOptions(c.args);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        // Must follow a successful parse; the flag and the directory are checked only once both
        // stages have run.
        EXPECT_EQ(pim::resolveReplayOptions(parsed.options), "");
        EXPECT_EQ(parsed.options.dataDirIsTemporary, c.own) << (c.args.empty() ? "" : c.args[0]);
        // The guard also protects real data: only a directory made for this run is deleted, not
        // /tmp/d or the default one.
        if (c.own) {
            EXPECT_TRUE(std::filesystem::is_directory(parsed.options.dataDir));
            std::filesystem::remove_all(parsed.options.dataDir);
        }
    }
}

TEST(PlayerOptionsTest, DataDirectoryFollowsXdg) {
    // Copied into strings because setenv and unsetenv may invalidate the pointer getenv returned.
    std::string savedXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(pim::defaultDataDirectory(), "/x/data/pim");
    setenv("XDG_DATA_HOME", "relative", 1); // not absolute: ignored, as XDG says
    EXPECT_EQ(pim::defaultDataDirectory(), "/home/p/.local/share/pim");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(pim::defaultDataDirectory(), "/home/p/.local/share/pim");
    // An empty saved value stands for a variable that was unset, so it is removed again instead of
    // being set to nothing.
    savedXdg.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
}

TEST(HostLogTest, WritesOneWholeLinePerRequest) {
    testsupport::ScratchDirectory dir;
    const std::filesystem::path path = dir / "host.txt";
    // With no log open the line is discarded, not queued: the first comparison below would
    // otherwise begin with it.
    engine::writeHostLogLine("dropped", "while closed");
    ASSERT_TRUE(engine::openHostLog(path.string()));
    // An empty argument leaves the name alone, with no trailing space.
    engine::writeHostLogLine("showAd", "");
    engine::writeHostLogLine("showIconAd", "1");
    // The line break is written as a backslash and an n, and a real backslash is doubled, so one
    // request stays on one line and the two remain distinguishable.
    engine::writeHostLogLine("launchTwitter", "two\nlines \\ here");
    // Flushed per line: readable before the log is closed.
    std::ifstream early(path);
    std::stringstream before;
    before << early.rdbuf();
    EXPECT_EQ(before.str(), "showAd\nshowIconAd 1\nlaunchTwitter two\\nlines \\\\ here\n");
    engine::closeHostLog();
    engine::writeHostLogLine("dropped", "after close");
    // A fresh stream is needed, since the early one has already read to its end. Equal contents
    // show that the write after closing added nothing.
    std::ifstream in(path);
    std::stringstream after;
    after << in.rdbuf();
    EXPECT_EQ(after.str(), before.str());
    // Failure to open is reported by the return value, not by an exception.
    EXPECT_FALSE(engine::openHostLog((dir.uncreatable() / "host.txt").string()));
}
