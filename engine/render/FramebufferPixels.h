#pragma once

#include "engine/render/Image.h"

namespace engine {

/// Reads `width` × `height` pixels of the bound framebuffer from (`x`, `y`), its bottom left (a GL
/// context must be current), as an image with rows from the top down and premultiplied alpha.
Image readFramebufferPixels(int width, int height, int x = 0, int y = 0);

} // namespace engine
