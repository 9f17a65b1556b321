// This suite looks at the game's insides, so it links the game itself and hands the renderer class
// the natives of the host glue directly, as libpim.so would export them.

#include <iterator>

#include "JvmHost.h"
#include "app/HostEntryPoints.h"

// Calls JNI_OnLoad by hand, because the VM does that itself just for libraries loaded from Java.
// Runs during JvmHost's construction, so it sticks to the passed environment and the static check.
void bindRendererNatives(JavaVM* vm, JNIEnv* env) {
    JvmHost::check(env, JNI_OnLoad(vm, nullptr) == JNI_VERSION_1_4, "JNI_OnLoad failed");
    // Generic because each native has its own function type. The cast to void* erases that type,
    // so the compiler cannot notice a signature string that disagrees with its function; the two
    // must be changed together.
    auto native = [](const char* name, const char* signature, auto function) {
        return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature),
                               reinterpret_cast<void*>(function)};
    };
    // In a signature, "(IFF)V" takes an int and two floats and returns nothing, "[I" is an int
    // array, J a long and Z a boolean.
    const JNINativeMethod natives[] = {
        native("nativeSetPaths", "(Ljava/lang/String;Ljava/lang/String;)V", &RENDERER_NATIVE(nativeSetPaths)),
        native("nativeInit", "(II)V", &RENDERER_NATIVE(nativeInit)),
        native("nativeRender", "()V", &RENDERER_NATIVE(nativeRender)),
        native("nativeOnPause", "()V", &RENDERER_NATIVE(nativeOnPause)),
        native("nativeOnResume", "()V", &RENDERER_NATIVE(nativeOnResume)),
        native("nativeTouchesBegin", "(IFF)V", &RENDERER_NATIVE(nativeTouchesBegin)),
        native("nativeTouchesMove", "([I[F[F)V", &RENDERER_NATIVE(nativeTouchesMove)),
        native("nativeTouchesEnd", "(IFF)V", &RENDERER_NATIVE(nativeTouchesEnd)),
        native("nativeTouchesCancel", "([I[F[F)V", &RENDERER_NATIVE(nativeTouchesCancel)),
        native("nativeKeyDown", "(I)Z", &RENDERER_NATIVE(nativeKeyDown)),
        native("nativeAccelerometer", "(FFFJ)V", &RENDERER_NATIVE(nativeAccelerometer)),
    };
    jclass renderer = env->FindClass("org/example/Pim/PimRenderer");
    JvmHost::check(env, renderer, "PimRenderer not found");
    // Fails if a name and signature pair matches no native method of the class.
    jint registered = env->RegisterNatives(renderer, natives, static_cast<jint>(std::size(natives)));
    JvmHost::check(env, registered == JNI_OK, "registering the renderer's natives failed");
    env->DeleteLocalRef(renderer);
}
