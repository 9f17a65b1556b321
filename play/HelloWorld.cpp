/*
 * Runs the screen around one run: it holds the tower of rooms, shows the time and room number, and
 * leads from the first touch through pausing to the result. Building it queues gameTapStart, which
 * lays the waiting overlay; gameStart clears that overlay and wakes the tower and the pause
 * button. The tower then feeds the labels through updateScore and updateScore2, and its end
 * arrives in gameEnd, which a second later passes the last time on through gameOver or gameClear.
 * isGameOver is the latch that lets a run end only once.
 */
#include "play/HelloWorld.h"

#include <algorithm>
#include <initializer_list>

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/IntervalAction.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Numbers.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "kit/CommonFunction.h"
#include "kit/FontNames.h"
#include "kit/HelpCard.h"
#include "kit/MenuButton.h"
#include "kit/ScreenFlow.h"
#include "native/NativeInterface.h"
#include "play/GameLayer.h"
#include "save/GameRecords.h"
#include "save/PrivateUserDefault.h"

namespace game {

namespace {

constexpr const char* kSecondsUnit = "秒";
// Must agree with GameLayer::kRoomCount, since the total on the label is fixed text.
constexpr const char* kRoomsUnit = "/15";
// The keys name the scheduled callbacks, so that gameClear can stop the clock one by the same key
// gameStart used.
constexpr const char* kClockKey = "clockUpdate";
constexpr const char* kUpdateKey = "update";

void playEnterSound() {
    CommonFunction::myEffectPlayWithFile("SE_Enter.mp3");
}

engine::TargetPlatform platform() {
    return CommonFunction::getTargetPlatform();
}

} // namespace

HelloWorld* HelloWorld::sharedInstance = nullptr;

// The scene is returned even when the layer cannot be made; it is then empty, so a non-null result
// does not prove that a run exists.
engine::Scene* HelloWorld::sceneWithGameMode(_GameMode mode, bool continueRun) {
    engine::Scene* scene = engine::Scene::create();
    if (HelloWorld* layer = createWithGameMode(mode, continueRun)) {
        scene->addChild(layer);
    }
    return scene;
}

engine::Scene* HelloWorld::sceneWithStartStage(_GameMode mode, int stageId) {
    engine::Scene* scene = engine::Scene::create();
    if (HelloWorld* layer = engine::createAutoreleased<HelloWorld>(&HelloWorld::initWithStartStage, mode, stageId)) {
        scene->addChild(layer);
    }
    return scene;
}

HelloWorld* HelloWorld::createWithGameMode(_GameMode mode, bool continueRun) {
    return engine::createAutoreleased<HelloWorld>(&HelloWorld::initWithGameMode, mode, continueRun);
}

// A new screen can be built while the old one is still alive. The comparison keeps the old one's
// destruction from wiping out the newer registration.
HelloWorld::~HelloWorld() {
    if (sharedInstance == this) {
        sharedInstance = nullptr;
    }
}

HelloWorld* HelloWorld::sharedHelloWorldLayer() {
    return sharedInstance;
}

// Null when the tower could not be made, so callers test the result. The dynamic_cast also turns a
// missing child into null.
engine::Layer* HelloWorld::getGameLayer() const {
    return dynamic_cast<engine::Layer*>(getChildByTag(kGameLayerTag));
}

// The input layer is a child of the tower, not of this screen, so it is reached through the tower
// and is null without one.
engine::Layer* HelloWorld::getInputLayer() const {
    engine::Layer* stages = getGameLayer();
    return stages ? dynamic_cast<engine::Layer*>(stages->getChildByTag(GameLayer::kInputLayerTag)) : nullptr;
}

engine::Menu* HelloWorld::pauseButtonMenu() const {
    return dynamic_cast<engine::Menu*>(getChildByTag(kPauseMenuTag));
}

bool HelloWorld::initWithGameMode(_GameMode mode, bool continueRun) {
    // Continuing, the sequencer shows the saved time and room on the labels at once.
    return initRun(mode, [continueRun] { return GameLayer::createWithContinue(continueRun); });
}

bool HelloWorld::initWithStartStage(_GameMode mode, int stageId) {
    return initRun(mode, [stageId] { return GameLayer::createFromStage(stageId); });
}

// The tower comes as a function so that it is built only after the base layer and the labels. The
// order matters for the labels: updateScore on a missing label stores the number but shows
// nothing. If makeTower returns null, the screen still counts as built, with the time at 0 and
// room 1 on show.
bool HelloWorld::initRun(_GameMode mode, const std::function<GameLayer*()>& makeTower) {
    if (!engine::Layer::init()) {
        return false;
    }
    sharedInstance = this;
    gameMode = mode;
    score = 0;
    isGameStart = false;
    isGameOver = false;
    buildBackdrop();
    buildScoreFrames();
    buildPauseScreen();
    if (GameLayer* stages = makeTower()) {
        addChild(stages, 1, kGameLayerTag);
        // The tower's clock and room, from the saved run when it is continued.
        updateScore(stages->getElapsedTime());
        // The number is the room now being played, not the rooms cleared: a saved run with 3 rooms
        // cleared continues as "4/15".
        updateScore2(static_cast<float>(stages->getCurrentStageId()));
    }
    // The overlay appears with the first frame in which the scene runs.
    runAction(engine::Sequence::create({engine::CallFunc::create([this] { gameTapStart(); })}));
    return true;
}

// The tower's own wall behind the rooms, covering the window: it shows wherever no room does (above
// the tower on a tall phone, beside its rooms in landscape). Its sheet stays loaded once used.
void HelloWorld::buildBackdrop() {
    constexpr const char* kSheet = "tower_gameimage.plist";
    constexpr const char* kFrame = "main_back_tower.png";
    // A sheet already in the cache is not read again; asking for the frame first would log it
    // missing on the first run screen of every launch.
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);
    engine::Sprite* wall = engine::Sprite::createWithSpriteFrameName(kFrame);
    // The wall is only decoration, so a missing frame leaves the run playable without it.
    if (!wall) {
        return;
    }
    const engine::Size window = engine::Director::instance().getWinSize();
    const engine::Size art = wall->getContentSize();
    if (art.width > 0 && art.height > 0) {
        // The larger ratio covers the window and lets the rest overhang. For a 640 x 1136 window
        // and 640 x 960 art the ratios are 1 and about 1.18; taking 1.18 fills the height and
        // crops the sides, while 1 would leave bare strips.
        wall->setScale(std::max(window.width / art.width, window.height / art.height));
    }
    wall->setPosition(window.width / 2, window.height / 2);
    addChild(wall, 0, kBackdropTag);
}

