/*
 * Runs the game on a desktop, in an SDL window or without a display, in fixed steps of 1/60
 * second. Player::run sets up, steps frames until one says stop, writes the closing outputs, shuts
 * down and turns the flags gathered on the way into an exit status. Autopilot, script, mouse, keys
 * and gamepad meet in the same touch, key and tilt code, which also feeds the recorder. frame_ is
 * the one clock for script events, recorded lines and pictures. The store is opened before the
 * launch and closed after the game has ended.
 */
#include "desktop/Player.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "desktop/ReplayStart.h"
#include "desktop/RoomSandboxApplication.h"
#include "desktop/ShowcaseApplication.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/director/NotificationCenter.h"
#include "engine/platform/desktop/HostLog.h"
#include "engine/platform/desktop/SdlInput.h"
#include "engine/platform/desktop/SdlWindowView.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/scene/StateHash.h"
#include "engine/storage/UserDefault.h"
#include "play/GameLayer.h"

#ifndef PIM_ASSETS_DIR
#define PIM_ASSETS_DIR "assets"
#endif

// A process ended by std::_Exit skips the leak sanitizer's exit check, so endProcess runs it.
#if defined(__SANITIZE_ADDRESS__)
#define PIM_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PIM_LEAK_CHECKED 1
#endif
#endif
#if PIM_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace pim {

using namespace game;

namespace {

constexpr const char* kTag = "DESKTOP";
// The game is stepped by this much however long a frame really took, so a replay does not depend
// on the machine's speed.
constexpr double kFrameSeconds = 1.0 / 60;
constexpr long kDefaultHeadlessFrames = 120;
constexpr long kAutoplayFrames = 60 * 60 * 10; // a run the autopilot has not ended in ten minutes is stuck

// Set by the signal handler and read once a frame by runFrame. A handler may portably do little
// more than this, so saving and closing are left to the main loop.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int) {
    stopSignal = 1;
}

engine::TargetPlatform targetPlatformOf(engine::DevicePlatform platform) {
    switch (platform) {
    case engine::DevicePlatform::Android:
        return engine::TargetPlatform::Android;
    case engine::DevicePlatform::IPhone:
        return engine::TargetPlatform::IPhone;
    case engine::DevicePlatform::IPad:
        return engine::TargetPlatform::IPad;
    }
    return engine::TargetPlatform::Android;
}

} // namespace

// An empty directory in the options means the default one. The showcase wins over a room when both
// are given, and with neither firstRun stays unset.
LaunchSettings launchSettingsFor(const PlayerOptions& options) {
    LaunchSettings settings;
    settings.paths.resourceRoot = options.assetsDir.empty() ? PIM_ASSETS_DIR : options.assetsDir;
    settings.paths.writableDirectory = options.dataDir.empty() ? defaultDataDirectory() : options.dataDir;
    settings.platform = targetPlatformOf(options.device.platform);
    settings.highResolutionAvailable = options.device.highResolution;
    settings.seed = options.seed;
    settings.tiltByKeys = true; // the arrow keys, WASD or a gamepad's stick
    settings.openAudio = [] { return engine::SdlAudioBackend::open(); };
    if (options.showcase) {
        settings.firstRun = [] { return std::make_unique<ShowcaseApplication>(); };
    } else if (options.room) {
        // The room number is copied into the lambda, so the settings may outlive the options they
        // came from.
        settings.firstRun = [room = *options.room] { return std::make_unique<RoomSandboxApplication>(room); };
    }
    return settings;
}

Player::Player(PlayerOptions options) : options_(std::move(options)) {}

Player::~Player() {
    tearDown();
}

