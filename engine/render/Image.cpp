/*
 * Turns PNG data into premultiplied RGBA pixels and writes pixels back out as PNG. Bytes from
 * memory or from a file go through one decoder, which hands back the reason for a failure instead
 * of logging it; its callers either log that reason or pass it on, so the quiet path can run on a
 * worker thread. Decoding ends by premultiplying, which also builds the mask of opaque pixels.
 * Both writers share one routine and differ only in whether alpha is kept.
 */
#include "engine/render/Image.h"

#include <png.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

Image Image::blank(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    // Zero bytes mean the same in straight and premultiplied form, so the flag can be set at once,
    // and a later premultiplyAlpha() leaves the pixels alone. The opaque mask stays empty.
    image.premultipliedAlpha = true;
    image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return image;
}

namespace {

std::optional<Image> decode(const std::uint8_t* data, std::size_t size, const std::string& name,
                            std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (data == nullptr || size == 0 || !png_image_begin_read_from_memory(&png, data, size)) {
        error = "cannot decode PNG " + name + ": " + (size == 0 ? "empty" : png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    // Asking for RGBA makes libpng convert what the file stores, such as palette or grey, to four
    // bytes a pixel. It must be set before PNG_IMAGE_SIZE, which computes the buffer size from it.
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        error = "cannot decode PNG " + name + ": " + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    premultiplyAlpha(image);
    return image;
}

} // namespace

std::optional<Image> decodePng(const std::uint8_t* data, std::size_t size, const std::string& name) {
    std::string error;
    auto image = decode(data, size, name, error);
    if (!image) {
        log(LogPriority::Error, "RENDER", "%s", error.c_str());
    }
    return image;
}

std::optional<Image> loadPngFileQuietly(const std::string& path, std::string& error) {
    auto bytes = FileUtils::readFile(path);
    if (!bytes) {
        error = "cannot read image " + path;
        return std::nullopt;
    }
    return decode(bytes->data(), bytes->size(), path, error);
}

std::future<DecodedImage> decodePngFileAhead(const std::string& path) {
    // The path is captured by value because the task may run after the caller's string is gone.
    auto decode = [path] {
        DecodedImage decoded;
        decoded.image = loadPngFileQuietly(path, decoded.error);
        return decoded;
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser page built without threads has no thread to decode on: the image decodes when it
    // is wanted.
    return std::async(std::launch::deferred, decode);
#else
    return std::async(std::launch::async, decode);
#endif
}

bool readPngSize(const std::string& path, int& width, int& height, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = "cannot read PNG " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    // Only the header was read, so no finishing call releases libpng's state and it has to be
    // freed here.
    png_image_free(&png);
    return true;
}

std::optional<Image> loadPngFile(const std::string& path) {
    std::string error;
    auto image = loadPngFileQuietly(path, error);
    if (!image) {
        log(LogPriority::Error, "RENDER", "%s", error.c_str());
    }
    return image;
}

void premultiplyAlpha(Image& image) {
    if (image.premultipliedAlpha) {
        return;
    }
    // c * a / 255 rounded, without a division: the release build makes this file for size, where a
    // division by a constant stays a division, and an atlas has millions of pixels.
    auto scale = [](unsigned c, unsigned a) {
        // For c = 200 and a = 128, t is 25728, t >> 8 is 100, and (25728 + 100) >> 8 gives 100,
        // the rounding of 100.39. With both at 255 the result is 255, so it fits a byte.
        unsigned t = c * a + 128;
        return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
    };
    // The mask is indexed by x and y, so it is built only when the buffer holds exactly width ×
    // height pixels; otherwise marking could write past its bits. The colours are scaled either
    // way.
    const bool sized = image.width > 0 && image.height > 0 &&
                       image.rgba.size() == static_cast<std::size_t>(image.width) *
                                                static_cast<std::size_t>(image.height) * 4;
    image.opaque = sized ? OpaqueMask(image.width, image.height) : OpaqueMask();
    std::uint8_t* p = image.rgba.data();
    std::uint8_t* end = p + image.rgba.size();
    for (int x = 0, y = 0; p < end; p += 4) {
        unsigned a = p[3];
        // Scaling by 255 would give the same colour back, so an opaque pixel only needs its bit
        // set.
        if (a == 255) {
            if (sized) {
                image.opaque.markOpaque(x, y);
            }
        } else {
            p[0] = scale(p[0], a);
            p[1] = scale(p[1], a);
            p[2] = scale(p[2], a);
        }
        if (++x == image.width) {
            x = 0;
            ++y;
        }
    }
    image.premultipliedAlpha = true;
}

namespace {

bool writePng(const std::string& path, const Image& image, bool keepAlpha) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        log(LogPriority::Error, "RENDER", "cannot write %s: the image is empty or malformed", path.c_str());
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const void* pixels = image.rgba.data();
    std::vector<std::uint8_t> rgb;
    // Colours are copied as stored, without dividing by alpha: 8 bytes of RGBA become 6 of RGB.
    // The buffer is declared outside this block because `pixels` points into it until the file is
    // written.
    if (!keepAlpha) {
        png.format = PNG_FORMAT_RGB;
        rgb.resize(image.rgba.size() / 4 * 3);
        for (std::size_t i = 0, j = 0; i < image.rgba.size(); i += 4, j += 3) {
            rgb[j] = image.rgba[i];
            rgb[j + 1] = image.rgba[i + 1];
            rgb[j + 2] = image.rgba[i + 2];
        }
        pixels = rgb.data();
    }
    if (!png_image_write_to_file(&png, path.c_str(), 0, pixels, 0, nullptr)) {
        log(LogPriority::Error, "RENDER", "cannot write %s: %s", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

} // namespace

bool writeRgbPng(const std::string& path, const Image& image) {
    return writePng(path, image, false);
}

bool writeRgbaPng(const std::string& path, const Image& image) {
    return writePng(path, image, true);
}

} // namespace engine
