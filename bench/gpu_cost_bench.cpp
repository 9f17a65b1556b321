// What the GPU is asked to do per frame, room by room: each committed room replay of the default
// device (and the full run, for its result screen) played headless in a fresh process, once with
// the renderer as it is and once with every saving of engine::RenderOptions off, in turn. From the
// renderer's own counts: draw calls, quads, fragments shaded (the drawn quads' areas within the
// screen) and of them the blended ones, in screens per frame, and texture uploads per frame in
// steady play; with the CPU time per frame of the whole process (llvmpipe rasterises on the CPU
// here, on threads of its own). Steady play is a room in play, from its replay's frame 120 until
// the room ends (caught, or the tower's last door: the result screen is then made ready), and the
// result screen after its first second.
//
//   build/release/bench/gpu_cost_bench [rooms, e.g. 15 or 1-15] [--device NAME] [--where FRAME | --uploads | --atlas]
//
// With --where, each room replay's frame FRAME (from 120) is booked by node instead: quads,
// fragments and blended fragments of each node as the scene hands them to the renderer. With
// --uploads, each room replay's frames that send textures to GL are listed, whatever part of the
// replay they are in, with the labels whose text changed or that were made in them. With --atlas,
// what the glyph atlas of the clock's font costs at each device's clock size: the time to make it
// (each printable ASCII glyph, the columns where two digits meet) and to add the clock's other
// glyphs, beside rasterising the clock's text once; its entries and texture; and the same once a
// label has shown every printable ASCII glyph.

#include <cxxabi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ChildProcess.h"
#include "PlayerChild.h"
#include "app/GameApplication.h"
#include "desktop/RoomSandboxApplication.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/director/Transition.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/QuadArea.h"
#include "engine/render/RenderOptions.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "play/HelloWorld.h"
#include "screens/ClearLayer.h"

using namespace game;

namespace {

constexpr int kWarmFrames = 120; ///< frames of a room replay before its steady play is counted
constexpr int kResultWarmFrames = 60;

/// CPU time of the whole process (llvmpipe's threads too): what a frame costs here, steadier than
/// the wall clock on a shared machine.
long long cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// --- The child: one replay with a probe ---------------------------------------------------------

struct Totals {
    long frames = 0;
    double drawCalls = 0, quads = 0, fragments = 0, blended = 0, uploads = 0, nanoseconds = 0;

    void add(const engine::RenderStats& stats, long long frameNanoseconds) {
        ++frames;
        drawCalls += static_cast<double>(stats.drawCalls);
        quads += static_cast<double>(stats.quads);
        fragments += stats.fragments;
        blended += stats.blendedFragments;
        uploads += static_cast<double>(stats.textureUploads);
        nanoseconds += static_cast<double>(frameNanoseconds);
    }
    void print(const char* where, double screenPixels) const {
        double n = frames > 0 ? static_cast<double>(frames) : 1;
        std::printf("%s-frames %ld\n%s-draw-calls %f\n%s-quads %f\n%s-fragments %f\n%s-blended %f\n"
                    "%s-uploads %f\n%s-frame-ms %f\n",
                    where, frames, where, drawCalls / n, where, quads / n, where, fragments / n / screenPixels,
                    where, blended / n / screenPixels, where, uploads / n, where, nanoseconds / n / 1e6);
    }
};

bool onResultScreen() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr) {
        return false;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<ClearLayer*>(child) != nullptr) {
            return true;
        }
    }
    return false;
}

// --- Where the fragments of one frame go ---------------------------------------------------------

/// Books the quads each node hands over under the node's name: its class, with the texture a
/// sprite shows, under the names of its ancestors.
class WhereRenderer : public engine::Renderer {
public:
    struct Share {
        double quads = 0, fragments = 0, blended = 0;
    };
    std::map<std::string, Share> shares;
    std::string owner;
    engine::QuadBounds screen;

    void drawQuads(engine::Texture2D*, engine::BlendMode blend, const engine::Quad* quads, std::size_t count) override {
        Share& share = shares[owner];
        for (std::size_t i = 0; i < count; ++i) {
            double area = engine::quadAreaWithin(quads[i], screen);
            share.quads += 1;
            share.fragments += area;
            if (blend != engine::BlendMode::Opaque && blend != engine::BlendMode::OpaqueInside) {
                share.blended += area;
            }
        }
    }
};