// Returns 0 for a good run, 1 for a failure or a room that was not built, 2 for unusable input or
// a replay that compared nothing, and 3 for a replay that diverged. When setUp fails, its status
// is passed on after tearDown has released whatever was already made.
int Player::run(const LaunchSettings& settings, Ending ending) {
    int status = setUp(settings);
    if (status != 0) {
        tearDown();
        return status;
    }
    while (runFrame()) {
    }
    // The closing pictures and the recording's last hash need the view and the running scene, so
    // they come before either way of ending.
    if (!options_.screenshot.empty() && !failed_ && !writeScreenshot(options_.screenshot)) {
        failed_ = true;
    }
    if (!options_.shots.empty() && !failed_) {
        // frame_ has already moved past the last stepped frame: after 120 frames, numbered 0 to
        // 119, this writes frame-000119.png, whether or not the interval falls there.
        writeScreenshot(shotPath(frame_ - 1));
    }
    if (recorder_.isOpen() && !recorder_.finish(frame_ - 1, engine::hashRunningScene())) {
        failed_ = true;
    }
    bool nothingCompared = false;
    if (replaying() && !failed_ && !diverged_) {
        // A replay without a single check proves nothing about the game, so it is kept apart from
        // success and returns 2.
        nothingCompared = statesCompared_ == 0;
        if (nothingCompared) {
            std::fprintf(stderr, "pim: %s: %ld frames replayed, but no state was compared (no hash line came)\n",
                         options_.input.c_str(), frame_);
        } else {
            std::printf("pim: %s: %ld frames replayed, every state as recorded\n", options_.input.c_str(), frame_);
        }
    }
    if (unbuiltRoom_ != 0) {
        std::fprintf(stderr, "pim: room %d could not be built (see the log), so the run ended as lost\n",
                     unbuiltRoom_);
    }
    if (!options_.shots.empty() && !failed_) {
        std::printf("pim: the pictures of this run are in %s\n", options_.shots.c_str());
    }
    // When the process is about to end, only the game, the host log and the store are closed here;
    // the view and the gamepad are left as they are.
    if (ending == Ending::ProcessEnds) {
        endForProcessEnd();
    } else {
        tearDown();
    }
    // Worked out after the closing above, because closeStore can still set failed_. The order
    // ranks the outcomes: a run that diverged and also could not save returns 1, not 3.
    return failed_ || unbuiltRoom_ != 0 ? 1 : diverged_ ? 3 : nothingCompared ? 2 : 0;
}

void Player::reportScriptWarnings() const {
    for (const std::string& warning : script_.warnings()) {
        std::fprintf(stderr, "pim: %s: %s\n", options_.input.c_str(), warning.c_str());
    }
    // The events are taken to be in frame order, so the first late one starts the tail that will
    // not run. With a limit of 100 and events at frames 40, 100 and 130, two are reported, since
    // the last frame run is 99. A negative limit means no limit.
    const auto& events = script_.events();
    auto late = std::find_if(events.begin(), events.end(), [this](const engine::ScriptEvent& event) {
        return frameLimit_ >= 0 && event.frame >= frameLimit_;
    });
    if (late != events.end()) {
        std::fprintf(stderr,
                     "pim: %s: line %d: frame %ld is past the last frame of this run (%ld frames); %zu "
                     "events do not run\n",
                     options_.input.c_str(), late->line, late->frame, frameLimit_,
                     static_cast<std::size_t>(events.end() - late));
    }
}

// Only a store owned elsewhere refuses the run; with other access problems this still returns
// true.
bool Player::openStore(const GamePaths& paths) {
    // Opened before the game starts, so that a damaged or unreadable store is reported first.
    GameLauncher::usePaths(paths);
    engine::UserDefault& store = engine::UserDefault::instance();
    if (store.access() == engine::UserDefault::Access::OwnedElsewhere) {
        // Two players on one directory would each save over the other's values.
        std::fprintf(stderr, "pim: %s; give this player a --data-dir of its own\n",
                     store.saveProblem().c_str());
        store.close();
        return false;
    }
    return true;
}