// Measures from the window's top down to the lowest edge of the score frames, so the margin above
// them is included. With a window 1136 high and a lowest edge at 1060 the result is 76; without
// frames, lowest stays at the top and the result is 0.
float HelloWorld::getTopBarHeight() const {
    const float top = engine::Director::instance().getWinSize().height;
    float lowest = top;
    for (engine::Node* child : getChildren()) {
        if (child->getTag() == kScoreFrameTag) {
            lowest = std::min(lowest, child->boundingBox().getMinY());
        }
    }
    return top - lowest;
}

void HelloWorld::buildScoreFrames() {
    engine::Size window = engine::Director::instance().getWinSize();
    float s = CommonFunction::getScaleRate();
    float a = CommonFunction::getAdjustRate();
    float margin = 10 * a;

    // A box of no size at the right edge stands in for the frame, so the label and the room
    // counter still get a position when the art is missing.
    engine::Rect timeBox(static_cast<float>(0.975 * window.width), window.height - margin, 0, 0);
    float y1 = window.height - margin;
    if (engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("main_frame_score.png")) {
        frame->setScale(s);
        frame->setAnchorPoint(engine::Point(1.0f, 0.5f));
        // Leaves the margin free above the frame: in a window 1136 high, a frame 60 high with a
        // margin of 10 is centred at 1096. The label and the pause button reuse this height to
        // stay in line.
        y1 = window.height - 0.5f * frame->boundingBox().size.height - margin;
        frame->setPosition(static_cast<float>(0.975 * window.width), y1);
        addChild(frame, 7, kScoreFrameTag);
        timeBox = frame->boundingBox();
    }
    scoreLabel = engine::Label::create(
        engine::String::createWithFormat("000.00%s", kSecondsUnit)->getCString(), kFontNames[0], 22 * a);
    scoreLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
    scoreLabel->setPosition(timeBox.getMidX(), y1);
    addChild(scoreLabel.get(), 8, kScoreLabelTag);
    // Replaces the placeholder text at once, so the label starts at zero seconds.
    updateScore(0);

    // The counter sits halfway between the pause button's centre and the time frame; the button's
    // centre is taken in its own unscaled space.
    engine::MenuItemSprite* pause =
        createButton("main_frame_pause.png", s, [this](engine::Ref*) { pauseTouched(); });
    float pauseMidX = pause ? pause->getContentSize().width / 2 : 0;
    engine::Menu* pauseMenuNode = createMenuAt(pause, engine::Point(30 * a, y1));
    addChild(pauseMenuNode, 500, kPauseMenuTag);
    // Touches stay off until gameStart, so the run cannot be paused while the start overlay is
    // waiting.
    pauseMenuNode->setTouchEnabled(false);

    // With a button 80 wide, pauseMidX is 40; if the time frame begins at 400, the counter is
    // centred at 220. Without a button pauseMidX is 0.
    float x2 = (pauseMidX + timeBox.getMinX()) / 2;
    float y2 = y1;
    engine::Rect roomBox(x2, y2, 0, 0);
    if (engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("main_frame_score.png")) {
        frame->setScale(s);
        frame->setAnchorPoint(engine::Point(0.5f, 0.5f));
        y2 = window.height - 0.5f * frame->boundingBox().size.height - margin;
        frame->setPosition(x2, y2);
        // Both frames carry the same tag on purpose of measuring: getTopBarHeight goes through the
        // children and takes the lower of the two.
        addChild(frame, 7, kScoreFrameTag);
        roomBox = frame->boundingBox();
    }
    scoreLabel2 = engine::Label::create(engine::String::createWithFormat("12%s", kRoomsUnit)->getCString(),
                                        kFontNames[0], 22 * a);
    scoreLabel2->setAnchorPoint(engine::Point(0.5f, 0.5f));
    scoreLabel2->setPosition(roomBox.getMidX(), y2);
    addChild(scoreLabel2.get(), 11, kRoomLabelTag);
    updateScore2(1);
}

