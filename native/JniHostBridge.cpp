/*
 * Delivers the game's requests to static methods of the host activity class over JNI. A request
 * first resolves its target in a fixed order, thread environment, then class, then method ID, and
 * the first step that fails is logged and drops the request. The class path is the one piece of
 * shared state; it is looked up afresh for each request, so a changed path applies from the next
 * one.
 */
#include "native/JniHostBridge.h"

#include "engine/base/Log.h"
#include "engine/platform/jni/JavaVM.h"
#include "native/Settings.h"

namespace game {

namespace {

constexpr const char* kTag = "NativeInterface";

std::string& classPath() {
    static std::string path = PIM_HOST_ACTIVITY_CLASS;
    return path;
}

} // namespace

const std::string& getHostActivityClassPath() { return classPath(); }

void setHostActivityClassPath(const std::string& path) { classPath() = path; }

JNIEnv* getHostEnv() {
    JavaVM* vm = engine::jni::getJavaVM();
    JNIEnv* env = nullptr;
    // On a thread the VM does not know yet, GetEnv fails with JNI_EDETACHED. That is only logged,
    // because the attach below then supplies the environment.
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
        engine::log(engine::LogPriority::Debug, kTag, "Failed to get the environment using GetEnv()");
    }
    if (!vm) {
        return nullptr;
    }
    // Attaching an attached thread hands back its environment; a new thread stays attached.
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) < 0) {
        engine::log(engine::LogPriority::Debug, kTag, "Failed to get the environment using AttachCurrentThread()");
        return nullptr;
    }
    return env;
}

jclass getHostActivityClass(JNIEnv* env) {
    jclass hostClass = env->FindClass(classPath().c_str());
    if (!hostClass) {
        // A failed lookup leaves a pending NoClassDefFoundError; no JNI call is safe until it is cleared.
        env->ExceptionClear();
        engine::log(engine::LogPriority::Debug, kTag, "Failed to find class of %s", classPath().c_str());
    }
    return hostClass;
}

bool findHostStaticMethod(HostMethodInfo& info, const char* methodName, const char* signature) {
    JNIEnv* env = getHostEnv();
    if (!env) {
        return false;
    }
    jclass hostClass = getHostActivityClass(env);
    if (!hostClass) {
        return false;
    }
    jmethodID method = env->GetStaticMethodID(hostClass, methodName, signature);
    if (!method) {
        env->ExceptionClear(); // the pending NoSuchMethodError
        engine::log(engine::LogPriority::Debug, kTag, "Failed to find static method id of %s", methodName);
        // The caller gets nothing to release on failure, so the reference is dropped here; on
        // success it passes to the caller through info.classID.
        env->DeleteLocalRef(hostClass);
        return false;
    }
    info.env = env;
    info.classID = hostClass;
    info.methodID = method;
    return true;
}

void JniHostBridge::request(const char* method, const char* signature, const HostArgument& argument) {
    HostMethodInfo info;
    if (!findHostStaticMethod(info, method, signature)) {
        return;
    }
    JNIEnv* env = info.env;
    jstring text = nullptr;
    // JNI does not check variadic arguments against the signature, so the two must agree: "()V"
    // for None, "(I)V" for Integer, "(Ljava/lang/String;)V" for Text.
    switch (argument.kind) {
    case HostArgument::Kind::None:
        env->CallStaticVoidMethod(info.classID, info.methodID);
        break;
    case HostArgument::Kind::Integer:
        env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(argument.integer));
        break;
    case HostArgument::Kind::Text:
        text = engine::jni::newStringFromUtf8(env, argument.text);
        // When the string cannot be made the host is not called, but the cleanup below still runs.
        if (text) {
            env->CallStaticVoidMethod(info.classID, info.methodID, text);
        }
        break;
    }
    // A host method that throws must not leave its exception pending for the next JNI call.
    engine::jni::clearPendingException(env, kTag, method);
    if (text) {
        env->DeleteLocalRef(text);
    }
    // A natively attached thread has no return to Java that would free local references, so
    // without this they would pile up with each request.
    env->DeleteLocalRef(info.classID);
}

} // namespace game
