#include "SceneTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

namespace rendertest {

void SceneFixture::SetUp() {
    GLFixture::SetUp();
    engine::Random::shared().setSeed(1);
    initScene(160, 160);
}

void SceneFixture::initScene(float width, float height, float scale) {
    engine::Director& director = engine::Director::instance();
    director.end();
    director.setOpenGLView(nullptr);
    director.setRenderer(nullptr);
    engine::AutoreleasePool::instance().drain();
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    engine::TextureCache::instance().removeAllTextures();
    engine::AutoreleasePool::instance().drain();
    initView(width, height, scale);
    director.setContentScaleFactor(scale);
    director.setOpenGLView(view.get());
    director.setFrameSize({width * scale, height * scale});
    director.setRenderer(renderer.get());
}

void SceneFixture::TearDown() {
    engine::Director& director = engine::Director::instance();
    director.end();
    director.getActionManager().removeAllActions();
    director.getScheduler().unscheduleAll();
    director.getTouchDispatcher().removeAllHandlers();
    director.setRenderer(nullptr);
    director.setOpenGLView(nullptr);
    engine::AutoreleasePool::instance().drain();
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    GLFixture::TearDown();
}

engine::Scene* SceneFixture::runScene() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance().runWithScene(scene);
    return scene;
}

engine::Image SceneFixture::step(int frames) {
    engine::Director& director = engine::Director::instance();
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
    float y = (setup.windowPoints.height - at.y) * setup.contentScale;
    engine::Director::instance().handleTouchesBegin(&id, &x, &y, 1);
}

void SceneFixture::touchUp(engine::Point at) {
    int id = 1;
    float x = at.x * setup.contentScale;
    float y = (setup.windowPoints.height - at.y) * setup.contentScale;
    engine::Director::instance().handleTouchesEnd(&id, &x, &y, 1);
}

} // namespace rendertest
