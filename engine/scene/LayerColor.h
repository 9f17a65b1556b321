#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

/// A layer that fills its content rectangle with one colour at its own opacity. Its opacity does
/// not cascade: a transparent colour layer can hold visible children.
class LayerColor : public Layer {
public:
    /// A colour layer of `width` × `height` points, autoreleased.
    static LayerColor* create(const Color4B& color, float width, float height);
    /// A colour layer the size of the window, autoreleased.
    static LayerColor* create(const Color4B& color);
    /// A transparent black colour layer the size of the window, autoreleased.
    static LayerColor* create();

    bool initWithColor(const Color4B& color, float width, float height);
    bool init() override;

    void changeWidth(float width) { setContentSize({width, getContentSize().height}); }
    void changeHeight(float height) { setContentSize({getContentSize().width, height}); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity) override;
};

} // namespace engine
