#pragma once

#include <jni.h>

#include <string>

/// One JVM per test process, started with -Xcheck:jni, that has loaded libpim.so the way an Android
/// host does (System.load from the renderer class). Everything the JVM prints is kept, so a test can
/// fail on any warning of the JNI checker.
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

private:
    JvmHost();
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
};
