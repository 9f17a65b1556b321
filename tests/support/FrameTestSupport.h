#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace frametest {

/// An upright quad of `w` × `h` points at (`x`, `y`), in one colour (red `r`, alpha `a`).
inline engine::Quad colourQuad(float x, float y, float w, float h, std::uint8_t r, std::uint8_t a) {
    engine::Quad q;
    q.bl = {x, y, r, 90, 200, a, 0, 1};
    q.br = {x + w, y, r, 90, 200, a, 1, 1};
    q.tl = {x, y + h, r, 90, 200, a, 0, 0};
    q.tr = {x + w, y + h, r, 90, 200, a, 1, 0};
    return q;
}

/// Pixels whose colour differs at all (every pixel, and one more, when the sizes differ).
inline std::size_t differingPixels(const engine::Image& a, const engine::Image& b) {
    if (a.rgba.size() != b.rgba.size()) {
        return a.rgba.size() / 4 + 1;
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        count += a.rgba[i] == b.rgba[i] && a.rgba[i + 1] == b.rgba[i + 1] && a.rgba[i + 2] == b.rgba[i + 2] ? 0 : 1;
    }
    return count;
}

} // namespace frametest
