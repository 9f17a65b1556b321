#pragma once

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "RenderTestSupport.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace rendertest {

/// Counts the runs of consecutive quads that need another texture or blend mode, as submitted,
/// and hands every quad on to the GL renderer.
class RunCountingRenderer : public engine::Renderer {
public:
    explicit RunCountingRenderer(engine::Renderer& inner) : inner_(inner) {}
    void beginFrame(const engine::FrameSetup& setup) override {
        runs = 0;
        quads = 0;
        submissions = 0;
        last_ = {};
        inner_.beginFrame(setup);
    }
    void drawQuads(engine::Texture2D* texture, engine::BlendMode blend, const engine::Quad* q,
                   std::size_t count) override {
        if (count == 0) {
            return;
        }
        this->count(texture, blend, count);
        inner_.drawQuads(texture, blend, q, count);
    }
    void drawQuadWithOpaquePart(engine::Texture2D* texture, engine::BlendMode blend, const engine::Quad& q,
                                const engine::TextureRect& opaque) override {
        count(texture, blend, 1);
        inner_.drawQuadWithOpaquePart(texture, blend, q, opaque);
    }
    void endFrame() override { inner_.endFrame(); }

    std::size_t runs = 0;
    std::size_t quads = 0;
    std::size_t submissions = 0;
    std::set<engine::Texture2D*> textures;

private:
    void count(engine::Texture2D* texture, engine::BlendMode blend, std::size_t count) {
        std::pair<engine::Texture2D*, int> key{texture, static_cast<int>(blend)};
        if (runs == 0 || key != last_) {
            ++runs;
        }
        last_ = key;
        quads += count;
        ++submissions;
        textures.insert(texture);
    }

    engine::Renderer& inner_;
    std::pair<engine::Texture2D*, int> last_{};
};

/// A director drawing into the headless view through the GL renderer.
class SceneFixture : public GLFixture {
protected:
    void SetUp() override;
    /// A view of `width` × `height` points at `scale`, the director sized to it.
    void initScene(float width, float height, float scale = 1);
    /// Runs a new scene and returns it.
    engine::Scene* runScene();
    /// Steps `frames` frames of 1/60 s (0 frames: one frame of no time) and returns the last frame.
    engine::Image step(int frames);
    /// A touch going down at a point of the window (points, y up).
    void touchDown(engine::Point at);
    void touchUp(engine::Point at);
};

} // namespace rendertest
