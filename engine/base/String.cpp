/*
 * Builds autoreleased text objects and reads numbers and truth values out of their text. The
 * numeric readers share the strtod parse in doubleValue, which turns unreadable text, infinities
 * and NaN into 0; isNumber parses again because it must tell a real 0 from that fallback.
 */
#include "engine/base/String.h"

#include "engine/base/Numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace engine {

String* String::create(std::string text) {
    auto* string = new String(std::move(text));
    string->autorelease();
    return string;
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Measuring consumes the argument list, so it runs on a copy and args stays fresh for the
    // writing pass.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) {
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return create(std::move(text));
}

double String::doubleValue() const {
    const char* begin = text_.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // An unmoved end means nothing was read; trailing text is tolerated, so "12px" gives 12.
    if (end == begin || !std::isfinite(value)) {
        return 0;
    }
    return value;
}

float String::floatValue() const { return static_cast<float>(doubleValue()); }

int String::intValue() const { return truncateToInt32(doubleValue()); }

bool String::boolValue() const {
    if (strcasecmp(text_.c_str(), "true") == 0 || strcasecmp(text_.c_str(), "yes") == 0) {
        return true;
    }
    return doubleValue() != 0;
}

bool String::isNumber() const {
    const char* begin = text_.c_str();
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(value)) {
        return false;
    }
    // strtod skips leading blanks itself, which leaves the trailing ones: "3 " passes, "3x" does
    // not.
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') {
        ++end;
    }
    return *end == '\0';
}

} // namespace engine
