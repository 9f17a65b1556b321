#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {

namespace {

constexpr int kBorder = 2;        ///< transparent pixels round each entry
constexpr int kStartSize = 512;   ///< the first texture is this square
constexpr int kLargestSide = 2048; ///< what every GLES 2.0 GPU takes
/// Labels that change mostly count: the digits' pairs are in from the start.
constexpr const char* kDigits = "0123456789";
/// Characters whose pairs are added ahead (the digits and the first others shown: a count's signs
/// and units); past them, the pairs a label shows are added when it first shows them.
constexpr std::size_t kCharactersFilledAhead = 32;

std::map<std::pair<std::string, long>, std::unique_ptr<GlyphAtlas>>& atlases() {
    static auto* all = new std::map<std::pair<std::string, long>, std::unique_ptr<GlyphAtlas>>();
    return *all;
}

/// A stretch of one axis of a picture and the stretch of the atlas drawn on it.
struct AxisPart {
    float from, to, atlasFrom, atlasTo;
};

/// Splits [from, to) of a picture axis `size` pixels long, drawn from the atlas at picture +
/// `offset`. In the picture's first and last half pixel the sampler reads the edge texel alone (it
/// clamps there), so those parts draw from the centre of that texel.
int splitAxis(float from, float to, int size, float offset, AxisPart parts[3]) {
    int count = 0;
    float inner0 = std::max(from, 0.5f), inner1 = std::min(to, static_cast<float>(size) - 0.5f);
    if (from < 0.5f) {
        parts[count++] = {from, std::min(to, 0.5f), 0.5f + offset, 0.5f + offset};
    }
    if (inner0 < inner1) {
        parts[count++] = {inner0, inner1, inner0 + offset, inner1 + offset};
    }
    if (to > static_cast<float>(size) - 0.5f) {
        float centre = static_cast<float>(size) - 0.5f;
        parts[count++] = {std::max(from, centre), to, centre + offset, centre + offset};
    }
    return count;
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
    atlas->fontPath_ = fontPath;
    atlas->pixelSize_ = pixelSize;
    atlas->image_ = std::make_shared<Image>(Image::blank(kStartSize, kStartSize));
    bool added = false;
    for (const TextLayout::Glyph& glyph : layout->glyphs) {
        Piece alone;
        alone.parts.push_back({glyph.bitmap, 0, 0});
        alone.width = glyph.bitmap->width;
        alone.height = glyph.bitmap->height;
        atlas->ensure(alone, added);
    }
    atlas->fillAhead(kDigits, added);
    std::shared_ptr<Image> image = atlas->image_;
    // The source hands GL the atlas as it is then: after a context loss, every entry added so far.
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
    Key key{piece.width, piece.height};
    for (const Piece::Part& part : piece.parts) {
        key.insert(key.end(), {static_cast<int>(part.glyph->index), part.x, part.y});
    }
    return key;
}

std::vector<GlyphAtlas::Strip> GlyphAtlas::cut(const TextLayout& layout) {
    const int width = layout.width, height = layout.height;
    struct Span {
        const TextLayout::Glyph* glyph;
        int x0, y0, x1, y1; // within the picture
    };
    std::vector<Span> spans;
    for (const TextLayout::Glyph& g : layout.glyphs) {
        Span span{&g, std::max(g.x, 0), std::max(g.y, 0), std::min(g.x + g.bitmap->width, width),
                  std::min(g.y + g.bitmap->height, height)};
        if (span.x0 < span.x1 && span.y0 < span.y1) {
            spans.push_back(span);
        }
    }
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    // Glyphs whose columns meet or overlap go together; a gap of at least one column parts them.
    struct Cluster {
        std::size_t first, last;
        int x0, x1;
    };
    std::vector<Cluster> clusters;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (clusters.empty() || spans[i].x0 > clusters.back().x1) {
            clusters.push_back({i, i + 1, spans[i].x0, spans[i].x1});
        }
        clusters.back().last = i + 1;
        clusters.back().x1 = std::max(clusters.back().x1, spans[i].x1);
    }
    std::vector<Strip> strips;
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        const Cluster& cluster = clusters[k];
        // A cluster's strips end half way across the gap to the next and at most one pixel past its
        // texels: past that, filtering reads nothing but transparent texels.
        float left = static_cast<float>(std::max(0, cluster.x0 - 1));
        if (k > 0) {
            left = std::max(left, static_cast<float>(clusters[k - 1].x1 + cluster.x0) / 2);
        }
        float right = static_cast<float>(std::min(width, cluster.x1 + 1));
        if (k + 1 < clusters.size()) {
            right = std::min(right, static_cast<float>(cluster.x1 + clusters[k + 1].x0) / 2);
        }
        // A sample near the line between columns b - 1 and b reads both. Where that takes in more
        // than one glyph, a strip of its own runs from the last line before to the first line after
        // where it takes in one: it draws from those columns composed; the strips between draw from
        // their glyph alone.
        auto meet = [&](int b) {
            int count = 0;
            for (std::size_t i = cluster.first; i < cluster.last; ++i) {
                count += spans[i].x0 <= b && b <= spans[i].x1 ? 1 : 0;
            }
            return count > 1;
        };
        std::vector<float> cuts{left};
        for (int b = cluster.x0; b <= cluster.x1; ++b) {
            if (!meet(b)) {
                continue;
            }
            int first = b;
            while (b + 1 <= cluster.x1 && meet(b + 1)) {
                ++b;
            }
            float from = std::max(left, static_cast<float>(first - 1));
            float to = std::min(right, static_cast<float>(b + 1));
            if (from > cuts.back()) {
                cuts.push_back(from);
            }
            if (to > cuts.back()) {
                cuts.push_back(to);
            }
        }
        if (right > cuts.back()) {
            cuts.push_back(right);
        }
        for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
            Strip strip{cuts[c], 0, cuts[c + 1], 0, {}, 0, 0};
            // The columns its samples read, and the glyphs in them.
            int lo = std::max(0, static_cast<int>(std::floor(strip.left - 0.5f)));
            int hi = std::min(width - 1, static_cast<int>(std::floor(strip.right - 0.5f)) + 1);
            int y0 = height, y1 = 0;
            std::vector<const Span*> read;
            for (std::size_t i = cluster.first; i < cluster.last; ++i) {
                if (spans[i].x0 <= hi && spans[i].x1 > lo) {
                    read.push_back(&spans[i]);
                    y0 = std::min(y0, spans[i].y0);
                    y1 = std::max(y1, spans[i].y1);
                }
            }
            if (read.empty()) {
                continue;
            }
            strip.top = static_cast<float>(std::max(0, y0 - 1));
            strip.bottom = static_cast<float>(std::min(height, y1 + 1));
            if (read.size() == 1) {
                const TextLayout::Glyph& glyph = *read.front()->glyph;
                strip.piece.parts.push_back({glyph.bitmap, 0, 0});
                strip.piece.width = glyph.bitmap->width;
                strip.piece.height = glyph.bitmap->height;
                strip.pieceX = glyph.x;
                strip.pieceY = glyph.y;
            } else {
                for (const Span* span : read) {
                    strip.piece.parts.push_back({span->glyph->bitmap, span->glyph->x - lo, span->glyph->y - y0});
                }
                strip.piece.width = hi - lo + 1;
                strip.piece.height = y1 - y0;
                strip.pieceX = lo;
                strip.pieceY = y0;
            }
            strips.push_back(std::move(strip));
        }
    }
    return strips;
}

