#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

/// Lays out UTF-8 text with FreeType and rasterises it into coverage: premultiplied white, to be
/// tinted by the vertex colour. Fonts are read once per path and kept.
class TextRasterizer {
public:
    /// The text's pixels (0 × 0 for an empty text in an unsized box); nothing (logged) when the font
    /// cannot be read. Invalid UTF-8 bytes show as U+FFFD.
    static std::optional<Image> rasterize(const std::string& utf8, const TextStyle& style);
    /// Forgets every loaded font.
    static void unloadFonts();
};

} // namespace engine
