// Start-up cost of the headless showcase: a fresh process from its start to the first frame drawn,
// against a fresh process that only decodes the showcase's PNGs. Each is run several times in a child
// process of this program; the medians and their ratio (held to at most 1.5) are printed.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "examples/showcase/Showcase.h"

extern char** environ;

using namespace engine;

namespace {

void useAssets() {
    FileUtils::instance().setResourceRoot(std::string(PIM_SOURCE_DIR) + "/assets");
    FileUtils::instance().setResourceDirectory("iphonehd");
}

int decodeOnly() {
    useAssets();
    for (const std::string& name : showcase::imageFiles()) {
        std::string path = FileUtils::instance().fullPathFor(name);
        if (path.empty() || !loadPngFile(path)) {
            std::fprintf(stderr, "cannot decode %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}

int firstFrame() {
    useAssets();
    showcase::prefetchImages(); // decodes while EGL starts
    auto view = HeadlessGLView::create(720, 1280);
    if (!view) {
        return 1;
    }
    GLRenderer renderer;
    Director& director = Director::instance();
    director.setOpenGLView(view.get());
    director.setFrameSize({720, 1280});
    director.setRenderer(&renderer);
    Scene* scene = showcase::createScene();
    if (scene == nullptr) {
        return 1;
    }
    director.runWithScene(scene);
    director.stepFrame(1.0 / 60); // draws and waits until the frame is done
    return renderer.lastFrameStats().drawCalls > 0 ? 0 : 1;
}

double runChild(const char* mode) {
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), const_cast<char*>(mode), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the %s child failed\n", mode);
        std::exit(1);
    }
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--decode") == 0) {
        std::_Exit(decodeOnly()); // no clean-up: the time measured ends here
    }
    if (argc > 1 && std::strcmp(argv[1], "--first-frame") == 0) {
        std::_Exit(firstFrame());
    }
    const int runs = 7;
    std::vector<double> decode, frame;
    for (int i = 0; i < runs; ++i) {
        decode.push_back(runChild("--decode"));
        frame.push_back(runChild("--first-frame"));
    }
    double d = median(decode), f = median(frame);
    std::printf("process start to PNGs decoded: %.1f ms (median of %d)\n", d * 1000, runs);
    std::printf("process start to first showcase frame: %.1f ms (median of %d)\n", f * 1000, runs);
    std::printf("first frame / decoding alone: %.3f (limit 1.5)\n", f / d);
    return 0;
}