// Returns 0 or the exit status: 2 when something the player was given cannot be used, 1 when the
// store, the view or the launch fails. The checks of files and folders come first, so a mistake
// there is reported before the store is opened or the game started.
int Player::setUp(const LaunchSettings& settings) {
    if (!options_.input.empty()) {
        script_ = engine::InputScript::load(options_.input);
        if (!script_.ok()) {
            std::fprintf(stderr, "pim: %s\n", script_.error().c_str());
            return 2;
        }
        if (std::string error = startLineError(script_.header()); !error.empty()) {
            std::fprintf(stderr, "pim: %s: %s\n", options_.input.c_str(), error.c_str());
            return 2;
        }
    }
    // An explicit count comes first, then the autopilot's ceiling, then the script's length for a
    // headless run. Frames count from 0, so a last event at frame 299 needs 300 frames. A windowed
    // run with neither of the first two is given no limit here.
    if (options_.frames) {
        frameLimit_ = *options_.frames;
    } else if (!options_.autoplay.empty()) {
        frameLimit_ = kAutoplayFrames;
    } else if (options_.headless) {
        frameLimit_ = script_.lastFrame() >= 0 ? script_.lastFrame() + 1 : kDefaultHeadlessFrames;
    }
    // Has to follow the choice of the limit, because events are judged late against it.
    reportScriptWarnings();
    if (!options_.hostLog.empty() && !engine::openHostLog(options_.hostLog)) {
        return 2;
    }
    if (std::error_code error; !std::filesystem::is_directory(settings.paths.resourceRoot, error)) {
        std::fprintf(stderr, "pim: there is no assets folder %s\n", settings.paths.resourceRoot.c_str());
        return 2;
    }
    if (!options_.record.empty()) {
        engine::ScriptHeader header;
        header.device = std::string(options_.device.name);
        header.seed = options_.seed;
        // Room 0 stands for a run that was not begun in a chosen room.
        header.start = startWords(options_.room.value_or(0));
        std::string error;
        if (!recorder_.open(options_.record, header, error)) {
            std::fprintf(stderr, "pim: %s\n", error.c_str());
            return 2;
        }
    }
    if (!options_.autoplay.empty()) {
        autopilot_ = std::make_unique<Autopilot>();
        std::string error;
        if (!autopilot_->load(options_.autoplay, error)) {
            std::fprintf(stderr, "pim: %s\n", error.c_str());
            return 2;
        }
    }
    if (!options_.shots.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options_.shots, error);
        if (error) {
            std::fprintf(stderr, "pim: %s: cannot make the pictures' directory: %s\n", options_.shots.c_str(),
                         error.message().c_str());
            return 2;
        }
    }
    if (!openStore(settings.paths)) {
        return 1;
    }
    // From here on an interrupt ends the loop at its next frame instead of killing the process, so
    // the recording and the store are still finished.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    // The variable must be set before openAudio is called. The closing 0 keeps a driver that the
    // environment already names.
    if (options_.headless) {
        // No sound card is wanted for a headless run; the mixer still decodes and mixes.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // Subscribed before the launch, so that a room that fails while the game starts is heard of
    // too. The lambda holds this, so tearDown must remove it before the Player is gone.
    engine::NotificationCenter::instance().addObserver(this, GameLayer::kRoomNotBuiltNotification,
                                                       [this](engine::Ref* room) {
                                                           if (auto* number = dynamic_cast<engine::String*>(room)) {
                                                               unbuiltRoom_ = number->intValue();
                                                           }
                                                       });
    GameLauncher::prefetchFirstScreen(settings);
    if (!openView() || !launcher_.launch(*view_, settings)) {
        return 1;
    }
    // Pacing starts after the launch, so that loading time does not count as frames overdue.
    paceStart_ = SDL_GetTicks64() / 1000.0;
    return 0;
}