std::string nodeName(engine::Node* node) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*node).name();
    std::free(demangled);
    if (std::size_t colons = name.rfind("::"); colons != std::string::npos) {
        name = name.substr(colons + 2);
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && sprite->getTexture()) {
        std::string path = sprite->getTexture()->getSourcePath();
        name += "[" + path.substr(path.rfind('/') + 1) + "]";
        engine::Rect r = sprite->getTextureRect(); // which frame of the sheet
        char frame[80];
        std::snprintf(frame, sizeof frame, "{%g,%g %gx%g}", r.origin.x, r.origin.y, r.size.width, r.size.height);
        name += frame;
    }
    return name;
}

/// The scene's visit, drawing into `where` with each node named as it draws.
void visitNamed(engine::Node* node, WhereRenderer& where, const engine::AffineTransform& parentToWorld,
                std::uint8_t parentOpacity, const std::string& path) {
    if (!node->isVisible()) {
        return;
    }
    engine::AffineTransform toWorld = node->nodeToParentTransform().concat(parentToWorld);
    auto displayed = static_cast<std::uint8_t>(static_cast<unsigned>(node->getOpacity()) * parentOpacity / 255u);
    std::uint8_t handed = node->isCascadeOpacityEnabled() ? displayed : 255;
    std::string name = path.empty() ? nodeName(node) : path + " > " + nodeName(node);
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
        visitNamed(children[i], where, toWorld, handed, name);
    }
    where.owner = name;
    node->draw(where, toWorld, displayed);
    for (; i < children.size(); ++i) {
        visitNamed(children[i], where, toWorld, handed, name);
    }
}

long whereFrame = -1; ///< the frame whose fragments are booked by node, or none
double screenPixels = 1;

void printWhere() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr) {
        return;
    }
    WhereRenderer where;
    engine::Size window = engine::Director::instance().getWinSize();
    where.screen = {0, 0, window.width, window.height};
    visitNamed(scene, where, engine::AffineTransform::identity(), 255, "");
    float scale = engine::Director::instance().getContentScaleFactor();
    for (const auto& [name, share] : where.shares) {
        if (share.quads > 0) {
            std::printf("where %.0f %.4f %.4f %s\n", share.quads, share.fragments * scale * scale / screenPixels,
                        share.blended * scale * scale / screenPixels, name.c_str());
        }
    }
}

bool wholeRun = false; ///< the full run, booked only on its result screen
bool listUploads = false; ///< list the frames that upload, with the labels changed in them

/// Whether the run's room is in play: started (the full run) and not over.
bool roomInPlay(bool needsStart) {
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    return game != nullptr && (!needsStart || game->getIsGameStart()) && !game->getIsGameOver();
}

/// The labels of the running scene with their texts, to tell which changed from one frame to the next.
std::map<const engine::Label*, std::string> labelsShown() {
    std::map<const engine::Label*, std::string> labels;
    std::function<void(engine::Node*)> visit = [&](engine::Node* node) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            labels[label] = label->getString();
        }
        for (engine::Node* child : node->getChildren()) {
            visit(child);
        }
    };
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
        for (engine::Scene* shown : {transition->getOutScene(), transition->getInScene()}) {
            if (shown != nullptr) {
                visit(shown);
            }
        }
    } else if (scene != nullptr) {
        visit(scene);
    }
    return labels;
}

/// A frame that uploaded: its number, the uploads, what part of the replay it is in, and the
/// labels as the frame before showed them.
struct UploadFrame {
    long frame = -1;
    std::uint64_t uploads = 0;
    const char* part = "";
    std::map<const engine::Label*, std::string> before;
};

/// One line for a frame that uploaded, with the labels made or changed in it or the frame after (a
/// new scene shows its labels a frame later), and how each draws.
void printUploads(const UploadFrame& upload, const std::map<const engine::Label*, std::string>& now) {
    const auto& before = upload.before;
    std::string labels;
    for (const auto& [label, text] : now) {
        auto old = before.find(label);
        if (old == before.end() || old->second != text) {
            labels += std::string(" ") + (old == before.end() ? "made" : "changed") + " \"" + text + "\"" +
                      (label->isDrawnFromGlyphs() ? " (glyphs)" : " (own texture)") + ";";
        }
    }
    std::printf("uploads frame %ld: %llu, %s;%s\n", upload.frame, static_cast<unsigned long long>(upload.uploads),
                upload.part, labels.empty() ? " no label made or changed (sheets, particles)" : labels.c_str());
}

