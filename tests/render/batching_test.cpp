#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/RenderOptions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "examples/showcase/Showcase.h"

using namespace engine;
using namespace rendertest;

namespace {

Sprite* frameSpriteAt(const char* name, Point at) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    sprite->setPosition(at);
    return sprite;
}

class BatchingTest : public SceneFixture {
protected:
    // Batching alone: large quads cut into pieces take draws of their own (frame_cost_test).
    void SetUp() override {
        SceneFixture::SetUp();
        RenderOptions::current().drawOnlyWhatShows = false;
    }
    void TearDown() override {
        RenderOptions::current() = RenderOptions();
        SceneFixture::TearDown();
    }

    /// Draws one frame through a run counter and checks the renderer needed no more calls than runs.
    /// Returns how many times nodes handed quads to the renderer.
    std::size_t expectOneCallPerRun(std::size_t expectedRuns) {
        RunCountingRenderer counter(*renderer);
        Director::instance().setRenderer(&counter);
        step(1);
        Director::instance().setRenderer(renderer.get());
        const RenderStats& stats = renderer->lastFrameStats();
        EXPECT_EQ(stats.quads, counter.quads);
        EXPECT_LE(stats.drawCalls, counter.runs);
        EXPECT_EQ(stats.drawCalls, stats.runs);
        if (expectedRuns != 0) {
            EXPECT_EQ(counter.runs, expectedRuns);
        }
        return counter.submissions;
    }
};

} // namespace

TEST_F(BatchingTest, RoomLikeSceneTakesOneCallPerRunOfTexture) {
    SpriteFrameCache::instance().addSpriteFramesWithFile("packer/packed.plist");
    Texture2D* other = TextureCache::instance().addImage("quadrants.png"); // a second sheet
    Scene* scene = runScene();
    scene->addChild(LayerColor::create({0, 0, 0, 255})); // run 1: colour
    for (int tile = 0; tile < 3; ++tile) { // run 2: the opaque floor, unblended; 3: walls, the first boxes
        scene->addChild(frameSpriteAt("block.png", {80, 20.0f + 50 * tile}), 2);
        scene->addChild(frameSpriteAt("bar.png", {5, 20.0f + 50 * tile}), 3);
        scene->addChild(frameSpriteAt("bar.png", {155, 20.0f + 50 * tile}), 3);
    }
    // Boxes and guards sorted by depth: box, box (still run 3), guard (4), box (5), guard, guard (6).
    const struct {
        bool guard;
        float y;
    } objects[] = {{false, 150}, {false, 140}, {true, 120}, {false, 100}, {true, 80}, {true, 60}};
    for (const auto& o : objects) {
        Sprite* s = o.guard ? Sprite::createWithTexture(other) : frameSpriteAt("ring.png", {0, 0});
        s->setPosition({40 + o.y / 3, o.y});
        scene->addChild(s, 100000 - static_cast<int>(o.y));
    }
    Label* time = Label::create("12.35秒", "fonts/Mplus1-subset.otf", 16); // run 7
    time->setPosition({80, 150});
    scene->addChild(time, 200000);
    expectOneCallPerRun(7);
}

TEST_F(BatchingTest, ShowcaseTakesOneCallPerRun) {
    FileUtils::instance().setResourceRoot(PIM_ASSETS);
    FileUtils::instance().setResourceDirectory("iphonehd");
    initScene(720, 1280);
    Scene* scene = showcase::createScene();
    ASSERT_NE(scene, nullptr);
    Director::instance().runWithScene(scene);
    step(30);
    std::size_t submissions = expectOneCallPerRun(0);
    EXPECT_LT(renderer->lastFrameStats().drawCalls, submissions);
}
