// The committed room plans (replays/<device>/room-NN.plan, made by roomplan) played through the real
// tower: each room begins the run, the plan's tilts take the agent through the door unseen, the
// tower saves the room and the clock as the plan says, and hands over to the next room.

#include <cstdio>
#include <string>

#include "StageFixture.h"
#include "engine/base/Array.h"
#include "engine/platform/desktop/InputScript.h"
#include "play/GameLayer.h"
#include "save/PrivateUserDefault.h"
#include "stage/PlayerSprite.h"

namespace {

using stagetest::StageFixture;

struct PlanCase {
    const stagetest::Device* device;
    int room;
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.device->name << " room " << c.room; }

class RoomPlansTest : public StageFixture, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(RoomPlansTest, ClearsItsRoomThroughTheTower) {
    const PlanCase c = GetParam();
    startDevice(*c.device);
    char path[256];
    std::snprintf(path, sizeof path, "%s/replays/%s/room-%02d.plan", PIM_SOURCE_DIR, c.device->name, c.room);
    engine::InputScript plan = engine::InputScript::load(path);
    ASSERT_TRUE(plan.ok()) << plan.error();
    ASSERT_EQ(plan.header().startRoom, c.room);
    // The plan says how long the room is in play ("cleared in S s of play").
    std::FILE* file = std::fopen(path, "r");
    ASSERT_NE(file, nullptr);
    double planned = -1;
    ASSERT_EQ(std::fscanf(file, "# Room %*d on %*s cleared in %lf", &planned), 1) << path;
    std::fclose(file);

    tower->removeFromParent();
    GameLayer* layer = GameLayer::createFromStage(c.room);
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 1, 1);
    layer->gameStart();
    auto* room = layer->getStageLayers()->objectAtIndexAs<StageLayer>(0);
    room->retain();
    std::size_t next = 0;
    const auto& events = plan.events();
    // Wherever the plan takes the agent, it stays in the room's column, and the column stays in the
    // middle of the window.
    const float column = room->getContentSize().width;
    const float left = (engine::Director::instance().getWinSize().width - column) / 2;
    for (long frame = 0; frame <= plan.lastFrame(); ++frame) {
        for (; next < events.size() && events[next].frame == frame; ++next) {
            if (events[next].kind == engine::ScriptEvent::Kind::Tilt) {
                tilt(events[next].x, events[next].y);
            }
        }
        step();
        const float x = room->getPlayerSprite()->getPositionX();
        ASSERT_TRUE(x >= 0 && x <= column) << "the agent at x " << x << " in frame " << frame << " of " << path;
        ASSERT_FLOAT_EQ(room->getPositionX(), left) << "frame " << frame;
    }
    EXPECT_TRUE(room->getIsCleared()) << path;
    EXPECT_FALSE(room->getIsFound()) << path;
    room->release();
    EXPECT_EQ(layer->getCurrentStageId(), std::min(c.room + 1, 15)) << path;
    EXPECT_EQ(PrivateUserDefault::getClearRoomNumber(), c.room == 15 ? 0 : c.room) << path;
    EXPECT_NEAR(PrivateUserDefault::getClearedTime(), planned, 0.006) << path;
}

std::vector<PlanCase> everyPlan() {
    std::vector<PlanCase> cases;
    for (const stagetest::Device& device : stagetest::kEveryDevice) {
        for (int room = 1; room <= 15; ++room) {
            cases.push_back({&device, room});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, RoomPlansTest, ::testing::ValuesIn(everyPlan()), [](const auto& info) {
    return stagetest::testNameOf(*info.param.device) + "_room" + std::to_string(info.param.room);
});

} // namespace
