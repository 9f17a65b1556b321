#pragma once

#include <jni.h>

#include <optional>
#include <string>

namespace engine::jni {

/// Keeps the Java virtual machine that loaded the library (null when no JVM hosts us).
void setJavaVM(JavaVM* vm);
/// The Java virtual machine, or null.
JavaVM* getJavaVM();

/// A new Java string holding the UTF-8 text, decoded properly (invalid bytes become U+FFFD, characters
/// beyond the basic plane become surrogate pairs). A local reference; null when the JVM cannot make it.
jstring newStringFromUtf8(JNIEnv* env, const char* text);

/// The text of a Java string as UTF-8, or nothing for a null string or one that is not valid UTF-16
/// (a lone surrogate). A NUL character stays in the text.
std::optional<std::string> utf8FromJavaString(JNIEnv* env, jstring text);

/// Clears a pending Java exception, if any, logging it with the tag and what was being done.
/// Returns whether there was one.
bool clearPendingException(JNIEnv* env, const char* tag, const char* what);

} // namespace engine::jni
