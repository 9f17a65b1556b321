// What the desktop window costs the CPU, in an X server of the benchmark's own (Xvfb, 1280×1024, so
// the default device's window is scaled to fit it, as on most displays). Every figure comes from
// fresh processes run in turn in this one call, paced at 60 frames a second as the player is:
//
//   - the title, idle but for its pulsing badge: the player as it is, and with every saving of
//     engine::RenderOptions off (the renderer drawing every frame whole, the window drawing
//     through a copied offscreen screen), side by side;
//   - each room replay in the window, beside bench/reference/quad_reference: an SDL_Renderer
//     program drawing the same quads (recorded from the same replay, headless) from the same
//     textures in a window of the same size.
//
// CPU is the process's (all its threads: llvmpipe rasterises on threads of its own) and the X
// server's, over the frames after the first 60.
//
//   build/release/bench/window_cost_bench [rooms, e.g. 15 or 1-15, or 0 for the title alone]

#include <GLES2/gl2.h>
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PlayerChild.h"
#include "ProcessCpu.h"
#include "QuadRecording.h"
#include "app/GameApplication.h"
#include "desktop/RoomSandboxApplication.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/render/FramebufferPixels.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/RenderOptions.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

using namespace game;

namespace {

constexpr long kWarmFrames = 60;   ///< frames before the count starts
constexpr long kFrames = 600;      ///< frames counted

// --- The children ---------------------------------------------------------------------------------

long server = 0; ///< the X server's process
long frame = -1;

/// Counts the frames; notes the CPU times when the count starts and at every frame after.
class WindowProbe : public engine::Node {
public:
    long long cpuStart = 0, serverStart = 0, cpu = 0, serverCpu = 0;
    long counted = 0, drawn = 0;
    int width = 0, height = 0;
    void update(float) override {
        ++frame;
        engine::Renderer* renderer = engine::Director::instance().getRenderer();
        if (frame > kWarmFrames && renderer != nullptr && renderer->lastFrameDrawn()) {
            ++drawn;
        }
        if (frame == kWarmFrames) {
            cpuStart = processCpuNow();
            serverStart = processCpuOf(server);
        } else if (frame > kWarmFrames && frame <= kWarmFrames + kFrames) {
            cpu = processCpuNow() - cpuStart;
            serverCpu = processCpuOf(server) - serverStart;
            counted = frame - kWarmFrames;
            SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &width, &height);
            if (frame == kWarmFrames + kFrames && !picture.empty()) {
                writePicture();
            }
        }
    }
    /// The window's picture as last shown (its back buffer keeps it), into `picture`.
    void writePicture() const {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        engine::writeRgbPng(picture, engine::readFramebufferPixels(width, height));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    }
    std::string picture; ///< where the window's last picture goes, if anywhere
    void print() const {
        std::printf("cpu-ns %lld\nserver-ns %lld\nframes %ld\ndrawn %ld\nwidth %d\nheight %d\n", cpu, serverCpu,
                    counted, drawn, width, height);
        std::fflush(stdout);
    }
};

/// Records the quads of `frames` frames from kWarmFrames on, passing them on to the game's
/// renderer, and after the last the pixels of every texture they drew from.
class RecordingRenderer : public engine::Renderer {
public:
    RecordingRenderer(engine::Renderer* inner, std::string path, long frames)
        : inner_(inner), path_(std::move(path)), frames_(frames) {}

