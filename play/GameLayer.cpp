#include "play/GameLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/Ease.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/director/Acceleration.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/director/NotificationCenter.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "kit/CommonFunction.h"
#include "play/MainStartSprite.h"
#include "play/RunScreen.h"
#include "save/GameRecords.h"
#include "stage/PlayerSprite.h"
#include "stage/StageLayer.h"

namespace game {

namespace {

constexpr const char* kLogTag = "PLAY";

engine::Size window() { return engine::Director::instance().getWinSize(); }

} // namespace

GameLayer* GameLayer::createWithContinue(bool continueRun) {
    return engine::createAutoreleased<GameLayer>(&GameLayer::initWithContinue, continueRun);
}

GameLayer::~GameLayer() {
    if (stageLayers) {
        stageLayers->release();
    }
}

GameLayer* GameLayer::createFromStage(int stageId) {
    return engine::createAutoreleased<GameLayer>(&GameLayer::initFromStage, stageId);
}

bool GameLayer::initWithContinue(bool continueRun) {
    int stageId = 1;
    float time = 0;
    if (continueRun) {
        // A saved room outside 0 to 14 (a damaged store) starts the run afresh.
        const int cleared = GameRecords::getClearRoomNumber();
        if (cleared >= 0 && cleared < kRoomCount) {
            stageId = cleared + 1;
            time = GameRecords::getClearedTime();
        }
    }
    return beginRun(stageId, time);
}

bool GameLayer::initFromStage(int stageId) {
    return beginRun(stageId, 0);
}

bool GameLayer::beginRun(int stageId, float time) {
    stageLayers = engine::Array::create();
    stageLayers->retain();
    if (!Layer::init()) {
        return false;
    }
    currentStageId = stageId;
    elapsedTime = time;
    isGameRunning = false;
    const bool built = createStage(currentStageId);
    if (InputLayer* input = InputLayer::create()) {
        addChild(input, kInputLayerTag, kInputLayerTag);
        input->setTouchEnabled(true);
    }
    scheduleUpdate();
    if (!built) {
        // Without a room there is nothing to play: the run ends as lost on the first frame.
        scheduleOnce([this](float) { gameEnd(); }, 0, "noRoom");
    }
    return true;
}

bool GameLayer::createStage(int id) {
    StageLayer* room = StageLayer::createWithStageID(id);
    if (!room) {
        endWithoutRoom(id);
        return false;
    }
    stackStage(room);
    return true;
}

// The left edge of a room centred in the window (0 where the room is as wide as the window).
float GameLayer::columnLeft(const engine::Node* room) { return (window().width - room->getContentSize().width) / 2; }

// The first room stands above the banner strip; each next one directly on top of the last.
void GameLayer::stackStage(StageLayer* room) {
    engine::Point at(columnLeft(room), CommonFunction::getAdHeight());
    if (stageLayers->count() > 0) {
        const engine::Rect top =
            stageLayers->objectAtIndexAs<engine::Node>(stageLayers->count() - 1)->boundingBox();
        at = {top.getMinX(), top.getMaxY()};
    }
    room->setPosition(at);
    room->startPlayerAnimation();
    addChild(room, 1);
    stageLayers->addObject(room);
    engine::log(engine::LogPriority::Info, kLogTag, "room %d stands on the tower", room->getStageId());
}

// The first room's view is chosen once the tower stands in its run screen, whose labels it keeps
// the door clear of.
void GameLayer::onEnter() {
    Layer::onEnter();
    if (firstViewPlaced || stageLayers->count() != 1) {
        return;
    }
    firstViewPlaced = true;
    auto* room = stageLayers->objectAtIndexAs<StageLayer>(0);
    if (!room->getIsStarted()) {
        room->setPositionY(CommonFunction::getAdHeight() + room->placeStartView());
    }
}

void GameLayer::endWithoutRoom(int id) {
    engine::log(engine::LogPriority::Error, kLogTag, "room %d cannot be built; the run ends as lost", id);
    engine::NotificationCenter::instance().postNotification(kRoomNotBuiltNotification,
                                                            engine::String::createWithFormat("%d", id));
}

void GameLayer::switchAccelerometer(bool on) {
    if (isAccelerometerEnabled() != on) {
        setAccelerometerEnabled(on);
    }
}

void GameLayer::gameStart() {
    switchAccelerometer(true);
    MainStartSprite* prompt = MainStartSprite::create();
    if (!prompt) {
        return;
    }
    const engine::Size w = window();
    prompt->setScale(CommonFunction::getScaleRateFill());
    prompt->setAnchorPoint({0.5f, 0.5f});
    prompt->setPosition(w.width / 2, w.height * 0.6f);
    addChild(prompt, kStartSpriteTag, kStartSpriteTag);
}

// The threshold only decides when a waiting room starts: a started room gets every sample, by
// value, and steps by the latest one.
void GameLayer::onAccelerometer(const engine::Acceleration* acceleration) {
    if (stageLayers->count() == 0 || !acceleration) {
        return;
    }
    auto* room = stageLayers->objectAtIndexAs<StageLayer>(0);
    if (acceleration->y > 0.1f) {
        if (engine::Node* prompt = getChildByTag(kStartSpriteTag)) {
            removeChild(prompt, true);
        }
        if (!room->getIsStarted()) {
            room->stageStart();
        }
    }
    if (room->getIsStarted()) {
        room->setAccelaration(*acceleration);
    }
}

void GameLayer::update(float dt) {
    if (!isGameRunning) {
        return;
    }
    elapsedTime += dt;
    if (RunScreen* screen = RunScreen::of(this)) {
        screen->updateScore(elapsedTime);
    }
}

void GameLayer::scrollStage(float y) {
    for (std::size_t i = 0; i < stageLayers->count(); ++i) {
        engine::Node* room = stageLayers->objectAtIndexAs<engine::Node>(i);
        room->setPosition(columnLeft(room), y);
    }
}

float GameLayer::getTopInset() {
    RunScreen* screen = RunScreen::of(this);
    return screen ? screen->getTopBarHeight() : 0;
}

void GameLayer::standByNextStage() {
    if (currentStageId >= kRoomCount) {
        saveFinishedRun();
        silenceAgents(); // the run is over: the agent still walking out of the last door goes quiet
        CommonFunction::stopAllMyEffects();
        CommonFunction::stopBackPlayMusic();
        gameClear();
        return;
    }
    // The next room is built before anything is saved: a room that cannot be built ends the run as
    // lost and leaves the saved progress as it was.
    StageLayer* next = StageLayer::createWithStageID(currentStageId + 1);
    if (!next) {
        endWithoutRoom(currentStageId + 1);
        gameEnd();
        return;
    }
    saveProgress();
    ++currentStageId;
    stackStage(next);
    if (RunScreen* screen = RunScreen::of(this)) {
        screen->updateScore2(static_cast<float>(currentStageId));
    }
    // The tower comes down until the new room stands where the first room of a run stands, above
    // the banner strip (lower where its door would be under the labels at the top), whatever was
    // left of the old room above the window.
    const float by = CommonFunction::getAdHeight() + next->placeStartView() - next->getPositionY();
    for (std::size_t i = 0; i < stageLayers->count(); ++i) {
        auto* room = stageLayers->objectAtIndexAs<StageLayer>(i);
        room->runAction(engine::Sequence::create({
            engine::MoveBy::create(1.0f, {0, by}),
            engine::CallFunc::create([this, room] { manageStageLayer(room); }),
        }));
    }
}

void GameLayer::silenceAgents() {
    for (std::size_t i = 0; i < stageLayers->count(); ++i) {
        if (PlayerSprite* agent = stageLayers->objectAtIndexAs<StageLayer>(i)->getPlayerSprite()) {
            agent->setFootstepsOn(false);
        }
    }
}

void GameLayer::saveProgress() { GameRecords::saveClearedRoom(currentStageId, elapsedTime); }

void GameLayer::saveFinishedRun() {
    RunScreen* screen = RunScreen::of(this);
    GameRecords::saveClearedTower(elapsedTime, screen ? screen->bestTime() : std::nullopt);
}

void GameLayer::manageStageLayer(StageLayer* room) {
    if (!room || room->getStageId() == currentStageId) {
        return;
    }
    room->retain();
    stageLayers->removeObject(room);
    room->removeFromParentAndCleanup(true);
    room->release();
}

void GameLayer::gameClear() {
    const engine::Size w = window();
    engine::LayerColor* overlay = engine::LayerColor::create({0, 0, 0, 255}, w.width, w.height);
    overlay->setOpacity(0);
    addChild(overlay, kEndingOverlayZ);
    overlay->runAction(engine::Sequence::create({
        engine::FadeTo::create(0.5f, 192),
        engine::CallFunc::create([this] { setEndingAnimation(); }),
    }));
}

// The congratulation drops in from above the window with a bounce; 0.6 s after it lands the run is
// complete.
void GameLayer::setEndingAnimation() {
    engine::Sprite* banner = engine::Sprite::createWithSpriteFrameName("main_congratulation.png");
    const engine::Size w = window();
    if (!banner) {
        gameComplete();
        return;
    }
    banner->setScale(CommonFunction::getScaleRateFill());
    banner->setAnchorPoint({0.5f, 0.5f});
    banner->setPosition(w.width / 2, w.height + banner->boundingBox().size.height);
    addChild(banner, kCongratulationZ);
    banner->runAction(engine::Sequence::create({
        engine::DelayTime::create(0.2f),
        engine::Spawn::create({engine::EaseBounceOut::create(engine::MoveTo::create(1.5f, {w.width / 2, w.height / 2})),
                               engine::CallFunc::create([this] { playSECongra(); })}),
        engine::DelayTime::create(0.6f),
        engine::CallFunc::create([this] { gameComplete(); }),
    }));
}

void GameLayer::playSECongra() { CommonFunction::myEffectPlayWithFile("Jingle_Congratulation.mp3"); }

void GameLayer::gameEnd() {
    silenceAgents();
    switchAccelerometer(false);
    unscheduleUpdate();
    if (RunScreen* screen = RunScreen::of(this)) {
        screen->gameEnd(false);
    }
}

void GameLayer::gameComplete() {
    switchAccelerometer(false);
    unscheduleUpdate();
    if (RunScreen* screen = RunScreen::of(this)) {
        screen->gameEnd(true);
    }
}

void GameLayer::touchStatusDidChanged(_TouchStatus /*status*/) {}

engine::Layer* GameLayer::getInputLayer() const { return dynamic_cast<engine::Layer*>(getChildByTag(kInputLayerTag)); }

} // namespace game
