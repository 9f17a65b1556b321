// EnemyObject: a patrolling guard of a room.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

namespace game {

/// The direction of a guard's first patrol leg.
enum _DirectionType : int {
    DirectionTypeRight = 1,
    DirectionTypeLeft = 2,
    DirectionTypeUp = 3,
    DirectionTypeDown = 4,
};

/// A guard that patrols back and forth along a straight line: it walks a leg, stops its rolling,
/// waits, turns about in half a second and walks back, for ever. Its view sector turns with it.
class EnemyObject : public engine::Node {
public:
    static constexpr int kSectorTag = 1;
    static constexpr int kBodyTag = 2;

    /// A guard waiting `startDelay` seconds before its first leg, autoreleased; null when one of its
    /// frames is missing. Distance and speed are in screen units.
    static EnemyObject* createWithType(_DirectionType direction, float distance, float speed, float stopTime,
                                       float startDelay);
    ~EnemyObject() override;

    bool initWithType(_DirectionType direction, float distance, float speed, float stopTime, float startDelay);
    /// Starts the first leg in the guard's direction; nothing for a direction outside 1 to 4.
    void setRockAnimation();
    void moveRightAnimation();
    void moveLeftAnimation();
    void moveUpAnimation();
    void moveDownAnimation();
    void RightRollingAnimation();
    void LeftRollingAnimation();
    void UpRollingAnimation();
    void DownRollingAnimation();
    /// Stops the rolling animation last started (its tag is kept).
    void stopRollingAnimation();

    /// The body sprite (tag 2).
    engine::Sprite* getSprite();
    /// The view sector (tag 1).
    engine::Sprite* getSectorSprite();

    float getDistance() const { return distance; }
    float getSpeed() const { return speed; }
    float getStopTime() const { return stopTime; }
    _DirectionType getDirection() const { return direction; }

private:
    void runLeg(void (EnemyObject::*rolling)(), engine::Point delta, void (EnemyObject::*next)());
    void roll(int tag, bool forward);

    int rollingTag = 0;
    float distance = 0;
    float speed = 0;
    float stopTime = 0;
    _DirectionType direction = DirectionTypeRight;
};

} // namespace game
