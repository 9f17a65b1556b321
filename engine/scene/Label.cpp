#include "engine/scene/Label.h"

#include <cmath>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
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

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity) {
    if (!texture_ || displayedOpacity == 0) {
        return;
    }
    Size size = texture_->getContentSize();
    const Color3B& c = getColor();
    auto corner = [&](float x, float y, float u, float v) {
        Point p = nodeToWorld.apply(Point(x, y));
        return QuadVertex{p.x, p.y, c.r, c.g, c.b, displayedOpacity, u, v};
    };
    Quad quad{corner(0, 0, 0, 1), corner(size.width, 0, 1, 1), corner(0, size.height, 0, 0),
              corner(size.width, size.height, 1, 0)};
    renderer.drawQuads(texture_.get(), BlendMode::PremultipliedAlpha, &quad, 1);
}

} // namespace engine
