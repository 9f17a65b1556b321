#pragma once

// The quads a run of the game handed to its renderer, frame by frame, with the pixels of every
// texture they drew from: what bench/reference/quad_reference draws again with SDL_Renderer.
//
// File layout (this machine's byte order): "PIMQ", u32 version, f32 window width and height in
// points, u32 texture count, u32 frame count; each texture: u32 width, u32 height, its pixels (RGBA,
// premultiplied, rows from the top); each frame: u32 batch count, each batch: i32 texture (-1: none,
// drawn in its vertex colours), u32 blend, u32 quad count, its quads (QuadRecord).

#include <cstdint>
#include <cstdio>
#include <vector>

namespace quadrecording {

constexpr std::uint32_t kVersion = 1;

/// One corner as the game hands it over: position in points (y up), straight colour, texture
/// coordinates (v down).
struct VertexRecord {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};
/// Bottom-left, bottom-right, top-left, top-right.
struct QuadRecord {
    VertexRecord bl, br, tl, tr;
};
static_assert(sizeof(VertexRecord) == 20 && sizeof(QuadRecord) == 80, "records are written as they lie");

enum Blend : std::uint32_t { Premultiplied = 0, Alpha = 1, Additive = 2, Opaque = 3, OpaqueInside = 4 };

struct Texture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
struct Batch {
    std::int32_t texture = -1;
    std::uint32_t blend = Premultiplied;
    std::vector<QuadRecord> quads;
};
struct Recording {
    float widthPoints = 0, heightPoints = 0;
    std::vector<Texture> textures;
    std::vector<std::vector<Batch>> frames;
};

inline bool write(const Recording& recording, const char* path) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    auto put = [file](const void* data, std::size_t bytes) { std::fwrite(data, 1, bytes, file); };
    auto u32 = [&](std::uint32_t value) { put(&value, 4); };
    put("PIMQ", 4);
    u32(kVersion);
    put(&recording.widthPoints, 4);
    put(&recording.heightPoints, 4);
    u32(static_cast<std::uint32_t>(recording.textures.size()));
    u32(static_cast<std::uint32_t>(recording.frames.size()));
    for (const Texture& texture : recording.textures) {
        u32(texture.width);
        u32(texture.height);
        put(texture.rgba.data(), texture.rgba.size());
    }
    for (const auto& frame : recording.frames) {
        u32(static_cast<std::uint32_t>(frame.size()));
        for (const Batch& batch : frame) {
            put(&batch.texture, 4);
            u32(batch.blend);
            u32(static_cast<std::uint32_t>(batch.quads.size()));
            put(batch.quads.data(), batch.quads.size() * sizeof(QuadRecord));
        }
    }
    return std::fclose(file) == 0;
}

/// False when the file is not a whole recording.
inline bool read(Recording& recording, const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    bool ok = true;
    auto get = [&](void* data, std::size_t bytes) { ok = ok && std::fread(data, 1, bytes, file) == bytes; };
    auto u32 = [&] {
        std::uint32_t value = 0;
        get(&value, 4);
        return value;
    };
    char magic[4] = {};
    get(magic, 4);
    ok = ok && magic[0] == 'P' && magic[1] == 'I' && magic[2] == 'M' && magic[3] == 'Q' && u32() == kVersion;
    get(&recording.widthPoints, 4);
    get(&recording.heightPoints, 4);
    std::uint32_t textures = u32(), frames = u32();
    for (std::uint32_t i = 0; ok && i < textures; ++i) {
        Texture texture;
        texture.width = u32();
        texture.height = u32();
        ok = ok && texture.width <= 8192 && texture.height <= 8192;
        if (ok) {
            texture.rgba.resize(static_cast<std::size_t>(texture.width) * texture.height * 4);
            get(texture.rgba.data(), texture.rgba.size());
        }
        recording.textures.push_back(std::move(texture));
    }
    for (std::uint32_t f = 0; ok && f < frames; ++f) {
        std::vector<Batch> frame(u32());
        for (Batch& batch : frame) {
            get(&batch.texture, 4);
            batch.blend = u32();
            std::uint32_t count = u32();
            ok = ok && count <= (1u << 20) && batch.texture < static_cast<std::int32_t>(textures);
            if (!ok) {
                break;
            }
            batch.quads.resize(count);
            get(batch.quads.data(), count * sizeof(QuadRecord));
        }
        recording.frames.push_back(std::move(frame));
    }
    std::fclose(file);
    return ok;
}

} // namespace quadrecording
