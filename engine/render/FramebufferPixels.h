#pragma once

#include "engine/render/Image.h"

namespace engine {

/// Reads the bound framebuffer's `width` × `height` pixels (a GL context must be current), as an
/// image with rows from the top down and premultiplied alpha.
Image readFramebufferPixels(int width, int height);

} // namespace engine
