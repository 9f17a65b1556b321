/*
 * Connects the shared director to the fixture's headless view and renderer, so a test can run a
 * scene, step it by fixed times, send touches and read pixels back. initScene comes before the
 * other steps and may be called again for another size or scale.
 */
#include "SceneTestSupport.h"

#include "engine/base/Random.h"
#include "engine/director/EngineReset.h"
#include "engine/render/TextRasterizer.h"

namespace rendertest {

void SceneFixture::SetUp() {
    GLFixture::SetUp();
    // A fixed seed makes the shared generator's draws repeat from run to run.
    engine::Random::shared().setSeed(1);
    initScene(160, 160);
}

void SceneFixture::initScene(float width, float height, float scale) {
    engine::resetEngine();
    initView(width, height, scale);
    engine::Director& director = engine::Director::instance();
    director.setContentScaleFactor(scale);
    director.setOpenGLView(view.get());
    director.setFrameSize({width * scale, height * scale});
    director.setRenderer(renderer.get());
}

engine::Scene* SceneFixture::runScene() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    return scene;
}

engine::Image SceneFixture::step(int frames) {
    engine::Director& director = engine::Director::instance();
    // The loop would draw nothing for 0.
    if (frames == 0) {
        director.stepFrame(0);
    }
    for (int i = 0; i < frames; ++i) {
        director.stepFrame(1.0 / 60);
    }
    return view->readPixels();
}

void SceneFixture::touchDown(engine::Point at) {
    int id = 1;
    float x = at.x * setup.contentScale;
    // Flips y and scales to pixels: 150 in a 160-point window at scale 2 gives 20.
    float y = (setup.windowPoints.height - at.y) * setup.contentScale;
    engine::Director::instance().handleTouchesBegin(&id, &x, &y, 1);
}

void SceneFixture::touchUp(engine::Point at) {
    // Same id as touchDown, so this ends that touch.
    int id = 1;
    float x = at.x * setup.contentScale;
    float y = (setup.windowPoints.height - at.y) * setup.contentScale;
    engine::Director::instance().handleTouchesEnd(&id, &x, &y, 1);
}

} // namespace rendertest
