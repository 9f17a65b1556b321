/*
 * Turns UTF-8 text into positioned glyph bitmaps and, when asked, into one RGBA picture. layOut()
 * finds the face, sets its size, breaks the text into lines and places each glyph; rasterize()
 * calls it and merges the bitmaps into an image. Faces and rendered glyphs live in one
 * process-wide store, and a face has a single current size and glyph slot, so the size must be set
 * before each layout and calls must not overlap. Distances inside the line breaking are 26.6 fixed
 * point (64 units a pixel); results are whole pixels.
 */
#include "engine/render/TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {

namespace {

// The destructor body runs before the members are destroyed, so the face is closed while its bytes
// still exist.
struct Font {
    std::vector<std::uint8_t> bytes; // FreeType reads from these for the life of the face
    FT_Face face = nullptr;
    ~Font() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
};

/// The rendered glyphs of one font at one size, each rendered once.
struct GlyphBitmaps {
    // Entries are never replaced, so the pointers handed out hold until the map is cleared. A null
    // entry marks a glyph that failed to render.
    std::map<FT_UInt, std::unique_ptr<GlyphBitmap>> byIndex;

    /// The glyph's bitmap (the face set to this size), or null when FreeType cannot render it.
    const GlyphBitmap* of(FT_Face face, FT_UInt index) {
        auto found = byIndex.find(index);
        if (found != byIndex.end()) {
            return found->second.get();
        }
        std::unique_ptr<GlyphBitmap> made;
        // Rendering overwrites the face's only glyph slot, so the result is copied out before the
        // next load.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            made = std::make_unique<GlyphBitmap>();
            made->index = index;
            made->left = face->glyph->bitmap_left;
            made->top = face->glyph->bitmap_top;
            made->width = static_cast<int>(bitmap.width);
            made->height = static_cast<int>(bitmap.rows);
            made->coverage.resize(static_cast<std::size_t>(made->width) * static_cast<std::size_t>(made->height));
            for (int row = 0; row < made->height; ++row) {
                // FreeType may pad its rows: they are read at steps of the pitch but stored
                // packed. With width 5 and pitch 8, row 2 is read from byte 16 and stored from
                // byte 10.
                const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                std::copy(source, source + made->width,
                          made->coverage.begin() + static_cast<std::ptrdiff_t>(row) * made->width);
            }
        }
        // A failure is stored too, so it is not tried again at every use.
        return byIndex.emplace(index, std::move(made)).first->second.get();
    }
};