    void beginFrame(const engine::FrameSetup& setup) override {
        recording_.widthPoints = setup.windowPoints.width;
        recording_.heightPoints = setup.windowPoints.height;
        recordingNow_ = frame >= kWarmFrames && frame < kWarmFrames + frames_;
        if (recordingNow_) {
            recording_.frames.emplace_back();
        }
        inner_->beginFrame(setup);
    }
    void drawQuads(engine::Texture2D* texture, engine::BlendMode blend, const engine::Quad* quads,
                   std::size_t count) override {
        if (recordingNow_) {
            quadrecording::Batch batch;
            batch.texture = texture ? indexOf(texture) : -1;
            batch.blend = static_cast<std::uint32_t>(blend);
            const auto* first = reinterpret_cast<const quadrecording::QuadRecord*>(quads);
            batch.quads.assign(first, first + count);
            recording_.frames.back().push_back(std::move(batch));
        }
        inner_->drawQuads(texture, blend, quads, count);
    }
    void endFrame() override {
        inner_->endFrame();
        if (recordingNow_ && frame == kWarmFrames + frames_ - 1) {
            save();
        }
    }
    bool lastFrameDrawn() const override { return inner_->lastFrameDrawn(); }
    engine::FrameChange lastFrameChange() const override { return inner_->lastFrameChange(); }

private:
    std::int32_t indexOf(engine::Texture2D* texture) {
        for (std::size_t i = 0; i < seen_.size(); ++i) {
            if (seen_[i].get() == texture) {
                return static_cast<std::int32_t>(i);
            }
        }
        seen_.emplace_back(texture); // held, so that its pixels can be read at the end
        return static_cast<std::int32_t>(seen_.size() - 1);
    }

    void save() {
        // Each texture's pixels as GL has them, read through a framebuffer; premultiplied as the
        // game's shader makes them.
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        for (const engine::RefPtr<engine::Texture2D>& texture : seen_) {
            quadrecording::Texture pixels;
            pixels.width = static_cast<std::uint32_t>(texture->getPixelsWide());
            pixels.height = static_cast<std::uint32_t>(texture->getPixelsHigh());
            pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, static_cast<GLsizei>(pixels.width), static_cast<GLsizei>(pixels.height), GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels.rgba.data());
            if (!texture->hasPremultipliedAlpha()) {
                for (std::size_t i = 0; i < pixels.rgba.size(); i += 4) {
                    for (int c = 0; c < 3; ++c) {
                        pixels.rgba[i + c] = static_cast<std::uint8_t>((pixels.rgba[i + c] * pixels.rgba[i + 3] + 127) / 255);
                    }
                }
            }
            recording_.textures.push_back(std::move(pixels));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        engine::GLStateCache::instance().invalidate();
        if (!quadrecording::write(recording_, path_.c_str())) {
            std::fprintf(stderr, "cannot write %s\n", path_.c_str());
            std::_Exit(1);
        }
        std::printf("recorded %zu\n", recording_.frames.size());
        std::fflush(stdout);
    }

    engine::Renderer* inner_;
    std::string path_;
    long frames_;
    quadrecording::Recording recording_;
    std::vector<engine::RefPtr<engine::Texture2D>> seen_;
    bool recordingNow_ = false;
};

std::unique_ptr<RecordingRenderer> recorder;
std::string recordTo; ///< where the quads go, when recording
long recordFrames = 0;
std::string pictureTo; ///< where the title's last picture in the window goes
engine::RefPtr<WindowProbe> probe;

template <class Base> class Probed : public Base {
public:
    using Base::Base;
    bool applicationDidFinishLaunching() override {
        if (!Base::applicationDidFinishLaunching()) {
            return false;
        }
        engine::Director& director = engine::Director::instance();
        probe = engine::createAutoreleased<WindowProbe>(&WindowProbe::init);
        probe->picture = pictureTo;
        director.getScheduler().scheduleUpdate(probe.get(), 0, false);
        if (!recordTo.empty()) {
            recorder = std::make_unique<RecordingRenderer>(director.getRenderer(), recordTo, recordFrames);
            director.setRenderer(recorder.get());
        }
        return true;
    }
};

