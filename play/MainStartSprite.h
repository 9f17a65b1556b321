// MainStartSprite: the prompt to tilt the device.
#pragma once

#include "engine/scene/Sprite.h"

namespace game {

/// The prompt to tilt the device: two frames, 0.8 s each, until the tower removes it.
class MainStartSprite : public engine::Sprite {
public:
    /// The animated prompt, autoreleased; null when its first frame is missing.
    static MainStartSprite* create();
    ~MainStartSprite() override = default;

    bool init() override;
    /// Starts the endless two-frame animation.
    void startAction();
};

} // namespace game