struct Fonts {
    FT_Library library = nullptr;
    std::map<std::string, std::unique_ptr<Font>> byPath;
    std::map<std::pair<std::string, long>, GlyphBitmaps> bitmaps; ///< by font path and 26.6 size
    Fonts() {
        if (FT_Init_FreeType(&library) != 0) {
            log(LogPriority::Error, "RENDER", "FreeType cannot start");
            library = nullptr;
        }
    }
    ~Fonts() {
        // Faces must be closed before their library. Left to the member destructors, they would be
        // closed after FT_Done_FreeType.
        bitmaps.clear();
        byPath.clear();
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
    // Only fonts that opened are kept; a path that failed is read, and logged, again at the next
    // call.
    FT_Face face(const std::string& path) {
        auto found = byPath.find(path);
        if (found != byPath.end()) {
            return found->second->face;
        }
        if (library == nullptr) {
            return nullptr;
        }
        auto font = std::make_unique<Font>();
        auto bytes = FileUtils::readFile(path);
        if (!bytes || bytes->empty()) {
            log(LogPriority::Error, "RENDER", "cannot read the font %s", path.c_str());
            return nullptr;
        }
        // The bytes move to their final owner before the face is opened, because FreeType keeps
        // pointing into them. Moving the unique_ptr into the map later does not move them.
        font->bytes = std::move(*bytes);
        if (FT_New_Memory_Face(library, font->bytes.data(), static_cast<FT_Long>(font->bytes.size()), 0,
                               &font->face) != 0) {
            log(LogPriority::Error, "RENDER", "%s is not a font FreeType can read", path.c_str());
            // Null keeps the destructor from closing a face that was never opened.
            font->face = nullptr;
            return nullptr;
        }
        FT_Face face = font->face;
        byPath.emplace(path, std::move(font));
        return face;
    }
};

Fonts& fonts() {
    static Fonts instance;
    return instance;
}

struct PlacedGlyph {
    FT_UInt index;
    int penX; // 26.6 from the line start
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    int width = 0; // 26.6
};

// U+2E80 is where the CJK blocks begin, but everything above it counts too, emoji for example.
bool breaksAnywhere(char32_t c) {
    return c >= 0x2e80;
}

/// Lays the text out in lines of at most `maxWidth` (26.6; 0 for no limit).
std::vector<Line> layout(FT_Face face, const std::u32string& text, int maxWidth) {
    // There is at least one line, even for an empty text.
    std::vector<Line> lines(1);
    bool kerning = FT_HAS_KERNING(face);
    FT_UInt previous = 0;
    int pen = 0;
    // Where the current line may break: glyph count and pen there, and where the next line starts.
    std::size_t breakGlyphs = 0;
    std::size_t resumeGlyph = 0;
    int breakWidth = 0;
    bool haveBreak = false;
    // Kerning does not cross a line start, and a break point belongs to its own line. The other
    // break variables may go stale, as they are read only while haveBreak is set.
    auto newLine = [&] {
        lines.emplace_back();
        pen = 0;
        previous = 0;
        haveBreak = false;
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.back().width = pen;
            newLine();
            continue;
        }
        FT_UInt index = FT_Get_Char_Index(face, c);
        if (kerning && previous != 0 && index != 0) {
            FT_Vector delta;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0) {
                pen += static_cast<int>(delta.x);
            }
        }
        int advance = 0;
        // A glyph that fails to load is still placed, with no advance.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
            advance = static_cast<int>(face->glyph->advance.x);
        }
        Line& line = lines.back();
        // A space never wraps, so trailing spaces may run past the limit. A line without glyphs
        // takes a character of whatever width, or a box narrower than one character would give
        // endless empty lines.
        if (maxWidth > 0 && c != U' ' && pen + advance > maxWidth && !line.glyphs.empty()) {
            if (breaksAnywhere(c) || !haveBreak) {
                // Break before this character.
                line.width = pen;
                // Adding a line can move the vector's storage, so `line` must not be used after
                // this.
                newLine();
            } else {
                // Move the last word to a new line.
                std::vector<PlacedGlyph> carried(
                    line.glyphs.begin() + static_cast<std::ptrdiff_t>(resumeGlyph), line.glyphs.end());
                // Say letters are 30 pixels wide, a space 10 and the limit 100. In "ab cd" the d
                // starts at 100 and overflows; the break is at 2 glyphs and width 60, and glyph 3
                // resumes. So c moves from 70 to 0, the pen becomes 30, and d follows there.
                line.glyphs.resize(breakGlyphs);
                line.width = breakWidth;
                // Nothing is carried when the overflowing character comes straight after the
                // space; the new line then starts at 0.
                int shift = carried.empty() ? pen : carried.front().penX;
                int carriedPen = pen - shift;
                newLine();
                for (PlacedGlyph& g : carried) {
                    g.penX -= shift;
                    lines.back().glyphs.push_back(g);
                }
                pen = carriedPen;
            }
        }
        if (c == U' ') {
            // The line ends before the space and the next starts after it, so the space counts in
            // neither width when the line wraps here.
            breakGlyphs = lines.back().glyphs.size();
            breakWidth = pen;
            resumeGlyph = breakGlyphs + 1;
            haveBreak = true;
        } else if (breaksAnywhere(c) && !lines.back().glyphs.empty()) {
            // The break lies before this character, so Latin letters that follow and overflow take
            // it to the next line with them.
            breakGlyphs = lines.back().glyphs.size();
            breakWidth = pen;
            resumeGlyph = breakGlyphs;
            haveBreak = true;
        }
        lines.back().glyphs.push_back({index, pen});
        pen += advance;
        previous = index;
    }
    lines.back().width = pen;
    return lines;
}

// Rounds 26.6 up to whole pixels: 64 gives 1, 65 gives 2.
int ceil64(long value) {
    return static_cast<int>((value + 63) >> 6);
}

} // namespace

