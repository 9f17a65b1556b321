#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

/// A node showing a line or box of TrueType text in its colour (white by default) at its opacity.
/// Sizes are in points; the text is rasterised at the director's content scale, so it is sharp in
/// pixels. Anchor (0.5, 0.5). The content size is the box when dimensions are given, otherwise the
/// text's own size. After a GL context loss the text is rasterised again.
class Label : public Node {
public:
    /// A label, autoreleased. A font that cannot be read is logged and the label shows nothing.
    /// `dimensions` of zero fit the text; a width alone wraps the text at that width.
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize,
                         const Size& dimensions = {}, TextAlignment alignment = TextAlignment::Center,
                         VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top);

    bool initWithText(const std::string& text, const std::string& fontFile, float fontSize,
                      const Size& dimensions, TextAlignment alignment,
                      VerticalTextAlignment verticalAlignment);

    /// Replaces the text (UTF-8); the same text again costs nothing.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return alignment_; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    VerticalTextAlignment getVerticalAlignment() const { return verticalAlignment_; }
    /// The rasterised text (null while there is nothing to show). Do not keep it without retaining.
    Texture2D* getTexture() const { return texture_.get(); }

    /// Whether the label draws from the shared glyph atlas of its font and size rather than from a
    /// texture of its own. A label does once its text has changed (the same picture, with no
    /// upload per change), unless the atlas is full.
    bool isDrawnFromGlyphs() const { return !glyphs_.empty(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity) override;

private:
    void rasterize();
    /// Lays the text out over the glyph atlas; false when its picture must be a texture of its own.
    bool placeGlyphs(const TextStyle& style, float scale);

    std::string text_;
    std::string fontPath_;
    float fontSize_ = 12;
    Size dimensions_;
    TextAlignment alignment_ = TextAlignment::Center;
    VerticalTextAlignment verticalAlignment_ = VerticalTextAlignment::Top;
    RefPtr<Texture2D> texture_;
    GlyphAtlas* atlas_ = nullptr;
    std::vector<GlyphAtlas::Cell> glyphs_;
    Size pictureSize_; ///< the picture's size in points
    std::vector<Quad> quads_;
    bool initialised_ = false;
    bool textChanged_ = false;
};

} // namespace engine
