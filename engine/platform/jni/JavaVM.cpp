#include "engine/platform/jni/JavaVM.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine::jni {

namespace {

JavaVM* gJavaVM = nullptr;

constexpr char16_t kReplacement = 0xFFFD;

// Length of a UTF-8 sequence from its first byte, 0 for a byte that cannot start one.
int sequenceLength(std::uint8_t lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

std::vector<jchar> utf8ToUtf16(const char* text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    std::size_t size = std::strlen(text);
    std::vector<jchar> out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        int length = sequenceLength(bytes[i]);
        if (length == 0 || i + static_cast<std::size_t>(length) > size) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::uint32_t code = length == 1 ? bytes[i] : bytes[i] & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            std::uint8_t next = bytes[i + static_cast<std::size_t>(k)];
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        if (valid && ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
                      (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        if (!valid) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (code >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(code));
        }
        i += static_cast<std::size_t>(length);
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
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return std::nullopt;
        }
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

bool clearPendingException(JNIEnv* env, const char* tag, const char* what) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    jthrowable exception = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string description = "unknown exception";
    if (exception) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        auto text = toString ? static_cast<jstring>(env->CallObjectMethod(exception, toString)) : nullptr;
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (text) {
            const char* chars = env->GetStringUTFChars(text, nullptr);
            if (chars) {
                description = chars;
                env->ReleaseStringUTFChars(text, chars);
            }
        }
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