/// Runs at the start of every frame and books the frame before: in play once the room is warm, on
/// the result screen once it has been up a second.
class FrameProbe : public engine::Node {
public:
    Totals play, result;
    std::map<int, Totals> rooms; ///< the full run's frames in play, by room
    long frame = -1;
    long resultFrames = 0;
    long long last = 0;
    std::map<const engine::Label*, std::string> labels; ///< as the frame before showed them
    std::optional<UploadFrame> upload; ///< the frame before, when it uploaded

    void update(float) override {
        long long t = cpuNow();
        auto* renderer = dynamic_cast<engine::GLRenderer*>(engine::Director::instance().getRenderer());
        if (renderer != nullptr && frame >= 0) {
            const engine::RenderStats& stats = renderer->lastFrameStats();
            bool result = onResultScreen();
            resultFrames = result ? resultFrames + 1 : 0;
            if (listUploads) {
                std::map<const engine::Label*, std::string> now = labelsShown();
                if (upload) {
                    printUploads(*upload, now);
                    upload.reset();
                }
                if (stats.textureUploads > 0) {
                    const char* part = result                 ? "result screen"
                                       : frame < kWarmFrames  ? "before steady play"
                                       : roomInPlay(false)    ? "in play"
                                                              : "after the room's end";
                    upload = UploadFrame{frame, stats.textureUploads, part, labels};
                }
                labels = std::move(now);
            }
            if (result && resultFrames > kResultWarmFrames) {
                this->result.add(stats, t - last);
            } else if (!wholeRun && !result && frame >= kWarmFrames && roomInPlay(false)) {
                play.add(stats, t - last);
                if (frame == whereFrame) {
                    printWhere();
                }
            } else if (HelloWorld* game = HelloWorld::sharedHelloWorldLayer(); wholeRun && roomInPlay(true)) {
                rooms[static_cast<int>(game->getScore2())].add(stats, t - last);
            }
        }
        last = t;
        ++frame;
    }
};

engine::RefPtr<FrameProbe> probe;

void startProbe() {
    probe = engine::createAutoreleased<FrameProbe>(&FrameProbe::init);
    engine::Director::instance().getScheduler().scheduleUpdate(probe.get(), 0, false);
}

/// The player's own application for the replay, with the probe started once it has launched.
template <class Base> class Probed : public Base {
public:
    using Base::Base;
    bool applicationDidFinishLaunching() override {
        if (!Base::applicationDidFinishLaunching()) {
            return false;
        }
        startProbe();
        return true;
    }
};

int runChild(const std::string& replay, const std::string& device, std::optional<int> room, bool before) {
    if (before) {
        engine::RenderOptions::current() = engine::RenderOptions::none();
    }
    std::string assets = std::string(PIM_SOURCE_DIR) + "/assets";
    PlayerChild parsed = preparePlayerChild({"--headless", "--replay", replay, "--assets", assets, "--device", device});
    LaunchSettings& settings = parsed.settings;
    if (room) {
        settings.firstRun = [id = *room] { return std::make_unique<Probed<pim::RoomSandboxApplication>>(id); };
    } else {
        settings.firstRun = [] { return std::make_unique<Probed<GameApplication>>(); };
        settings.firstRunShowsTitle = true;
    }
    wholeRun = !room;
    double screen = static_cast<double>(parsed.options.device.widthPixels()) * parsed.options.device.heightPixels();
    screenPixels = screen;
    pim::Player player(parsed.options);
    int status = player.run(settings, pim::Player::Ending::GiveBack);
    if (status != 0 || !probe) {
        return status != 0 ? status : 1;
    }
    if (probe->upload) {
        printUploads(*probe->upload, labelsShown());
    }
    probe->play.print("play", screen);
    probe->result.print("result", screen);
    for (const auto& [room, totals] : probe->rooms) {
        totals.print(("run-room-" + std::to_string(room)).c_str(), screen);
    }
    std::fflush(stdout);
    return 0;
}

// --- The parent ----------------------------------------------------------------------------------

