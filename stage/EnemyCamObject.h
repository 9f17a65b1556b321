// EnemyCamObject: a surveillance camera of a room.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

namespace game {

/// A surveillance camera on a side wall: its body stays still while its view sector sweeps between
/// rest and rest + move angle, pausing at each end.
class EnemyCamObject : public engine::Node {
public:
    /// On the left half of the room (body to the right of its position), or the right half.
    static constexpr int kTypeLeft = 1;
    static constexpr int kTypeRight = 2;
    static constexpr int kSectorTag = 2;
    static constexpr int kBodyTag = 3;

    /// A camera that starts its sweep after `startDelay` seconds, autoreleased; null when one of its
    /// frames is missing. Each half of the sweep lasts speed / 360 seconds.
    static EnemyCamObject* createWithType(int type, float startAngle, float moveAngle, float speed, float stopTime,
                                          float startDelay);
    ~EnemyCamObject() override;

    bool initWithType(int type, float startAngle, float moveAngle, float speed, float stopTime, float startDelay);
    /// Starts the endless sweep of the sector.
    void setMoveAnimation();

    /// The body sprite (tag 3).
    engine::Sprite* getSprite();
    /// The view sector (tag 2), whose rotation is where the camera looks.
    engine::Sprite* getCircleSprite();

    float getMoveAngle() const { return moveAngle; }
    float getSpeed() const { return speed; }
    float getStopTime() const { return stopTime; }

private:
    float moveAngle = 0;
    float speed = 0;
    float stopTime = 0;
};

} // namespace game
