/*
 * Runs the engine showcase as an application of its own. At launch it picks the resource
 * directory, builds the scene, gives its menu items a logging click handler and hands the scene to
 * the director. Going to the background pauses the director, the animation and the music, and
 * coming back resumes them.
 */
#include "desktop/ShowcaseApplication.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "examples/showcase/Showcase.h"

namespace pim {

namespace {

constexpr const char* kClick = "SE_Enter.mp3";

/// Gives every menu item below `node` a handler that clicks and logs its number (in drawing order).
void announceButtons(engine::Node* node, int& number) {
    for (engine::Node* child : node->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child)) {
            // The handler outlives this call, so it captures its number by value; `number` is a
            // reference to the caller's counter.
            int mine = ++number;
            item->setHandler([mine](engine::Ref*) {
                engine::AudioEngine::instance().playEffect(kClick);
                engine::log(engine::LogPriority::Info, "SHOWCASE", "button %d pressed", mine);
            });
            engine::Size size = item->getContentSize();
            // The middle is given in the item's own coordinates and converted, so the log shows
            // world positions whatever the nesting.
            engine::Point centre = item->convertToWorldSpace({size.width / 2, size.height / 2});
            engine::log(engine::LogPriority::Info, "SHOWCASE", "button %d at %.0f %.0f", mine,
                        static_cast<double>(centre.x), static_cast<double>(centre.y));
            continue; // a toggle's own items are not buttons of their own
        }
        announceButtons(child, number);
    }
}

} // namespace

bool ShowcaseApplication::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    switch (getTargetPlatform()) {
    case engine::TargetPlatform::IPhone:
        // On an iPhone the directory depends on whether the high-resolution display could be
        // switched on.
        director.setResourceDirectory(director.enableRetinaDisplay(true) ? "iphonehd" : "iphone");
        break;
    default:
        director.setResourceDirectory("iphonehd");
        break;
    }
    setAnimationInterval(1.0 / 60);
    engine::Scene* scene = showcase::createScene();
    // Nothing has been handed to the director yet, so a failed start simply reports false.
    if (scene == nullptr) {
        return false;
    }
    int buttons = 0;
    announceButtons(scene, buttons);
    director.runWithScene(scene);
    engine::AudioEngine::instance().preloadEffect(kClick);
    return true;
}

void ShowcaseApplication::applicationDidEnterBackground() {
    engine::Director& director = engine::Director::instance();
    director.pause();
    director.stopAnimation();
    engine::AudioEngine::instance().pauseBackgroundMusic();
}

void ShowcaseApplication::applicationWillEnterForeground() {
    engine::Director& director = engine::Director::instance();
    director.resume();
    director.startAnimation();
    engine::AudioEngine::instance().resumeBackgroundMusic();
}

} // namespace pim