/// Each room replay's frame `frame` by node, as the scene hands its quads over (before the renderer
/// leaves any out): quads, fragments and blended fragments in screens.
int printWhereByRoom(const std::string& self, const std::string& replays, const std::string& device, int first,
                     int last, long frame) {
    for (int room = first; room <= last; ++room) {
        char name[32];
        std::snprintf(name, sizeof name, "/room-%02d.replay", room);
        std::vector<std::string> argv = {self, "--child", replays + name, device, std::to_string(room), "now",
                                         std::to_string(frame)};
        std::printf("room %d, frame %ld: quads, fragments, blended (screens), node\n", room, frame);
        for (const std::string& line : runChildProcess(std::move(argv)).lines) {
            if (line.rfind("where ", 0) == 0) {
                std::printf("  %s\n", line.c_str() + 6);
            }
        }
    }
    return 0;
}

/// Each room replay's frames that upload, from its first frame to its last.
int printUploadsByRoom(const std::string& self, const std::string& replays, const std::string& device, int first,
                       int last) {
    for (int room = first; room <= last; ++room) {
        char name[32];
        std::snprintf(name, sizeof name, "/room-%02d.replay", room);
        std::vector<std::string> argv = {self, "--child", replays + name, device, std::to_string(room), "now",
                                         "-1", "uploads"};
        std::printf("room %d: frames that upload (steady play from frame %d until the room ends)\n", room,
                    kWarmFrames);
        for (const std::string& line : runChildProcess(std::move(argv)).lines) {
            if (line.rfind("uploads ", 0) == 0) {
                std::printf("  %s\n", line.c_str() + 8);
            }
        }
    }
    return 0;
}

// --- What the glyph atlas costs --------------------------------------------------------------------

