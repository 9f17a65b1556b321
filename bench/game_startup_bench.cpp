// The game's start-up, exit and memory, side by side with the least program that shows the same
// title picture (bench/reference/startup_reference.cpp: EGL, the title's atlas decoded and
// uploaded, one draw). Every figure comes from fresh processes run in turn in this one call: the
// game runs headless in the desktop player, as `pim --headless` does, with a probe added to the
// game's application that notes the time of frames and of the player's shutdown.
//
//   - start-up: process start to the first title frame done (goal: at most 1.2 times the
//     reference);
//   - exit: the last frame done to the process gone (goal: at most 15 ms);
//   - memory: peak resident set and heap in use on the title (goal: at most 1.1 times the
//     reference) and in the first room, and the resident set at that moment (in the room the
//     title's sheet has left GL, so it holds the atlases the room draws);
//   - the first frame that draws the game, entered from the title by pressing its start button
//     (a 0.8 s fade), against a warm frame of the game (goal: within one 1/60 s frame).
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ChildProcess.h"
#include "PlayerChild.h"
#include "app/GameApplication.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/Scene.h"
#include "play/HelloWorld.h"
#include "screens/TitleLayer.h"

using namespace game;

extern char** environ;

namespace {

// --- The child: the game with a probe ------------------------------------------------------------

constexpr int kTitleFrames = 120; ///< title frames before the start button is pressed (the sheets'
                                  ///< decode and spare-time uploads are done by then)
constexpr int kRoomFrames = 120;  ///< frames from the start button on: the fade, then the first room
constexpr int kExitFrames = 60;

enum class Probe { FirstFrame, Exit, Room };
Probe probe = Probe::FirstFrame;
int lastFrame = 0;

long long now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void reportMemory(const char* where) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    struct mallinfo2 heap = mallinfo2();
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    std::printf("%s-peak-rss-kb %ld\n%s-rss-kb %ld\n%s-heap-bytes %zu\n", where, usage.ru_maxrss, where,
                resident * (sysconf(_SC_PAGESIZE) / 1024), where, heap.uordblks + heap.hblkhd);
}

int gameFirstDrawn = -1; ///< the frame that first drew the game scene
void pressStart();
void markGameScene();

/// Notes when every frame begins; in the room probe it also presses "start" and notes the title's
/// memory just before.
class FrameClock : public engine::Node {
public:
    std::vector<long long> starts;

    void update(float) override {
        starts.push_back(now());
        int frame = static_cast<int>(starts.size()) - 1;
        if (probe == Probe::Room && frame == kTitleFrames) {
            reportMemory("title");
            pressStart(); // a 0.8 s fade through black to the game
        }
        if (probe == Probe::Room && frame > kTitleFrames) {
            markGameScene();
        }
    }
};

engine::RefPtr<FrameClock> frameClock;

/// Sits in the running scene; the player's shutdown begins with the scene's exit, right after the
/// last frame.
class ShutdownMark : public engine::Node {
public:
    void onExitTransitionDidStart() override {
        engine::Node::onExitTransitionDidStart();
        if (static_cast<int>(frameClock->starts.size()) <= lastFrame) {
            return; // the title leaving for the room, not the shutdown
        }
        std::printf("frame-done %lld\n", now());
        if (probe == Probe::Room) {
            reportMemory("room");
            std::printf("game-first-drawn %d\n", gameFirstDrawn - kTitleFrames);
            for (std::size_t i = kTitleFrames; i + 1 < frameClock->starts.size(); ++i) {
                std::printf("frame-ms %.3f\n", (frameClock->starts[i + 1] - frameClock->starts[i]) / 1e6);
            }
        } else {
            reportMemory("title");
        }
        std::fflush(stdout);
        if (probe == Probe::FirstFrame) {
            std::_Exit(0);
        }
    }
};

/// Notes the frame in which the game scene is first drawn.
class DrawMark : public engine::Node {
public:
    void draw(engine::Renderer&, const engine::AffineTransform&, std::uint8_t) override {
        if (gameFirstDrawn < 0) {
            gameFirstDrawn = static_cast<int>(frameClock->starts.size()) - 1;
        }
    }
};

