/*
 * Shows one sprite frame as a single quad and picks the cheapest blending its pixels allow. The
 * factories lead to an initialiser, which ends in setDisplayFrame or setTextureRect; a bare
 * texture rectangle is wrapped in a frame of the sprite's own, so draw has one case to handle. The
 * sprite's texture and its frame's texture are kept the same, and draw relies on it: it takes the
 * texture from one and the region and opacity from the other.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteFrameQuad.h"

namespace engine {

namespace {
constexpr const char* kTag = "SCENE";
}

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>(&Sprite::init);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    ENGINE_CHECK_RETURN(texture != nullptr, nullptr, kTag, "Sprite: null texture");
    Size size = texture->getContentSize();
    return createWithTexture(texture, Rect(0, 0, size.width, size.height));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    ENGINE_CHECK_RETURN(texture != nullptr, nullptr, kTag, "Sprite: null texture");
    // The rotated argument is written out because a call through a member pointer cannot use the
    // default in the declaration.
    return createAutoreleased<Sprite>(&Sprite::initWithTexture, texture, rect, false);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    ENGINE_CHECK_RETURN(frame != nullptr, nullptr, kTag, "Sprite: null sprite frame");
    return createAutoreleased<Sprite>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
    ENGINE_CHECK_RETURN(frame != nullptr, nullptr, kTag, "Sprite: no sprite frame named \"%s\"",
                        name.c_str());
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// The initialisers with an image run this class's own plain initialisation, not an override: a
// subclass's init() is free to start from a frame without calling itself again.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Sprite::init()) {
        return false;
    }
    // The texture must be set first: setTextureRect builds the frame from texture_.
    texture_ = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr || !Sprite::init()) {
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
    ENGINE_CHECK_RETURN(frame != nullptr, false, kTag, "Sprite: no sprite frame named \"%s\"", name.c_str());
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture_.get() == texture) {
        return;
    }
    texture_ = texture;
    // A frame belongs to its texture, so the same region is wrapped in a new one. The old frame
    // may be shared through the cache and stays as it was, but isFrameDisplayed is now false for
    // it.
    if (frame_ && frame_->getTexture() != texture) {
        frame_ = SpriteFrame::create(texture, frame_->getRect(), frame_->isRotated(), frame_->getOffset(),
                                     frame_->getOriginalSize());
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    frame_ = SpriteFrame::create(texture_.get(), rect, rotated, {}, untrimmedSize);
    // The size is read back from the frame because create() replaces an empty untrimmed size: a 30
    // x 20 rectangle with an untrimmed size of 0 x 0 gives 30 x 20.
    setContentSize(frame_->getOriginalSize());
}

Rect Sprite::getTextureRect() const {
    return frame_ ? frame_->getRect() : Rect();
}

bool Sprite::isTextureRectRotated() const {
    return frame_ && frame_->isRotated();
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        return;
    }
    frame_ = frame;
    texture_ = frame->getTexture();
    setContentSize(frame->getOriginalSize());
}

// Compares identity, not content: another frame of the same region does not count.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame != nullptr && frame_.get() == frame;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity) {
    if (!texture_ || !frame_ || displayedOpacity == 0) {
        return;
    }
    const Color3B& c = getColor();
    const std::uint8_t rgba[4] = {c.r, c.g, c.b, displayedOpacity};
    auto flip = static_cast<SpriteFlip>((flipX_ ? static_cast<int>(SpriteFlip::X) : 0) |
                                        (flipY_ ? static_cast<int>(SpriteFlip::Y) : 0));
    Quad quad = spriteFrameQuad(*frame_, nodeToWorld, rgba, flip);
    BlendMode blend = texture_->hasPremultipliedAlpha() ? BlendMode::PremultipliedAlpha : BlendMode::Alpha;
    // Opaque drawing is right only at full opacity: at 254 even a wholly opaque frame must let a
    // little of the background through.
    if (displayedOpacity == 255) {
        FrameOpacity opacity = frame_->getOpacity();
        if (opacity == FrameOpacity::Translucent) {
            // A translucent frame may still hold a solid rectangle, which the renderer is told
            // about. With none big enough, the whole quad is blended as usual.
            if (TextureRect part = frame_->getOpaquePart(); !part.empty()) {
                renderer.drawQuadWithOpaquePart(texture_.get(), blend, quad, part);
                return;
            }
        }
        // Opaque needs the surrounding texels to be opaque too, since filtering can sample them at
        // the quad's edges. A solid frame with a transparent gap around it gets OpaqueInside, and
        // a translucent one keeps the blend chosen above.
        blend = opacity == FrameOpacity::Whole ? BlendMode::Opaque
                : opacity == FrameOpacity::Inside ? BlendMode::OpaqueInside
                                                  : blend;
    }
    renderer.drawQuads(texture_.get(), blend, &quad, 1);
}

} // namespace engine
