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