std::optional<TextLayout> TextRasterizer::layOut(const std::string& utf8, const TextStyle& style) {
    FT_Face face = fonts().face(style.fontPath);
    if (face == nullptr) {
        return std::nullopt;
    }
    // 26.6 points at 72 dpi are 26.6 pixels: fractional sizes (22 × an adjust rate) stay exact.
    FT_F26Dot6 size = std::max(64L, std::lround(style.pixelSize * 64));
    // The face is shared by all sizes of its font, so this comes before the layout and the
    // rendering. The size is at least 64, one pixel; 12.5 pixels is 800.
    if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) {
        log(LogPriority::Error, "RENDER", "font %s has no size %.2f", style.fontPath.c_str(), size / 64.0);
        return std::nullopt;
    }
    GlyphBitmaps& bitmaps = fonts().bitmaps[{style.fontPath, size}];
    int boxWidth = static_cast<int>(std::lround(style.box.width));
    int boxHeight = static_cast<int>(std::lround(style.box.height));
    std::u32string text = decodeUtf8(utf8);
    // A width that rounds to 0 means no wrapping.
    std::vector<Line> lines = layout(face, text, boxWidth * 64);
    int lineHeight = ceil64(face->size->metrics.height);
    int ascender = ceil64(face->size->metrics.ascender);
    int textWidth = 0;
    for (const Line& line : lines) {
        textWidth = std::max(textWidth, ceil64(line.width));
    }
    // An empty text still has one line, which must not count towards the height.
    int textHeight = text.empty() ? 0 : lineHeight * static_cast<int>(lines.size());
    TextLayout placed;
    placed.width = boxWidth > 0 ? boxWidth : textWidth;
    placed.height = boxHeight > 0 ? boxHeight : textHeight;
    if (placed.width <= 0 || placed.height <= 0) {
        placed.width = placed.height = 0;
        return placed;
    }
    int top = 0;
    if (style.verticalAlignment == VerticalTextAlignment::Center) {
        // Text taller than the box gives a negative top: 60 in a box of 40 starts at -10, losing
        // as much above as below.
        top = (placed.height - textHeight) / 2;
    } else if (style.verticalAlignment == VerticalTextAlignment::Bottom) {
        top = placed.height - textHeight;
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        int lineWidth = ceil64(line.width);
        int left = 0;
        if (style.alignment == TextAlignment::Center) {
            left = (placed.width - lineWidth) / 2;
        } else if (style.alignment == TextAlignment::Right) {
            left = placed.width - lineWidth;
        }
        // y runs down here. With lines of 30 and an ascender of 24, the second line's baseline is
        // at 54 below the top.
        int baseline = top + static_cast<int>(l) * lineHeight + ascender;
        for (const PlacedGlyph& glyph : line.glyphs) {
            const GlyphBitmap* bitmap = bitmaps.of(face, glyph.index);
            if (bitmap == nullptr || bitmap->width == 0 || bitmap->height == 0) {
                continue;
            }
            // The pen is cut to a whole pixel, so one bitmap serves every position: 650 becomes
            // 10. The bitmap's top counts upwards from the baseline, hence the subtraction.
            placed.glyphs.push_back({bitmap, left + (glyph.penX >> 6) + bitmap->left, baseline - bitmap->top});
        }
    }
    return placed;
}

std::optional<Image> TextRasterizer::rasterize(const std::string& utf8, const TextStyle& style) {
    std::optional<TextLayout> placed = layOut(utf8, style);
    if (!placed) {
        return std::nullopt;
    }
    Image image = Image::blank(placed->width, placed->height);
    for (const TextLayout::Glyph& glyph : placed->glyphs) {
        const GlyphBitmap& bitmap = *glyph.bitmap;
        for (int row = 0; row < bitmap.height; ++row) {
            int y = glyph.y + row;
            if (y < 0 || y >= image.height) {
                continue;
            }
            const std::uint8_t* source = bitmap.coverage.data() + static_cast<std::size_t>(row) * bitmap.width;
            for (int column = 0; column < bitmap.width; ++column) {
                int x = glyph.x + column;
                if (x < 0 || x >= image.width) {
                    continue;
                }
                std::uint8_t* pixel =
                    image.rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + x) * 4;
                // Boxes of neighbouring glyphs can overlap, and the larger coverage wins, so an
                // empty corner of one does not erase the other. Equal channels make premultiplied
                // white.
                std::uint8_t coverage = std::max(pixel[3], source[column]);
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = coverage;
            }
        }
    }
    return image;
}

// FreeType itself stays started, so the next layout simply reads its font again.
void TextRasterizer::unloadFonts() {
    fonts().bitmaps.clear();
    fonts().byPath.clear();
}

} // namespace engine
