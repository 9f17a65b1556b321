#include "screens/TitleLayer.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {
constexpr const char* kSheet = "title_gameimage.plist";
}

engine::Scene* TitleLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (TitleLayer* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

TitleLayer* TitleLayer::create() { return engine::createAutoreleased<TitleLayer>(&TitleLayer::init); }

TitleLayer::TitleLayer() { engine::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet); }

TitleLayer::~TitleLayer() { engine::SpriteFrameCache::instance().removeSpriteFramesFromFile(kSheet); }

bool TitleLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    engine::Size window = engine::Director::instance().getWinSize();
    // The background covers the window.
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("title_back_1.png")) {
        engine::Size size = background->getContentSize();
        if (size.width > 0 && size.height > 0) {
            background->setScale(std::max(window.width / size.width, window.height / size.height));
        }
        background->setPosition(window.width / 2, window.height / 2);
        addChild(background, 1, 1);
    }
    return true;
}
