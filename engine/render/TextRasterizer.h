#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

namespace engine {

enum class TextAlignment : std::uint8_t { Left, Center, Right };
enum class VerticalTextAlignment : std::uint8_t { Top, Center, Bottom };

/// How a text is laid out and rasterised. All lengths are in pixels.
struct TextStyle {
    /// Full path of a TrueType or OpenType font file.
    std::string fontPath;
    float pixelSize = 12;
    /// The box the text is laid out in; a width of 0 fits the longest line, a height of 0 fits the
    /// lines. Lines longer than a given width wrap at spaces (CJK text anywhere between characters).
    Size box;
    TextAlignment alignment = TextAlignment::Left;
    VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top;
};

/// One glyph of a font at one size, rendered: coverage rows from the top, and where the bitmap sits
/// from the pen on the baseline (x right, y up).
struct GlyphBitmap {
    std::uint32_t index = 0; ///< the font's glyph index
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

/// Where a text's glyphs go in its picture: the picture's size in pixels and each glyph's bitmap
/// with its top-left pixel (y down). The bitmaps belong to the rasteriser and stay until
/// unloadFonts().
struct TextLayout {
    struct Glyph {
        const GlyphBitmap* bitmap;
        int x;
        int y;
    };
    int width = 0;
    int height = 0;
    std::vector<Glyph> glyphs;
};

/// Lays out UTF-8 text with FreeType and rasterises it into coverage: premultiplied white, to be
/// tinted by the vertex colour. Fonts are read once per path and kept.
class TextRasterizer {
public:
    /// The text's pixels (0 × 0 for an empty text in an unsized box); nothing (logged) when the font
    /// cannot be read. Invalid UTF-8 bytes show as U+FFFD.
    static std::optional<Image> rasterize(const std::string& utf8, const TextStyle& style);
    /// Where rasterize() puts the text's glyphs, each glyph rendered once per font and size;
    /// nothing (logged) when the font cannot be read. Parts of glyphs may lie outside the picture
    /// (rasterize() cuts them off).
    static std::optional<TextLayout> layOut(const std::string& utf8, const TextStyle& style);
    /// Forgets every loaded font.
    static void unloadFonts();
};

} // namespace engine
