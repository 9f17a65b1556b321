/*
 * Fills a layer's content rectangle with a single untextured quad. The create functions all end in
 * initWithColor, which splits the Color4B into the node's colour and its opacity. The draw method
 * joins them again, with the alpha taken from the displayed opacity that Node::visit works out.
 */
#include "engine/scene/LayerColor.h"

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(&LayerColor::initWithColor, color, width, height);
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size window = Director::instance().getWinSize();
    return create(color, window.width, window.height);
}

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>(&LayerColor::init);
}

bool LayerColor::init() {
    Size window = Director::instance().getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), window.width, window.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The call names Layer because this class's own init calls initWithColor: an unqualified
    // init() would recurse without end.
    if (!Layer::init()) {
        return false;
    }
    setColor(color.rgb());
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity) {
    const Size& size = getContentSize();
    // Only the fill is skipped here; visit draws the children separately.
    if (displayedOpacity == 0 || size.width <= 0 || size.height <= 0) {
        return;
    }
    const Color3B& c = getColor();
    auto corner = [&](float x, float y) {
        Point p = nodeToWorld.apply(Point(x, y));
        return QuadVertex{p.x, p.y, c.r, c.g, c.b, displayedOpacity, 0, 0};
    };
    Quad quad{corner(0, 0), corner(size.width, 0), corner(0, size.height), corner(size.width, size.height)};
    // Blending is left out only at full opacity; from 254 down the quad is mixed with what is
    // already drawn.
    renderer.drawQuads(nullptr, displayedOpacity == 255 ? BlendMode::Opaque : BlendMode::Alpha, &quad, 1);
}

} // namespace engine