bool GlyphAtlas::cellsOf(const std::string& text, const TextLayout& layout, std::vector<Cell>& cells) {
    cells.clear();
    bool added = false;
    fillAhead(text, added);
    std::vector<Strip> strips = cut(layout);
    bool fits = !strips.empty();
    for (const Strip& strip : strips) {
        fits = fits && ensure(strip.piece, added);
    }
    if (added) {
        upload();
    }
    if (!fits) {
        return false;
    }
    for (const Strip& strip : strips) {
        const Point& origin = origins_.at(keyOf(strip.piece));
        AxisPart xs[3], ys[3];
        int columns = splitAxis(strip.left, strip.right, layout.width, origin.x - static_cast<float>(strip.pieceX), xs);
        int rows = splitAxis(strip.top, strip.bottom, layout.height, origin.y - static_cast<float>(strip.pieceY), ys);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                cells.push_back({xs[c].from, ys[r].from, xs[c].to, ys[r].to, xs[c].atlasFrom, ys[r].atlasFrom,
                                 xs[c].atlasTo, ys[r].atlasTo});
            }
        }
    }
    return true;
}

void GlyphAtlas::fillAhead(const std::string& text, bool& added) {
    std::vector<char32_t> fresh;
    for (char32_t c : decodeUtf8(text)) {
        if (c > U' ' && seen_.size() + fresh.size() < kCharactersFilledAhead && !seen_.count(c) &&
            std::find(fresh.begin(), fresh.end(), c) == fresh.end()) {
            fresh.push_back(c);
        }
    }
    TextStyle style;
    style.fontPath = fontPath_;
    style.pixelSize = pixelSize_;
    for (char32_t c : fresh) {
        seen_.insert(c);
        for (char32_t other : seen_) {
            for (int order = 0; order < (other == c ? 1 : 2); ++order) {
                std::string pair;
                appendUtf8(pair, order == 0 ? c : other);
                appendUtf8(pair, order == 0 ? other : c);
                std::optional<TextLayout> layout = TextRasterizer::layOut(pair, style);
                if (!layout) {
                    return;
                }
                for (const Strip& strip : cut(*layout)) {
                    if (!ensure(strip.piece, added)) {
                        return;
                    }
                }
            }
        }
    }
}

bool GlyphAtlas::ensure(const Piece& piece, bool& added) {
    if (origins_.count(keyOf(piece)) != 0) {
        return true;
    }
    if (!add(piece)) {
        return false;
    }
    added = true;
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
    // The piece's coverage as a picture has it: where glyphs meet, the larger. Its border stays
    // transparent.
    for (const Piece::Part& part : piece.parts) {
        const GlyphBitmap& glyph = *part.glyph;
        for (int row = std::max(0, -part.y); row < glyph.height && part.y + row < piece.height; ++row) {
            for (int column = std::max(0, -part.x); column < glyph.width && part.x + column < piece.width; ++column) {
                std::uint8_t* pixel = image_->rgba.data() +
                                      (static_cast<std::size_t>(shelfY_ + kBorder + part.y + row) * image_->width +
                                       shelfX_ + kBorder + part.x + column) * 4;
                std::uint8_t value = std::max(pixel[3], glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column]);
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = value; // premultiplied white
            }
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
    // Rows stay where they are, so placed entries keep their pixels; the new rows are transparent.
    image_->rgba.resize(image_->rgba.size() * 2, 0);
    image_->height *= 2;
    return true;
}

void GlyphAtlas::upload() {
    std::shared_ptr<Image> image = image_;
    texture_->replaceSource([image] { return std::optional<Image>(*image); });
}

} // namespace engine
