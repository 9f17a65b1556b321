/*
 * Translates between a room number and the words of a replay's "start" line in both directions,
 * with 0 for the title: 7 becomes "room 7" and is read back as 7.
 */
#include "desktop/ReplayStart.h"

#include <charconv>

namespace pim {

namespace {

constexpr std::string_view kRoom = "room ";

} // namespace

std::string startWords(int room) {
    return room == 0 ? std::string("title") : std::string(kRoom) + std::to_string(room);
}

std::optional<int> startRoom(std::string_view words) {
    if (words == "title") {
        return 0;
    }
    if (!words.starts_with(kRoom)) {
        return std::nullopt;
    }
    const std::string_view digits = words.substr(kRoom.size());
    int room = 0;
    auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), room);
    // Refuses "room 3b", "room " and "room 0", since 0 is kept for the title.
    if (status != std::errc() || end != digits.data() + digits.size() || room < 1) {
        return std::nullopt;
    }
    return room;
}

std::string startLineError(const engine::ScriptHeader& header) {
    // An absent start line is no error here.
    if (header.start.empty() || startRoom(header.start)) {
        return {};
    }
    return "line " + std::to_string(header.startLine) +
           ": expected \"start title\" or \"start room N\" with N 1 or more";
}

} // namespace pim
