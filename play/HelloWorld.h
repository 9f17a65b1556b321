// HelloWorld: the run screen, on which a run is played.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "play/RunScreen.h"
#include "save/GameMode.h"

namespace engine {
class Menu;
class Scene;
} // namespace engine

namespace game {

class GameLayer;

/// The layer of the game scene: the screen on which a run is played, with the time and the room
/// counter, the pause button and pause screen, the tap-to-start overlay, the stage sequencer, and
/// the end of the run. There is at most one (sharedHelloWorldLayer()); the tower and the input
/// layer reach it as the RunScreen they stand on. Its records are GameRecords'.
class HelloWorld : public engine::Layer, public RunScreen {
public:
    /// Tags of the children other code looks up.
    static constexpr int kGameLayerTag = 1;
    static constexpr int kScoreFrameTag = 7;
    static constexpr int kScoreLabelTag = 8;
    static constexpr int kRoomLabelTag = 11;
    static constexpr int kPauseMenuTag = 500;
    static constexpr int kPauseLayerTag = 501;
    static constexpr int kDimTag = 502;
    static constexpr int kHelpImageTag = 503;
    static constexpr int kTapToStartTag = 504;
    static constexpr int kPetalsTag = 505;
    static constexpr int kBackdropTag = 506;

    /// A new scene holding a new game layer for a run of `mode`, a continued one when
    /// `continueRun` (autoreleased).
    static engine::Scene* sceneWithGameMode(_GameMode mode, bool continueRun);
    /// A new game layer, or null when it cannot be initialised (autoreleased).
    static HelloWorld* createWithGameMode(_GameMode mode, bool continueRun);
    bool initWithGameMode(_GameMode mode, bool continueRun);
    /// A new scene of a run of `mode` that begins in room `stageId` with the clock at 0, as if the
    /// rooms before it had been cleared (the player's room sandbox); nothing saved is read for the
    /// start (autoreleased).
    static engine::Scene* sceneWithStartStage(_GameMode mode, int stageId);
    bool initWithStartStage(_GameMode mode, int stageId);
    ~HelloWorld() override;

    /// The one game scene, or null.
    static HelloWorld* sharedHelloWorldLayer();

    /// The stage sequencer (the child with tag 1), or null.
    engine::Layer* getGameLayer() const;
    /// The stage sequencer's input layer, or null.
    engine::Layer* getInputLayer() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    virtual void clockUpdate(float dt);

    /// Shows the tap-to-start overlay.
    void gameTapStart();
    float getTopBarHeight() const override;
    void gameStart() override;
    void updateScore(float seconds) override;
    void updateScore2(float room) override;
    void gameEnd(bool cleared) override;
    void gameOver();
    void gameClear();
    /// Shows the pause screen and freezes the game: director and music paused.
    void pauseGame() override;
    /// Turns the accelerometer of the screen and of its tower on or off.
    void switchAccelerometer(bool on) override;

    virtual void pauseTouched();
    virtual void restartTouched();
    virtual void titleTouched();
    virtual void moreAppsTouched();

    virtual _GameMode getGameMode() { return gameMode; }
    virtual float getScore() { return score; }
    virtual void setScore(float seconds) { score = seconds; }
    virtual engine::Label* getScoreLabel() { return scoreLabel.get(); }
    virtual void setScoreLabel(engine::Label* label) { scoreLabel = label; }
    virtual float getScore2() { return score2; }
    virtual void setScore2(float room) { score2 = room; }
    virtual engine::Label* getScoreLabel2() { return scoreLabel2.get(); }
    virtual void setScoreLabel2(engine::Label* label) { scoreLabel2 = label; }
    virtual engine::Layer* getPauseLayer() { return pauseLayer.get(); }
    virtual engine::Menu* getPauseMenu() { return pauseMenu; }
    bool getIsGameStart() override { return isGameStart; }
    virtual void setIsGameStart(bool started) { isGameStart = started; }
    bool getIsGameOver() override { return isGameOver; }
    virtual void setIsGameOver(bool over) { isGameOver = over; }

    /// "_sp" for the premium mode, null for any other (autoreleased).
    static engine::String* getResourceSuffix(_GameMode mode);
    /// base + suffix + ".png", or null for a null base (autoreleased).
    static engine::String* getResourceName(_GameMode mode, const char* base);
    /// The same with this scene's own mode.
    engine::String* getResourceName(const char* base);

    /// The run's mode and time, or nothing where the device keeps no best times (only phones and
    /// tablets do).
    std::optional<GameRecords::BestTime> bestTime() override;

private:
    /// Builds the screen around the tower that `makeTower` makes once the labels exist.
    bool initRun(_GameMode mode, const std::function<GameLayer*()>& makeTower);
    void buildBackdrop();
    void buildScoreFrames();
    void buildPauseScreen();
    engine::Menu* pauseButtonMenu() const;

    _GameMode gameMode = GameModeNormal;
    float score = 0;
    engine::RefPtr<engine::Label> scoreLabel;
    float score2 = 0;
    engine::RefPtr<engine::Label> scoreLabel2;
    engine::RefPtr<engine::Layer> pauseLayer;
    engine::Menu* pauseMenu = nullptr;
    bool isGameStart = false;
    bool isGameOver = false;

    static HelloWorld* sharedInstance;
};

} // namespace game
