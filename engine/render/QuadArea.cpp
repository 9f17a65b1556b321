#include "engine/render/QuadArea.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Vertex {
    float x, y;
};

/// Keeps the part of a convex polygon on the inner side of one edge of the rectangle
/// (`axis` 0: x, 1: y; `keepBelow`: the side under `limit`). Returns the new vertex count.
int clipEdge(const Vertex* in, int count, Vertex* out, int axis, float limit, bool keepBelow) {
    auto inside = [&](const Vertex& v) {
        float c = axis == 0 ? v.x : v.y;
        return keepBelow ? c <= limit : c >= limit;
    };
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Vertex& a = in[i];
        const Vertex& b = in[(i + 1) % count];
        bool aIn = inside(a), bIn = inside(b);
        if (aIn) {
            out[n++] = a;
        }
        if (aIn != bIn) {
            float ca = axis == 0 ? a.x : a.y, cb = axis == 0 ? b.x : b.y;
            float t = (limit - ca) / (cb - ca);
            out[n++] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        }
    }
    return n;
}

} // namespace

float quadAreaWithin(const Quad& quad, const QuadBounds& area) {
    // Corners in order round the quad: bottom-left, bottom-right, top-right, top-left.
    Vertex polygon[8] = {{quad.bl.x, quad.bl.y}, {quad.br.x, quad.br.y}, {quad.tr.x, quad.tr.y}, {quad.tl.x, quad.tl.y}};
    Vertex scratch[8];
    int n = 4;
    n = clipEdge(polygon, n, scratch, 0, area.left, false);
    n = clipEdge(scratch, n, polygon, 0, area.right, true);
    n = clipEdge(polygon, n, scratch, 1, area.bottom, false);
    n = clipEdge(scratch, n, polygon, 1, area.top, true);
    float twice = 0;
    for (int i = 0; i < n; ++i) {
        const Vertex& a = polygon[i];
        const Vertex& b = polygon[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

PixelBox pixelsTouched(const Quad& quad, float scaleX, float scaleY) {
    float left = quad.bl.x, right = quad.bl.x, bottom = quad.bl.y, top = quad.bl.y;
    for (const QuadVertex* v : {&quad.br, &quad.tl, &quad.tr}) {
        left = std::min(left, v->x), right = std::max(right, v->x);
        bottom = std::min(bottom, v->y), top = std::max(top, v->y);
    }
    return {static_cast<int>(std::floor(left * scaleX)), static_cast<int>(std::floor(bottom * scaleY)),
            static_cast<int>(std::ceil(right * scaleX)), static_cast<int>(std::ceil(top * scaleY))};
}

namespace {

// How far inside an exact edge the pixels counted opaque stay: in pixels, and in texels of the
// sample point (the GPU interpolates texture coordinates with a rounding of its own).
constexpr float kPixelMargin = 1.0f / 64;
constexpr float kTexelMargin = 1.0f / 16;

/// The whole pixels whose centres lie within [from, to] (pixels), less the margin.
void centresWithin(float from, float to, int& first, int& end) {
    first = static_cast<int>(std::ceil(from + kPixelMargin - 0.5f));
    end = static_cast<int>(std::floor(to - kPixelMargin - 0.5f)) + 1;
}

/// Along one axis of the screen, where the texture coordinate runs from `t0` at `x0` to `t1` at
/// `x1` (texels): the span of positions whose sample point lies within [from, to] (texels).
bool spanOf(float x0, float x1, float t0, float t1, float from, float to, float& low, float& high) {
    if (t1 == t0 || x1 == x0) {
        return false;
    }
    auto at = [&](float t) { return x0 + (t - t0) / (t1 - t0) * (x1 - x0); };
    low = std::min(at(from), at(to));
    high = std::max(at(from), at(to));
    return true;
}

} // namespace

PixelBox opaquePixels(const Quad& quad, const TextureRect& opaque, int texelsWide, int texelsHigh, float scaleX,
                      float scaleY) {
    QuadBounds bounds;
    if (!axisAlignedBounds(quad, bounds)) {
        return {};
    }
    for (const QuadVertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        if (v->a != 255) {
            return {};
        }
    }
    float left = bounds.left * scaleX, right = bounds.right * scaleX;
    float bottom = bounds.bottom * scaleY, top = bounds.top * scaleY;
    if (texelsWide > 0 && texelsHigh > 0) {
        if (opaque.empty()) {
            return {};
        }
        // The texture's axes along the screen's: u with x and v with y, or turned (u with y).
        bool straight = quad.tl.u == quad.bl.u && quad.tr.u == quad.br.u && quad.br.v == quad.bl.v && quad.tr.v == quad.tl.v;
        bool turned = quad.br.u == quad.bl.u && quad.tr.u == quad.tl.u && quad.tl.v == quad.bl.v && quad.tr.v == quad.br.v;
        if (!straight && !turned) {
            return {};
        }
        float w = static_cast<float>(texelsWide), h = static_cast<float>(texelsHigh);
        // Sample points that take only opaque texels: half a texel inside the opaque part.
        float u0 = opaque.u0 * w + 0.5f + kTexelMargin, u1 = opaque.u1 * w - 0.5f - kTexelMargin;
        float v0 = opaque.v0 * h + 0.5f + kTexelMargin, v1 = opaque.v1 * h - 0.5f - kTexelMargin;
        if (u1 < u0 || v1 < v0) {
            return {};
        }
        float xLow, xHigh, yLow, yHigh;
        const float x0 = quad.bl.x * scaleX, x1 = quad.br.x * scaleX, y0 = quad.bl.y * scaleY, y1 = quad.tl.y * scaleY;
        bool ok = straight ? spanOf(x0, x1, quad.bl.u * w, quad.br.u * w, u0, u1, xLow, xHigh) &&
                                 spanOf(y0, y1, quad.bl.v * h, quad.tl.v * h, v0, v1, yLow, yHigh)
                           : spanOf(x0, x1, quad.bl.v * h, quad.br.v * h, v0, v1, xLow, xHigh) &&
                                 spanOf(y0, y1, quad.bl.u * w, quad.tl.u * w, u0, u1, yLow, yHigh);
        if (!ok) {
            return {};
        }
        left = std::max(left, xLow), right = std::min(right, xHigh);
        bottom = std::max(bottom, yLow), top = std::min(top, yHigh);
    }
    PixelBox pixels;
    centresWithin(left, right, pixels.left, pixels.right);
    centresWithin(bottom, top, pixels.bottom, pixels.top);
    return pixels.empty() ? PixelBox{} : pixels;
}

bool QuadBounds::contains(const Quad& quad) const {
    for (const QuadVertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        if (v->x < left || v->x > right || v->y < bottom || v->y > top) {
            return false;
        }
    }
    return true;
}

bool axisAlignedBounds(const Quad& quad, QuadBounds& bounds) {
    bool upright = quad.bl.x == quad.tl.x && quad.br.x == quad.tr.x && quad.bl.y == quad.br.y && quad.tl.y == quad.tr.y;
    if (!upright) {
        return false;
    }
    bounds.left = std::min(quad.bl.x, quad.br.x);
    bounds.right = std::max(quad.bl.x, quad.br.x);
    bounds.bottom = std::min(quad.bl.y, quad.tl.y);
    bounds.top = std::max(quad.bl.y, quad.tl.y);
    return true;
}

} // namespace engine
