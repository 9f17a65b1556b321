/*
 * Builds an overlay of two children, a background button stretched over the window and the help
 * image above it, and takes it away again on a touch. The background's handler, closeHelp, fades
 * both children, and the first fade to end calls removeHelp, which detaches the whole layer. No
 * child pointers are kept, so the two tags are the link between building and closing.
 */
#include "screens/HelpLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "kit/HelpCard.h"

namespace game {

HelpLayer* HelpLayer::create(float scale) {
    return engine::createAutoreleased<HelpLayer>(&HelpLayer::initWithScale, scale);
}

bool HelpLayer::initWithScale(float scale) {
    if (!engine::Layer::init()) {
        return false;
    }
    scaleRate = scale;
    engine::Size window = engine::Director::instance().getWinSize();

    // The background takes every touch on the window; pressing it changes nothing visible.
    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("help_back.png");
    engine::Sprite* backPressed = engine::Sprite::createWithSpriteFrameName("help_back.png");
    if (back && backPressed) {
        auto* item =
            engine::MenuItemSprite::create(back, backPressed, nullptr, [this](engine::Ref*) { closeHelp(); });
        // Width and height are scaled separately, so the background fills the window exactly even
        // if its proportions change: a 100 by 50 frame in an 800 by 600 window gets factors 8 and
        // 12. The check keeps an empty frame from causing a division by zero.
        engine::Size frame = back->getContentSize();
        if (frame.width > 0 && frame.height > 0) {
            item->setScaleX(window.width / frame.width);
            item->setScaleY(window.height / frame.height);
        }
        engine::Menu* menu = engine::Menu::create({item});
        menu->setPosition(window.width / 2, window.height / 2);
        addChild(menu, 1, kBackgroundTag);
    }
    if (engine::Sprite* help = createHelpCard()) {
        help->setScale(scaleRate);
        help->setPosition(window.width / 2, window.height / 2);
        addChild(help, 2, kImageTag);
    }
    return true;
}

// Both sequences end in removeHelp, so the overlay still goes away when the help image could not
// be built and only the background is there.
void HelpLayer::closeHelp() {
    // The image's fade is the shorter: its end removes the overlay and stops the background's.
    if (engine::Node* back = getChildByTag(kBackgroundTag)) {
        back->runAction(engine::Sequence::create(
            {engine::FadeOut::create(0.3f), engine::CallFunc::create([this] { removeHelp(); })}));
    }
    if (engine::Node* help = getChildByTag(kImageTag)) {
        help->runAction(engine::Sequence::create(
            {engine::FadeOut::create(0.2f), engine::CallFunc::create([this] { removeHelp(); })}));
    }
}

void HelpLayer::removeHelp() {
    removeFromParentAndCleanup(true);
}

} // namespace game
