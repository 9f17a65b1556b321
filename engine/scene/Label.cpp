/*
 * Shows text by one of two routes chosen in rasterize: quads cut from the glyph atlas of the font
 * and size, or one texture holding the whole picture. Each setter stores a changed value and calls
 * rasterize, which rebuilds the picture and sets the content size at once. draw follows what that
 * left behind: glyphs_ if it has cells, else texture_, else nothing. Layout works in pixels and
 * the node in points, so the content scale factor converts between them.
 */
#include "engine/scene/Label.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/RenderOptions.h"
#include "engine/render/Renderer.h"

namespace engine {

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextAlignment alignment,
                     VerticalTextAlignment verticalAlignment) {
    return createAutoreleased<Label>(&Label::initWithText, text, fontFile, fontSize, dimensions, alignment,
                                     verticalAlignment);
}

bool Label::initWithText(const std::string& text, const std::string& fontFile, float fontSize,
                         const Size& dimensions, TextAlignment alignment,
                         VerticalTextAlignment verticalAlignment) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    text_ = text;
    fontPath_ = FileUtils::instance().fullPathFor(fontFile);
    if (fontPath_.empty()) {
        log(LogPriority::Error, "SCENE", "label font not found: %s (the label shows nothing)",
            fontFile.c_str());
    }
    // A size of zero or less becomes 12 here, whereas setFontSize ignores it and keeps the old
    // size.
    fontSize_ = fontSize > 0 ? fontSize : 12;
    dimensions_ = dimensions;
    alignment_ = alignment;
    verticalAlignment_ = verticalAlignment;
    // Has to come before rasterize, which does nothing until this is set.
    initialised_ = true;
    rasterize();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    // Nothing here clears it again, so from the first real change of text on, the label may use
    // the glyph atlas; until then it gets a texture of its own.
    textChanged_ = true;
    rasterize();
}

void Label::setFontSize(float size) {
    if (size > 0 && size != fontSize_) {
        fontSize_ = size;
        rasterize();
    }
}

void Label::setDimensions(const Size& dimensions) {
    if (!(dimensions == dimensions_)) {
        dimensions_ = dimensions;
        rasterize();
    }
}

void Label::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment != alignment_) {
        alignment_ = alignment;
        rasterize();
    }
}

void Label::setVerticalAlignment(VerticalTextAlignment alignment) {
    if (alignment != verticalAlignment_) {
        verticalAlignment_ = alignment;
        rasterize();
    }
}

void Label::rasterize() {
    if (!initialised_) {
        return;
    }
    float scale = Director::instance().getContentScaleFactor();
    if (!(scale > 0)) {
        scale = 1;
    }
    TextStyle style{fontPath_, fontSize_ * scale, dimensions_ * scale, alignment_, verticalAlignment_};
    // Emptied first because draw prefers glyphs_ to texture_: old cells would hide a picture made
    // below.
    glyphs_.clear();
    if (textChanged_ && !fontPath_.empty() && RenderOptions::current().labelsFromGlyphAtlas &&
        placeGlyphs(style, scale)) {
        texture_.reset();
        // Each axis takes the given dimension if positive, else the measured one: dimensions of
        // 100 by 0 and a picture of 80 by 24 give 100 by 24.
        setContentSize(dimensions_.width > 0 || dimensions_.height > 0
                           ? Size(dimensions_.width > 0 ? dimensions_.width : pictureSize_.width,
                                  dimensions_.height > 0 ? dimensions_.height : pictureSize_.height)
                           : pictureSize_);
        return;
    }
    std::optional<Image> image;
    if (!fontPath_.empty()) {
        image = TextRasterizer::rasterize(text_, style);
    }
    if (!image || image->width <= 0 || image->height <= 0) {
        texture_.reset();
        setContentSize(dimensions_);
        return;
    }
    // Computed before the lambda below moves the image away.
    Size points(static_cast<float>(image->width) / scale, static_cast<float>(image->height) / scale);
    // The texture makes its pixels again from a copy of the text and style after a context loss.
    auto source = [text = text_, style,
                   first = std::make_shared<std::optional<Image>>(std::move(image))]() mutable {
        // The first call hands over the picture already drawn, so the text is not rasterized
        // twice; later calls draw it anew. Copies of the lambda share `first`, so only one call
        // gets that picture.
        if (*first) {
            std::optional<Image> ready = std::move(*first);
            first->reset();
            return ready;
        }
        return TextRasterizer::rasterize(text, style);
    };
    // A count of 1 means that only this label holds the texture, so its source can be swapped in
    // place. With another holder a new texture is made, and the other keeps its picture.
    if (texture_ && texture_->getReferenceCount() == 1) {
        texture_->replaceSource(std::move(source));
    } else {
        texture_ = Texture2D::createWithSource(std::move(source), "label \"" + text_ + "\"", scale);
    }
    setContentSize(dimensions_.width > 0 || dimensions_.height > 0
                       ? Size(dimensions_.width > 0 ? dimensions_.width : points.width,
                              dimensions_.height > 0 ? dimensions_.height : points.height)
                       : points);
}

