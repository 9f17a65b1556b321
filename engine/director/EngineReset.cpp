#include "engine/director/EngineReset.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

void resetEngine() {
    Director& director = Director::instance();
    director.end();
    director.getActionManager().removeAllActions();
    director.getScheduler().unscheduleAll();
    director.getTouchDispatcher().removeAllHandlers();
    director.setRenderer(nullptr);
    director.setOpenGLView(nullptr);
    // Scenes and frames hold textures: release them first, so the cache lets go of the last ones.
    AutoreleasePool::instance().drain();
    SpriteFrameCache::instance().removeSpriteFrames();
    TextureCache::instance().removeAllTextures();
    GlyphAtlas::removeAll();
    AutoreleasePool::instance().drain();
}

} // namespace engine
