/*
 * Turns a sprite frame into four textured, coloured vertices in world space. The frame's rectangle
 * becomes texture coordinates, while the original size, the trimmed size and the offset give the
 * position inside the node's content. Mirroring changes both the position and the coordinates
 * before the node's transform is applied. Corners are indexed bottom-left, bottom-right, top-left,
 * top-right throughout, and positions, coordinates and output vertices must keep that same order.
 */
#include "engine/scene/SpriteFrameQuad.h"

#include <utility>

namespace engine {

FrameTexCoords frameTexCoords(const SpriteFrame& frame) {
    FrameTexCoords coords{};
    const Texture2D* texture = frame.getTexture();
    // Without a texture of positive size all coordinates stay zero, which also keeps the divisions
    // below from dividing by zero.
    if (texture == nullptr || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        return coords;
    }
    // The rectangle is scaled to pixels before dividing by the pixel size: with scale 2, x 10 and
    // width 20 in a 128-pixel texture give left 20/128 and right 60/128.
    float scale = texture->getContentScale();
    float width = static_cast<float>(texture->getPixelsWide());
    float height = static_cast<float>(texture->getPixelsHigh());
    const Rect& rect = frame.getRect();
    float x = rect.origin.x * scale;
    float y = rect.origin.y * scale;
    float w = rect.size.width * scale;
    float h = rect.size.height * scale;
    enum { BL, BR, TL, TR };
    if (!frame.isRotated()) {
        float left = x / width, right = (x + w) / width, top = y / height, bottom = (y + h) / height;
        coords.u[BL] = left, coords.v[BL] = bottom;
        coords.u[BR] = right, coords.v[BR] = bottom;
        coords.u[TL] = left, coords.v[TL] = top;
        coords.u[TR] = right, coords.v[TR] = top;
    } else {
        // Stored turned 90° clockwise: the region is h wide and w high; the image's left edge runs
        // along the region's top, its top edge down the region's right side.
        float left = x / width, right = (x + h) / width, top = y / height, bottom = (y + w) / height;
        coords.u[BL] = left, coords.v[BL] = top;
        coords.u[BR] = left, coords.v[BR] = bottom;
        coords.u[TL] = right, coords.v[TL] = top;
        coords.u[TR] = right, coords.v[TR] = bottom;
    }
    return coords;
}

Quad spriteFrameQuad(const SpriteFrame& frame, const AffineTransform& nodeToWorld,
                     const std::uint8_t (&rgba)[4], SpriteFlip flip) {
    const Size& original = frame.getOriginalSize();
    const Size& trimmed = frame.getRect().size;
    // Half the trimmed-off space centres the image, then the offset shifts it: original width 100,
    // trimmed width 60 and offset 5 give x0 = 20 + 5 = 25.
    float x0 = (original.width - trimmed.width) / 2 + frame.getOffset().x;
    float y0 = (original.height - trimmed.height) / 2 + frame.getOffset().y;
    FrameTexCoords coords = frameTexCoords(frame);
    enum { BL, BR, TL, TR };
    bool flipX = (static_cast<int>(flip) & static_cast<int>(SpriteFlip::X)) != 0;
    bool flipY = (static_cast<int>(flip) & static_cast<int>(SpriteFlip::Y)) != 0;
    if (flipX) {
        // Swapping coordinates mirrors just the trimmed image, so its margin must change sides
        // too: x0 = 25 with widths 100 and 60 becomes 100 - 25 - 60 = 15.
        x0 = original.width - x0 - trimmed.width;
        std::swap(coords.u[BL], coords.u[BR]), std::swap(coords.v[BL], coords.v[BR]);
        std::swap(coords.u[TL], coords.u[TR]), std::swap(coords.v[TL], coords.v[TR]);
    }
    if (flipY) {
        y0 = original.height - y0 - trimmed.height;
        std::swap(coords.u[BL], coords.u[TL]), std::swap(coords.v[BL], coords.v[TL]);
        std::swap(coords.u[BR], coords.u[TR]), std::swap(coords.v[BR], coords.v[TR]);
    }
    Point corners[4] = {{x0, y0},
                        {x0 + trimmed.width, y0},
                        {x0, y0 + trimmed.height},
                        {x0 + trimmed.width, y0 + trimmed.height}};
    Quad quad;
    QuadVertex* vertices[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (int i = 0; i < 4; ++i) {
        Point world = nodeToWorld.apply(corners[i]);
        *vertices[i] = {world.x, world.y, rgba[0], rgba[1], rgba[2], rgba[3], coords.u[i], coords.v[i]};
    }
    return quad;
}

} // namespace engine