/// Once the start button has made the game scene, marks it for its first draw and the shutdown.
void markGameScene() {
    static bool marked = false;
    if (HelloWorld* game = HelloWorld::sharedHelloWorldLayer(); game && !marked) {
        game->addChild(engine::createAutoreleased<ShutdownMark>(&ShutdownMark::init));
        game->addChild(engine::createAutoreleased<DrawMark>(&DrawMark::init));
        marked = true;
    }
}

/// Presses the title's start button as a finger would: down and up on its middle.
void pressStart() {
    engine::Director& director = engine::Director::instance();
    engine::Node* title = director.getRunningScene()->getChildren().at(0);
    engine::Node* menu = title ? title->getChildByTag(TitleLayer::kMainMenuTag) : nullptr;
    engine::Node* start = menu ? menu->getChildByTag(TitleLayer::kStartTag) : nullptr;
    if (start == nullptr) {
        std::fprintf(stderr, "the title has no start button\n");
        std::_Exit(1);
    }
    engine::Size size = start->getContentSize();
    engine::Point at = start->convertToWorldSpace({size.width / 2, size.height / 2});
    float scale = director.getContentScaleFactor();
    int id = 1;
    float x = at.x * scale, y = (director.getWinSize().height - at.y) * scale;
    director.handleTouchesBegin(&id, &x, &y, 1);
    director.handleTouchesEnd(&id, &x, &y, 1);
}

class ProbedGame : public GameApplication {
public:
    bool applicationDidFinishLaunching() override {
        if (!GameApplication::applicationDidFinishLaunching()) {
            return false;
        }
        frameClock = engine::createAutoreleased<FrameClock>(&FrameClock::init);
        engine::Director::instance().getScheduler().scheduleUpdate(frameClock.get(), 0, false);
        engine::Director::instance().getRunningScene()->addChild(
            engine::createAutoreleased<ShutdownMark>(&ShutdownMark::init));
        return true;
    }
};

int runChild(Probe kind, const std::string& folder) {
    probe = kind;
    lastFrame = kind == Probe::FirstFrame ? 0
                : kind == Probe::Exit     ? kExitFrames - 1
                                          : kTitleFrames + kRoomFrames;
    std::string script = folder + "/script.input";
    std::ofstream(script) << lastFrame << " quit\n";
    std::string data = folder + "/data", assets = std::string(PIM_SOURCE_DIR) + "/assets";
    PlayerChild parsed = preparePlayerChild({"--headless", "--data-dir", data, "--input", script, "--assets", assets});
    LaunchSettings& settings = parsed.settings;
    settings.firstRun = [] { return std::make_unique<ProbedGame>(); };
    settings.firstRunShowsTitle = true; // the title's atlas is decoded ahead as `pim` does
    pim::Player player(parsed.options);
    int status = player.run(settings, pim::Player::Ending::ProcessEnds); // as `pim` ends
    std::printf("run-ended %lld\n", now());
    pim::endProcess(status);
}

// --- The parent: runs the children in turn and prints the figures --------------------------------

/// What one child printed, with first(): the first value of a key, or the bench stops.
struct ChildRun : ChildOutput {
    double first(const std::string& key) const {
        auto found = values.find(key);
        if (found == values.end() || found->second.empty()) {
            std::fprintf(stderr, "a child did not report %s\n", key.c_str());
            std::exit(1);
        }
        return found->second.front();
    }
};

ChildRun spawn(std::vector<std::string> argv) {
    return {runChildProcess(std::move(argv))};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    std::vector<double> startup, exit, titleRss, titleHeap;
    std::vector<double> exitOwn, exitProcess; ///< the game's own shutdown, then the process's end
};

