#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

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
    fontSize_ = fontSize > 0 ? fontSize : 12;
    dimensions_ = dimensions;
    alignment_ = alignment;
    verticalAlignment_ = verticalAlignment;
    initialised_ = true;
    rasterize();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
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
    glyphs_.clear();
    if (textChanged_ && !fontPath_.empty() && RenderOptions::current().labelsFromGlyphAtlas &&
        placeGlyphs(style, scale)) {
        texture_.reset();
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
    Size points(static_cast<float>(image->width) / scale, static_cast<float>(image->height) / scale);
    // The texture makes its pixels again from a copy of the text and style after a context loss.
    auto source = [text = text_, style,
                   first = std::make_shared<std::optional<Image>>(std::move(image))]() mutable {
        if (*first) {
            std::optional<Image> ready = std::move(*first);
            first->reset();
            return ready;
        }
        return TextRasterizer::rasterize(text, style);
    };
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

bool Label::placeGlyphs(const TextStyle& style, float scale) {
    std::optional<TextLayout> layout = TextRasterizer::layOut(text_, style);
    if (!layout || layout->glyphs.empty()) {
        return false;
    }
    // The picture is cut along x into pieces, glyphs whose columns meet or overlap going together,
    // each piece's part of the picture ending half way across the gap to the next: filtering at a
    // pixel of one part then reads only that piece's texels (and transparent ones), in the atlas
    // as in the picture.
    const int width = layout->width, height = layout->height;
    struct Span {
        const TextLayout::Glyph* glyph;
        int x0, y0, x1, y1; // within the picture
    };
    std::vector<Span> spans;
    for (const TextLayout::Glyph& g : layout->glyphs) {
        Span span{&g, std::max(g.x, 0), std::max(g.y, 0), std::min(g.x + g.bitmap->width, width),
                  std::min(g.y + g.bitmap->height, height)};
        if (span.x0 < span.x1 && span.y0 < span.y1) {
            spans.push_back(span);
        }
    }
    if (spans.empty()) {
        return false;
    }
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    struct Cut {
        GlyphAtlas::Piece piece;
        int x0, y0, x1, y1;
        float left, top, right, bottom;
    };
    std::vector<Cut> cuts;
    for (const Span& span : spans) {
        if (cuts.empty() || span.x0 > cuts.back().x1) {
            cuts.push_back({{}, span.x0, span.y0, span.x1, span.y1, 0, 0, 0, 0});
        }
        Cut& cut = cuts.back();
        cut.x1 = std::max(cut.x1, span.x1);
        cut.y0 = std::min(cut.y0, span.y0);
        cut.y1 = std::max(cut.y1, span.y1);
        cut.piece.parts.push_back({span.glyph->bitmap, span.glyph->x, span.glyph->y});
    }
    std::vector<GlyphAtlas::Piece> pieces;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        Cut& cut = cuts[i];
        GlyphAtlas::Piece& piece = cut.piece;
        for (GlyphAtlas::Piece::Part& part : piece.parts) {
            part.x -= cut.x0;
            part.y -= cut.y0;
        }
        piece.width = cut.x1 - cut.x0;
        piece.height = cut.y1 - cut.y0;
        // Where the picture ends at the piece, its sampler repeats the edge: so does the atlas.
        piece.repeatLeft = cut.x0 == 0;
        piece.repeatTop = cut.y0 == 0;
        piece.repeatRight = cut.x1 == width;
        piece.repeatBottom = cut.y1 == height;
        // Past a pixel beyond its texels a part would read nothing but transparent ones: it ends
        // there, within the atlas's border round the piece.
        cut.left = static_cast<float>(std::max(0, cut.x0 - 1));
        if (i > 0) {
            cut.left = std::max(cut.left, static_cast<float>(cuts[i - 1].x1 + cut.x0) / 2);
        }
        cut.right = static_cast<float>(std::min(width, cut.x1 + 1));
        if (i + 1 < cuts.size()) {
            cut.right = std::min(cut.right, static_cast<float>(cut.x1 + cuts[i + 1].x0) / 2);
        }
        cut.top = static_cast<float>(std::max(0, cut.y0 - 1));
        cut.bottom = static_cast<float>(std::min(height, cut.y1 + 1));
        pieces.push_back(piece);
    }
    GlyphAtlas* atlas = GlyphAtlas::forFont(fontPath_, style.pixelSize);
    std::vector<Point> origins;
    if (atlas == nullptr || !atlas->place(pieces, origins)) {
        return false;
    }
    atlas_ = atlas;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        // The picture's pixel (x0, y0), the piece's first, is the atlas's pixel origins[i].
        const Cut& cut = cuts[i];
        glyphs_.push_back({cut.left, cut.top, cut.right, cut.bottom,
                           origins[i].x + (cut.left - static_cast<float>(cut.x0)),
                           origins[i].y + (cut.top - static_cast<float>(cut.y0))});
    }
    pictureSize_ = Size(static_cast<float>(width) / scale, static_cast<float>(height) / scale);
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
        for (const GlyphCell& g : glyphs_) {
            // The picture's pixels (y down) to the label's points (y up), as its texture would lie.
            float left = g.left / scale, right = g.right / scale;
            float bottom = (pictureHeight - g.bottom) / scale, top = (pictureHeight - g.top) / scale;
            float u0 = g.atlasLeft / atlasWidth, u1 = (g.atlasLeft + g.right - g.left) / atlasWidth;
            float v0 = g.atlasTop / atlasHeight, v1 = (g.atlasTop + g.bottom - g.top) / atlasHeight;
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
    Quad quad{corner(0, 0, 0, 1), corner(size.width, 0, 1, 1), corner(0, size.height, 0, 0),
              corner(size.width, size.height, 1, 0)};
    renderer.drawQuads(texture_.get(), BlendMode::PremultipliedAlpha, &quad, 1);
}

} // namespace engine
