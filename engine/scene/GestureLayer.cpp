/*
 * Recognises taps, double taps, long taps and swipes from a single touch. onTouchesBegan records
 * where and when it started, onTouchesMoved notes whether it strayed, and onTouchesEnded hands it
 * to recogniseEnd; the long tap alone is found by update, while the finger is still down. Times
 * are differences of clock_, which only update advances, so they have the resolution of a frame.
 */
#include "engine/scene/GestureLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/scene/Touch.h"

namespace engine {

GestureLayer* GestureLayer::create() {
    return createAutoreleased<GestureLayer>(&GestureLayer::init);
}

bool GestureLayer::init() {
    return Layer::init();
}

float GestureLayer::scaledDistance(float designPoints) {
    Size window = Director::instance().getWinSize();
    float shorter = std::min(window.width, window.height);
    // On a 640 by 960 window a slop of 10 becomes 20; while the window has no size the distance
    // stays unscaled.
    return shorter > 0 ? designPoints * shorter / 320 : designPoints;
}

void GestureLayer::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
}

void GestureLayer::onExit() {
    unscheduleUpdate();
    down_ = false;
    Layer::onExit();
}

void GestureLayer::update(float dt) {
    clock_ += dt;
    if (down_ && !movedAway_ && !longTapDelivered_ && clock_ - startTime_ >= kLongTapSeconds) {
        longTapDelivered_ = true;
        xtLongTapGesture(last_);
    }
}

Point GestureLayer::toLayer(const std::vector<Touch*>& touches) const {
    return convertToNodeSpace(touches.front()->getLocation());
}

void GestureLayer::onTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty()) {
        return;
    }
    Point position = toLayer(touches);
    down_ = true;
    longTapDelivered_ = false;
    movedAway_ = false;
    start_ = last_ = position;
    startTime_ = clock_;
    xtTouchesBegan(position);
}

void GestureLayer::onTouchesMoved(const std::vector<Touch*>& touches) {
    if (touches.empty()) {
        return;
    }
    Point position = toLayer(touches);
    if (down_) {
        last_ = position;
        // Stays set for the rest of the touch, so a finger that strays and comes back gives
        // neither a tap nor a long tap.
        movedAway_ = movedAway_ || position.distance(start_) > scaledDistance(kTapSlop);
    }
    xtTouchesMoved(position);
}

void GestureLayer::onTouchesEnded(const std::vector<Touch*>& touches) {
    if (touches.empty()) {
        return;
    }
    Point position = toLayer(touches);
    // The call-backs may remove the layer.
    RefPtr<GestureLayer> keep(this);
    // Read before down_ is cleared. After a cancel it is false, and the end is reported without a
    // gesture.
    bool wasDown = down_;
    down_ = false;
    xtTouchesEnded(position);
    if (wasDown) {
        recogniseEnd(position);
    }
}

void GestureLayer::onTouchesCancelled(const std::vector<Touch*>& touches) {
    (void)touches;
    down_ = false;
}

void GestureLayer::recogniseEnd(Point position) {
    double held = clock_ - startTime_;
    Point travel = position - start_;
    float distance = travel.length();
    if (longTapDelivered_) {
        return;
    }
    if (distance >= scaledDistance(kSwipeMinDistance) && held <= kSwipeMaxSeconds) {
        hasLastTap_ = false;
        // Travel of (-60, 20) in 0.25 s gives Left, a distance of about 63 and a speed of about
        // 253. Equal axes count as horizontal.
        SwipeDirection direction = std::fabs(travel.x) >= std::fabs(travel.y)
                                       ? (travel.x < 0 ? SwipeDirection::Left : SwipeDirection::Right)
                                       : (travel.y < 0 ? SwipeDirection::Down : SwipeDirection::Up);
        float speed = held > 0 ? static_cast<float>(distance / held) : 0;
        xtSwipeGesture(direction, distance, speed);
        return;
    }
    if (movedAway_ || distance > scaledDistance(kTapSlop)) {
        return;
    }
    bool doubleTap = hasLastTap_ && clock_ - lastTapTime_ <= kDoubleTapSeconds &&
                     position.distance(lastTap_) <= scaledDistance(kDoubleTapSlop);
    if (doubleTap) {
        // Forgetting the earlier tap makes a quick third one count as a single tap again.
        hasLastTap_ = false;
        xtDoubleTapGesture(position);
        return;
    }
    hasLastTap_ = true;
    lastTap_ = position;
    lastTapTime_ = clock_;
    xtTapGesture(position);
}

} // namespace engine
