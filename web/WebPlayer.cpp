/*
 * Runs the game in a browser page, either live from the page's input or as a replay of a recorded
 * script. start settles the launch settings, which loadReplay may override, then creates the
 * canvas view and launches the game on it. After that frame does one browser frame's work:
 * playFrame for live play, or replayFrames, which steps the script frame by frame until
 * finishReplay reports to the page. replayProblem_ is shared by loading and playing, and being
 * empty at the end means the run matched its recording.
 */
#include "web/WebPlayer.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "engine/audio/SdlAudioBackend.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/platform/desktop/DeviceProfile.h"
#include "engine/platform/web/WebCanvasView.h"
#include "engine/platform/web/WebInput.h"
#include "engine/platform/web/WebSavedData.h"
#include "engine/render/FramebufferPixels.h"
#include "engine/scene/ChildOfType.h"
#include "engine/scene/Scene.h"
#include "engine/scene/StateHash.h"
#include "play/GameLayer.h"
#include "play/HelloWorld.h"
#include "screens/ClearLayer.h"
#include "screens/TitleLayer.h"
#include "stage/PlayerSprite.h"
#include "stage/StageLayer.h"

namespace pim {

using namespace game;

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kAssets = "/assets";
constexpr const char* kReplayData = "/replay-data"; ///< in memory: a replay's saved data are its own
// The game time each replayed frame advances, however long it really takes, so the browser's frame
// rate does not alter the run.
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kReplayMillisecondsPerFrame = 12; ///< replayed frames run until this much of a frame is used

// The page's hook is optional; without it the message goes to the console.
EM_JS(void, pim_page_failed, (const char* message), {
    var text = UTF8ToString(message);
    if (Module.pimLoadFailed) Module.pimLoadFailed(text);
    else console.error(text);
});

EM_JS(void, pim_page_first_frame, (), {
    if (Module.pimFirstFrame) Module.pimFirstFrame();
});

// JSON.parse throws on malformed text, so free text has to pass through jsonText first. The
// outcome stays on Module for the page to read later.
EM_JS(void, pim_page_replay_finished, (const char* result), {
    var outcome = JSON.parse(UTF8ToString(result));
    Module.pimReplayResult = outcome;
    console.log('WEB: replay: ' + outcome.message);
});

// Quotes and escapes text for JSON: a newline, for instance, becomes the six-character escape
// ending in 000a. Bytes of multi-byte UTF-8 characters pass through unchanged; the unsigned cast
// keeps them from counting as negative and so as control characters.
std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The newest room of the tower: the one in play, or coming into play.
StageLayer* roomInPlay() {
    HelloWorld* game = HelloWorld::sharedHelloWorldLayer();
    // Outside a game, or when the game layer is of another type, tower is null and the result is
    // null.
    auto* tower = game ? dynamic_cast<GameLayer*>(game->getGameLayer()) : nullptr;
    engine::Array* rooms = tower ? tower->getStageLayers() : nullptr;
    if (!rooms || rooms->count() == 0) {
        return nullptr;
    }
    return rooms->objectAtIndexAs<StageLayer>(rooms->count() - 1);
}

} // namespace

WebPlayer::~WebPlayer() {
    // The input goes first because its callback reaches launcher_ through visibilityChanged.
    input_.reset();
    launcher_.shutDown();
}

bool WebPlayer::start(const Options& options) {
    replaySpeed_ = options.speed;
    timedFrames_ = options.timedFrames;
    LaunchSettings settings;
    settings.paths.resourceRoot = kAssets;
    settings.paths.writableDirectory = engine::webSavedDataDirectory();
    settings.platform = engine::TargetPlatform::Android;
    settings.openAudio = [] { return engine::SdlAudioBackend::open(); }; // Web Audio
    int width = 0, height = 0;
    engine::WebCanvasView::pageFrameSize(kCanvas, width, height);
    if (!options.replay.empty()) {
        // Runs before the paths are used, as it may change the writable directory, platform,
        // resolution and seed in settings.
        if (!loadReplay(options, settings)) {
            pim_page_failed(replayProblem_.c_str());
            return false;
        }
        // The lookup can be dereferenced because loadReplay has already refused an unknown device.
        // The recorded device's pixel size replaces the page's.
        const engine::DeviceProfile device = *engine::findDeviceProfile(script_.header().device);
        width = device.widthPixels();
        height = device.heightPixels();
    }
    // A replay on its own in-memory data fails this test, so its saves are not hooked up to the
    // browser's persistent storage.
    if (settings.paths.writableDirectory == engine::webSavedDataDirectory()) {
        engine::persistWebSavedDataOnSave();
    }
    GameLauncher::usePaths(settings.paths);
    GameLauncher::prefetchFirstScreen(settings);
    view_ = engine::WebCanvasView::create(kCanvas, width, height);
    if (!view_) {
        pim_page_failed("This browser cannot show the game: it gives the page no WebGL.");
        return false;
    }
    if (!launcher_.launch(*view_, settings)) {
        pim_page_failed("The game could not start: its files did not load whole. Reload the page to try again.");
        return false;
    }
    // A replay gets no page input: touches, tilt and tab changes would make the run differ from
    // the recording. input_ then stays null, so playFrame must not run during a replay.
    if (!replaying_) {
        input_ = std::make_unique<engine::WebInput>(*view_, [this](bool hidden) { visibilityChanged(hidden); });
    }
    // Taken last, so that the time spent loading does not count towards the first frame.
    lastFrameTime_ = emscripten_get_now();
    return true;
}

