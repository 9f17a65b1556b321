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
    0x5ec13517263c2663ull, 0xd9ebe1d850344cb4ull, 0xc38afb1178fbba2eull, 0xaa6f850a566dede4ull,
    0x798bd350cdfdb7b7ull, 0xc3e2643083175676ull, 0x04026fad39a5ec39ull, 0xb555711401b9caa0ull,
    0x4fe8b6994e93cbbbull, 0x4b4e0d4a2596638full, 0xf8c36dea8e268983ull, 0xea7e65fbf36373c0ull,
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
