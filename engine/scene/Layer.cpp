/*
 * Connects a node to the director's input sources. The three setters store a wish in a flag and
 * act on the dispatcher or the director at once only while the layer runs; onEnter and onExit turn
 * the stored flags into registrations and take them back. A flag set before the layer enters the
 * scene therefore takes effect on entry, and one left set across an exit is registered again on
 * the next entry. The input callbacks have empty bodies here, for subclasses to override.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"

namespace engine {

Layer* Layer::create() {
    return createAutoreleased<Layer>(&Layer::init);
}

bool Layer::init() {
    return initWithWindowSize();
}

Layer::~Layer() {
    // A layer leaves the dispatchers on exit; this covers one destroyed while still registered.
    Director& director = Director::instance();
    director.getTouchDispatcher().removeHandlersOf(this);
    director.removeAccelerometerLayer(this);
    director.removeKeypadLayer(this);
}

void Layer::registerWithTouchDispatcher() {
    Director::instance().getTouchDispatcher().addTouchesHandler(this, this);
}

// Not virtual, unlike the registration: a Menu registers a claiming handler instead and is still
// taken out by this same call.
void Layer::unregisterFromTouchDispatcher() {
    Director::instance().getTouchDispatcher().removeHandlersOf(this);
}

void Layer::setTouchEnabled(bool enabled) {
    // Without this return a repeated call on a running layer would register it a second time.
    if (touchEnabled_ == enabled) {
        return;
    }
    touchEnabled_ = enabled;
    if (isRunning()) {
        if (enabled) {
            registerWithTouchDispatcher();
        } else {
            unregisterFromTouchDispatcher();
        }
    }
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (accelerometerEnabled_ == enabled) {
        return;
    }
    accelerometerEnabled_ = enabled;
    if (isRunning()) {
        if (enabled) {
            Director::instance().addAccelerometerLayer(this);
        } else {
            Director::instance().removeAccelerometerLayer(this);
        }
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) {
        return;
    }
    keypadEnabled_ = enabled;
    if (isRunning()) {
        if (enabled) {
            Director::instance().addKeypadLayer(this);
        } else {
            Director::instance().removeKeypadLayer(this);
        }
    }
}

// The flags are read before Node::onEnter marks the layer as running. A setter called later, from
// a child's onEnter, finds it running and registers at once, so nothing is registered twice.
void Layer::onEnter() {
    Director& director = Director::instance();
    if (touchEnabled_) {
        registerWithTouchDispatcher();
    }
    if (accelerometerEnabled_) {
        director.addAccelerometerLayer(this);
    }
    if (keypadEnabled_) {
        director.addKeypadLayer(this);
    }
    Node::onEnter();
}

void Layer::onExit() {
    Director& director = Director::instance();
    if (touchEnabled_) {
        unregisterFromTouchDispatcher();
    }
    if (accelerometerEnabled_) {
        director.removeAccelerometerLayer(this);
    }
    if (keypadEnabled_) {
        director.removeKeypadLayer(this);
    }
    Node::onExit();
}

void Layer::onTouchesBegan(const std::vector<Touch*>& touches) {
    (void)touches;
}
void Layer::onTouchesMoved(const std::vector<Touch*>& touches) {
    (void)touches;
}
void Layer::onTouchesEnded(const std::vector<Touch*>& touches) {
    (void)touches;
}
void Layer::onTouchesCancelled(const std::vector<Touch*>& touches) {
    (void)touches;
}

void Layer::onAccelerometer(const Acceleration* acceleration) {
    (void)acceleration;
}
void Layer::onKeyBack() {}
void Layer::onKeyMenu() {}

} // namespace engine
