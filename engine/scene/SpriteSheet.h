#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Dictionary;

/// One frame of a sprite sheet as the sheet gives it, in the texture's pixels (before the
/// texture's content scale is applied).
struct SheetFrame {
    std::string name;
    Rect rect; ///< where it lies in the texture; a rotated frame takes its height across
    bool rotated = false;
    Point offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

/// What a sheet plist's root dictionary says of its frames (formats 0 to 3 as texture packers write
/// them). No texture is touched: the sheet's own numbers are all there is.
struct SheetFrames {
    int format = 0;
    std::vector<SheetFrame> frames;
    /// The names of frames whose entries are malformed (left out of `frames`).
    std::vector<std::string> malformed;

    /// Reads the frames of `root`; false with `error` when the sheet has no frames or an unknown format.
    bool read(const Dictionary& root, std::string& error);
};

/// Empty when `frame` lies wholly inside a texture of `pixelsWide` × `pixelsHigh`; otherwise what is
/// wrong with it, for a message.
std::string frameOutsideTexture(const SheetFrame& frame, int pixelsWide, int pixelsHigh);

} // namespace engine