bool Player::openView() {
    const engine::DeviceProfile& device = options_.device;
    if (options_.headless) {
        view_ = engine::HeadlessGLView::create(device.widthPixels(), device.heightPixels());
        return view_ != nullptr;
    }
    engine::SdlWindowView::Options window;
    window.title = "Pim (" + std::string(device.name) + ")";
    window.frameWidth = device.widthPixels();
    window.frameHeight = device.heightPixels();
    window.windowWidth = device.widthPixels();
    window.windowHeight = device.heightPixels();
    // Pictures of the run are the emulated screen's own pixels, as a headless run takes them.
    const auto& events = script_.events();
    window.keepScreenPixels = !options_.screenshot.empty() || !options_.shots.empty() ||
                              std::any_of(events.begin(), events.end(), [](const engine::ScriptEvent& event) {
                                  return event.kind == engine::ScriptEvent::Kind::Shot;
                              });
    std::unique_ptr<engine::SdlWindowView> opened = engine::SdlWindowView::open(window);
    if (!opened) {
        std::fprintf(stderr, "pim: no window could be opened (try --headless)\n");
        return false;
    }
    // A plain pointer into the view that view_ owns. It is also the test for running in a window:
    // it stays null in a headless run, and it must not be used after view_ is reset.
    window_ = opened.get();
    view_ = std::move(opened);
    // Having no gamepad support is only worth a warning. The flag records that tearDown owes SDL a
    // matching SDL_QuitSubSystem.
    gamepads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!gamepads_) {
        engine::log(engine::LogPriority::Warn, kTag, "no gamepad support: %s", SDL_GetError());
    }
    return true;
}

// The order matters: the game is shut down while its view still exists, the gamepad is closed
// before its subsystem, and the store goes last so that it is still open while the game ends. It
// can run twice, from run() and from the destructor, so released handles are set to null.
void Player::tearDown() {
    engine::NotificationCenter::instance().removeAllObservers(this);
    launcher_.shutDown();
    if (gamepad_) {
        SDL_GameControllerClose(gamepad_);
        gamepad_ = nullptr;
    }
    if (gamepads_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        gamepads_ = false;
    }
    window_ = nullptr;
    view_.reset();
    engine::closeHostLog();
    closeStore();
}

void Player::endForProcessEnd() {
    launcher_.endGame();
    engine::closeHostLog();
    closeStore();
}

void Player::closeStore() {
    engine::UserDefault& store = engine::UserDefault::instance();
    if (store.isOpen()) {
        // The reason is fetched while the store is still open and printed only if closing fails,
        // which also makes the run a failed one.
        std::string problem = store.saveProblem();
        if (!store.close()) {
            std::fprintf(stderr, "pim: values of this run could not be saved: %s\n", problem.c_str());
            failed_ = true;
        }
    }
    // The directory goes after the store is closed. An error in removing it does not change the
    // run's result.
    if (options_.dataDirIsTemporary) {
        std::error_code ignored;
        std::filesystem::remove_all(options_.dataDir, ignored);
    }
}

