#pragma once

#include <vector>

#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

struct Acceleration;
class Touch;

/// A window-sized node that can receive input while it is in the running scene: touches (as sets
/// of the touches no menu claimed), accelerometer samples and the back and menu keys.
class Layer : public Node, public TouchesHandler {
public:
    /// A new layer the size of the window, autoreleased.
    static Layer* create();
    bool init() override;
    ~Layer() override;

    /// Whether the layer receives touches (while it is running).
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Whether onAccelerometer receives every sample (while it is running).
    void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    /// Whether onKeyBack and onKeyMenu receive the keys (while it is running).
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

    void onTouchesBegan(const std::vector<Touch*>& touches) override;
    void onTouchesMoved(const std::vector<Touch*>& touches) override;
    void onTouchesEnded(const std::vector<Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<Touch*>& touches) override;

    /// The latest sample. The record is the director's one record, refreshed in place with every
    /// sample: it may be kept, and always holds the latest values.
    virtual void onAccelerometer(const Acceleration* acceleration);
    virtual void onKeyBack();
    virtual void onKeyMenu();

protected:
    /// Adds this layer to the touch dispatcher; menus override it to claim single touches.
    virtual void registerWithTouchDispatcher();
    void unregisterFromTouchDispatcher();

private:
    bool touchEnabled_ = false;
    bool accelerometerEnabled_ = false;
    bool keypadEnabled_ = false;
};

} // namespace engine
