// A scripted play through the first two rooms at exact 1/60 s frames, hashed every second against
// pinned values: any change of play shows here and must be deliberate (update the pins with it and
// say why in the commit).

#include <gmock/gmock.h>

#include "StageFixture.h"
#include "engine/base/Array.h"
#include "engine/scene/StateHash.h"
#include "play/GameLayer.h"

using namespace game;

namespace {

using stagetest::StageFixture;

// Room 1: wait until the guard rests at the far right end of its walk, then tilt straight up through
// the door; room 2 scrolls in and the same tilt walks the agent up into its guard.
constexpr int kTiltFrom = 354;
constexpr int kFrames = 720;

// The state hash of the tower (the one replays carry) after every 60 frames.
constexpr std::uint64_t kPinned[] = {
    0xbdc22a07281a06deull, 0x5f429f36e53d0865ull, 0x7fc64bcf1aaa7a7dull, 0x979b79062a9b732full,
    0xf358563f8a378fe8ull, 0x2419389a57e916b1ull, 0xa7dc40d7abd3fa20ull, 0x043aac1bc8188e7eull,
    0xf6b5bb35d602e6adull, 0x6b4fdab5a15e9da9ull, 0x833531d56682adadull, 0x9ed5330231a299d6ull,
};

using DeterminismTest = StageFixture;

TEST_F(DeterminismTest, TheFirstTwoRoomsPlayExactlyAsPinned) {
    tower->removeFromParent();
    GameLayer* layer = GameLayer::createWithContinue(false);
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 1, 1);
    layer->gameStart();
    std::vector<std::uint64_t> hashes;
    int roomTwoFrom = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        tilt(0, frame >= kTiltFrom ? 1 : 0);
        step();
        if (!roomTwoFrom && layer->getCurrentStageId() == 2) {
            roomTwoFrom = frame;
        }
        if (frame % 60 == 0) {
            hashes.push_back(engine::hashNodeTree(*layer));
        }
    }
    EXPECT_EQ(roomTwoFrom, 455) << "room 1 is cleared and room 2 built in this frame";
    const auto* last = layer->getStageLayers()->objectAtIndexAs<StageLayer>(0);
    EXPECT_EQ(last->getStageId(), 2);
    EXPECT_TRUE(last->getIsFound()) << "caught by room 2's guard";
    EXPECT_THAT(hashes, ::testing::ElementsAreArray(kPinned));
}

} // namespace
