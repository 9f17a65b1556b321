#pragma once

#include "engine/director/Application.h"

namespace pim {

/// Runs the engine showcase as if it were the game: it picks the resource directory for the device,
/// pauses around the background, and its buttons click ("SE_Enter.mp3") and announce themselves in
/// the log, so that input can be seen reaching them: at launch "SHOWCASE: button N at X Y" (the
/// centre in window points from the bottom left), when pressed "SHOWCASE: button N pressed".
class ShowcaseApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

} // namespace pim
