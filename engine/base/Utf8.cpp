/*
 * Converts between UTF-8 bytes and code points. Decoding does not fail on bad input: an unusable
 * byte becomes U+FFFD and reading resumes at the next byte. validUtf8 decodes and encodes again,
 * so valid text comes back unchanged.
 */
#include "engine/base/Utf8.h"

namespace engine {

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = s[i];
        // The lead byte's high bits give the length; 0 marks a stray continuation byte or 0xf8 and
        // above. For 0xe2 0x82 0xac the length is 3 and the payloads 0x2, 0x02 and 0x2c join to
        // 0x20ac.
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1f) : length == 3 ? (c & 0x0f) : (c & 0x07);
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= n;
        for (int k = 1; valid && k < length; ++k) {
            unsigned char next = s[i + static_cast<std::size_t>(k)];
            valid = (next & 0xc0) == 0x80;
            cp = (cp << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes 0xc0 0x80 decode to 0 with length 2, which is below 0x80 and so rejected.
        if (valid && (cp < smallest[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) {
            valid = false;
        }
        if (!valid) {
            out.push_back(U'\uFFFD');
            // One byte only, so that 0xe2 0x41 still yields the letter A after the replacement.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives 0xC3 here and 0xA9 below.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string validUtf8(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (char32_t c : decodeUtf8(text)) {
        appendUtf8(encoded, c);
    }
    return encoded;
}

} // namespace engine
