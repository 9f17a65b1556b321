#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/OpaqueMask.h"

namespace engine {

/// Pixels in memory: 8-bit RGBA, rows from the top of the image down.
struct Image {
    int width = 0;
    int height = 0;
    bool premultipliedAlpha = false;
    std::vector<std::uint8_t> rgba;
    /// Which pixels are wholly opaque, when known (decoded images have it; empty otherwise).
    OpaqueMask opaque;

    /// A transparent image of the given size.
    static Image blank(int width, int height);
};

/// Decodes a PNG held in memory into premultiplied RGBA. `name` only names the image in log lines.
/// Logs and returns nothing when the bytes are not a readable PNG.
std::optional<Image> decodePng(const std::uint8_t* data, std::size_t size, const std::string& name);

/// Reads and decodes a PNG file (premultiplied RGBA); logs and returns nothing on failure.
std::optional<Image> loadPngFile(const std::string& path);
/// As loadPngFile, but puts the reason of a failure in `error` instead of logging it (for worker
/// threads: the log belongs to the game thread).
std::optional<Image> loadPngFileQuietly(const std::string& path, std::string& error);

/// The pixels of a PNG file decoded off the game thread, or why there are none.
struct DecodedImage {
    std::optional<Image> image;
    std::string error;
};

/// Starts reading and decoding a PNG file on a worker thread (nothing is logged there: the log
/// belongs to the game thread). The future's destructor waits for the worker.
std::future<DecodedImage> decodePngFileAhead(const std::string& path);

/// Reads only the header of a PNG file for its size in pixels; false, with the reason in `error`,
/// when the file is missing or not a PNG.
bool readPngSize(const std::string& path, int& width, int& height, std::string& error);

/// Encodes the colour channels of `image` as an 8-bit RGB PNG file (alpha is dropped: a screenshot
/// has no meaningful alpha). The bytes depend only on the pixels. Returns false (and logs) on failure.
bool writeRgbPng(const std::string& path, const Image& image);

/// Encodes `image` as an 8-bit RGBA PNG file, the alpha kept as it is stored.
bool writeRgbaPng(const std::string& path, const Image& image);

/// Turns straight alpha into premultiplied alpha in place, noting which pixels are wholly opaque.
void premultiplyAlpha(Image& image);

} // namespace engine