// Board and buttons are built once under a single hidden layer, so pausing and resuming only have
// to switch that layer's visibility.
void HelloWorld::buildPauseScreen() {
    engine::Size window = engine::Director::instance().getWinSize();
    float s = CommonFunction::getScaleRate();
    float a = CommonFunction::getAdjustRate();
    engine::Layer* screen = engine::Layer::create();
    engine::Point centre(0.5f * window.width, 0.5f * window.height);
    if (engine::Sprite* board = engine::Sprite::createWithSpriteFrameName("main_pause.png")) {
        board->setScale(s);
        board->setPosition(centre);
        screen->addChild(board, 501, kPauseLayerTag);
    }
    engine::Menu* buttons = engine::Menu::create(
        {createButton("main_btn_backgame.png", s, [this](engine::Ref*) { restartTouched(); }),
         createButton("main_btn_backtitle.png", s, [this](engine::Ref*) { titleTouched(); }),
         createButton("main_btn_moreapps.png", s, [this](engine::Ref*) { moreAppsTouched(); })});
    buttons->alignItemsVerticallyWithPadding(15 * a);
    buttons->setPosition(centre);
    screen->addChild(buttons, 501, kPauseLayerTag);
    addChild(screen, 501, kPauseLayerTag);
    pauseLayer = screen;
    screen->setVisible(false);
}