// Returns false, with glyphs_ empty, when the layout fails or has no glyphs, when there is no
// atlas, or when cellsOf cannot supply the cells; rasterize then goes on to the texture.
bool Label::placeGlyphs(const TextStyle& style, float scale) {
    std::optional<TextLayout> layout = TextRasterizer::layOut(text_, style);
    if (!layout || layout->glyphs.empty()) {
        return false;
    }
    GlyphAtlas* atlas = GlyphAtlas::forFont(fontPath_, style.pixelSize);
    if (atlas == nullptr || !atlas->cellsOf(text_, *layout, glyphs_)) {
        glyphs_.clear();
        return false;
    }
    atlas_ = atlas;
    pictureSize_ = Size(static_cast<float>(layout->width) / scale, static_cast<float>(layout->height) / scale);
    return true;
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity) {
    if (displayedOpacity == 0) {
        return;
    }
    const Color3B& c = getColor();
    auto corner = [&](float x, float y, float u, float v) {
        Point p = nodeToWorld.apply(Point(x, y));
        return QuadVertex{p.x, p.y, c.r, c.g, c.b, displayedOpacity, u, v};
    };
    if (!glyphs_.empty()) {
        Texture2D* atlas = atlas_->getTexture();
        float scale = Director::instance().getContentScaleFactor();
        scale = scale > 0 ? scale : 1;
        float atlasWidth = static_cast<float>(atlas->getPixelsWide());
        float atlasHeight = static_cast<float>(atlas->getPixelsHigh());
        float pictureHeight = pictureSize_.height * scale;
        quads_.clear();
        for (const GlyphAtlas::Cell& g : glyphs_) {
            // The picture's pixels (y down) to the label's points (y up), as its texture would lie.
            float left = g.left / scale, right = g.right / scale;
            // In a picture 40 pixels high at scale 2, a glyph from row 10 to row 30 gets its top
            // at 15 points and its bottom at 5.
            float bottom = (pictureHeight - g.bottom) / scale, top = (pictureHeight - g.top) / scale;
            float u0 = g.atlasLeft / atlasWidth, u1 = g.atlasRight / atlasWidth;
            float v0 = g.atlasTop / atlasHeight, v1 = g.atlasBottom / atlasHeight;
            quads_.push_back({corner(left, bottom, u0, v1), corner(right, bottom, u1, v1), corner(left, top, u0, v0),
                              corner(right, top, u1, v0)});
        }
        renderer.drawQuads(atlas, BlendMode::PremultipliedAlpha, quads_.data(), quads_.size());
        return;
    }
    if (!texture_) {
        return;
    }
    Size size = texture_->getContentSize();
    // v is 1 at the bottom corners because picture rows run downwards. The size is the texture's
    // own, not the label's content size, so dimensions set on the label do not stretch the text
    // here.
    Quad quad{corner(0, 0, 0, 1), corner(size.width, 0, 1, 1), corner(0, size.height, 0, 0),
              corner(size.width, size.height, 1, 0)};
    renderer.drawQuads(texture_.get(), BlendMode::PremultipliedAlpha, &quad, 1);
}

} // namespace engine
