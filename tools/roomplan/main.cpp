// roomplan: proves every room of the stage file clearable by finding tilt input that takes the agent
// from the entry to the door unseen, playing the game's own rooms.
// Usage: roomplan [--device NAME] [--assets DIR] [--out DIR] [--rooms FIRST-LAST] [--copies N]
// Prints one line per room (cleared, time in play, smallest sight margin) and the time taken;
// writes each room's input to DIR/room-NN.plan. Exit status: 0 every room cleared, 1 some not,
// 2 unusable arguments or files.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/desktop/DeviceProfile.h"
#include "tools/roomplan/RoomPlanner.h"

#ifndef PIM_ASSETS_DIR
#define PIM_ASSETS_DIR "assets"
#endif

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: roomplan [--device NAME] [--assets DIR] [--out DIR] [--rooms FIRST-LAST] [--copies N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    engine::DeviceProfile device = engine::defaultDeviceProfile();
    std::string assets = PIM_ASSETS_DIR;
    std::string out;
    roomplan::PlanSettings settings;
    int first = 1;
    int last = 15;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        const std::string value = argv[++i];
        if (arg == "--device") {
            auto found = engine::findDeviceProfile(value);
            if (!found) {
                std::fprintf(stderr, "roomplan: unknown device \"%s\" (one of %s)\n", value.c_str(),
                             engine::deviceProfileNames().c_str());
                return 2;
            }
            device = *found;
        } else if (arg == "--assets") {
            assets = value;
        } else if (arg == "--out") {
            out = value;
        } else if (arg == "--copies") {
            if (std::sscanf(value.c_str(), "%d", &settings.copies) != 1 || settings.copies < 2) {
                return usage();
            }
        } else if (arg == "--rooms") {
            if (std::sscanf(value.c_str(), "%d-%d", &first, &last) != 2 || first < 1 || last < first) {
                return usage();
            }
        } else {
            return usage();
        }
    }
    if (!out.empty()) {
        std::error_code error;
        std::filesystem::create_directories(out, error);
        if (error) {
            std::fprintf(stderr, "roomplan: cannot make %s: %s\n", out.c_str(), error.message().c_str());
            return 2;
        }
    }
    const auto began = std::chrono::steady_clock::now();
    roomplan::RoomPlanner planner(device, assets);
    if (!planner.ok()) {
        std::fprintf(stderr, "roomplan: %s\n", planner.error().c_str());
        return 2;
    }
    int failed = 0;
    float smallest = 1e9f;
    for (int id = first; id <= last; ++id) {
        const auto roomBegan = std::chrono::steady_clock::now();
        roomplan::RoomPlan plan = planner.plan(id, settings);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - roomBegan).count();
        if (!plan.cleared) {
            ++failed;
            std::printf("ROOM_%d: NOT CLEARED: %s (%.1f s)\n", id, plan.failure.c_str(), took);
            continue;
        }
        smallest = std::min(smallest, plan.minMargin);
        std::printf("ROOM_%d: cleared in %.2f s of play, smallest sight margin %.1f points (start at frame %ld, "
                    "%d search%s, %.1f s)\n",
                    id, plan.playSeconds, plan.minMargin, plan.startFrame, plan.searches,
                    plan.searches == 1 ? "" : "es", took);
        if (!out.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "/room-%02d.plan", id);
            std::ofstream(out + name) << roomplan::planScript(plan, device);
        }
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("roomplan: %s, rooms %d to %d: %d cleared, %d not (%.1f s)\n", std::string(device.name).c_str(), first,
                last, last - first + 1 - failed, failed, total);
    return failed == 0 ? 0 : 1;
}
