#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace enginetest {

/// A director with a 320 × 480 point window and no renderer, emptied before and after each test.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        engine::Director::instance().setFrameSize({320, 480});
        engine::Director::instance().setContentScaleFactor(1);
    }
    void TearDown() override { reset(); }

    static void reset() {
        engine::Director& director = engine::Director::instance();
        director.end();
        director.getActionManager().removeAllActions();
        director.getScheduler().unscheduleAll();
        director.getTouchDispatcher().removeAllHandlers();
        engine::AutoreleasePool::instance().drain();
    }

    /// Runs a new empty scene and returns it.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        return scene;
    }

    /// Runs `frames` frames of `dt` seconds.
    static void step(double dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Director::instance().stepFrame(dt);
        }
    }
};

} // namespace enginetest
