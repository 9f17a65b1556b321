/*
 * Sizes the bit mask and answers whether a rectangle is wholly opaque, testing up to 64 pixels at
 * a time.
 */
#include "engine/render/OpaqueMask.h"

namespace engine {

// Each row starts on a fresh word, so a width of 65 takes two words a row. Negative sizes become
// zero and leave the mask empty.
OpaqueMask::OpaqueMask(int width, int height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      wordsPerRow_((static_cast<std::size_t>(width_) + 63) / 64),
      bits_(wordsPerRow_ * static_cast<std::size_t>(height_), 0) {}

bool OpaqueMask::isOpaque(int x, int y, int width, int height) const {
    if (bits_.empty() || width <= 0 || height <= 0 || x < 0 || y < 0 || x > width_ - width ||
        y > height_ - height) {
        return false;
    }
    const int last = x + width - 1;
    const std::size_t firstWord = static_cast<std::size_t>(x >> 6), lastWord = static_cast<std::size_t>(last >> 6);
    const std::uint64_t all = ~std::uint64_t{0};
    // For x = 60 and width 10, the last pixel is 69: this mask keeps bits 60 to 63 of word 0, and
    // the next keeps bits 0 to 5 of word 1. Both apply when the span fits in one word.
    const std::uint64_t firstMask = all << (x & 63);
    const std::uint64_t lastMask = all >> (63 - (last & 63));
    for (int row = y; row < y + height; ++row) {
        const std::uint64_t* words = bits_.data() + static_cast<std::size_t>(row) * wordsPerRow_;
        for (std::size_t w = firstWord; w <= lastWord; ++w) {
            std::uint64_t wanted = all;
            if (w == firstWord) {
                wanted &= firstMask;
            }
            if (w == lastWord) {
                wanted &= lastMask;
            }
            if ((words[w] & wanted) != wanted) {
                return false;
            }
        }
    }
    return true;
}

} // namespace engine
