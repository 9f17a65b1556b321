#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// The glyphs of one font at one size, each rendered once into one texture that labels draw from,
/// so that a label whose text changes sends nothing to GL. Each glyph sits apart from the others
/// with two pixels round it: transparent, or the glyph's own edge repeated where a label's picture
/// ends at that edge (its sampler repeats the edge there). Made with the printable ASCII glyphs in
/// it.
class GlyphAtlas {
public:
    /// A rectangle of a label's picture that the atlas holds: the glyphs in it (bitmaps with their
    /// top-left pixel, relative to the rectangle, y down; glyphs that touch each other go
    /// together, as the picture shows them), its size, and which of its edges the picture ends at.
    struct Piece {
        struct Part {
            const GlyphBitmap* glyph;
            int x, y;
        };
        std::vector<Part> parts;
        int width = 0, height = 0;
        bool repeatLeft = false, repeatTop = false, repeatRight = false, repeatBottom = false;
    };

    /// The atlas of a font at a pixel size, made on first use; null (logged) when the font cannot
    /// be read. Kept until removeAll(); do not keep the pointer past it.
    static GlyphAtlas* forFont(const std::string& fontPath, float pixelSize);
    /// Drops every atlas and its texture.
    static void removeAll();

    /// Where each piece's first pixel lies in the texture (pixels, y down); pieces new to the atlas
    /// are added first (the texture is sent to GL again, once for all of them). False when they do
    /// not all fit.
    bool place(const std::vector<Piece>& pieces, std::vector<Point>& origins);
    /// The texture (its size may grow as glyphs are added; placed pieces keep their pixels).
    Texture2D* getTexture() const { return texture_.get(); }

private:
    using Key = std::vector<int>;
    GlyphAtlas() = default;
    static Key keyOf(const Piece& piece);
    bool add(const Piece& piece);
    bool grow();
    void upload();

    std::shared_ptr<Image> image_;
    RefPtr<Texture2D> texture_;
    std::map<Key, Point> origins_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

} // namespace engine