// std::_Exit runs no atexit handlers and no static destructors, and it need not flush stdio, so
// buffered output is written out first.
void endProcess(int status) {
    std::fflush(nullptr);
#if PIM_LEAK_CHECKED
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

// Runs one frame in a fixed order: input, tilt, the game's step, the script's late events, then
// the recorded hash. Returns false to end the loop. A stop noticed before the step leaves frame_
// as it was, which keeps frame_ - 1 the last frame really stepped.
bool Player::runFrame() {
    if (autopilot_) {
        for (const engine::ScriptEvent& event : autopilot_->eventsFor(frame_)) {
            applyScriptEvent(event);
        }
        if (!autopilot_->failure().empty()) {
            std::fprintf(stderr, "pim: autoplay: %s\n", autopilot_->failure().c_str());
            failed_ = true;
        }
        quit_ = quit_ || autopilot_->finished();
    }
    applyScript(false);
    if (window_) {
        pollWindowEvents();
    }
    if (stopSignal) {
        quit_ = true;
    }
    if (quit_ || failed_) {
        return false;
    }
    // The keyboard is read as a state and not from key events, so a held key goes on tilting. A
    // replay skips this, since its tilt comes from the script.
    if (window_ && !background_ && !replaying()) {
        const std::uint8_t* keyboard = SDL_GetKeyboardState(nullptr);
        tilt_.setKeys(engine::tiltKeysFromKeyboard(keyboard));
    }
    engine::TiltSample sample = tilt_.step(kFrameSeconds);
    // Recorded under the number of the frame about to use it, with the same x and y the game
    // receives.
    recorder_.tilt(frame_, sample.x, sample.y);
    engine::Director& director = engine::Director::instance();
    director.handleAccelerometer(sample.x, sample.y, sample.z, sample.timestamp);
    director.stepFrame(kFrameSeconds);
    applyScript(true);
    if (recorder_.isOpen()) {
        recorder_.frameDone(frame_, engine::hashRunningScene());
    }
    // The 1 is added because frames count from 0: an interval of 60 would give pictures of frames
    // 59, 119 and so on.
    if (!options_.shots.empty() && (frame_ + 1) % PlayerOptions::kShotInterval == 0) {
        writeScreenshot(shotPath(frame_));
    }
    ++frame_;
    // Asked again because the late events may just have set one of these flags. As frame_ is
    // already raised, a limit of 120 lets frames 0 to 119 run.
    if (quit_ || failed_ || diverged_ || (frameLimit_ >= 0 && frame_ >= frameLimit_)) {
        return false;
    }
    if (window_) {
        pace();
    }
    return true;
}

// Goes over the same frame's events twice: input runs before the step, while Shot, Check and Quit
// wait until the frame is finished. For Down, Shot, Up on one frame, Down and Up run in the first
// pass and Shot in the second.
void Player::applyScript(bool afterDrawing) {
    using Kind = engine::ScriptEvent::Kind;
    const auto& events = script_.events();
    std::size_t index = scriptNext_;
    // Stops at the first event of another frame. The events must therefore be sorted and frame_
    // must not skip a number, or the index would stay at a passed event for the rest of the run.
    for (; index < events.size() && events[index].frame == frame_; ++index) {
        Kind kind = events[index].kind;
        bool late = kind == Kind::Shot || kind == Kind::Check || kind == Kind::Quit;
        if (late == afterDrawing) {
            applyScriptEvent(events[index]);
        }
    }
    // Only the second pass moves on; if the first did, the events it left for later would be lost.
    if (afterDrawing) {
        scriptNext_ = index;
    }
}

// The autopilot's events come here straight from runFrame, without the two passes, so they take
// effect before the step whatever their kind.
void Player::applyScriptEvent(const engine::ScriptEvent& event) {
    using Kind = engine::ScriptEvent::Kind;
    switch (event.kind) {
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
        scriptTouch(event);
        break;
    case Kind::Tilt:
        tilt_.hold(event.x, event.y);
        break;
    case Kind::KeyBack:
    case Kind::KeyMenu:
        key(event.kind);
        break;
    case Kind::Background:
        enterBackground();
        break;
    case Kind::Foreground:
        enterForeground();
        break;
    case Kind::SurfaceLost:
        if (!loseSurface()) {
            failed_ = true;
        }
        break;
    case Kind::Shot:
        if (!writeScreenshot(event.file)) {
            failed_ = true;
        }
        break;
    case Kind::Check:
        checkState(event);
        break;
    case Kind::Quit:
        quit_ = true;
        break;
    }
}

// Compares the state after the step with the recorded hash. diverged_ ends the run with this
// frame, and the last match narrows the search: equal at frame 240 and different at 300 means that
// the change arose in frames 241 to 300.
void Player::checkState(const engine::ScriptEvent& event) {
    std::uint64_t hash = engine::hashRunningScene();
    ++statesCompared_;
    if (hash == event.hash) {
        lastMatchedFrame_ = event.frame;
        return;
    }
    char now[17], recorded[17];
    std::string since = lastMatchedFrame_ < 0
                            ? "from the start"
                            : "after frame " + std::to_string(lastMatchedFrame_) + ", still equal";
    std::fprintf(stderr,
                 "pim: %s: the run no longer goes as recorded: the state first differs at frame %ld (%s), "
                 "hash %s where the recording has %s (line %d)\n",
                 options_.input.c_str(), event.frame, since.c_str(),
                 engine::formatStateHash(hash, now).data(),
                 engine::formatStateHash(event.hash, recorded).data(), event.line);
    diverged_ = true;
}

void Player::scriptTouch(const engine::ScriptEvent& event) {
    using Kind = engine::ScriptEvent::Kind;
    // Window points with the origin at the bottom left, to frame pixels from the top left.
    engine::Director& director = engine::Director::instance();
    float scale = director.getContentScaleFactor();
    float x = event.x * scale;
    // With a scale of 2 and a window 320 points high, the point (100, 300) becomes the pixel (200,
    // 40), as (320 - 300) * 2 = 40.
    float y = (director.getWinSize().height - event.y) * scale;
    // A replay hands the game the recorded points exactly, not rounded to the window's pixels.
    if (!window_ || replaying() || autopilot_) {
        touch(event.kind == Kind::Down   ? TouchPhase::Begin
              : event.kind == Kind::Move ? TouchPhase::Move
                                         : TouchPhase::End,
              x, y);
        return;
    }
    // In a window the script's finger is the mouse: the events take the mouse's path.
    int windowX = 0, windowY = 0;
    window_->toWindow(x, y, windowX, windowY);
    SDL_Event mouse{};
    if (event.kind == Kind::Move) {
        mouse.type = SDL_MOUSEMOTION;
        mouse.motion.windowID = SDL_GetWindowID(window_->getWindow());
        mouse.motion.state = SDL_BUTTON_LMASK;
        mouse.motion.x = windowX;
        mouse.motion.y = windowY;
    } else {
        mouse.type = event.kind == Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        mouse.button.windowID = SDL_GetWindowID(window_->getWindow());
        mouse.button.button = SDL_BUTTON_LEFT;
        mouse.button.state = event.kind == Kind::Down ? SDL_PRESSED : SDL_RELEASED;
        mouse.button.clicks = 1;
        mouse.button.x = windowX;
        mouse.button.y = windowY;
    }
    // runFrame polls the window after the script's input, so this event is read in the same frame
    // and reaches touch() through pollWindowEvents.
    SDL_PushEvent(&mouse);
}

// Touches from the mouse, the script and the autopilot pass through here in frame pixels from the
// top left. The recorder gets them turned back into points from the bottom left, the reverse of
// scriptTouch: at scale 2 and height 320, (200, 40) is recorded as (100, 300).
void Player::touch(TouchPhase phase, float x, float y) {
    engine::Director& director = engine::Director::instance();
    if (recorder_.isOpen() && phase != TouchPhase::Cancel) {
        // A cancel needs no line: going to the background, which is recorded, cancels the finger.
        using Kind = engine::ScriptEvent::Kind;
        double scale = director.getContentScaleFactor();
        recorder_.touch(frame_,
                        phase == TouchPhase::Begin  ? Kind::Down
                        : phase == TouchPhase::Move ? Kind::Move
                                                    : Kind::Up,
                        x / scale, director.getWinSize().height - y / scale);
    }
    // There is one finger, with the same id throughout, so the mouse code uses fingerDown_ to keep
    // a second press from beginning before the first has ended.
    const int id = 0;
    switch (phase) {
    case TouchPhase::Begin:
        fingerDown_ = true;
        director.handleTouchesBegin(&id, &x, &y, 1);
        break;
    case TouchPhase::Move:
        director.handleTouchesMove(&id, &x, &y, 1);
        break;
    case TouchPhase::End:
        fingerDown_ = false;
        director.handleTouchesEnd(&id, &x, &y, 1);
        break;
    case TouchPhase::Cancel:
        fingerDown_ = false;
        director.handleTouchesCancel(&id, &x, &y, 1);
        break;
    }
}

void Player::pollWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Handled ahead of the replay's filter, so that the window of a replay is repainted too.
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            // A frame that changed nothing is neither drawn nor shown: the window gets its picture
            // again from the emulated screen, which holds the last frame.
            window_->swapBuffers();
            continue;
        }
        if (replaying() && isPersonsInput(event)) {
            continue; // the replay is the input: the mouse, keys and focus change nothing
        }
        switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Windows start unfocused under some window managers: only a focus once held counts.
                if (hadFocus_) {
                    enterBackground();
                }
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                // Remembered so that a focus gained while still minimised does not wake the game;
                // only the restore clears it. Losing focus and being minimised may both call
                // enterBackground, and the second call does nothing.
                minimised_ = true;
                enterBackground();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                hadFocus_ = true;
                if (!minimised_) {
                    enterForeground();
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
                minimised_ = false;
                enterForeground();
                break;
            }
            break;
        case SDL_KEYDOWN:
            handleKey(event.key.keysym.sym, event.key.repeat != 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !fingerDown_ && !background_) {
                engine::Letterbox::FramePoint at = window_->toFrame(event.button.x, event.button.y);
                // A press on the bars around the picture begins no touch. Moves and the release
                // are not tested this way, so a finger that slides off the picture can still be
                // lifted.
                if (at.inside) {
                    touch(TouchPhase::Begin, at.x, at.y);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (fingerDown_) {
                engine::Letterbox::FramePoint at = window_->toFrame(event.motion.x, event.motion.y);
                touch(TouchPhase::Move, at.x, at.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                engine::Letterbox::FramePoint at = window_->toFrame(event.button.x, event.button.y);
                touch(TouchPhase::End, at.x, at.y);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
            handleGamepad(&event);
            break;
        }
    }
}

void Player::handleKey(int keycode, bool repeat) {
    // A key held down counts as one press.
    if (repeat) {
        return;
    }
    switch (keycode) {
    case SDLK_ESCAPE:
        key(engine::ScriptEvent::Kind::KeyBack);
        break;
    case SDLK_F1:
        key(engine::ScriptEvent::Kind::KeyMenu);
        break;
    case SDLK_F11:
        // Changes only the window, so it is not recorded, and it stays available during a replay.
        window_->toggleFullscreen();
        break;
    }
}

// Tells what a replay must ignore. Closing the window, quitting and F11 give false and still work,
// as does plugging a gamepad in or out, though its axis motion is ignored.
bool Player::isPersonsInput(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        return event.key.keysym.sym != SDLK_F11;
    case SDL_WINDOWEVENT:
        return event.window.event != SDL_WINDOWEVENT_CLOSE;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        return true;
    }
    return false;
}

