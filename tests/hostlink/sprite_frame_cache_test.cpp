#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"

using namespace engine;

// A frame added under a new name that sorts between two names already cached goes in through the
// map's hinted insert (its lower bound, then the node before it). Every name added must be found
// afterwards, and every name the sheet brought as well.
TEST(SpriteFrameCacheLinkTest, FramesAddedUnderNewNamesToALoadedSheetAreAllFound) {
    FileUtils::instance().setResourceRoot(PIM_ASSETS);
    FileUtils::instance().setResourceDirectory("iphonehd");
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("main_gameimage.plist", TextureLoading::WhenWanted));
    const std::vector<std::string> sheet = {"door_1.png", "gate.png", "main_back_floor_1.png",
                                            "main_back_wall_01.png", "main_box_2.png"};
    std::vector<std::pair<std::string, SpriteFrame*>> added;
    for (const std::string& name : sheet) {
        SpriteFrame* frame = cache.spriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        // "door_1.png~" sorts after "door_1.png" and before the sheet's next name.
        added.emplace_back(name + "~", frame);
    }
    const std::size_t before = cache.count();
    for (const auto& [name, frame] : added) {
        cache.addSpriteFrame(frame, name);
    }
    EXPECT_EQ(cache.count(), before + added.size());
    for (const auto& [name, frame] : added) {
        EXPECT_EQ(cache.spriteFrameByName(name), frame) << name;
        EXPECT_EQ(cache.spriteFrameByName(name.substr(0, name.size() - 1)), frame) << name;
    }
    cache.removeSpriteFrames();
    AutoreleasePool::instance().drain();
}