// Checks the whole header before changing settings: on failure they are as they were, the reason
// is in replayProblem_ and replaying_ is not set.
bool WebPlayer::loadReplay(const Options& options, LaunchSettings& settings) {
    const std::string& file = options.replay;
    script_ = engine::InputScript::load(file);
    if (!script_.ok()) {
        replayProblem_ = script_.error();
        return false;
    }
    const engine::ScriptHeader& header = script_.header();
    // Must come before the seed is dereferenced below.
    if (!header.complete()) {
        replayProblem_ = file + ": not a replay: it lacks the header lines \"device NAME\", \"seed N\" and \"start title\"";
        return false;
    }
    auto device = engine::findDeviceProfile(header.device);
    if (!device) {
        replayProblem_ = file + ": unknown device \"" + header.device + "\"";
        return false;
    }
    if (header.start != "title") {
        replayProblem_ = file + ": starts from \"" + header.start + "\"; the page plays runs from the title";
        return false;
    }
    if (!options.replayOnSavedData) {
        settings.paths.writableDirectory = kReplayData;
    }
    // The recorded platform, resolution and seed replace the page's own, since the state hashes
    // are compared with a run made under them.
    settings.platform = device->platform == engine::DevicePlatform::IPhone ? engine::TargetPlatform::IPhone
                        : device->platform == engine::DevicePlatform::IPad ? engine::TargetPlatform::IPad
                                                                           : engine::TargetPlatform::Android;
    settings.highResolutionAvailable = device->highResolution;
    settings.seed = *header.seed;
    replaying_ = true;
    replayFile_ = file;
    return true;
}

void WebPlayer::frame() {
    if (replayDone_) {
        // The run's last frame stays on the screen (drawn again, with no time passing).
        engine::Director::instance().stepFrame(0);
        if (!screenshot_.empty()) {
            takeScreenshot();
        }
        return;
    }
    if (view_->isContextLost()) {
        return; // nothing can be drawn until the browser gives the context back
    }
    // The surface is rebuilt only when a restored context has just been reported; the branch is
    // entered only if that rebuilding fails.
    if (view_->takeContextRestored() && !launcher_.surfaceRecreated(view_->getFrameSize())) {
        pim_page_failed("The game lost its drawing surface and could not make it again. Reload the page to play again.");
        // Ends the browser's calls to frame, as there is no surface left to draw on.
        emscripten_cancel_main_loop();
        return;
    }
    bool first = engine::Director::instance().getTotalFrames() == 0;
    replaying_ ? replayFrames() : playFrame();
    if (first) {
        pim_page_first_frame();
    }
    // Done in the same callback as the drawing: WebGL may clear its buffer once the browser has
    // shown it, unless the context was told to preserve it.
    if (!screenshot_.empty()) {
        takeScreenshot();
    }
}

// The measured time serves the tilt sample alone; mainLoop is given none. emscripten_get_now
// counts milliseconds, hence the division.
void WebPlayer::playFrame() {
    double now = emscripten_get_now();
    double seconds = (now - lastFrameTime_) / 1000;
    lastFrameTime_ = now;
    engine::TiltSample sample = input_->tilt(seconds);
    engine::Director& director = engine::Director::instance();
    director.handleAccelerometer(sample.x, sample.y, sample.z, sample.timestamp);
    director.mainLoop();
}

void WebPlayer::visibilityChanged(bool hidden) {
    // Without an application there is nobody to tell, and the change is ignored.
    engine::Application* application = launcher_.getApplication();
    if (!application) {
        return;
    }
    if (hidden) {
        application->applicationDidEnterBackground();
    } else {
        // The time the page was hidden is not the first frame's.
        lastFrameTime_ = emscripten_get_now();
        application->applicationWillEnterForeground();
    }
}