double millisecondsOf(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The clock's font at each device's clock size (22 points times the device's adjust rate), and
/// the test font at a size where its digits meet.
int printAtlasCosts() {
    std::unique_ptr<engine::HeadlessGLView> view = engine::HeadlessGLView::create(64, 64);
    if (!view) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    const std::string game = std::string(PIM_SOURCE_DIR) + "/assets/ttf_fonts/Marbel_Man.ttf";
    const std::string test = std::string(PIM_SOURCE_DIR) + "/tests/render/fixtures/fonts/Mplus1-subset.otf";
    const struct {
        const std::string& font;
        float size;
    } fonts[] = {{game, 22}, {game, 33}, {game, 44}, {game, 46.933f}, {game, 49.5f}, {game, 74.25f}, {test, 21}};
    const std::string clock = "12.34秒";
    std::string ascii;
    for (char c = '!'; c <= '~'; ++c) {
        ascii += c;
    }
    std::printf("font, pixel size | rasterise the clock's text once (ms) | make the atlas (ms, ratio) | add the clock's "
                "glyphs (ms) | entries, texture | every ASCII glyph shown: add (ms), entries, texture\n");
    for (const auto& f : fonts) {
        engine::TextStyle style;
        style.fontPath = f.font;
        style.pixelSize = f.size;
        engine::TextRasterizer::rasterize(clock, style); // the font read and its glyphs rendered
        double raster = millisecondsOf([&] { engine::TextRasterizer::rasterize(clock, style); });
        engine::GlyphAtlas* atlas = nullptr;
        double make = millisecondsOf([&] { atlas = engine::GlyphAtlas::forFont(f.font, f.size); });
        if (atlas == nullptr) {
            return 1;
        }
        std::vector<engine::GlyphAtlas::Cell> cells;
        auto show = [&](const std::string& text) {
            std::optional<engine::TextLayout> layout = engine::TextRasterizer::layOut(text, style);
            return millisecondsOf([&] { atlas->cellsOf(text, *layout, cells); });
        };
        double clockGlyphs = show(clock);
        std::size_t entries = atlas->countEntries();
        int wide = atlas->getTexture()->getPixelsWide(), high = atlas->getTexture()->getPixelsHigh();
        double all = show(ascii);
        std::printf("%s %6.2f | %6.3f | %6.2f %6.1f | %6.2f | %4zu %dx%d | %7.2f %5zu %dx%d\n",
                    f.font == game ? "game" : "test", static_cast<double>(f.size), raster, make, make / raster,
                    clockGlyphs, entries, wide, high, all, atlas->countEntries(), atlas->getTexture()->getPixelsWide(),
                    atlas->getTexture()->getPixelsHigh());
    }
    engine::GlyphAtlas::removeAll();
    return 0;
}

std::map<std::string, double> spawn(std::vector<std::string> argv) {
    std::map<std::string, double> values;
    for (const auto& [key, all] : runChildProcess(std::move(argv)).values) {
        values[key] = all.back();
    }
    return values;
}

double ratio(double now, double before) {
    return before != 0 ? now / before : now == 0 ? 1 : 0;
}

void printRow(const char* name, const std::string& where, const std::map<std::string, double>& now,
              const std::map<std::string, double>& before) {
    auto get = [&](const std::map<std::string, double>& values, const char* key) {
        auto found = values.find(where + "-" + key);
        return found == values.end() ? 0.0 : found->second;
    };
    std::printf("%-7s", name);
    for (const char* key : {"draw-calls", "quads", "fragments", "blended", "uploads", "frame-ms"}) {
        double a = get(now, key), b = get(before, key);
        std::printf(" | %7.2f %7.2f %5.2f", a, b, ratio(a, b));
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 7 && std::strcmp(argv[1], "--child") == 0) {
        std::optional<int> room;
        if (std::atoi(argv[4]) > 0) {
            room = std::atoi(argv[4]);
        }
        whereFrame = std::atol(argv[6]);
        listUploads = argc >= 8 && std::strcmp(argv[7], "uploads") == 0;
        return runChild(argv[2], argv[3], room, std::strcmp(argv[5], "before") == 0);
    }
    int first = 1, last = 15;
    long where = -1;
    bool uploads = false;
    std::string device = "android-720x1280";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: gpu_cost_bench [ROOM or FIRST-LAST] [--device NAME] [--where FRAME | --uploads | --atlas]\n"
                        "  per room replay (and the full run's result screen): draw calls, quads, fragments\n"
                        "  and blended fragments (screens), texture uploads and CPU per frame in steady play,\n"
                        "  beside the same with every renderer saving off\n"
                        "  --where FRAME  book frame FRAME of each room replay by node\n"
                        "  --uploads      list each room replay's frames that upload, with the labels made or\n"
                        "                 changed in them\n"
                        "  --atlas        what the clock font's glyph atlas costs to make and holds, per size\n");
            return 0;
        } else if (std::strcmp(argv[i], "--device") == 0 && i + 1 < argc) {
            device = argv[++i];
        } else if (std::strcmp(argv[i], "--where") == 0 && i + 1 < argc) {
            where = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--uploads") == 0) {
            uploads = true;
        } else if (std::strcmp(argv[i], "--atlas") == 0) {
            return printAtlasCosts();
        } else if (std::sscanf(argv[i], "%d-%d", &first, &last) != 2) {
            first = last = std::atoi(argv[i]);
        }
    }
    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::string replays = std::string(PIM_SOURCE_DIR) + "/replays/" + device;
    auto play = [&](const std::string& replay, int room, const char* mode) {
        return spawn({self, "--child", replay, device, std::to_string(room), mode, "-1"});
    };
    if (where >= 0) {
        return printWhereByRoom(self, replays, device, first, last, where);
    }
    if (uploads) {
        return printUploadsByRoom(self, replays, device, first, last);
    }
    std::printf("per frame in steady play, %s; each column: now, with every saving off, ratio\n", device.c_str());
    std::printf("%-7s | %-21s | %-21s | %-21s | %-21s | %-21s | %-21s\n", "", "draw calls", "quads",
                "fragments (screens)", "blended (screens)", "texture uploads", "CPU per frame (ms)");
    for (int room = first; room <= last; ++room) {
        char name[32];
        std::snprintf(name, sizeof name, "/room-%02d.replay", room);
        std::string replay = replays + name;
        if (!std::filesystem::exists(replay)) {
            std::fprintf(stderr, "no replay %s\n", replay.c_str());
            return 1;
        }
        auto now = play(replay, room, "now");
        auto before = play(replay, room, "before");
        std::snprintf(name, sizeof name, "room %d", room);
        printRow(name, "play", now, before);
        std::fflush(stdout);
    }
    auto now = play(replays + "/full-run.replay", 0, "now");
    auto before = play(replays + "/full-run.replay", 0, "before");
    printRow("result", "result", now, before);
    // The full run plays each room from the title, as a player sees it.
    std::printf("\nthe full run from the title, each room in play\n");
    for (int room = 1; room <= 15; ++room) {
        char name[32];
        std::snprintf(name, sizeof name, "room %d", room);
        printRow(name, "run-room-" + std::to_string(room), now, before);
    }
    return 0;
}
