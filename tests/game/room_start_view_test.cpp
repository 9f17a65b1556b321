// What the view shows of each room of a run at its start, and how it follows the agent from there:
// a whole run of every device with the committed room plans, through the real run screen.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "ScreenFixture.h"
#include "engine/base/Array.h"
#include "engine/render/TextureCache.h"
#include "kit/CommonFunction.h"
#include "play/GameLayer.h"
#include "play/HelloWorld.h"
#include "stage/PlayerSprite.h"
#include "stage/StageLayer.h"
#include "stage/definition/StageGeometry.h"

using namespace game;

namespace {

using gametest::Device;

const Device kDevices[] = {
    gametest::kAndroidPortrait,
    {"android-480x800", engine::TargetPlatform::Android, 480, 800, 1},
    gametest::kAndroidLandscape,
    gametest::kIPhoneRetina,
    {"iphone-320x480", engine::TargetPlatform::IPhone, 320, 480, 1},
    gametest::kIPad,
    gametest::kAndroidTall,
};

using Tilts = std::vector<std::tuple<long, double, double>>;

Tilts planOf(const Device& device, int room) {
    char path[256];
    std::snprintf(path, sizeof path, "%s/replays/%s/room-%02d.plan", PIM_SOURCE_DIR, device.name, room);
    std::ifstream plan(path);
    Tilts tilts;
    for (std::string line; std::getline(plan, line);) {
        long frame = 0;
        double x = 0, y = 0;
        if (std::sscanf(line.c_str(), "%ld tilt %lf %lf", &frame, &x, &y) == 3) {
            tilts.emplace_back(frame, x, y);
        }
    }
    return tilts;
}

class RoomStartView : public gametest::ScreenTest, public ::testing::WithParamInterface<Device> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Textures loaded for another device's content scale would give sprites its sizes.
        engine::TextureCache::instance().removeAllTextures();
    }
};

// At a room's first frame (the run's first, or the end of the scroll that brings the room in) the
// agent stands above the banner strip and, in a room no taller than the window, the door it must
// reach stands below the labels at the top. Where the space between cannot hold both, the door shows
// first and the view comes down to the agent within a few frames of the start. From then on the view
// moves no faster than the agent walks: it never jumps.
TEST_P(RoomStartView, EveryRoomStartsWithItsAgentAndItsDoorInViewAndTheViewNeverJumps) {
    const Device& device = GetParam();
    useDevice(device);
    run(HelloWorld::sceneWithGameMode(GameModeNormal, false));
    HelloWorld* game = screen<HelloWorld>();
    ASSERT_NE(game, nullptr);
    auto* tower = dynamic_cast<GameLayer*>(game->getGameLayer());
    ASSERT_NE(tower, nullptr);
    const float barBottom = device.height - game->getTopBarHeight();
    const float banner = CommonFunction::getAdHeight();
    const float fastestStep = stagedef::tiltOf(1) * stagedef::kTopSpeed * CommonFunction::getAdjustRateFill() / 60;

    int room = 1;
    long built = 0;
    bool looked = false;
    long startedAt = -1;
    std::size_t next = 0;
    Tilts plan = planOf(device, room);
    float lastY = 0;
    int roomsSeen = 0;
    for (long frame = 1; frame < 30000 && !game->getIsGameOver(); ++frame) {
        engine::Array* rooms = tower->getStageLayers();
        auto* newest = rooms->objectAtIndexAs<StageLayer>(rooms->count() - 1);
        if (newest->getStageId() != room) {
            room = newest->getStageId();
            built = frame - 1;
            plan = planOf(device, room);
            next = 0;
            looked = false;
            startedAt = -1;
        }
        if (frame == 30) {
            tap(engine::Point(device.width / 2, device.height / 2));
        }
        for (; next < plan.size() && std::get<0>(plan[next]) <= frame - built; ++next) {
            engine::Director::instance().handleAccelerometer(std::get<1>(plan[next]), std::get<2>(plan[next]), -0.8, 0);
        }
        step(1.0 / 60);
        const float y = newest->getPositionY();
        const engine::Rect agent = newest->getPlayerSprite()->boundingBox();
        SCOPED_TRACE("room " + std::to_string(room) + ", frame " + std::to_string(frame - built));
        if (!looked && rooms->count() == 1) {
            looked = true;
            ++roomsSeen;
            const float doorTop = y + newest->getChildByTag(StageLayer::kLeftDoorTag)->boundingBox().getMaxY();
            const float agentBottom = y + newest->getStartPosition().y - agent.size.height / 2;
            const bool whole = newest->getContentSize().height <= device.height;
            if (whole) {
                EXPECT_LE(doorTop, barBottom + 0.01f) << "the door under the labels at the top";
            }
            const bool bothFit = !whole || barBottom - banner >= doorTop - agentBottom;
            EXPECT_GE(agentBottom, (bothFit ? banner : 0) - 0.01f) << "the agent under the banner strip";
        }
        // Started, and come to rest from the scroll that brought the room in.
        if (newest->getIsStarted() && rooms->count() == 1 && startedAt < 0) {
            startedAt = frame;
        }
        if (startedAt >= 0 && frame == startedAt + 10) {
            EXPECT_GE(y + agent.getMinY(), banner - 0.01f)
                << "the view came down to the agent";
        }
        if (startedAt >= 0 && frame > startedAt && !newest->getIsCleared()) {
            ASSERT_LE(std::abs(y - lastY), 2 * fastestStep + 0.01f) << "the view jumped from " << lastY << " to " << y;
        }
        lastY = y;
    }
    EXPECT_EQ(roomsSeen, GameLayer::kRoomCount);
    EXPECT_TRUE(game->getIsGameOver());
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, RoomStartView, ::testing::ValuesIn(kDevices), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

} // namespace
