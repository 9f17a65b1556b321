// HelpLayer: the help overlay of the title.
#pragma once

#include "engine/scene/Layer.h"

namespace game {

/// The help overlay the title puts over itself: the help image over a full-window background. A
/// touch anywhere fades it out and removes it. Its frames come from the help sheet, which stays
/// loaded for the whole process.
class HelpLayer : public engine::Layer {
public:
    /// Tags of the background and the help image.
    static constexpr int kBackgroundTag = 1;
    static constexpr int kImageTag = 2;

    /// A new overlay showing the help image at `scale`, or null when it cannot be initialised
    /// (autoreleased).
    static HelpLayer* create(float scale);
    bool initWithScale(float scale);

    virtual float getscaleRate() { return scaleRate; }

    /// Handler of the background: fades the overlay out.
    void closeHelp();
    /// Removes the overlay from its parent, stopping what still runs on it.
    void removeHelp();

private:
    float scaleRate = 0;
};

} // namespace game