void printRatio(const char* what, double game, double reference, const char* unit, const char* goal) {
    std::printf("%-34s game %8.1f %s   reference %8.1f %s   ratio %.2f (%s)\n", what, game, unit, reference,
                unit, game / reference, goal);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0 && std::strcmp(argv[2], "memory") == 0) {
        // The least any process holding this much memory takes to end: it touches it all, then ends.
        std::size_t bytes = static_cast<std::size_t>(std::atof(argv[3]) * 1048576);
        std::vector<char> memory(bytes, 1);
        std::printf("frame-done %lld\n", now() + (memory[bytes / 2] - 1));
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        std::string_view kind = argv[2];
        return runChild(kind == "first-frame" ? Probe::FirstFrame
                        : kind == "exit"      ? Probe::Exit
                                              : Probe::Room,
                        argv[3]);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("pim_startup_bench_" + std::to_string(getpid()));
    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::string atlas = std::string(PIM_SOURCE_DIR) + "/assets/iphonehd/title_gameimage.png";
    int serial = 0;
    auto game = [&](const char* kind) {
        std::filesystem::path folder = root / std::to_string(serial++);
        std::filesystem::create_directories(folder);
        ChildRun run = spawn({self, "--child", kind, folder.string()});
        std::filesystem::remove_all(folder);
        return run;
    };
    auto reference = [&](const char* frames) { return spawn({PIM_STARTUP_REFERENCE, atlas, frames}); };

    Figures ours, floor;
    for (int i = 0; i < runs; ++i) {
        ChildRun r = reference("first-frame");
        floor.startup.push_back((r.first("frame-done") - r.started) / 1e6);
        floor.titleRss.push_back(r.first("peak-rss-kb") / 1024);
        floor.titleHeap.push_back(r.first("heap-bytes") / 1048576);
        ChildRun g = game("first-frame");
        ours.startup.push_back((g.first("frame-done") - g.started) / 1e6);

        r = reference(std::to_string(kExitFrames).c_str());
        floor.exit.push_back((r.reaped - r.first("frame-done")) / 1e6);
        g = game("exit");
        ours.exit.push_back((g.reaped - g.first("frame-done")) / 1e6);
        ours.exitOwn.push_back((g.first("run-ended") - g.first("frame-done")) / 1e6);
        ours.exitProcess.push_back((g.reaped - g.first("run-ended")) / 1e6);
        ours.titleRss.push_back(g.first("title-peak-rss-kb") / 1024);
        ours.titleHeap.push_back(g.first("title-heap-bytes") / 1048576);
        ChildRun m = spawn({self, "--child", "memory", std::to_string(ours.titleRss.back())});
        floor.exitProcess.push_back((m.reaped - m.first("frame-done")) / 1e6);
    }
    ChildRun room = game("room");
    std::filesystem::remove_all(root);

    std::printf("\nmedians of %d runs each, game and reference run in turn\n", runs);
    printRatio("start-up to the first title frame", median(ours.startup), median(floor.startup), "ms",
               "goal at most 1.2");
    printRatio("exit after the last frame", median(ours.exit), median(floor.exit), "ms",
               "goal at most 15 ms");
    // The game's shutdown ends the scene, frees it, stops the sound and closes the saved data; then
    // the process ends (the kernel takes the threads, the GL driver's memory and the rest).
    std::printf("%-34s the game's shutdown %.1f ms, then the process's end %.1f ms (a process that only "
                "touched as much memory as the game's peak ends in %.1f ms)\n",
                "exit, of which", median(ours.exitOwn), median(ours.exitProcess), median(floor.exitProcess));
    printRatio("peak RSS on the title", median(ours.titleRss), median(floor.titleRss), "MB",
               "goal at most 1.1");
    printRatio("heap in use on the title", median(ours.titleHeap), median(floor.titleHeap), "MB", "");
    double roomTitleRss = room.first("title-peak-rss-kb") / 1024,
           roomRss = room.first("room-peak-rss-kb") / 1024;
    std::printf("%-34s title %.1f MB, after %d frames in the room %.1f MB (reference %.1f MB)\n",
                "peak RSS, one run", roomTitleRss, kRoomFrames, roomRss, median(floor.titleRss));
    // Peak RSS in the room still counts the fade, when the title and the room are both in GL.
    std::printf("%-34s on the title %.1f MB, in the room %.1f MB\n", "RSS now, one run",
                room.first("title-rss-kb") / 1024, room.first("room-rss-kb") / 1024);
    // Frame i of the list runs from the start button's frame on; the first is the one that builds
    // the game scene, the one that first draws it comes half way through the fade.
    std::vector<double> frames = room.values["frame-ms"];
    auto firstDrawn = static_cast<std::size_t>(room.first("game-first-drawn"));
    if (frames.size() > firstDrawn + 30) {
        std::vector<double> warm(frames.end() - 30, frames.end());
        std::printf("%-34s the frame that builds it %.1f ms, the first to draw it %.1f ms, a warm game frame "
                    "%.1f ms: +%.1f ms (goal: within 16.7 ms)\n",
                    "the game after the start button", frames[0], frames[firstDrawn], median(warm),
                    frames[firstDrawn] - median(warm));
    }
    return 0;
}
