#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

/// A node that shows a rectangle of a texture, tinted by its colour, at its opacity. Shows a sprite
/// frame as the frame says: rotated frames upright, trimmed frames at their offset within the
/// untrimmed size (its content size). Anchor (0.5, 0.5). Its opacity does not cascade.
class Sprite : public Node {
public:
    /// A sprite with no texture (draws nothing), autoreleased.
    static Sprite* create();
    /// A sprite of the whole texture, autoreleased; null for a null texture.
    static Sprite* createWithTexture(Texture2D* texture);
    /// A sprite of `rect` (points) of the texture, autoreleased; null for a null texture.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    /// A sprite showing the frame, autoreleased; null (logged) for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A sprite showing the frame of that name in the sprite-frame cache, autoreleased; null
    /// (logged) when the cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    /// Shows `rect` (points) of the texture; the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    /// Shows `rect` of the texture, stored turned when `rotated`, within an untrimmed size.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    /// The shown rectangle of the texture in points (empty when nothing is shown).
    Rect getTextureRect() const;
    bool isTextureRectRotated() const;

    /// Shows a frame: its texture, rectangle, rotation, offset and untrimmed size. Null is ignored.
    void setDisplayFrame(SpriteFrame* frame);
    /// The frame shown (one the sprite made itself after setTextureRect), or null. Do not keep it
    /// without retaining.
    SpriteFrame* displayFrame() const { return frame_.get(); }
    /// Whether the sprite shows exactly this frame.
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    /// Mirrors the image left to right (the node's transform and children are not mirrored).
    void setFlipX(bool flip) { flipX_ = flip; }
    bool isFlipX() const { return flipX_; }
    /// Mirrors the image top to bottom.
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipY() const { return flipY_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity) override;

private:
    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_; ///< what is shown: texture region, rotation, offset, untrimmed size
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace engine
