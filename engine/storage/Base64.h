#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The bytes of base64 text (the standard alphabet; blanks are skipped, the "=" padding may be left
/// out). Nothing when the text holds any other character or stops in the middle of a byte.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

/// The base64 text of `bytes`, padded, on one line.
std::string encodeBase64(const std::uint8_t* bytes, std::size_t size);

} // namespace engine
