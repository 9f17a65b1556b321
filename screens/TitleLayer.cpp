#include "screens/TitleLayer.h"

#include <algorithm>

#include "app/CommonFunction.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

engine::Scene* TitleLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (TitleLayer* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

TitleLayer* TitleLayer::create() {
    return engine::createAutoreleased<TitleLayer>(&TitleLayer::init);
}

TitleLayer::TitleLayer() {
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
}

TitleLayer::~TitleLayer() {
    engine::SpriteFrameCache::instance().removeSpriteFramesFromFile(kSheet);
}

bool TitleLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    engine::Size window = engine::Director::instance().getWinSize();
    scaleRate = CommonFunction::getScaleRate();
    adjustRate = CommonFunction::getAdjustRate();
    isPortrait = CommonFunction::isOrientationPortrait();

    // The background covers the window.
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("title_back_1.png")) {
        engine::Size size = background->getContentSize();
        if (size.width > 0 && size.height > 0) {
            background->setScale(std::max(window.width / size.width, window.height / size.height));
        }
        background->setPosition(window.width / 2, window.height / 2);
        addChild(background, 1, 1);
    }
    if (engine::Sprite* tower = engine::Sprite::createWithSpriteFrameName("title_back_2.png")) {
        tower->setScale(scaleRate);
        tower->setAnchorPoint(engine::Point(0.35f, 0.5f));
        tower->setPosition(0, 0.6f * window.height);
        addChild(tower, 2, 2);
    }
    if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("title_title.png")) {
        title->setScale(scaleRate);
        if (isPortrait) {
            title->setAnchorPoint(engine::Point(0.5f, 0.5f));
            title->setPosition(0.5f * window.width, 0.6f * window.height);
        } else {
            title->setAnchorPoint(engine::Point(1.0f, 0.5f));
            title->setPosition(window.width - 25 * adjustRate,
                               window.height / 2 + 0.275f * title->boundingBox().size.height);
        }
        addChild(title, 6, 6);
    }
    return true;
}
