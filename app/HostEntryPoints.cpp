// The entry points a JVM host calls: the library-load hook and the natives of the host's renderer
// class. All of them run on the host's rendering thread but nativeFillAudio, which runs on the
// host's audio thread.

#include "app/HostEntryPoints.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameLauncher.h"
#include "app/HostInputCheck.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/jni/HostAudioBackend.h"
#include "engine/platform/jni/HostGLView.h"
#include "engine/platform/jni/JavaVM.h"

// The natives are the host contract, outside the game's namespace; they drive the game.
using namespace game;

namespace {

constexpr int kKeyBack = 4;
constexpr int kKeyMenu = 82;

// What the host glue keeps for the life of the process.
struct HostPlatform {
    std::unique_ptr<engine::HostGLView> view;
    LaunchSettings settings;
    GameLauncher launcher;
    HostInputCheck check;
};

// Never destroyed: at exit the GL objects must not outlive the registries that track them, and the
// host may still be running frames on its thread.
HostPlatform& platform() {
    static auto* instance = [] {
        auto* made = new HostPlatform();
        // The host plays the sound itself, pulling the mixed blocks through nativeFillAudio.
        made->settings.openAudio = [] { return std::make_unique<engine::HostAudioBackend>(); };
        return made;
    }();
    return *instance;
}

// The touches of one event that pass the checks.
struct TouchArrays {
    std::vector<int> ids;
    std::vector<float> xs;
    std::vector<float> ys;

    void add(int id, float x, float y, HostInputCheck::TouchPhase phase) {
        HostPlatform& host = platform();
        if (host.check.touch(id, x, y, engine::Director::instance().getWinSizeInPixels(), phase)) {
            ids.push_back(id);
            xs.push_back(x);
            ys.push_back(y);
        }
    }
};

// Copies the parallel arrays of a touch event, as many as the shortest holds (no more than there
// can be fingers: the ids are 0 to 31, each once).
TouchArrays readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys, HostInputCheck::TouchPhase phase) {
    TouchArrays touches;
    if (!ids || !xs || !ys) {
        return touches;
    }
    constexpr jsize kMostFingers = HostInputCheck::kMaxTouchId + 1;
    jsize count =
        std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys), kMostFingers});
    jint idValues[kMostFingers];
    jfloat xValues[kMostFingers];
    jfloat yValues[kMostFingers];
    env->GetIntArrayRegion(ids, 0, count, idValues);
    env->GetFloatArrayRegion(xs, 0, count, xValues);
    env->GetFloatArrayRegion(ys, 0, count, yValues);
    for (jsize i = 0; i < count; ++i) {
        touches.add(idValues[i], xValues[i], yValues[i], phase);
    }
    return touches;
}

void deliverTouches(void (engine::Director::*handle)(const int*, const float*, const float*, int),
                    const TouchArrays& touches) {
    if (!touches.ids.empty()) {
        (engine::Director::instance().*handle)(touches.ids.data(), touches.xs.data(), touches.ys.data(),
                                                static_cast<int>(touches.ids.size()));
    }
}