// The advertisement requests and the music belong to entering, not to building, so a screen that
// is made but never shown sends nothing to the host.
void HelloWorld::onEnter() {
    engine::Layer::onEnter();
    NativeInterface::showAd(true);
    NativeInterface::showHouseAd(false);
    NativeInterface::showGenuineAd(false);
    NativeInterface::genuineAdPreparation();
    NativeInterface::showIconAd(0);
    CommonFunction::myBackgroundMusicPlayWithFile("BGM_InGame.mp3", true);
}

void HelloWorld::onExit() {
    engine::Layer::onExit();
}

void HelloWorld::update(float dt) {
    (void)dt;
}

void HelloWorld::clockUpdate(float dt) {
    (void)dt;
}

void HelloWorld::gameTapStart() {
    // The overlay asks for the first touch: a run that has started (or ended) has had it.
    if (isGameStart || isGameOver) {
        return;
    }
    engine::Size window = engine::Director::instance().getWinSize();
    float s = CommonFunction::getScaleRate();
    // Depth 502 lies above the pause button at 500 and the pause screen at 501, so the whole
    // screen is dimmed; the help image at 503 and the prompt at 504 stay bright.
    addChild(engine::LayerColor::create({0, 0, 0, 128}, window.width, window.height), 502, kDimTag);
    // Petals drift down over the dimmed room while the game waits for the first touch, from just
    // under the time and room frames and behind the help image, so they hide no text.
    if (engine::ParticleSystem* petals = engine::ParticleSystem::create("flower_particle2.plist")) {
        // Without a score frame the petals start from the top edge of the window.
        float hudBottom = window.height;
        if (engine::Node* frame = getChildByTag(kScoreFrameTag)) {
            hudBottom = frame->boundingBox().getMinY();
        }
        petals->setScale(s);
        petals->setPosition(window.width / 2, hudBottom);
        addChild(petals, 502, kPetalsTag);
    }
    engine::Sprite* help = createHelpCard();
    engine::Sprite* tap = engine::Sprite::createWithSpriteFrameName("main_taptostart.png");
    // The prompt stands on the help image. Where the two would reach past the top of the window (in
    // landscape), they shrink to fit and are centred together, so the prompt stays in sight.
    float helpHeight = help ? help->getContentSize().height : 0;
    float tapHeight = tap ? tap->getContentSize().height : 0;
    float scale = s;
    float helpY = window.height / 2;
    // Take a window 640 high, a help image of 600, a prompt of 100 and s at 1: 320 + 400 is 720,
    // past the top. The scale becomes 614.4 / 700, about 0.88, and helpY about 276, which leaves
    // 12.8 free above and below the pair. With both images missing the heights are 0 and the test
    // fails, so the division is never by zero.
    if (helpY + (helpHeight / 2 + tapHeight) * scale > window.height) {
        scale = std::min(s, 0.96f * window.height / (helpHeight + tapHeight));
        helpY = (window.height - (helpHeight + tapHeight) * scale) / 2 + helpHeight * scale / 2;
    }
    // Without the help image the prompt's lower edge stands at helpY itself.
    float top = helpY;
    if (help) {
        help->setScale(scale);
        help->setPosition(window.width / 2, helpY);
        addChild(help, 503, kHelpImageTag);
        top = help->boundingBox().getMaxY();
    }
    if (tap) {
        tap->setScale(scale);
        tap->setAnchorPoint(engine::Point(0.5f, 0));
        tap->setPosition(window.width / 2, top);
        addChild(tap, 504, kTapToStartTag);
        // One blink takes three seconds: half a second in, one second shown, half a second out,
        // one second hidden. It repeats until gameStart removes the prompt.
        tap->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::FadeIn::create(0.5f), engine::DelayTime::create(1),
                                      engine::FadeOut::create(0.5f), engine::DelayTime::create(1)})));
    }
}

