/*
 * Carries text and errors across the JNI boundary and keeps the process's JavaVM pointer. The two
 * string converters pass UTF-16 units and do the UTF-8 side themselves, because JNI's own UTF
 * functions use a modified UTF-8 that writes NUL and characters beyond U+FFFF differently.
 */
#include "engine/platform/jni/JavaVM.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine::jni {

namespace {

JavaVM* gJavaVM = nullptr;

std::vector<jchar> utf8ToUtf16(const char* text) {
    std::vector<jchar> out;
    for (char32_t code : decodeUtf8(text)) {
        if (code >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its top ten bits, 0x3D, give 0xD83D, and its low
            // ten, 0x200, give 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (code >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(code));
        }
    }
    return out;
}

} // namespace

void setJavaVM(JavaVM* vm) { gJavaVM = vm; }

JavaVM* getJavaVM() { return gJavaVM; }

jstring newStringFromUtf8(JNIEnv* env, const char* text) {
    std::vector<jchar> chars = utf8ToUtf16(text ? text : "");
    jstring string = env->NewString(chars.data(), static_cast<jsize>(chars.size()));
    if (!string) {
        clearPendingException(env, "JNI", "making a Java string");
    }
    return string;
}

std::optional<std::string> utf8FromJavaString(JNIEnv* env, jstring text) {
    if (!text) {
        return std::nullopt;
    }
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    std::string utf8;
    utf8.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        // A high unit takes the low one after it, and ++i steps over that one: 0xD83D 0xDE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600. A high unit at the very end fails the bounds test
        // and is refused below as lone.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return std::nullopt;
        }
        appendUtf8(utf8, c);
    }
    return utf8;
}

bool clearPendingException(JNIEnv* env, const char* tag, const char* what) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    jthrowable exception = env->ExceptionOccurred();
    // Cleared before the lookups below, since JNI allows very few calls while an exception is
    // pending; the reference taken first keeps the exception at hand.
    env->ExceptionClear();
    std::string description = "unknown exception";
    if (exception) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        auto text = toString ? static_cast<jstring>(env->CallObjectMethod(exception, toString)) : nullptr;
        // One check covers both lookups and toString() itself, as each runs only if the one before
        // it succeeded. After a throw the description stays "unknown exception".
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (text) {
            const char* chars = env->GetStringUTFChars(text, nullptr);
            if (chars) {
                description = chars;
                env->ReleaseStringUTFChars(text, chars);
            }
        }
        // Local references otherwise last until the native method returns to Java, so a
        // long-running caller would pile them up.
        if (text) {
            env->DeleteLocalRef(text);
        }
        if (throwable) {
            env->DeleteLocalRef(throwable);
        }
        env->DeleteLocalRef(exception);
    }
    log(LogPriority::Debug, tag, "Java exception while %s: %s (cleared)", what, description.c_str());
    return true;
}

} // namespace engine::jni