// Decides how many script frames fit this browser frame. In real time that may be none; at the
// other speeds it is at least one, and Fast goes on until its time budget is used.
void WebPlayer::replayFrames() {
    double start = emscripten_get_now();
    int frames = 1;
    if (replaySpeed_ == ReplaySpeed::RealTime) {
        // The replay's frames follow real time; after a stall it goes on from where it was.
        replayClock_ = std::min(replayClock_ + (start - lastFrameTime_) / 1000, 4 * kFrameSeconds);
        lastFrameTime_ = start;
        // Whole frames are taken and the rest is kept. On a 144 Hz screen each call adds about 6.9
        // ms: two calls give no frame, the third has 20.8 ms, plays one and keeps 4.2 ms. After a
        // 500 ms stall the cap leaves four frames to play.
        frames = static_cast<int>(replayClock_ / kFrameSeconds);
        replayClock_ -= frames * kFrameSeconds;
    }
    for (int i = 0; i < frames || (replaySpeed_ == ReplaySpeed::Fast &&
                                   emscripten_get_now() - start < kReplayMillisecondsPerFrame);
         ++i) {
        double frameStart = emscripten_get_now();
        // Read before the step, so a frame that brings in a new room is charged to the room it
        // began in. Frames outside any room go under 0.
        int playing = room();
        bool more = replayFrame();
        if (timedFrames_) {
            engine::readFramebufferPixels(1, 1); // returns once the frame is drawn
        }
        replayFrameMilliseconds_[playing].push_back(emscripten_get_now() - frameStart);
        // Checked after the timing is stored, so the final frame is part of the figures too.
        if (!more) {
            finishReplay();
            return;
        }
    }
}

bool WebPlayer::replayFrame() {
    using Kind = engine::ScriptEvent::Kind;
    const auto& events = script_.events();
    // As the desktop player: input before the frame is stepped; shots, hashes and the end after it.
    std::size_t index = scriptNext_;
    // Finds the end of this frame's events and applies the input among them; scriptNext_ stays put
    // so that the second pass can go over the same range. Events must be in frame order, as one
    // with an earlier frame would stop the scan here for good.
    for (; index < events.size() && events[index].frame == replayFrame_; ++index) {
        Kind kind = events[index].kind;
        if (kind != Kind::Shot && kind != Kind::Check && kind != Kind::Quit) {
            applyReplayEvent(events[index]);
        }
    }
    // Sampled each frame, with or without a tilt event, so the tilt last held keeps acting between
    // script lines.
    engine::TiltSample sample = replayTilt_.step(kFrameSeconds);
    engine::Director& director = engine::Director::instance();
    director.handleAccelerometer(sample.x, sample.y, sample.z, sample.timestamp);
    director.stepFrame(kFrameSeconds);
    bool quit = false;
    for (; scriptNext_ < index; ++scriptNext_) {
        const engine::ScriptEvent& event = events[scriptNext_];
        if (event.kind == Kind::Check) {
            // Hashed after the step, so it covers the effect of this frame's input.
            std::uint64_t hash = engine::hashRunningScene();
            if (hash != event.hash) {
                char now[17], recorded[17];
                replayProblem_ = "the run no longer goes as recorded: the state first differs at frame " +
                                 std::to_string(event.frame) + ", hash " +
                                 std::string(engine::formatStateHash(hash, now)) + " where the recording has " +
                                 std::string(engine::formatStateHash(event.hash, recorded)) + " (line " +
                                 std::to_string(event.line) + ")";
                // Leaves before replayFrame_ moves on, so the reported count excludes the frame
                // that differed.
                return false;
            }
            lastMatchedFrame_ = event.frame;
        } else if (event.kind == Kind::Quit) {
            // Only noted here, so that a check standing after "quit" on the same frame is still
            // compared.
            quit = true;
        }
    }
    ++replayFrame_;
    // The script's last frame is itself played: with a last frame of 300, the counter reaches 301
    // and the run ends.
    return !quit && replayFrame_ <= script_.lastFrame();
}

