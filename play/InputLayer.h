// InputLayer: the touches of a run.
#pragma once

#include <cstdint>

#include "engine/scene/GestureLayer.h"

namespace game {

/// The half of the window in which the last classified touch of a run began.
enum _TouchStatus : std::int32_t {
    TouchStatusNone = 0,
    TouchStatusLeft = 1,
    TouchStatusRight = 2,
};

/// What the parent of an input layer (the stage sequencer) receives: the classification of each
/// touch that begins while a run is in progress.
class TouchStatusReceiver {
public:
    virtual ~TouchStatusReceiver() = default;
    virtual void touchStatusDidChanged(_TouchStatus status) = 0;
};

/// The invisible, full-window layer through which touches reach a run. The first touch starts the
/// run (and is not classified); after that every touch that begins is classified by the half of the
/// window it begins in and reported to the parent.
class InputLayer : public engine::GestureLayer {
public:
    /// A new input layer the size of the window, or null (autoreleased).
    static InputLayer* create();
    bool init() override;

    /// Whether a run is in progress. Starts the run when the layer stands on a run screen and the
    /// run has not started yet (and answers false then).
    bool isInGame();
    /// Reports touchStatus to the parent, while a run is in progress.
    void sendTouchStatus();

    _TouchStatus getTouchStatus() const { return touchStatus; }

    void xtTouchesBegan(engine::Point position) override;
    void xtTouchesMoved(engine::Point position) override;
    void xtTouchesEnded(engine::Point position) override;

private:
    _TouchStatus touchStatus = TouchStatusNone;
};

} // namespace game
