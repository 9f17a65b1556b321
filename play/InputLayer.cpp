/*
 * Turns the touches of a run into left or right reports for the parent layer. A touch that begins
 * passes through isInGame(), which starts an unstarted run and swallows that touch; later ones set
 * touchStatus, and sendTouchStatus() hands it on. Moves and ends are ignored, so a report says
 * where a touch began, not how long it lasts.
 */
#include "play/InputLayer.h"

#include "engine/director/Director.h"
#include "play/RunScreen.h"

namespace game {

InputLayer* InputLayer::create() {
    return engine::createAutoreleased<InputLayer>(&InputLayer::init);
}

bool InputLayer::init() {
    if (!engine::GestureLayer::init()) {
        return false;
    }
    touchStatus = TouchStatusNone;
    return true;
}

bool InputLayer::isInGame() {
    RunScreen* game = RunScreen::of(this);
    if (game == nullptr) {
        return false;
    }
    if (!game->getIsGameStart()) {
        game->gameStart();
        return false;
    }
    return !game->getIsGameOver();
}

void InputLayer::xtTouchesBegan(engine::Point position) {
    engine::Size window = engine::Director::instance().getWinSize();
    if (!isInGame()) {
        return;
    }
    // Edges count as inside, and the left half is asked first: the centre line belongs to it.
    engine::Rect left(0, 0, window.width / 2, window.height);
    engine::Rect right(window.width / 2, 0, window.width / 2, window.height);
    if (left.containsPoint(position)) {
        touchStatus = TouchStatusLeft;
    } else if (right.containsPoint(position)) {
        touchStatus = TouchStatusRight;
    }
    sendTouchStatus();
}

void InputLayer::xtTouchesMoved(engine::Point position) {
    (void)position;
}

void InputLayer::xtTouchesEnded(engine::Point position) {
    (void)position;
}

// Asks isInGame() again, so calling this directly before the start would itself start the run and
// report nothing. A parent that is no TouchStatusReceiver is passed over silently.
void InputLayer::sendTouchStatus() {
    if (!isInGame()) {
        return;
    }
    if (auto* receiver = dynamic_cast<TouchStatusReceiver*>(getParent())) {
        receiver->touchStatusDidChanged(touchStatus);
    }
}

} // namespace game