// The first surface of the process: make the view and launch the game on it.
void startGame(int width, int height) {
    HostPlatform& host = platform();
    host.view = engine::HostGLView::create(width, height);
    if (host.view && !host.launcher.launch(*host.view, host.settings)) {
        host.view.reset();
    }
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::jni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeSetPaths)(JNIEnv* env, jobject, jstring resourceRoot,
                                                       jstring writableDir) {
    HostPlatform& host = platform();
    GamePaths& paths = host.settings.paths;
    // A path that is refused leaves the one given before (none at first).
    std::optional<std::string> resources = engine::jni::utf8FromJavaString(env, resourceRoot);
    if (host.check.path("resource root", resources)) {
        paths.resourceRoot = *resources;
    }
    std::optional<std::string> writable = engine::jni::utf8FromJavaString(env, writableDir);
    if (host.check.path("writable directory", writable)) {
        paths.writableDirectory = *writable;
    }
    GameLauncher::usePaths(paths);
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeInit)(JNIEnv*, jobject, jint width, jint height) {
    HostPlatform& host = platform();
    if (!host.check.surfaceSize(width, height)) {
        return;
    }
    if (!host.launcher.isLaunched()) {
        startGame(width, height);
    } else {
        // The surface was made again (the context was lost in the background).
        host.launcher.surfaceRecreated(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    }
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeRender)(JNIEnv*, jobject) {
    HostPlatform& host = platform();
    if (host.launcher.isLaunched()) {
        host.view->makeCurrent();
        engine::Director::instance().mainLoop();
    }
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeOnPause)(JNIEnv*, jobject) {
    if (engine::Application* application = engine::Application::instance()) {
        application->applicationDidEnterBackground();
    }
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeOnResume)(JNIEnv*, jobject) {
    if (engine::Application* application = engine::Application::instance()) {
        application->applicationWillEnterForeground();
    }
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeTouchesBegin)(JNIEnv*, jobject, jint id, jfloat x, jfloat y) {
    TouchArrays touches;
    touches.add(id, x, y, HostInputCheck::TouchPhase::DownOrMove);
    deliverTouches(&engine::Director::handleTouchesBegin, touches);
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeTouchesEnd)(JNIEnv*, jobject, jint id, jfloat x, jfloat y) {
    TouchArrays touches;
    touches.add(id, x, y, HostInputCheck::TouchPhase::Lift);
    deliverTouches(&engine::Director::handleTouchesEnd, touches);
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeTouchesMove)(JNIEnv* env, jobject, jintArray ids, jfloatArray xs,
                                                          jfloatArray ys) {
    deliverTouches(&engine::Director::handleTouchesMove,
                   readTouches(env, ids, xs, ys, HostInputCheck::TouchPhase::DownOrMove));
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeTouchesCancel)(JNIEnv* env, jobject, jintArray ids,
                                                            jfloatArray xs, jfloatArray ys) {
    deliverTouches(&engine::Director::handleTouchesCancel,
                   readTouches(env, ids, xs, ys, HostInputCheck::TouchPhase::Lift));
}

JNIEXPORT jboolean JNICALL RENDERER_NATIVE(nativeKeyDown)(JNIEnv*, jobject, jint keyCode) {
    if (!platform().check.keyCode(keyCode)) {
        return JNI_FALSE;
    }
    switch (keyCode) {
    case kKeyBack:
        return engine::Director::instance().handleKeyBack() ? JNI_TRUE : JNI_FALSE;
    case kKeyMenu:
        return engine::Director::instance().handleKeyMenu() ? JNI_TRUE : JNI_FALSE;
    default:
        return JNI_FALSE;
    }
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeAccelerometer)(JNIEnv*, jobject, jfloat x, jfloat y, jfloat z,
                                                            jlong timestamp) {
    if (std::optional<engine::Acceleration> sample = platform().check.tilt(x, y, z, timestamp)) {
        engine::Director::instance().handleAccelerometer(sample->x, sample->y, sample->z, sample->timestamp);
    }
}

JNIEXPORT jint JNICALL RENDERER_NATIVE(nativeFillAudio)(JNIEnv* env, jobject, jshortArray buffer, jint frames) {
    constexpr jsize kChannels = engine::HostAudioBackend::kFormat.channels;
    if (buffer == nullptr || frames <= 0 || env->GetArrayLength(buffer) / kChannels < frames) {
        engine::log(engine::LogPriority::Error, "AUDIO", "refused a sound buffer: %s for %d frames",
                    buffer == nullptr ? "none" : "too short", static_cast<int>(frames));
        return 0;
    }
    // The mix goes through a block of this thread's own: the array is not pinned while it mixes.
    thread_local std::vector<std::int16_t> block;
    block.resize(static_cast<std::size_t>(frames) * kChannels);
    engine::HostAudioBackend::fillForHost(block.data(), static_cast<std::size_t>(frames));
    env->SetShortArrayRegion(buffer, 0, frames * kChannels, block.data());
    return frames;
}

} // extern "C"
