#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {

/// Which way a swipe went, by its longer axis.
enum class SwipeDirection { Left, Right, Up, Down };

/// A layer that turns the touch events it receives into single-point call-backs and simple
/// gestures. Of each began, moved and ended event it takes the first touch, converts its location
/// into the layer's space and calls xtTouchesBegan, xtTouchesMoved or xtTouchesEnded. The same
/// point feeds the gesture recogniser, whose call-backs do nothing unless a subclass overrides them:
///
/// - tap: the finger lifts within kTapSlop of where it went down, before kLongTapSeconds;
/// - double tap: a tap that ends within kDoubleTapSeconds of the previous tap's end and within
///   kDoubleTapSlop of it; it is delivered instead of a second tap;
/// - long tap: the finger stays down within kTapSlop for kLongTapSeconds (delivered while it is
///   still down, once; that touch then gives no tap);
/// - swipe: the finger lifts at least kSwipeMinDistance from where it went down, within
///   kSwipeMaxSeconds.
///
/// Distances are points of a 320-point-wide phone, scaled by the shorter window side / 320, so a
/// gesture takes the same share of any screen. Times run with the layer's per-frame update, so they
/// stop while the director is paused. A cancelled touch ends the gesture without a call-back.
class GestureLayer : public Layer {
public:
    static constexpr float kTapSlop = 10;
    static constexpr float kDoubleTapSlop = 30;
    static constexpr float kSwipeMinDistance = 40;
    static constexpr float kLongTapSeconds = 0.5f;
    static constexpr float kDoubleTapSeconds = 0.3f;
    static constexpr float kSwipeMaxSeconds = 0.5f;

    /// A new gesture layer the size of the window, autoreleased.
    static GestureLayer* create();
    bool init() override;

    /// A design distance in points of this window (see the class comment).
    static float scaledDistance(float designPoints);

    /// The first touch of an event began, moved or ended, at a point in the layer's space.
    virtual void xtTouchesBegan(Point position) { (void)position; }
    virtual void xtTouchesMoved(Point position) { (void)position; }
    virtual void xtTouchesEnded(Point position) { (void)position; }

    /// Gestures, at points in the layer's space.
    virtual void xtTapGesture(Point position) { (void)position; }
    virtual void xtDoubleTapGesture(Point position) { (void)position; }
    virtual void xtLongTapGesture(Point position) { (void)position; }
    /// `distance` in points, `speed` in points a second.
    virtual void xtSwipeGesture(SwipeDirection direction, float distance, float speed) {
        (void)direction;
        (void)distance;
        (void)speed;
    }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void onTouchesBegan(const std::vector<Touch*>& touches) override;
    void onTouchesMoved(const std::vector<Touch*>& touches) override;
    void onTouchesEnded(const std::vector<Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<Touch*>& touches) override;

private:
    Point toLayer(const std::vector<Touch*>& touches) const;
    void recogniseEnd(Point position);

    double clock_ = 0; ///< seconds of updates since the layer entered
    bool down_ = false;
    bool longTapDelivered_ = false;
    bool movedAway_ = false; ///< the finger left the tap slop since it went down
    Point start_;
    Point last_;
    double startTime_ = 0;
    bool hasLastTap_ = false;
    Point lastTap_;
    double lastTapTime_ = 0;
};

} // namespace engine
