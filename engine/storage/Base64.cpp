/*
 * Converts between bytes and base64 text by regrouping 24 bits as three bytes or four six-bit
 * values. Decoding collects values until a group is full and settles a shorter last group after
 * the loop; encoding fills up a short last group with padding. Both directions must agree on the
 * alphabet, which the encoder reads from a table and the decoder computes from character ranges.
 */
#include "engine/storage/Base64.h"

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

} // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int pending = 0; // sextets in `bits`
    int padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        int value = sextet(c);
        if (value < 0 || padding > 0) {
            return std::nullopt; // a stranger, or data after the padding
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        // Four sextets make 24 bits, taken out from the top as three bytes; each cast keeps just
        // the low eight bits of the shifted value.
        if (++pending == 4) {
            bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
            bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
            bytes.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            pending = 0;
        }
    }
    // A last group of 2 or 3 sextets carries 1 or 2 bytes; a single sextet carries none.
    if (pending == 1 || padding > 2 || (padding > 0 && pending + padding != 4)) {
        // Padding may be absent, but if present it must complete the group: "QQ" and "QQ==" pass,
        // "QQ=" does not.
        return std::nullopt;
    }
    if (pending == 2) {
        // Two sextets hold 12 bits, of which the top 8 are the byte: "QQ" is 16 and 16, so 16 * 64
        // + 16 = 1040, and 1040 >> 4 = 65. The low bits left over are dropped whatever they hold.
        bytes.push_back(static_cast<std::uint8_t>(bits >> 4));
    } else if (pending == 3) {
        bytes.push_back(static_cast<std::uint8_t>(bits >> 10));
        bytes.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return bytes;
}

std::string encodeBase64(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    // Every started group of three bytes takes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    text.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        // Absent bytes stay zero in the group: a single byte 65 gives the sextets 16 and 16 and
        // then two padding signs, "QQ==".
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < size) {
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        }
        if (i + 2 < size) {
            group |= bytes[i + 2];
        }
        text.push_back(kAlphabet[(group >> 18) & 63]);
        text.push_back(kAlphabet[(group >> 12) & 63]);
        text.push_back(i + 1 < size ? kAlphabet[(group >> 6) & 63] : '=');
        text.push_back(i + 2 < size ? kAlphabet[group & 63] : '=');
    }
    return text;
}

} // namespace engine
