#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Which pixels of an image are wholly opaque, one bit each, kept beside a texture after its
/// pixels have gone to GL so that a sprite can learn whether its region needs blending.
class OpaqueMask {
public:
    OpaqueMask() = default;
    /// A mask of `width` × `height` pixels, none of them opaque yet.
    OpaqueMask(int width, int height);

    /// Marks one pixel opaque (rows from the top down).
    void markOpaque(int x, int y) {
        bits_[static_cast<std::size_t>(y) * wordsPerRow_ + static_cast<std::size_t>(x >> 6)] |=
            std::uint64_t{1} << (x & 63);
    }
    /// Whether every pixel of the rectangle (rows from the top down) is opaque. False for an empty
    /// mask, an empty rectangle or one reaching outside the image.
    bool isOpaque(int x, int y, int width, int height) const;
    bool empty() const { return bits_.empty(); }

private:
    int width_ = 0;
    int height_ = 0;
    std::size_t wordsPerRow_ = 0;
    std::vector<std::uint64_t> bits_;
};

} // namespace engine
