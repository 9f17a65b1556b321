/*
 * Converts a sheet's property-list dictionary into plain frame records and checks such records
 * against a texture's size. Reading first settles the format number, then hands each entry to a
 * reader that picks the keys of that format and parses its brace-style number texts. An entry that
 * cannot be read is listed by name instead of failing the whole sheet. The bounds check is
 * separate, because reading needs no texture.
 */
#include "engine/scene/SpriteSheet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

namespace engine {

namespace {

/// The numbers of a text such as "{{2,4},{16,60}}" or "{1.5,-3}", in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p != '\0') {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            // A lone sign or dot that starts no number leaves `end` at `p`; the scan then steps
            // over that one character, so the loop still advances.
            if (end != p) {
                numbers.push_back(value);
                p = end;
                continue;
            }
        }
        ++p;
    }
    return numbers;
}

// A missing key reads as empty text, which holds no numbers, so readRect and readPair treat
// missing and malformed values alike.
std::string text(const Dictionary& d, const char* key) {
    const String* value = d.stringForKey(key);
    return value ? value->getString() : std::string();
}

float number(const Dictionary& d, const char* key) {
    const String* value = d.stringForKey(key);
    return value ? value->floatValue() : 0;
}

bool flag(const Dictionary& d, const char* key) {
    const String* value = d.stringForKey(key);
    return value && value->boolValue();
}

bool readRect(const Dictionary& d, const char* key, Rect& rect) {
    std::vector<float> n = numbersIn(text(d, key));
    if (n.size() != 4) {
        return false;
    }
    rect = {n[0], n[1], n[2], n[3]};
    return true;
}

// On failure `first` and `second` keep their values. readFrame relies on this for offsets, whose
// result it ignores, and for the fallback of source sizes.
bool readPair(const Dictionary& d, const char* key, float& first, float& second) {
    std::vector<float> n = numbersIn(text(d, key));
    if (n.size() != 2) {
        return false;
    }
    first = n[0];
    second = n[1];
    return true;
}

bool readFrame(const Dictionary& d, int format, SheetFrame& f) {
    switch (format) {
    case 0:
        // Format 0 stores each number under its own key. A missing one reads as 0, so an entry of
        // this format is not reported as malformed. The original size drops its sign: -32 is read
        // as 32.
        f.rect = {number(d, "x"), number(d, "y"), number(d, "width"), number(d, "height")};
        f.offset = {number(d, "offsetX"), number(d, "offsetY")};
        f.originalSize = {std::fabs(number(d, "originalWidth")), std::fabs(number(d, "originalHeight"))};
        return true;
    case 1:
    case 2: {
        if (!readRect(d, "frame", f.rect)) {
            return false;
        }
        // A "rotated" key in a format 1 sheet is ignored.
        f.rotated = format == 2 && flag(d, "rotated");
        readPair(d, "offset", f.offset.x, f.offset.y);
        // Without a readable source size the frame counts as untrimmed, its original size being
        // that of its rectangle.
        if (!readPair(d, "sourceSize", f.originalSize.width, f.originalSize.height)) {
            f.originalSize = f.rect.size;
        }
        return true;
    }
    case 3: {
        if (!readRect(d, "textureRect", f.rect)) {
            return false;
        }
        float w = 0, h = 0;
        // When present, "spriteSize" overrides the size in "textureRect", whose origin stays. This
        // must come before the fallback below, which copies the final size.
        if (readPair(d, "spriteSize", w, h)) {
            f.rect.size = {w, h};
        }
        f.rotated = flag(d, "textureRotated");
        readPair(d, "spriteOffset", f.offset.x, f.offset.y);
        if (!readPair(d, "spriteSourceSize", f.originalSize.width, f.originalSize.height)) {
            f.originalSize = f.rect.size;
        }
        if (const Array* aliases = d.arrayForKey("aliases")) {
            for (std::size_t i = 0; i < aliases->count(); ++i) {
                // Alias entries that are not strings are skipped without making the frame
                // malformed.
                if (const auto* alias = aliases->objectAtIndexAs<String>(i)) {
                    f.aliases.push_back(alias->getString());
                }
            }
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool SheetFrames::read(const Dictionary& root, std::string& error) {
    const Dictionary* entries = root.dictionaryForKey("frames");
    if (entries == nullptr) {
        error = "it has no frames";
        return false;
    }
    // Missing metadata or a missing format key means format 0. The lists are cleared further down,
    // after the format is accepted, so a failed read leaves the earlier frames in place.
    format = 0;
    if (const Dictionary* metadata = root.dictionaryForKey("metadata")) {
        format = metadata->stringForKey("format") ? metadata->stringForKey("format")->intValue() : 0;
    }
    if (format < 0 || format > 3) {
        error = "it has the unknown format " + std::to_string(format);
        return false;
    }
    frames.clear();
    malformed.clear();
    for (const auto& [name, value] : *entries) {
        const auto* entry = dynamic_cast<const Dictionary*>(value);
        SheetFrame frame;
        if (entry == nullptr || !readFrame(*entry, format, frame)) {
            malformed.push_back(name);
            continue;
        }
        frame.name = name;
        frames.push_back(std::move(frame));
    }
    return true;
}

std::string frameOutsideTexture(const SheetFrame& frame, int pixelsWide, int pixelsHigh) {
    const Rect& r = frame.rect;
    // A rotated frame lies in the texture turned a quarter: its height runs across.
    double across = frame.rotated ? r.size.height : r.size.width;
    // A rotated frame of width 60 and height 20 at x = 100 fits a texture 128 wide, since it ends
    // at 120; unrotated it would end at 160. Using double makes the sums below run in double
    // rather than float.
    double down = frame.rotated ? r.size.width : r.size.height;
    // Written so that NaN fails every test.
    bool inside = r.origin.x >= 0 && r.origin.y >= 0 && across >= 0 && down >= 0 &&
                  r.origin.x + across <= pixelsWide && r.origin.y + down <= pixelsHigh;
    if (inside) {
        return {};
    }
    char text[160];
    std::snprintf(text, sizeof text, "its rectangle {{%g,%g},{%g,%g}}%s lies outside its %dx%d texture",
                  static_cast<double>(r.origin.x), static_cast<double>(r.origin.y),
                  static_cast<double>(r.size.width), static_cast<double>(r.size.height),
                  frame.rotated ? " (rotated)" : "", pixelsWide, pixelsHigh);
    return text;
}

} // namespace engine
