/*
 * Starts a Java VM inside the test process and lets C++ tests reach the host's Java classes
 * through JNI. The first use of the singleton installs a print hook, creates the VM and then has
 * the renderer's natives bound, so callers get a VM that is ready for use. The hook and the output
 * reader share one text buffer behind a lock, while the other methods work through the JNI
 * environment that start-up left behind.
 */
#include "JvmHost.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

std::mutex outputLock;
std::string& printed() {
    static std::string text;
    return text;
}

// The VM may print from its own threads, hence the lock around the append. Formatting consumes a
// va_list, so the buffer is filled from a copy and the original stays usable for the real print
// below.
jint keepOutput(FILE* stream, const char* format, va_list args) {
    char buffer[4096];
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (length > 0) {
        std::lock_guard<std::mutex> guard(outputLock);
        // vsnprintf returns the full length even when it cuts the text: a 5000-character message
        // adds 4095 characters here, the buffer less its terminator.
        printed().append(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
    }
    return std::vfprintf(stream, format, args);
}

} // namespace

// A JNI reference or ID passed as ok counts as false when null. The pending exception is printed
// first, which also clears it.
void JvmHost::check(JNIEnv* env, bool ok, const char* what) {
    if (!ok || env->ExceptionCheck()) {
        env->ExceptionDescribe();
        throw std::runtime_error(what);
    }
}

JvmHost& JvmHost::instance() {
    static JvmHost host;
    return host;
}

JvmHost::JvmHost() {
    // The options keep a bare pointer into this string, so it must live until the VM has been
    // created.
    std::string classPath = std::string("-Djava.class.path=") + PIM_JVM_CLASSES;
    std::vector<JavaVMOption> options = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xrs"), nullptr}, // leave the process's signals to the test runner
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&keepOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes creation fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&vm_, reinterpret_cast<void**>(&env_), &args) != JNI_OK) {
        throw std::runtime_error("cannot start the JVM");
    }
    // The singleton is still under construction here, so the binding must use the arguments it is
    // given and not call instance().
    bindRendererNatives(vm_, env_);
}

std::string JvmHost::takeHostCalls() {
    jclass activity = env_->FindClass("org/example/Pim/PimActivity");
    check(env_, activity, "PimActivity not found");
    jmethodID take = env_->GetStaticMethodID(activity, "takeCalls", "()Ljava/lang/String;");
    check(env_, take, "takeCalls not found");
    auto text = static_cast<jstring>(env_->CallStaticObjectMethod(activity, take));
    check(env_, text, "takeCalls failed");
    // Decode through Java's own UTF-8 encoder so that characters beyond the basic plane come out whole.
    jclass stringClass = env_->FindClass("java/lang/String");
    jmethodID getBytes = env_->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
    jstring charset = env_->NewStringUTF("UTF-8");
    auto bytes = static_cast<jbyteArray>(env_->CallObjectMethod(text, getBytes, charset));
    check(env_, bytes, "getBytes failed");
    jsize length = env_->GetArrayLength(bytes);
    std::string result(static_cast<std::size_t>(length), '\0');
    env_->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(result.data()));
    // No Java caller's frame returns to release these, so each local reference is dropped by hand
    // or they would pile up over a test run.
    env_->DeleteLocalRef(bytes);
    env_->DeleteLocalRef(charset);
    env_->DeleteLocalRef(stringClass);
    env_->DeleteLocalRef(text);
    env_->DeleteLocalRef(activity);
    return result;
}

void JvmHost::setThrowingHostMethod(const std::string& method) {
    jclass activity = env_->FindClass("org/example/Pim/PimActivity");
    check(env_, activity, "PimActivity not found");
    jfieldID field = env_->GetStaticFieldID(activity, "throwIn", "Ljava/lang/String;");
    check(env_, field, "throwIn not found");
    // An empty name becomes a Java null in the field.
    jstring value = method.empty() ? nullptr : env_->NewStringUTF(method.c_str());
    env_->SetStaticObjectField(activity, field, value);
    if (value) {
        env_->DeleteLocalRef(value);
    }
    env_->DeleteLocalRef(activity);
}

std::string JvmHost::output() {
    std::lock_guard<std::mutex> guard(outputLock);
    return printed();
}

// The caller owns the returned reference and must delete it.
jobject JvmHost::newRenderer() {
    jclass renderer = env_->FindClass("org/example/Pim/PimRenderer");
    check(env_, renderer, "PimRenderer not found");
    jmethodID constructor = env_->GetMethodID(renderer, "<init>", "()V");
    jobject object = env_->NewObject(renderer, constructor);
    check(env_, object, "new PimRenderer failed");
    env_->DeleteLocalRef(renderer);
    return object;
}
