// The values a host hands in, checked at the natives: what passes, what is clamped, what is refused,
// and that a fault that keeps coming is logged once.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/HostInputCheck.h"
#include "engine/base/Log.h"

using namespace game;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

// Collects the lines logged under the tag HOST, so a test can count how often a fault was
// reported. Google Test builds a new fixture for each test, so every test starts with its own
// check and an empty list.
class HostInputCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogSink([this](engine::LogPriority, std::string_view tag, std::string_view message) {
            if (tag == "HOST") {
                lines.emplace_back(message);
            }
        });
    }
    // The sink set above captures this fixture, so it has to be replaced before the fixture is
    // destroyed; a later log line would otherwise write into a dead vector.
    void TearDown() override { engine::setLogSink({}); }

    HostInputCheck check;
    std::vector<std::string> lines;
};

TEST_F(HostInputCheckTest, TiltsThatAreNoNumberAreDroppedAndHugeOnesClamped) {
    struct Case {
        float x, y, z;
        bool passes;
        double outX, outY, outZ;
    };
    // A finite component beyond 16 comes out as 16 with its sign kept, so 1e7 gives 16 and -1e30
    // gives -16. One infinite or NaN component drops the whole sample, even when the other two are
    // good. The expected values have exact binary forms, which is why plain equality is enough
    // below.
    const Case cases[] = {
        {0.25f, -0.5f, -0.75f, true, 0.25, -0.5, -0.75},
        {16, -16, 0, true, 16, -16, 0},
        {1e7f, 0.5f, -1, true, 16, 0.5, -1},
        {1e30f, -1e30f, 1e30f, true, 16, -16, 16},
        {kInf, 0, 0, false, 0, 0, 0},
        {0, -kInf, 0, false, 0, 0, 0},
        {0, 0.5f, kNaN, false, 0, 0, 0},
        {kNaN, kNaN, kNaN, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z));
        // The time goes in as nanoseconds and comes out as seconds: 2'500'000'000 becomes 2.5.
        std::optional<engine::Acceleration> sample = check.tilt(c.x, c.y, c.z, 2'500'000'000);
        ASSERT_EQ(sample.has_value(), c.passes);
        if (sample) {
            EXPECT_EQ(sample->x, c.outX);
            EXPECT_EQ(sample->y, c.outY);
            EXPECT_EQ(sample->z, c.outZ);
            EXPECT_EQ(sample->timestamp, 2.5);
        }
    }
    // One line for the clamped samples and one for the dropped ones, however many came.
    EXPECT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
}

TEST_F(HostInputCheckTest, TouchesNeedAFingerIdAndAPlaceOnTheSurface) {
    using Phase = HostInputCheck::TouchPhase;
    const engine::Size surface(720, 1280);
    struct Case {
        int id;
        float x, y;
        Phase phase;
        bool passes;
        float outX, outY; // NaN: the finger ends where it was
    };
    // Ids 0 and 31 pass, while -1 and 32 are refused whatever the phase. Finite places are clamped
    // to the surface with its edges included, so (-5, 1e30) becomes (0, 1280). A place that is not
    // finite refuses a down or move, but a lift still passes, with both coordinates turned to NaN
    // even if one was good.
    const Case cases[] = {
        {0, 10, 20, Phase::DownOrMove, true, 10, 20},
        {31, 720, 1280, Phase::DownOrMove, true, 720, 1280},
        {3, -5, 1e30f, Phase::DownOrMove, true, 0, 1280},
        {1, kInf, 5, Phase::DownOrMove, false, 0, 0},
        {1, kInf, -kInf, Phase::Lift, true, kNaN, kNaN},
        {32, 10, 20, Phase::DownOrMove, false, 0, 0},
        {-1, 10, 20, Phase::Lift, false, 0, 0},
        {0, kNaN, 20, Phase::DownOrMove, false, 0, 0},
        {0, 10, kNaN, Phase::Lift, true, kNaN, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
        // The check writes the corrected place back through these two variables, so each case is
        // copied first.
        float x = c.x, y = c.y;
        ASSERT_EQ(check.touch(c.id, x, y, surface, c.phase), c.passes);
        // NaN never equals itself, so these cases need isnan instead of a comparison.
        if (c.passes && std::isnan(c.outX)) {
            EXPECT_TRUE(std::isnan(x) && std::isnan(y));
        } else if (c.passes) {
            EXPECT_EQ(x, c.outX);
            EXPECT_EQ(y, c.outY);
        }
    }
    // Seven of the nine cases hold a bad id or place, yet three lines are logged: a repeated fault
    // adds none.
    EXPECT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
}

TEST_F(HostInputCheckTest, SurfacesKeysAndPathsOutsideTheirRangeAreRefused) {
    EXPECT_TRUE(check.surfaceSize(720, 1280));
    EXPECT_TRUE(check.surfaceSize(1, HostInputCheck::kMaxSurfaceSide));
    // One bad side is enough to refuse the pair, as 720 x -1 and 16385 x 100 show.
    for (auto [w, h] : {std::pair{0, 1280}, {720, -1}, {2147483647, 2147483647}, {16385, 100}}) {
        EXPECT_FALSE(check.surfaceSize(w, h)) << w << " x " << h;
    }
    EXPECT_TRUE(check.keyCode(4));
    EXPECT_TRUE(check.keyCode(24));
    EXPECT_FALSE(check.keyCode(-4));

    EXPECT_TRUE(check.path("writable directory", std::string("/data/user/0/org.example/files")));
    EXPECT_TRUE(check.path("writable directory", std::string("/data/ファイル")));
    // A missing path, an empty one, a relative one, one with a zero byte inside and one that is a
    // byte too long. The explicit length 8 keeps the zero byte and what follows it; without it the
    // string would end at "/data" and be a good path.
    const std::optional<std::string> refused[] = {std::nullopt, std::string(), std::string("relative/dir"),
                                                  std::string("/data\0/x", 8),
                                                  "/" + std::string(HostInputCheck::kMaxPathBytes, 'a')};
    for (const auto& path : refused) {
        // Cleared on every pass, so each refusal has to log exactly one line of its own although
        // all five go through the same check.
        lines.clear();
        EXPECT_FALSE(check.path("writable directory", path));
        EXPECT_EQ(lines.size(), 1u);
    }
}

} // namespace