void HelloWorld::gameStart() {
    for (int tag : {kTapToStartTag, kHelpImageTag, kDimTag}) {
        // Each overlay part may be absent, as its image might not have loaded or gameTapStart
        // might not have run yet.
        if (engine::Node* child = getChildByTag(tag)) {
            removeChild(child, true);
        }
    }
    // The petals stop coming; those still falling leave on their own, behind the pause screen.
    if (auto* petals = dynamic_cast<engine::ParticleSystem*>(getChildByTag(kPetalsTag))) {
        petals->setAutoRemoveOnFinish(true);
        petals->stopSystem();
        reorderChild(petals, kPauseLayerTag - 1);
    }
    constexpr float kFrame = 1.0f / 60;
    schedule([this](float dt) { update(dt); }, kFrame, kUpdateKey);
    schedule([this](float dt) { clockUpdate(dt); }, kFrame, kClockKey);
    // This brings up the tilt prompt and the accelerometer. The run clock still waits, because the
    // tower counts no time until a room marks the game as running.
    if (auto* stages = dynamic_cast<GameLayer*>(getGameLayer())) {
        stages->gameStart();
    }
    if (engine::Menu* menu = pauseButtonMenu()) {
        menu->setTouchEnabled(true);
    }
    // From here on a gameTapStart that is still queued returns without laying the overlay.
    isGameStart = true;
}

// This layer and the tower each hold their own accelerometer setting, so both are switched.
// Setting it only on a change keeps repeated calls from switching it again.
void HelloWorld::switchAccelerometer(bool on) {
    if (isAccelerometerEnabled() != on) {
        setAccelerometerEnabled(on);
    }
    if (auto* stages = dynamic_cast<GameLayer*>(getGameLayer())) {
        stages->switchAccelerometer(on);
    }
}

// The tower calls this each frame while a room is in play. The value kept in score is also the
// time that goes to the result screen, the leaderboard and the best times, so it must be stored
// even when there is no label.
void HelloWorld::updateScore(float seconds) {
    score = seconds;
    if (scoreLabel) {
        // Two decimals are shown, rounded by the format: 83.456 appears as 83.46.
        scoreLabel->setString(
            engine::String::createWithFormat("%0.02f%s", static_cast<double>(score), kSecondsUnit)
                ->getCString());
    }
}

void HelloWorld::updateScore2(float room) {
    score2 = room;
    if (scoreLabel2) {
        // The room number arrives as a float and is cut to a whole number: 4.0 gives "4/15".
        scoreLabel2->setString(
            engine::String::createWithFormat("%d%s", engine::truncateToInt32(score2), kRoomsUnit)
                ->getCString());
    }
}

// The running effects are paused before the button sound starts; the other way round the button
// sound would be paused with them.
void HelloWorld::pauseTouched() {
    engine::AudioEngine::instance().pauseAllEffects();
    playEnterSound();
    pauseGame();
}

// Running effects are left to the caller, as pauseTouched shows. The button is switched off so
// that a second tap cannot pause a paused game, and restartTouched has to switch it on again.
void HelloWorld::pauseGame() {
    if (pauseLayer) {
        pauseLayer->setVisible(true);
    }
    if (engine::Menu* menu = pauseButtonMenu()) {
        menu->setEnabled(false);
        menu->setTouchEnabled(false);
    }
    engine::Director::instance().pause();
    engine::AudioEngine::instance().pauseBackgroundMusic();
}

void HelloWorld::restartTouched() {
    playEnterSound();
    engine::Director::instance().resume();
    engine::AudioEngine::instance().resumeAllEffects();
    // The music comes back only if the player's sound setting is on; the button may have paused a
    // game whose music is meant to stay silent.
    if (PrivateUserDefault::getSound()) {
        engine::AudioEngine::instance().resumeBackgroundMusic();
    }
    if (pauseLayer) {
        pauseLayer->setVisible(false);
    }
    engine::Menu* menu = pauseButtonMenu();
    if (menu) {
        menu->setEnabled(true);
    }
    if (engine::Layer* input = getInputLayer()) {
        input->setTouchEnabled(true);
    }
    if (menu) {
        menu->setTouchEnabled(true);
    }
}

