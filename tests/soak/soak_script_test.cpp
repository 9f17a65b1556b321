/*
 * Checks the generator of input scripts: a seed must fix the script, and each script must obey the
 * rules of a running app. The second test generates one script for each of 300 seeds, parses it
 * and walks its events in order, tracking whether the app is in the background and whether a
 * finger is down. The kinds of event met are gathered over all seeds and compared at the end, so a
 * single script need not hold every kind.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/platform/desktop/InputScript.h"
#include "tools/soak/SoakScript.h"

using engine::InputScript;
using engine::ScriptEvent;
using Kind = ScriptEvent::Kind;

namespace {

soak::SoakSettings settings(std::uint64_t seed, long frames = 10000) {
    soak::SoakSettings s;
    s.seed = seed;
    s.frames = frames;
    s.width = 320;
    s.height = 480;
    return s;
}

TEST(SoakScriptTest, ASeedAlwaysGivesTheSameScriptAndSeedsDiffer) {
    EXPECT_EQ(soak::soakScript(settings(42)), soak::soakScript(settings(42)));
    EXPECT_NE(soak::soakScript(settings(42)), soak::soakScript(settings(43)));
}

// Every script must play: it reads without an error, stays in the window, ends with quit on its
// last frame, and sends nothing but a lost surface while the app is in the background.
TEST(SoakScriptTest, EveryScriptPlaysAndTheRunsTogetherUseEveryKindOfInput) {
    std::set<Kind> seen;
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        // Every third seed gets a short script of 2 to 41 frames, such as 4 for seed 42, so
        // scripts with hardly any room before the quit are covered too.
        const long frames = seed % 3 == 0 ? 2 + static_cast<long>(seed % 40) : 3000;
        InputScript script = InputScript::parse(soak::soakScript(settings(seed, frames)));
        ASSERT_TRUE(script.ok()) << "seed " << seed << ": " << script.error();
        ASSERT_FALSE(script.events().empty());
        EXPECT_EQ(script.events().back().kind, Kind::Quit) << "seed " << seed;
        EXPECT_EQ(script.lastFrame(), frames - 1) << "seed " << seed;
        bool away = false;
        bool fingerDown = false;
        for (const ScriptEvent& e : script.events()) {
            seen.insert(e.kind);
            if (e.kind == Kind::Down || e.kind == Kind::Move || e.kind == Kind::Up) {
                EXPECT_TRUE(e.x >= 0 && e.x <= 320 && e.y >= 0 && e.y <= 480) << "seed " << seed << " line " << e.line;
            }
            if (e.kind == Kind::Tilt) {
                EXPECT_TRUE(e.x >= -1 && e.x <= 1 && e.y >= -1 && e.y <= 1) << "seed " << seed << " line " << e.line;
            }
            // Tested before the state changes below, so the event that enters the background is
            // not judged by it, while a second one in a row fails.
            if (away) {
                EXPECT_TRUE(e.kind == Kind::SurfaceLost || e.kind == Kind::Foreground || e.kind == Kind::Quit)
                    << "seed " << seed << " line " << e.line;
            }
            if (e.kind == Kind::Background) {
                EXPECT_FALSE(fingerDown) << "seed " << seed << " line " << e.line;
                away = true;
            } else if (e.kind == Kind::Foreground) {
                away = false;
            } else if (e.kind == Kind::Down || e.kind == Kind::Up) {
                fingerDown = e.kind == Kind::Down;
            }
        }
    }
    const std::set<Kind> all = {Kind::Down,       Kind::Move,       Kind::Up,          Kind::Tilt,
                                Kind::KeyBack,    Kind::KeyMenu,    Kind::Background,  Kind::Foreground,
                                Kind::SurfaceLost, Kind::Quit};
    // Equality works both ways: a listed kind that no seed produced fails, and so does a produced
    // kind missing from the list.
    EXPECT_EQ(seen, all);
}

} // namespace
