#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

/// The layer of the title screen, the first screen of the game. Constructing it loads the title's
/// sprite sheet; destroying it removes that sheet's frames again.
class TitleLayer : public engine::Layer {
public:
    /// The title's own sprite sheet.
    static constexpr const char* kSheet = "title_gameimage.plist";

    /// A new scene holding a new title layer (autoreleased).
    static engine::Scene* scene();
    /// A new title layer, or null when it cannot be initialised (autoreleased).
    static TitleLayer* create();

    TitleLayer();
    ~TitleLayer() override;

    bool init() override;

    bool getIsPortrait() const { return isPortrait; }
    float getAdjustRate() const { return adjustRate; }
    float getScaleRate() const { return scaleRate; }

private:
    bool isPortrait = false;
    float adjustRate = 0;
    float scaleRate = 0;
};