// Whatever is not KeyBack is taken as the menu key, so callers must pass one of the two key kinds.
void Player::key(engine::ScriptEvent::Kind which) {
    recorder_.event(frame_, which);
    engine::Director& director = engine::Director::instance();
    if (which == engine::ScriptEvent::Kind::KeyBack) {
        director.handleKeyBack();
    } else {
        director.handleKeyMenu();
    }
}

std::string Player::shotPath(long frame) const {
    char name[32];
    // The padding makes the names sort in frame order: frame 59 gives /frame-000059.png. Even a
    // long of 20 characters fits: 7 + 20 + 4 and the closing zero make 32.
    std::snprintf(name, sizeof name, "/frame-%06ld.png", frame);
    return options_.shots + name;
}

void Player::handleGamepad(const void* raw) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    // One gamepad is used at a time: others that are added while it is open are ignored.
    if (event.type == SDL_CONTROLLERDEVICEADDED && !gamepad_) {
        // For an added device `which` is an index to open, but for a removed one it is an instance
        // id, hence the comparison through the joystick below.
        gamepad_ = SDL_GameControllerOpen(event.cdevice.which);
        if (gamepad_) {
            engine::log(engine::LogPriority::Info, kTag, "gamepad: %s", SDL_GameControllerName(gamepad_));
        }
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && gamepad_ &&
               event.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad_))) {
        SDL_GameControllerClose(gamepad_);
        gamepad_ = nullptr;
        // Without this the stick's last position would go on tilting after the gamepad is gone.
        tilt_.setStick(0, 0);
    } else if (event.type == SDL_CONTROLLERAXISMOTION && gamepad_ &&
               (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
        // Both axes are read whichever one moved, because setStick takes the pair.
        double x = engine::gamepadAxis(SDL_GameControllerGetAxis(gamepad_, SDL_CONTROLLER_AXIS_LEFTX));
        double y = engine::gamepadAxis(SDL_GameControllerGetAxis(gamepad_, SDL_CONTROLLER_AXIS_LEFTY));
        tilt_.setStick(x, y);
    }
}

