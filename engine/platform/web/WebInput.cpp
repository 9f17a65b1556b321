#include "engine/platform/web/WebInput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/director/Director.h"
#include "engine/platform/web/WebCanvasView.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kMouseId = 1 << 20; ///< the mouse's finger, apart from the ids of real touches
constexpr double kStandardGravity = 9.80665;

// The canvas's top left in the page's client coordinates.
EM_JS(void, pim_canvas_origin, (const char* selector, double* x, double* y), {
    var canvas = document.querySelector(UTF8ToString(selector));
    var box = canvas ? canvas.getBoundingClientRect() : {left : 0, top : 0};
    HEAPF64[x >> 3] = box.left;
    HEAPF64[y >> 3] = box.top;
});

// Browsers on iOS report the motion sensor with the opposite signs of the standard (and of every
// other browser): the gravity vector itself rather than the force that holds the device up.
EM_JS(int, pim_motion_reports_gravity, (), {
    return /iPad|iPhone|iPod/.test(navigator.userAgent) ||
           (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
});

WebInput* self(void* data) { return static_cast<WebInput*>(data); }

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* data) {
    WebInput::Phase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? WebInput::Phase::Begin
                            : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebInput::Phase::Move
                            : type == EMSCRIPTEN_EVENT_TOUCHEND  ? WebInput::Phase::End
                                                                 : WebInput::Phase::Cancel;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        if (point.isChanged) {
            self(data)->pointer(phase, static_cast<int>(point.identifier), point.clientX, point.clientY);
        }
    }
    return EM_TRUE; // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* data) {
    if (event->button != 0) {
        return EM_FALSE;
    }
    WebInput::Phase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? WebInput::Phase::Begin
                            : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? WebInput::Phase::Move
                                                                 : WebInput::Phase::End;
    self(data)->pointer(phase, kMouseId, event->clientX, event->clientY);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* data) {
    return self(data)->key(event->code, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat);
}

EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* event, void* data) {
    // This runtime leaves supportedFields unset; a reading the event lacks arrives as NaN.
    if (!std::isfinite(event->accelerationIncludingGravityX) || !std::isfinite(event->accelerationIncludingGravityY) ||
        !std::isfinite(event->accelerationIncludingGravityZ)) {
        return EM_FALSE; // a computer without the sensor
    }
    self(data)->motion(event->accelerationIncludingGravityX, event->accelerationIncludingGravityY,
                       event->accelerationIncludingGravityZ, pim_motion_reports_gravity() != 0);
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    self(data)->visibility(event->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* data) {
    // Keys released while the page had no focus never reach it.
    self(data)->key(nullptr, false, false);
    return EM_FALSE;
}

} // namespace

WebInput::WebInput(const WebCanvasView& view, VisibilityHandler visibility)
    : view_(view), visibilityHandler_(std::move(visibility)) {
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    // Moves and the release count wherever the mouse is, as a finger dragged off the screen ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onBlur);
    emscripten_set_devicemotion_callback(this, EM_TRUE, onMotion);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
}

WebInput::~WebInput() {
    emscripten_html5_remove_all_event_listeners();
}

void WebInput::pointer(Phase phase, int id, double clientX, double clientY) {
    if (hidden_) {
        return;
    }
    bool down = touches_.count(id) != 0;
    if ((phase == Phase::Begin) == down) {
        return; // a second press of a finger already down, or a move or release of none
    }
    double originX = 0, originY = 0;
    pim_canvas_origin(kCanvas, &originX, &originY);
    Letterbox::FramePoint at = view_.frameAt(clientX - originX, clientY - originY);
    if (phase == Phase::Begin && !at.inside) {
        return; // on a bar beside the screen
    }
    Director& director = Director::instance();
    switch (phase) {
    case Phase::Begin:
        touches_.insert(id);
        director.handleTouchesBegin(&id, &at.x, &at.y, 1);
        break;
    case Phase::Move:
        director.handleTouchesMove(&id, &at.x, &at.y, 1);
        break;
    case Phase::End:
        touches_.erase(id);
        director.handleTouchesEnd(&id, &at.x, &at.y, 1);
        break;
    case Phase::Cancel:
        touches_.erase(id);
        director.handleTouchesCancel(&id, &at.x, &at.y, 1);
        break;
    }
}

