// JniHostBridge: the requests to the host as calls of its activity's static methods through JNI.
#pragma once

#include <jni.h>

#include <string>

#include "native/HostBridge.h"

namespace game {

/// The result of finding a host method; lives on the stack of one call.
struct HostMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

/// The JNI environment of the calling thread (attached if it was not), or null.
JNIEnv* getHostEnv();
/// A local reference to the host activity class, or null (logged).
jclass getHostActivityClass(JNIEnv* env);
/// Finds a static method of the host activity class; false (logged) when there is none.
bool findHostStaticMethod(HostMethodInfo& info, const char* methodName, const char* signature);

/// The class path of the host activity, "org/example/Pim/PimActivity" unless the build sets another.
const std::string& getHostActivityClassPath();
/// Points the bridge at another host activity class (hosts whose activity lives elsewhere, tests).
void setHostActivityClassPath(const std::string& classPath);

/// Calls the host activity's static void methods through JNI.
class JniHostBridge : public HostBridge {
public:
    void request(const char* method, const char* signature, const HostArgument& argument) override;
};

} // namespace game
