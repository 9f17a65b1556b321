#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/EngineReset.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

namespace enginetest {

/// Host touch reports of the fingers `ids` at `points` (window points, origin at the bottom left),
/// converted to the host's pixels with the origin at the top left.
inline void sendTouches(engine::TouchDispatcher::Phase phase, std::vector<int> ids,
                        std::vector<engine::Point> points) {
    engine::Director& director = engine::Director::instance();
    float height = director.getWinSizeInPixels().height;
    float scale = director.getContentScaleFactor();
    std::vector<float> xs, ys;
    for (engine::Point p : points) {
        xs.push_back(p.x * scale);
        ys.push_back(height - p.y * scale);
    }
    int n = static_cast<int>(ids.size());
    switch (phase) {
    case engine::TouchDispatcher::Phase::Began:
        director.handleTouchesBegin(ids.data(), xs.data(), ys.data(), n);
        break;
    case engine::TouchDispatcher::Phase::Moved:
        director.handleTouchesMove(ids.data(), xs.data(), ys.data(), n);
        break;
    case engine::TouchDispatcher::Phase::Ended:
        director.handleTouchesEnd(ids.data(), xs.data(), ys.data(), n);
        break;
    case engine::TouchDispatcher::Phase::Cancelled:
        director.handleTouchesCancel(ids.data(), xs.data(), ys.data(), n);
        break;
    }
}

/// A director with a 320 × 480 point window and no renderer, emptied before and after each test.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        engine::Director::instance().setFrameSize({320, 480});
        engine::Director::instance().setContentScaleFactor(1);
    }
    void TearDown() override { reset(); }

    static void reset() { engine::resetEngine(); }

    /// Runs a new empty scene and returns it.
    static engine::Scene* runScene() {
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

/// A renderer that keeps the quads of the last frame.
class RecordingRenderer : public engine::Renderer {
public:
    struct Drawn {
        engine::Texture2D* texture;
        engine::BlendMode blend;
        engine::Quad quad;
    };

    void beginFrame(const engine::FrameSetup& setup) override {
        this->setup = setup;
        drawn.clear();
    }
    void drawQuads(engine::Texture2D* texture, engine::BlendMode blend, const engine::Quad* quads,
                   std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i) {
            drawn.push_back({texture, blend, quads[i]});
        }
    }

    engine::FrameSetup setup;
    std::vector<Drawn> drawn;
};

/// A texture with a size and no GL object, for drawing into a RecordingRenderer.
class FakeTexture : public engine::Texture2D {
public:
    static FakeTexture* create(int pixelsWide, int pixelsHigh, float contentScale = 1,
                               bool premultiplied = true) {
        auto* texture = new FakeTexture();
        texture->pixelsWide_ = pixelsWide;
        texture->pixelsHigh_ = pixelsHigh;
        texture->contentScale_ = contentScale;
        texture->premultipliedAlpha_ = premultiplied;
        texture->autorelease();
        return texture;
    }
};

} // namespace enginetest
