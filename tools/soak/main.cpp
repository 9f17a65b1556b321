// soakscript: prints the random input script of one soak run.
// Usage: soakscript SEED FRAMES DEVICE   (DEVICE: a player device profile, for the window size)

#include <charconv>
#include <cstdio>
#include <string_view>

#include "engine/platform/desktop/DeviceProfile.h"
#include "tools/soak/SoakScript.h"

namespace {

bool parseWhole(std::string_view text, long& value) {
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc() && end == text.data() + text.size() && value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    long seed = 0;
    long frames = 0;
    auto device = argc == 4 ? engine::findDeviceProfile(argv[3]) : std::nullopt;
    if (argc != 4 || !parseWhole(argv[1], seed) || !parseWhole(argv[2], frames) || frames < 2 || !device) {
        std::fprintf(stderr, "usage: soakscript SEED FRAMES DEVICE  (FRAMES 2 or more; DEVICE one of %s)\n",
                     engine::deviceProfileNames().c_str());
        return 2;
    }
    soak::SoakSettings settings;
    settings.seed = static_cast<std::uint64_t>(seed);
    settings.frames = frames;
    settings.width = static_cast<float>(device->widthPoints);
    settings.height = static_cast<float>(device->heightPoints);
    std::fputs(soak::soakScript(settings).c_str(), stdout);
    return 0;
}