void HelloWorld::titleTouched() {
    playEnterSound();
    // Drops a result that gameEnd may have queued, so it cannot appear after the player chose the
    // title. Setting isGameOver then makes a later gameEnd from the tower return at once.
    stopAllActions();
    isGameOver = true;
    // Resumed first, or the fade would stand still.
    engine::Director::instance().resume();
    if (ScreenFlow* flow = ScreenFlow::current()) {
        flow->showTitle();
    }
}

void HelloWorld::moreAppsTouched() {
    playEnterSound();
    if (platform() == engine::TargetPlatform::Android) {
        NativeInterface::showGameFeat();
    }
}

// The tower calls this with false for a lost run and true after the ending animation. The first
// call wins, and later ones return before touching anything.
void HelloWorld::gameEnd(bool cleared) {
    if (isGameOver) {
        return;
    }
    isGameOver = true;
    if (ScreenFlow* flow = ScreenFlow::current()) {
        flow->prepareResult(); // the result screen follows in a second
    }
    // With the button and the input layer off, nothing can pause or steer the run during the
    // second before the result.
    if (engine::Menu* menu = pauseButtonMenu()) {
        menu->setEnabled(false);
    }
    if (engine::Layer* input = getInputLayer()) {
        input->setTouchEnabled(false);
    }
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    if (audio.isBackgroundMusicPlaying()) {
        audio.stopBackgroundMusic();
    }
    // The outcome is captured now and used after the delay. The action belongs to this layer, so
    // titleTouched can still cancel it through stopAllActions.
    runAction(
        engine::Sequence::create({engine::DelayTime::create(1), engine::CallFunc::create([this, cleared] {
                                      if (cleared) {
                                          gameClear();
                                      } else {
                                          gameOver();
                                      }
                                  })}));
}

// A lost run hands over the time last shown, with false to mark it as not cleared.
void HelloWorld::gameOver() {
    if (ScreenFlow* flow = ScreenFlow::current()) {
        flow->showResult(gameMode, score, false);
    }
}

// Repeats the switching off that gameEnd does, so the end state holds however this method is
// reached. The time is reported before the result screen is asked for.
void HelloWorld::gameClear() {
    engine::AudioEngine::instance().stopAllEffects();
    unschedule(kClockKey);
    isGameOver = true;
    if (engine::Menu* menu = pauseButtonMenu()) {
        menu->setTouchEnabled(false);
    }
    if (engine::Layer* input = getInputLayer()) {
        input->setTouchEnabled(false);
    }
    engine::TargetPlatform target = platform();
    if (target == engine::TargetPlatform::Android) {
        // The hundredths the result screen shows, rounded as it rounds them, so the leaderboard and
        // the player agree; a time beyond the range of the report (a damaged save) is clamped.
        NativeInterface::reportScoreAndroid(CommonFunction::getShownHundredths(score));
    }
    // The time went among the best times when the tower's last door was passed (GameLayer).
    if (ScreenFlow* flow = ScreenFlow::current()) {
        flow->showResult(gameMode, score, true);
    }
}

// Pairs the mode with the time last shown. On other platforms it is empty, and GameLayer then
// records the cleared tower without a best time.
std::optional<GameRecords::BestTime> HelloWorld::bestTime() {
    const engine::TargetPlatform target = platform();
    if (target != engine::TargetPlatform::Android && target != engine::TargetPlatform::IPhone &&
        target != engine::TargetPlatform::IPad) {
        return std::nullopt;
    }
    return GameRecords::BestTime{gameMode, score};
}

engine::String* HelloWorld::getResourceSuffix(_GameMode mode) {
    return mode == GameModePremium ? engine::String::create("_sp") : nullptr;
}

engine::String* HelloWorld::getResourceName(_GameMode mode, const char* base) {
    engine::String* suffix = getResourceSuffix(mode);
    if (!base) {
        return nullptr;
    }
    if (suffix) {
        return engine::String::createWithFormat("%s%s.png", base, suffix->getCString());
    }
    return engine::String::createWithFormat("%s.png", base);
}

engine::String* HelloWorld::getResourceName(const char* base) {
    return getResourceName(getGameMode(), base);
}

} // namespace game
