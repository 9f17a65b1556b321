#pragma once

#include "engine/base/String.h"
#include "engine/scene/Layer.h"
#include "save/GameMode.h"

/// The layer of the game scene: the screen on which a run is played. There is at most one; other
/// parts reach it through sharedHelloWorldLayer(). It also holds the per-mode records: small static
/// functions that turn a mode and a record into the right saved value.
class HelloWorld : public engine::Layer {
public:
    ~HelloWorld() override;

    /// The one game scene, or null.
    static HelloWorld* sharedHelloWorldLayer();

    /// The stage sequencer (the child with tag 1), or null.
    engine::Layer* getGameLayer() const;
    /// Shows the pause screen and freezes the game: director and music paused.
    void pauseGame();

    /// The run time in seconds, as the time label shows it.
    virtual void updateScore(float seconds);
    /// The room in play, as the room counter shows it.
    virtual void updateScore2(float room);
    /// Ends the run (cleared or lost) once; a second end of the same run changes nothing.
    virtual void gameEnd(bool cleared);
    float getScore() const { return score; }
    float getScore2() const { return score2; }

    virtual _GameMode getGameMode() { return gameMode; }
    virtual engine::Layer* getPauseLayer() { return pauseLayer; }
    virtual bool getIsGameStart() { return isGameStart; }
    virtual void setIsGameStart(bool started) { isGameStart = started; }
    virtual bool getIsGameOver() { return isGameOver; }
    virtual void setIsGameOver(bool over) { isGameOver = over; }

    /// "_sp" for the premium mode, null for any other (autoreleased).
    static engine::String* getResourceSuffix(_GameMode mode);
    /// base + suffix + ".png", or null for a null base (autoreleased).
    static engine::String* getResourceName(_GameMode mode, const char* base);
    /// The same with this scene's own mode.
    engine::String* getResourceName(const char* base);

    static float getBestPoint(_GameMode mode, int index);
    static void setBestPoint(_GameMode mode, int index, float seconds);
    static int getItemCount(_GameMode mode, int index);
    static void setItemCount(_GameMode mode, int index, int count);
    static bool getItemVisibled(_GameMode mode, int index);
    static void setItemVisibled(_GameMode mode, int index, bool visible);
    static int getNextItemIndex(_GameMode mode);
    static void setNextItemIndex(_GameMode mode, int index);

protected:
    static constexpr int kGameLayerTag = 1;
    static constexpr int kPauseMenuTag = 500;

    _GameMode gameMode = GameModeNormal;
    engine::Layer* pauseLayer = nullptr;
    bool isGameStart = false;
    bool isGameOver = false;
    float score = 0;
    float score2 = 0;

    static HelloWorld* sharedInstance;
};
