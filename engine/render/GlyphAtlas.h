#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// The glyphs of one font at one size, each rendered once into one texture that labels draw from,
/// so that a label whose text changes sends nothing to GL.
///
/// A label's picture is drawn in vertical strips. Where a strip's filtering reads one glyph only,
/// it draws from that glyph alone; where it reads glyphs that touch or overlap, it draws from the
/// few columns where they meet, composed as the picture composes them. Each entry has two
/// transparent pixels round it; where the picture ends, its sampler repeats the edge texels, and
/// the strip's half pixel there draws from the centre of the edge texel. So what a label may need
/// is bounded: each glyph once, and each pair of glyphs that meet at their offset. Made with the
/// printable ASCII glyphs in it and the meeting columns of every pair of digits; when a label shows
/// a character for the first time, its pairs with every character shown before (the digits and up
/// to 32 characters in all) are added with it, so that a count changing its digits needs nothing
/// new.
class GlyphAtlas {
public:
    /// A rectangle of a label's picture (pixels, y down) and the rectangle of the atlas (pixels, y
    /// down) drawn on it. An atlas side without width or height is the centre of an edge texel.
    struct Cell {
        float left, top, right, bottom;
        float atlasLeft, atlasTop, atlasRight, atlasBottom;
    };

    /// The atlas of a font at a pixel size, made on first use; null (logged) when the font cannot
    /// be read. Kept until removeAll(); do not keep the pointer past it.
    static GlyphAtlas* forFont(const std::string& fontPath, float pixelSize);
    /// Drops every atlas and its texture.
    static void removeAll();

    /// The cells that draw the picture of `layout`, the layout of `text` in this atlas's font and
    /// size, as TextRasterizer::rasterize() would make it. What is new to the atlas is added first
    /// (the texture is sent to GL again, once for all of it). False when it does not all fit.
    bool cellsOf(const std::string& text, const TextLayout& layout, std::vector<Cell>& cells);
    /// The texture (its size may grow as glyphs are added; placed entries keep their pixels).
    Texture2D* getTexture() const { return texture_.get(); }
    /// Entries held: glyphs alone and the columns where glyphs meet.
    std::size_t countEntries() const { return origins_.size(); }

private:
    /// What one entry holds: glyphs with their top-left pixels relative to the entry's first
    /// pixel, composed over its size as a picture composes them.
    struct Piece {
        struct Part {
            const GlyphBitmap* glyph;
            int x, y;
        };
        std::vector<Part> parts;
        int width = 0, height = 0;
    };
    /// A strip of a picture and the entry it draws from, with the picture pixel of the entry's
    /// first pixel.
    struct Strip {
        float left, top, right, bottom;
        Piece piece;
        int pieceX, pieceY;
    };
    using Key = std::vector<int>;

    GlyphAtlas() = default;
    static Key keyOf(const Piece& piece);
    static std::vector<Strip> cut(const TextLayout& layout);
    /// Adds the entries for the pairs of the text's glyphs new to the atlas with the glyphs seen.
    void fillAhead(const std::string& text, bool& added);
    bool ensure(const Piece& piece, bool& added);
    bool add(const Piece& piece);
    bool grow();
    void upload();

    std::string fontPath_;
    float pixelSize_ = 0;
    std::shared_ptr<Image> image_;
    RefPtr<Texture2D> texture_;
    std::map<Key, Point> origins_;
    std::set<char32_t> seen_; ///< characters whose pairs with each other are in
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

} // namespace engine
