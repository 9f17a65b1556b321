#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The code points of a UTF-8 text; each byte of an invalid or truncated sequence (an overlong
/// form, a surrogate, a value past U+10FFFF) gives U+FFFD and the decoding goes on after it.
std::u32string decodeUtf8(std::string_view utf8);

/// Appends the UTF-8 form of a code point (U+0000 to U+10FFFF, surrogates excepted).
void appendUtf8(std::string& out, char32_t codePoint);

/// The text with U+FFFD in place of each byte that is not part of valid UTF-8.
std::string validUtf8(std::string_view text);

} // namespace engine
