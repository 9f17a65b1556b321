/*
 * Shows a looping two-frame prompt, whose animation starts only once the first frame has been set
 * as the sprite's image.
 */
#include "play/MainStartSprite.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Speed.h"
#include "kit/CommonFunction.h"

namespace game {

MainStartSprite* MainStartSprite::create() {
    return engine::createAutoreleased<MainStartSprite>(&MainStartSprite::init);
}

bool MainStartSprite::init() {
    if (!initWithSpriteFrameName("main_start_1.png")) {
        return false;
    }
    startAction();
    return true;
}

void MainStartSprite::startAction() {
    // One round lasts 1.6 s (2 frames of 0.8 s); the speed factor 1.0 leaves that pace unchanged.
    runAction(engine::Speed::create(
        engine::RepeatForever::create(CommonFunction::createFrameAnimate("main_start_%d.png", 1, 2, 0.8f)), 1.0f));
}

} // namespace game
