// A scripted play through the first two rooms at exact 1/60 s frames, hashed every second against
// pinned values: any change of play shows here and must be deliberate (update the pins with it and
// say why in the commit).

#include <gmock/gmock.h>

#include "StageFixture.h"
#include "engine/base/Array.h"
#include "play/GameLayer.h"
#include "engine/scene/StateHash.h"

namespace {

using stagetest::StageFixture;

// Room 1: wait until the guard rests at the far right end of its walk, then tilt straight up through
// the door; room 2 scrolls in and the same tilt walks the agent up into its guard.
constexpr int kTiltFrom = 354;
constexpr int kFrames = 720;

// The state hash of the tower (the one replays carry) after every 60 frames.
constexpr std::uint64_t kPinned[] = {
    0x4fe990f91bf13a91ull, 0xdb1dbfdc6c91a210ull, 0xc428e00b13adaa28ull, 0x008dd5a511c0082eull,
    0x2fe2c07e7a1225ebull, 0xfd2bd3b2fea7a9a0ull, 0x9ebd0587a911709dull, 0x5a664af748d74b0dull,
    0xb2bcf7aad380aa97ull, 0x7b374486a9159bf6ull, 0x59008c414079595aull, 0xbf16fcf8d4ae48f7ull,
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