// Frames go on being stepped and counted in the background, so a script's Foreground event still
// comes due. The finger is cancelled directly and not through touch(), with the flag lowered so
// that a later button release is not passed on.
void Player::enterBackground() {
    if (background_ || !launcher_.isLaunched()) {
        return;
    }
    background_ = true;
    recorder_.event(frame_, engine::ScriptEvent::Kind::Background);
    if (fingerDown_) {
        engine::Director& director = engine::Director::instance();
        const int id = 0;
        float x = 0, y = 0;
        fingerDown_ = false;
        director.handleTouchesCancel(&id, &x, &y, 1);
    }
    // runFrame does not read the keyboard in the background, so keys held at this moment would
    // otherwise keep their tilt.
    tilt_.setKeys({});
    launcher_.getApplication()->applicationDidEnterBackground();
}

void Player::enterForeground() {
    if (!background_ || !launcher_.isLaunched()) {
        return;
    }
    background_ = false;
    recorder_.event(frame_, engine::ScriptEvent::Kind::Foreground);
    launcher_.getApplication()->applicationWillEnterForeground();
}

// Gives the launcher the view's present size as that of the new surface. If it returns false, the
// script event makes the run a failed one.
bool Player::loseSurface() {
    recorder_.event(frame_, engine::ScriptEvent::Kind::SurfaceLost);
    return launcher_.surfaceRecreated(view_->getFrameSize());
}

