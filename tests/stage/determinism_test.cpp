// A scripted play through the first two rooms at exact 1/60 s frames, hashed every second against
// pinned values: any change of play shows here and must be deliberate (update the pins with it and
// say why in the commit).

#include <gmock/gmock.h>

#include "StageFixture.h"
#include "engine/base/Array.h"
#include "play/GameLayer.h"
#include "stage/StageStateHash.h"

namespace {

using stagetest::StageFixture;

// Room 1: wait until the guard rests at the far right end of its walk, then tilt straight up through
// the door; room 2 scrolls in and the same tilt walks the agent up into its guard.
constexpr int kTiltFrom = 354;
constexpr int kFrames = 720;

// The hash of the tower after every 60 frames.
constexpr std::uint64_t kPinned[] = {
    0x8a0a0a807938ad45ull, 0x4062ea23ead4eb2aull, 0x8fde8b1dc9f7c7e8ull, 0x68fea62ab848445aull,
    0xbfa0e571cc483c61ull, 0x94bf9cfeaf53860aull, 0x7d13ed5a8e9309a1ull, 0x24ab66e0cd87eadaull,
    0xc3d18f62054ec397ull, 0x2d91a1d7bc45648full, 0x7ddf9c342727225bull, 0x3d6ca526a1ad8a6cull,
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
            hashes.push_back(stageStateHash(*layer));
        }
    }
    EXPECT_EQ(roomTwoFrom, 455) << "room 1 is cleared and room 2 built in this frame";
    const auto* last = layer->getStageLayers()->objectAtIndexAs<StageLayer>(0);
    EXPECT_EQ(last->getStageId(), 2);
    EXPECT_TRUE(last->getIsFound()) << "caught by room 2's guard";
    EXPECT_THAT(hashes, ::testing::ElementsAreArray(kPinned));
}

} // namespace
