#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int kBorder = 2;        ///< transparent pixels round each bitmap
constexpr int kStartSize = 512;   ///< the first texture is this square
constexpr int kLargestSide = 2048; ///< what every GLES 2.0 GPU takes

std::map<std::pair<std::string, long>, std::unique_ptr<GlyphAtlas>>& atlases() {
    static auto* all = new std::map<std::pair<std::string, long>, std::unique_ptr<GlyphAtlas>>();
    return *all;
}

} // namespace

GlyphAtlas* GlyphAtlas::forFont(const std::string& fontPath, float pixelSize) {
    std::pair<std::string, long> key{fontPath, std::lround(pixelSize * 64)};
    auto found = atlases().find(key);
    if (found != atlases().end()) {
        return found->second.get();
    }
    std::string ascii;
    for (char c = ' '; c <= '~'; ++c) {
        ascii += c;
    }
    TextStyle style;
    style.fontPath = fontPath;
    style.pixelSize = pixelSize;
    std::optional<TextLayout> layout = TextRasterizer::layOut(ascii, style);
    if (!layout) {
        return nullptr;
    }
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    atlas->image_ = std::make_shared<Image>(Image::blank(kStartSize, kStartSize));
    for (const TextLayout::Glyph& glyph : layout->glyphs) {
        Piece alone;
        alone.parts.push_back({glyph.bitmap, 0, 0});
        alone.width = glyph.bitmap->width;
        alone.height = glyph.bitmap->height;
        atlas->add(alone);
    }
    std::shared_ptr<Image> image = atlas->image_;
    // The source hands GL the atlas as it is then: after a context loss, every glyph added so far.
    atlas->texture_ = Texture2D::createWithSource([image] { return std::optional<Image>(*image); },
                                                  "glyphs of " + fontPath);
    if (!atlas->texture_) {
        return nullptr;
    }
    return atlases().emplace(key, std::move(atlas)).first->second.get();
}

void GlyphAtlas::removeAll() {
    atlases().clear();
}

GlyphAtlas::Key GlyphAtlas::keyOf(const Piece& piece) {
    Key key{piece.width, piece.height,
            (piece.repeatLeft ? 1 : 0) | (piece.repeatTop ? 2 : 0) | (piece.repeatRight ? 4 : 0) |
                (piece.repeatBottom ? 8 : 0)};
    for (const Piece::Part& part : piece.parts) {
        key.insert(key.end(), {static_cast<int>(part.glyph->index), part.x, part.y});
    }
    return key;
}

bool GlyphAtlas::place(const std::vector<Piece>& pieces, std::vector<Point>& origins) {
    bool added = false;
    origins.clear();
    for (const Piece& piece : pieces) {
        auto found = origins_.find(keyOf(piece));
        if (found == origins_.end()) {
            if (!add(piece)) {
                if (added) {
                    upload();
                }
                return false;
            }
            added = true;
            found = origins_.find(keyOf(piece));
        }
        origins.push_back(found->second);
    }
    if (added) {
        upload();
    }
    return true;
}

bool GlyphAtlas::add(const Piece& piece) {
    int width = piece.width + 2 * kBorder, height = piece.height + 2 * kBorder;
    if (piece.width <= 0 || piece.height <= 0 || width > image_->width) {
        return false;
    }
    if (shelfX_ + width > image_->width) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    while (shelfY_ + height > image_->height) {
        if (!grow()) {
            return false;
        }
    }
    // The piece's coverage as the label's picture has it: where glyphs meet, the larger.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(piece.width) * piece.height, 0);
    for (const Piece::Part& part : piece.parts) {
        const GlyphBitmap& glyph = *part.glyph;
        for (int row = std::max(0, -part.y); row < glyph.height && part.y + row < piece.height; ++row) {
            for (int column = std::max(0, -part.x); column < glyph.width && part.x + column < piece.width; ++column) {
                std::uint8_t& at = coverage[static_cast<std::size_t>(part.y + row) * piece.width + part.x + column];
                at = std::max(at, glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column]);
            }
        }
    }
    for (int row = -kBorder; row < piece.height + kBorder; ++row) {
        for (int column = -kBorder; column < piece.width + kBorder; ++column) {
            // The border repeats the piece's edge where asked, else stays transparent.
            if ((row < 0 && !piece.repeatTop) || (row >= piece.height && !piece.repeatBottom) ||
                (column < 0 && !piece.repeatLeft) || (column >= piece.width && !piece.repeatRight)) {
                continue;
            }
            int r = std::clamp(row, 0, piece.height - 1), c = std::clamp(column, 0, piece.width - 1);
            std::uint8_t value = coverage[static_cast<std::size_t>(r) * piece.width + c];
            std::uint8_t* pixel = image_->rgba.data() + (static_cast<std::size_t>(shelfY_ + kBorder + row) *
                                                             image_->width +
                                                         shelfX_ + kBorder + column) * 4;
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = value; // premultiplied white
        }
    }
    origins_[keyOf(piece)] = Point(static_cast<float>(shelfX_ + kBorder), static_cast<float>(shelfY_ + kBorder));
    shelfX_ += width;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

bool GlyphAtlas::grow() {
    if (image_->height * 2 > kLargestSide) {
        log(LogPriority::Warn, "RENDER", "the glyph atlas is full at %dx%d", image_->width, image_->height);
        return false;
    }
    // Rows stay where they are, so placed pieces keep their pixels; the new rows are transparent.
    image_->rgba.resize(image_->rgba.size() * 2, 0);
    image_->height *= 2;
    return true;
}

void GlyphAtlas::upload() {
    std::shared_ptr<Image> image = image_;
    texture_->replaceSource([image] { return std::optional<Image>(*image); });
}

} // namespace engine