// Having no view counts as not written. The caller decides what a failure means: a script's shot
// or the closing screenshot fails the run, while the pictures taken at intervals do not.
bool Player::writeScreenshot(const std::string& path) {
    bool written = view_ && view_->writeScreenshot(path);
    if (!written) {
        engine::log(engine::LogPriority::Error, kTag, "could not write the screenshot %s", path.c_str());
    }
    return written;
}

void Player::pace() {
    // Real time follows the fixed frames at 60 per second; after a stall it starts counting afresh
    // rather than rushing to catch up.
    ++paceFrames_;
    double now = SDL_GetTicks64() / 1000.0;
    // Reckoned from the start and not from the frame before, so errors in single sleeps do not add
    // up: frame 90 is due 1.5 seconds after paceStart_.
    double due = paceStart_ + paceFrames_ * kFrameSeconds;
    // A quarter of a second is 15 frames. A smaller lag is made up by running without delay until
    // the frames are on time again.
    if (now - due > 0.25) {
        paceStart_ = now;
        paceFrames_ = 0;
        return;
    }
    if (due > now) {
        // The cast drops the part of a millisecond, so 16.67 becomes 16; the next due time does
        // not depend on this sleep, so the loss is not carried along.
        SDL_Delay(static_cast<Uint32>((due - now) * 1000));
    }
}

} // namespace pim
