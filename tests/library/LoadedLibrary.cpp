// The JVM loads the shipped libpim.so the way an Android host does, from the renderer class.

#include "JvmHost.h"

void bindRendererNatives(JavaVM*, JNIEnv* env) {
    jclass renderer = env->FindClass("org/example/Pim/PimRenderer");
    JvmHost::check(env, renderer, "PimRenderer not found");
    jmethodID load = env->GetStaticMethodID(renderer, "load", "(Ljava/lang/String;)V");
    JvmHost::check(env, load, "PimRenderer.load not found");
    jstring path = env->NewStringUTF(PIM_LIBRARY_PATH);
    env->CallStaticVoidMethod(renderer, load, path);
    JvmHost::check(env, true, "loading libpim.so failed");
    env->DeleteLocalRef(path);
    env->DeleteLocalRef(renderer);
}
