/*
 * Runs the showcase scene twice from the same seed and checks that both runs end in identical
 * pixels.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "examples/showcase/Showcase.h"

using namespace engine;
using namespace rendertest;

namespace {

class ShowcaseTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Set after the base set-up, so that the showcase's own assets are the ones in force.
        FileUtils::instance().setResourceRoot(PIM_ASSETS);
        FileUtils::instance().setResourceDirectory("iphonehd");
    }

    /// A fresh showcase from a seeded start, run for `frames` frames.
    Image run(int frames) {
        initScene(720, 1280);
        // Seeded before the scene is built, so that random choices made during construction repeat
        // too.
        Random::shared().setSeed(1);
        showcase::prefetchImages();
        Scene* scene = showcase::createScene();
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr) {
            return {};
        }
        Director::instance().runWithScene(scene);
        return step(frames);
    }
};

} // namespace

TEST_F(ShowcaseTest, SameFramesEveryRun) {
    Image first = run(40);
    ASSERT_EQ(first.width, 720);
    ASSERT_EQ(first.height, 1280);
    // Starts over completely rather than continuing the first run.
    EXPECT_EQ(run(40).rgba, first.rgba);
}
