// The screen-scale factors, from the window size and the target platform of this moment.

#include <utility>

#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "kit/CommonFunction.h"

namespace game {

namespace {

bool isIPhone() {
    return CommonFunction::getTargetPlatform() == engine::TargetPlatform::IPhone;
}

struct Ratios {
    float width;  // window width over design width
    float height; // window height over design height
    float windowAspect;
    float designAspect;
};

// The design size follows the platform and the orientation, read afresh on every call.
Ratios ratios() {
    engine::Size window = engine::Director::instance().getWinSize();
    bool portrait = window.width < window.height;
    float designWidth = isIPhone() ? 320.0f : 640.0f;
    float designHeight = isIPhone() ? 480.0f : 960.0f;
    if (!portrait) {
        std::swap(designWidth, designHeight);
    }
    return {window.width / designWidth, window.height / designHeight, window.height / window.width,
            designHeight / designWidth};
}

} // namespace

float CommonFunction::getScaleRate() {
    Ratios r = ratios();
    return r.width > r.height ? r.height : r.width;
}

float CommonFunction::getAdjustRate() {
    float rate = getScaleRate();
    return isIPhone() ? rate : rate + rate;
}

float CommonFunction::getScaleRateFill() {
    Ratios r = ratios();
    if (r.windowAspect < r.designAspect) {
        return r.width > r.height ? r.width : r.height;
    }
    return r.width > r.height ? r.height : r.width;
}

float CommonFunction::getAdjustRateFill() {
    float rate = getScaleRateFill();
    return isIPhone() ? rate : rate + rate;
}

float CommonFunction::getAdHeight() {
    return isIPhone() ? 50.0f : 100.0f;
}

float CommonFunction::getValueOnScale(float value) {
    return value * getAdjustRate();
}

bool CommonFunction::isOrientationPortrait() {
    engine::Size window = engine::Director::instance().getWinSize();
    return window.width < window.height;
}

engine::TargetPlatform CommonFunction::getTargetPlatform() {
    engine::Application* application = engine::Application::instance();
    return application ? application->getTargetPlatform() : engine::TargetPlatform::Linux;
}

} // namespace game
