/*
 * Checks premultiplyAlpha against a floating-point reference on one 256 by 256 picture that holds
 * every pair of colour and alpha, so an error in a single pair shows. A second call on the result
 * must change no byte, because the first one marked the image as premultiplied.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Image.h"

using namespace engine;

// Every colour byte against every alpha: premultiplying gives c * a / 255 rounded to the nearest.
TEST(ImageTest, PremultiplyingRoundsEveryColourAndAlphaPair) {
    Image image;
    image.width = 256;
    image.height = 256;
    image.rgba.resize(256 * 256 * 4);
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned c = 0; c < 256; ++c) {
            // Alpha picks the row and colour the column. Green runs the other way, so channels
            // that got swapped would show up.
            std::uint8_t* p = &image.rgba[(a * 256 + c) * 4];
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(255 - c);
            p[2] = static_cast<std::uint8_t>(c);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    premultiplyAlpha(image);
    ASSERT_TRUE(image.premultipliedAlpha);
    int wrong = 0;
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned c = 0; c < 256; ++c) {
            const std::uint8_t* p = &image.rgba[(a * 256 + c) * 4];
            // Colour 3 at alpha 128 gives 384 / 255 = 1.51, so 2 is expected where cutting off the
            // fraction would give 1.
            const long expected[3] = {std::lround(c * a / 255.0), std::lround((255 - c) * a / 255.0),
                                      std::lround(c * a / 255.0)};
            for (int i = 0; i < 3; ++i) {
                wrong += p[i] != expected[i];
            }
            wrong += p[3] != a;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Premultiplied pixels are left as they are.
    const std::vector<std::uint8_t> once = image.rgba;
    premultiplyAlpha(image);
    EXPECT_EQ(image.rgba, once);
}
