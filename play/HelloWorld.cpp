#include "play/HelloWorld.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"

HelloWorld* HelloWorld::sharedInstance = nullptr;

HelloWorld::~HelloWorld() {
    if (sharedInstance == this) {
        sharedInstance = nullptr;
    }
    if (pauseLayer) {
        pauseLayer->release();
    }
}

HelloWorld* HelloWorld::sharedHelloWorldLayer() { return sharedInstance; }

engine::Layer* HelloWorld::getGameLayer() const {
    return dynamic_cast<engine::Layer*>(getChildByTag(kGameLayerTag));
}

void HelloWorld::updateScore(float seconds) { score = seconds; }

void HelloWorld::updateScore2(float room) { score2 = room; }

void HelloWorld::gameEnd(bool /*cleared*/) {
    if (isGameOver) {
        return;
    }
    isGameOver = true;
}

void HelloWorld::pauseGame() {
    if (pauseLayer) {
        pauseLayer->setVisible(true);
    }
    if (auto* pauseMenu = dynamic_cast<engine::Menu*>(getChildByTag(kPauseMenuTag))) {
        pauseMenu->setEnabled(false);
        pauseMenu->setTouchEnabled(false);
    }
    engine::Director::instance().pause();
    engine::AudioEngine::instance().pauseBackgroundMusic();
}