/// `what`: "title" or a room; `how`: "now", "before" (every saving off), "copied" (drawn through
/// the offscreen screen) or "record:FRAMES:FILE" (headless).
int runChild(const std::string& what, const std::string& how, const std::string& folder) {
    std::string assets = std::string(PIM_SOURCE_DIR) + "/assets";
    std::string data = folder + "/data";
    std::vector<std::string> args = {"--assets", assets, "--data-dir", data};
    std::optional<int> room;
    if (what == "title") {
        std::string script = folder + "/title.input";
        std::ofstream(script) << kWarmFrames + kFrames << " quit\n";
        args.insert(args.end(), {"--input", script});
    } else {
        room = std::atoi(what.c_str());
        char name[32];
        std::snprintf(name, sizeof name, "/room-%02d.replay", *room);
        args = {"--assets", assets, "--replay", std::string(PIM_SOURCE_DIR) + "/replays/android-720x1280" + name,
                "--frames", std::to_string(kWarmFrames + kFrames + 1)};
    }
    if (what == "title") {
        pictureTo = folder + "/../title-" + how + ".png";
    }
    if (how == "before") {
        engine::RenderOptions::current() = engine::RenderOptions::none();
    } else if (how == "copied") {
        engine::RenderOptions::current().drawStraightToWindow = false;
    } else if (how.rfind("record:", 0) == 0) {
        std::size_t colon = how.find(':', 7);
        recordFrames = std::atol(how.c_str() + 7);
        recordTo = how.substr(colon + 1);
        args.push_back("--headless");
    }
    std::vector<std::string_view> views(args.begin(), args.end());
    PlayerChild child = preparePlayerChild(views);
    if (room) {
        child.settings.firstRun = [id = *room] { return std::make_unique<Probed<pim::RoomSandboxApplication>>(id); };
    } else {
        child.settings.firstRun = [] { return std::make_unique<Probed<GameApplication>>(); };
        child.settings.firstRunShowsTitle = true;
    }
    pim::Player player(child.options);
    int status = player.run(child.settings, pim::Player::Ending::GiveBack);
    if (status == 0 && probe) {
        probe->print();
    }
    engine::Director::instance().setRenderer(nullptr);
    recorder.reset();
    return status;
}

// --- The parent -----------------------------------------------------------------------------------

