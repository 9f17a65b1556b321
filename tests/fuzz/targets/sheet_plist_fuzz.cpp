// Reads arbitrary bytes as a sprite-sheet plist. Besides crashes and sanitizer reports it checks
// that every frame the check lets through lies inside the texture, whatever numbers the sheet holds.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteSheet.h"
#include "engine/storage/PlistReader.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogThreshold(static_cast<LogPriority>(static_cast<int>(LogPriority::Error) + 1)); // quiet
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kWide = 94, kHigh = 58;
    if (Dictionary* root = PlistReader::dictionaryWithData(data, size, "sheet.plist")) {
        SheetFrames sheet;
        std::string error;
        if (sheet.read(*root, error)) {
            for (const SheetFrame& frame : sheet.frames) {
                if (!frameOutsideTexture(frame, kWide, kHigh).empty()) {
                    continue;
                }
                double x = frame.rect.origin.x, y = frame.rect.origin.y;
                double w = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
                double h = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
                if (!(std::isfinite(x + y + w + h) && x >= 0 && y >= 0 && x + w <= kWide && y + h <= kHigh)) {
                    std::abort();
                }
            }
        } else if (error.empty()) {
            std::abort();
        }
    }
    AutoreleasePool::instance().drain();
    return 0;
}
