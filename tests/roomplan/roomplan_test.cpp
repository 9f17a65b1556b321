#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "ScratchDirectory.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/storage/PlistReader.h"
#include "engine/storage/PlistWriter.h"
#include "tools/roomplan/RoomPlanner.h"
#include "tools/roomplan/SightMargin.h"

namespace {

using engine::Point;

TEST(SightMarginTest, DistanceToTheNearestSight) {
    // A guard at the origin facing up (rotation 0) with adjust 1: near circle 15, cone 73 wide 31°.
    struct Case {
        const char* what;
        Point agent;
        float margin;
    };
    const Case guard[] = {
        {"inside the cone", {0, 50}, 0},
        {"inside the near circle, behind", {0, -14}, 0},
        {"straight ahead beyond the reach", {0, 80}, 7},
        {"behind, off the near circle", {0, -20}, 5},
        // Beside the cone: the distance to its edge, the line 31° clockwise from up.
        {"beside the cone's edge", {40, 20}, std::fabs(40 * std::cos(31 * 0.017453292f) - 20 * std::sin(31 * 0.017453292f))},
    };
    for (const Case& c : guard) {
        EXPECT_NEAR(roomplan::guardSightMargin({0, 0}, 0, c.agent, 1), c.margin, 1e-3) << c.what;
    }
    // Facing right (90, and 450 after a leg and a turn): the cone points along +x.
    EXPECT_EQ(roomplan::guardSightMargin({0, 0}, 450, {50, 0}, 1), 0);
    EXPECT_NEAR(roomplan::guardSightMargin({0, 0}, 90, {0, 50}, 2), 50 - 30, 1e-3);
    // A camera's disc: 25 around the point 75 along its sector (rotation 90 points right).
    EXPECT_EQ(roomplan::cameraSightMargin({0, 0}, 90, {80, 0}, 1), 0);
    EXPECT_NEAR(roomplan::cameraSightMargin({0, 0}, 90, {0, 0}, 1), 50, 1e-3);
    EXPECT_NEAR(roomplan::cameraSightMargin({0, 0}, 90, {150, 0}, 2), 0, 1e-3);
}

// Every room of the committed stage file can be cleared on the device, never nearer to a sight than
// a person can steer, and the input found clears a fresh room again.
class EveryRoomTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryRoomTest, IsClearedUnseen) {
    {
        const char* name = GetParam();
        roomplan::RoomPlanner planner(*engine::findDeviceProfile(name), PIM_SOURCE_DIR "/assets");
        ASSERT_TRUE(planner.ok()) << planner.error();
        // A smaller population than the tool's keeps the sanitizer build quick; it clears every room too.
        roomplan::PlanSettings settings;
        settings.copies = 24;
        for (int id = 1; id <= 15; ++id) {
            roomplan::RoomPlan plan = planner.plan(id, settings);
            EXPECT_TRUE(plan.cleared) << name << " ROOM_" << id << ": " << plan.failure;
            EXPECT_GE(plan.minMargin, 3) << name << " ROOM_" << id;
            EXPECT_GT(plan.playSeconds, 0) << name << " ROOM_" << id;
            roomplan::RoomPlan again;
            planner.verify(id, plan.tilts, again);
            EXPECT_TRUE(again.cleared) << name << " ROOM_" << id << ": " << again.failure;
            EXPECT_EQ(again.clearFrame, plan.clearFrame) << name << " ROOM_" << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RoomPlannerTest, EveryRoomTest, ::testing::Values("android-720x1280", "iphone-320x480@2x"),
                         [](const auto& info) { return std::string(info.param).substr(0, std::string(info.param).find("-")); });

// A stage file in which three cameras hold their sight discs across the whole exit opening of room
// 1 at every moment: no input gets through, and the planner says so, naming how near it came.
TEST(RoomPlannerTest, ARoomWithNoWayThroughFailsWithAClearMessage) {
    testsupport::ScratchDirectory scratch;
    const std::filesystem::path& dir = scratch.path();
    for (const auto& item : std::filesystem::directory_iterator(PIM_SOURCE_DIR "/assets")) {
        if (item.path().filename() != "STAGE.plist") {
            std::filesystem::create_symlink(item.path(), dir / item.path().filename());
        }
    }
    std::string error;
    engine::Dictionary* stage =
        engine::PlistReader::dictionaryWithContentsOfFile(PIM_SOURCE_DIR "/assets/STAGE.plist", &error);
    ASSERT_NE(stage, nullptr) << error;
    engine::Array* cameras = engine::Array::create();
    // The opening spans design x 110 to 210 from y 411 up; the discs (radius 25) sit on its bottom edge.
    for (float centre : {125.0f, 160.0f, 195.0f}) {
        engine::Dictionary* camera = engine::Dictionary::create();
        auto set = [&](const char* key, float value) {
            camera->setObject(engine::String::create(std::to_string(value)), key);
        };
        set("START_ANGLE", 0);
        set("MOVE_ANGLE", 0);
        set("X", (centre - 75) / 32); // in grid cells; the disc lies 75 to the right
        set("Y", 412.0f / 32);
        set("SPEED", 360);
        set("STOPTIME", 1);
        set("STARTDELAY", 0);
        cameras->addObject(camera);
    }
    stage->dictionaryForKey("ROOM_1")->setObject(cameras, "CAM");
    ASSERT_TRUE(engine::PlistWriter::writeToFile(stage, (dir / "STAGE.plist").string(), &error)) << error;
    engine::AutoreleasePool::instance().drain();

    {
        roomplan::RoomPlanner planner(*engine::findDeviceProfile("android-720x1280"), dir.string());
        ASSERT_TRUE(planner.ok()) << planner.error();
        roomplan::PlanSettings quick;
        quick.copies = 24;
        quick.waits = {0, 120};
        quick.safeties = {3, 0};
        roomplan::RoomPlan plan = planner.plan(1, quick);
        EXPECT_FALSE(plan.cleared);
        EXPECT_NE(plan.failure.find("no way to the door unseen: 4 searches (sight margins down to 0 points, waits of "
                                    "up to 120 frames) came no nearer than "),
                  std::string::npos)
            << plan.failure;
        // The other rooms are untouched.
        EXPECT_TRUE(planner.plan(2, quick).cleared);
    }
}

} // namespace