void WebPlayer::applyReplayEvent(const engine::ScriptEvent& event) {
    using Kind = engine::ScriptEvent::Kind;
    engine::Director& director = engine::Director::instance();
    // Script touches are a single finger, so down, move and up share one id.
    const int id = 0;
    float scale = director.getContentScaleFactor();
    float x = static_cast<float>(event.x) * scale;
    // Script positions are points measured from the bottom, while the director is handed pixels
    // from the top. With a height of 1280 and a scale of 2, y 100 becomes (1280 - 100) * 2 = 2360.
    float y = static_cast<float>(director.getWinSize().height - event.y) * scale;
    engine::Application* application = launcher_.getApplication();
    switch (event.kind) {
    case Kind::Down:
        director.handleTouchesBegin(&id, &x, &y, 1);
        break;
    case Kind::Move:
        director.handleTouchesMove(&id, &x, &y, 1);
        break;
    case Kind::Up:
        director.handleTouchesEnd(&id, &x, &y, 1);
        break;
    case Kind::Tilt:
        replayTilt_.hold(event.x, event.y);
        break;
    case Kind::KeyBack:
        director.handleKeyBack();
        break;
    case Kind::KeyMenu:
        director.handleKeyMenu();
        break;
    case Kind::Background:
        application->applicationDidEnterBackground();
        break;
    case Kind::Foreground:
        application->applicationWillEnterForeground();
        break;
    // Takes the same path as a context the browser has really given back, although here the view's
    // own context was not lost.
    case Kind::SurfaceLost:
        launcher_.surfaceRecreated(view_->getFrameSize());
        break;
    // replayFrame keeps these back from this method; they are listed to complete the switch.
    case Kind::Shot:
    case Kind::Check:
    case Kind::Quit:
        break;
    }
}

// Setting replayDone_ makes later calls of frame redraw the final picture instead of stepping the
// script.
void WebPlayer::finishReplay() {
    replayDone_ = true;
    bool asRecorded = replayProblem_.empty();
    std::string message = asRecorded ? replayFile_ + ": " + std::to_string(replayFrame_) +
                                           " frames replayed, every state as recorded"
                                     : replayFile_ + ": " + replayProblem_;
    // The screen name and message go through jsonText because a file name or error may hold quotes
    // or backslashes; numbers and the truth value are written as they are.
    std::string result = "{\"asRecorded\":" + std::string(asRecorded ? "true" : "false") +
                         ",\"frames\":" + std::to_string(replayFrame_) +
                         ",\"lastMatchedFrame\":" + std::to_string(lastMatchedFrame_) +
                         ",\"screen\":" + jsonText(screen()) + ",\"message\":" + jsonText(message) +
                         ",\"roomFrames\":{";
    // Each room's frames: how many, their mean, 95th percentile and longest in milliseconds.
    const char* separator = "";
    for (auto& [number, times] : replayFrameMilliseconds_) {
        // Sorting puts the percentile at a fixed index and the longest time at the back: of 200
        // times, index 190 is taken; of 10, index 9, the longest. A room gets its list with its
        // first time, so none is empty and the division holds.
        std::sort(times.begin(), times.end());
        double sum = 0;
        for (double time : times) {
            sum += time;
        }
        char figures[160];
        std::snprintf(figures, sizeof figures,
                      "%s\"%d\":{\"frames\":%zu,\"meanMs\":%.3f,\"p95Ms\":%.3f,\"maxMs\":%.3f}", separator, number,
                      times.size(), sum / times.size(), times[times.size() * 95 / 100], times.back());
        result += figures;
        separator = ",";
    }
    result += "}}";
    pim_page_replay_finished(result.c_str());
}

void WebPlayer::takeScreenshot() {
    std::string path;
    // Empties the request while taking it, so one request gives one picture and a later frame does
    // not write it again.
    std::swap(path, screenshot_);
    bool written = view_->writeScreenshot(path);
    // Runs at once, while path is still alive. The page's hook is optional and gets 1 for a
    // written file, 0 for a failure.
    EM_ASM({ if (Module.pimScreenshotTaken) Module.pimScreenshotTaken(UTF8ToString($0), $1); }, path.c_str(),
           written ? 1 : 0);
}

std::string WebPlayer::screen() {
    engine::Director& director = engine::Director::instance();
    engine::Scene* scene = director.getRunningScene();
    // While scenes change there is no single screen to name, so the answer is empty.
    if (!scene || director.isSendingTransition() || dynamic_cast<engine::TransitionScene*>(scene)) {
        return "";
    }
    if (engine::childOfType<TitleLayer>(scene)) {
        return "title";
    }
    if (engine::childOfType<ClearLayer>(scene)) {
        return "result";
    }
    // Asks a shared instance rather than the running scene, so the layers found in the scene
    // itself are tried first.
    if (HelloWorld::sharedHelloWorldLayer()) {
        return "game";
    }
    return "";
}

// Gives 0 when no room exists, the key under which replayFrames files such frames.
int WebPlayer::room() {
    StageLayer* room = roomInPlay();
    return room ? room->getStageId() : 0;
}

// On false, x and y are left as the caller had them.
bool WebPlayer::agentPosition(float& x, float& y) {
    StageLayer* room = roomInPlay();
    PlayerSprite* agent = room ? room->getPlayerSprite() : nullptr;
    if (!agent) {
        return false;
    }
    x = agent->getPositionX();
    y = agent->getPositionY();
    return true;
}

} // namespace pim