bool WebInput::key(const char* code, bool down, bool repeat) {
    if (code == nullptr) {
        heldKeys_.clear();
        updateKeys();
        return false;
    }
    static const char* const kTiltKeys[] = {"ArrowLeft", "ArrowRight", "ArrowUp",  "ArrowDown", "KeyA",
                                            "KeyD",      "KeyW",       "KeyS",     "ShiftLeft", "ShiftRight"};
    for (const char* tiltKey : kTiltKeys) {
        if (std::strcmp(code, tiltKey) == 0) {
            if (down && !hidden_) {
                heldKeys_.insert(code);
            } else {
                heldKeys_.erase(code);
            }
            updateKeys();
            return true;
        }
    }
    bool back = std::strcmp(code, "Escape") == 0;
    bool menu = std::strcmp(code, "F1") == 0;
    if (!back && !menu) {
        return false; // the browser's own keys stay the browser's
    }
    if (down && !repeat && !hidden_) {
        Director& director = Director::instance();
        back ? director.handleKeyBack() : director.handleKeyMenu();
    }
    return true;
}

void WebInput::updateKeys() {
    auto held = [this](const char* a, const char* b) { return heldKeys_.count(a) || heldKeys_.count(b); };
    TiltEmulator::Keys keys;
    keys.x = (held("ArrowRight", "KeyD") ? 1 : 0) - (held("ArrowLeft", "KeyA") ? 1 : 0);
    keys.y = (held("ArrowUp", "KeyW") ? 1 : 0) - (held("ArrowDown", "KeyS") ? 1 : 0);
    keys.full = held("ShiftLeft", "ShiftRight");
    keysTilt_.setKeys(keys);
}

void WebInput::motion(double x, double y, double z, bool reportedAsGravity) {
    // The engine's accelerometer reads the gravity vector in the screen's axes, in g (lying flat,
    // face up: z = −1). The standard reports the opposite force, in m/s², in the device's axes.
    double sign = reportedAsGravity ? 1 : -1;
    x *= sign / kStandardGravity;
    y *= sign / kStandardGravity;
    z *= sign / kStandardGravity;
    // A page turned with the device has the screen's axes turned against the device's.
    EmscriptenOrientationChangeEvent orientation{};
    if (emscripten_get_orientation_status(&orientation) == EMSCRIPTEN_RESULT_SUCCESS && orientation.orientationAngle) {
        double angle = orientation.orientationAngle * std::numbers::pi / 180;
        double c = std::cos(angle), s = std::sin(angle);
        double screenX = x * c - y * s;
        double screenY = x * s + y * c;
        x = screenX;
        y = screenY;
    }
    sensor_.x = x;
    sensor_.y = y;
    sensor_.z = z;
    sensorSeen_ = true;
}

TiltSample WebInput::tilt(double seconds) {
    clock_ += seconds;
    TiltSample keys = keysTilt_.step(seconds);
    // Held tilt keys speak over the sensor (a laptop may have one and lie flat).
    if (!sensorSeen_ || !heldKeys_.empty()) {
        return keys;
    }
    TiltSample sample = sensor_;
    sample.timestamp = clock_;
    return sample;
}

void WebInput::visibility(bool hidden) {
    if (hidden == hidden_) {
        return;
    }
    hidden_ = hidden;
    if (hidden) {
        cancelTouches();
        heldKeys_.clear();
        updateKeys();
    }
    if (visibilityHandler_) {
        visibilityHandler_(hidden);
    }
}

void WebInput::cancelTouches() {
    Director& director = Director::instance();
    for (int id : std::vector<int>(touches_.begin(), touches_.end())) {
        float x = 0, y = 0;
        director.handleTouchesCancel(&id, &x, &y, 1);
    }
    touches_.clear();
}

} // namespace engine