/// An X server on a free display, for the children; stopped at the end.
struct XServer {
    pid_t pid = -1;
    std::string display;
    XServer() {
        int ends[2];
        if (pipe(ends) != 0) {
            return;
        }
        pid = fork();
        if (pid == 0) {
            close(ends[0]);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            std::string fd = std::to_string(ends[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                  "1280x1024x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        std::string number;
        for (char c; read(ends[0], &c, 1) == 1 && c != '\n';) {
            number += c;
        }
        close(ends[0]);
        if (!number.empty()) {
            display = ":" + number;
        }
    }
    ~XServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

struct Cost {
    double cpuMs = 0, serverMs = 0; ///< per frame
    double drawn = 0;               ///< share of the frames drawn
    int width = 0, height = 0;
};

Cost costOf(const ChildOutput& run) {
    auto get = [&](const char* key) {
        auto found = run.values.find(key);
        if (found == run.values.end() || found->second.empty()) {
            std::fprintf(stderr, "a child did not report %s\n", key);
            std::exit(1);
        }
        return found->second.back();
    };
    double frames = get("frames");
    Cost cost;
    cost.cpuMs = get("cpu-ns") / frames / 1e6;
    cost.serverMs = get("server-ns") / frames / 1e6;
    auto drawn = run.values.find("drawn");
    cost.drawn = drawn == run.values.end() ? 1 : drawn->second.back() / frames;
    auto width = run.values.find("width"), height = run.values.find("height");
    if (width != run.values.end() && height != run.values.end()) {
        cost.width = static_cast<int>(width->second.back());
        cost.height = static_cast<int>(height->second.back());
    }
    return cost;
}

void printRow(const char* name, const Cost& a, const Cost& b) {
    std::printf("%-8s | %6.2f %6.2f %5.2f | %6.2f %6.2f %5.2f | %6.2f %6.2f %5.2f | %4.0f%%\n", name, a.cpuMs,
                b.cpuMs, a.cpuMs / b.cpuMs, a.serverMs, b.serverMs, a.serverMs / b.serverMs, a.cpuMs + a.serverMs,
                b.cpuMs + b.serverMs, (a.cpuMs + a.serverMs) / (b.cpuMs + b.serverMs), 100 * a.drawn);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--child") == 0) {
        server = std::atol(argv[5]);
        return runChild(argv[2], argv[3], argv[4]);
    }
    int first = 1, last = 15;
    if (argc > 1 && std::sscanf(argv[1], "%d-%d", &first, &last) != 2) {
        first = last = std::atoi(argv[1]);
    }
    XServer x;
    if (x.display.empty()) {
        std::fprintf(stderr, "no Xvfb to open the windows on (apt-get install xvfb)\n");
        return 1;
    }
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1); // the reference has no sound; the game's mixing still runs
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("pim_window_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    int serial = 0;
    auto game = [&](const std::string& what, const std::string& how) {
        std::filesystem::path folder = root / std::to_string(serial++);
        std::filesystem::create_directories(folder);
        ChildOutput run = runChildProcess({self, "--child", what, how, folder.string(), std::to_string(x.pid)});
        std::filesystem::remove_all(folder);
        return run;
    };

    std::printf("CPU per frame in ms, over %ld frames at 60 a second, in an Xvfb window; each column: one, "
                "the other, ratio\n",
                kFrames);
    std::printf("%-8s | %-20s | %-20s | %-20s | drawn\n", "", "process", "X server", "both");
    Cost now = costOf(game("title", "now")), before = costOf(game("title", "before"));
    Cost copied = costOf(game("title", "copied"));
    std::printf("the title (%dx%d window): now | every saving off\n", now.width, now.height);
    printRow("title", now, before);
    std::printf("the title: now | drawn through the offscreen screen and copied into the window\n");
    printRow("title", now, copied);
    // The last picture (the same frame of the title) drawn straight and scaled, against drawn at
    // the screen's size and then scaled by the copy.
    auto straight = engine::loadPngFile((root / "title-now.png").string());
    auto scaled = engine::loadPngFile((root / "title-copied.png").string());
    if (straight && scaled && straight->rgba.size() == scaled->rgba.size()) {
        std::size_t differing = 0;
        double total = 0;
        int most = 0;
        for (std::size_t i = 0; i < straight->rgba.size(); i += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                int channel = std::abs(straight->rgba[i + c] - scaled->rgba[i + c]);
                d = std::max(d, channel);
                total += channel;
            }
            differing += d > 0 ? 1 : 0;
            most = std::max(most, d);
        }
        double pixels = static_cast<double>(straight->rgba.size() / 4);
        std::printf("the title's picture, straight against copied: %.1f%% of the pixels differ, by %.2f levels a "
                    "channel on average, %d at most\n",
                    100 * static_cast<double>(differing) / pixels, total / pixels / 3, most);
    }
    if (first < 1) {
        std::filesystem::remove_all(root);
        return 0;
    }
    std::printf("each room replay: the game | SDL_Renderer drawing the same quads\n");
    for (int room = first; room <= last; ++room) {
        std::string what = std::to_string(room);
        std::string recording = (root / ("room-" + what + ".quads")).string();
        // The replay's frames after the first 60 (a room's replay may be shorter than kFrames).
        ChildOutput played = game(what, "now");
        Cost ours = costOf(played);
        long frames = static_cast<long>(played.values["frames"].back());
        game(what, "record:" + std::to_string(frames) + ":" + recording);
        Cost floor = costOf(runChildProcess({PIM_QUAD_REFERENCE, recording, std::to_string(ours.width),
                                             std::to_string(ours.height), std::to_string(kWarmFrames + frames),
                                             std::to_string(kWarmFrames), std::to_string(x.pid)}));
        std::filesystem::remove(recording);
        char name[16];
        std::snprintf(name, sizeof name, "room %d", room);
        printRow(name, ours, floor);
        std::printf("         (%ld frames)\n", frames);
    }
    std::filesystem::remove_all(root);
    return 0;
}
