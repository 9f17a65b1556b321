// What an idle screen costs through the native entry, whose host shows a new picture after every
// frame: the title (nothing moves but its pulsing badge) in the JNI host's view, headless as on a
// desktop JVM, once as it is (frames that change little drawn only in part into the view's own
// target and copied out with one full-screen quad, unchanged ones only copied) and once with every
// frame drawn whole, straight (engine::RenderOptions::leaveOutUnchangedFrames off), side by side
// in one process. Per frame: fragments shaded (the renderer's count, plus a screen for each copy)
// and of them blended, and CPU time of the process (llvmpipe's threads too). Last, a cached frame's
// pixels against the same frame drawn straight.
//
//   build/release/bench/native_frame_bench [frames]

#include <EGL/egl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ProcessCpu.h"
#include "app/GameLauncher.h"
#include "desktop/DesktopHostBridge.h"
#include "engine/director/Director.h"
#include "engine/platform/jni/HostGLView.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderOptions.h"

using namespace game;

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kWarmFrames = 120;

struct Cost {
    double fragments = 0, blended = 0, cpuMs = 0, fromCache = 0;
};

Cost play(engine::HostGLView& view, long frames) {
    engine::Director& director = engine::Director::instance();
    auto* renderer = dynamic_cast<engine::GLRenderer*>(director.getRenderer());
    Cost cost;
    long cachedBefore = view.framesFromCache();
    long long start = processCpuNow();
    for (long i = 0; i < frames; ++i) {
        bool copied = view.drawsIntoCache();
        director.stepFrame(1.0 / 60);
        const engine::RenderStats& stats = renderer->lastFrameStats();
        cost.fragments += stats.fragments + (copied ? kWidth * kHeight : 0);
        cost.blended += stats.blendedFragments;
    }
    double screens = static_cast<double>(frames) * kWidth * kHeight;
    cost.cpuMs = (processCpuNow() - start) / 1e6 / static_cast<double>(frames);
    cost.fragments /= screens;
    cost.blended /= screens;
    cost.fromCache = static_cast<double>(view.framesFromCache() - cachedBefore) / static_cast<double>(frames);
    return cost;
}

} // namespace

int main(int argc, char** argv) {
    long frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pim_native_frame_bench_" + std::to_string(getpid()));
    static DesktopHostBridge bridge;
    setDesktopHostBridge(&bridge);
    LaunchSettings settings;
    settings.paths.resourceRoot = std::string(PIM_SOURCE_DIR) + "/assets";
    settings.paths.writableDirectory = data.string();
    std::filesystem::create_directories(data);
    std::unique_ptr<engine::HostGLView> view = engine::HostGLView::create(kWidth, kHeight);
    GameLauncher launcher;
    if (!view || !launcher.launch(*view, settings)) {
        std::fprintf(stderr, "the game does not start\n");
        return 1;
    }
    engine::Director& director = engine::Director::instance();
    for (int i = 0; i < kWarmFrames; ++i) {
        director.stepFrame(1.0 / 60);
    }
    engine::RenderOptions& options = engine::RenderOptions::current();
    Cost now = play(*view, frames);
    options.leaveOutUnchangedFrames = false;
    Cost whole = play(*view, frames);

    // The same moment twice (no time passes): shown from the view's target, then drawn straight.
    options.leaveOutUnchangedFrames = true;
    for (int i = 0; i < 3; ++i) {
        director.stepFrame(0);
    }
    bool cached = view->drawsIntoCache();
    engine::Image fromCache = view->readPixels();
    options.leaveOutUnchangedFrames = false;
    director.stepFrame(0);
    director.stepFrame(0);
    engine::Image straight = view->readPixels();
    std::size_t differing = 0;
    int most = 0;
    for (std::size_t i = 0; i < straight.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) {
            d = std::max(d, std::abs(straight.rgba[i + c] - fromCache.rgba[i + c]));
        }
        differing += d > 0 ? 1 : 0;
        most = std::max(most, d);
    }
    launcher.shutDown();
    std::filesystem::remove_all(data);

    std::printf("the title through the native entry, %dx%d, %ld frames each; per frame\n", kWidth, kHeight, frames);
    std::printf("%-34s %8s %8s %8s %11s\n", "", "frags", "blended", "CPU ms", "from cache");
    std::printf("%-34s %8.2f %8.2f %8.2f %10.0f%%\n", "now (cached frame)", now.fragments, now.blended, now.cpuMs,
                100 * now.fromCache);
    std::printf("%-34s %8.2f %8.2f %8.2f %10.0f%%\n", "every frame drawn whole, straight", whole.fragments,
                whole.blended, whole.cpuMs, 100 * whole.fromCache);
    std::printf("%-34s %8.2f %8.2f %8.2f\n", "ratio", now.fragments / whole.fragments, now.blended / whole.blended,
                now.cpuMs / whole.cpuMs);
    std::printf("a frame shown from the cache (%s) against it drawn straight: %zu pixels differ, by at most %d\n",
                cached ? "it was" : "it was NOT", differing, most);
    return 0;
}
