// The entry points a JVM host calls: the library-load hook and the natives of the host's renderer
// class. All of them run on the host's rendering thread.

#include "app/HostEntryPoints.h"

#include <memory>
#include <string>
#include <vector>

#include "app/GameLauncher.h"
#include "engine/director/Director.h"
#include "engine/platform/jni/HostGLView.h"
#include "engine/platform/jni/JavaVM.h"

namespace {

constexpr int kKeyBack = 4;
constexpr int kKeyMenu = 82;

// What the host glue keeps for the life of the process.
struct HostPlatform {
    std::unique_ptr<engine::HostGLView> view;
    LaunchSettings settings;
    GameLauncher launcher;
};

// Never destroyed: at exit the GL objects must not outlive the registries that track them, and the
// host may still be running frames on its thread.
HostPlatform& platform() {
    static auto* instance = new HostPlatform();
    return *instance;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) {
        return {};
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string result = chars ? chars : "";
    if (chars) {
        env->ReleaseStringUTFChars(text, chars);
    }
    return result;
}

// Copies the parallel arrays of a touch event, as many as the shortest holds.
struct TouchArrays {
    std::vector<int> ids;
    std::vector<float> xs;
    std::vector<float> ys;
};

TouchArrays readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    TouchArrays touches;
    if (!ids || !xs || !ys) {
        return touches;
    }
    jsize count = std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    touches.ids.resize(static_cast<std::size_t>(count));
    touches.xs.resize(static_cast<std::size_t>(count));
    touches.ys.resize(static_cast<std::size_t>(count));
    static_assert(sizeof(jint) == sizeof(int) && sizeof(jfloat) == sizeof(float));
    env->GetIntArrayRegion(ids, 0, count, reinterpret_cast<jint*>(touches.ids.data()));
    env->GetFloatArrayRegion(xs, 0, count, touches.xs.data());
    env->GetFloatArrayRegion(ys, 0, count, touches.ys.data());
    return touches;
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
    GamePaths& paths = platform().settings.paths;
    paths = {.resourceRoot = toUtf8(env, resourceRoot), .writableDirectory = toUtf8(env, writableDir)};
    GameLauncher::usePaths(paths);
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeInit)(JNIEnv*, jobject, jint width, jint height) {
    HostPlatform& host = platform();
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
    int ids[] = {id};
    engine::Director::instance().handleTouchesBegin(ids, &x, &y, 1);
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeTouchesEnd)(JNIEnv*, jobject, jint id, jfloat x, jfloat y) {
    int ids[] = {id};
    engine::Director::instance().handleTouchesEnd(ids, &x, &y, 1);
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeTouchesMove)(JNIEnv* env, jobject, jintArray ids, jfloatArray xs,
                                                          jfloatArray ys) {
    TouchArrays touches = readTouches(env, ids, xs, ys);
    engine::Director::instance().handleTouchesMove(touches.ids.data(), touches.xs.data(), touches.ys.data(),
                                                   static_cast<int>(touches.ids.size()));
}

JNIEXPORT void JNICALL RENDERER_NATIVE(nativeTouchesCancel)(JNIEnv* env, jobject, jintArray ids,
                                                            jfloatArray xs, jfloatArray ys) {
    TouchArrays touches = readTouches(env, ids, xs, ys);
    engine::Director::instance().handleTouchesCancel(touches.ids.data(), touches.xs.data(), touches.ys.data(),
                                                     static_cast<int>(touches.ids.size()));
}

JNIEXPORT jboolean JNICALL RENDERER_NATIVE(nativeKeyDown)(JNIEnv*, jobject, jint keyCode) {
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
    // The host's time stamp is the sensor's, in nanoseconds; the record keeps seconds.
    engine::Director::instance().handleAccelerometer(x, y, z, static_cast<double>(timestamp) / 1e9);
}

} // extern "C"
