#pragma once

#include <jni.h>

#include <string>

/// Gives the renderer class its natives, once the JVM is up. Each suite that starts a JVM defines it:
/// the real libpim.so is loaded the way an Android host does (System.load from the renderer class);
/// a suite that looks at the game's insides links the game and registers the same natives.
void bindRendererNatives(JavaVM* vm, JNIEnv* env);

/// One JVM per test process, started with -Xcheck:jni, whose renderer class has its natives.
/// Everything the JVM prints is kept, so a test can fail on any warning of the JNI checker.
class JvmHost {
public:
    static JvmHost& instance();

    JNIEnv* env() const { return env_; }
    /// The calls the host activity recorded since the last take, one per line.
    std::string takeHostCalls();
    /// Makes the named host method throw instead of recording (empty: none throws).
    void setThrowingHostMethod(const std::string& method);
    /// What the JVM printed so far.
    static std::string output();
    /// A new instance of the renderer class (a local reference).
    jobject newRenderer();

    /// Throws (describing the pending exception) when `ok` is false or an exception is pending.
    static void check(JNIEnv* env, bool ok, const char* what);

private:
    JvmHost();
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
};
