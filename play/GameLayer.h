// GameLayer: the tower of rooms of one run (the stage sequencer).
#pragma once

#include "engine/scene/Layer.h"
#include "play/InputLayer.h"
#include "stage/StageHost.h"

namespace engine {
class Array;
}

namespace game {

class StageLayer;

/// The tower of rooms of one run: it builds the room the run begins in, starts each room on the first
/// tilt, keeps the run clock while a room is in play, saves the progress after every cleared room,
/// stacks the next room on top and scrolls it in, discards the rooms that scrolled away, plays the
/// ending after the last room, and hands the end of the run to the run screen it stands on (when
/// there is one).
class GameLayer : public engine::Layer, public StageHost, public TouchStatusReceiver {
public:
    static constexpr int kRoomCount = 15;
    static constexpr int kInputLayerTag = 100;
    static constexpr int kStartSpriteTag = 100001;
    static constexpr int kEndingOverlayZ = 100002;
    static constexpr int kCongratulationZ = 100003;
    /// Posted when a room of the run cannot be built (the run ends as lost); its object is an
    /// engine::String holding the room's number.
    static constexpr const char* kRoomNotBuiltNotification = "pim_room_not_built";

    /// The tower of a new run (room 1) or of the saved run continued, autoreleased; null when the
    /// layer cannot be made.
    static GameLayer* createWithContinue(bool continueRun);
    /// The tower of a run that begins in room `stageId` with the clock at 0, as if the rooms before it
    /// had been cleared (the room sandbox, tools); nothing saved is read. Autoreleased, or null.
    static GameLayer* createFromStage(int stageId);
    ~GameLayer() override;

    bool initWithContinue(bool continueRun);
    bool initFromStage(int stageId);
    /// The first touch: the prompt to tilt shows and the accelerometer comes on.
    void gameStart();
    /// Turns the tower's accelerometer on or off: the one switch of the tilt sensor in a run.
    void switchAccelerometer(bool on);
    void onAccelerometer(const engine::Acceleration* acceleration) override;
    void update(float dt) override;
    void onEnter() override;
    /// Builds room `id` and stacks it on top of the tower; false (the run ends as lost) when the
    /// room cannot be built.
    bool createStage(int id);
    void manageStageLayer(StageLayer* room);
    void gameClear();
    void setEndingAnimation();
    void playSECongra();
    void gameComplete();
    /// Touches are reported but change nothing in the run, paused or not.
    void touchStatusDidChanged(_TouchStatus status) override;

    // What the rooms ask of the tower.
    bool getIsGameRunning() override { return isGameRunning; }
    void setIsGameRunning() override { isGameRunning = true; }
    void resetIsGameRunning() override { isGameRunning = false; }
    void scrollStage(float y) override;
    /// The height of the game scene's time and room labels at the window's top.
    float getTopInset() override;
    void standByNextStage() override;
    void gameEnd() override;

    /// The touch input layer (tag 100), or null.
    engine::Layer* getInputLayer() const;
    /// The rooms of the tower, oldest first.
    engine::Array* getStageLayers() const { return stageLayers; }
    int getCurrentStageId() const { return currentStageId; }
    float getElapsedTime() const { return elapsedTime; }

private:
    /// Builds the first room, the input layer and the clock of a run from `stageId` at `time`.
    bool beginRun(int stageId, float time);
    void stackStage(StageLayer* room);
    static float columnLeft(const engine::Node* room);
    void endWithoutRoom(int id);
    void saveProgress();
    void saveFinishedRun();
    /// The run is over: no agent of the tower makes a sound any more.
    void silenceAgents();

    engine::Array* stageLayers = nullptr;
    int currentStageId = 1;
    float elapsedTime = 0;
    bool isGameRunning = false;
    bool firstViewPlaced = false;
};

} // namespace game
