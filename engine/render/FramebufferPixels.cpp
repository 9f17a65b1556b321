/*
 * Reads a rectangle of the bound framebuffer into an image and turns its rows over in place,
 * swapping them in pairs through a one-row buffer.
 */
#include "engine/render/FramebufferPixels.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

Image readFramebufferPixels(int width, int height, int x, int y) {
    Image image = Image::blank(width, height);
    image.premultipliedAlpha = true;
    // Rows come packed without padding, which the row length used below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL rows run from the bottom up; images run from the top down.
    std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // With height 5, rows 0 and 4 swap, then 1 and 3; the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = image.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom = image.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return image;
}

} // namespace engine
