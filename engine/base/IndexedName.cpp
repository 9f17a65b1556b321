/*
 * Scans the pattern once, copying text and replacing the first integer directive with the index;
 * later ones stay as text.
 */
#include "engine/base/IndexedName.h"

#include <cctype>
#include <cstdio>

namespace engine {

std::string formatIndexedName(const std::string& pattern, int index) {
    std::string name;
    // 11 is the length of the longest int, "-2147483648".
    name.reserve(pattern.size() + 11);
    bool filled = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            name += pattern[i];
            continue;
        }
        if (pattern[i + 1] == '%') {
            name += '%';
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        // Takes at most three digits, flag included.
        while (end < pattern.size() && end - i <= 3 && std::isdigit(static_cast<unsigned char>(pattern[end]))) {
            ++end;
        }
        if (!filled && end < pattern.size() && (pattern[end] == 'd' || pattern[end] == 'i')) {
            // Only '%', digits and 'd' ever reach snprintf, so it reads exactly one int: "%02d"
            // with 7 gives "07".
            std::string directive = pattern.substr(i, end - i) + "d";
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, directive.c_str(), index);
            name += buffer;
            filled = true;
            i = end;
            continue;
        }
        name += pattern[i];
    }
    return name;
}

} // namespace engine
