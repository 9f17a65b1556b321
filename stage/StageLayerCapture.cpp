// Cameras and guards looking for the agent, and the capture: the agent freezes, everyone turns to
// it, the alarm flashes four times and the run ends.

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Numbers.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "kit/CommonFunction.h"
#include "stage/EnemyCamObject.h"
#include "stage/EnemyObject.h"
#include "stage/PlayerSprite.h"
#include "stage/StageHost.h"
#include "stage/StageLayer.h"
#include "stage/StageLists.h"
#include "stage/definition/StageGeometry.h"

namespace game {

namespace {

using stagelists::forEach;

constexpr engine::Color3B kRed(255, 0, 0);
constexpr engine::Color3B kYellow(255, 255, 0);

} // namespace

// Cameras first; the guards look only when no camera saw the agent this frame.
void StageLayer::detect() {
    // The guards' depth order is refreshed further down, so after a capture this early return also
    // leaves their order as it stood.
    PlayerSprite* agent = getPlayerSprite();
    if (isFound || !agent) {
        return;
    }
    const float a = CommonFunction::getAdjustRateFill();
    // update() calls this before it moves the agent, so sightings are tested against where the
    // agent stood before this frame's step.
    const engine::Point at = agent->getPosition();
    bool seen = false;
    // The loop does not stop at the first hit: each camera that sees the agent turns its sector
    // red and calls find(). A sector that misses keeps the colour it had.
    forEach<EnemyCamObject>(cameras, [&](EnemyCamObject* camera) {
        engine::Sprite* sector = camera->getCircleSprite();
        if (sector && stagedef::cameraSees(camera->getPosition(), sector->getRotation(), at, a)) {
            sector->setColor(kRed);
            seen = true;
            find();
        }
    });
    if (seen || isFound) {
        return;
    }
    forEach<EnemyObject>(enemies, [&](EnemyObject* guard) {
        // A guard lower on the screen gets a higher order and is drawn in front: y 250.5 gives
        // 99749. update() sorts the agent by the same formula and limitByBoxes() sorts the boxes
        // from the same base, so the three must change together.
        reorderChild(guard, engine::truncateToInt32(100000 - guard->getPositionY()));
        const bool sees = stagedef::guardSees(guard->getPosition(), guard->getRotation(), at, a);
        if (engine::Sprite* sector = guard->getSectorSprite()) {
            // Yellow is set again on each look that misses. A red sector stays red after the
            // capture because isFound ends later looks at the top.
            sector->setColor(sees ? kRed : kYellow);
        }
        if (sees) {
            find();
        }
    });
}

// A second sighting in the same frame starts a second alarm, but the agent is stopped and marked once.
void StageLayer::find() {
    PlayerSprite* agent = getPlayerSprite();
    if (!agent) {
        return;
    }
    // update() reads isFound to hold the agent in place, and the flag keeps this block to the
    // first sighting.
    if (!isFound) {
        isFound = true;
        agent->stopAllActions();
    }
    if (StageHost* tower = host()) {
        tower->resetIsGameRunning();
    }
    const engine::Point at = agent->getPosition();
    // The tag lookup keeps a second sighting from adding another effect while the first is still
    // shown. update() finds the effect by the same tag to keep it on the agent, with the same half
    // turn.
    if (!getChildByTag(kCaptureEffectTag)) {
        if (engine::Sprite* effect = engine::Sprite::createWithSpriteFrameName("main_player_ef.png")) {
            effect->setScale(CommonFunction::getScaleRateFill());
            effect->setAnchorPoint({0.5096154f, 0.1525424f});
            effect->setPosition(at);
            effect->setRotation(agent->getRotation() + 180);
            addChild(effect, kCaptureEffectTag, kCaptureEffectTag);
            // Held for 0.2 s and faded for 0.1 s, the effect removes itself after 0.3 s.
            effect->runAction(engine::Sequence::create({
                engine::DelayTime::create(0.2f),
                engine::FadeOut::create(0.1f),
                engine::CallFuncN::create([this](engine::Node* node) { nodeRemoveFromParentAndCleanup(node); }),
            }));
        }
    }
    forEach<EnemyObject>(enemies, [&](EnemyObject* guard) {
        guard->stopAllActions();
        guard->stopRollingAnimation();
        // A guard turns as a whole, since guardSees() is given its own rotation; its patrol has to
        // be stopped first or both would steer it.
        guard->runAction(engine::RotateTo::create(0.2f, static_cast<float>(stagedef::facingToward(guard->getPosition(), at))));
        if (engine::Sprite* sector = guard->getSectorSprite()) {
            sector->runAction(engine::ScaleTo::create(0.2f, 2));
        }
    });
    forEach<EnemyCamObject>(cameras, [&](EnemyCamObject* camera) {
        camera->stopAllActions();
        if (engine::Sprite* sector = camera->getCircleSprite()) {
            // A camera looks along its sector's rotation, so the sector is what turns here, and
            // its sweep is stopped as well as the camera's own actions.
            sector->stopAllActions();
            sector->runAction(
                engine::RotateTo::create(0.2f, static_cast<float>(stagedef::facingToward(camera->getPosition(), at))));
        }
    });
    // Flashes start at 0, 0.6, 1.2 and 1.8 s, and gameEnd() is called at 2.0 s. The sequence runs
    // on the layer itself, so followAgent() sees a running action and holds its opening pan
    // meanwhile.
    runAction(engine::Sequence::create({
        engine::Repeat::create(engine::Sequence::create({engine::CallFunc::create([this] { playerFindEffect(); }),
                                                         engine::DelayTime::create(0.6f)}),
                               3),
        engine::CallFunc::create([this] { playerFindEffect2(); }),
        engine::DelayTime::create(0.2f),
        engine::CallFunc::create([this] {
            if (StageHost* tower = host()) {
                tower->gameEnd();
            }
        }),
    }));
}

void StageLayer::playerFindEffect() { addAlarmFlash(false); }

void StageLayer::playerFindEffect2() { addAlarmFlash(true); }

// The alarm and a red flash over the whole room; the last one stays.
void StageLayer::addAlarmFlash(bool lasting) {
    CommonFunction::myEffectPlayWithFile("SE_Alarm.mp3");
    const engine::Rect room = boundingBox();
    engine::LayerColor* flash = engine::LayerColor::create({kRed, 64}, room.size.width, room.size.height);
    addChild(flash, kAlarmFlashZ);
    // This flash has no removal step: it rises from opacity 64 to 128 in 0.3 s and remains on the
    // layer.
    if (lasting) {
        flash->runAction(engine::FadeTo::create(0.3f, 128));
        return;
    }
    // Up and down again takes 0.6 s, the same as the delay between alarms in find(), so one flash
    // ends as the next begins.
    flash->runAction(engine::Sequence::create({
        engine::FadeTo::create(0.3f, 128),
        engine::FadeTo::create(0.3f, 64),
        engine::CallFuncN::create([this](engine::Node* node) { nodeRemoveFromParentAndCleanup(node); }),
    }));
}

} // namespace game
